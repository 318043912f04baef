#include "shell/developer_switches.h"

#include <algorithm>

#include "input/player_controller_one.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/user_data.h"

namespace bolubo {
namespace {

DeveloperState g_state;

bool RoundLoaded() { return engine::SceneManager::GetSceneByName(GameData::Scene_Main) != nullptr; }

}  // namespace

void ApplyDeveloperSwitches(const DeveloperSwitches& s) {
    if (s.throwType) GameData::ThrowType = *s.throwType;
    if (s.inputType) GameData::InputType = *s.inputType;
    if (s.mode) GameData::ModeType = *s.mode;
    if (s.ads) GameData::AdsFlg = *s.ads;
    if (s.log) {
        g_state.log = *s.log;
        engine::Log::SetEnabled(*s.log);
    }
    if (s.tools) g_state.tools = *s.tools;
    if (s.width) {
        g_state.nextWidth = std::clamp(*s.width, MIN_DEVELOPER_FIELD_WIDTH, MAX_DEVELOPER_FIELD_WIDTH);
        // The grids of a round in play are sized already: it keeps its width, and the round
        // scene takes the new one when it is next built.
        FieldData::NEXT_FIELD_WIDTH = g_state.nextWidth;
        if (!RoundLoaded()) FieldData::FIELD_WIDTH = g_state.nextWidth;
    }
    if (s.level) {
        g_state.debugLevel = std::clamp(*s.level, UserData::MIN_LEVEL_INDEX, UserData::MAX_LEVEL_INDEX);
        GameData::DebugLevelFlg = true;
        GameData::User().SetStartUserLevel(*g_state.debugLevel);
    }
    if (s.changePoinButton) {
        g_state.changePoinButton = *s.changePoinButton;
        ApplyChangePoinButtonChoice();
    }
}

const DeveloperState& CurrentDeveloperState() {
    if (g_state.nextWidth == 0) g_state.nextWidth = FieldData::FIELD_WIDTH;
    return g_state;
}

bool DeveloperToolsEnabled() { return g_state.tools || GameData::Settings().developerTools; }

void InstallDeveloperHooks() {
    // Start-up replaces the player record, so the level is set again whenever a round loads;
    // the round's own start shows or hides the change-poin button, so a choice made in the
    // panel is applied after it.
    engine::SceneManager::AddSceneLoadedHook([](engine::Scene& scene) {
        if (scene.name() != GameData::Scene_Main) return;
        if (g_state.debugLevel) {
            GameData::DebugLevelFlg = true;
            GameData::User().SetStartUserLevel(*g_state.debugLevel);
        }
    });
}

void ApplyChangePoinButtonChoice() {
    if (!g_state.changePoinButton || GameData::ThrowType != THROW_TYPE::ONE) return;
    auto* one = engine::FindObjectOfType<PlayerController_One>();
    engine::GameObject* button = one ? one->m_changePoinButton.get() : nullptr;
    if (button && button->activeSelf() != *g_state.changePoinButton) button->SetActive(*g_state.changePoinButton);
}

void ResetDeveloperSwitches() {
    g_state = {};
    FieldData::NEXT_FIELD_WIDTH = 0;
    engine::Log::SetEnabled(true);
}

}  // namespace bolubo
