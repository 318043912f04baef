#pragma once
// The round's short visual effects: the touch flash on a special block, the five blasts, the
// all-clear burst and the chain burst. Every live instance is kept with its animation and
// destroyed once that animation has played to its end. Each blast also vibrates.
#include <array>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "rules/singleton_component.h"

namespace bolubo {

class EffectManager : public SingletonComponent<EffectManager> {
public:
    using InstanceRef = engine::Ref<engine::GameObject>;
    using AnimatorRef = engine::Ref<engine::Animator>;

    static constexpr int COMBO_EFFECT_COUNT = 5;
    static constexpr int ORDINARY_VIBRATION_MS = 300;
    static constexpr int LAST_BLAST_VIBRATION_MS = 800;  // the last of three or more blocks set off together

    // The live instances of one kind of effect and, in the same order, their animations.
    struct EffectKind {
        std::string finishState;  // the animation state whose end removes an instance
        std::vector<InstanceRef> instances;
        std::vector<AnimatorRef> animators;
    };

    // Template names, set by the scene.
    std::string m_touchEffect;
    std::string m_horizontalLineEffect;
    std::string m_verticalLineEffect;
    std::string m_diagonal_R_BlockEffect;
    std::string m_diagonal_L_BlockEffect;
    std::string m_aroundBlockEffect;
    std::string m_allDeleteEffect;
    std::array<std::string, COMBO_EFFECT_COUNT> m_comboEffects;

    // Special-block blasts in the current clearing step.
    int m_sequentiallyErasedCount = 0;

    EffectManager();
    void Begin();
    // Destroys the instances whose animation has ended.
    void CheckPlayEffect();

    void TouchEffect(engine::Vec3 pos);
    void HorizontalLineEffect(engine::Vec3 pos);
    void VerticalLineEffect(engine::Vec3 pos);
    void Diagonal_R_BlockEffect(engine::Vec3 pos);
    void Diagonal_L_BlockEffect(engine::Vec3 pos);
    void AroundBlockEffect(engine::Vec3 pos);
    void AllDeleteEffect();
    // The chain burst; its template grows with the chain count. False when none could be made.
    bool ComboEffect(engine::Vec3 pos);
    // True, and the blast count back to 0, when no all-clear burst is alive.
    bool FinishAllDeleteEffect();
    void SetSequentiallyErasedCount(int value) { m_sequentiallyErasedCount = value; }
    // 300 ms for a blast, 800 ms for the last of three or more set off together.
    void PlayVibration();

    // Which of the five chain templates a chain count picks.
    static int ComboEffectIndex(int chain);

    // Live instances, for the round's read-outs and tests.
    const std::vector<InstanceRef>& touchEffects() const { return m_touch.instances; }
    const std::vector<InstanceRef>& horizontalLineEffects() const { return m_horizontalLine.instances; }
    const std::vector<InstanceRef>& verticalLineEffects() const { return m_verticalLine.instances; }
    const std::vector<InstanceRef>& diagonalREffects() const { return m_diagonalR.instances; }
    const std::vector<InstanceRef>& diagonalLEffects() const { return m_diagonalL.instances; }
    const std::vector<InstanceRef>& aroundEffects() const { return m_around.instances; }
    const std::vector<InstanceRef>& allDeleteEffects() const { return m_allDelete.instances; }
    const std::vector<InstanceRef>& comboEffects() const { return m_combo.instances; }

private:
    bool Spawn(EffectKind& kind, const std::string& templateName, engine::Vec3 pos, bool specialBlockScale);
    void Blast(EffectKind& kind, const std::string& templateName, engine::Vec3 pos);
    static void CleanUp(EffectKind& kind);
    // All kinds, in the order the clean-up walks them.
    std::array<EffectKind*, 8> Kinds();

    EffectKind m_touch;
    EffectKind m_horizontalLine;
    EffectKind m_verticalLine;
    EffectKind m_diagonalR;
    EffectKind m_diagonalL;
    EffectKind m_around;
    EffectKind m_allDelete;
    EffectKind m_combo;
    float m_specialBlockScale = 1.0f;  // the poin size of the round, applied to the five blasts
};

}  // namespace bolubo
