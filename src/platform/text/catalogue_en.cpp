// The English catalogue.
#include "platform/text.h"

namespace engine {
namespace {

using enum TextId;

// Each row pairs one id with its wording. BuildTable in text.cpp files rows by id, so their order
// is free; an id left out shows as an empty string, and if an id appears twice the later row wins.
// A number in braces marks where TrFormat puts the argument at that position: MailCustomerLine
// with "42" gives "Customer ID : WZ42NP". Callers pass one argument list for both languages, so a
// number must mean the same thing in both tables. Limits spelled out in the wording, such as 25
// characters or ten poins, are plain text and must be changed by hand with the rule.
constexpr CatalogueEntry kEnglish[] = {
    {DataChecking, "Checking your data…"},
    {TitleStart, "Start"},
    {TitleScore, "Scores"},
    {TitleOption, "Options"},
    {ModeSelectHeader, "Select Mode"},
    {ScoreAttackNote, "Start at level 1 and chase the high score"},
    {StageSelectButton, "Play a stage"},
    {StandardNote, "Normal and Expert: higher levels open more stages"},
    {StagePopUpTitle, "Choose a stage"},
    {StagePopUpModeText, "Choose a mode to start"},
    {StageLockedAtLevel, "Opens at level {0}"},

    {DevPanelHeader, "Developer panel"},
    {DevLevel, "Start level {0} (rank {1})"},
    {DevWidth, "Field width {0} (from the next round)"},
    {DevInput, "Input: {0}"},
    {DevThrow, "Throw: {0}"},
    {DevAds, "Ads: {0}"},
    {DevLog, "Log: {0}"},
    {DevChangeButton, "Change button: {0}"},
    {DevOverlay, "Frame-rate overlay: {0}"},
    {DevOn, "on"},
    {DevOff, "off"},
    {DevDefault, "default"},
    {DevTap, "tap"},
    {DevFlick, "flick"},
    {DevPair, "pair"},
    {DevSingle, "single"},
    {DevShown, "shown"},
    {DevHidden, "hidden"},
    {DevScenes, "Scenes"},
    {DevClearSave, "Clear save data"},
    {DevClearSaveAsk, "Clear the save data?\nThe current file is kept under another name."},
    {DevClearSaveDone, "The save data is cleared.\nThe old file: {0}"},
    {DevClearSaveNothing, "The save data is cleared."},
    {OverlayFrameRate, "{0} fps  play {1}"},
    {OverlayReadout, "field {0}×{1}  poins {2}\nlevel {3}  score {4}"},
    {SceneListHeader, "Scenes"},

    {BookHeader, "Picture book"},
    {BookButton, "Book"},
    {BookColorRed, "Red · heart"},
    {BookColorBlue, "Blue · drop"},
    {BookColorGreen, "Green · leaf"},
    {BookColorYellow, "Yellow · star"},
    {BookColorPurple, "Purple · moon"},
    {BookColors, "Four or more of one colour that touch by a side clear.\nEach colour has its own symbol, so shapes tell them apart too."},
    {BookOjama, "Obstruction poin: clears when a group\nnext to it clears."},
    {BookRow, "Row block: clears its whole row."},
    {BookColumn, "Column block: clears its whole column."},
    {BookDiagonalL, "Diagonal block: clears its diagonal from\nthe upper left to the lower right."},
    {BookDiagonalR, "Diagonal block: clears its diagonal from\nthe upper right to the lower left."},
    {BookAround, "Around block: clears the eight cells around it."},
    {BookBlocks, "Tap a block while aiming to set it off; blocks in its reach go off too,\nand three or more at once clear the whole mass."},
    {BookAds, "Ads poin: tap it and watch an advertisement\nfor extra special blocks."},
    {BookBorder, "Border line: at the start and after a level-up,\nthe mass races down to this line."},
    {BookGameOver, "Game-over line: ten or more poins below it\nend the round."},

    {PurchaseHeader, "Shop"},
    {PurchasePack, "Special blocks ×{0}"},
    {PurchaseTestNote, "Test mode: no money is taken"},
    {PurchaseOwed, "Blocks owed to your next round: {0}"},
    {PurchaseAsk, "Buy {0} for {1}?"},
    {PurchaseDone, "{0} special blocks come in your next round."},
    {PurchaseCancelled, "The purchase was cancelled."},
    {PurchaseFailed, "The purchase failed."},
    {PurchaseOff, "Purchases are not available."},
    {OptionGiveSave, "Give this save"},
    {OptionReceiveSave, "Receive a save"},
    {TransferGiveTitle, "Give this save"},
    {TransferReceiveTitle, "Enter a transfer code"},
    {TransferWorking, "Connecting…"},
    {TransferCodeShown, "Enter this code on the other device\nwithin {0} minutes. It works once."},
    {TransferReceivePrompt, "Enter the code given on the other device."},
    {TransferReceiveButton, "Receive"},
    {TransferReplaceAsk, "Replace this device's save with the received one?\nThe current file is kept under another name."},
    {TransferReplaced, "The save is received.\nThe old file: {0}"},
    {TransferReplacedFresh, "The save is received."},
    {TransferErrorNetwork, "The service could not be reached.\nCheck the connection and try again."},
    {TransferErrorWrongCode, "That code is not right.\nCheck it and enter it again."},
    {TransferErrorExpired, "The code has expired.\nGive a new one on the other device."},
    {TransferErrorUsed, "This code has been used already.\nGive a new one on the other device."},
    {TransferErrorTooMany, "Too many codes entered.\nWait a while, then try again."},
    {TransferErrorTooLarge, "The save is too large to move."},
    {TransferErrorOther, "The transfer failed.\nTry again later."},

    {OptionHeader, "Options"},
    {OptionMusic, "Music"},
    {OptionSoundEffects, "Sound"},
    {OptionLanguage, "Language"},
    {LanguageName, "English"},
    {OptionControls, "Controls"},
    {OptionReview, "Write a review"},
    {OptionSupport, "Contact us"},
    {OptionCredits, "Credits"},
    {OptionTerms, "Terms of use"},
    {OptionPrivacyPolicy, "Privacy policy"},
    {OptionTradeLaw, "Seller information"},
    {SupportTitle, "Contact us"},
    {SupportText, "Choose what your message is about.\nYour mail app will open."},
    {SupportFailure, "Report a problem"},
    {SupportRequest, "Ideas and requests"},
    {SupportEtc, "Something else"},
    {CreditsText, R"(Bolubo Puzzle

Design, programming, graphics and sound
The Bolubo Puzzle team
(all pictures and sounds are made by the game itself)

- Software used and its licences -

SDL2 / SDL2_mixer / SDL2_ttf / SDL2_image : zlib
cairo : LGPL 2.1 or MPL 1.1
pixman : MIT
FreeType : FreeType License
HarfBuzz : MIT
libpng : libpng License
fontconfig : MIT
IPA Gothic : IPA Font License v1.0
Box2D : MIT
OpenSSL : Apache License 2.0
nlohmann/json : MIT
cpp-httplib : MIT
spdlog / {fmt} : MIT
CLI11 : BSD 3-Clause
toml++ : MIT
SQLite : Public Domain
PostgreSQL (libpq) : PostgreSQL License

The full licence texts come with each piece of software.

Thank you for playing!
)"},

    {MailTitle, "[BoluboPuzzle]"},
    {MailSubjectFailure, " Problem report"},
    {MailSubjectRequest, " Request"},
    {MailSubjectEtc, " Other"},
    {MailAnnounceFailure, " Please describe the problem"},
    {MailAnnounceRequest, " Please tell us your idea or request"},
    {MailAnnounceEtc, " Please write your message"},
    {MailReplyAddressStart, "Our reply will come from \""},
    {MailReplyAddressEnd, "\". Please make sure it does not land in your spam folder.\n\n"},
    {MailCaution, "\n\n\n---- Please do not change the lines below ----\n"},
    {MailCustomerLine, "Customer ID : WZ{0}NP\n"},
    {MailDeviceLabel, "Device   : "},
    {MailOsLabel, "OS       : "},
    {MailVersionLabel, "Ver      : "},

    {DialogYes, "Yes"},
    {DialogNo, "No"},
    {DialogOk, "OK"},
    {SaveLoadFailed, "The saved data could not be loaded.\n"},
    {SaveFailed, "The data could not be saved.\n"},
    {SaveFileKeptAside, "The unreadable file is kept, not deleted, under this name:\n"},
    {QuitConfirm, "Quit the game?"},
    {OpenFailed, "The page could not be opened.\n{0}"},
    {HelperMissing, "{0} is not installed on this computer."},
    {ShareNotCopied, "The message could not be copied to the clipboard."},
    {SceneLoadFailed, "The screen could not be opened.\n"},
    {RetryWithAd, "Watch an ad to continue where you left off?"},
    {AdsPoinOffer, "Watch an ad for more special blocks?"},
    {AdsPoinError, "Something went wrong. Back to the title."},
    {SpecialBlockNotice, "More special blocks!"},
    {BorderLineHint, "▲ The poins race down to this line"},

    {RoundShare, "Share"},
    {PauseResume, "Resume"},
    {PauseRestart, "Restart"},
    {PauseToTitle, "To title"},

    {ScoreHeader, "Scores"},
    {ScoreRankLabel, "Rank"},
    {ScoreHighScoreLabel, "High score"},
    {RankingTitle, "Top 100"},
    {NameEntryTitle, "Your name on the leaderboard"},
    {NameEntryPlaceholder, "Enter a name"},
    {NameEntryError, "This name cannot be used.\nUse 1 to 25 characters."},
    {SendScore, "Send score"},
    {OnlineError, "Error!"},
    {Unranked, "Unranked !"},
    {HighScoreWithoutReplay, "This high score has no recorded round, so it cannot be sent. Your next record will be."},
    {RankedAs, "Ranked No {0} !"},

    {ShareScore, "Your score is {0}!!"},
    {ShareScreenshot, "Screenshot!!"},
    {ShareScoreAttack, "I scored {0} points in Bolubo Puzzle!"},
    {ShareScoreAttackGod, "I fought the god and scored {0} points in Bolubo Puzzle!"},
    {ShareNormal, "Bolubo Puzzle\tI reached level {0} in Normal mode!"},
    {ShareNormalGod, "Bolubo Puzzle\tI reached level {0} in Normal mode and fought the god!"},
    {ShareExpert, "Bolubo Puzzle\tI reached level {0} in Expert mode!"},
    {ShareExpertGod, "Bolubo Puzzle\tI reached level {0} in Expert mode and fought the god!"},

    {AdTag, "AD"},
    {AdTestTag, "TEST AD"},
    {AdPlayNow, "Play now!"},
    {AdSecondsLeft, "{0} s left"},
    {AdModeScoreAttack, "Score Attack mode"},
    {AdModeNormal, "Normal mode"},
    {AdModeExpert, "Expert mode"},
    {AdHeadlineScoreAttack, "From level 1 to the realm of the god. Top the leaderboard!"},
    {AdHeadlineNormal, "Set out on a journey through five stages!"},
    {AdHeadlineExpert, "A trial of speed. Push back with chains!"},

    {ControlsHeader, "Controls"},
    {ControlsMoveLeft, "Move left"},
    {ControlsMoveRight, "Move right"},
    {ControlsTurn, "Turn"},
    {ControlsSwap, "Swap"},
    {ControlsThrow, "Throw"},
    {ControlsPause, "Pause"},
    {ControlsKeys, "Keys"},
    {ControlsPad, "Controller"},
    {ControlsPressKey, "Press the key to assign"},
    {ControlsPressButton, "Press the button to assign"},
    {ControlsClash, "{0} is used for \"{1}\".\nUse it for \"{2}\" instead?"},
    {ControlsKeepOld, "Keep"},
    {ControlsUseNew, "Reassign"},
    {ControlsDefaults, "Restore defaults"},
    {ControlsNone, "none"},

    {GameTitle, "Bolubo Puzzle"},
    {LetterChain, "CHAIN"},
    {LetterLevel, "LEVEL"},
    {LetterScore, "SCORE"},
    {LetterBest, "BEST"},
    {LetterRankFirst, "st"},
    {LetterRankSecond, "nd"},
    {LetterRankThird, "rd"},
    {LetterRankOther, "th"},
    {LetterAllClear, "ALL CLEAR!"},
    {LetterTapToResume, "TAP TO RESUME"},
    {LetterTapToStart, "TAP TO START"},
    {LetterReady, "READY?"},
    {LetterGo, "GO!"},
    {LetterLevelUp, "LEVEL UP!"},
    {LetterGameOver, "GAME OVER"},
    {LetterNewRecord, "NEW RECORD!"},
    {LetterAdAfterNextLevel, "AD AFTER THE NEXT LEVEL UP"},
    {LetterBonus, "BONUS!"},
    {LetterPause, "PAUSE"},
    {LetterSkip, "SKIP"},
    {LetterScoreAttack, "SCORE ATTACK"},
    {LetterNormal, "NORMAL"},
    {LetterExpert, "EXPERT"},
    {LetterStage, "STAGE {0}"},
    {LetterNext, "NEXT"},
    {LetterHowToPlay, "HOW TO PLAY"},
    {LetterDrag, "DRAG"},
    {LetterTap, "TAP"},
    {LetterSwipeUp, "SWIPE UP"},
    {LetterAdMark, "AD"},
    {LetterPlayFree, "PLAY FREE NOW!"},
    {LetterAdSlogan, "CHAIN! CLEAR! CLIMB!"},
};

}  // namespace

// The array has internal linkage, so other files reach it through this function alone. The span
// takes its length from the array, so a new row needs no count to be updated. The rows are static
// data, which keeps the span valid for the whole run. CatalogueOf picks this catalogue for every
// language value other than Japanese.
std::span<const CatalogueEntry> EnglishCatalogue() { return kEnglish; }

}  // namespace engine
