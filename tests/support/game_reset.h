#pragma once
// The game keeps its state in statics, as the shipped game does. Every fixture starts and ends
// with those statics as they are at start-up (after stopping the runtime).
#include "input/key_map.h"
#include "online/leaderboard_connection.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/developer_switches.h"
#include "shell/language_setting.h"
#include "shell/save_data.h"

namespace test_support {

inline void ResetGameStatics() {
    bolubo::FieldData::ResetStatics();
    bolubo::GameData::ResetStatics();
    bolubo::SaveData::ResetStatics();
    bolubo::LeaderboardConnection::ResetStatics();
    bolubo::ResetDeveloperSwitches();
    bolubo::KeyMap::Current() = bolubo::KeyMap::Defaults();
    bolubo::LanguageSetting::SetStartLanguage(engine::Language::Japanese, std::nullopt);
}

}  // namespace test_support
