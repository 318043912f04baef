/*
 * Spawns the round's short effects from named templates and removes them once their animation has
 * ended. The public effect calls go through Spawn, the five special-block ones by way of Blast,
 * which vibrates first; Spawn files the new object and its animator in the lists of one kind.
 * CheckPlayEffect has to be called repeatedly, since nothing else here takes entries out of those
 * lists. Begin sets the scale the blasts share, so it belongs before the first blast of a round.
 * The blast counter links the vibration strength to FinishAllDeleteEffect, which resets it.
 */
#include "presentation/effect_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"

namespace bolubo {

namespace {
constexpr engine::Vec3 kAllDeletePos{0.0f, 1.0f, 0.0f};
}  // namespace

// CheckPlayEffect reaches the kinds only through this list, so a kind left out of it would keep
// its finished instances.
std::array<EffectManager::EffectKind*, 8> EffectManager::Kinds() {
    return {&m_touch, &m_horizontalLine, &m_verticalLine, &m_diagonalR, &m_diagonalL, &m_around, &m_allDelete, &m_combo};
}

// Each name has to match the state of the clip that RegisterEffectTemplates gives the same kind,
// because CleanUp asks for the end of exactly that state.
EffectManager::EffectManager() {
    m_touch.finishState = AnimationKey::TOUCH;
    m_horizontalLine.finishState = AnimationKey::HORIZONTAL_LINE;
    m_verticalLine.finishState = AnimationKey::VERTICAL_LINE;
    m_diagonalR.finishState = AnimationKey::DIAGONAL_R_BLOCK;
    m_diagonalL.finishState = AnimationKey::DIAGONAL_L_BLOCK;
    m_around.finishState = AnimationKey::AROUND_BLOCK;
    m_allDelete.finishState = AnimationKey::ALL_DELETE_EFFECT;
    m_combo.finishState = AnimationKey::COMBO_EFFECT;
}

void EffectManager::Begin() {
    // The blasts cover a poin's cell, which shrinks as the field widens.
    m_specialBlockScale = FieldData::POINS_SIZE;
}

void EffectManager::CleanUp(EffectKind& kind) {
    // One pass removes each finished instance; the one that would move into its place is tested
    // on the next pass, so after a removal the walk skips the following instance.
    std::vector<InstanceRef> instances;
    std::vector<AnimatorRef> animators;
    for (size_t i = 0; i < kind.instances.size(); ++i) {
        // Tested first so that a destroyed instance is dropped without asking about its animation
        // or destroying it twice.
        const bool gone = !kind.instances[i];  // destroyed by someone else, e.g. its scene
        if (gone || GameData::FinishedAnim(kind.finishState, kind.animators[i].get())) {
            if (!gone) engine::Destroy(kind.instances[i].get());
            // The successor is kept untested: with A and B both finished in [A, B, C], this pass
            // destroys A, keeps B and tests C; B goes on the next pass.
            if (i + 1 < kind.instances.size()) {
                instances.push_back(kind.instances[i + 1]);
                animators.push_back(kind.animators[i + 1]);
                ++i;
            }
            continue;
        }
        instances.push_back(kind.instances[i]);
        animators.push_back(kind.animators[i]);
    }
    kind.instances = std::move(instances);
    kind.animators = std::move(animators);
}

void EffectManager::CheckPlayEffect() {
    for (EffectKind* kind : Kinds()) CleanUp(*kind);
}

// Both lists grow together, which keeps index i of one matching index i of the other; a missing
// template returns before either is touched.
bool EffectManager::Spawn(EffectKind& kind, const std::string& templateName, engine::Vec3 pos, bool specialBlockScale) {
    engine::GameObject* instance = engine::Templates::Instantiate(templateName, pos);
    if (!instance) {
        engine::LogError("エフェクトのテンプレートがありません: " + templateName);
        return false;
    }
    if (specialBlockScale) instance->transform().SetLocalScale({m_specialBlockScale, m_specialBlockScale, 1});
    kind.instances.emplace_back(instance);
    kind.animators.emplace_back(instance->GetComponentInChildren<engine::Animator>());
    return true;
}

// The vibration comes first and does not depend on Spawn, so a blast is counted even when its
// template is missing.
void EffectManager::Blast(EffectKind& kind, const std::string& templateName, engine::Vec3 pos) {
    PlayVibration();
    Spawn(kind, templateName, pos, true);
}

void EffectManager::TouchEffect(engine::Vec3 pos) { Spawn(m_touch, m_touchEffect, pos, false); }
void EffectManager::HorizontalLineEffect(engine::Vec3 pos) { Blast(m_horizontalLine, m_horizontalLineEffect, pos); }
void EffectManager::VerticalLineEffect(engine::Vec3 pos) { Blast(m_verticalLine, m_verticalLineEffect, pos); }
void EffectManager::Diagonal_R_BlockEffect(engine::Vec3 pos) { Blast(m_diagonalR, m_diagonal_R_BlockEffect, pos); }
void EffectManager::Diagonal_L_BlockEffect(engine::Vec3 pos) { Blast(m_diagonalL, m_diagonal_L_BlockEffect, pos); }
void EffectManager::AroundBlockEffect(engine::Vec3 pos) { Blast(m_around, m_aroundBlockEffect, pos); }
void EffectManager::AllDeleteEffect() { Spawn(m_allDelete, m_allDeleteEffect, kAllDeletePos, false); }

int EffectManager::ComboEffectIndex(int chain) {
    // Chains 1-2, 3-4, 5-6, 7-8 and 9 on each have their own burst.
    if (chain < 3) return 0;
    // Integer division pairs the chains: 3 and 4 give 1, 7 and 8 give 3, and 12 gives 5, capped to
    // 4. The early return also keeps a negative chain from producing a negative index.
    return std::min((chain - 1) / 2, COMBO_EFFECT_COUNT - 1);
}

bool EffectManager::ComboEffect(engine::Vec3 pos) {
    // The chain is read at the moment of the call, so the score data must already hold the new
    // count.
    const int chain = GameData::User().scoreData.Chain();
    return Spawn(m_combo, m_comboEffects[static_cast<size_t>(ComboEffectIndex(chain))], pos, false);
}

bool EffectManager::FinishAllDeleteEffect() {
    // References are tested rather than the list's size, since a destroyed instance stays listed
    // until the next clean-up.
    const bool alive = std::any_of(m_allDelete.instances.begin(), m_allDelete.instances.end(),
                                   [](const InstanceRef& instance) { return static_cast<bool>(instance); });
    if (alive) return false;
    m_sequentiallyErasedCount = 0;
    return true;
}

void EffectManager::PlayVibration() {
    // Counted before the question is asked, so the first blast after a reset is number 1.
    const int n = ++m_sequentiallyErasedCount;
    // Without the field's verdict every blast counts as an ordinary one.
    const FieldManager* field = FieldManager::TryInstance();
    const bool ordinary = !field || field->IsVibrationSpecialBlock(n);
    GameData::PlayVibration(ordinary ? ORDINARY_VIBRATION_MS : LAST_BLAST_VIBRATION_MS);
}

}  // namespace bolubo
