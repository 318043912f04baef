// The menus through the pointer: title, mode select with its stage pop-up, options.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "presentation/audio_manager.h"
#include "rules/game_data.h"
#include "rules/round_scene.h"
#include "platform/input.h"
#include "platform/text.h"
#include "shell/message_box_manager.h"
#include "shell/option_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/select_mode_manager.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"
#include "shell/shell_ui.h"
#include "shell/title_manager.h"

using bolubo::GameData;
using bolubo::MODE_TYPE;
using bolubo::SaveData;
using bolubo::SaveKey;
using namespace shell_test;
using Kind = engine::headless::SoundEvent::Kind;

namespace {

// What the round scene found when it was built.
struct RoundStart {
    // Each run of the recording scene builder adds one, so a mode button that loaded the round
    // twice would show as 2.
    int builds = 0;
    MODE_TYPE mode = MODE_TYPE::NORMAL;
    // Stays at -1 until a round scene is built, which no real start level can be mistaken for,
    // since the first stage starts at 0.
    int startLevel = -1;
} g_round;

// Boots the shell at a chosen scene with chosen save data and then drives it by taps. Tests that
// only care about what is handed to the round read g_round; the one that needs a running round
// passes realRound.
class MenuFlowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // g_round is a global shared by the tests, so counts from an earlier test would leak in
        // without this.
        g_round = {};
        // The support mail test expects this version in the last line of the mail body.
        backend.device.versionName = "1.0.0";
    }
    // Puts the stored values into the save, writes it, and only then registers the scenes and
    // boots, so the first scene already starts from these settings. Values are given as strings,
    // the form SetString takes.
    void Boot(const char* scene, std::initializer_list<std::pair<const char*, std::string>> stored = {},
              bool realRound = false) {
        for (const auto& [k, v] : stored) SaveData::SetString(k, v);
        // Written after the caller's values, so this one wins even if the caller stored the same
        // key.
        SaveData::SetString(SaveKey::IsFirstPlaying, "1");
        ASSERT_TRUE(SaveData::Save());
        SaveData::ResetStatics();
        bolubo::RegisterShellScenes();
        if (realRound) {
            bolubo::RegisterRoundScene();
        } else {
            // Registers a builder under the main scene's name that only notes the mode and start
            // level it finds at that moment. The tests can then check the hand-over from the menu
            // without playing a round.
            engine::SceneManager::Register(GameData::Scene_Main, [](engine::Scene&) {
                ++g_round.builds;
                g_round.mode = GameData::ModeType;
                g_round.startLevel = GameData::User().StartUserLevel;
            });
        }
        engine::Runtime::Boot(scene);
        // Enough steps for the splash to have moved on: tests that boot 01_Splash expect to be on
        // the title as soon as Boot returns.
        backend.Steps(8);
    }
    // The tests take a null from Find as "not on screen", both for a pop-up not yet opened and for
    // one closed again.
    bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
    // Adds up the recorded starts of one clip since the event list was last cleared. It tells how
    // often music was started, not whether it is playing now.
    int MusicPlays(const std::string& clip) {
        int n = 0;
        for (const auto& e : backend.audio.events) n += e.kind == Kind::PlayMusic && e.clip == clip;
        return n;
    }
    // A missing object or one without an Image gives "(none)", so a comparison fails with readable
    // text instead of following a null pointer.
    std::string Sprite(const engine::Ref<engine::GameObject>& g) {
        auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
        return image ? image->sprite : "(none)";
    }
};

// Turns each %XX into its byte, so "%0A" becomes a newline; multi-byte characters come back one
// byte at a time. A plus sign is copied as it is.
std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both hex digits must lie inside the string: for "%0A", i + 2 is 2 and the size is 3. A
        // percent sign too near the end is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

