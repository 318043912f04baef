#pragma once
// The words the player reads, in the player's language. Each language has one catalogue (a table
// of id and text in src/platform/text/); the game and the engine's own screens look texts up by id.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class Language { Japanese, English };
inline constexpr Language kLanguages[] = {Language::Japanese, Language::English};

enum class TextId {
    // Start-up, title, mode and stage select.
    DataChecking,
    TitleStart,
    TitleScore,
    TitleOption,
    ModeSelectHeader,
    ScoreAttackNote,
    StageSelectButton,
    StandardNote,
    StagePopUpTitle,
    StagePopUpModeText,
    StageLockedAtLevel,  // {0}: the level shown to the player
    // Developer tools.
    DevPanelHeader,
    DevLevel,
    DevWidth,
    DevInput,
    DevThrow,
    DevAds,
    DevLog,
    DevChangeButton,
    DevOverlay,
    DevOn,
    DevOff,
    DevDefault,
    DevTap,
    DevFlick,
    DevPair,
    DevSingle,
    DevShown,
    DevHidden,
    DevScenes,
    DevClearSave,
    DevClearSaveAsk,
    DevClearSaveDone,
    DevClearSaveNothing,
    OverlayFrameRate,
    OverlayReadout,
    SceneListHeader,
    // The picture book.
    BookHeader,
    BookButton,
    BookColorRed,
    BookColorBlue,
    BookColorGreen,
    BookColorYellow,
    BookColorPurple,
    BookColors,
    BookOjama,
    BookRow,
    BookColumn,
    BookDiagonalL,
    BookDiagonalR,
    BookAround,
    BookBlocks,
    BookAds,
    BookBorder,
    BookGameOver,
    // The purchase screen.
    PurchaseHeader,
    PurchasePack,
    PurchaseTestNote,
    PurchaseOwed,
    PurchaseAsk,
    PurchaseDone,
    PurchaseCancelled,
    PurchaseFailed,
    PurchaseOff,
    // Moving a save between devices (options).
    OptionGiveSave,
    OptionReceiveSave,
    TransferGiveTitle,
    TransferReceiveTitle,
    TransferWorking,
    TransferCodeShown,
    TransferReceivePrompt,
    TransferReceiveButton,
    TransferReplaceAsk,
    TransferReplaced,
    TransferReplacedFresh,
    TransferErrorNetwork,
    TransferErrorWrongCode,
    TransferErrorExpired,
    TransferErrorUsed,
    TransferErrorTooMany,
    TransferErrorTooLarge,
    TransferErrorOther,
    // Options.
    OptionHeader,
    OptionMusic,
    OptionSoundEffects,
    OptionLanguage,
    LanguageName,  // the catalogue's own language, written in it
    OptionControls,
    OptionReview,
    OptionSupport,
    OptionCredits,
    OptionTerms,
    OptionPrivacyPolicy,
    OptionTradeLaw,
    SupportTitle,
    SupportText,
    SupportFailure,
    SupportRequest,
    SupportEtc,
    CreditsText,
    // The support mail.
    MailTitle,
    MailSubjectFailure,
    MailSubjectRequest,
    MailSubjectEtc,
    MailAnnounceFailure,
    MailAnnounceRequest,
    MailAnnounceEtc,
    MailReplyAddressStart,
    MailReplyAddressEnd,
    MailCaution,
    MailCustomerLine,  // {0}: the user id
    MailDeviceLabel,
    MailOsLabel,
    MailVersionLabel,
    // Dialogs and notices.
    DialogYes,
    DialogNo,
    DialogOk,
    SaveLoadFailed,
    SaveFailed,
    SceneLoadFailed,
    SaveFileKeptAside,
    QuitConfirm,
    OpenFailed,      // {0}: the address
    HelperMissing,   // {0}: the program's name
    ShareNotCopied,
    RetryWithAd,
    AdsPoinOffer,
    AdsPoinError,
    SpecialBlockNotice,
    BorderLineHint,
    // The round's buttons.
    RoundShare,
    PauseResume,
    PauseRestart,
    PauseToTitle,
    // The score screen.
    ScoreHeader,
    ScoreRankLabel,
    ScoreHighScoreLabel,
    RankingTitle,
    NameEntryTitle,
    NameEntryPlaceholder,
    NameEntryError,
    SendScore,
    OnlineError,
    Unranked,
    HighScoreWithoutReplay,
    RankedAs,  // {0}: the rank
    // Sharing.
    ShareScore,       // {0}: the score
    ShareScreenshot,
    ShareScoreAttack,        // {0}: the score
    ShareScoreAttackGod,     // {0}: the score
    ShareNormal,             // {0}: the level shown
    ShareNormalGod,
    ShareExpert,
    ShareExpertGod,
    // House advertisements.
    AdTag,
    AdTestTag,
    AdPlayNow,
    AdSecondsLeft,  // {0}: whole seconds
    AdModeScoreAttack,
    AdModeNormal,
    AdModeExpert,
    AdHeadlineScoreAttack,
    AdHeadlineNormal,
    AdHeadlineExpert,
    // Controls page.
    ControlsHeader,
    ControlsMoveLeft,
    ControlsMoveRight,
    ControlsTurn,
    ControlsSwap,
    ControlsThrow,
    ControlsPause,
    ControlsKeys,
    ControlsPad,
    ControlsPressKey,
    ControlsPressButton,
    ControlsClash,  // {0}: the key or button, {1}: the action that has it, {2}: the action being set
    ControlsKeepOld,
    ControlsUseNew,
    ControlsDefaults,
    ControlsNone,
    // Lettering painted into pictures (in the game's display face; the Japanese game letters them
    // in capitals too).
    GameTitle,
    LetterChain,
    LetterLevel,
    LetterScore,
    LetterBest,
    LetterRankFirst,
    LetterRankSecond,
    LetterRankThird,
    LetterRankOther,
    LetterAllClear,
    LetterTapToResume,
    LetterTapToStart,
    LetterReady,
    LetterGo,
    LetterLevelUp,
    LetterGameOver,
    LetterNewRecord,
    LetterAdAfterNextLevel,
    LetterBonus,
    LetterPause,
    LetterSkip,
    LetterScoreAttack,
    LetterNormal,
    LetterExpert,
    LetterStage,  // {0}: the stage's number
    LetterNext,
    LetterHowToPlay,
    LetterDrag,
    LetterTap,
    LetterSwipeUp,
    LetterAdMark,
    LetterPlayFree,
    LetterAdSlogan,
    Count
};

struct CatalogueEntry {
    TextId id;
    const char* text;
};

// The catalogue of one language, in the order it is written.
std::span<const CatalogueEntry> CatalogueOf(Language language);

// The text in the current language (empty for an id its catalogue lacks).
const std::string& Tr(TextId id);
const std::string& Tr(TextId id, Language language);
// The text with {0}, {1}, ... replaced by the arguments.
std::string TrFormat(TextId id, std::initializer_list<std::string_view> args);
std::string TrFormat(TextId id, Language language, std::initializer_list<std::string_view> args);

// Japanese until the game chooses; headless runs keep it so replays mean what they meant.
Language CurrentLanguage();
void SetLanguage(Language language);

// "ja" and "en", as saved and as given on the command line.
const char* LanguageCode(Language language);
std::optional<Language> LanguageFromCode(std::string_view code);
// The language of a POSIX locale name such as "ja_JP.UTF-8": Japanese for Japanese, English for
// anything else, including "C" and an empty name.
Language LanguageFromLocale(std::string_view locale);

}  // namespace engine
