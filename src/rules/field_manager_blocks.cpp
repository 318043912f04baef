// Special blocks set off by a tap, the areas they clear, and the ads poin's offer.
#include <exception>
#include <string>

#include "online/ads_manager.h"
#include "pieces/poins_generator.h"
#include "platform/log.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/score_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/message_box_manager.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {
namespace {

constexpr int kTapVibrationMs = 50;
constexpr const char* kIndexNotFound = "indexが見つかりませんでした。";

using Area = void (FieldManager::*)(int, int);

// The area each block code clears, from HORIZONTAL_LINE (6) to AROUND (10).
constexpr Area kBlockAreas[] = {
    &FieldManager::Delete_HorizontalLine, &FieldManager::Delete_VerticalLine, &FieldManager::Delete_Diagonal_L_Block,
    &FieldManager::Delete_Diagonal_R_Block, &FieldManager::Delete_Around_Block,
};

// The comparison is exact and ignores z, so pos has to be the object's own position; a raw touch
// point would hardly ever match. The poin must not be null.
bool StandsAt(const engine::GameObject* poin, engine::Vec3 pos) {
    const engine::Vec3 p = poin->transform().position();
    return p.x == pos.x && p.y == pos.y;
}

void AddDeleteNum(size_t count) {
    if (auto* score = ScoreManager::Instance()) score->AddDelteNum(static_cast<int>(count));
}

// The title loads once the player confirms the message, or at once when no message box can be
// created.
void ShowErrorAndReturnToTitle() {
    MessageBoxManager* box = MessageBoxManager::Create();
    auto toTitle = [] { SceneFadeManager::Load(GameData::Scene_Title, 1, true, false); };
    if (!box) {
        toTitle();
        return;
    }
    box->Initialize_OK(engine::Tr(engine::TextId::AdsPoinError), toTitle);
}

// Runs a dialog reaction; an error in it ends the round at the title.
template <class F>
void Guarded(F&& reaction) {
    // Only exceptions derived from std::exception are handled here; others pass on to the caller.
    try {
        reaction();
    } catch (const std::exception& e) {
        engine::LogError(e.what());
        ShowErrorAndReturnToTitle();
    }
}

}  // namespace

void FieldManager::OnHorizontalLineBlock(engine::Vec3 pos) { OnSpecialBlock(pos, &FieldManager::Delete_HorizontalLine); }
void FieldManager::OnVerticalLineBlock(engine::Vec3 pos) { OnSpecialBlock(pos, &FieldManager::Delete_VerticalLine); }
void FieldManager::OnDiagonal_L_Block(engine::Vec3 pos) { OnSpecialBlock(pos, &FieldManager::Delete_Diagonal_L_Block); }
void FieldManager::OnDiagonal_R_Block(engine::Vec3 pos) { OnSpecialBlock(pos, &FieldManager::Delete_Diagonal_R_Block); }
void FieldManager::OnAroundBlock(engine::Vec3 pos) { OnSpecialBlock(pos, &FieldManager::Delete_Around_Block); }

// Shared path of the five tap handlers, which differ only in the area they pass.
void FieldManager::OnSpecialBlock(engine::Vec3 pos, void (FieldManager::*area)(int, int)) {
    // Only while aiming: a tap in the middle of a clearing would tear the step apart.
    if (m_state != STATE::FLICK) return;
    GameData::PlayVibration(kTapVibrationMs);
    // The search has to come before the area call: it finds the block through its grid cell and
    // lists it in m_touchSpecialBlock, and the area call empties that cell.
    const CellIndex cell = SearchIndex(pos);
    (this->*area)(cell.row, cell.column);
    if (auto* audio = AudioManager::Instance()) audio->PlaySE(AudioKey::SPECIALBLOCK_PUSH_SE);
    m_state = STATE::DELETE;
}

// Unlike SearchIndex, this leaves m_touchSpecialBlock alone, because the ads poin is not set off
// as a block.
CellIndex FieldManager::SearchAdsPoinIndex(engine::Vec3 targetPos) const {
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Cols(); ++c)
            if (Code(r, c) != FieldData::NONE)
                if (const engine::GameObject* poin = PoinAt(r, c); poin && StandsAt(poin, targetPos)) return {r, c};
    engine::LogError(kIndexNotFound);
    return {0, 0};
}

CellIndex FieldManager::SearchIndex(engine::Vec3 targetPos) {
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (Code(r, c) == FieldData::NONE) continue;
            engine::GameObject* poin = PoinAt(r, c);
            if (!poin || !StandsAt(poin, targetPos)) continue;
            m_touchSpecialBlock.emplace_back(poin);
            return {r, c};
        }
    }
    engine::LogError(kIndexNotFound);
    return {0, 0};
}

// Takes a block without setting it off. The area methods call this first, so their sweep finds
// NONE at the block's own cell; otherwise TakeAreaCell would set the same block off again without
// end. The draw order is set first because the cell gives up its object afterwards.
void FieldManager::TakeBlockCell(int row, int column) {
    if (!InField(row, column) || Code(row, column) == FieldData::NONE) return;
    SetRemovalDrawOrder(PoinAt(row, column));
    TakeForDelete(row, column);
}

