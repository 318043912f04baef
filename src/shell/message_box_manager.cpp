/*
 * Builds and runs the modal dialog. Create makes one from the registered template, and an
 * Initialize call then sets its visible buttons, its message and the action behind each button.
 * All four click handlers go through Press, which accepts a single answer, runs its action and
 * starts the delayed removal of the whole dialog.
 */
#include "shell/message_box_manager.h"

#include <exception>

#include "platform/assets/art_names.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "shell/shell_sound.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

struct ButtonShown {
    bool yes, no, ok, close;
    bool closeKept;  // the close button stays as the template has it
};

// Which buttons each button type shows.
constexpr struct {
    int type;
    ButtonShown shown;
} kButtonTypes[] = {
    {MessageBoxManager::BUTTON_TYPE_YES_NO, {true, true, false, false, false}},
    {MessageBoxManager::BUTTON_TYPE_OK, {false, false, true, false, true}},
    {MessageBoxManager::BUTTON_TYPE_MESSAGE_ONLY, {false, false, false, false, false}},
};

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The object names matter: SetMessage finds the message by "Text", and the Esc handling looks for
// buttons by name. Yes and No sit 420 apart at a width of 360, leaving a gap of 60. OK lies across
// both, so it must not be shown together with them.
void BuildTemplate(engine::GameObject& root) {
    using shell_ui::Place;
    root.AddComponent<engine::Canvas>()->sortingOrder = MessageBoxManager::SORTING_ORDER;
    // The shade catches every tap outside the dialog: the dialog is modal.
    shell_ui::MakeShade(root, "Shade", {0, 0, 0, 0.55f});
    engine::GameObject* body = shell_ui::MakeImage(root, "Dialog", engine::art::kDialog, {{0, 40}, {920, 760}});
    shell_ui::MakeText(*body, "Text", "", {{0, 90}, {820, 440}}, 46);

    auto* box = root.AddComponent<MessageBoxManager>();
    box->dialog = body;
    box->yesButton = shell_ui::MakeButton(*body, "YesButton", engine::art::kButton, engine::Tr(engine::TextId::DialogYes), {{-210, -250}, {360, 150}},
                                          [box] { box->YesButton_OnClick(); });
    box->noButton = shell_ui::MakeButton(*body, "NoButton", engine::art::kButtonDanger, engine::Tr(engine::TextId::DialogNo), {{210, -250}, {360, 150}},
                                         [box] { box->NoButton_OnClick(); });
    box->okButton = shell_ui::MakeButton(*body, "OKButton", engine::art::kButton, engine::Tr(engine::TextId::DialogOk), {{0, -250}, {440, 150}},
                                         [box] { box->OKButton_OnClick(); });
    engine::GameObject* close = shell_ui::MakeButton(*body, "CloseButton", engine::art::kButtonRound, "",
                                                     {{400, 320}, {120, 120}}, [box] { box->CloseButton_OnClick(); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
    box->closeButton = close;
}

}  // namespace

void MessageBoxManager::RegisterTemplate() { engine::Templates::Register(TEMPLATE, BuildTemplate); }

// Returns null when the template isn't registered, so RegisterTemplate has to run first and
// callers must check the result.
MessageBoxManager* MessageBoxManager::Create() {
    if (!engine::Templates::Exists(TEMPLATE)) {
        engine::LogError("ダイアログのテンプレートがありません");
        return nullptr;
    }
    engine::GameObject* g = engine::Templates::Instantiate(TEMPLATE);
    return g ? g->GetComponent<MessageBoxManager>() : nullptr;
}

void MessageBoxManager::ShowError(const std::string& headline, const std::string& message, const std::string& trace) {
    const std::string text = headline + message + "\n" + trace;
    // Logged before the dialog is made, so the error is recorded even when Create returns null.
    engine::LogError(text);
    if (MessageBoxManager* box = Create()) {
        box->Initialize_OK(text, nullptr);
        // Such errors often come right before a scene change (the start-up's load and first save):
        // the dialog stays over the next screen until the player has read it.
        engine::SceneManager::DontDestroyOnLoad(&box->gameObject());
    }
}

void MessageBoxManager::Initialize_YesNo(const std::string& message, Action yes, Action no) {
    SetButtonType(BUTTON_TYPE_YES_NO);
    SetMessage(message);
    yesEvent = std::move(yes);
    noEvent = std::move(no);
    // Copied from noEvent, because the parameter has already been moved from. Closing therefore
    // counts as answering No.
    closeEvent = noEvent;
}

void MessageBoxManager::Initialize_Select(const std::string& leftButtonName, const std::string& rightButtonName,
                                          const std::string& message, Action yes, Action no) {
    // Initialize_YesNo leaves the labels alone, so they can be set before it. The left name goes
    // on the Yes button and the right one on No.
    SetLabel(yesButton, leftButtonName);
    SetLabel(noButton, rightButtonName);
    Initialize_YesNo(message, std::move(yes), std::move(no));
}

void MessageBoxManager::Initialize_OK(const std::string& message, Action ok) {
    SetButtonType(BUTTON_TYPE_OK);
    SetMessage(message);
    okEvent = std::move(ok);
    // Closing a notice runs the same action as OK, so the caller's next step happens either way.
    // An empty action just closes the dialog.
    closeEvent = okEvent;
}

// Shows no button at all, so the player can't dismiss it; whoever created the dialog has to remove
// it.
void MessageBoxManager::Initialize_MessageOnly(const std::string& message) {
    SetButtonType(BUTTON_TYPE_MESSAGE_ONLY);
    SetMessage(message);
}

// Matches the type against the table; an unknown type leaves the buttons as they are. For the OK
// type the close button isn't touched, so it keeps whatever state it had before.
void MessageBoxManager::SetButtonType(int type) {
    for (const auto& row : kButtonTypes) {
        if (row.type != type) continue;
        Show(yesButton, row.shown.yes);
        Show(noButton, row.shown.no);
        Show(okButton, row.shown.ok);
        if (!row.shown.closeKept) Show(closeButton, row.shown.close);
        return;
    }
}

void MessageBoxManager::SetMessage(const std::string& message) {
    if (!dialog) return;
    if (engine::Transform* t = dialog->transform().Find("Text"))
        if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->text = message;
}

std::string MessageBoxManager::Message() const {
    if (!dialog) return {};
    engine::Transform* t = dialog->transform().Find("Text");
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

void MessageBoxManager::SetLabel(const engine::Ref<engine::GameObject>& button, const std::string& label) {
    if (engine::Text* text = shell_ui::LabelOf(button.get())) text->text = label;
}

void MessageBoxManager::Start() { events.clear(); }

void MessageBoxManager::YesButton_OnClick() { Press(yesEvent); }
void MessageBoxManager::NoButton_OnClick() { Press(noEvent); }
void MessageBoxManager::OKButton_OnClick() { Press(okEvent); }
void MessageBoxManager::CloseButton_OnClick() { Press(closeEvent); }

void MessageBoxManager::Press(const Action& action) {
    // One press decides the dialog: a second tap before it is gone must not start a retry or an
    // advertisement again.
    if (m_isClosing) return;
    // Set before the action runs, so a press made from inside the action is refused as well.
    m_isClosing = true;
    shell_sound::PlayButtonSE();
    if (action) {
        // The copy kept in events is the one that runs, not the member it came from.
        events.push_back(action);
        try {
            events.back()();
        } catch (const std::exception& e) {
            engine::LogError(std::string("ダイアログの処理に失敗しました: ") + e.what());
        }
    }
    StartTask(CloseWindow());
}

// Destroys the root object, shade included, so the screen behind stays covered until the delay is
// over.
engine::Task MessageBoxManager::CloseWindow() {
    co_await engine::Seconds(CLOSE_DELAY);
    engine::Destroy(&gameObject());
}

}  // namespace bolubo
