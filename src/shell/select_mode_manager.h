#pragma once
// "04_SelectMode": score attack, or normal and expert from one of five stages; a stage opens
// once the stored cleared level reaches its starting level.
#include <array>

#include "rules/game_types.h"
#include "rules/singleton_component.h"

namespace bolubo {

class SelectModeManager : public SingletonComponent<SelectModeManager> {
public:
    static constexpr int STAGE_COUNT = 5;
    // The level each stage starts at, which is also the cleared level that opens it.
    static constexpr std::array<int, STAGE_COUNT> m_checkClearLevel = {0, 19, 39, 59, 79};

    engine::Ref<engine::GameObject> m_levelPopUp;  // the stage choice of the normal and expert modes
    std::array<engine::Ref<engine::GameObject>, STAGE_COUNT> m_stageButtons;
    std::array<engine::Ref<engine::GameObject>, STAGE_COUNT> m_stageMasks;     // covers a locked stage
    std::array<engine::Ref<engine::GameObject>, STAGE_COUNT> m_selectSprites;  // marks the chosen stage
    bool m_doOnceFlg = false;

    void Start() override;

    void OnScoreAttackButton();
    void OnNormalButton();
    void OnExpertButton();
    void OnEnableStandardButton(bool flg);
    void OnStage_Button(int num);
    void OnReturnTitleButton();

    static bool IsStageUnlocked(int stage, int clearLevel);

private:
    void StartRound(MODE_TYPE mode);
};

}  // namespace bolubo
