/*
 * Pins the text rules for display names and custom ids with tables of accepted and refused input.
 * CheckDisplayName gives either a problem or the trimmed name, NameSkeleton gives a key that is
 * equal for names that look alike, and CheckCustomId gives a result that tests true when the id is
 * refused. The tests share no state.
 */
#include "text_rules.h"

#include <gtest/gtest.h>

namespace bolubo::leaderboard {
namespace {

// The limit is 25 characters, not bytes: 25 kanji at 3 bytes each pass, while 26 of either script
// are refused.
TEST(DisplayName, IsTrimmedAndCountedInCharacters) {
    struct Case {
        std::string raw;
        std::string stored;  // empty: refused
    };
    // The name with a NUL inside is built with its length, 3 + 1 + 4 = 8 bytes. From the bare
    // literal the string would end at the NUL and become the acceptable name "nul".
    const Case cases[] = {
        {"Aiko", "Aiko"},
        {"  Aiko \xC2\xA0", "Aiko"},                      // spaces and a no-break space trimmed
        {"\xE3\x80\x80たろう\xE3\x80\x80", "たろう"},          // ideographic spaces trimmed
        {"A  B", "A  B"},                                   // inner spaces kept
        {std::string(25, 'x'), std::string(25, 'x')},
        {std::string(26, 'x'), ""},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五六七八九十一二三四五"},  // 25 characters, 75 bytes
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六", ""},
        {"", ""},
        {"   ", ""},
        {"line\nbreak", ""},
        {std::string("nul\0byte", 8), ""},
        {"del\x7F", ""},
        {"c1\xC2\x85", ""},                                 // NEXT LINE, a C1 control
        {"evil\xE2\x80\xAEtxt.exe", ""},                    // right-to-left override
        {"bad\xC3", ""},                                    // cut sequence
        {"over\xC0\xAF", ""},                               // overlong '/'
        {"sur\xED\xA0\x80", ""},                            // a surrogate
        {"emoji 😀", "emoji 😀"},
    };
    for (const Case& c : cases) {
        const DisplayNameCheck check = CheckDisplayName(c.raw);
        // An empty expected name stands for a refusal, so a name that trims down to nothing has to
        // report a problem rather than come back empty.
        if (c.stored.empty()) {
            EXPECT_TRUE(check.problem.has_value()) << c.raw;
        } else {
            EXPECT_FALSE(check.problem.has_value()) << c.raw << ": " << check.problem.value_or("");
            EXPECT_EQ(check.name, c.stored);
        }
    }
}

// Names that show nothing, or hold characters that draw nothing or nothing agreed on, would let
// a player stand on the board unseen or pass for someone else.
TEST(DisplayName, RefusesInvisibleAndUndrawableCharacters) {
    // The raw text is often invisible, so a failure prints the description instead.
    struct Case {
        const char* what;
        std::string raw;
    };
    // One such character among ordinary letters is enough for a refusal. U+2FFFD is not a
    // noncharacter, as those end in FFFE or FFFF; it stands for code points that are merely
    // unassigned.
    const Case refused[] = {
        {"only a zero-width space", "\u200B"},
        {"only a soft hyphen", "\u00AD"},
        {"only a Hangul filler", "\u3164"},
        {"only a Braille blank", "\u2800"},
        {"only an em space", "\u2003"},
        {"blank glyphs around spaces", "\u2800 \u2800"},
        {"only a combining accent", "\u0301"},
        {"a left-to-right mark inside", "Ai\u200Eko"},
        {"a right-to-left mark inside", "Ai\u200Fko"},
        {"an Arabic letter mark", "Ai\u061Cko"},
        {"a zero-width joiner", "Ai\u200Dko"},
        {"a word joiner", "Ai\u2060ko"},
        {"a tag character", "Aiko\U000E0041"},
        {"a variation selector", "Aiko\uFE0F"},
        {"a noncharacter", "Aiko\uFFFF"},
        {"a plane-end noncharacter", "Aiko\U0001FFFE"},
        {"a private-use character", "Aiko\uE000"},
        {"a supplementary private-use character", "Aiko\U000F0000"},
        {"an unassigned code point", "Aiko\U0002FFFD"},
        {"an interlinear annotation", "Ai\uFFF9ko"},
    };
    for (const Case& c : refused) EXPECT_TRUE(CheckDisplayName(c.raw).problem.has_value()) << c.what;
    // The other side of the rule: an em space is refused alone but accepted between letters, and
    // accented letters, emoji and plain symbols pass.
    for (const char* name : {"Aiko", "たろう", "A\u2003B", "Zoë", "\u00C5sa", "emoji 😀", "#1", "~~~"})
        EXPECT_FALSE(CheckDisplayName(name).problem.has_value()) << name << ": " << CheckDisplayName(name).problem.value_or("");
}

// Only equality of two skeletons is checked, never their text, so the folding may choose any
// representative for a group of look-alikes.
TEST(DisplayName, LookAlikesShareOneSkeleton) {
    struct Case {
        std::string a;
        std::string b;
        bool alike;
    };
    const Case cases[] = {
        {"Ada", "\u0410d\u0430", true},    // Cyrillic A and a
        {"paypal", "p\u0430yp\u0430l", true},
        {"Il1", "lll", true},               // capital I, small l, digit one
        {"Aiko", "Aiko", true},
        {"Aiko", "Alko", false},
        {"Aiko", "Aiko2", false},
        {"たろう", "たろお", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NameSkeleton(c.a) == NameSkeleton(c.b), c.alike) << c.a << " / " << c.b;
}

// True means refused here. Both ends of the range are inclusive: 15 and 101 bytes are refused, 16
// and 100 accepted.
TEST(CustomId, AcceptsPrintableTextOfSixteenToAHundredBytes) {
    EXPECT_TRUE(CheckCustomId("a"));  // a password anyone could guess
    EXPECT_TRUE(CheckCustomId(std::string(15, 'k')));
    EXPECT_FALSE(CheckCustomId(std::string(16, 'k')));
    EXPECT_FALSE(CheckCustomId("0123456789abcdefghijklmnopqrstuv"));
    // These 25 printable bytes are a valid id: punctuation and SQL words are not filtered, so code
    // that stores ids must take them as plain data.
    EXPECT_FALSE(CheckCustomId("'; DROP TABLE players; --"));
    EXPECT_FALSE(CheckCustomId(std::string(100, 'z')));
    EXPECT_TRUE(CheckCustomId(std::string(101, 'z')));
    EXPECT_TRUE(CheckCustomId(""));
    EXPECT_TRUE(CheckCustomId("tab\there"));
    EXPECT_TRUE(CheckCustomId("\xFF"));
}

}  // namespace
}  // namespace bolubo::leaderboard
