// Chain search and the clearing step of the field state machine.
#include <algorithm>
#include <utility>

#include "input/player_controller.h"
#include "pieces/level_data.h"
#include "pieces/poins_generator.h"
#include "platform/log.h"
#include "platform/render.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/score_manager.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"

namespace bolubo {
namespace {

constexpr int kRemovalDrawOrder = 50;  // set-off blocks draw above the rest of the field

// Chain vibration by chain count, from the smallest count up: none below 3.
struct ChainVibration {
    // Inclusive lower bound: a chain of exactly this count already gets the row's duration.
    int fromChain;
    int milliseconds;
};
// The rows must stay in ascending order, because ChainVibrationMs keeps the last row it matches.
constexpr ChainVibration kChainVibrations[] = {{3, 100}, {6, 300}, {9, 800}};

// Gives null for an empty reference or an object without an animator. The clearing phases store
// that null in their lists, and RemoveFinished counts it as done, so such a poin holds nothing up.
engine::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& poin) {
    engine::GameObject* object = poin.get();
    return object ? object->GetComponentInChildren<engine::Animator>() : nullptr;
}

bool RemoveFinished(const engine::Ref<engine::Animator>& animator) {
    // A poin without an animation (or already gone) has nothing left to play.
    return !animator || GameData::FinishedAnim(AnimationKey::POIN_REMOVE, animator.get());
}

}  // namespace

void FieldManager::SetRemovalDrawOrder(engine::GameObject* poin) {
    if (!poin) return;
    if (auto* sprite = poin->GetComponentInChildren<engine::SpriteRenderer>()) sprite->sortingOrder = kRemovalDrawOrder;
}

// One poin is enough to open the extra row for the whole width. The answer depends on live
// positions and can change while poins move, so a search should read it once and pass the same row
// to counting and marking, as CheckChain does.
int FieldManager::StartChainFromNth() const {
    const int s = FieldData::START_VALUE;
    const int above = s - 1;
    // Row START_VALUE - 1 joins the chain rows once one of its poins has come down to the line.
    if (above >= 0 && above < Rows()) {
        for (int c = 0; c < Cols(); ++c) {
            if (Code(above, c) == FieldData::NONE) continue;
            const engine::GameObject* poin = PoinAt(above, c);
            if (poin && poin->transform().position().y <= FieldData::JUDGMENT_LINE) return above;
        }
    }
    // The lower bound of 0 keeps a negative START_VALUE from becoming a row index.
    return std::max(s, 0);
}

// The score manager's count wins; the stored user record stands in when there is no manager.
int FieldManager::ChainCount() const {
    if (const ScoreManager* score = ScoreManager::Instance()) return score->GetChain();
    return GameData::User().scoreData.Chain();
}

// Flood fill over cells with the same code, recursing in four directions. The cell is flagged
// before the recursion, which is what ends it. The counter is only added to, so the caller starts
// it at 0, and a start cell that is already flagged adds nothing. topRow limits the steps upward
// but is not checked for the start cell.
void FieldManager::CountGroup(int x, int y, int& counter, int topRow) {
    if (!InField(y, x) || !m_checkedFlg.InBounds(y, x) || m_checkedFlg(y, x)) return;
    m_checkedFlg(y, x) = 1;
    const int k = Code(y, x);
    ++counter;
    if (x + 1 < Cols() && Code(y, x + 1) == k) CountGroup(x + 1, y, counter, topRow);
    if (y + 1 < Rows() && Code(y + 1, x) == k) CountGroup(x, y + 1, counter, topRow);
    if (x - 1 >= 0 && Code(y, x - 1) == k) CountGroup(x - 1, y, counter, topRow);
    if (y - 1 >= topRow && Code(y - 1, x) == k) CountGroup(x, y - 1, counter, topRow);
}

// Counts within the chain rows only. Flags from an earlier search are still respected by
// CountGroup, so a cell it has already visited leaves the counter as it was.
void FieldManager::CheckAdjoiningCount(int x, int y, int& counter) {
    EnsureFlagGrids();
    CountGroup(x, y, counter, StartChainFromNth());
}

// Same count with row 0 as the limit, so a group may also reach through the rows above the chain
// rows.
void FieldManager::AllCheck_AdjoiningCount(int x, int y, int& counter) {
    EnsureFlagGrids();
    CountGroup(x, y, counter, 0);
}

