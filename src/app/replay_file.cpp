/*
 * Stores a run as text and reads it back: a magic line, one line of JSON settings, then one line
 * per input frame. ReplayRecorder writes in that order, with Open for the first two lines, Add for
 * each frame and Close to report failed writes; WriteReplay puts a finished Replay through the
 * same three calls. ReadReplay takes the lines in the same order and refuses the file at the first
 * one that does not fit. Keys and field order must stay the same on both sides. Replay's before
 * and borderLineY are not part of the file.
 */
#include "app/replay_file.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/developer_settings.h"
#include "platform/bounded_file.h"

namespace bolubo::app {
namespace {

// ReadReplay compares the whole first line with this text, so changing it makes recordings written
// earlier unreadable.
constexpr const char* kMagic = "bolubo-replay 1";
// About twenty hours of play at some thirty bytes a frame.
constexpr std::size_t kMaxReplayBytes = 128u << 20;

// A setting that is not set gets no key, and the reader takes a missing key as "not set", so the
// difference survives the round trip. The seed is written in every case because the reader insists
// on it.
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
    if (o.developer) j["developer"] = true;
    if (o.language) j["language"] = engine::LanguageCode(*o.language);
    return j;
}

// A missing key counts as success and leaves out untouched; false means a value that is not a
// string or matches none of the values. The texts come from ToString, which also wrote them, and
// case matters here, unlike on the command line.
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

// Whole numbers are taken as they are written; whether they are in range is CheckRunSettings's job.
bool IntegerFrom(const nlohmann::json& j, const char* key, std::optional<long long>& out) {
    if (!j.contains(key)) return true;
    // The JSON library holds 8.0 as a floating-point number, so it is refused, as is "8" in
    // quotes.
    if (!j[key].is_number_integer()) return false;
    out = j[key].get<long long>();
    return true;
}

std::string SettingsFromJson(const nlohmann::json& j, LaunchOptions& o) {
    if (!j.is_object()) return "the settings line is not a JSON object";
    std::optional<long long> seed, level, width;
    // IntegerFrom accepts a missing key, hence the separate contains test. Together they guarantee
    // that seed holds a value when it is dereferenced below.
    if (!j.contains("seed") || !IntegerFrom(j, "seed", seed)) return "the settings line lacks a whole-number seed";
    if (!IntegerFrom(j, "level", level)) return "level must be a whole number";
    if (!IntegerFrom(j, "width", width)) return "width must be a whole number";
    o.seed = *seed;
    o.seedGiven = true;
    if (j.contains("scene")) {
        if (!j["scene"].is_string()) return "scene must be a string";
        o.scene = j["scene"].get<std::string>();
    }
    if (!EnumFrom(j, "mode", o.mode, {MODE_TYPE::SCORE_ATTACK, MODE_TYPE::NORMAL, MODE_TYPE::EXPERT}) ||
        !EnumFrom(j, "throw", o.throwType, {THROW_TYPE::ONE, THROW_TYPE::TWO}) ||
        !EnumFrom(j, "input", o.inputType, {INPUT_TYPE::TAP, INPUT_TYPE::FLICK}))
        return "the settings line has an unknown mode, throw or input";
    o.level = level;
    o.width = width;
    if (j.contains("ads")) {
        if (!j["ads"].is_boolean()) return "ads must be true or false";
        o.ads = j["ads"].get<bool>();
    }
    if (j.contains("developer")) {
        if (!j["developer"].is_boolean()) return "developer must be true or false";
        o.developer = j["developer"].get<bool>();
    }
    if (j.contains("language")) {
        // A value that is not a string is turned into nullopt, so it ends in the same error as an
        // unknown code.
        const auto language = j["language"].is_string() ? engine::LanguageFromCode(j["language"].get<std::string>())
                                                        : std::nullopt;
        if (!language) return "language must be \"ja\" or \"en\"";
        o.language = language;
    }
    return CheckRunSettings(o);
}

// The fields are pointer down, x, y, keys and pad as hex bit masks, and focus. A pointer held at
// (540, 960) with no keys and the focus on gives "1 540 960 0 0 1".
std::string FrameLine(const engine::InputFrame& f) {
    // The longest line takes 70 characters: two one-digit flags, two floats of up to 15, two masks
    // of up to 16 hex digits, five spaces and the newline.
    char line[128];
    // %.9g keeps every float exact, so the replayed pointer is the recorded one.
    std::snprintf(line, sizeof line, "%d %.9g %.9g %lx %lx %d\n", f.pointerDown ? 1 : 0, static_cast<double>(f.pointer.x),
                  static_cast<double>(f.pointer.y), f.keys.to_ulong(), f.pad.to_ulong(), f.focused ? 1 : 0);
    return line;
}

}  // namespace

