// The two catalogues: complete, with the Japanese texts the game has always shown, and the lookups
// the start-up relies on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/text.h"

namespace {

using engine::Language;
using engine::TextId;

// Serves as the number of texts, which holds as long as the ids run from 0 without gaps and Count
// stays last.
constexpr int kTextCount = static_cast<int>(TextId::Count);

// Tallies the entries by id, then walks the ids from 0 up to Count. A forgotten id shows as 0 and
// one entered twice as 2, so both fail with the language and the id in the message.
TEST(TextCatalogue, EveryIdHasOneNonEmptyTextInEachLanguage) {
    for (Language language : engine::kLanguages) {
        std::map<int, int> seen;
        for (const engine::CatalogueEntry& entry : engine::CatalogueOf(language)) {
            // Must stop the test here, since building a std::string from a null pointer on the
            // next line is undefined.
            ASSERT_NE(entry.text, nullptr);
            EXPECT_FALSE(std::string(entry.text).empty()) << engine::LanguageCode(language) << " id " << int(entry.id);
            ++seen[static_cast<int>(entry.id)];
        }
        // Indexing the map with an id it has not seen inserts a zero, which is how a missing text
        // gets reported.
        for (int id = 0; id < kTextCount; ++id)
            EXPECT_EQ(seen[id], 1) << engine::LanguageCode(language) << " catalogue has id " << id << " " << seen[id]
                                   << " times";
    }
}

// Looks for the first byte of three-byte UTF-8 characters. 0xE3 starts U+3000 to U+3FFF, which
// includes kana and Japanese punctuation; 0xE4 to 0xE9 start U+4000 to U+9FFF, the main kanji
// range; 0xEF starts U+F000 to U+FFFF, which includes the full-width forms. For example, "ス" is E3
// 82 B9. Continuation bytes lie between 0x80 and 0xBF, so they cannot match by accident.
TEST(TextCatalogue, EnglishIsNotJapaneseLeftUntranslated) {
    // Any CJK character or full-width form in the English catalogue is a text that was not translated.
    for (const engine::CatalogueEntry& entry : engine::CatalogueOf(Language::English)) {
        const std::string text = entry.text;
        // A three-byte character needs two more bytes after its lead. Adding to i, rather than
        // subtracting from the unsigned size, keeps texts shorter than two bytes from wrapping
        // round.
        for (size_t i = 0; i + 2 < text.size(); ++i) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            EXPECT_FALSE(lead == 0xE3 || (lead >= 0xE4 && lead <= 0xE9) || lead == 0xEF)
                << "id " << int(entry.id) << ": " << text;
            // One report per text is enough; without the break, each further character would fail
            // again.
            if (lead == 0xE3 || (lead >= 0xE4 && lead <= 0xE9) || lead == 0xEF) break;
        }
    }
}

// Dialogs, notices, mail and share texts as the game has always written them in Japanese.
TEST(TextCatalogue, JapaneseTextsAreTheGamesOwn) {
    // The comparison is exact, so leading spaces, trailing line breaks and the padding before the
    // colons in the mail labels count as part of the text. A deliberate change of wording has to
    // be made here as well.
    const std::map<TextId, std::string> expected = {
        {TextId::RetryWithAd, "広告を見て続きからプレイしますか？"},
        {TextId::AdsPoinOffer, "広告を観て特殊ブロックを増やしますか？"},
        {TextId::AdsPoinError, "エラーが発生しました、タイトルに戻ります。"},
        {TextId::SaveLoadFailed, "セーブデータのロードに失敗しました。\n"},
        {TextId::SaveFailed, "セーブデータの保存に失敗しました。\n"},
        {TextId::SceneLoadFailed, "シーンの遷移に失敗しました。\n"},
        {TextId::MailTitle, "【BoluboPuzzle】"},
        {TextId::MailSubjectFailure, " 不具合"},
        {TextId::MailSubjectRequest, " 要望"},
        {TextId::MailSubjectEtc, " その他"},
        {TextId::MailAnnounceFailure, " 不具合の内容をご記入ください"},
        {TextId::MailAnnounceRequest, " ご意見・ご要望の内容をご記入ください"},
        {TextId::MailAnnounceEtc, " その他の内容をご記入ください"},
        {TextId::MailReplyAddressStart, "返信のメールは｢"},
        {TextId::MailReplyAddressEnd, "｣から届きます。迷惑メール設定をしないようお願い致します。\n\n"},
        {TextId::MailCaution, "\n\n\n----以下の内容は変更しないで下さい----\n"},
        {TextId::MailDeviceLabel, "Device   : "},
        {TextId::MailOsLabel, "OS       : "},
        {TextId::MailVersionLabel, "Ver      : "},
        {TextId::ShareScreenshot, "スクリーンショット！！"},
        {TextId::OnlineError, "Error!"},
        {TextId::Unranked, "Unranked !"},
        {TextId::GameTitle, "Bolubo Puzzle"},
    };
    // Names the language outright, so the result does not depend on which language an earlier test
    // left set.
    for (const auto& [id, text] : expected) EXPECT_EQ(engine::Tr(id, Language::Japanese), text) << int(id);
}

