#pragma once
// The round's front for the score record and its read-outs: the chain number next to the
// cleared poins, the level number, the level-up banner and the notice that an advertisement
// follows the next level-up.
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "rules/singleton_component.h"

namespace bolubo {

class ScoreData;

class ScoreManager : public SingletonComponent<ScoreManager> {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // Chains up to this are shown next to the clear, longer ones at a fixed place.
    static constexpr int MAX_CHAIN_COUNT = 8;
    static constexpr float CHAIN_MIN_X = -1.35f, CHAIN_MAX_X = 1.2f;  // world units
    static constexpr float CHAIN_MIN_Y = -1.95f, CHAIN_MAX_Y = 5.1f;  // world units
    static constexpr float CHAIN_READOUT_DROP = 2.0f;                // read-out below the clear, world units
    static constexpr engine::Vec3 LONG_CHAIN_POS{0.0f, 2.0f, 0.0f};
    static constexpr float LEVEL_DIGIT_Y = 50.0f;                    // canvas units

    // Scene objects and sprites, set by the scene. Digit lists are ones first.
    ObjectRef m_chainUI;
    ObjectRef m_levelUpUI;
    ObjectRef m_nextAdsUI;
    std::vector<ObjectRef> m_chainNumbers;
    ObjectRef m_chainNumberBack;
    std::vector<ObjectRef> m_levelNumbers;
    ObjectRef m_comboImg;
    std::vector<std::string> m_chainNumSprite;  // index = digit; also index = chain for the large number
    std::vector<std::string> m_chainBigNumSprite;  // the large number's own art, index = chain; empty: m_chainNumSprite
    std::vector<std::string> m_levelNumSprite;  // index = digit

    void Start() override;
    void OnDestroy() override;

    void Begin();
    // Hides the chain read-out and its digits; chain count to 0.
    void Initialize();
    // Counts a clearing step and starts the chain burst near pos.
    void DisplayChain(engine::Vec2 pos);
    // Shows the chain number (the chain burst's cue); pos is not used.
    void ChainAnimation(engine::Vec2 pos);
    void DisplayLevel();
    void UpdateScore();
    void AddDelteNum(int i);
    void ClearDeleteNum();
    void AddChain(int num);
    int GetChain() const;
    void SetAnimation(const std::string& str, bool flg);
    void SetNextAdsUI(bool flg);
    bool IsLevelUpFinishedAnim() const { return !m_isLevelUpAnimation; }
    bool IsComboFinishedAnim() const;
    void Pause();
    void ReStart();

    // Digit helpers.
    static int GetDigit(int num);
    static int GetPointDigit(int num, int digit);
    void ChangeChainSprite(int no, int index);
    void ChangeLevelSprite(int no, int index);

    const engine::Animator* chainAnimator() const { return m_chainAnimator.get(); }
    const engine::Animator* levelUpAnimator() const { return m_levelUpAnimator.get(); }

private:
    static ScoreData& Record();
    void ScaleChainDigits(float scale);

    engine::Ref<engine::Animator> m_chainAnimator;
    engine::Ref<engine::Animator> m_levelUpAnimator;
    bool m_isLevelUpAnimation = false;
};

}  // namespace bolubo