TEST_F(MenuFlowTest, TitleToModeSelectToARoundInTheChosenModeAndStage) {
    // A cleared level of 39 is just enough for the third stage and too low for the fourth, so one
    // save covers both an open and a masked stage.
    Boot("01_Splash", {{SaveKey::UserClearLevel, "39"}});
    ASSERT_EQ(ActiveScene(), "03_Title");
    TapOn("StartButton");
    ASSERT_EQ(ActiveScene(), "04_SelectMode");

    TapOn("StandardButton");
    ASSERT_TRUE(Shown("LevelPopUp"));
    EXPECT_TRUE(Shown("SelectSprite1"));
    // Stage 4 opens at a cleared level of 59: its mask takes the tap.
    TapOn("StageButton4");
    // The refused tap must leave both the marker on the first stage and the start level of 0
    // untouched.
    EXPECT_TRUE(Shown("SelectSprite1"));
    EXPECT_EQ(GameData::User().StartUserLevel, 0);

    TapOn("StageButton3");
    EXPECT_TRUE(Shown("SelectSprite3"));
    EXPECT_FALSE(Shown("SelectSprite1"));
    // The stage index counts from 0, so the third button gives 2, while the start level is the
    // level at which that stage opens, 39.
    EXPECT_EQ(GameData::User().SelectUserStage, 2);
    EXPECT_EQ(GameData::User().StartUserLevel, 39);

    // Emptied so that entries 0 and 1 below belong to this tap: first the button's sound, then the
    // stop of the menu music.
    backend.audio.events.clear();
    TapOn("ExpertButton");
    EXPECT_EQ(ActiveScene(), "07_Main");
    EXPECT_EQ(g_round.builds, 1);
    EXPECT_EQ(g_round.mode, MODE_TYPE::EXPERT);
    EXPECT_EQ(g_round.startLevel, 39);
    // Fatal on purpose, because the next two checks index into the list.
    ASSERT_GE(backend.audio.events.size(), 2u);
    EXPECT_EQ(backend.audio.events[0].clip, "PoinHitSE");
    EXPECT_EQ(backend.audio.events[1].kind, Kind::StopMusic);
}

TEST_F(MenuFlowTest, ChosenStageStartsTheRoundAtItsLevel) {
    // Uses the real round scene, since the check is on the level the round itself takes over, not
    // on what the menu asked for.
    Boot("01_Splash", {{SaveKey::UserClearLevel, "60"}}, true);
    TapOn("StartButton");
    TapOn("StandardButton");
    TapOn("StageButton4");
    TapOn("NormalButton");
    ASSERT_EQ(ActiveScene(), "07_Main");
    backend.Steps(30);
    EXPECT_EQ(GameData::ModeType, MODE_TYPE::NORMAL);
    // The round starts at the stage's own first level, 59, not at the cleared level of 60.
    EXPECT_EQ(GameData::User().UserLevel, 59);
}

// Unlike the standard modes, this button leads straight to the round without the stage pop-up in
// between.
TEST_F(MenuFlowTest, ScoreAttackStartsFromTheModeButton) {
    Boot("04_SelectMode");
    TapOn("ScoreAttackButton");
    EXPECT_EQ(ActiveScene(), "07_Main");
    EXPECT_EQ(g_round.mode, MODE_TYPE::SCORE_ATTACK);
}

// Checks both sides of the limits: 18 leaves one stage open and 19 opens the second, 78 gives four
// and 79 the fifth. Far beyond the last limit, 199 still gives five.
TEST_F(MenuFlowTest, StagesOpenByTheStoredClearedLevel) {
    struct Case {
        const char* stored;
        int open;
    } cases[] = {{"0", 1}, {"18", 1}, {"19", 2}, {"58", 3}, {"78", 4}, {"79", 5}, {"199", 5}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The masks are examined on a newly built scene for every case, so the old runtime goes
        // first and the catalogue is registered again before the next Boot.
        engine::Runtime::Shutdown();
        engine::assets::RegisterCatalogue();
        Boot("04_SelectMode", {{SaveKey::UserClearLevel, c.stored}});
        auto* manager = bolubo::SelectModeManager::TryInstance();
        ASSERT_NE(manager, nullptr);
        for (int i = 0; i < bolubo::SelectModeManager::STAGE_COUNT; ++i)
            EXPECT_EQ(manager->m_stageMasks[static_cast<size_t>(i)]->activeSelf(), i >= c.open) << "stage " << i;
    }
}

