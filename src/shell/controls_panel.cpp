/*
 * Shows which key or button each place holds and lets the player replace it. OnPlace marks a slot
 * as waiting, Update polls for the next press, and Offer assigns it at once or asks through a
 * message box when another command has it. m_waiting names the slot being changed, and m_asking
 * holds the polling back while the question is open. An accepted change goes into
 * KeyMap::Current() and is saved straight away.
 */
#include "shell/controls_panel.h"

#include "platform/input.h"
#include "platform/text.h"
#include "shell/controls_setting.h"
#include "shell/message_box_manager.h"
#include "shell/shell_sound.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

// Fixed codes for object names, independent of the language; the text a player reads comes from
// CommandLabel.
const char* CommandCode(KEY_COMMAND command) {
    switch (command) {
        case KEY_COMMAND::MOVE_LEFT: return "MOVE_LEFT";
        case KEY_COMMAND::MOVE_RIGHT: return "MOVE_RIGHT";
        case KEY_COMMAND::ROTATE: return "ROTATE";
        case KEY_COMMAND::SWAP: return "SWAP";
        case KEY_COMMAND::THROW: return "THROW";
        case KEY_COMMAND::PAUSE: return "PAUSE";
        case KEY_COMMAND::NONE: break;
    }
    return "NONE";
}

std::string LabelOf(const KeyMap& map, KeyMap::Slot slot) {
    if (slot.pad) {
        const auto b = map.ButtonAt(slot.command, slot.index);
        return b ? ButtonLabel(*b) : "—";
    }
    const auto k = map.KeyAt(slot.command, slot.index);
    return k ? KeyLabel(*k) : "—";
}

// These overloads let the single Offer template serve both keys and controller buttons.
void Assign(KeyMap& map, KeyMap::Slot slot, engine::Key key) { map.Assign(slot, key); }
void Assign(KeyMap& map, KeyMap::Slot slot, engine::PadButton button) { map.Assign(slot, button); }
std::string Label(engine::Key key) { return KeyLabel(key); }
std::string Label(engine::PadButton button) { return ButtonLabel(button); }

}  // namespace

std::string ControlsPanel::PlaceName(KeyMap::Slot slot) {
    return std::string(slot.pad ? "Pad_" : "Key_") + CommandCode(slot.command) + "_" + std::to_string(slot.index);
}

void ControlsPanel::OnPlace(KeyMap::Slot slot) {
    shell_sound::PlayButtonSE();
    // A second press on the waiting place gives up waiting.
    m_waiting = m_waiting == slot ? std::nullopt : std::optional(slot);
    Refresh();
}

void ControlsPanel::OnDefaults() {
    shell_sound::PlayButtonSE();
    // If a place kept waiting, the next press would overwrite one of the restored defaults.
    m_waiting.reset();
    KeyMap::Current() = KeyMap::Defaults();
    ControlsSetting::Save();
    Refresh();
}

void ControlsPanel::Refresh() {
    const KeyMap& map = KeyMap::Current();
    for (const Place& p : m_places)
        if (engine::Text* text = shell_ui::LabelOf(p.button.get()))
            text->text = m_waiting == p.slot ? "…" : LabelOf(map, p.slot);
    if (engine::Text* prompt = m_prompt.get())
        prompt->text = !m_waiting ? "" : engine::Tr(m_waiting->pad ? engine::TextId::ControlsPressButton : engine::TextId::ControlsPressKey);
}

bool ControlsPanel::DialogOpen() const { return m_asking; }

template <class Input>
void ControlsPanel::Offer(Input input) {
    // Update calls this only while a place waits, so the value exists. It is copied because the
    // dialog's callbacks run later, when m_waiting may have changed.
    const KeyMap::Slot slot = *m_waiting;
    KeyMap& map = KeyMap::Current();
    const std::optional<KeyMap::Slot> holder = map.HolderOf(input);
    // A holder under the same command is no clash: moving a key from one THROW place to another
    // needs no question.
    if (!holder || holder->command == slot.command) {
        Assign(map, slot, input);
        m_waiting.reset();
        ControlsSetting::Save();
        Refresh();
        return;
    }
    MessageBoxManager* box = MessageBoxManager::Create();
    // Without a box the place goes on waiting, and the next press is offered again.
    if (!box) return;
    m_asking = true;
    // The callbacks hold a Ref instead of this, since the panel may be destroyed before the player
    // answers.
    engine::Ref<ControlsPanel> self(this);
    const std::string message = engine::TrFormat(engine::TextId::ControlsClash,
                                                  {Label(input), engine::Tr(CommandLabel(holder->command)),
                                                   engine::Tr(CommandLabel(slot.command))});
    box->Initialize_Select(
        engine::Tr(engine::TextId::ControlsUseNew), engine::Tr(engine::TextId::ControlsKeepOld), message,
        [self, slot, input] {
            ControlsPanel* panel = self.get();
            // Assigned and saved ahead of the panel check, so the answer counts even when the page
            // is gone.
            Assign(KeyMap::Current(), slot, input);
            ControlsSetting::Save();
            if (!panel) return;
            panel->m_asking = false;
            panel->m_waiting.reset();
            panel->Refresh();
        },
        [self] {
            ControlsPanel* panel = self.get();
            if (!panel) return;
            panel->m_asking = false;
            panel->m_waiting.reset();
            panel->Refresh();
        });
}

void ControlsPanel::Update() {
    if (!m_waiting || DialogOpen()) return;
    if (m_waiting->pad) {
        // A controller place ignores keys, and a key place ignores controller buttons. If several
        // go down in one frame, the first in enum order wins.
        for (int b = 0; b < static_cast<int>(engine::PadButton::Count); ++b)
            if (engine::Input::GetButtonDown(static_cast<engine::PadButton>(b))) return Offer(static_cast<engine::PadButton>(b));
        return;
    }
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        // A key that IsAssignable turns down is passed over and the place keeps waiting.
        if (IsAssignable(key) && engine::Input::GetKeyDown(key)) return Offer(key);
    }
}

}  // namespace bolubo
