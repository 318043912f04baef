// Field side of the generator: everything that creates or changes poin objects in the field.
#include <algorithm>

#include "input/player_controller.h"
#include "pieces/ads_poin.h"
#include "pieces/poin_templates.h"
#include "pieces/poins_generator.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rules/animation_key.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

constexpr int NONE = FieldData::NONE;
constexpr float kNoticeLineY = 7.0f;  // world height at which an announced block counts as arrived
constexpr int kMaxSeedAttempt = 10;   // from this attempt on a busy cell is taken anyway
constexpr int kAdsPoinLevel = 60;    // from this level index on, ads poins come more often
// Passes of CheckCreate after which a field that keeps forming groups is left as it is.
constexpr int kMaxCheckCreatePasses = 10000;

// Special-block chance in percent, [low, high), by probability line -1 .. 2.
struct Band {
    int low, high;
};
constexpr Band kSpecialBlockBands[] = {{5, 15}, {20, 35}, {40, 65}, {90, 95}};
constexpr Band kAdsPoinBands[] = {{1, 5}, {1, 7}};  // below level index 60, from 60 on

// Codes and objects live in two separate grids that are written as a pair, so a cell counts as
// usable when both contain it.
bool InField(int row, int column) { return FieldData::Field().InBounds(row, column) && FieldData::Poins().InBounds(row, column); }

// A cell that a seeded block should rather not take: a block, an ojama poin or an ads poin.
bool IsBusy(int code) { return code >= FieldData::OJAMA && code <= FieldData::ADS; }

}  // namespace

// Takes the front block of the stock and fills the free cells of the field with it. Special blocks
// and the ads poin go in first, and the copy loop then skips the cells they hold, so a seeded cell
// keeps its seed and the block's colour for that cell is dropped.
void PoinsGenerator::Create_EnemyPoin() {
    if (m_createPattern.empty()) {
        // With no block waiting, one is stocked on the spot, because front() below needs a
        // non-empty queue. Cells of m_noneStockField that hold a code overwrite the creation field
        // and NONE cells leave it as it is. Until the first block has been stocked the deeper
        // FIRST_CREATE_VALUE is used.
        const int rows = std::min(m_noneStockField.rows(), m_createField.rows());
        const int cols = std::min(m_noneStockField.cols(), m_createField.cols());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (m_noneStockField(y, x) != NONE) m_createField(y, x) = m_noneStockField(y, x);
        AddStock(m_isFirstStocked ? FieldData::CREATE_VALUE : FieldData::FIRST_CREATE_VALUE);
    }
    SetSpecialBlock(FieldData::CREATE_VALUE);
    SetAdsPoin(FieldData::CREATE_VALUE);

    // The block is moved out before pop_front destroys its slot in the queue.
    const Pattern pattern = std::move(m_createPattern.front());
    m_createPattern.pop_front();
    auto& field = FieldData::Field();
    // The creation grids keep the size they had when the generator was built, so the copy is
    // limited to the part both grids share.
    const int rows = std::min(pattern.rows(), field.rows());
    const int cols = std::min(pattern.cols(), field.cols());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (pattern(y, x) != NONE && field(y, x) == NONE) SetFieldPoins(y, x, pattern(y, x));
}

int PoinsGenerator::GetSpecialBlockProbablityLine() const {
    int line = -1;
    const auto& field = FieldData::Field();
    for (int y = 0; y < field.rows(); ++y) {
        for (int x = 0; x < field.cols(); ++x) {
            if (field(y, x) == NONE) continue;
            const engine::GameObject* poin = FieldData::Poins()(y, x).get();
            if (!poin) continue;
            const float height = poin->transform().position().y;
            for (int k = 0; k < 3; ++k)
                if (height < FieldData::PROBABILITY_LINE[k] && k > line) line = k;
        }
    }
    return line;
}