TEST_F(MenuFlowTest, ReturnClosesTheStagePopUpFirst) {
    Boot("04_SelectMode");
    TapOn("StandardButton");
    ASSERT_TRUE(Shown("LevelPopUp"));
    // The pop-up's shade lies over the return button; the close button and the handler both close it.
    bolubo::SelectModeManager::TryInstance()->OnReturnTitleButton();
    backend.Step();
    EXPECT_FALSE(Shown("LevelPopUp"));
    EXPECT_EQ(ActiveScene(), "04_SelectMode");
    TapOn("ReturnButton");
    EXPECT_EQ(ActiveScene(), "03_Title");
}

TEST_F(MenuFlowTest, OnlyTheFirstTitleButtonCounts) {
    Boot("03_Title");
    auto* title = bolubo::TitleManager::TryInstance();
    ASSERT_NE(title, nullptr);
    backend.audio.events.clear();
    // The handlers are called back to back with no step between them, so all three arrive before
    // the scene change happens. The first must win: the pending scene stays the options, and a
    // single sound shows that the later two did nothing audible.
    title->OnOptionButton();
    title->OnStartButton();
    title->OnScoreButton();
    EXPECT_EQ(engine::SceneManager::pendingScene(), "06_Option");
    EXPECT_EQ(Effects().size(), 1u);
    backend.Step();
    EXPECT_EQ(ActiveScene(), "06_Option");
}

// The count must still be 1 after going to the options and back. A title that started its music
// anew on each visit would make it 2.
TEST_F(MenuFlowTest, TitleMusicKeepsPlayingThroughTheMenus) {
    Boot("01_Splash");
    EXPECT_EQ(MusicPlays("TitleBgm"), 1);
    TapOn("OptionButton");
    ASSERT_EQ(ActiveScene(), "06_Option");
    TapOn("ReturnButton", 4);
    ASSERT_EQ(ActiveScene(), "03_Title");
    EXPECT_EQ(MusicPlays("TitleBgm"), 1);
    TapOn("ScoreButton");
    EXPECT_EQ(ActiveScene(), "05_MyScore");
}

// A tap turns 2 into 1 and 0, 1 or an absent value into 2. Flag 1 is the silent one and goes with
// picture 1: from "2", the tap gives flag 1, picture 1, no music, and "1" in the save.
TEST_F(MenuFlowTest, MusicSwitchFollowsTheStoredSetting) {
    struct Case {
        const char* stored;  // nullptr: never set
        const char* after;   // stored afterwards
        int flag;            // the audio manager's flag afterwards
        int picture;         // the switch's picture afterwards
    } cases[] = {
        {nullptr, "2", 2, 0}, {"0", "2", 2, 0}, {"1", "2", 2, 0}, {"2", "1", 1, 1},
        {"5", "5", 5, 0},  // a value the switch does not know: nothing more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "never set");
        engine::Runtime::Shutdown();
        engine::assets::RegisterCatalogue();
        SaveData::ResetStatics();
        // The previous case left its setting in the file, which would spoil the case that needs
        // the setting never to have been stored.
        std::filesystem::remove(SavePath());
        if (c.stored) {
            Boot("06_Option", {{SaveKey::BGMSetting, c.stored}});
        } else {
            Boot("06_Option");
        }
        auto* option = bolubo::OptionManager::TryInstance();
        auto* audio = bolubo::AudioManager::TryInstance();
        ASSERT_TRUE(option && audio);
        // As the data check and the title would have left it.
        audio->SetBGMFlag(c.stored ? std::stoi(c.stored) : 0);
        audio->PlayBGM("TitleBgm");
        TapOn("BGMVolumeButton");
        EXPECT_EQ(audio->GetBGMFlag(), c.flag);
        EXPECT_EQ(Sprite(option->m_bgmVolumeButton), engine::art::kMusicSwitch[c.picture]);
        // Switching off stops the sound but keeps the clip, so the music clip is still the title's
        // in every case.
        EXPECT_EQ(backend.audio.MusicPlaying(), c.flag != 1);
        EXPECT_EQ(backend.audio.musicClip(), "TitleBgm");
        // Reading after a restart shows that the tap wrote the setting to the save, not just to
        // memory.
        Restart();
        EXPECT_EQ(SaveData::GetString(SaveKey::BGMSetting), c.after);
    }
}

