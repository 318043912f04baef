/*
 * Decides which texts from players are accepted, testing code points rather than bytes. Decode
 * turns the input into code points or refuses it whole, and WhyNotPlainText then looks for refused
 * ranges. CheckCustomId adds only a size limit to that, while CheckDisplayName goes on to trim,
 * count characters and ask ICU about each one kept. NameSkeleton stands apart: it neither
 * validates nor trims, so a raw name and its accepted form can give different skeletons.
 */
#include "text_rules.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace bolubo::leaderboard {
namespace {

struct Decoded {
    char32_t code;
    size_t offset;  // byte offset of the character
    size_t length;  // its length in bytes
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<std::vector<Decoded>> Decode(std::string_view text) {
    std::vector<Decoded> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        // The smallest code point that needs this many bytes, which exposes overlong forms: C0 AF
        // decodes to 0x2F, below 0x80, and is refused.
        char32_t minimum = 0;
        if (lead < 0x80) { length = 1; code = lead; }
        else if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; minimum = 0x10000; }
        else return std::nullopt;
        // Tested before the continuation bytes are read, so text cut off inside a character is
        // refused instead of read past its end.
        if (i + length > text.size()) return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        out.push_back({code, i, length});
        i += length;
    }
    return out;
}

bool IsRefusedCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // control characters
    if (c == 0x2028 || c == 0x2029) return true;             // line and paragraph separators
    // Direction overrides and isolates let a name display as something else.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return true;
    // The byte order mark is refused at the start of a text too; it is not skipped.
    return c == 0xFEFF;
}

bool IsTrimmedSpace(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000; }

// Characters a name may not hold at all: they draw nothing, draw differently depending on
// their neighbours, or draw nothing agreed on.
const char* NameRefusal(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    // Asked before the category, because some ignorable characters count as letters (U+3164, for
    // one) and would pass the switch below.
    if (u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return "an invisible character";
    if (u_hasBinaryProperty(code, UCHAR_NONCHARACTER_CODE_POINT)) return "a noncharacter";
    switch (u_charType(code)) {
        case U_FORMAT_CHAR: return "a formatting character";
        case U_PRIVATE_USE_CHAR: return "a private-use character";
        // Depends on the Unicode data of the ICU in use: a character newer than that data is
        // refused.
        case U_UNASSIGNED: return "an unassigned code point";
        default: return nullptr;
    }
}

// Blank though they are symbols or letters, so they do not make a name visible.
constexpr char32_t kBlankGlyphs[] = {0x2800, 0x3164, 0x115F, 0x1160, 0xFFA0};

// Combining marks and spaces are in none of these categories, so a name made only of accents is
// not visible.
bool IsVisible(char32_t c) {
    for (char32_t blank : kBlankGlyphs)
        if (c == blank) return false;
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

// One checker for the process: ICU allows many threads to ask one configured checker.
const USpoofChecker* SpoofChecker() {
    // Built once, on first use. A failed open is kept as null for the life of the process, and
    // NameSkeleton then throws on each call.
    static const std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> c(uspoof_open(&status), &uspoof_close);
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return checker.get();
}

}  // namespace

// The reason is a sentence without its subject; callers put the field's name in front.
std::optional<std::string> WhyNotPlainText(std::string_view text) {
    const auto decoded = Decode(text);
    if (!decoded) return "is not valid UTF-8";
    for (const Decoded& d : *decoded)
        if (IsRefusedCharacter(d.code)) return "contains a control or formatting character";
    return std::nullopt;
}

// The name is filled in only on the last path, so it stays empty whenever a problem is set.
DisplayNameCheck CheckDisplayName(std::string_view raw) {
    DisplayNameCheck check;
    if (auto problem = WhyNotPlainText(raw)) {
        check.problem = "display name " + *problem;
        return check;
    }
    // Decoding cannot fail here, since WhyNotPlainText has just decoded the same bytes.
    const std::vector<Decoded> decoded = *Decode(raw);
    size_t first = 0;
    size_t last = decoded.size();
    while (first < last && IsTrimmedSpace(decoded[first].code)) ++first;
    while (last > first && IsTrimmedSpace(decoded[last - 1].code)) --last;
    // Counts code points, so a letter followed by a combining accent is two. A name of spaces
    // alone ends with first equal to last, hence 0.
    const size_t characters = last - first;
    if (characters == 0 || characters > kDisplayNameMaxCharacters) {
        check.problem = "display name must be 1 to 25 characters after trimming spaces";
        return check;
    }
    bool visible = false;
    for (size_t i = first; i < last; ++i) {
        if (const char* refusal = NameRefusal(decoded[i].code)) {
            check.problem = std::string("display name contains ") + refusal;
            return check;
        }
        visible = visible || IsVisible(decoded[i].code);
    }
    if (!visible) {
        check.problem = "display name needs at least one visible character";
        return check;
    }
    // Back from characters to bytes: for " Zoë " the kept part begins at 1 and ends at 3 + 2 = 5,
    // four bytes for three characters.
    const size_t begin = decoded[first].offset;
    const size_t end = decoded[last - 1].offset + decoded[last - 1].length;
    check.name = std::string(raw.substr(begin, end - begin));
    return check;
}

std::string NameSkeleton(std::string_view name) {
    const USpoofChecker* checker = SpoofChecker();
    if (!checker) throw std::runtime_error("the look-alike checker is not available");
    // A first guess at the size; the retry below covers longer skeletons.
    std::string skeleton(name.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeletonUTF8(checker, 0, name.data(), static_cast<int32_t>(name.size()), skeleton.data(),
                                            static_cast<int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        skeleton.assign(static_cast<size_t>(length) + 1, '\0');
        // ICU functions do nothing when handed a failed status, so it must be cleared before the
        // second call. The length from the first call is the full size needed.
        status = U_ZERO_ERROR;
        length = uspoof_getSkeletonUTF8(checker, 0, name.data(), static_cast<int32_t>(name.size()), skeleton.data(),
                                        static_cast<int32_t>(skeleton.size()), &status);
    }
    if (U_FAILURE(status)) throw std::runtime_error(std::string("look-alike skeleton: ") + u_errorName(status));
    // Drops the unused zero bytes, which would otherwise make equal skeletons compare as
    // different.
    skeleton.resize(static_cast<size_t>(length));
    return skeleton;
}

std::optional<std::string> CheckCustomId(std::string_view id) {
    // Bytes, not characters: eight two-byte letters are enough. Testing the size first also keeps
    // oversized ids from being decoded.
    if (id.size() < kCustomIdMinBytes || id.size() > kCustomIdMaxBytes) return "customId must be 16 to 100 bytes";
    if (auto problem = WhyNotPlainText(id)) return "customId " + *problem;
    return std::nullopt;
}

}  // namespace bolubo::leaderboard