// Needs a field with at least one row and column; both callers return early otherwise. A colour
// cell is accepted at once, and SetFieldPoins then destroys the poin in it. Starting from attempt
// 0, ten busy draws are rejected and the eleventh is taken whatever it hits, so the loop ends even
// on a field full of blocks.
CellIndex PoinsGenerator::PickSeedCell(int nLine, int attempt) const {
    const auto& field = FieldData::Field();
    const int rows = std::clamp(nLine, 1, field.rows());
    for (;;) {
        const int row = engine::Random::Range(0, rows);
        const int column = engine::Random::Range(0, field.cols());
        if (!IsBusy(field(row, column)) || attempt >= kMaxSeedAttempt) return {row, column};
        ++attempt;
    }
}

// Adds at most one block by chance to those already owed, then pays off the whole debt. With 3
// owed and a successful roll, 4 blocks are seeded. An empty field returns before the loop, which
// keeps both the debt and the notice flag for a later call.
void PoinsGenerator::SetSpecialBlock(int nLine) {
    const int roll = engine::Random::Range(1, MAX_PROBABILITY + 1);
    const Band band = kSpecialBlockBands[GetSpecialBlockProbablityLine() + 1];
    m_specialBlockProbability = engine::Random::Range(band.low, band.high);
    // The roll is 1 to 100, so comparing with <= makes a probability of 5 succeed on exactly 5 of
    // the 100 values.
    if (roll <= m_specialBlockProbability) ++m_createSpecialBlockCount;

    if (FieldData::Field().rows() == 0 || FieldData::Field().cols() == 0) return;
    int attempt = 0;
    while (m_createSpecialBlockCount > 0) {
        const CellIndex cell = PickSeedCell(nLine, attempt);
        int kind = 0;
        // Draws from the whole code range and repeats until a special block comes up, so the
        // special codes need not be adjacent.
        do {
            kind = engine::Random::Range(0, FieldData::MAX_POINS);
        } while (!FieldData::IsSpecialBlock(kind));
        SetFieldPoins(cell.row, cell.column, kind);
        // Read back from the grid after SetFieldPoins, so the reference is to the new block and
        // not to the poin it replaced. While the notice flag is up, blocks owed silently or won by
        // the roll are tracked too.
        if (m_isSpcialBlockAppearanceRate) m_specialBlockAppearanceRateObj.push_back(FieldData::Poins()(cell.row, cell.column));
        --m_createSpecialBlockCount;
        attempt = 1;
    }
    // The announced blocks are in the list by now, and the list takes over from the flag in
    // keeping the notice up.
    m_isSpcialBlockAppearanceRate = false;
}

// Places at most one ads poin per call. At level index 59 the chance is 1 to 4 percent, at 60 it
// is 1 to 6.
void PoinsGenerator::SetAdsPoin(int nLine) {
    const int roll = engine::Random::Range(1, MAX_PROBABILITY + 1);
    const Band band = kAdsPoinBands[GameData::User().UserLevel < kAdsPoinLevel ? 0 : 1];
    m_ojamaPoinProbability = engine::Random::Range(band.low, band.high);
    if (roll > m_ojamaPoinProbability) return;
    if (FieldData::Field().rows() == 0 || FieldData::Field().cols() == 0) return;
    const CellIndex cell = PickSeedCell(nLine, 0);
    SetFieldPoins(cell.row, cell.column, FieldData::ADS);
}

// Returns null for a code out of range or an unregistered template, so callers must check. The
// range test comes first because it guards the m_poins index. The z of the position is dropped,
// and the object gets no parent, tag or cell here.
engine::GameObject* PoinsGenerator::InstantiatePoin(int color, engine::Vec3 position) {
    if (color < 0 || color >= FieldData::MAX_POINS || !engine::Templates::Exists(m_poins[color])) {
        engine::LogError("ポインのテンプレートがありません: " + std::to_string(color));
        return nullptr;
    }
    engine::GameObject* poin = engine::Templates::Instantiate(m_poins[color], {position.x, position.y, 0});
    poin->transform().SetLocalRotation(0);
    poin->transform().SetLocalScale({FieldData::POINS_SIZE, FieldData::POINS_SIZE, 1});
    if (auto* circle = poin->GetComponent<engine::CircleCollider2D>()) circle->radius = FieldData::POINS_RADIUS;
    return poin;
}

