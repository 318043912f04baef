// The lettering painted into pictures: it comes from the text catalogue in the language asked
// for, and in every language it stays inside its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/sdl/art/painter.h"
#include "platform/sdl/png_file.h"
#include "platform/text.h"

namespace {

using engine::Language;
using engine::TextId;
using engine::assets::SpriteEntry;
using engine::sdl::art::Picture;

const SpriteEntry& EntryNamed(const char* name) {
    const SpriteEntry* e = engine::assets::FindSpriteEntry(name);
    EXPECT_NE(e, nullptr) << name;
    static const SpriteEntry none;
    return e ? *e : none;
}

// The box around the pixels that differ between two pictures of one size; empty when none do.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Box Difference(const Picture& a, const Picture& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = static_cast<size_t>(y) * a.width + x;
            const uint32_t pa = a.pixels[i], pb = b.pixels[i];
            const bool visible = (pa >> 24) > 8 || (pb >> 24) > 8;
            if (pa == pb || !visible) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

}  // namespace

TEST(Lettering, CaptionsReadTheCatalogueOfTheLanguageAsked) {
    struct Case {
        const char* sprite;
        TextId word;
    };
    const Case cases[] = {
        {engine::art::kGameOverBanner, TextId::LetterGameOver}, {engine::art::kLevelUpBanner, TextId::LetterLevelUp},
        {engine::art::kTapToStart, TextId::LetterTapToStart},   {engine::art::kNextAdsNotice, TextId::LetterAdAfterNextLevel},
        {engine::art::kPausePanel, TextId::LetterPause},        {engine::art::kStockNext, TextId::LetterNext},
    };
    for (const Case& c : cases)
        for (Language language : engine::kLanguages)
            EXPECT_EQ(engine::assets::LetteredIn(EntryNamed(c.sprite), language).text, engine::Tr(c.word, language))
                << c.sprite << " in " << engine::LanguageCode(language);

    // Numbered and many-worded pictures: the number fills the pattern, the words come one a line.
    EXPECT_EQ(engine::assets::LetteredIn(EntryNamed(engine::art::kStageButton[2]), Language::English).text, "STAGE 3");
    const std::string tutorial = engine::assets::LetteredIn(EntryNamed(engine::art::kTutorialPanel), Language::English).text;
    EXPECT_EQ(tutorial, engine::Tr(TextId::LetterHowToPlay, Language::English) + "\n" +
                            engine::Tr(TextId::LetterDrag, Language::English) + "\n" +
                            engine::Tr(TextId::LetterTap, Language::English) + "\n" +
                            engine::Tr(TextId::LetterSwipeUp, Language::English));
    // A picture without words keeps what it has.
    EXPECT_EQ(engine::assets::LetteredIn(EntryNamed(engine::art::kRankMedal[0]), Language::English).text, "\u2605");
}

TEST(Lettering, APictureIsPaintedInTheLanguageAskedNotTheCurrentOne) {
    const SpriteEntry* varying = nullptr;
    for (const auto& e : engine::assets::SpriteCatalogue())
        if (engine::assets::LetteringVaries(e)) {
            varying = &e;
            break;
        }
    ASSERT_NE(varying, nullptr) << "no picture is lettered differently in English";
    engine::SetLanguage(Language::Japanese);
    const Picture japanese = engine::sdl::art::Paint(*varying, 0.5, Language::Japanese);
    const Picture english = engine::sdl::art::Paint(*varying, 0.5, Language::English);
    EXPECT_FALSE(Difference(japanese, english).empty()) << varying->name;
    EXPECT_EQ(engine::sdl::art::Paint(*varying, 0.5).pixels, japanese.pixels) << "the current language by default";
    engine::SetLanguage(Language::English);
    EXPECT_EQ(engine::sdl::art::Paint(*varying, 0.5).pixels, english.pixels);
    engine::SetLanguage(Language::Japanese);
}

// Painted once with its words and once without, a picture differs only where the lettering is:
// that place must not reach the picture's edge, or the words are cut off there.
TEST(Lettering, EveryLetteredPictureKeepsItsWordsInsideInEveryLanguage) {
    int checked = 0;
    for (const auto& entry : engine::assets::SpriteCatalogue()) {
        if (entry.words.empty()) continue;
        SpriteEntry bare = entry;
        bare.words.clear();
        bare.text.clear();
        const Picture without = engine::sdl::art::Paint(bare, 0.5, Language::Japanese);
        for (Language language : engine::kLanguages) {
            const Picture with = engine::sdl::art::Paint(entry, 0.5, language);
            ASSERT_EQ(with.width, without.width);
            ASSERT_EQ(with.height, without.height);
            const Box box = Difference(with, without);
            const std::string what = entry.name + " in " + engine::LanguageCode(language);
            ASSERT_FALSE(box.empty()) << what << " shows no lettering";
            EXPECT_GT(box.left, 0) << what;
            EXPECT_GT(box.top, 0) << what;
            EXPECT_LT(box.right, with.width - 1) << what;
            EXPECT_LT(box.bottom, with.height - 1) << what;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// However long the words, the lettering shrinks into the width it is given.
TEST(Lettering, LongWordsShrinkIntoTheirPlace) {
    const char* texts[] = {"GO!", "AD AFTER THE NEXT LEVEL UP", "A VERY LONG CAPTION THAT WOULD NEVER FIT ITS BANNER AT ALL"};
    SpriteEntry entry = EntryNamed(engine::art::kNextAdsNotice);
    entry.words.clear();
    SpriteEntry bare = entry;
    const Picture without = engine::sdl::art::Paint(bare, 1.0, Language::Japanese);
    for (const char* text : texts) {
        entry.text = text;
        const Box box = Difference(engine::sdl::art::Paint(entry, 1.0, Language::Japanese), without);
        ASSERT_FALSE(box.empty()) << text;
        // The banner letters into 86 % of its band, which spans 94 % of the picture.
        EXPECT_LE(box.right - box.left + 1, entry.width * 0.94 * 0.86 + 4) << text;
        EXPECT_GT(box.left, 0) << text;
        EXPECT_LT(box.right, entry.width - 1) << text;
    }
}

// Words in Japanese script get a face that has their characters: two different characters must
// not come out as the same empty box.
TEST(Lettering, JapaneseCharactersAreDrawnNotBoxes) {
    SpriteEntry entry = EntryNamed(engine::art::kGameOverBanner);
    entry.words.clear();
    auto paint = [&](const char* text) {
        entry.text = text;
        return engine::sdl::art::Paint(entry, 0.5, Language::Japanese);
    };
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {{"あ", "漢"}, {"ゲーム", "オーバー"}, {"レベル１", "ステージ"}};
    for (const auto& p : pairs) EXPECT_FALSE(Difference(paint(p.a), paint(p.b)).empty()) << p.a << " / " << p.b;
    if (const char* dir = std::getenv("BOLUBO_SHOT_DIR")) {  // to look the face over
        std::filesystem::create_directories(dir);
        const Picture p = paint("ゲームオーバー");
        std::string error;
        EXPECT_TRUE(engine::sdl::WritePng((std::filesystem::path(dir) / "lettering_japanese.png").string(), p.pixels.data(),
                                          p.width, p.height, p.width * 4, error))
            << error;
    }
}
