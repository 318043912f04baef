/*
 * Checks the launch options and turns them into the game's flags. CheckRunSettings only reads the
 * options and reports the first value out of bounds. ApplyDeveloperSettings sets the start
 * language and passes the switches on without checking them again, so the check belongs before it.
 */
#include "app/developer_settings.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/developer_switches.h"
#include "shell/language_setting.h"

namespace bolubo::app {
namespace {

// The locale the system asks for messages in, by the usual precedence of its variables.
std::string SystemLocale() {
    // An empty variable counts as unset: with LC_ALL empty and LC_MESSAGES missing, LANG decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// Field widths the layout and the generator are made for.
constexpr long long kMinFieldWidth = FieldData::DEF_FIELD_WIDTH, kMaxFieldWidth = 12;

// The member pointer lets one loop check every row; an option that was not given passes.
struct WholeRange {
    const char* name;
    std::optional<long long> LaunchOptions::*value;
    long long lo, hi;
};
constexpr WholeRange kRanges[] = {
    {"level", &LaunchOptions::level, UserData::MIN_LEVEL_INDEX, UserData::MAX_LEVEL_INDEX},
    {"width", &LaunchOptions::width, kMinFieldWidth, kMaxFieldWidth},
    {"frames", &LaunchOptions::frames, 1, std::numeric_limits<long long>::max()},
    {"field hash interval", &LaunchOptions::fieldHashes, 1, std::numeric_limits<long long>::max()},
};

// The largest long long as hi means no upper bound, so 0 frames reads "frames 0 is out of range
// (at least 1)".
std::string OutOfRange(const char* name, long long value, long long lo, long long hi) {
    std::string text = std::string(name) + " " + std::to_string(value) + " is out of range (";
    return text + (hi == std::numeric_limits<long long>::max() ? "at least " + std::to_string(lo) : std::to_string(lo) + ".." + std::to_string(hi)) + ")";
}

}  // namespace

std::string CheckRunSettings(const LaunchOptions& o) {
    for (const auto& r : kRanges) {
        const auto& v = o.*r.value;
        if (v && (*v < r.lo || *v > r.hi)) return OutOfRange(r.name, *v, r.lo, r.hi);
    }
    // Values such as -1 or 4294967296 are refused here, as they would wrap when narrowed to 32
    // bits.
    if (o.seed < 0 || o.seed > std::numeric_limits<uint32_t>::max())
        return OutOfRange("seed", o.seed, 0, std::numeric_limits<uint32_t>::max());
    // Written so that NaN fails too.
    if (!(o.botSkill >= 0.0f && o.botSkill <= 1.0f)) return "bot skill " + std::to_string(o.botSkill) + " is not in 0..1";
    return {};
}

// Runs without a window and replays keep Japanese, the language they were recorded in.
engine::Language SystemLanguage(const LaunchOptions& o) {
    if (o.headless || !o.replay.empty()) return engine::Language::Japanese;
    return engine::LanguageFromLocale(SystemLocale());
}

void ApplyDeveloperSettings(const LaunchOptions& o) {
    LanguageSetting::SetStartLanguage(SystemLanguage(o), o.language);
    DeveloperSwitches s;
    s.throwType = o.throwType;
    s.inputType = o.inputType;
    s.mode = o.mode;
    s.ads = o.ads;
    // The casts to int count on the bounds in kRanges; a width or level left out keeps the default
    // of DeveloperSwitches.
    if (o.width) s.width = static_cast<int>(*o.width);
    if (o.level) s.level = static_cast<int>(*o.level);
    if (o.developer) s.tools = true;
    ApplyDeveloperSwitches(s);
}

}  // namespace bolubo::app
