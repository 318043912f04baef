/*
 * Turns a named clip event into a member call by looking the name up in one table. Special-block
 * events go through Blast, which asks the field manager first and then plays one sound and one
 * effect at this object's position. The combo and level-up events report back to the score
 * manager, whose waiting checks depend on them, and the last two only play a sound.
 */
#include "rules/animation_event.h"

#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/score_manager.h"
#include "rules/animation_key.h"
#include "rules/field_manager.h"

namespace bolubo {
namespace {

using Operation = void (AnimationEvent::*)();
struct EventEntry {
    const char* name;
    Operation operation;
};
// A new event needs a row here as well as its name and method, or OnAnimationEvent will not find
// it.
constexpr EventEntry kEvents[] = {
    {AnimationEvent::HORIZONTAL_LINE_TRIGGER, &AnimationEvent::HorizontalLineTrigger},
    {AnimationEvent::VERTICAL_LINE_TRIGGER, &AnimationEvent::VerticalLineTrigger},
    {AnimationEvent::DIAGONAL_L_TRIGGER, &AnimationEvent::Diagonal_L_Trigger},
    {AnimationEvent::DIAGONAL_R_TRIGGER, &AnimationEvent::Diagonal_R_Trigger},
    {AnimationEvent::AROUND_TRIGGER, &AnimationEvent::Around_Trigger},
    {AnimationEvent::COMBO_TRIGGER, &AnimationEvent::Combo_Trigger},
    {AnimationEvent::LEVEL_UP_TRIGGER, &AnimationEvent::LevelUp_Trigger},
    {AnimationEvent::PLAY_GAME_START_SE, &AnimationEvent::PlayGameStartSE},
    {AnimationEvent::PLAY_GAME_OVER_SE, &AnimationEvent::PlayGameOverSE},
};

void PlaySE(const char* key) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySE(key);
}

// A block's blast: its sound and effect, unless the clearing step keeps the blocks silent.
template <class Effect>
void Blast(engine::Vec3 pos, Effect effect) {
    const FieldManager* field = FieldManager::Instance();
    // Sound and effect share this gate, so a silent step drops both. Without a field manager
    // nothing plays either.
    if (!field || !field->IsCreateEffect()) return;
    PlaySE(AudioKey::SPECIALBLOCK_EXPLOSION_SE);
    if (auto* effects = EffectManager::Instance()) (effects->*effect)(pos);
}

}  // namespace

// Names are compared by content and case, and a name without a row is ignored.
void AnimationEvent::OnAnimationEvent(const std::string& name) {
    for (const auto& e : kEvents) {
        if (name == e.name) {
            (this->*e.operation)();
            return;
        }
    }
}

void AnimationEvent::HorizontalLineTrigger() { Blast(transform().position(), &EffectManager::HorizontalLineEffect); }
void AnimationEvent::VerticalLineTrigger() { Blast(transform().position(), &EffectManager::VerticalLineEffect); }
void AnimationEvent::Diagonal_L_Trigger() { Blast(transform().position(), &EffectManager::Diagonal_L_BlockEffect); }
void AnimationEvent::Diagonal_R_Trigger() { Blast(transform().position(), &EffectManager::Diagonal_R_BlockEffect); }
void AnimationEvent::Around_Trigger() { Blast(transform().position(), &EffectManager::AroundBlockEffect); }

// The number shown comes from the score record, so DisplayChain must have counted the step before
// this cue arrives.
void AnimationEvent::Combo_Trigger() {
    if (auto* score = ScoreManager::Instance()) score->ChainAnimation(transform().position().xy());
}

// Clears the flag behind IsLevelUpFinishedAnim; while a banner is running, that check stays false
// until this event or another SetAnimation call with false.
void AnimationEvent::LevelUp_Trigger() {
    if (auto* score = ScoreManager::Instance()) score->SetAnimation(AnimationKey::LEVEL_UP, false);
}

void AnimationEvent::PlayGameStartSE() { PlaySE(AudioKey::OPENING_SE); }
void AnimationEvent::PlayGameOverSE() { PlaySE(AudioKey::GAMEOVER_SE); }

}  // namespace bolubo