// Only flag 2 shows picture 0; both 0 and 1 show picture 1. This fits the switch itself, where a
// tap at 0 or 1 leads to 2.
TEST_F(MenuFlowTest, SwitchPicturesAtStartFollowTheAudioManager) {
    Boot("06_Option");
    auto* option = bolubo::OptionManager::TryInstance();
    auto* audio = bolubo::AudioManager::TryInstance();
    ASSERT_TRUE(option && audio);
    for (int flag : {0, 1, 2}) {
        audio->SetBGMFlag(flag);
        audio->SetSEFlag(flag);
        // Run again for every flag, because the pictures are chosen from the audio manager's flags
        // at this point.
        option->Initialize();
        const int picture = flag == 2 ? 0 : 1;
        EXPECT_EQ(Sprite(option->m_bgmVolumeButton), engine::art::kMusicSwitch[picture]) << flag;
        EXPECT_EQ(Sprite(option->m_seVolumeButton), engine::art::kSoundSwitch[picture]) << flag;
    }
}

TEST_F(MenuFlowTest, SoundEffectSwitchTurnsEffectsOff) {
    Boot("01_Splash", {{SaveKey::SESetting, "2"}});
    TapOn("OptionButton");
    TapOn("SEVolumeButton");
    EXPECT_EQ(bolubo::AudioManager::TryInstance()->GetSEFlag(), 1);
    // Counted after the switch was tapped, so a sound from that tap is already included and only
    // the next button is judged.
    const size_t effects = Effects().size();
    TapOn("ReviewButton");
    EXPECT_EQ(Effects().size(), effects) << "effects are off";
    Restart();
    EXPECT_EQ(SaveData::GetInt(SaveKey::SESetting), 1);
}

TEST_F(MenuFlowTest, PagesOpenTheirAddresses) {
    Boot("06_Option");
    // The taps follow the order of the expected list. Comparing the whole list also catches a page
    // opened twice or under the wrong button.
    for (const char* button : {"ReviewButton", "LegalButton", "PrivacyPolicyButton", "TradeLawButton"}) TapOn(button);
    const auto& s = GameData::Settings();
    EXPECT_EQ(backend.urls.opened,
              (std::vector<std::string>{GameData::StoreUrl(), s.regalUrl, s.privacyPolicyUrl, s.tradeLawUrl}));
}

