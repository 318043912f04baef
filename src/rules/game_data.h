#pragma once
// Global settings and flags that outlive scenes, scene names, time constants and small
// conversion helpers.
#include <string>
#include <vector>

#include "platform/math.h"
#include "rules/deployment_settings.h"
#include "rules/game_types.h"
#include "rules/user_data.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

namespace bolubo {

struct AppInfoData;

enum class iOSVibrationType : int { Type_1 = 1519, Type_2 = 1520, Type_3 = 1521 };

class GameData {
public:
    static constexpr int FrameRate = 60;
    static constexpr float FadeSpeed = 0.3f;
    static constexpr int SECOND = 60;
    static constexpr int MINUTE = 3600;
    static constexpr int HOUR = 216000;
    static constexpr int SETTING_SOUND_NONE = 0;
    static constexpr int SETTING_SOUND_OFF = 1;
    static constexpr int SETTING_SOUND_ON = 2;
    static constexpr int PLAY_FIRST_YES = 0;
    static constexpr int PLAY_FIRST_NO = 1;
    static constexpr const char* GAME_TITLE = "Bolubo Puzzle";
    static constexpr const char* TexturesPath = "Textures/";
    static constexpr int length = 2;

    static constexpr const char* Scene_Manager = "00_Manager";
    static constexpr const char* Scene_Splash = "01_Splash";
    static constexpr const char* Scene_DataCheck = "02_DataCheck";
    static constexpr const char* Scene_Title = "03_Title";
    static constexpr const char* Scene_ModeSelect = "04_SelectMode";
    static constexpr const char* Scene_Score = "05_MyScore";
    static constexpr const char* Scene_Option = "06_Option";
    static constexpr const char* Scene_Main = "07_Main";

    // The letters that stand for the digits 0..9 in the text form of a user id.
    static constexpr char alphabet[10] = {'K', 'M', 'R', 'T', 'W', 'X', 'Q', 'H', 'L', 'P'};

    static inline float BaseWidth = 9.0f;
    static inline float BaseHeight = 16.0f;
    static inline AppInfoData* AppInfo = nullptr;  // the published state; no start-up step fills it
    static inline MODE_TYPE ModeType = MODE_TYPE::NORMAL;
    static inline INPUT_TYPE InputType = INPUT_TYPE::TAP;
    static inline THROW_TYPE ThrowType = THROW_TYPE::TWO;
    static inline bool AdsFlg = true;
    static inline bool DebugLevelFlg = false;
    static inline bool RetryAdsFlg = false;

    // The player record; replaced by the loaded one at start-up.
    static UserData& User() { return *userData_; }
    static void SetUserData(UserData record) { *userData_ = std::move(record); }

    // Deployment settings (addresses, service ids, the save-file secret).
    static DeploymentSettings& Settings() { return settings_; }
    // The store page of this platform (the review page).
    static const std::string& StoreUrl() { return settings_.reviewUrlAndroid; }
    // The link under a shared result: the deployment's own, or else the review page.
    static const std::string& ShareUrl() { return settings_.shareUrl.empty() ? StoreUrl() : settings_.shareUrl; }

    // True when the first layer's current state is named aniName and has played to its end.
    static bool FinishedAnim(const std::string& aniName, const engine::Animator* animator);

    static engine::Vec3 ScreenToWorld(engine::Vec3 screenPos);
    static engine::Vec3 WorldToUI(const engine::RectTransform& canvasRect, engine::Vec3 worldPos);
    static engine::Vec3 GetWorldPositionFromRectPosition(const engine::RectTransform& rect);
    static void PlayVibration(int time_ms, iOSVibrationType iosType = iOSVibrationType::Type_1);

    static std::string GetRankName(int userlevel);
    static std::string toKansuji(long long number);
    static std::string GetCharacterTextureName(int regionid, int prefecturesid, int characterid);
    static std::string ConvertColorToString(engine::Color color);
    static engine::Color ConvertStringToColor(const std::string& text);
    static std::string ConvertListToString(const std::vector<int>* list, bool sort);
    static std::string ConvertListToString(const std::vector<std::string>* list, bool sort);
    static std::vector<int> ConvertStringToIntList(const std::string& text, bool sort);
    static std::vector<std::string> ConvertStringToStringList(const std::string& text, bool sort);
    static std::string ConvertUserIDToString(int id);
    static int ConvertStringToUserID(const std::string& text);

    // Back to the values a fresh run starts with (tests).
    static void ResetStatics();

private:
    static inline UserData* userData_ = new UserData();  // lives for the whole run
    static inline DeploymentSettings settings_;
};

}  // namespace bolubo