void FieldManager::SetDeletePoins(int x, int y) { MarkGroup(x, y, StartChainFromNth()); }

// Recursive counterpart of CountGroup that writes DELETE instead of a flag. k is read before the
// cell is overwritten, and the neighbours are compared with that saved code; once a cell holds
// DELETE it no longer matches, so no cell is entered twice.
void FieldManager::MarkGroup(int x, int y, int topRow) {
    const int k = Code(y, x);
    // Only a poin can be marked: an empty or already marked cell would spread without end.
    if (!InField(y, x) || k == FieldData::NONE || k == FieldData::DELETE) return;
    FieldData::Field()(y, x) = FieldData::DELETE;
    if (engine::GameObject* poin = PoinAt(y, x)) m_deletePoins.emplace_back(poin);

    // Obstruction poins next to the group go with it: right, left, lower, upper.
    const std::pair<int, int> sides[] = {{y, x + 1}, {y, x - 1}, {y + 1, x}, {y - 1, x}};
    // Obstruction poins are taken but MarkGroup is not called on them, so this function does not
    // spread from one obstruction to the next. Those above topRow stay.
    for (const auto& [r, c] : sides)
        if (r >= topRow && Code(r, c) == FieldData::OJAMA) TakeForDelete(r, c);

    if (Code(y, x + 1) == k) MarkGroup(x + 1, y, topRow);
    if (Code(y, x - 1) == k) MarkGroup(x - 1, y, topRow);
    if (Code(y + 1, x) == k) MarkGroup(x, y + 1, topRow);
    if (y - 1 >= topRow && Code(y - 1, x) == k) MarkGroup(x, y - 1, topRow);
}

// Empties each cell that holds DELETE in both grids, whatever stood there before. The objects
// themselves are still listed in m_deletePoins, through which DeletePhaseTwo later destroys them.
void FieldManager::SetDeleteSpecialBlock() {
    auto& field = FieldData::Field();
    auto& poins = FieldData::Poins();
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (field(r, c) != FieldData::DELETE) continue;
            field(r, c) = FieldData::NONE;
            if (poins.InBounds(r, c)) poins(r, c).reset();
        }
    }
}

// Ends in one of three ways: a group was marked and the state becomes DELETE; nothing was marked
// but m_isFall was set, so the state stays for another search; or the throw is over and EndThrow
// moves on to CREATE.
void FieldManager::CheckChain() {
    InitCheckedFlg();
    const int first = StartChainFromNth();
    bool marked = false;
    for (int r = first; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            // Only colour poins start a group; cells marked earlier hold DELETE by now.
            if (!FieldData::IsColor(Code(r, c))) continue;
            // The flags last for the whole scan, so a group too small to clear is counted at its
            // first cell, and its other cells then leave this counter at 0.
            int counter = 0;
            CountGroup(c, r, counter, first);
            if (counter >= FieldData::CHAIN_VALUE) {
                MarkGroup(c, r, first);
                marked = true;
            }
        }
    }
    if (marked) {
        if (auto* score = ScoreManager::Instance()) score->AddDelteNum(static_cast<int>(m_deletePoins.size()));
        SetDeleteSpecialBlock();
        m_state = STATE::DELETE;
        return;
    }
    if (m_isFall) {
        m_isFall = false;  // the last fall moved something: search once more
        return;
    }
    EndThrow();
}

void FieldManager::EndThrow() {
    PoinsGenerator* generator = PoinsGenerator::Instance();
    if (generator) generator->CheckCreate();
    const int chain = ChainCount();
    // AllDeletePoin passes ALL_DELETE_CHAIN to the score and orders a block of its own, so a chain
    // of exactly that count earns no bonus here.
    if (generator && chain >= FieldData::CHAIN_BONUS && chain != FieldData::ALL_DELETE_CHAIN)
        generator->AddCreateSpecialBlockCount(3);
    m_state = STATE::CREATE;
}

// Each call runs one phase. Phase one is repeated until it sets m_isBeginDelete, and phase two
// until it clears that flag again.
void FieldManager::Delete() {
    if (!m_isBeginDelete) {
        DeletePhaseOne();
        return;
    }
    DeletePhaseTwo();
}

