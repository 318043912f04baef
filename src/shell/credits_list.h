#pragma once
// The credits panel: fills its text from the text resource "CreditsList" when it first shows.
#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class CreditsList : public engine::Component {
public:
    static constexpr const char* LOAD_CREDIT_LIST_FOLDER = "";
    static constexpr const char* LOAD_CREDIT_LIST = "CreditsList";
    static constexpr const char* TEXT_PATH = "Scroll View/Viewport/Content/Text";

    engine::Ref<engine::Text> ListText;

    void Start() override;
    // Registers the game's credits, in the current language, as the text resource.
    static void RegisterResource();

private:
    engine::Task LoadCredits();
};

}  // namespace bolubo
