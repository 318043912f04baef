/*
 * Lays out the shop screen and carries a pack from the button press to blocks owed in the save.
 * BuildPurchaseScreen makes one row per pack, whose button calls PurchaseManager::OnPackButton;
 * that asks the player and then starts the store purchase. The manager's Start gives the store its
 * products and its Update pumps the store every frame. A completed purchase goes through Grant
 * into the save entry that OwedSpecialBlocks reads and ShowOwed displays.
 */
#include "shell/purchase_screen.h"

#include <string>
#include <vector>

#include "online/leaderboard_connection.h"
#include "online/purchase_record.h"
#include "platform/assets/art_names.h"
#include "platform/store.h"
#include "platform/text.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/extra_scenes.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

using engine::TextId;
using engine::Tr;
using engine::TrFormat;

constexpr engine::Color kLight{1, 1, 1, 1};

void TellOK(const std::string& text) {
    if (MessageBoxManager* box = MessageBoxManager::Create()) box->Initialize_OK(text, [] {});
}

std::string PackName(const PurchasePack& pack) { return TrFormat(TextId::PurchasePack, {std::to_string(pack.blocks)}); }

// A store may answer after the shop was left: the blocks are owed whatever screen is shown.
void Grant(const PurchasePack& pack) {
    // Added to what is already owed, so purchases stack: with 3 owed, the pack of 8 leaves 11.
    SaveData::SetInt(OWED_SPECIAL_BLOCKS_KEY, OwedSpecialBlocks() + pack.blocks);
    // SetInt changes only the dictionary in memory; this writes it to the file.
    SaveData::Save();
    TellOK(TrFormat(TextId::PurchaseDone, {std::to_string(pack.blocks)}));
}

void BuildPurchaseScreen(engine::Scene& scene) {
    shell_scenes::AddCameraFit(scene);
    // Made before the rows, because each button's action captures this pointer.
    auto* manager = engine::GameObject::Create("PurchaseManager", &scene)->AddComponent<PurchaseManager>();
    engine::GameObject* canvas = shell_scenes::MakeMenuCanvas(scene, 4);
    shell_scenes::MakeHeader(*canvas, Tr(TextId::PurchaseHeader));
    shell_scenes::MakeReturnButton(*canvas, [] { SceneFadeManager::Load(GameData::Scene_Title, GameData::FadeSpeed, false, true); });
    const bool on = GameData::Settings().purchasesEnabled;
    float y = 520;
    // The count is fixed here, while Start walks the whole of PURCHASE_PACKS: a fourth pack would
    // reach the store but get no row.
    for (int i = 0; i < 3; ++i) {
        const PurchasePack& pack = PURCHASE_PACKS[i];
        engine::GameObject* row = shell_ui::MakeImage(*canvas, "Pack" + std::to_string(i) + "Row", engine::art::kPanelDark, {{0, y}, {900, 240}});
        row->GetComponent<engine::Image>()->raycastTarget = false;
        // Shows at most five icons: three for the pack of 3, five for the packs of 8 and 20. Their
        // centres run from -380 to -132 in steps of 62, so the 80-wide icons overlap by 18.
        for (int b = 0; b < std::min(pack.blocks, 5); ++b) {
            engine::GameObject* block = shell_ui::MakeImage(*row, "Block" + std::to_string(b),
                                                            engine::art::kPoinSprite[FieldData::HORIZONTAL_LINE + b % 5], {{-380.0f + 62.0f * b, 40}, {80, 80}});
            block->GetComponent<engine::Image>()->raycastTarget = false;
        }
        engine::GameObject* name = shell_ui::MakeText(*row, "Name", PackName(pack), {{-180, -55}, {480, 80}}, 42, kLight);
        name->GetComponent<engine::Text>()->align = engine::TextAlign::Left;
        engine::GameObject* button = shell_ui::MakeButton(*row, "Pack" + std::to_string(i), engine::art::kButton, pack.price,
                                                          {{300, 0}, {240, 150}}, [manager, i] { manager->OnPackButton(i); }, 48);
        button->GetComponent<engine::Button>()->interactable = on;
        // Row centres fall at 520, 230 and -60, which leaves 50 between rows 240 high.
        y -= 290;
    }
    // Stays empty until Start calls ShowOwed.
    manager->m_owedText = shell_ui::MakeText(*canvas, "OwedText", "", {{0, -420}, {900, 80}}, 40, kLight);
    const std::string note = on ? Tr(TextId::PurchaseTestNote) : Tr(TextId::PurchaseOff);
    shell_ui::MakeText(*canvas, "StoreNote", note, {{0, -520}, {900, 80}}, 36, kLight);
}

}  // namespace

// GetInt gives 0 for a missing entry or one that is not a number, and max turns a negative one
// into 0.
int OwedSpecialBlocks() { return std::max(0, SaveData::GetInt(OWED_SPECIAL_BLOCKS_KEY, 0)); }

void PurchaseManager::Start() {
    std::vector<engine::StoreProduct> products;
    for (const PurchasePack& pack : PURCHASE_PACKS) products.push_back({pack.productId, pack.price});
    engine::Store().Initialize(std::move(products));
    ShowOwed();
}

void PurchaseManager::Update() {
    engine::Store().Pump();
    LeaderboardConnection::Service().Pump();
}

void PurchaseManager::ShowOwed() {
    if (engine::GameObject* text = m_owedText.get())
        text->GetComponent<engine::Text>()->text = TrFormat(TextId::PurchaseOwed, {std::to_string(OwedSpecialBlocks())});
}

void PurchaseManager::OnPackButton(int index) {
    // A second press while a purchase is under way is dropped, so one receipt is awaited at a
    // time.
    if (!GameData::Settings().purchasesEnabled || engine::Store().IsPurchasing()) return;
    const PurchasePack& pack = PURCHASE_PACKS[index];
    MessageBoxManager* box = MessageBoxManager::Create();
    if (!box) return;
    // The answer may come after this screen is gone, so the callbacks hold a Ref and the pack's
    // index, and test the Ref before touching the screen.
    engine::Ref<PurchaseManager> self = this;
    box->Initialize_YesNo(TrFormat(TextId::PurchaseAsk, {PackName(pack), pack.price}), [self, index] {
        engine::Store().Purchase(PURCHASE_PACKS[index].productId, [self, index](const engine::PurchaseReceipt& receipt) {
            switch (receipt.result) {
                case engine::PurchaseResult::Purchased:
                    // Granted first and without the manager, so the blocks are credited even when
                    // the screen has gone; ShowOwed then reads the new total.
                    Grant(PURCHASE_PACKS[index]);
                    if (PurchaseManager* m = self.get()) m->ShowOwed();
                    PurchaseRecord::Send(receipt.transactionId, receipt.productId);
                    break;
                case engine::PurchaseResult::Cancelled: TellOK(Tr(TextId::PurchaseCancelled)); break;
                case engine::PurchaseResult::Failed: TellOK(Tr(TextId::PurchaseFailed)); break;
            }
        });
    }, [] {});
}

void RegisterPurchaseScreen() { engine::SceneManager::Register(SCENE_PURCHASE, BuildPurchaseScreen); }

}  // namespace bolubo