// The lettering painted into the game's pictures: the Japanese game letters them in capitals, and
// keeps that look.
TEST(TextCatalogue, JapaneseLetteringKeepsItsLook) {
    // Rank endings stay in lower case while the other letterings are capitals. An id listed twice
    // would keep only its first text, as std::map ignores later duplicates.
    const std::map<TextId, std::string> expected = {
        {TextId::LetterChain, "CHAIN"},
        {TextId::LetterLevel, "LEVEL"},
        {TextId::LetterScore, "SCORE"},
        {TextId::LetterBest, "BEST"},
        {TextId::LetterRankFirst, "st"},
        {TextId::LetterRankSecond, "nd"},
        {TextId::LetterRankThird, "rd"},
        {TextId::LetterRankOther, "th"},
        {TextId::LetterAllClear, "ALL CLEAR!"},
        {TextId::LetterTapToResume, "TAP TO RESUME"},
        {TextId::LetterTapToStart, "TAP TO START"},
        {TextId::LetterReady, "READY?"},
        {TextId::LetterGo, "GO!"},
        {TextId::LetterLevelUp, "LEVEL UP!"},
        {TextId::LetterGameOver, "GAME OVER"},
        {TextId::LetterNewRecord, "NEW RECORD!"},
        {TextId::LetterAdAfterNextLevel, "AD AFTER NEXT LEVEL UP"},
        {TextId::LetterBonus, "BONUS!"},
        {TextId::LetterPause, "PAUSE"},
        {TextId::LetterSkip, "SKIP"},
        {TextId::LetterScoreAttack, "SCORE ATTACK"},
        {TextId::LetterNormal, "NORMAL"},
        {TextId::LetterExpert, "EXPERT"},
        {TextId::LetterNext, "NEXT"},
        {TextId::LetterHowToPlay, "HOW TO PLAY"},
        {TextId::LetterDrag, "DRAG"},
        {TextId::LetterTap, "TAP"},
        {TextId::LetterSwipeUp, "SWIPE UP"},
        {TextId::LetterAdMark, "AD"},
        {TextId::LetterPlayFree, "PLAY FREE NOW!"},
        {TextId::LetterAdSlogan, "CHAIN! CLEAR! CLIMB!"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(engine::Tr(id, Language::Japanese), text) << int(id);
    // The stage lettering takes a number, so it is checked through TrFormat outside the table;
    // both languages must give the same result.
    EXPECT_EQ(engine::TrFormat(TextId::LetterStage, Language::Japanese, {"3"}), "STAGE 3");
    EXPECT_EQ(engine::TrFormat(TextId::LetterStage, Language::English, {"3"}), "STAGE 3");
}

// Sets the current language first, because the TrFormat calls here pass none. That setting
// outlives the test, so other tests relying on it must set their own.
TEST(TextCatalogue, JapaneseTextsWithNumbersReadAsTheGameWritesThem) {
    engine::SetLanguage(Language::Japanese);
    // Passed as text and expected back unchanged, so "1234" must not gain a thousands separator.
    const std::string n = "1234";
    struct Case {
        TextId id;
        std::string expected;
    };
    const Case cases[] = {
        {TextId::MailCustomerLine, "お客様ID : WZ" + n + "NP\n"},
        {TextId::RankedAs, "Ranked No " + n + " !"},
        {TextId::ShareScore, "あなたのスコアは" + n + "です！！"},
        {TextId::ShareScoreAttack, "Bolubo Puzzleで「 " + n + " 点 」取りました！"},
        {TextId::ShareScoreAttackGod, "Bolubo Puzzleで神と戦い「 " + n + " 点 」取りました！"},
        {TextId::ShareNormal, "Bolubo Puzzle\tNormalModeで「 Level" + n + " 」に到達しました！"},
        {TextId::ShareNormalGod, "Bolubo Puzzle\tNormalModeで「 Level" + n + " 」に到達し、神と戦いました！"},
        {TextId::ShareExpert, "Bolubo Puzzle\tExpertModeで「 Level" + n + " 」に到達しました！"},
        {TextId::ShareExpertGod, "Bolubo Puzzle\tExpertModeで「 Level" + n + " 」に到達し、神と戦いました！"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::TrFormat(c.id, {n}), c.expected) << int(c.id);
}

// Placeholders count from zero: "Space" fills {0}, "Throw" {1} and "Turn" {2}. With "Space" alone,
// {1} and {2} stay in the text as written.
TEST(TextCatalogue, FormatFillsEachPlaceholderAndLeavesStrayBracesAlone) {
    engine::SetLanguage(Language::English);
    EXPECT_EQ(engine::TrFormat(TextId::ControlsClash, {"Space", "Throw", "Turn"}),
              "Space is used for \"Throw\".\nUse it for \"Turn\" instead?");
    // A missing argument keeps its placeholder visible instead of reading past the list.
    EXPECT_EQ(engine::TrFormat(TextId::ControlsClash, {"Space"}),
              "Space is used for \"{1}\".\nUse it for \"{2}\" instead?");
    // Tr without a language follows the current one, so the same id must change from "Start" to
    // "スタート" as soon as the language is switched.
    EXPECT_EQ(engine::Tr(TextId::TitleStart), "Start");
    engine::SetLanguage(Language::Japanese);
    EXPECT_EQ(engine::Tr(TextId::TitleStart), "スタート");
    // Count is not a text of its own, yet looking it up must give an empty result.
    EXPECT_EQ(engine::Tr(TextId::Count), "");
}

// Japanese needs "ja" as the whole language part, ending there or followed by "_" or "."; "jam"
// shows that a matching prefix is not enough. Other locales, the empty one included, fall back to
// English.
TEST(TextCatalogue, LocalesAndCodes) {
    struct Case {
        const char* locale;
        Language language;
    };
    const Case cases[] = {{"ja_JP.UTF-8", Language::Japanese}, {"ja", Language::Japanese},
                          {"ja_JP", Language::Japanese},       {"ja.eucJP", Language::Japanese},
                          {"en_US.UTF-8", Language::English},  {"C", Language::English},
                          {"", Language::English},             {"jam", Language::English},
                          {"de_DE.UTF-8", Language::English},  {"POSIX", Language::English}};
    for (const Case& c : cases) EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.language) << c.locale;
    // Each language's code must lead back to that language, or a choice stored by its code could
    // not be restored.
    for (Language language : engine::kLanguages)
        EXPECT_EQ(engine::LanguageFromCode(engine::LanguageCode(language)), language);
    // Codes are stricter than locales: an unknown one gives no value, while an unknown locale such
    // as "de_DE.UTF-8" gives English. Callers can therefore tell a missing choice from a real one.
    EXPECT_FALSE(engine::LanguageFromCode("fr").has_value());
    EXPECT_FALSE(engine::LanguageFromCode("").has_value());
}

}  // namespace
