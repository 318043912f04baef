#pragma once
// The key map in the save file: loaded at start-up, saved whenever the controls page changes it.
namespace bolubo {

class ControlsSetting {
public:
    // A store without the entry, or with one this build cannot read, gives the defaults.
    static void Load();
    static void Save();
};

}  // namespace bolubo
