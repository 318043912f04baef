// The player's language: the system's on a first start, the options' switch at once and saved,
// the command line's over both.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/internal/engine.h"
#include "platform/text.h"
#include "shell/language_setting.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"
#include "shell/shell_ui.h"

using bolubo::LanguageSetting;
using bolubo::SaveData;
using bolubo::SaveKey;
using engine::Language;

namespace {

// Three sources can decide the language, and the tests rank them: the command line's comes before
// the saved choice, and the saved choice before the system's. Each test starts the game with some
// of them set and reads the words on the screen.
class LanguageTest : public shell_test::ShellTest {
protected:
    // A start as the launcher makes it: the system's language, the command line's, then the
    // start-up's data check and the title.
    void Start(Language system, std::optional<Language> forced = std::nullopt) {
        engine::Runtime::Shutdown();
        Restart();
        // Given before the boot because the title is already checked for its words once the boot's
        // frames have run. Restart() comes earlier still, so a saved choice is read back from the
        // file.
        LanguageSetting::SetStartLanguage(system, forced);
        bolubo::RegisterShellScenes();
        engine::Runtime::Boot("02_DataCheck");
        backend.Steps(10);
        ASSERT_EQ(ActiveScene(), "03_Title");
    }
    std::string Label(const char* button) {
        engine::Text* text = bolubo::shell_ui::LabelOf(engine::GameObject::Find(button));
        return text ? text->text : "(no label on " + std::string(button) + ")";
    }
    // The words sit on a child named "Text", not on the header itself. A missing header and a
    // missing child give the same answer.
    std::string Header() {
        engine::GameObject* header = engine::GameObject::Find("Header");
        engine::Transform* text = header ? header->transform().Find("Text") : nullptr;
        return text ? text->gameObject().GetComponent<engine::Text>()->text : "(no header)";
    }
};

TEST_F(LanguageTest, FirstStartFollowsTheSystemAndSavesNothing) {
    struct Case {
        Language system;
        const char* start;
    };
    // The second start runs on the same save, so if the first had stored English, the Japanese
    // system would no longer be followed.
    for (const Case& c : {Case{Language::English, "Start"}, Case{Language::Japanese, "スタート"}}) {
        Start(c.system);
        EXPECT_EQ(Label("StartButton"), c.start);
        EXPECT_FALSE(SaveData::ContainsKey(SaveKey::Language)) << "an unchosen language keeps following the system";
    }
}

TEST_F(LanguageTest, OptionsSwitchChangesEveryWordAtOnceAndTheChoiceOutlivesARestart) {
    Start(Language::Japanese);
    TapOn("OptionButton");
    ASSERT_EQ(ActiveScene(), "06_Option");
    EXPECT_EQ(Label("ReviewButton"), "レビューを書く");

    TapOn("LanguageButton");
    // The words change in place; the player stays on the options page.
    ASSERT_EQ(ActiveScene(), "06_Option");
    EXPECT_EQ(Header(), "Options");
    EXPECT_EQ(Label("ReviewButton"), "Write a review");
    EXPECT_NE(Label("LanguageButton").find("English"), std::string::npos);
    Restart();
    EXPECT_EQ(SaveData::GetString(SaveKey::Language, ""), "en") << "the choice is in the file";

    Start(Language::Japanese);
    EXPECT_EQ(Label("StartButton"), "Start") << "the saved choice wins over the system's";
    // All three sources disagree as far as they can: the system says English, the file "en", the
    // command line Japanese, and the last one shows.
    Start(Language::English, Language::Japanese);
    EXPECT_EQ(Label("StartButton"), "スタート") << "the command line wins over the saved choice";

    TapOn("OptionButton");
    // The screen is Japanese while the file says "en". A switch that went on from the file would
    // choose Japanese again and the header would not change.
    TapOn("LanguageButton");
    EXPECT_EQ(Header(), "Options") << "the switch goes on from the language on screen";
    TapOn("LanguageButton");
    EXPECT_EQ(Header(), "オプション");
    Restart();
    EXPECT_EQ(SaveData::GetString(SaveKey::Language, ""), "ja");
}

TEST_F(LanguageTest, AnUnknownSavedLanguageFallsBackToTheSystem) {
    SaveData::SetString(SaveKey::Language, "xx");
    // Makes this a later start and not a first one. Both entries must be saved, since Start()
    // restarts before it boots.
    SaveData::SetString(SaveKey::IsFirstPlaying, "1");
    ASSERT_TRUE(SaveData::Save());
    Start(Language::English);
    EXPECT_EQ(Label("StartButton"), "Start");
}

}  // namespace
