/*
 * Converts game values to text and back: rank names in kanji numerals, colours, slash-separated
 * lists and letter-coded user ids. The readers of slash-separated text cut it with Split and check
 * numbers with ParseInt, while Join writes the lists. Unreadable input leads to a default value or
 * a skipped element rather than an exception. Thin wrappers for animation state, coordinates and
 * vibration sit beside these, and ResetStatics puts shared settings and the player record back to
 * starting values.
 */
#include "rules/game_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rules/field_data.h"

namespace bolubo {

// Without the name check, a previous state that had already played out would pass as finished. A
// null animator gives false, so callers that see it as done must test for it themselves.
bool GameData::FinishedAnim(const std::string& aniName, const engine::Animator* animator) {
    return animator && animator->currentStateName() == aniName && animator->normalizedTime() >= 1.0f;
}

engine::Vec3 GameData::ScreenToWorld(engine::Vec3 screenPos) { return FieldData::ScreenToWorld(screenPos); }

// Goes from world to screen to the canvas's local space; depth is dropped.
engine::Vec3 GameData::WorldToUI(const engine::RectTransform& canvasRect, engine::Vec3 worldPos) {
    const engine::Vec3 screen = engine::Camera::main().WorldToScreenPoint(worldPos);
    const engine::Vec2 local = canvasRect.ScreenToLocal(screen.xy());
    return {local.x, local.y, 0};
}

engine::Vec3 GameData::GetWorldPositionFromRectPosition(const engine::RectTransform& rect) {
    const engine::Vec2 screen = rect.ScreenPivot();  // a screen-space canvas: its position is the screen point
    return ScreenToWorld({screen.x, screen.y, 0});
}

void GameData::PlayVibration(int time_ms, iOSVibrationType) {
    // The duration-based platforms ignore the system-sound kind.
    if (time_ms > 0) engine::Device().Vibrate(time_ms);
}

namespace {
// Indexed by groups of four digits. The largest long long has 19 digits, so the highest index used
// is 18 / 4 = 4.
constexpr const char* kLargeUnits[] = {"", "万", "億", "兆", "京"};
constexpr const char* kSmallUnits[] = {"", "十", "百", "千"};
constexpr const char* kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
}  // namespace

// Takes digits from the right and puts each in front of the result. For 10500 it builds 五百, then
// 万五百, then 一万五百. A negative number gives an empty string.
std::string GameData::toKansuji(long long number) {
    if (number == 0) return "〇";
    if (number < 0) return "";
    std::string out;
    for (int p = 0;; ++p) {
        // Written before the group's first digit so that it ends up behind the group; a group of
        // four zeros gets no unit.
        if (p % 4 == 0 && number % 10000 > 0) out = kLargeUnits[p / 4] + out;
        const int d = static_cast<int>(number % 10);
        const char* unit = kSmallUnits[p % 4];
        // A one is left out before ten, hundred and thousand but written in the ones place of a
        // group: 110 is 百十, 10000 is 一万.
        if (d == 1 && p % 4 != 0) out = unit + out;
        else if (d != 0) out = std::string(kDigits[d]) + unit + out;
        if (number <= 9) break;
        number /= 10;
    }
    return out;
}

// Level 1 is 二段, since 0 is already the first dan, and -3 is 三級. Widening before the negation
// keeps the lowest int from overflowing.
std::string GameData::GetRankName(int userlevel) {
    if (userlevel == 0) return "初段";
    if (userlevel < 0) return toKansuji(-static_cast<long long>(userlevel)) + "級";
    return toKansuji(static_cast<long long>(userlevel) + 1) + "段";
}

// Pads to two digits, so 3, 12 and 7 give 03_12_07.
std::string GameData::GetCharacterTextureName(int regionid, int prefecturesid, int characterid) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d_%02d_%02d", regionid, prefecturesid, characterid);
    return buf;
}

// Channels are truncated, so 0.5 becomes 127. Alpha is not written, and ConvertStringToColor sets
// it to 1.
std::string GameData::ConvertColorToString(engine::Color color) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(v * 255.0f)); };
    return channel(color.r) + "/" + channel(color.g) + "/" + channel(color.b);
}