// Does not write the cell code: both callers set Field() just before, and the two grids must
// change together.
void PoinsGenerator::PlaceInField(int height, int width, engine::GameObject& obj) {
    FieldData::Poins()(height, width) = &obj;
    if (engine::GameObject* parent = m_poinsParent.get()) obj.transform().SetParent(&parent->transform(), true);
    // Higher rows draw over lower ones where neighbouring poins overlap.
    if (auto* sprite = obj.GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = height;
    obj.SetTag(FieldData::ENEMY_POIN_TAG);
    if (auto* animator = obj.GetComponent<engine::Animator>()) animator->SetBool(AnimationKey::POIN_WALK, true);
}

// When an object is handed in, color is ignored and the code comes from the object's name, so the
// name must match what the object is. Without one, a new instance is placed at the cell's slot:
// column 2, row 3 lies 2 X intervals and 3 Y intervals from FieldCreatePos.
void PoinsGenerator::SetFieldPoins(int height, int width, int color, engine::GameObject* obj) {
    if (!InField(height, width)) {
        engine::LogError("フィールドの外にはポインを置けません: " + std::to_string(height) + ", " + std::to_string(width));
        return;
    }
    // A poin that held the cell until now leaves the field; left alone it would stay on screen.
    engine::GameObject* displaced =
        FieldData::Field()(height, width) != NONE ? FieldData::Poins()(height, width).get() : nullptr;
    int code = color;
    if (obj) {
        code = GetPoinColor(obj->name());
    } else {
        const engine::Vec2 slot{FieldData::FieldCreatePos().x + FieldData::POIN_INTERVAL_X * static_cast<float>(width),
                                FieldData::FieldCreatePos().y + FieldData::POIN_INTERVAL_Y * static_cast<float>(height)};
        obj = InstantiatePoin(color, slot);
        // Nothing has been changed yet, so a failed creation leaves the old poin and its code in
        // the cell.
        if (!obj) return;
    }
    // The object may already be registered in this cell, as it is when Create_NewPoin calls;
    // without the second test it would destroy itself.
    if (displaced && displaced != obj) engine::Destroy(displaced);
    FieldData::Field()(height, width) = code;
    PlaceInField(height, width, *obj);
}

// Places the new poin at targetPos instead of the cell's slot, so it can take over the place of
// one that is still moving.
void PoinsGenerator::Create_NewPoin(int height, int width, int color, engine::Vec3 targetPos) {
    if (!InField(height, width)) {
        engine::LogError("フィールドの外にはポインを置けません: " + std::to_string(height) + ", " + std::to_string(width));
        return;
    }
    engine::GameObject* poin = InstantiatePoin(color, targetPos);
    if (!poin) return;
    // Registered before SetFieldPoins, which therefore finds the new object in the cell and
    // destroys nothing. A caller replacing a poin has to destroy the old one itself, as
    // CheckCreate does.
    FieldData::Poins()(height, width) = poin;
    SetFieldPoins(height, width, color, poin);
}

// A new colour is drawn at random and may complete another group, so the field is scanned again
// until a pass replaces nothing. Blocks, ojama poins and ads poins are passed over.
void PoinsGenerator::CheckCreate() {
    FieldManager* fieldManager = FieldManager::Instance();
    if (!fieldManager) return;
    auto& field = FieldData::Field();
    for (int pass = 0; pass < kMaxCheckCreatePasses; ++pass) {
        fieldManager->InitCheckedFlg();
        bool replaced = false;
        for (int y = 0; y < field.rows(); ++y) {
            for (int x = 0; x < field.cols(); ++x) {
                if (!FieldData::IsColor(field(y, x))) continue;
                int counter = 0;
                // Takes the column first, the reverse of the (y, x) order of the grids.
                fieldManager->AllCheck_AdjoiningCount(x, y, counter);
                if (counter < FieldData::CHAIN_VALUE) continue;
                engine::GameObject* poin = FieldData::Poins()(y, x).get();
                // Read before the old poin is destroyed, so the replacement appears where that one
                // stood, even between two slots. Without an object the cell's fixed position is
                // used.
                const engine::Vec3 position = poin ? poin->transform().position() : engine::Vec3(FieldData::FieldPos()(y, x));
                if (poin) engine::Destroy(poin);
                Create_NewPoin(y, x, RandamColor(false), position);
                replaced = true;
            }
        }
        if (!replaced) return;
    }
    engine::LogWarning("色の組み直しを打ち切りました。");
}

engine::GameObject* PoinsGenerator::Create_MyPoin() {
    const engine::Vec2 launch = FieldData::CreateMyPoinPos();
    return InstantiatePoin(RandamColor(false), {launch.x, launch.y, 0});
}

// The two colours are drawn independently and may be equal. Either entry can be null if its
// template is missing. Without a PlayerController both poins sit on the launch point.
std::array<engine::GameObject*, 2> PoinsGenerator::Create_MyPoins(POIN_ANGLE /*angle*/) {
    const engine::Vec2 launch = FieldData::CreateMyPoinPos();
    engine::GameObject* mainPoin = InstantiatePoin(RandamColor(false), {launch.x, launch.y, 0});
    engine::GameObject* subPoin = InstantiatePoin(RandamColor(false), {launch.x, launch.y, 0});
    engine::Vec2 subPos = launch;
    if (PlayerController* controller = PlayerController::Instance()) subPos = controller->GetAnglePos(launch);
    if (mainPoin) mainPoin->transform().SetLocalPosition({launch.x, launch.y, 0});
    if (subPoin) subPoin->transform().SetLocalPosition({subPos.x, subPos.y, 0});
    return {mainPoin, subPoin};
}

void PoinsGenerator::ChangeOjamaPoins(int height, int width) {
    if (!InField(height, width) || FieldData::Field()(height, width) != FieldData::ADS) {
        engine::LogWarning("お邪魔ポインに変えるアドスポインがありません: " + std::to_string(height) + ", " + std::to_string(width));
        return;
    }
    engine::GameObject* poin = FieldData::Poins()(height, width).get();
    if (!poin) {
        engine::LogError("アドスポインのオブジェクトがありません。");
        return;
    }
    FieldData::Field()(height, width) = FieldData::OJAMA;
    // SetFieldPoins derives a code from the object's name, so the name has to change along with
    // the cell code.
    poin->SetName(FieldData::OJAMA_POIN);
    if (auto* ads = poin->GetComponent<AdsPoin>()) ads->ChangeOjamaPoin();
    ApplyPoinLook(*poin, FieldData::OJAMA);
    PlaceInField(height, width, *poin);
}

// The debt is settled by the next SetSpecialBlock on a non-empty field; zero and negative values
// are ignored.
void PoinsGenerator::SetSpecialBlockCount(int spBlock) {
    if (spBlock > 0) m_createSpecialBlockCount += spBlock;
}

void PoinsGenerator::AddCreateSpecialBlockCount(int value) {
    ShowNotice(true);
    // Keeps CheckSpecialBlockAppearanceRate from hiding the notice while the announced blocks are
    // still owed and the list may be empty.
    m_isSpcialBlockAppearanceRate = true;
    m_createSpecialBlockCount += value;
}

int PoinsGenerator::GetPoinColor(const std::string& color) {
    const int code = FieldData::CodeFromName(color);
    if (code != NONE) return code;
    engine::LogError("該当のポインが見つかりませんでした。");
    return -1;
}

void PoinsGenerator::CheckSpecialBlockAppearanceRate() {
    auto& list = m_specialBlockAppearanceRateObj;
    // After a removal the walk goes on with the next index; the entry that moved into the freed
    // place waits for a later update.
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::GameObject* block = list[i].get();
        // A block at height 7.0 has arrived and is dropped; one at 7.1 stays and keeps the notice
        // up.
        if (!block || block->destroyPending() || block->transform().position().y <= kNoticeLineY)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    engine::GameObject* notice = m_specialBlockAppearanceRateUI.get();
    if (list.empty() && !m_isSpcialBlockAppearanceRate && notice && notice->activeSelf()) notice->SetActive(false);
}

void PoinsGenerator::ShowNotice(bool show) {
    if (engine::GameObject* notice = m_specialBlockAppearanceRateUI.get()) notice->SetActive(show);
}

}  // namespace bolubo
