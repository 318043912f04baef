/*
 * Turns a recorded round into text and back, checking the text as it is read. EncodeRoundReplay
 * writes a magic line, a JSON header, the frame before the round and then the runs of equal
 * frames; DecodeRoundReplay reads them in that order. NextLine and NextField cut pieces off the
 * front of the view they are given, so the order of calls is the format. FrameFields and
 * ParseFrame must change together, field for field.
 */
#include "shell/round_replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace bolubo {
namespace {

constexpr std::string_view kMagic = "bolubo-round 1";
// Pointers are on the 1080 x 1920 virtual screen; a drag may leave it, but not by this much.
constexpr float kPointerBound = 100000.0f;

using Bits = decltype(engine::InputFrame{}.keys);
using PadBits = decltype(engine::InputFrame{}.pad);

// A pointer held at (540, 960) with no keys and the window focused gives "1 540 960 0 0 1"; keys
// and pad are written in hexadecimal.
std::string FrameFields(const engine::InputFrame& f) {
    char line[128];
    // %.9g keeps every float exact.
    std::snprintf(line, sizeof line, "%d %.9g %.9g %lx %lx %d", f.pointerDown ? 1 : 0, static_cast<double>(f.pointer.x),
                  static_cast<double>(f.pointer.y), f.keys.to_ulong(), f.pad.to_ulong(), f.focused ? 1 : 0);
    return line;
}

// Splits off the next space-separated field.
std::string_view NextField(std::string_view& line) {
    // Several spaces count as one separator: "3 1 540" yields "3" and leaves " 1 540". An empty
    // result means the line is used up, which the number parsers refuse, so a missing field fails
    // there.
    const size_t b = line.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(b);
    const size_t e = line.find(' ');
    std::string_view field = line.substr(0, e);
    line.remove_prefix(e == std::string_view::npos ? line.size() : e);
    return field;
}

// The number must fill the text: "12x" fails, as do a value too large for T and a minus sign on an
// unsigned T.
template <class T>
bool ParseInteger(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseCoordinate(std::string_view text, float& out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy; 32
    // characters plus the zero fill buf exactly.
    if (text.empty() || text.size() > 32) return false;
    char buf[33];
    text.copy(buf, text.size());
    buf[text.size()] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    // The finite test is needed beside the bound, because NaN compares false with any bound and
    // would pass it.
    if (end != buf + text.size() || !std::isfinite(v) || std::fabs(v) > kPointerBound) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseFrame(std::string_view& line, engine::InputFrame& f) {
    int down = 0, focused = 0;
    unsigned long keys = 0, pad = 0;
    if (!ParseInteger(NextField(line), down) || (down != 0 && down != 1)) return false;
    if (!ParseCoordinate(NextField(line), f.pointer.x) || !ParseCoordinate(NextField(line), f.pointer.y)) return false;
    // Bits beyond the set's size are refused here; the bitset's constructor would drop them
    // silently, and two different texts would give the same frame.
    if (!ParseInteger(NextField(line), keys, 16) || keys >> Bits().size()) return false;
    if (!ParseInteger(NextField(line), pad, 16) || pad >> PadBits().size()) return false;
    if (!ParseInteger(NextField(line), focused) || (focused != 0 && focused != 1)) return false;
    f.pointerDown = down == 1;
    f.keys = Bits(keys);
    f.pad = PadBits(pad);
    f.focused = focused == 1;
    // Anything left after the sixth field makes the line bad.
    return NextField(line).empty();
}

// Matches against ToString, the same names the encoder writes, and only among the values listed;
// out is left alone when none fits.
template <class E>
bool EnumNamed(const nlohmann::json& j, const char* key, std::initializer_list<E> values, E& out) {
    if (!j.contains(key) || !j[key].is_string()) return false;
    for (E v : values)
        if (j[key].get<std::string>() == ToString(v)) {
            out = v;
            return true;
        }
    return false;
}

template <class T>
bool IntegerNamed(const nlohmann::json& j, const char* key, T lo, T hi, T& out) {
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
    // Compared as long long before narrowing, so a value too large for T is refused instead of
    // wrapping into range.
    const auto v = j[key].get<long long>();
    if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi)) return false;
    out = static_cast<T>(v);
    return true;
}

bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const size_t e = text.find('\n');
    // A final newline ends the last line and does not open an empty one: "a" with a newline is one
    // line, and the next call returns false.
    line = text.substr(0, e);
    text.remove_prefix(e == std::string_view::npos ? text.size() : e + 1);
    return true;
}

}  // namespace

