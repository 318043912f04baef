#include "app/developer_settings.h"

#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/language_setting.h"

namespace bolubo::app {
namespace {

// The locale the system asks for messages in, by the usual precedence of its variables.
std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// Runs without a window and replays keep Japanese, the language they were recorded in.
engine::Language SystemLanguage(const LaunchOptions& o) {
    if (o.headless || !o.replay.empty()) return engine::Language::Japanese;
    return engine::LanguageFromLocale(SystemLocale());
}

}  // namespace

void ApplyDeveloperSettings(const LaunchOptions& o) {
    LanguageSetting::SetStartLanguage(SystemLanguage(o), o.language);
    if (o.throwType) GameData::ThrowType = *o.throwType;
    if (o.inputType) GameData::InputType = *o.inputType;
    if (o.mode) GameData::ModeType = *o.mode;
    if (o.ads) GameData::AdsFlg = *o.ads;
    if (o.width) FieldData::FIELD_WIDTH = *o.width;
    if (!o.level) return;
    const int level = *o.level;
    auto applyLevel = [level] {
        GameData::DebugLevelFlg = true;
        GameData::User().SetStartUserLevel(level);
    };
    applyLevel();
    engine::SceneManager::AddSceneLoadedHook([applyLevel](engine::Scene& s) {
        if (s.name() == GameData::Scene_Main) applyLevel();
    });
}

}  // namespace bolubo::app
