#pragma once
// The sounds every shell screen makes, through the audio manager of the manager scene; with no
// audio manager loaded (a screen tested alone) they are silent.

namespace bolubo::shell_sound {

void PlayButtonSE();  // "PoinHitSE"
void StopBGM();

}  // namespace bolubo::shell_sound
