#pragma once
// The options' pop-up for moving the save between devices: "give" shows a one-time code and how
// long it lasts; "receive" takes a code, and the save it brings replaces this one after asking
// (the old file kept aside), then the game starts again from the data check.
#include <string>

#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace bolubo {

class SaveTransferPanel : public engine::Component {
public:
    static constexpr const char* PANEL_NAME = "SaveTransferPanel";

    engine::Ref<engine::GameObject> m_root;  // the pop-up; this component stays on a shown object
    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_code;  // the code given, large
    engine::Ref<engine::Text> m_message;
    engine::Ref<engine::GameObject> m_codeField;
    engine::Ref<engine::InputField> m_codeInput;
    engine::Ref<engine::GameObject> m_receiveButton;

    void Update() override;

    void OpenGive();
    void OpenReceive();
    void OnReceiveButton();
    void Close();

    // "K7MQ2XW9RD" shown as "K7MQ2-XW9RD", easier to read out and type.
    static std::string Grouped(const std::string& code);
    bool busy() const { return m_busy; }

private:
    void Show(engine::TextId title, bool codeEntry);
    void Say(const std::string& text, const std::string& code = "");
    void TakeReceived(const std::vector<std::pair<std::string, std::string>>& save);
    bool m_busy = false;
};

}  // namespace bolubo