namespace {
// Empty pieces are kept: "1//2" gives three pieces, and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}
// Accepts a number only if it fills the whole text and fits an int. The leading plus is skipped
// here because from_chars does not take one. Use out only after a true result, as "12a" writes 12
// and still fails.
bool ParseInt(const std::string& s, int& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && ptr == e;
}
// Sorting goes through a set and so also drops duplicates: {3, 1, 3} gives 1/3 sorted and 3/1/3
// unsorted.
template <class T>
std::string Join(std::vector<T> values, bool sort, std::string (*text)(const T&)) {
    if (sort) {
        std::set<T> unique(values.begin(), values.end());
        values.assign(unique.begin(), unique.end());
    }
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "/" : "") + text(values[i]);
    return out;
}
}  // namespace

// Missing or unreadable channels stay 0, so "255/128" has full red, about half green and no blue.
// Values are not clamped.
engine::Color GameData::ConvertStringToColor(const std::string& text) {
    const auto parts = Split(text, '/');
    float rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < parts.size(); ++i) {
        int v = 0;
        if (ParseInt(parts[i], v)) rgb[i] = static_cast<float>(v) / 255.0f;
    }
    return {rgb[0], rgb[1], rgb[2], 1.0f};
}

std::string GameData::ConvertListToString(const std::vector<int>* list, bool sort) {
    if (!list || list->empty()) {
        engine::LogError("空文字を返します。");
        return "";
    }
    return Join<int>(*list, sort, [](const int& v) { return std::to_string(v); });
}

std::string GameData::ConvertListToString(const std::vector<std::string>* list, bool sort) {
    if (!list || list->empty()) {
        engine::LogError("空文字を返します。");
        return "";
    }
    return Join<std::string>(*list, sort, [](const std::string& v) { return v; });
}

// Pieces that are not numbers are logged and left out, so the result can be shorter than the text
// suggests. Sorting keeps duplicates here, unlike in Join.
std::vector<int> GameData::ConvertStringToIntList(const std::string& text, bool sort) {
    if (text.empty()) {
        engine::LogError("リストを初期化して返します。");
        return {};
    }
    std::vector<int> out;
    for (const auto& piece : Split(text, '/')) {
        int v = 0;
        if (ParseInt(piece, v)) out.push_back(v);
        else engine::LogError("数値ではない要素を飛ばします: " + piece);
    }
    if (sort) std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> GameData::ConvertStringToStringList(const std::string& text, bool sort) {
    if (text.empty()) {
        engine::LogError("リストを初期化して返します。");
        return {};
    }
    auto out = Split(text, '/');
    if (sort) std::sort(out.begin(), out.end());
    return out;
}

// Writes the id as letters from six padded digits, then repeats its last digits in plain form: 42
// becomes KKKKWR followed by 42. Ids above six digits make a longer text.
std::string GameData::ConvertUserIDToString(int id) {
    char six[32], seven[32];
    std::snprintf(six, sizeof six, "%06d", id);
    std::snprintf(seven, sizeof seven, "%07d", id);
    std::string out;
    for (const char* c = six; *c; ++c) out += (*c >= '0' && *c <= '9') ? alphabet[*c - '0'] : *c;
    const std::string tail = seven;
    out += tail.substr(tail.size() - static_cast<size_t>(length));
    return out;
}

// Cuts off the plain tail and turns the letters back into digits, so KKKKWR42 reads as 000042,
// which is 42. Characters outside the alphabet are skipped, and 0 means that no id could be read.
int GameData::ConvertStringToUserID(const std::string& text) {
    if (text.size() <= static_cast<size_t>(length)) return 0;
    std::string digits;
    for (char c : text.substr(0, text.size() - static_cast<size_t>(length))) {
        const char* at = std::find(std::begin(alphabet), std::end(alphabet), c);
        if (at != std::end(alphabet)) digits += static_cast<char>('0' + (at - std::begin(alphabet)));
    }
    int id = 0;
    if (digits.empty() || !ParseInt(digits, id)) return 0;  // nothing readable, or too long for an id
    return id;
}

// The player record is overwritten in place, so references obtained from User() stay valid and see
// the fresh values.
void GameData::ResetStatics() {
    BaseWidth = 9.0f;
    BaseHeight = 16.0f;
    ModeType = MODE_TYPE::NORMAL;
    InputType = INPUT_TYPE::TAP;
    ThrowType = THROW_TYPE::TWO;
    AdsFlg = true;
    DebugLevelFlg = false;
    RetryAdsFlg = false;
    *userData_ = UserData();
    settings_ = DeploymentSettings();
}

}  // namespace bolubo
