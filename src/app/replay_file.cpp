#include "app/replay_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace bolubo::app {
namespace {

constexpr const char* kMagic = "bolubo-replay 1";

nlohmann::ordered_json SettingsToJson(const LaunchOptions& o) {
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["scene"] = o.scene;
    if (o.mode) j["mode"] = ToString(*o.mode);
    if (o.throwType) j["throw"] = ToString(*o.throwType);
    if (o.inputType) j["input"] = ToString(*o.inputType);
    if (o.level) j["level"] = *o.level;
    if (o.width) j["width"] = *o.width;
    if (o.ads) j["ads"] = *o.ads;
    if (o.language) j["language"] = engine::LanguageCode(*o.language);
    return j;
}

template <class E>
bool EnumFrom(const nlohmann::json& j, const char* key, std::optional<E>& out, std::initializer_list<E> values) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return false;
    for (E v : values)
        if (j[key].get<std::string>() == ToString(v)) {
            out = v;
            return true;
        }
    return false;
}

std::string SettingsFromJson(const nlohmann::json& j, LaunchOptions& o) {
    if (!j.is_object() || !j.contains("seed") || !j["seed"].is_number_unsigned()) return "settings line lacks a seed";
    o.seed = j["seed"].get<uint32_t>();
    o.seedGiven = true;
    if (j.contains("scene") && j["scene"].is_string()) o.scene = j["scene"].get<std::string>();
    if (!EnumFrom(j, "mode", o.mode, {MODE_TYPE::SCORE_ATTACK, MODE_TYPE::NORMAL, MODE_TYPE::EXPERT}) ||
        !EnumFrom(j, "throw", o.throwType, {THROW_TYPE::ONE, THROW_TYPE::TWO}) ||
        !EnumFrom(j, "input", o.inputType, {INPUT_TYPE::TAP, INPUT_TYPE::FLICK}))
        return "settings line has an unknown mode, throw or input";
    if (j.contains("level")) {
        if (!j["level"].is_number_integer()) return "level must be a number";
        o.level = j["level"].get<int>();
    }
    if (j.contains("width")) {
        if (!j["width"].is_number_integer()) return "width must be a number";
        o.width = j["width"].get<int>();
    }
    if (j.contains("ads")) {
        if (!j["ads"].is_boolean()) return "ads must be true or false";
        o.ads = j["ads"].get<bool>();
    }
    if (j.contains("language")) {
        const auto language = j["language"].is_string() ? engine::LanguageFromCode(j["language"].get<std::string>())
                                                        : std::nullopt;
        if (!language) return "language must be \"ja\" or \"en\"";
        o.language = language;
    }
    return {};
}

}  // namespace

std::string WriteReplay(const std::string& path, const Replay& r) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return "cannot write " + path;
    out << kMagic << '\n' << SettingsToJson(r.settings).dump() << '\n';
    char line[128];
    for (const auto& f : r.frames) {
        // %.9g keeps every float exact, so the replayed pointer is the recorded one.
        std::snprintf(line, sizeof line, "%d %.9g %.9g %lx %lx %d\n", f.pointerDown ? 1 : 0, static_cast<double>(f.pointer.x),
                      static_cast<double>(f.pointer.y), f.keys.to_ulong(), f.pad.to_ulong(), f.focused ? 1 : 0);
        out << line;
    }
    out.flush();
    return out ? std::string() : "cannot write " + path;
}

std::string ReadReplay(const std::string& path, Replay& r) {
    std::ifstream in(path);
    if (!in) return "cannot read " + path;
    std::string magic, settings;
    if (!std::getline(in, magic) || magic != kMagic) return path + " is not a replay file";
    if (!std::getline(in, settings)) return path + " has no settings line";
    const auto j = nlohmann::json::parse(settings, nullptr, false);
    if (j.is_discarded()) return path + ": the settings line is not JSON";
    if (auto err = SettingsFromJson(j, r.settings); !err.empty()) return path + ": " + err;
    std::string line;
    for (size_t n = 3; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        int down = 0, focused = 1;
        double x = 0, y = 0;
        std::string keys, pad;
        if (!(fields >> down >> x >> y >> keys >> pad >> focused) || (down != 0 && down != 1))
            return path + ": line " + std::to_string(n) + " is not a frame";
        engine::InputFrame f;
        f.pointerDown = down == 1;
        f.pointer = {static_cast<float>(x), static_cast<float>(y)};
        try {
            f.keys = decltype(f.keys)(std::stoul(keys, nullptr, 16));
            f.pad = decltype(f.pad)(std::stoul(pad, nullptr, 16));
        } catch (const std::exception&) {
            return path + ": line " + std::to_string(n) + " has bad key bits";
        }
        f.focused = focused != 0;
        r.frames.push_back(f);
    }
    return {};
}

void UseRecordedSettings(const Replay& replay, LaunchOptions& options) {
    const LaunchOptions& recorded = replay.settings;
    options.seed = recorded.seed;
    options.seedGiven = true;
    options.scene = recorded.scene;
    options.mode = recorded.mode;
    options.throwType = recorded.throwType;
    options.inputType = recorded.inputType;
    options.level = recorded.level;
    options.width = recorded.width;
    options.ads = recorded.ads;
    if (recorded.language) options.language = recorded.language;
    options.bot = false;  // the recorded input plays, not a new bot
}

}  // namespace bolubo::app
