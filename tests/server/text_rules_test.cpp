#include "text_rules.h"

#include <gtest/gtest.h>

namespace bolubo::leaderboard {
namespace {

TEST(DisplayName, IsTrimmedAndCountedInCharacters) {
    struct Case {
        std::string raw;
        std::string stored;  // empty: refused
    };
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
        if (c.stored.empty()) {
            EXPECT_TRUE(check.problem.has_value()) << c.raw;
        } else {
            EXPECT_FALSE(check.problem.has_value()) << c.raw << ": " << check.problem.value_or("");
            EXPECT_EQ(check.name, c.stored);
        }
    }
}

TEST(CustomId, AcceptsPrintableTextUpToAHundredBytes) {
    EXPECT_FALSE(CheckCustomId("0123456789abcdefghijklmnopqrstuv"));
    EXPECT_FALSE(CheckCustomId("'; DROP TABLE players; --"));
    EXPECT_FALSE(CheckCustomId(std::string(100, 'z')));
    EXPECT_TRUE(CheckCustomId(std::string(101, 'z')));
    EXPECT_TRUE(CheckCustomId(""));
    EXPECT_TRUE(CheckCustomId("tab\there"));
    EXPECT_TRUE(CheckCustomId("\xFF"));
}

}  // namespace
}  // namespace bolubo::leaderboard
