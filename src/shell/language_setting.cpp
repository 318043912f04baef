/*
 * Decides which language is in use and keeps the text resources in step with it. SetStartLanguage
 * records the system's and the forced language, ApplySaved picks again once the store can be read,
 * and Choose replaces both with the player's pick.
 */
#include "shell/language_setting.h"

#include "shell/credits_list.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo {
namespace {

void Use(engine::Language language) {
    engine::SetLanguage(language);
    CreditsList::RegisterResource();  // the credits are a text resource, registered per language
}

}  // namespace

void LanguageSetting::SetStartLanguage(engine::Language system, std::optional<engine::Language> forced) {
    s_system = system;
    s_forced = forced;
    Use(forced.value_or(system));
}

void LanguageSetting::ApplySaved() {
    // A forced language hides the saved one without overwriting it.
    if (s_forced) return Use(*s_forced);
    const auto saved = engine::LanguageFromCode(SaveData::GetString(SaveKey::Language, ""));
    Use(saved.value_or(s_system));
}

void LanguageSetting::Choose(engine::Language language) {
    // Dropped first, or a later ApplySaved would bring the forced language back over this choice.
    s_forced.reset();
    Use(language);
    SaveData::SetString(SaveKey::Language, engine::LanguageCode(language));
    SaveData::Save();
}

engine::Language LanguageSetting::Next(engine::Language language) {
    return language == engine::Language::Japanese ? engine::Language::English : engine::Language::Japanese;
}

}  // namespace bolubo
