#include "presentation/score_manager.h"

#include <algorithm>
#include <cmath>

#include "rules/score_data.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/effect_manager.h"
#include "presentation/score_num_ctrl_controller.h"
#include "rules/animation_key.h"
#include "rules/game_data.h"
#include "rules/user_data.h"

namespace bolubo {
namespace {

// Local x of the level digits (canvas units), by the number of digits; ones first.
constexpr float kLevelDigitX[3][3] = {
    {-50.0f, 0.0f, 0.0f},
    {-30.0f, -70.0f, 0.0f},
    {-18.0f, -53.0f, -82.0f},
};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Digit objects carry either a world sprite (the chain read-out) or an interface image (the level).
void SetSprite(const engine::Ref<engine::GameObject>& object, const std::string& sprite) {
    if (!object) return;
    if (auto* renderer = object->GetComponent<engine::SpriteRenderer>()) renderer->sprite = sprite;
    if (auto* image = object->GetComponent<engine::Image>()) image->sprite = sprite;
}

const std::string& DigitSprite(const std::vector<std::string>& sprites, int no) {
    static const std::string none;
    if (no < 0 || no > 9) no = 0;
    return static_cast<size_t>(no) < sprites.size() ? sprites[static_cast<size_t>(no)] : none;
}

}  // namespace

ScoreData& ScoreManager::Record() { return GameData::User().scoreData; }

void ScoreManager::Start() {
    UserData::LevelDisplay = [](int) {
        if (auto* manager = ScoreManager::TryInstance()) manager->DisplayLevel();
    };
}

void ScoreManager::OnDestroy() {
    // Another round scene's manager may already have taken over the display.
    ScoreManager* current = TryInstance();
    if (!current || current == this) UserData::LevelDisplay = nullptr;
}

void ScoreManager::Begin() {
    SetActive(m_levelUpUI, true);
    m_chainAnimator = m_chainUI ? m_chainUI->GetComponent<engine::Animator>() : nullptr;
    m_levelUpAnimator = m_levelUpUI ? m_levelUpUI->GetComponent<engine::Animator>() : nullptr;

    ScoreNumCtrlController* digits = ScoreNumCtrlController::Instance();
    if (digits) digits->Begin();
    Record().Initialize();
    if (digits) digits->View(Record().Score());

    Initialize();
    DisplayLevel();
}

void ScoreManager::Initialize() {
    SetActive(m_chainUI, false);
    for (const auto& digit : m_chainNumbers) SetActive(digit, false);
    SetActive(m_chainNumberBack, false);
    // Chain counts only grow within a throw; back at rest, the next throw's chain 1 is a new state.
    if (m_chainAnimator && m_chainAnimator->controller())
        m_chainAnimator->Play(m_chainAnimator->controller()->defaultState);
    Record().SetChain(0);
}

void ScoreManager::DisplayChain(engine::Vec2 pos) {
    Record().SetChain(Record().Chain() + 1);
    SetActive(m_chainUI, false);

    engine::Vec3 readout = LONG_CHAIN_POS;
    engine::Vec3 burst = LONG_CHAIN_POS;
    if (Record().Chain() <= MAX_CHAIN_COUNT) {
        // Short chains stay beside the clear, kept clear of the screen edges; their clip rises
        // from there. Longer ones show at one fixed place, where their clip holds still.
        const float x = std::clamp(pos.x, CHAIN_MIN_X, CHAIN_MAX_X);
        readout = {x, std::clamp(pos.y - CHAIN_READOUT_DROP, CHAIN_MIN_Y, CHAIN_MAX_Y), 0};
        burst = {x, std::clamp(pos.y, CHAIN_MIN_Y, CHAIN_MAX_Y), 0};
    }
    if (m_chainUI) m_chainUI->transform().SetPosition(readout);
    // The burst's cue shows the number; without a burst, show it at once so the step can end.
    EffectManager* effects = EffectManager::Instance();
    if (!effects || !effects->ComboEffect(burst)) ChainAnimation(burst.xy());
}

void ScoreManager::ChainAnimation(engine::Vec2 /*pos*/) {
    const int chain = Record().Chain();
    const int digits = GetDigit(chain);
    for (int index = 0; index < digits && index < static_cast<int>(m_chainNumbers.size()); ++index) {
        ChangeChainSprite(GetPointDigit(chain, index + 1), index);
        SetActive(m_chainNumbers[static_cast<size_t>(index)], true);
    }
    if (digits >= 2) {
        SetActive(m_chainNumberBack, false);
    } else if (chain == 1) {
        // A single clear shows no combo.
        if (!m_chainNumbers.empty()) SetActive(m_chainNumbers[0], false);
        SetActive(m_chainNumberBack, false);
        SetActive(m_comboImg, false);
    } else {
        SetActive(m_comboImg, true);
        SetActive(m_chainNumberBack, true);
        SetSprite(m_chainNumberBack, DigitSprite(m_chainBigNumSprite.empty() ? m_chainNumSprite : m_chainBigNumSprite, chain));
    }
    SetActive(m_chainUI, true);
    if (m_chainAnimator) m_chainAnimator->SetTrigger(AnimationKey::COMBO + std::to_string(chain));
}

void ScoreManager::DisplayLevel() {
    const int shown = GameData::User().UserLevel + 1;
    const int digits = GetDigit(shown);
    for (int index = 0; index < static_cast<int>(m_levelNumbers.size()); ++index) {
        const auto& object = m_levelNumbers[static_cast<size_t>(index)];
        if (!object) continue;
        if (index >= digits) {
            // A lower level than before (the developer panel) must not keep a stale digit.
            object->SetActive(false);
            continue;
        }
        ChangeLevelSprite(GetPointDigit(shown, index + 1), index);
        object->SetActive(true);
        if (digits <= 3) {
            const float x = kLevelDigitX[digits - 1][index];
            if (auto* rect = object->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = {x, LEVEL_DIGIT_Y};
            else
                object->transform().SetLocalPosition({x, LEVEL_DIGIT_Y, 0});
        }
    }
}

void ScoreManager::UpdateScore() {
    Record().AddScore();
    if (auto* digits = ScoreNumCtrlController::Instance()) digits->View(Record().Score());
}

void ScoreManager::AddDelteNum(int i) { Record().AddDeleteNum(i); }

void ScoreManager::ClearDeleteNum() { Record().ClearDeleteNum(); }

void ScoreManager::AddChain(int num) { Record().AddChain(num); }

int ScoreManager::GetChain() const { return Record().Chain(); }

void ScoreManager::SetAnimation(const std::string& str, bool flg) {
    if (str != AnimationKey::LEVEL_UP || flg == m_isLevelUpAnimation) return;
    if (m_levelUpAnimator) m_levelUpAnimator->SetBool(AnimationKey::LEVEL_UP, flg);
    m_isLevelUpAnimation = flg;
}

void ScoreManager::SetNextAdsUI(bool flg) { SetActive(m_nextAdsUI, flg); }

bool ScoreManager::IsComboFinishedAnim() const {
    const std::string state = AnimationKey::COMBO + std::to_string(Record().Chain());
    // Without the read-out, or for a chain its clips do not reach, there is nothing to wait for:
    // the round must never hang on a missing animation.
    const engine::Animator* animator = m_chainAnimator.get();
    if (!animator || !animator->controller() || !animator->controller()->FindState(state)) return true;
    return GameData::FinishedAnim(state, animator);
}

void ScoreManager::ScaleChainDigits(float scale) {
    const engine::Vec3 size{scale, scale, 1};
    for (const auto& digit : m_chainNumbers)
        if (digit) digit->transform().SetLocalScale(size);
    if (m_chainNumberBack) m_chainNumberBack->transform().SetLocalScale(size);
    if (m_comboImg) m_comboImg->transform().SetLocalScale(size);
}

void ScoreManager::Pause() { ScaleChainDigits(0); }

void ScoreManager::ReStart() { ScaleChainDigits(1); }

int ScoreManager::GetDigit(int num) {
    if (num <= 0) return 1;
    int digits = 0;
    for (; num > 0; num /= 10) ++digits;  // exact where log10 can round at powers of ten
    return digits;
}

int ScoreManager::GetPointDigit(int num, int digit) {
    int divisor = 1;
    for (int i = 1; i < digit; ++i) divisor *= 10;
    return (num / divisor) % 10;
}

void ScoreManager::ChangeChainSprite(int no, int index) {
    if (index < 0 || index >= static_cast<int>(m_chainNumbers.size())) return;
    SetSprite(m_chainNumbers[static_cast<size_t>(index)], DigitSprite(m_chainNumSprite, no));
}

void ScoreManager::ChangeLevelSprite(int no, int index) {
    if (index < 0 || index >= static_cast<int>(m_levelNumbers.size())) return;
    SetSprite(m_levelNumbers[static_cast<size_t>(index)], DigitSprite(m_levelNumSprite, no));
}

}  // namespace bolubo
