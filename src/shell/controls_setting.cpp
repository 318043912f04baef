/*
 * Carries KeyMap::Current() to and from one text entry of the save data.
 */
#include "shell/controls_setting.h"

#include <string>

#include "input/key_map.h"
#include "platform/log.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo {

void ControlsSetting::Load() {
    const std::string text = SaveData::GetString(SaveKey::KeyMap, "");
    if (text.empty()) {
        KeyMap::Current() = KeyMap::Defaults();
        return;
    }
    if (const std::optional<KeyMap> saved = KeyMap::FromText(text)) {
        KeyMap::Current() = *saved;
        return;
    }
    // Load writes nothing back, so the unreadable entry stays stored until the next Save replaces
    // it.
    engine::LogWarning("操作設定を読めないため初期設定を使います: " + text);
    KeyMap::Current() = KeyMap::Defaults();
}

void ControlsSetting::Save() {
    SaveData::SetString(SaveKey::KeyMap, KeyMap::Current().ToText());
    SaveData::Save();
}

}  // namespace bolubo