// Zero is the lowest user id and must still give a full customer code, WZ0NP, in the mail.
TEST_F(MenuFlowTest, SupportMailForUserZero) {
    Boot("06_Option");
    GameData::User().UserId = 0;
    TapOn("SupportButton");
    ASSERT_TRUE(Shown("MailPopUp"));
    TapOn("FailureButton");
    ASSERT_EQ(backend.urls.opened.size(), 1u);
    const std::string url = backend.urls.opened[0];

    const std::string head = "mailto:support@bolubo.example?subject=";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    ASSERT_EQ(url.rfind(head, 0), 0u) << url;
    const size_t body = url.find("&body=");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(url.substr(head.size(), body - head.size()), "%E3%80%90BoluboPuzzle%E3%80%91%20%E4%B8%8D%E5%85%B7%E5%90%88");
    // Skips the six characters of "&body=".
    const std::string escapedBody = url.substr(body + 6);
    EXPECT_NE(escapedBody.find("%E3%81%8A%E5%AE%A2%E6%A7%98ID%20%3A%20WZ0NP%0A"), std::string::npos);
    // A raw ampersand would end the body field early, and raw spaces or newlines are not allowed
    // in an address, so each must have been escaped.
    EXPECT_EQ(escapedBody.find_first_of(" +&?\n"), std::string::npos);
    EXPECT_EQ(PercentDecoded(escapedBody),
              "返信のメールは｢support@bolubo.example｣から届きます。迷惑メール設定をしないようお願い致します。\n\n"
              " 不具合の内容をご記入ください\n\n"
              "\n\n\n----以下の内容は変更しないで下さい----\n"
              "お客様ID : WZ0NP\n"
              "Device   : headless\n"
              "OS       : headless\n"
              "Ver      : 1.0.0\n");

    // The pop-up stays open after a mail, so the other two subjects are tapped without opening it
    // again. The ampersand at the end of each expected text makes sure nothing follows the
    // subject.
    TapOn("RequestButton");
    TapOn("EtcButton");
    ASSERT_EQ(backend.urls.opened.size(), 3u);
    EXPECT_NE(backend.urls.opened[1].find("subject=%E3%80%90BoluboPuzzle%E3%80%91%20%E8%A6%81%E6%9C%9B&"), std::string::npos);
    EXPECT_NE(backend.urls.opened[2].find("subject=%E3%80%90BoluboPuzzle%E3%80%91%20%E3%81%9D%E3%81%AE%E4%BB%96&"),
              std::string::npos);
}

