// The picture book: reached from the title, it shows every kind of poin and block with the
// game's own picture and a text in each language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/assets/art_names.h"
#include "platform/internal/engine.h"
#include "platform/text.h"
#include "rules/game_data.h"
#include "shell/extra_scenes.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"

using bolubo::GameData;
using bolubo::SaveData;
using namespace shell_test;

namespace {

// Opens the book the way a player does, through the title's button, and then inspects the objects
// of the running scene.
class PictureBook : public ShellTest {
protected:
    void OpenFromTitle(engine::Language language) {
        // Set before the boot, so the title and the book are built in this language from the
        // start.
        engine::SetLanguage(language);
        SaveData::SetString(bolubo::SaveKey::IsFirstPlaying, "1");
        ASSERT_TRUE(SaveData::Save());
        bolubo::RegisterShellScenes();
        engine::Runtime::Boot(GameData::Scene_Title);
        backend.Steps(8);
        TapOn("PictureBookButton", 40);
        ASSERT_EQ(ActiveScene(), bolubo::SCENE_PICTURE_BOOK);
    }
    // Collects sprite names from active objects only; a picture under a switched-off parent does
    // not count as shown.
    std::set<std::string> SpritesShown() {
        std::set<std::string> out;
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (auto* image = g->GetComponent<engine::Image>(); image && g->activeInHierarchy()) out.insert(image->sprite);
        return out;
    }
};

TEST_F(PictureBook, ShowsEveryPoinAndBlockAndBothLinesWithTheirWordsInEachLanguage) {
    for (engine::Language language : engine::kLanguages) {
        SCOPED_TRACE(engine::LanguageCode(language));
        // Every language gets its own set-up and tear-down inside the loop, so no scene built in
        // the previous language is left over.
        SetUp();
        OpenFromTitle(language);
        const std::set<std::string> shown = SpritesShown();
        // Walks all cell codes from 0, so a kind added to the table without a picture in the book
        // fails here with its code.
        for (int code = 0; code < engine::art::kPoinKinds; ++code)
            EXPECT_TRUE(shown.count(engine::art::kPoinSprite[code])) << "no picture of cell code " << code;
        for (const char* sprite : {engine::art::kBorderLine, engine::art::kGameOverLine, engine::art::kAdsPoinBadge})
            EXPECT_TRUE(shown.count(sprite)) << sprite;
        // Every entry's words are there, in the language chosen.
        for (engine::TextId id : {engine::TextId::BookColorRed, engine::TextId::BookOjama, engine::TextId::BookRow,
                                  engine::TextId::BookDiagonalL, engine::TextId::BookAround, engine::TextId::BookAds,
                                  engine::TextId::BookBorder, engine::TextId::BookGameOver}) {
            bool found = false;
            // The label must equal the translation exactly. Empty labels are passed over, since
            // otherwise a missing translation could match a blank one.
            for (engine::GameObject* g : engine::Runtime::AllObjects())
                if (auto* text = g->GetComponent<engine::Text>(); text && !text->text.empty() && text->text == engine::Tr(id, language)) found = true;
            EXPECT_TRUE(found) << engine::Tr(id, language);
        }
        // Leaving by the button also checks the way back to the title in each language.
        TapOn("ReturnButton", 40);
        EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
        TearDown();
    }
}

}  // namespace
