#pragma once
// The player's language: the saved choice, else the system's; a language given on the command
// line wins for that run until the player picks one in the options.
#include <optional>

#include "platform/text.h"

namespace bolubo {

class LanguageSetting {
public:
    // Before the first scene: the system's language and the command line's, when one was given.
    static void SetStartLanguage(engine::Language system, std::optional<engine::Language> forced);
    // After the save store is read (the data check).
    static void ApplySaved();
    // The options' switch: the language changes at once and is saved.
    static void Choose(engine::Language language);
    // The language the switch goes to next.
    static engine::Language Next(engine::Language language);

private:
    static inline engine::Language s_system = engine::Language::Japanese;
    static inline std::optional<engine::Language> s_forced;
};

}  // namespace bolubo
