#pragma once
// Binds an action to a screen's return button.
#include <functional>

#include "platform/ui.h"
#include "rules/singleton_component.h"

namespace bolubo {

class ReturnButton : public SingletonComponent<ReturnButton> {
public:
    engine::Ref<engine::Button> Bt_Return;  // the button on this component's own object

    void Awake() override;
    void Start() override;

    // Shows the button and makes action its only listener.
    void SetEvent(std::function<void()> action);
    void Eneble(bool flg);
    void ReturnButtonSetListeners(std::function<void()> action);
    void ReturnButtonRemoveAllListeners();

private:
    engine::Button* FindButton();
};

}  // namespace bolubo
