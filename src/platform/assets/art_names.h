#pragma once
// Names of every sprite the game draws. The pictures are generated at start-up by the window
// backend; the headless backend knows the same names and sizes without pixels.
//
// World sprites use 120 pixels per world unit, so at scale 1 a poin is 0.8 units across (one
// column of the shipped field). Canvas sprites are sized in canvas units of the 1080 x 1920
// reference canvas; an Image stretches its sprite over its rectangle, and panels, buttons and
// the dialog are drawn with fixed corners, so any rectangle keeps round corners.
#include <string>

namespace engine::art {

inline constexpr float kWorldPixelsPerUnit = 120.0f;

// ---- poins and blocks, indexed by cell code (red 0 ... ads 11)

inline constexpr int kPoinKinds = 12;
// Each colour also has its own symbol: red heart, blue drop, green leaf, yellow star, purple moon.
inline constexpr const char* kPoinSprite[kPoinKinds] = {
    "poin_red", "poin_blue", "poin_green", "poin_yellow", "poin_purple", "poin_ojama",
    "block_horizontal_line", "block_vertical_line", "block_diagonal_l", "block_diagonal_r", "block_around",
    "poin_ads"};
// The ads poin's extra sprite (a "TV" badge over the poin), cleared when it turns into an ojama poin.
inline constexpr const char* kAdsPoinBadge = "poin_ads_badge";

// The poses the poin animations need. Frame names: "<kPoinSprite>_<pose>_<n>", n from 0.
enum class PoinPose { Idle, Walk, Hold, Attack, Fall, Remove, Count };
inline constexpr const char* kPoseName[static_cast<int>(PoinPose::Count)] = {"idle", "walk", "hold", "attack", "fall", "remove"};
// Idle: eyes open, blink. Walk: lean left, lean right. Hold: braced, eyes up. Attack: angry.
// Fall: surprised. Remove: swelling, flash, burst, sparkles.
inline constexpr int kPoseFrames[static_cast<int>(PoinPose::Count)] = {2, 2, 1, 1, 1, 4};

inline std::string PoinFrame(int kind, PoinPose pose, int frame) {
    return std::string(kPoinSprite[kind]) + "_" + kPoseName[static_cast<int>(pose)] + "_" + std::to_string(frame);
}

// ---- effects (world sprites; each spawns at the position it is given)

inline constexpr int kEffectFrames = 4;  // names "<base>_<n>", n 0..3, from flash to fade
inline constexpr const char* kTouchEffect = "effect_touch";                  // 1.6 x 1.6 units ring
inline constexpr const char* kHorizontalLineEffect = "effect_horizontal_line";  // 8 x 1.2 units beam
inline constexpr const char* kVerticalLineEffect = "effect_vertical_line";      // 1.2 x 16 units beam
inline constexpr const char* kDiagonalREffect = "effect_diagonal_r";  // 10 x 10 units, lower left to upper right
inline constexpr const char* kDiagonalLEffect = "effect_diagonal_l";  // 10 x 10 units, upper left to lower right
inline constexpr const char* kAroundEffect = "effect_around";         // 3 x 3 cells burst, 3 x 3 units
inline constexpr const char* kAllDeleteEffect = "effect_all_delete";  // 9 x 9 units starburst
inline constexpr const char* kAllDeleteCaption = "caption_all_clear"; // "ALL CLEAR!"
// Chain bursts, from small (below chain 3) to grand (chain 9 and more).
inline constexpr int kComboEffects = 5;
inline constexpr const char* kComboEffect[kComboEffects] = {"effect_combo_1", "effect_combo_2", "effect_combo_3",
                                                           "effect_combo_4", "effect_combo_5"};
inline std::string EffectFrame(const char* base, int frame) { return std::string(base) + "_" + std::to_string(frame); }

// ---- read-outs: digits 0..9 in three styles, and the large chain number

inline constexpr const char* kScoreDigit[10] = {"digit_score_0", "digit_score_1", "digit_score_2", "digit_score_3",
                                                "digit_score_4", "digit_score_5", "digit_score_6", "digit_score_7",
                                                "digit_score_8", "digit_score_9"};
inline constexpr const char* kLevelDigit[10] = {"digit_level_0", "digit_level_1", "digit_level_2", "digit_level_3",
                                                "digit_level_4", "digit_level_5", "digit_level_6", "digit_level_7",
                                                "digit_level_8", "digit_level_9"};
inline constexpr const char* kChainDigit[10] = {"digit_chain_0", "digit_chain_1", "digit_chain_2", "digit_chain_3",
                                                "digit_chain_4", "digit_chain_5", "digit_chain_6", "digit_chain_7",
                                                "digit_chain_8", "digit_chain_9"};
// The large single-digit chain number behind the combo caption, index = chain (0..9).
inline constexpr const char* kChainBigDigit[10] = {
    "digit_chain_big_0", "digit_chain_big_1", "digit_chain_big_2", "digit_chain_big_3", "digit_chain_big_4",
    "digit_chain_big_5", "digit_chain_big_6", "digit_chain_big_7", "digit_chain_big_8", "digit_chain_big_9"};
inline constexpr const char* kChainCaption = "caption_chain";    // "CHAIN"
inline constexpr const char* kLevelCaption = "caption_level";    // "LEVEL"
inline constexpr const char* kScoreCaption = "caption_score";    // "SCORE"
inline constexpr const char* kHighScoreCaption = "caption_high_score";  // "BEST"
// Leaderboard places: ordinal suffixes for 1, 2, 3 and every other place (72 x 48), and the
// medals of places 1 to 3 (96 x 96).
inline constexpr const char* kRankSuffix[4] = {"caption_rank_st", "caption_rank_nd", "caption_rank_rd",
                                               "caption_rank_th"};
inline constexpr const char* kRankMedal[3] = {"medal_gold", "medal_silver", "medal_bronze"};

// ---- stage backdrops and the border line (canvas sprites)

inline constexpr int kStages = 5;
// 1080 x 1920 each; the top edge of stage i runs on into the bottom edge of stage i + 1, so the
// two pictures of the scroll join without a seam: meadow, forest, sea cliffs, snow peaks, night sky.
inline constexpr const char* kBackdrop[kStages] = {"backdrop_stage_1", "backdrop_stage_2", "backdrop_stage_3",
                                                  "backdrop_stage_4", "backdrop_stage_5"};
inline constexpr const char* kBorderLine = "border_line";   // 1080 x 24, dashed warning line
inline constexpr const char* kGameOverLine = "game_over_line";  // 1080 x 16, the line poins must not pass
inline constexpr const char* kSkull[2] = {"skull_left", "skull_right"};  // 160 x 160
// Red edges of the danger effects, from faint (index 0) to strong (index 4); 1080 x 1920.
inline constexpr int kDangerEffects = 5;
inline constexpr const char* kDangerEffect[kDangerEffects] = {"danger_1", "danger_2", "danger_3", "danger_4",
                                                             "danger_5"};

// ---- banners and pop-ups (canvas sprites)

inline constexpr const char* kGameStartBanner = "banner_game_start";  // "READY?" ... 960 x 320
inline constexpr const char* kGameStartGo = "banner_go";              // "GO!" 640 x 320
inline constexpr const char* kLevelUpBanner = "banner_level_up";      // "LEVEL UP!" 960 x 320
inline constexpr const char* kGameOverBanner = "banner_game_over";    // "GAME OVER" 960 x 320
inline constexpr const char* kNewRecord = "badge_new_record";         // "NEW RECORD!" 480 x 160
inline constexpr const char* kNextAdsNotice = "badge_next_ads";       // "AD after next LEVEL UP" 600 x 120
inline constexpr const char* kGameOverPopUp = "popup_game_over";      // 900 x 1100 panel with header band
inline constexpr const char* kPausePanel = "panel_pause";             // 900 x 1000 panel, "PAUSE" header band
inline constexpr const char* kTutorialPanel = "panel_tutorial";       // 960 x 1200, drawn hands and arrows
inline constexpr const char* kResumePrompt = "caption_tap_to_resume"; // "TAP TO RESUME" 800 x 140

// ---- interface pieces (canvas sprites)

inline constexpr const char* kPanel = "panel";                  // plain rounded panel, any size
inline constexpr const char* kPanelDark = "panel_dark";         // translucent dark panel, any size
inline constexpr const char* kPanelRow = "panel_row";           // leaderboard row, any size
inline constexpr const char* kPanelRowSelf = "panel_row_self";  // the player's own row
inline constexpr const char* kInputFieldFrame = "panel_input";  // text field frame, any size
inline constexpr const char* kDialog = "dialog";                // dialog body, any size
inline constexpr const char* kButton = "button";                // main button, any size
inline constexpr const char* kButtonPressed = "button_pressed";
inline constexpr const char* kButtonSecondary = "button_secondary";
inline constexpr const char* kButtonDanger = "button_danger";   // red: "No", quit
inline constexpr const char* kButtonRound = "button_round";     // 160 x 160 round button
inline constexpr const char* kWhite = "white";                  // 8 x 8 plain white, tinted by colour

// Icons to put on round buttons; 120 x 120 each.
inline constexpr const char* kIconPause = "icon_pause";
inline constexpr const char* kIconPlay = "icon_play";
inline constexpr const char* kIconRetry = "icon_retry";
inline constexpr const char* kIconHome = "icon_home";
inline constexpr const char* kIconRanking = "icon_ranking";
inline constexpr const char* kIconShare = "icon_share";
inline constexpr const char* kIconClose = "icon_close";
inline constexpr const char* kIconBack = "icon_back";
inline constexpr const char* kIconMail = "icon_mail";
inline constexpr const char* kIconStar = "icon_star";
inline constexpr const char* kIconInfo = "icon_info";
inline constexpr const char* kIconDocument = "icon_document";
inline constexpr const char* kIconRotate = "icon_rotate";
inline constexpr const char* kIconSwap = "icon_swap";
inline constexpr const char* kIconLock = "icon_lock";
inline constexpr const char* kIconAd = "icon_ad";
// Sound switches: index 0 on, index 1 off.
inline constexpr const char* kMusicSwitch[2] = {"icon_music_on", "icon_music_off"};
inline constexpr const char* kSoundSwitch[2] = {"icon_sound_on", "icon_sound_off"};

// Mode and stage select.
inline constexpr const char* kModeButton[3] = {"button_mode_score_attack", "button_mode_normal", "button_mode_expert"};  // 800 x 220
inline constexpr const char* kStageButton[kStages] = {"button_stage_1", "button_stage_2", "button_stage_3",
                                                     "button_stage_4", "button_stage_5"};  // 420 x 240 thumbnails
inline constexpr const char* kStageMask = "stage_mask";      // 420 x 240 dark cover with a lock
inline constexpr const char* kStageSelect = "stage_select";  // 440 x 260 glowing frame

// Title and splash.
inline constexpr const char* kTitleLogo = "title_logo";        // 960 x 480 "Bolubo Puzzle"
inline constexpr const char* kSplashLogo = "splash_logo";      // 600 x 600 studio mark
inline constexpr const char* kTapToStart = "caption_tap_to_start";  // "TAP TO START" 800 x 140

// ---- the player's side (world sprites)

inline constexpr const char* kStockFrame = "stock_frame";   // 1.6 x 2.0 units, holds the next pair
inline constexpr const char* kStockNext = "stock_next";     // "NEXT" 1.2 x 0.4 units
inline constexpr const char* kGuideLine = "guide_line";     // 0.8 x 16 units column highlight
inline constexpr const char* kAimHint = "aim_hint";         // 1.6 x 2.4 units, finger and upward arrow
inline constexpr const char* kLaunchPad = "launch_pad";     // 8 x 0.6 units strip under the launch row

// ---- advertisements (canvas sprites)

inline constexpr const char* kBannerAd = "ad_banner";        // 1080 x 168 house-ad strip
inline constexpr const char* kAdCard = "ad_card";            // 960 x 1500 full-screen house-ad card
inline constexpr const char* kAdSkip = "ad_skip";            // 280 x 100 "SKIP"
inline constexpr const char* kAdReward = "ad_reward_badge";  // 480 x 160 "BONUS!"

}  // namespace engine::art