// Blocks inside an area set off their own areas through recursion. It ends because each block
// empties its cell before sweeping, so two blocks in one row cannot trigger each other forever.
// Cells outside the grid read as NONE and are skipped.
void FieldManager::TakeAreaCell(int row, int column) {
    const int code = Code(row, column);
    if (code == FieldData::NONE) return;
    if (FieldData::IsSpecialBlock(code)) {
        Delete_SpecialBlock(row, column);
        return;
    }
    TakeForDelete(row, column);
}

// The table index is the code minus 6: DIAGONAL_L is 8 and picks entry 2, Delete_Diagonal_L_Block.
// The block is listed before the call because its area method empties the cell.
void FieldManager::Delete_SpecialBlock(int height, int width) {
    const int code = Code(height, width);
    if (!FieldData::IsSpecialBlock(code)) return;
    if (engine::GameObject* block = PoinAt(height, width)) m_touchSpecialBlock.emplace_back(block);
    (this->*kBlockAreas[code - FieldData::HORIZONTAL_LINE])(height, width);
}

void FieldManager::Delete_HorizontalLine(int height, int w) {
    TakeBlockCell(height, w);
    for (int c = 0; c < Cols(); ++c) TakeAreaCell(height, c);
    // This is the running size of the whole list, including what blocks set off during the sweep
    // have taken.
    AddDeleteNum(m_deletePoins.size());
}

void FieldManager::Delete_VerticalLine(int h, int width) {
    TakeBlockCell(h, width);
    // The sweep starts at the first row open to chains, so poins above it stay.
    for (int r = StartChainFromNth(); r < Rows(); ++r) TakeAreaCell(r, width);
    AddDeleteNum(m_deletePoins.size());
}

void FieldManager::Delete_Diagonal_L_Block(int height, int width) {
    TakeBlockCell(height, width);
    // Climbs up and to the left until the side or the first chain row stops it, then sweeps down
    // and to the right. With 9 columns and a block at row 20, column 3, it climbs to row 17,
    // column 0 and sweeps to row 25, column 8. If the first chain row is 19, it starts at row 19,
    // column 2.
    int r = height, c = width;
    while (c - 1 >= 0 && r - 1 >= StartChainFromNth()) {
        --r;
        --c;
    }
    for (int k = 0; r + k < Rows() && c + k < Cols(); ++k) TakeAreaCell(r + k, c + k);
    AddDeleteNum(m_deletePoins.size());
}

void FieldManager::Delete_Diagonal_R_Block(int height, int width) {
    TakeBlockCell(height, width);
    // The mirror image: up to the right, then down to the left. With 9 columns, a block at row 20,
    // column 6 starts at row 18, column 8, if chains reach that high, and ends at row 26, column
    // 0.
    int r = height, c = width;
    while (c + 1 < Cols() && r - 1 >= StartChainFromNth()) {
        --r;
        ++c;
    }
    for (int k = 0; r + k < Rows() && c - k >= 0; ++k) TakeAreaCell(r + k, c - k);
    AddDeleteNum(m_deletePoins.size());
}

void FieldManager::Delete_Around_Block(int height, int width) {
    const int first = StartChainFromNth();
    TakeBlockCell(height, width);
    const int h = height, w = width;
    // Clockwise from the cell above.
    const CellIndex around[] = {{h - 1, w}, {h - 1, w + 1}, {h, w + 1}, {h + 1, w + 1},
                                {h + 1, w}, {h + 1, w - 1}, {h, w - 1}, {h - 1, w - 1}};
    for (const CellIndex& cell : around) {
        if (!InField(cell.row, cell.column)) continue;
        // Only the three cells above can cross the first chain row, so the block's own row and the
        // one below are not tested. At column 0 the bounds test has already dropped the three
        // cells on the left, leaving five.
        if (cell.row == h - 1 && cell.row < first) continue;
        TakeAreaCell(cell.row, cell.column);
    }
    AddDeleteNum(m_deletePoins.size());
}

// Identifies blocks by object name, because the cells these objects came from already hold NONE.
int FieldManager::GetDeleteSpecialBlockCount() const {
    int count = 0;
    for (const auto& poin : m_deletePoins)
        if (const engine::GameObject* object = poin.get(); object && FieldData::IsSpecialBlock(FieldData::CodeFromName(object->name())))
            ++count;
    return count;
}

void FieldManager::OnAdsPoin(engine::Vec3 pos) {
    if (m_state != STATE::FLICK) return;
    // The cell is looked up before the dialog opens and is copied into the reaction, which can run
    // after this method has returned.
    const CellIndex cell = SearchAdsPoinIndex(pos);
    if (auto* game = GameManager::Instance()) game->BeginPoinAds();
    // Ends what BeginPoinAds started. It serves a refusal, a missing dialog and a missing
    // advertisement manager alike, so none of these leaves the round suspended.
    auto resume = [] {
        if (auto* game = GameManager::Instance()) game->EndPoinAds();
    };
    auto accept = [cell, resume] {
        if (auto* generator = PoinsGenerator::Instance()) generator->ChangeOjamaPoins(cell.row, cell.column);
        // Without the advertisement manager the offer cannot be kept: play on without blocks.
        if (auto* ads = AdsManager::Instance()) ads->ShowAd(AdType::AdsPoin);
        else resume();
    };
    MessageBoxManager* box = MessageBoxManager::Create();
    if (!box) {
        resume();
        return;
    }
    box->Initialize_YesNo(engine::Tr(engine::TextId::AdsPoinOffer), [accept] { Guarded(accept); }, [resume] { Guarded(resume); });
}

}  // namespace bolubo
