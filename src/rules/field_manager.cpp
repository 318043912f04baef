/*
 * Runs a round as a state machine that takes one step per frame. IUpdate first counts the poins
 * that have sunk too low, then dispatches on m_state: Create tests for a level-up or an
 * advertisement, Flick waits until aiming ends, and Move waits until the thrown poin stops and
 * then picks the kind of fall. The steps share FieldData's grids and two flag grids that must have
 * the same dimensions. Clearing moves objects out of the grid into m_deletePoins, and Begin has to
 * prepare all of this before the first IUpdate.
 */
#include "rules/field_manager.h"

#include <algorithm>

#include "input/player_controller.h"
#include "pieces/back_ground_manager.h"
#include "pieces/enemy_manager.h"
#include "pieces/level_data.h"
#include "pieces/poins_generator.h"
#include "online/ads_manager.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/score_manager.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/game_over_manager.h"
#include "shell/camera_controller.h"

namespace bolubo {

// The sizes come from the static dimensions, not from the field grid. Begin compares them with the
// real grid later and replaces them where they differ.
void FieldManager::Awake() {
    SingletonComponent<FieldManager>::Awake();
    m_checkedFlg = Grid<uint8_t>(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, 0);
    m_fallFlg = Grid<uint8_t>(FieldData::FIELD_HEIGHT, FieldData::FIELD_WIDTH, 0);
}

// --- cell helpers

int FieldManager::Rows() { return FieldData::Field().rows(); }
int FieldManager::Cols() { return FieldData::Field().cols(); }

bool FieldManager::InField(int row, int column) { return FieldData::Field().InBounds(row, column); }

// A cell outside the grid reads as NONE, so neighbour and area scans can step over an edge without
// a test of their own.
int FieldManager::Code(int row, int column) {
    return InField(row, column) ? FieldData::Field()(row, column) : static_cast<int>(FieldData::NONE);
}

engine::GameObject* FieldManager::PoinAt(int row, int column) {
    const auto& poins = FieldData::Poins();
    return poins.InBounds(row, column) ? poins(row, column).get() : nullptr;
}

// A grid that already fits keeps its flags; one that is replaced starts again with all flags at 0.
void FieldManager::EnsureFlagGrids() {
    // The field may have been rebuilt with another size since this manager was created.
    if (m_checkedFlg.rows() != Rows() || m_checkedFlg.cols() != Cols()) m_checkedFlg = Grid<uint8_t>(Rows(), Cols(), 0);
    if (m_fallFlg.rows() != Rows() || m_fallFlg.cols() != Cols()) m_fallFlg = Grid<uint8_t>(Rows(), Cols(), 0);
}

// Bounds are tested against the flag grid itself, because its size can differ from the field's
// until EnsureFlagGrids has run.
bool FieldManager::fallFlg(int row, int column) const {
    return m_fallFlg.InBounds(row, column) && m_fallFlg(row, column) != 0;
}

// The object is listed before the cell's reference is reset, since afterwards the cell no longer
// leads to it. Taking the same cell twice lists the object once: the second call finds an empty
// reference.
void FieldManager::TakeForDelete(int row, int column) {
    if (!InField(row, column)) return;
    FieldData::Field()(row, column) = FieldData::NONE;
    auto& poins = FieldData::Poins();
    if (poins.InBounds(row, column)) {
        if (engine::GameObject* poin = poins(row, column).get()) m_deletePoins.emplace_back(poin);
        poins(row, column).reset();
    }
}

void FieldManager::InitCheckedFlg() {
    EnsureFlagGrids();
    m_checkedFlg.Fill(0);
}

// --- the round

void FieldManager::Begin() {
    // The order matters: Initialize settles the level first, and FieldData::Begin must come before
    // EnsureFlagGrids so that the flags are measured against this round's field.
    Initialize();
    FieldData::Begin();
    EnsureFlagGrids();
    if (auto* camera = CameraController::Instance()) camera->Begin();
    if (auto* generator = PoinsGenerator::Instance()) generator->Begin();
    if (auto* score = ScoreManager::Instance()) score->Begin();
    if (auto* enemies = EnemyManager::Instance()) enemies->Begin();
    if (auto* player = PlayerController::Instance()) player->Begin();
    if (auto* effects = EffectManager::Instance()) effects->Begin();
    if (auto* backdrop = BackGroundManager::Instance()) backdrop->Begin();
    // Initialize reads this flag to keep the level of a continued round, so it may only be cleared
    // after that call. Unless it is set again, the next Begin starts from a fresh level.
    GameData::RetryAdsFlg = false;
}

void FieldManager::Initialize() {
    UserData& user = GameData::User();
    // A continued round keeps the level it had.
    if (!GameData::RetryAdsFlg) {
        // Score attack starts at level 0 unless DebugLevelFlg is set; the other modes start at the
        // user's chosen start level.
        const bool stageStart = GameData::ModeType != MODE_TYPE::SCORE_ATTACK || GameData::DebugLevelFlg;
        user.UserLevel = stageStart ? user.StartUserLevel : 0;
    }
    // MAX_LEVEL itself is allowed and means that no level-up threshold is left; GetNextState tests
    // for it before it reads the table.
    m_levelUpIndex = std::clamp(user.UserLevel, 0, LevelData::MAX_LEVEL);
}

GAME_STATE FieldManager::IUpdate() {
    if (!IsGamePlaying()) {
        if (auto* audio = AudioManager::Instance()) audio->StopBGM();
        return GAME_STATE::OVER;
    }
    IUpdater();
    // One step runs per call, so a state set inside a step takes effect on the next frame. Only
    // Create can hand the caller something other than PLAY.
    switch (m_state) {
        case STATE::CREATE: return Create();
        case STATE::FLICK: Flick(); break;
        case STATE::MOVE: Move(); break;
        case STATE::MOVE_FALL: MoveFall(); break;
        case STATE::FALL: Fall(); break;
        case STATE::CHECK_CHAIN: CheckChain(); break;
        case STATE::DELETE: Delete(); break;
    }
    return GAME_STATE::PLAY;
}

void FieldManager::IUpdater() {
    if (auto* effects = EffectManager::Instance()) effects->CheckPlayEffect();
    if (auto* backdrop = BackGroundManager::Instance()) backdrop->IUpdate();
}

bool FieldManager::IsGamePlaying() {
    // Every frame of a round: the grids are read directly, not cell by checked cell.
    const Grid<int>& field = FieldData::Field();
    const Grid<FieldData::PoinRef>& poins = FieldData::Poins();
    const int rows = field.rows(), cols = field.cols();
    // One size comparison up front spares the loop a bounds test per cell; the test is made only
    // when the object grid is smaller than the code grid.
    const bool poinsCover = poins.rows() >= rows && poins.cols() >= cols;
    int below = 0;
    // Row 0 is where new rows enter; it never counts.
    for (int r = rows - 1; r >= 1; --r) {
        for (int c = 0; c < cols; ++c) {
            if (field(r, c) == FieldData::NONE) continue;
            const engine::GameObject* poin = poinsCover || poins.InBounds(r, c) ? poins(r, c).get() : nullptr;
            if (poin && poin->transform().position().y < FieldData::GAME_OVER_LINE_Y) ++below;
        }
    }
    // Danger reaches 1.0 just as the round ends: 4 poins below the line give 0.4, 9 give 0.9 and
    // play goes on, 10 give 1.0 and the result is false.
    const float danger = static_cast<float>(below) / 10.0f;
    // Called with nothing below as well, so that the warning is switched off once the poins have
    // been cleared.
    if (auto* backdrop = BackGroundManager::Instance()) backdrop->PlaySkullAnimation(below > 0, below > 0 ? danger : 0.0f);
    if (auto* gameOver = GameOverManager::Instance()) gameOver->GameOverEffectAnimation(danger);
    return below < FieldData::MAX_OUT_POINS;
}

GAME_STATE FieldManager::Create() {
    // The chain counter restarts with every throw.
    if (auto* score = ScoreManager::Instance()) score->Initialize();
    switch (GetNextState()) {
        case NEXT_LEVEL_UP:
            GameData::User().SetUserClearLevel(m_levelUpIndex);
            if (auto* audio = AudioManager::Instance()) audio->PlaySE(AudioKey::LEVELUP_SE);
            if (auto* score = ScoreManager::Instance()) score->SetAnimation("LevelUp", true);
            // m_state stays at CREATE here and for an advertisement. If nothing else changes it,
            // the next IUpdate repeats the level test with the reduced count before aiming starts.
            return GAME_STATE::LEVEL_UP;
        case NEXT_ADS: {
            // With no advertisement to show, the advertisement manager has already gone on to
            // the tap prompt.
            const GameManager* game = GameManager::Instance();
            return game && game->state() == GAME_STATE::START ? GAME_STATE::START : GAME_STATE::ADS;
        }
        default:
            if (auto* player = PlayerController::Instance()) player->Initialize();
            m_state = STATE::FLICK;
            return GAME_STATE::PLAY;
    }
}

// Not a plain query: it spends the cleared poins it counts, so call it once per decision. Several
// levels can be gained in one call and are reported as a single level-up. If the next two
// thresholds were 30 and 40, a count of 75 would gain both levels and carry 5 over.
int FieldManager::GetNextState() {
    bool gained = false;
    while (m_levelUpIndex >= 0 && m_levelUpIndex < LevelData::MAX_LEVEL &&
           m_totalDeletePoins >= LevelData::LEVEL_UP[static_cast<size_t>(m_levelUpIndex)]) {
        m_totalDeletePoins -= LevelData::LEVEL_UP[static_cast<size_t>(m_levelUpIndex)];
        ++m_levelUpIndex;
        gained = true;
    }
    if (gained) return NEXT_LEVEL_UP;

    if (m_levelUpIndex >= LevelData::MAX_LEVEL && GameData::AdsFlg && m_totalDeletePoins >= MAX_LEVEL_ADS_MARK_COUNT) {
        ScoreManager* score = ScoreManager::Instance();
        if (score) score->SetNextAdsUI(true);
        if (m_totalDeletePoins >= LevelData::MAX_LEVEL_ADS_DELETE_COUNT) {
            // The count is spent before the advertisement manager is looked up, so without a
            // manager the next offer still has to be earned anew. Poins beyond the threshold carry
            // over.
            m_totalDeletePoins -= LevelData::MAX_LEVEL_ADS_DELETE_COUNT;
            if (score) score->SetNextAdsUI(false);
            // Without the advertisement manager nothing would bring the round back: play on.
            AdsManager* ads = AdsManager::Instance();
            if (!ads) return NEXT_GO_ON;
            ads->ShowAd(AdType::LevelUp);
            return NEXT_ADS;
        }
    }
    return NEXT_GO_ON;
}

void FieldManager::Flick() {
    PlayerController* player = PlayerController::Instance();
    if (!player) return;  // nothing to aim with
    if (player->IUpdate()) {
        // A special-block tap inside the controller has already moved on to DELETE.
        if (m_state != STATE::FLICK) return;
        if (auto* enemies = EnemyManager::Instance()) enemies->IUpdate();
        return;
    }
    // The controller can also change the state in the frame in which it reports the end of aiming.
    // Leaving here keeps that state and does not count a block tap as a throw.
    if (m_state != STATE::FLICK) return;
    player->InputEnd();
    m_state = STATE::MOVE;
    ++m_throwCount;
}

void FieldManager::Move() {
    // A true result means the poin is still travelling. Without a controller the step counts as
    // finished, so the round does not hang here.
    if (PlayerController* player = PlayerController::Instance(); player && player->Move()) return;
    m_state = GameData::InputType == INPUT_TYPE::FLICK ? STATE::FALL : STATE::MOVE_FALL;
    if (auto* enemies = EnemyManager::Instance()) enemies->RevisePos();
}

void FieldManager::SetDeleteLevelUp(int line) {
    const size_t before = m_deletePoins.size();
    const int first = StartChainFromNth();
    const int end = first + std::clamp(line, 0, Rows());
    // Special blocks are taken like ordinary poins here and do not set off their areas.
    for (int r = first; r < end && r < Rows(); ++r)
        for (int c = 0; c < Cols(); ++c)
            if (Code(r, c) != FieldData::NONE) TakeForDelete(r, c);
    // The list may already hold objects, so its growth is what tells whether a cell was taken. If
    // none was, the state and both level-up flags stay as they were.
    if (m_deletePoins.size() == before) return;
    // The special blocks removed here are generated again.
    if (auto* generator = PoinsGenerator::Instance()) generator->SetSpecialBlockCount(GetDeleteSpecialBlockCount());
    m_isDeleteLevelUp = true;
    m_isLevelUpClear = true;
    m_state = STATE::DELETE;
}

}  // namespace bolubo
