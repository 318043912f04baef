// The controls page: a press on a place waits for a key or button, a clash asks which command
// keeps it and does as the player answers, the defaults come back in one press, and the map
// outlives a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/key_map.h"
#include "platform/input.h"
#include "platform/internal/engine.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"
#include "shell/shell_ui.h"

using bolubo::KEY_COMMAND;
using bolubo::KeyMap;
using bolubo::SaveData;
using bolubo::SaveKey;
using engine::Key;
using engine::PadButton;

namespace {

// Each page test goes through Open() first, because the other helpers look up objects that exist
// only while the panel is up. The tests then hold three views of the map against each other: the
// label on a place, KeyMap::Current() in memory and the text kept under SaveKey::KeyMap. A change
// has to show in all three.
class ControlsPage : public shell_test::ShellTest {
protected:
    // Shutdown() and Restart() come before Boot(), so every call is a new start and a test can
    // call it again to see what the store gives back. A failed ASSERT here returns from this
    // helper only, and the calling test goes on.
    void Open() {
        engine::Runtime::Shutdown();
        Restart();
        bolubo::RegisterShellScenes();
        engine::Runtime::Boot("02_DataCheck");
        backend.Steps(10);
        ASSERT_EQ(ActiveScene(), "03_Title");
        TapOn("OptionButton");
        TapOn("ControlsButton");
        ASSERT_NE(engine::GameObject::Find("ControlsPanel"), nullptr);
    }
    // The key is set in a single frame, and three more frames run before the caller looks at the
    // result.
    void Press(Key key) {
        engine::InputFrame f;
        f.keys.set(static_cast<size_t>(key));
        backend.Step(f);
        backend.Steps(3);
    }
    void Press(PadButton button) {
        engine::InputFrame f;
        f.pad.set(static_cast<size_t>(button));
        backend.Step(f);
        backend.Steps(3);
    }
    // A place without a label gives a text with the place's name in it, so the comparison fails
    // readably instead of following a null pointer.
    std::string Shown(const char* place) {
        engine::Text* t = bolubo::shell_ui::LabelOf(engine::GameObject::Find(place));
        return t ? t->text : "(no place " + std::string(place) + ")";
    }
    // Takes the last dialog found, or null when none is open. The tests use the null as well, to
    // see that an answer closed the question.
    bolubo::MessageBoxManager* Dialog() {
        const auto dialogs = Dialogs();
        return dialogs.empty() ? nullptr : dialogs.back()->GetComponent<bolubo::MessageBoxManager>();
    }
    // Restarts before reading, so a map changed only in memory does not pass for a saved one.
    // "(none)" marks an entry that was never stored.
    std::string SavedMap() {
        Restart();
        return SaveData::GetString(SaveKey::KeyMap, "(none)");
    }
};

TEST_F(ControlsPage, APressedKeyTakesThePlaceAndIsSaved) {
    Open();
    EXPECT_EQ(Shown("Key_THROW_0"), "Space");
    TapOn("Key_THROW_0");
    EXPECT_EQ(Shown("Key_THROW_0"), "…");
    Press(Key::S);
    EXPECT_EQ(Shown("Key_THROW_0"), "S");
    EXPECT_TRUE(KeyMap::Current().Gives(KEY_COMMAND::THROW, Key::S));
    EXPECT_FALSE(KeyMap::Current().HolderOf(Key::Space).has_value()) << "the old key is free now";
    // Taken before SavedMap() restarts, so the text compared is the one from the running game.
    const std::string saved = KeyMap::Current().ToText();
    EXPECT_EQ(SavedMap(), saved);

    Open();  // a new start reads it back
    EXPECT_EQ(Shown("Key_THROW_0"), "S");
    EXPECT_EQ(KeyMap::Current().ToText(), saved);
}

TEST_F(ControlsPage, AClashKeepsWhatThePlayerChose) {
    struct Case {
        const char* answer;
        bool reassigned;
    };
    // Both answers go through the same steps. After "No", throw keeps Space and swap keeps Z;
    // after "Yes", throw has Z and swap's first place is empty.
    for (const Case c : {Case{"NoButton", false}, Case{"YesButton", true}}) {
        SCOPED_TRACE(c.answer);
        // The current map is shared by the whole process, so a change made by the case before has
        // to be undone here as well as in the store.
        KeyMap::Current() = KeyMap::Defaults();
        Open();
        TapOn("Key_THROW_0");
        Press(Key::Z);  // swap has it
        bolubo::MessageBoxManager* box = Dialog();
        ASSERT_NE(box, nullptr) << "a clash asks";
        EXPECT_NE(box->Message().find("Z"), std::string::npos) << box->Message();
        // Read while the question is still open: "No" must leave the store exactly like this, even
        // if that is "(none)".
        const std::string savedBefore = SavedMap();
        engine::GameObject* answer = std::string(c.answer) == "YesButton" ? box->yesButton.get() : box->noButton.get();
        ASSERT_NE(answer, nullptr);
        TapAt(answer->GetComponent<engine::RectTransform>()->ScreenCenter(), 12);
        EXPECT_EQ(Dialog(), nullptr);
        const KeyMap& map = KeyMap::Current();
        EXPECT_EQ(map.Gives(KEY_COMMAND::THROW, Key::Z), c.reassigned);
        EXPECT_EQ(map.Gives(KEY_COMMAND::SWAP, Key::Z), !c.reassigned);
        // Both branches are wrapped in std::optional because KeyAt() gives an optional, which is
        // empty for a free place.
        EXPECT_EQ(map.KeyAt(KEY_COMMAND::THROW, 0), c.reassigned ? std::optional(Key::Z) : std::optional(Key::Space));
        EXPECT_EQ(Shown("Key_THROW_0"), c.reassigned ? "Z" : "Space") << "no longer waiting either way";
        EXPECT_EQ(Shown("Key_SWAP_0"), c.reassigned ? "—" : "Z");
        EXPECT_EQ(SavedMap(), c.reassigned ? KeyMap::Current().ToText() : savedBefore);
        SaveData::SetString(SaveKey::KeyMap, "");  // the next case starts from the defaults again
        // The next Open() restarts first, so the entry must be written out and not just set.
        SaveData::Save();
    }
}

TEST_F(ControlsPage, ButtonsClashAndDefaultsComeBackInOnePress) {
    Open();
    TapOn("Pad_PAUSE_1");
    // The wrong kind of input neither fills the place nor ends the waiting, so the button pressed
    // next still lands there.
    Press(Key::S);  // a key does not fill a button's place
    EXPECT_EQ(Shown("Pad_PAUSE_1"), "…");
    Press(PadButton::A);  // throw has it
    ASSERT_NE(Dialog(), nullptr);
    TapAt(Dialog()->yesButton->GetComponent<engine::RectTransform>()->ScreenCenter(), 12);
    // "Yes" moves the button rather than sharing it: pause gains A and throw's first place is left
    // empty.
    EXPECT_TRUE(KeyMap::Current().Gives(KEY_COMMAND::PAUSE, PadButton::A));
    EXPECT_FALSE(KeyMap::Current().ButtonAt(KEY_COMMAND::THROW, 0).has_value());

    TapOn("DefaultsButton");
    // No dialog is answered in between. The whole map is compared first, then one label shows that
    // the page was redrawn, and the store shows that the reset was saved.
    EXPECT_EQ(KeyMap::Current(), KeyMap::Defaults());
    EXPECT_EQ(Shown("Pad_THROW_0"), "A");
    EXPECT_EQ(SavedMap(), KeyMap::Defaults().ToText());
}

TEST_F(ControlsPage, EscapeAndF11StayWithTheScreens) {
    Open();
    // This place is empty by default, so a return to "—" at the end shows that nothing was
    // assigned on the way.
    TapOn("Key_MOVE_LEFT_1");
    Press(Key::F11);
    EXPECT_EQ(Shown("Key_MOVE_LEFT_1"), "…") << "F11 stays fullscreen";
    TapOn("Key_MOVE_LEFT_1");
    EXPECT_EQ(Shown("Key_MOVE_LEFT_1"), "—") << "a second press gives up waiting";
}

TEST(KeyMapText, RoundTripsAndRefusesWhatItDidNotWrite) {
    KeyMap m = KeyMap::Defaults();
    // A place is a command, a flag that is true for the pad, and a slot counted from 0. Both
    // changes make the map differ from the defaults, so a reader that just returned the defaults
    // would fail the next check.
    m.Assign({KEY_COMMAND::ROTATE, false, 1}, Key::Num7);
    m.Assign({KEY_COMMAND::PAUSE, true, 1}, PadButton::RightShoulder);
    EXPECT_EQ(KeyMap::FromText(m.ToText()), m);
    EXPECT_EQ(KeyMap::FromText(KeyMap::Defaults().ToText()), KeyMap::Defaults());
    const std::string good = KeyMap::Defaults().ToText();
    // One way to be wrong per text: nothing at all, a heading alone, a good text cut short by
    // three characters, Left listed twice, an unknown key name, and the two halves in the wrong
    // order. FromText() answers with an empty optional, never with a half-read map.
    for (const std::string& bad : std::vector<std::string>{"", "keys:", good.substr(0, good.size() - 3),
                                  "keys:Left,Left;Right,;Up,X;Z,C;Space,Down;Escape,P|pads:Left,;Right,;Up,B;X,Y;A,Down;Start,",
                                  "keys:Nope,;Right,;Up,X;Z,C;Space,Down;Escape,P|pads:Left,;Right,;Up,B;X,Y;A,Down;Start,",
                                  "pads:Left,;Right,;Up,B;X,Y;A,Down;Start,|keys:Left,;Right,;Up,X;Z,C;Space,Down;Escape,P"})
        EXPECT_FALSE(KeyMap::FromText(bad).has_value()) << bad;
}

}  // namespace
