#pragma once
// A modal dialog: a message and up to two answer buttons. Every dialog is a new instance of the
// dialog template, configured at once with one of the Initialize_ operations; it closes itself
// 0.1 s after a button press.
//
//   if (auto* box = MessageBoxManager::Create()) box->Initialize_OK("…", [] { … });
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bolubo {

class MessageBoxManager : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr const char* TEMPLATE = "MessageBox";
    static constexpr int BUTTON_TYPE_YES_NO = 1;
    static constexpr int BUTTON_TYPE_OK = 2;
    static constexpr int BUTTON_TYPE_MESSAGE_ONLY = 3;
    static constexpr float CLOSE_DELAY = 0.1f;  // seconds of game time
    static constexpr int SORTING_ORDER = 1000;  // above every screen and the banner

    // A new dialog in the active scene, or null (with a log line) when the template is missing.
    static MessageBoxManager* Create();
    // An OK dialog without an action: how unexpected errors are shown. Logs the text as well.
    static void ShowError(const std::string& headline, const std::string& message, const std::string& trace = "");
    // Registers the dialog template (done by the shell's scene registration).
    static void RegisterTemplate();

    // Set by the template; each button has a child "Text" for its label, the body one for the message.
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::GameObject> yesButton;
    engine::Ref<engine::GameObject> noButton;
    engine::Ref<engine::GameObject> okButton;
    engine::Ref<engine::GameObject> closeButton;

    Action yesEvent;
    Action noEvent;
    Action okEvent;
    Action closeEvent;

    void Initialize_YesNo(const std::string& message, Action yesEvent, Action noEvent);
    void Initialize_Select(const std::string& leftButtonName, const std::string& rightButtonName,
                           const std::string& message, Action yesEvent, Action noEvent);
    void Initialize_OK(const std::string& message, Action okEvent);
    // The player cannot close this one; its creator destroys it.
    void Initialize_MessageOnly(const std::string& message);

    void SetButtonType(int type);
    void SetMessage(const std::string& message);
    std::string Message() const;

    void YesButton_OnClick();
    void NoButton_OnClick();
    void OKButton_OnClick();
    void CloseButton_OnClick();

    // True from the first button press until the dialog is gone: further presses do nothing.
    bool IsClosing() const { return m_isClosing; }

    void Start() override;

private:
    // Runs the pressed button's action once and starts the close.
    void Press(const Action& action);
    engine::Task CloseWindow();
    static void SetLabel(const engine::Ref<engine::GameObject>& button, const std::string& label);

    std::vector<Action> events;
    bool m_isClosing = false;
};

}  // namespace bolubo
