// Scene changes through SceneFadeManager and the dialog's buttons, labels and close.
#include <gtest/gtest.h>

#include <string>

#include "platform/internal/engine.h"
#include "platform/ui.h"
#include "shell/message_box_manager.h"
#include "shell/return_button.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"
#include "shell/shell_ui.h"

using bolubo::MessageBoxManager;
using bolubo::SceneFadeManager;
using namespace shell_test;
using Kind = engine::headless::SoundEvent::Kind;

namespace {

// Scene B's builder copies g_valueSetAfterLoad into this when it runs, so a test can tell whether
// a value written after Load was in place by the time the scene was built.
int g_seenByNextScene = 0;
int g_valueSetAfterLoad = 0;

class SceneAndDialogTest : public ShellTest {
protected:
    // The order counts: the base fixture shuts the runtime down, so booting has to follow it, and
    // A is registered before Boot names it. The two globals outlive each fixture object and are
    // therefore zeroed here for every test.
    void SetUp() override {
        ShellTest::SetUp();
        g_seenByNextScene = g_valueSetAfterLoad = 0;
        bolubo::RegisterShellScenes();
        engine::SceneManager::Register("A", [](engine::Scene&) {});
        engine::SceneManager::Register("B", [](engine::Scene&) { g_seenByNextScene = g_valueSetAfterLoad; });
        engine::Runtime::Boot("A");
        backend.Step();
    }
    MessageBoxManager* NewDialog() {
        MessageBoxManager* box = MessageBoxManager::Create();
        EXPECT_NE(box, nullptr);
        return box;
    }
    // A missing button counts as hidden, so a false in a test's table also holds for a dialog
    // without that button.
    static bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
    // A button without a label gives "(none)", which fails a comparison with readable text instead
    // of dereferencing null.
    static std::string Label(const engine::Ref<engine::GameObject>& button) {
        engine::Text* t = bolubo::shell_ui::LabelOf(button.get());
        return t ? t->text : "(none)";
    }
    // Signed, so the difference of two counts compares with a plain int and cannot wrap round.
    int EffectCount() const { return static_cast<int>(Effects().size()); }
};

}  // namespace

TEST_F(SceneAndDialogTest, LoadRingsThenStopsMusicThenChangesAtTheEndOfTheFrame) {
    // Events from booting scene A are dropped, so that indices 0 and 1 below are those of Load
    // itself.
    backend.audio.events.clear();
    ASSERT_TRUE(SceneFadeManager::Load("B", 0.3f, true, true));
    g_valueSetAfterLoad = 5;  // the caller's state after Load still reaches the new scene
    // Load has only queued the change: the sounds are already recorded, but A stays active until
    // the frame is stepped.
    EXPECT_EQ(ActiveScene(), "A");
    ASSERT_EQ(backend.audio.events.size(), 2u);
    EXPECT_EQ(backend.audio.events[0].kind, Kind::Effect);
    EXPECT_EQ(backend.audio.events[0].clip, "PoinHitSE");
    EXPECT_EQ(backend.audio.events[1].kind, Kind::StopMusic);
    backend.Step();
    EXPECT_EQ(ActiveScene(), "B");
    // SetUp left 0 here. Reading 5 shows that B's builder ran during Step, after the assignment,
    // and not inside Load.
    EXPECT_EQ(g_seenByNextScene, 5);
}

TEST_F(SceneAndDialogTest, LoadWithoutRingOrStopMakesNoSound) {
    backend.audio.events.clear();
    // With the last two arguments left out, Load neither rings nor stops the music.
    ASSERT_TRUE(SceneFadeManager::Load("B", 1.0f));
    backend.Step();
    EXPECT_EQ(ActiveScene(), "B");
    EXPECT_TRUE(backend.audio.events.empty());
}