TEST_F(MenuFlowTest, CreditsPanelShowsTheCreditsResource) {
    Boot("06_Option");
    EXPECT_FALSE(Shown("CreditsList"));
    // Forgets earlier log lines, so the success message found below must come from opening the
    // panel.
    engine::Log::ClearRecent();
    TapOn("CreditsButton");
    ASSERT_TRUE(Shown("CreditsList"));
    engine::Transform* text = engine::GameObject::Find("CreditsList")->transform().Find("Scroll View/Viewport/Content/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->gameObject().GetComponent<engine::Text>()->text, engine::Resources::LoadText("CreditsList"));
    EXPECT_NE(engine::Resources::LoadText("CreditsList").find("OpenSSL"), std::string::npos);
    EXPECT_TRUE(engine::Log::Contains("CreditsListアセットの読み込み 成功"));
    TapOn("CloseButton");
    EXPECT_FALSE(Shown("CreditsList"));
}

namespace {

// One frame with Escape held. The frames that follow it carry no key, so each use counts as a
// separate press.
engine::InputFrame EscapeDown() {
    engine::InputFrame f;
    f.keys[static_cast<size_t>(engine::Key::Escape)] = true;
    return f;
}

}  // namespace

TEST_F(MenuFlowTest, EscapeClosesWhatIsOpenGoesBackAndOnTheTitleAsksToQuit) {
    auto press = [&] {
        backend.Step(EscapeDown());
        backend.Steps(12);  // a dialog closes 0.1 s after its answer
    };
    // Looks the dialogs up anew on every call, since they come and go between presses.
    auto dialogs = [&] { return Dialogs().size(); };

    // From the options: the support pop-up closes first, then the screen goes back to the title.
    Boot(GameData::Scene_Option);
    TapOn("SupportButton");
    ASSERT_TRUE(Shown("MailPopUp"));
    press();
    EXPECT_FALSE(Shown("MailPopUp"));
    EXPECT_EQ(ActiveScene(), GameData::Scene_Option);
    press();
    EXPECT_EQ(ActiveScene(), GameData::Scene_Title);

    // On the title Esc asks; Esc again is "no", and the game goes on.
    press();
    ASSERT_EQ(dialogs(), 1u);
    const std::string asked = Dialogs().front()->GetComponent<bolubo::MessageBoxManager>()->Message();
    EXPECT_EQ(asked, engine::Tr(engine::TextId::QuitConfirm));
    press();
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_FALSE(engine::Application::quitRequested());
    // "Yes" quits.
    press();
    ASSERT_EQ(dialogs(), 1u);
    TapOn("YesButton");
    // Quitting is only a request that can be read back here, so the test itself runs on.
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MenuFlowTest, EscapeNeverReachesAControlThatAModalPopUpCovers) {
    // A pop-up without a close button of its own (as the name entry is) over the options.
    Boot(GameData::Scene_Option);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Covers the whole canvas and offers nothing to close, so Escape has no valid target: the
    // return button exists but lies underneath.
    bolubo::shell_ui::MakeShade(*canvas, "ModalPopUp", {0, 0, 0, 0.6f});
    backend.Step(EscapeDown());
    backend.Steps(12);
    EXPECT_EQ(ActiveScene(), GameData::Scene_Option) << "the covered return button was pressed";
}

TEST_F(MenuFlowTest, EscapeAnswersAnErrorDialogBeforeAnythingElse) {
    Boot(GameData::Scene_ModeSelect);
    bolubo::MessageBoxManager::ShowError("headline\n", "reason");
    backend.Steps(2);
    ASSERT_EQ(Dialogs().size(), 1u);
    backend.Step(EscapeDown());
    backend.Steps(12);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(ActiveScene(), GameData::Scene_ModeSelect) << "the press closed the dialog only";
    // A message the player cannot close stays, and nothing behind it reacts.
    bolubo::MessageBoxManager* note = bolubo::MessageBoxManager::Create();
    ASSERT_NE(note, nullptr);
    // This kind of box has no button to answer with, so Escape must neither close it nor reach the
    // scene behind.
    note->Initialize_MessageOnly("wait");
    backend.Steps(2);
    backend.Step(EscapeDown());
    backend.Steps(12);
    EXPECT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(ActiveScene(), GameData::Scene_ModeSelect);
}

namespace {

// An opener on a machine without the program that opens addresses.
class OpenerWithoutHelper final : public engine::UrlOpener {
public:
    bool Open(const std::string& url) override {
        // Keeps the address although opening fails, so the test can look for that very address in
        // the dialog.
        tried.push_back(url);
        return false;
    }
    std::string MissingHelper() const override { return "xdg-open"; }
    std::vector<std::string> tried;
};

}  // namespace

TEST_F(MenuFlowTest, APageOrMailThatCannotBeOpenedIsToldOnScreenWithTheMissingProgram) {
    Boot("06_Option");
    OpenerWithoutHelper opener;
    engine::SetUrlOpener(&opener);
    struct Case {
        const char* name;
        std::vector<const char*> taps;
    } cases[] = {
        {"store page", {"ReviewButton"}},
        {"legal page", {"LegalButton"}},
        {"support mail", {"SupportButton", "FailureButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The support mail needs two taps, one to open the pop-up and one to choose the subject.
        for (const char* name : c.taps) TapOn(name);
        ASSERT_EQ(Dialogs().size(), 1u) << "the player is told";
        const std::string shown = Dialogs().front()->GetComponent<bolubo::MessageBoxManager>()->Message();
        EXPECT_NE(shown.find(opener.tried.back()), std::string::npos) << shown;
        EXPECT_NE(shown.find("xdg-open"), std::string::npos) << shown;
        TapOn("OKButton", 12);
        EXPECT_TRUE(Dialogs().empty());
        // Only the support case leaves this pop-up open behind the dialog.
        if (Shown("MailPopUp")) TapOn("CloseButton");
    }
    // The opener is a local of this test, so the backend's own is put back before it goes out of
    // scope.
    engine::SetUrlOpener(&backend.urls);
}