// Returns false while an animation or effect is still running and is then entered again from the
// top. Steps that must happen once per clear are therefore guarded by flags or placed after the
// last wait.
bool FieldManager::DeletePhaseOne() {
    if (auto* player = PlayerController::Instance()) player->InputEnd();
    // Collected once per clear, with a null entry kept for a block or poin that has no animator.
    if (!m_isDeleteAnimator) {
        m_touchSpecialBlockAnimators.clear();
        m_deletePoinAnimators.clear();
        for (const auto& block : m_touchSpecialBlock) m_touchSpecialBlockAnimators.emplace_back(AnimatorOf(block));
        for (const auto& poin : m_deletePoins) m_deletePoinAnimators.emplace_back(AnimatorOf(poin));
        m_isDeleteAnimator = true;
    }
    // The set-off blocks play their removal one after another.
    for (const auto& animator : m_touchSpecialBlockAnimators) {
        if (animator) {
            animator->SetBool(AnimationKey::POIN_REMOVE, true);
            if (!RemoveFinished(animator)) return false;
        }
        // Reached once this block's removal is over. With any set-off block the flag is up after
        // the loop, so the colour-chain display below and the combo wait in DeletePhaseTwo are
        // skipped.
        m_isDeleteLevelUp = true;
    }

    if (static_cast<int>(m_touchSpecialBlock.size()) >= ALL_DELETE_COUNT) {
        // Entered once per clear: the calls that wait for the effect must not add the chain and
        // order the extra block again.
        if (!m_isAllDelete) {
            AllDeletePoin();
            m_isAllDelete = true;
        }
        if (EffectManager* effects = EffectManager::Instance(); effects && !effects->FinishAllDeleteEffect()) return false;
    } else if (!m_isAllDelete && !m_isDeleteLevelUp && !m_deletePoins.empty()) {
        // The chain counter rises here, at the middle poin of the clear.
        const engine::GameObject* middle = m_deletePoins[m_deletePoins.size() / 2].get();
        // Half the size is the index, so four poins use index 2, the third one. A middle poin that
        // is already gone gives the default position.
        if (auto* score = ScoreManager::Instance()) score->DisplayChain(middle ? middle->transform().position().xy() : engine::Vec2{});
    }

    for (const auto& animator : m_deletePoinAnimators)
        if (animator) animator->SetBool(AnimationKey::POIN_REMOVE, true);
    // The sound, vibration, score and longest chain all read the count after it has risen above,
    // so they have to follow DisplayChain or AllDeletePoin.
    PlayChainSE();
    PlayChainVibration();
    // Cleared only after PlayChainVibration, which stays quiet while this list has entries.
    m_touchSpecialBlock.clear();
    m_touchSpecialBlockAnimators.clear();
    if (auto* score = ScoreManager::Instance()) score->UpdateScore();
    if (auto* effects = EffectManager::Instance()) effects->m_sequentiallyErasedCount = 0;
    m_longestChain = std::max(m_longestChain, ChainCount());
    m_isBeginDelete = true;
    return m_touchSpecialBlock.size() > 2 || !m_isLevelUpClear;
}

// Waits for the removal animations, and for a colour chain also for the combo display, before it
// counts, destroys and resets. The counting reads the flags and the list, so it has to come before
// the resets.
bool FieldManager::DeletePhaseTwo() {
    for (const auto& animator : m_deletePoinAnimators)
        if (!RemoveFinished(animator)) return false;
    const bool colourChain = !m_isAllDelete && !m_isDeleteLevelUp;
    if (colourChain) {
        if (const ScoreManager* score = ScoreManager::Instance(); score && !score->IsComboFinishedAnim()) return false;
    }

    // An all-clear counts a whole level; blocks alone and the level-up clear count nothing.
    if (m_isAllDelete) {
        // The clamp keeps the index inside LEVEL_UP for any level.
        const int level = std::clamp(m_levelUpIndex, 0, LevelData::MAX_LEVEL);
        m_totalDeletePoins += LevelData::LEVEL_UP[static_cast<size_t>(level)];
    } else if (colourChain) {
        m_totalDeletePoins += static_cast<int>(m_deletePoins.size());
    }
    // Counts the poins actually cleared, including those of an all-clear, unlike the total above,
    // which takes the level's table value there.
    if (!m_isLevelUpClear) m_clearedPoinCount += static_cast<int>(m_deletePoins.size());

    for (const auto& poin : m_deletePoins)
        if (engine::GameObject* object = poin.get()) engine::Destroy(object);
    m_deletePoins.clear();
    m_deletePoinAnimators.clear();
    m_isBeginDelete = false;
    m_isDeleteAnimator = false;
    m_isAllDelete = false;
    m_isDeleteLevelUp = false;
    m_isLevelUpClear = false;
    // FallFlick moves the objects and the grid in one state, while the other input types first let
    // MoveFall raise the objects and then shift the grid in FALL.
    m_state = GameData::InputType == INPUT_TYPE::FLICK ? STATE::FALL : STATE::MOVE_FALL;
    return m_touchSpecialBlock.size() > 2 || !m_isLevelUpClear;
}