std::string EncodeRoundReplay(const RoundReplay& r) {
    nlohmann::ordered_json header = {{"simulation", r.simulation}, {"seed", r.seed},
                                     {"throw", ToString(r.throwType)}, {"input", ToString(r.inputType)},
                                     {"width", r.width}, {"ads", r.ads}, {"level", r.level},
                                     {"score", r.score}, {"frames", r.frames.size()}};
    // Named only when moved, so a round that begins at the start line keeps the text (and digest) it always had.
    if (r.borderLineY != FieldData::DEF_BODER_LINE) header["border"] = r.borderLineY;
    std::string out(kMagic);
    out += '\n';
    out += header.dump();
    out += '\n';
    out += FrameFields(r.before);
    out += '\n';
    // For frames A A A B the first pass counts 3, writes "3 A" and jumps to B, which becomes "1
    // B". Each run holds at least one frame, so the loop always advances.
    for (size_t i = 0; i < r.frames.size();) {
        size_t n = 1;
        while (i + n < r.frames.size() && r.frames[i + n] == r.frames[i]) ++n;
        out += std::to_string(n);
        out += ' ';
        out += FrameFields(r.frames[i]);
        out += '\n';
        i += n;
    }
    return out;
}

std::optional<RoundReplay> DecodeRoundReplay(std::string_view text, size_t maxFrames, std::string& error) {
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    std::string_view line;
    if (!NextLine(text, line) || line != kMagic) return fail("not a round replay");
    if (!NextLine(text, line)) return fail("the replay has no header");
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const auto header = nlohmann::json::parse(line, nullptr, false);
    if (header.is_discarded() || !header.is_object()) return fail("the replay's header is not a JSON object");
    RoundReplay r;
    size_t frames = 0;
    // The simulation number is only checked for range here, not compared with kSimulationVersion.
    if (!IntegerNamed(header, "simulation", 0, 1 << 30, r.simulation) ||
        !IntegerNamed<uint32_t>(header, "seed", 0, UINT32_MAX, r.seed) ||
        !EnumNamed(header, "throw", {THROW_TYPE::ONE, THROW_TYPE::TWO}, r.throwType) ||
        !EnumNamed(header, "input", {INPUT_TYPE::TAP, INPUT_TYPE::FLICK}, r.inputType) ||
        !IntegerNamed(header, "width", 1, 64, r.width) || !IntegerNamed(header, "level", 0, 1 << 30, r.level) ||
        !IntegerNamed(header, "score", 0, 1 << 30, r.score) || !header.contains("ads") || !header["ads"].is_boolean() ||
        !IntegerNamed<size_t>(header, "frames", 1, SIZE_MAX >> 1, frames))
        return fail("the replay's header lacks a field or has one out of range");
    r.ads = header["ads"].get<bool>();
    if (header.contains("border")) {
        // The encoder writes this from a float, which the JSON library prints with a decimal point
        // or exponent, so a plain integer is not its output.
        if (!header["border"].is_number_float()) return fail("the replay's border line is not a number");
        r.borderLineY = static_cast<float>(header["border"].get<double>());
        // The value must survive the trip through float: 0.5 does, while 0.1 read as a double
        // equals no float and is refused.
        if (static_cast<double>(r.borderLineY) != header["border"].get<double>() || !FieldData::IsBorderLineOfSomeRound(r.borderLineY))
            return fail("the replay's border line is not one a round can begin with");
    }
    // Must come before the reserve below, which would otherwise claim memory for whatever count
    // the header names.
    if (frames > maxFrames) return fail("the replay has " + std::to_string(frames) + " frames, more than " + std::to_string(maxFrames));
    if (!NextLine(text, line) || !ParseFrame(line, r.before)) return fail("the replay's first frame line is bad");
    r.frames.reserve(frames);
    for (size_t n = 4; NextLine(text, line); ++n) {
        if (line.empty()) continue;
        size_t count = 0;
        engine::InputFrame f;
        if (!ParseInteger(NextField(line), count) || count == 0 || !ParseFrame(line, f))
            return fail("line " + std::to_string(n) + " of the replay is not a run of frames");
        // Subtracting cannot wrap, since the frames held never exceed the total, whereas adding a
        // huge count could. With 10 named and 7 held, a run of 4 is refused.
        if (count > frames - r.frames.size()) return fail("the replay's runs hold more frames than its header says");
        r.frames.insert(r.frames.end(), count, f);
    }
    if (r.frames.size() != frames) return fail("the replay's runs hold fewer frames than its header says");
    return r;
}

}  // namespace bolubo