TEST_F(SceneAndDialogTest, UnknownSceneShowsTheFailureDialogAndStays) {
    EXPECT_FALSE(SceneFadeManager::Load("99_Nowhere", 1.0f, false, true));
    // The extra frames would let a wrongly queued change take effect before the scene is checked.
    backend.Steps(2);
    EXPECT_EQ(ActiveScene(), "A");
    const auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string text = dialogs[0]->GetComponent<MessageBoxManager>()->Message();
    // rfind with start position 0 can match only at index 0, so this tests how the message begins.
    // The scene name may stand anywhere in it.
    EXPECT_EQ(text.rfind("シーンの遷移に失敗しました。\n", 0), 0u) << text;
    EXPECT_NE(text.find("99_Nowhere"), std::string::npos);
}

TEST_F(SceneAndDialogTest, ButtonTypesShowTheirButtons) {
    struct Case {
        int type;
        bool yes, no, ok, close;
    } cases[] = {
        {1, true, true, false, false},
        {2, false, false, true, true},  // the close button as the template has it
        {3, false, false, false, false},
    };
    // Each row gets a dialog of its own, so the buttons left by type 1 cannot colour the result
    // for type 2. Earlier dialogs stay open, which does no harm because the checks go through
    // box's own references.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MessageBoxManager* box = NewDialog();
        box->SetButtonType(c.type);
        EXPECT_EQ(Shown(box->yesButton), c.yes);
        EXPECT_EQ(Shown(box->noButton), c.no);
        EXPECT_EQ(Shown(box->okButton), c.ok);
        EXPECT_EQ(Shown(box->closeButton), c.close);
        box->SetButtonType(7);  // unknown: nothing changes
        EXPECT_EQ(Shown(box->yesButton), c.yes);
        EXPECT_EQ(Shown(box->okButton), c.ok);
    }
}

TEST_F(SceneAndDialogTest, SecondTapWhileClosingRunsNothingMore) {
    int yes = 0, no = 0;
    NewDialog()->Initialize_YesNo("もう一度？", [&] { ++yes; }, [&] { ++no; });
    backend.Step();
    // Counted once the dialog is up, so that only sounds made by the two presses enter the
    // difference.
    const int effectsBefore = EffectCount();
    const engine::Vec2 at = CenterOf("YesButton");
    backend.pointer().Tap(at).Tap(at);  // the second press lands within 0.1 s
    // TapAt allows two frames for a tap, so four cover both, and they end before the six-frame
    // close delay is over.
    backend.Steps(4);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(EffectCount() - effectsBefore, 1);
    // With these, ten frames have run since the taps were queued, enough for the delay that began
    // at the first press.
    backend.Steps(6);
    EXPECT_TRUE(Dialogs().empty()) << "closed 0.1 s after the press";
}

TEST_F(SceneAndDialogTest, DialogStaysUntilTheCloseDelayHasPassed) {
    NewDialog()->Initialize_OK("お知らせ", nullptr);
    backend.Step();
    // No frames beyond the tap's own two, so the dialog is seen while its close delay is still
    // running. The null action must not keep it from closing later.
    TapOn("OKButton", 0);
    EXPECT_EQ(Dialogs().size(), 1u);
    backend.Steps(7);  // 0.1 s is six frames
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SceneAndDialogTest, CloseButtonRunsTheOkOrTheNoAction) {
    int ok = 0;
    NewDialog()->Initialize_OK("保存しました", [&] { ++ok; });
    backend.Step();
    // Two frames for the tap and eight more outlast the six-frame delay, so one call covers both
    // the action and the closing.
    TapOn("CloseButton", 8);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(Dialogs().empty());

    int yes = 0, no = 0;
    MessageBoxManager* box = NewDialog();
    box->Initialize_YesNo("やめますか？", [&] { ++yes; }, [&] { ++no; });
    // The handler is called directly instead of through the pointer. In a yes/no dialog closing
    // counts as No, so only that action runs.
    box->CloseButton_OnClick();
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
}

