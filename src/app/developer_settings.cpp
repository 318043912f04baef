#include "app/developer_settings.h"

#include "platform/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace bolubo::app {

void ApplyDeveloperSettings(const LaunchOptions& o) {
    if (o.throwType) GameData::ThrowType = *o.throwType;
    if (o.inputType) GameData::InputType = *o.inputType;
    if (o.mode) GameData::ModeType = *o.mode;
    if (o.ads) GameData::AdsFlg = *o.ads;
    if (o.width) FieldData::FIELD_WIDTH = *o.width;
    if (!o.level) return;
    const int level = *o.level;
    auto applyLevel = [level] {
        GameData::DebugLevelFlg = true;
        GameData::User().SetStartUserLevel(level);
    };
    applyLevel();
    engine::SceneManager::AddSceneLoadedHook([applyLevel](engine::Scene& s) {
        if (s.name() == GameData::Scene_Main) applyLevel();
    });
}

}  // namespace bolubo::app
