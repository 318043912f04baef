// The Japanese catalogue: the game's first language.
#include "platform/text.h"

namespace engine {
namespace {

using enum TextId;

// These rows are read by the same rules as the English ones, but neither table falls back on the
// other: an id missing here shows as empty text, not in English. Braces and digits of a
// placeholder must be the plain ASCII ones even beside full-width punctuation, because TrFormat
// compares single bytes; a full-width digit takes several bytes in UTF-8 and would be printed as
// it stands. Line breaks and spaces at the ends of a text are kept, since nothing trims them on
// the way to Tr. CreditsText is a raw literal, so its line breaks count too, and a closing bracket
// directly followed by a double quote would end it early.
constexpr CatalogueEntry kJapanese[] = {
    {DataChecking, "データを確認しています…"},
    {TitleStart, "スタート"},
    {TitleScore, "スコア"},
    {TitleOption, "オプション"},
    {ModeSelectHeader, "モード選択"},
    {ScoreAttackNote, "レベル1から始めて ハイスコアに挑戦"},
    {StageSelectButton, "ステージを選んで遊ぶ"},
    {StandardNote, "ノーマル・エキスパート 到達レベルでステージが増えます"},
    {StagePopUpTitle, "ステージを選んでください"},
    {StagePopUpModeText, "モードを選んでスタート"},
    {StageLockedAtLevel, "レベル{0}で解放"},

    {DevPanelHeader, "開発者パネル"},
    {DevLevel, "開始レベル {0}（{1}）"},
    {DevWidth, "フィールドの幅 {0}（次のラウンドから）"},
    {DevInput, "入力：{0}"},
    {DevThrow, "投げ方：{0}"},
    {DevAds, "広告：{0}"},
    {DevLog, "ログ：{0}"},
    {DevChangeButton, "チェンジボタン：{0}"},
    {DevOverlay, "フレームレート表示：{0}"},
    {DevOn, "オン"},
    {DevOff, "オフ"},
    {DevDefault, "標準"},
    {DevTap, "タップ"},
    {DevFlick, "フリック"},
    {DevPair, "ふたつ"},
    {DevSingle, "ひとつ"},
    {DevShown, "表示"},
    {DevHidden, "非表示"},
    {DevScenes, "シーン一覧"},
    {DevClearSave, "セーブデータを消す"},
    {DevClearSaveAsk, "セーブデータを消しますか？\n今のファイルは別名で残します。"},
    {DevClearSaveDone, "セーブデータを消しました。\n元のファイル：{0}"},
    {DevClearSaveNothing, "セーブデータを消しました。"},
    {OverlayFrameRate, "{0} fps　プレイ {1}"},
    {OverlayReadout, "フィールド {0}×{1}　ポイン {2}\nレベル {3}　スコア {4}"},
    {SceneListHeader, "シーン一覧"},

    {BookHeader, "ずかん"},
    {BookButton, "ずかん"},
    {BookColorRed, "赤・ハート"},
    {BookColorBlue, "青・しずく"},
    {BookColorGreen, "緑・葉っぱ"},
    {BookColorYellow, "黄・星"},
    {BookColorPurple, "紫・月"},
    {BookColors, "同じ色が縦か横に4つ以上つながると消えます。\n色ごとに形があるので、形でも見分けられます。"},
    {BookOjama, "おじゃまポイン：となりで色が消えると\nいっしょに消えます。"},
    {BookRow, "横ラインブロック：その行をすべて消します。"},
    {BookColumn, "縦ラインブロック：その列をすべて消します。"},
    {BookDiagonalL, "ななめブロック：左上から右下への\nななめを消します。"},
    {BookDiagonalR, "ななめブロック：右上から左下への\nななめを消します。"},
    {BookAround, "まわりブロック：まわりの8マスを消します。"},
    {BookBlocks, "ねらっている間にブロックをタップすると発動。範囲のブロックも発動し、\n一度に3つ以上で全部消えます。"},
    {BookAds, "広告ポイン：タップして広告を見ると\nスペシャルブロックがもらえます。"},
    {BookBorder, "ボーダーライン：ラウンドの始めとレベルアップの後、\nポインの群れはこの線まで一気に下りてきます。"},
    {BookGameOver, "ゲームオーバーライン：この線より下に\nポインが10個以上あるとおしまいです。"},

    {PurchaseHeader, "ショップ"},
    {PurchasePack, "スペシャルブロック ×{0}"},
    {PurchaseTestNote, "テストモード：お金はかかりません"},
    {PurchaseOwed, "次のラウンドでもらえるブロック：{0}"},
    {PurchaseAsk, "{0}を{1}で買いますか？"},
    {PurchaseDone, "次のラウンドでスペシャルブロックが{0}個もらえます。"},
    {PurchaseCancelled, "購入をやめました。"},
    {PurchaseFailed, "購入できませんでした。"},
    {PurchaseOff, "今は購入できません。"},
    {OptionGiveSave, "データを引き継ぐ"},
    {OptionReceiveSave, "データを受け取る"},
    {TransferGiveTitle, "引き継ぎコードの発行"},
    {TransferReceiveTitle, "引き継ぎコードの入力"},
    {TransferWorking, "通信中です…"},
    {TransferCodeShown, "もう一つの端末で{0}分以内に、\nこのコードを入力してください。\n使えるのは一度だけです。"},
    {TransferReceivePrompt, "もう一つの端末で発行したコードを入力してください。"},
    {TransferReceiveButton, "受け取る"},
    {TransferReplaceAsk, "受け取ったデータで今のセーブデータを置き換えますか？\n今のファイルは別名で残します。"},
    {TransferReplaced, "セーブデータを受け取りました。\n元のファイル：{0}"},
    {TransferReplacedFresh, "セーブデータを受け取りました。"},
    {TransferErrorNetwork, "通信できませんでした。\n接続を確かめて、もう一度お試しください。"},
    {TransferErrorWrongCode, "コードが違います。\n確かめて、入力し直してください。"},
    {TransferErrorExpired, "コードの有効期限が切れています。\nもう一つの端末で発行し直してください。"},
    {TransferErrorUsed, "このコードは使用済みです。\nもう一つの端末で発行し直してください。"},
    {TransferErrorTooMany, "入力が多すぎます。\nしばらく待ってから入力してください。"},
    {TransferErrorTooLarge, "セーブデータが大きすぎて引き継げません。"},
    {TransferErrorOther, "引き継ぎに失敗しました。\nしばらくしてからお試しください。"},

    {OptionHeader, "オプション"},
    {OptionMusic, "BGM"},
    {OptionSoundEffects, "効果音"},
    {OptionLanguage, "言語"},
    {LanguageName, "日本語"},
    {OptionControls, "操作設定"},
    {OptionReview, "レビューを書く"},
    {OptionSupport, "お問い合わせ"},
    {OptionCredits, "クレジット"},
    {OptionTerms, "利用規約"},
    {OptionPrivacyPolicy, "プライバシーポリシー"},
    {OptionTradeLaw, "特定商取引法に基づく表記"},
    {SupportTitle, "お問い合わせ"},
    {SupportText, "内容に合うものを選んでください。\nメールアプリが開きます。"},
    {SupportFailure, "不具合の報告"},
    {SupportRequest, "ご意見・ご要望"},
    {SupportEtc, "その他"},
    {CreditsText, R"(Bolubo Puzzle

企画・プログラム・グラフィック・サウンド
Bolubo Puzzle 開発チーム
（絵と音はすべてゲームの中で生成しています）

―― 使用しているソフトウェアとライセンス ――

SDL2 / SDL2_mixer / SDL2_ttf / SDL2_image : zlib
cairo : LGPL 2.1 または MPL 1.1
pixman : MIT
FreeType : FreeType License
HarfBuzz : MIT
libpng : libpng License
fontconfig : MIT
IPAゴシック : IPA Font License v1.0
Box2D : MIT
OpenSSL : Apache License 2.0
nlohmann/json : MIT
cpp-httplib : MIT
spdlog / {fmt} : MIT
CLI11 : BSD 3-Clause
toml++ : MIT
SQLite : Public Domain
PostgreSQL (libpq) : PostgreSQL License

ライセンスの全文は各ソフトウェアの配布物にあります。

遊んでくれて、ありがとう！
)"},

    {MailTitle, "【BoluboPuzzle】"},
    {MailSubjectFailure, " 不具合"},
    {MailSubjectRequest, " 要望"},
    {MailSubjectEtc, " その他"},
    {MailAnnounceFailure, " 不具合の内容をご記入ください"},
    {MailAnnounceRequest, " ご意見・ご要望の内容をご記入ください"},
    {MailAnnounceEtc, " その他の内容をご記入ください"},
    {MailReplyAddressStart, "返信のメールは｢"},
    {MailReplyAddressEnd, "｣から届きます。迷惑メール設定をしないようお願い致します。\n\n"},
    {MailCaution, "\n\n\n----以下の内容は変更しないで下さい----\n"},
    {MailCustomerLine, "お客様ID : WZ{0}NP\n"},
    {MailDeviceLabel, "Device   : "},
    {MailOsLabel, "OS       : "},
    {MailVersionLabel, "Ver      : "},

    {DialogYes, "はい"},
    {DialogNo, "いいえ"},
    {DialogOk, "OK"},
    {SaveLoadFailed, "セーブデータのロードに失敗しました。\n"},
    {SaveFailed, "セーブデータの保存に失敗しました。\n"},
    {SaveFileKeptAside, "読み込めなかったファイルは消さずに次の名前で残します：\n"},
    {QuitConfirm, "ゲームを終了しますか？"},
    {OpenFailed, "ページを開けませんでした。\n{0}"},
    {HelperMissing, "このコンピューターに {0} がありません。"},
    {ShareNotCopied, "メッセージをクリップボードにコピーできませんでした。"},
    {SceneLoadFailed, "シーンの遷移に失敗しました。\n"},
    {RetryWithAd, "広告を見て続きからプレイしますか？"},
    {AdsPoinOffer, "広告を観て特殊ブロックを増やしますか？"},
    {AdsPoinError, "エラーが発生しました、タイトルに戻ります。"},
    {SpecialBlockNotice, "スペシャルブロック出現率アップ!"},
    {BorderLineHint, "▲ ポインはこの線まで一気に進みます"},

    {RoundShare, "シェアする"},
    {PauseResume, "つづける"},
    {PauseRestart, "はじめから"},
    {PauseToTitle, "タイトルへ"},

    {ScoreHeader, "スコア"},
    {ScoreRankLabel, "順位"},
    {ScoreHighScoreLabel, "ハイスコア"},
    {RankingTitle, "ランキング TOP 100"},
    {NameEntryTitle, "ランキングに載せる名前"},
    {NameEntryPlaceholder, "名前を入力"},
    {NameEntryError, "この名前は使えません。\n1〜25文字で入力してください。"},
    {SendScore, "スコアを送る"},
    {OnlineError, "Error!"},
    {Unranked, "Unranked !"},
    {HighScoreWithoutReplay, "このハイスコアはプレイの記録がないため送れません。次の記録更新から送れます。"},
    {RankedAs, "Ranked No {0} !"},

    {ShareScore, "あなたのスコアは{0}です！！"},
    {ShareScreenshot, "スクリーンショット！！"},
    {ShareScoreAttack, "Bolubo Puzzleで「 {0} 点 」取りました！"},
    {ShareScoreAttackGod, "Bolubo Puzzleで神と戦い「 {0} 点 」取りました！"},
    {ShareNormal, "Bolubo Puzzle\tNormalModeで「 Level{0} 」に到達しました！"},
    {ShareNormalGod, "Bolubo Puzzle\tNormalModeで「 Level{0} 」に到達し、神と戦いました！"},
    {ShareExpert, "Bolubo Puzzle\tExpertModeで「 Level{0} 」に到達しました！"},
    {ShareExpertGod, "Bolubo Puzzle\tExpertModeで「 Level{0} 」に到達し、神と戦いました！"},

    {AdTag, "広告"},
    {AdTestTag, "TEST AD"},
    {AdPlayNow, "今すぐプレイ！"},
    {AdSecondsLeft, "残り {0} 秒"},
    {AdModeScoreAttack, "スコアアタックモード"},
    {AdModeNormal, "ノーマルモード"},
    {AdModeExpert, "エキスパートモード"},
    {AdHeadlineScoreAttack, "レベル1から神の領域へ。ランキングで競おう！"},
    {AdHeadlineNormal, "5つのステージをめぐる旅へ出かけよう！"},
    {AdHeadlineExpert, "速さに挑む試練。連鎖で押し返せ！"},

    {ControlsHeader, "操作設定"},
    {ControlsMoveLeft, "左へ移動"},
    {ControlsMoveRight, "右へ移動"},
    {ControlsTurn, "回転"},
    {ControlsSwap, "入れ替え"},
    {ControlsThrow, "発射"},
    {ControlsPause, "ポーズ"},
    {ControlsKeys, "キー"},
    {ControlsPad, "コントローラー"},
    {ControlsPressKey, "割り当てるキーを押してください"},
    {ControlsPressButton, "割り当てるボタンを押してください"},
    {ControlsClash, "{0} は「{1}」に使われています。\n「{2}」に割り当てますか？"},
    {ControlsKeepOld, "そのまま"},
    {ControlsUseNew, "割り当てる"},
    {ControlsDefaults, "初期設定に戻す"},
    {ControlsNone, "なし"},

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
    {LetterAdAfterNextLevel, "AD AFTER NEXT LEVEL UP"},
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

// This is the catalogue behind the language that g_language starts with, so its texts are the ones
// served until SetLanguage is called with another. BuildTable copies the rows into strings once,
// and later lookups use those copies without coming back here.
std::span<const CatalogueEntry> JapaneseCatalogue() { return kJapanese; }

}  // namespace engine