TEST_F(SceneAndDialogTest, SelectLabelsItsButtonsAndYesNoKeepsTheTemplateLabels) {
    MessageBoxManager* select = NewDialog();
    // The arguments are the yes label, the no label and then the message.
    select->Initialize_Select("続ける", "タイトルへ", "どうしますか？", nullptr, nullptr);
    EXPECT_EQ(Label(select->yesButton), "続ける");
    EXPECT_EQ(Label(select->noButton), "タイトルへ");
    EXPECT_EQ(select->Message(), "どうしますか？");

    // Made after the first dialog was relabelled, so it also shows that Initialize_Select changes
    // its own copy and not the template.
    MessageBoxManager* yesNo = NewDialog();
    yesNo->Initialize_YesNo("よろしいですか？", nullptr, nullptr);
    EXPECT_EQ(Label(yesNo->yesButton), "はい");
    EXPECT_EQ(Label(yesNo->noButton), "いいえ");
}

TEST_F(SceneAndDialogTest, MessageOnlyDialogCannotBeClosedByThePlayer) {
    MessageBoxManager* box = NewDialog();
    box->Initialize_MessageOnly("CM Loading...");
    backend.Step();
    // Each tap runs twelve frames in all, twice the close delay, so a close started by either tap
    // would be complete before the count.
    TapAt({540, 960}, 10);
    TapAt({540, 400}, 10);
    ASSERT_EQ(Dialogs().size(), 1u);
    // Code can still take the dialog away by destroying its game object.
    engine::Destroy(&box->gameObject());
    backend.Step();
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SceneAndDialogTest, DialogIsModalAndGoesWithItsScene) {
    int under = 0;
    engine::GameObject* canvas = bolubo::shell_ui::MakeCanvas(*engine::SceneManager::activeScene(), "Canvas");
    bolubo::shell_ui::MakeButton(*canvas, "Under", "", "", {{0, -600}, {400, 150}}, [&] { ++under; });
    backend.Step();
    const engine::Vec2 at = CenterOf("Under");
    TapAt(at, 1);
    // This first tap proves that the point hits the button. Without it, the unchanged count
    // further down could just mean a miss.
    ASSERT_EQ(under, 1);
    NewDialog()->Initialize_YesNo("?", nullptr, nullptr);
    backend.Step();
    TapAt(at, 1);  // the shade lies over everything outside the dialog
    EXPECT_EQ(under, 1);
    // The tap on the shade neither reaches the button nor closes the dialog, so the scene change
    // below is what removes it.
    ASSERT_EQ(Dialogs().size(), 1u);
    SceneFadeManager::Load("B", 1.0f);
    backend.Step();
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SceneAndDialogTest, ReturnButtonReplacesItsActionAndShowsOrHides) {
    engine::GameObject* canvas = bolubo::shell_ui::MakeCanvas(*engine::SceneManager::activeScene(), "Canvas");
    int before = 0, bound = 0;
    engine::GameObject* button = bolubo::shell_ui::MakeButton(*canvas, "Back", "", "", {{0, 0}, {200, 200}}, [&] { ++before; });
    auto* back = button->AddComponent<bolubo::ReturnButton>();
    // Hidden first, so that the check after SetEvent proves the call shows the button as well as
    // binding the action.
    button->SetActive(false);
    back->SetEvent([&] { ++bound; });
    EXPECT_TRUE(button->activeSelf());
    backend.Step();
    TapOn("Back");
    EXPECT_EQ(before, 0);
    EXPECT_EQ(bound, 1);

    back->Eneble(false);
    // Find passes over hidden objects, so null here means hidden, not destroyed.
    EXPECT_EQ(engine::GameObject::Find("Back"), nullptr);
    // The button has to be shown again before TapOn, which looks it up by name and would fail on a
    // hidden one.
    back->Eneble(true);
    back->ReturnButtonRemoveAllListeners();
    TapOn("Back");
    EXPECT_EQ(bound, 1);
    // Adding 10 tells the handlers apart: 1 + 10 gives 11, while an old handler still attached
    // would make it 12.
    back->ReturnButtonSetListeners([&] { bound += 10; });
    TapOn("Back");
    EXPECT_EQ(bound, 11);
}
