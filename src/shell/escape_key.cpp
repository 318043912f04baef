#include "shell/escape_key.h"

#include <algorithm>
#include <string>

#include "platform/input.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/message_box_manager.h"

namespace bolubo {
namespace {

// The controls that mean "back", nearest the player first: the dialog answers, then a pop-up's
// close button, then the screen's return button.
constexpr const char* kBackControls[] = {"CloseButton", "NoButton", "OKButton", "ReturnButton"};

engine::Button* ShownButton(engine::GameObject* g) {
    if (!g || !g->activeInHierarchy()) return nullptr;
    engine::Button* b = g->GetComponent<engine::Button>();
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}

// The dialog drawn in front of all others, or null.
MessageBoxManager* FrontDialog(const std::vector<engine::GameObject*>& drawn) {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        for (engine::Transform* t = &(*it)->transform(); t; t = t->parent())
            if (auto* box = t->gameObject().GetComponent<MessageBoxManager>()) return box;
    return nullptr;
}

bool AnswerDialog(MessageBoxManager& box) {
    if (box.IsClosing()) return true;  // already answered: the press is spent on it
    // The close button answers as the dialog's own close does; a dialog without any button
    // (a message its creator takes away) is not the player's to close.
    if (box.closeButton && ShownButton(box.closeButton.get())) return box.CloseButton_OnClick(), true;
    if (box.noButton && ShownButton(box.noButton.get())) return box.NoButton_OnClick(), true;
    if (box.okButton && ShownButton(box.okButton.get())) return box.OKButton_OnClick(), true;
    return true;
}

// Whether a tap on the control's centre would reach it: a modal pop-up's shade over a screen
// keeps the key from the controls behind it, as it keeps the pointer.
bool Reachable(engine::GameObject& control) {
    const auto* rect = control.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const std::vector<engine::GameObject*> hits = engine::UI::RaycastAll(rect->ScreenCenter());
    if (hits.empty()) return false;
    for (engine::Transform* t = &hits.front()->transform(); t; t = t->parent())
        if (&t->gameObject() == &control) return true;
    return false;
}

// The front-most back control of the screen that the player could tap.
engine::Button* BackControl(const std::vector<engine::GameObject*>& drawn) {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        for (engine::Transform* t = &(*it)->transform(); t; t = t->parent()) {
            const std::string& name = t->gameObject().name();
            if (std::find(std::begin(kBackControls), std::end(kBackControls), name) == std::end(kBackControls)) continue;
            if (engine::Button* b = ShownButton(&t->gameObject()); b && Reachable(t->gameObject())) return b;
        }
    return nullptr;
}

void AskToQuit() {
    if (MessageBoxManager* box = MessageBoxManager::Create())
        box->Initialize_YesNo(engine::Tr(engine::TextId::QuitConfirm), [] { engine::Application::Quit(); }, nullptr);
}

}  // namespace

void EscapeKey::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) Handle();
}

bool EscapeKey::Handle() {
    const std::vector<engine::GameObject*> drawn = engine::UI::DrawList();
    MessageBoxManager* dialog = FrontDialog(drawn);
    if (GameManager* game = GameManager::TryInstance()) {
        // The round pauses and resumes with this key; a dialog that pauses it is answered here.
        const bool panelShown = game->m_pausePanel && game->m_pausePanel->activeSelf();
        return dialog && game->isPause() && !panelShown && AnswerDialog(*dialog);
    }
    if (dialog) return AnswerDialog(*dialog);
    if (engine::Button* back = BackControl(drawn)) {
        back->Invoke();
        return true;
    }
    const engine::Scene* scene = engine::SceneManager::activeScene();
    if (scene && scene->name() == GameData::Scene_Title) {
        AskToQuit();
        return true;
    }
    return false;
}

}  // namespace bolubo
