#pragma once
// The names of every entry of the save store. Each constant's text is its own name.

namespace bolubo {

struct SaveKey {
    static constexpr const char* UserId = "UserId";
    static constexpr const char* UserData = "UserData";  // reserved: nothing reads or writes it
    static constexpr const char* BGMSetting = "BGMSetting";
    static constexpr const char* SESetting = "SESetting";
    static constexpr const char* Reviewed = "Reviewed";  // reserved: nothing reads or writes it
    static constexpr const char* UserClearLevel = "UserClearLevel";
    static constexpr const char* IsFirstPlaying = "IsFirstPlaying";
    static constexpr const char* CUSTOM_ID_SAVE_KEY = "CUSTOM_ID_SAVE_KEY";
    static constexpr const char* UserName = "UserName";
    static constexpr const char* HighScore = "HighScore";
    static constexpr const char* ScoreRank = "ScoreRank";
    static constexpr const char* Language = "Language";
    static constexpr const char* KeyMap = "KeyMap";  // the controls page's keys and buttons (KeyMap::ToText)  // "ja" or "en"; absent: the system's
};

}  // namespace bolubo