std::string ReplayRecorder::Open(const std::string& path, const LaunchOptions& settings) {
    path_ = path;
    out_.open(path, std::ios::trunc);
    if (!out_) return "cannot write the recording " + path;
    out_ << kMagic << '\n' << SettingsToJson(settings).dump() << '\n';
    // Tests the stream again after the header is written. Output is buffered, so a full disk may
    // not show until Close.
    return out_ ? std::string() : "cannot write the recording " + path;
}

void ReplayRecorder::Add(const engine::InputFrame& frame) {
    // Without an open file this does nothing. A failed write is not reported here, but the stream
    // stays in its failed state until Close looks at it.
    if (out_.is_open()) out_ << FrameLine(frame);
}

std::string ReplayRecorder::Close() {
    // A recorder that was never opened, or is already closed, has nothing to report, so Close may
    // be called on any path.
    if (!out_.is_open()) return {};
    out_.flush();
    // Taken after the flush, which pushes out what is still buffered, and kept because close can
    // fail on its own and is tested separately.
    const bool ok = static_cast<bool>(out_);
    out_.close();
    return ok && out_ ? std::string() : "cannot write the recording " + path_;
}

std::string WriteReplay(const std::string& path, const Replay& replay) {
    ReplayRecorder recorder;
    if (auto err = recorder.Open(path, replay.settings); !err.empty()) return err;
    for (const auto& f : replay.frames) recorder.Add(f);
    return recorder.Close();
}

// Frames are appended to r and settings are filled in along the way, so pass a fresh Replay and do
// not use it after an error.
std::string ReadReplay(const std::string& path, Replay& r) {
    const engine::FileReadResult file = engine::ReadBoundedRegularFile(path, kMaxReplayBytes);
    if (!file.ok()) return file.error;
    std::istringstream in(file.bytes);
    std::string magic, settings;
    if (!std::getline(in, magic) || magic != kMagic) return path + " is not a replay file";
    if (!std::getline(in, settings)) return path + " has no settings line";
    // The last argument turns exceptions off: bad JSON comes back as a discarded value.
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
        // All six fields must be present. The masks are read as text because the stream would take
        // them for decimal numbers.
        if (!(fields >> down >> x >> y >> keys >> pad >> focused) || (down != 0 && down != 1))
            return path + ": line " + std::to_string(n) + " is not a frame";
        engine::InputFrame f;
        f.pointerDown = down == 1;
        f.pointer = {static_cast<float>(x), static_cast<float>(y)};
        try {
            // Base 16, so "1f" sets the five lowest bits. stoul throws when the text does not
            // start with a number or the number is too large.
            f.keys = decltype(f.keys)(std::stoul(keys, nullptr, 16));
            f.pad = decltype(f.pad)(std::stoul(pad, nullptr, 16));
        } catch (const std::exception&) {
            return path + ": line " + std::to_string(n) + " has bad key bits";
        }
        f.focused = focused != 0;
        r.frames.push_back(f);
    }
    if (r.frames.empty()) return path + " has no frame lines";
    return {};
}

// Settings the recording leaves unset are cleared in options too: a --level from the command line
// is dropped if the recorded run had none. Two fields differ: developer stays on if either side
// has it, and the language is replaced only when the recording names one.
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
    options.developer = options.developer || recorded.developer;
    if (recorded.language) options.language = recorded.language;
    options.bot = false;  // the recorded input plays, not a new bot
}

}  // namespace bolubo::app
