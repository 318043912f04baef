/*
 * Passes the button sound and the music stop on to the AudioManager, which is looked up afresh on
 * every call.
 */
#include "shell/shell_sound.h"

#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"

namespace bolubo::shell_sound {

void PlayButtonSE() {
    if (AudioManager* audio = AudioManager::TryInstance()) audio->PlaySE(AudioKey::POIN_HIT_SE);
}

void StopBGM() {
    if (AudioManager* audio = AudioManager::TryInstance()) audio->StopBGM();
}

}  // namespace bolubo::shell_sound
