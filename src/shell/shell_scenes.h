#pragma once
// The shell's scenes: "00_Manager" (the persistent managers), "01_Splash", "02_DataCheck",
// "03_Title", "04_SelectMode", "05_MyScore" (unless the score screen registered itself),
// "06_Option"; the dialog template, the credits resource and the before-first-scene hook.

namespace bolubo {

void RegisterShellScenes();

}  // namespace bolubo
