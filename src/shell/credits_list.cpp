/*
 * Registers the credits as a text resource and, when a panel starts, loads them into its text
 * object. Both sides build the resource path from the same two constants, so they stay in step.
 */
#include "shell/credits_list.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/text.h"

namespace bolubo {

void CreditsList::RegisterResource() {
    engine::Resources::RegisterText(std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST, engine::Tr(engine::TextId::CreditsText));
}

void CreditsList::Start() {
    if (engine::Transform* t = transform().Find(TEXT_PATH)) ListText = t->gameObject().GetComponent<engine::Text>();
    StartTask(LoadCredits());
}

engine::Task CreditsList::LoadCredits() {
    const std::string path = std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST;
    std::string text;
    try {
        text = engine::Resources::LoadText(path);
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("クレジットを読み込めません: ") + e.what());
        // A failed load leaves the panel's text as it was.
        co_return;
    }
    if (engine::Text* list = ListText.get()) list->text = text;
    engine::LogInfo(gameObject().name() + "アセットの読み込み 成功");
    co_return;
}

}  // namespace bolubo