// Empties the chain rows and adds their poins to the running clear, keeping the poin and animator
// lists in step. The first row is worked out once, before cells are emptied, because
// StartChainFromNth looks at those same cells.
void FieldManager::AllDeletePoin() {
    ScoreManager* score = ScoreManager::Instance();
    if (score) score->ClearDeleteNum();
    auto& field = FieldData::Field();
    auto& poins = FieldData::Poins();
    for (int r = StartChainFromNth(); r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            const int code = field(r, c);
            if (code == FieldData::NONE) continue;
            engine::GameObject* poin = PoinAt(r, c);
            engine::Animator* animator = AnimatorOf(poin);
            if (FieldData::IsSpecialBlock(code)) {
                // Special blocks start their removal at once; the other poins wait until
                // DeletePhaseOne has seen the effect finish.
                SetRemovalDrawOrder(poin);
                if (animator) animator->SetBool(AnimationKey::POIN_REMOVE, true);
            }
            if (poin) {
                m_deletePoins.emplace_back(poin);
                m_deletePoinAnimators.emplace_back(animator);
            }
            field(r, c) = FieldData::NONE;
            if (poins.InBounds(r, c)) poins(r, c).reset();
        }
    }
    if (score) {
        score->AddChain(FieldData::ALL_DELETE_CHAIN);
        score->AddDelteNum(static_cast<int>(m_deletePoins.size()));
    }
    if (auto* generator = PoinsGenerator::Instance()) generator->AddCreateSpecialBlockCount(1);
    if (auto* effects = EffectManager::Instance()) effects->AllDeleteEffect();
}

// Chain 3 gives (3 + 1) / 2 = 2 and chain 8 gives 9 / 2 = 4 by integer division.
std::string FieldManager::ChainSEKey(int chain) {
    // Two chain steps share a sound; everything past 8 (and an empty chain) has the last one.
    const int number = chain >= 1 && chain <= 8 ? (chain + 1) / 2 : AudioKey::CHAIN_SE_COUNT;
    return AudioKey::Numbered(AudioKey::CHAIN_SE, number);
}

// Chain 7 passes the rows for 3 and 6 and ends with 300; chain 2 passes none and gives 0, which
// PlayVibration ignores.
int FieldManager::ChainVibrationMs(int chain) {
    int ms = 0;
    for (const auto& v : kChainVibrations)
        if (chain >= v.fromChain) ms = v.milliseconds;
    return ms;
}

void FieldManager::PlayChainSE() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySE(ChainSEKey(ChainCount()));
}

void FieldManager::PlayChainVibration() {
    // Set-off blocks vibrate with their own blasts.
    if (!m_touchSpecialBlock.empty()) return;
    GameData::PlayVibration(ChainVibrationMs(ChainCount()));
}

// An unknown name is logged and returned as -1, so callers never receive NONE.
int FieldManager::GetPoinColor(const std::string& name) {
    const int code = FieldData::CodeFromName(name);
    if (code == FieldData::NONE) {
        engine::LogError("該当のポインが見つかりませんでした。");
        return -1;
    }
    return code;
}

// Below ALL_DELETE_COUNT each blast may vibrate. From there on, with n blocks touched, erased
// counts 0 to n - 1 vibrate and n does not.
bool FieldManager::IsVibrationSpecialBlock(int erasedContinuously) const {
    const int touched = static_cast<int>(m_touchSpecialBlock.size());
    return touched < ALL_DELETE_COUNT || erasedContinuously < touched;
}

bool FieldManager::IsCreateEffect() const {
    // Only a level-up clear is silent. m_isDeleteLevelUp is also set by the first set-off
    // block's removal, and a second block going off with it must still be heard.
    return m_touchSpecialBlock.size() > 2 || !m_isLevelUpClear;
}

}  // namespace bolubo
