/*
 * Builds the fixed lists of sprites and sound clips as plain data. Each Add function appends one
 * group of entries to a shared vector, filling the fields through Entry, Sliced or Lettered, and
 * BuildSprites runs them in turn. The finished lists live in function statics made on first use
 * and never changed afterwards, so the pointers FindSpriteEntry hands out stay valid. Lettered
 * entries carry text ids, which LetteredIn turns into text for one language, while PaintKeyOf
 * tells which entries can share a picture. RegisterCatalogue passes names, sizes and lengths on to
 * the sprite and audio registries.
 */
#include "platform/assets/catalogue.h"

#include <map>

#include "platform/assets/art_names.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace engine::assets {
namespace {

constexpr float kWorld = art::kWorldPixelsPerUnit;
constexpr float kCanvas = 100.0f;  // interface art is sized in canvas units; the density is nominal

// Leaves text, words, wordArgument and slice at their defaults; callers that need them set them on
// the returned entry. An omitted variant, pose or frame is 0, which is also what the first frame
// of an animation carries.
SpriteEntry Entry(std::string name, int w, int h, float ppu, ArtKind kind, int variant = 0, int pose = 0, int frame = 0) {
    SpriteEntry e;
    e.name = std::move(name);
    e.width = w;
    e.height = h;
    e.pixelsPerUnit = ppu;
    e.kind = kind;
    e.variant = variant;
    e.pose = pose;
    e.frame = frame;
    return e;
}

// For frames drawn at many sizes. The density is fixed to kCanvas, so art measured in world units
// has to go through Entry instead.
SpriteEntry Sliced(std::string name, int w, int h, ArtKind kind, int variant, int slice) {
    SpriteEntry e = Entry(std::move(name), w, h, kCanvas, kind, variant);
    e.slice = slice;
    return e;
}

// Stores ids and leaves text empty, because the language is not known while the catalogue is
// built; LetteredIn fills text later. Like Sliced, it fixes the density to kCanvas.
SpriteEntry Lettered(std::string name, int w, int h, ArtKind kind, int variant, std::vector<TextId> words,
                     std::string wordArgument = {}) {
    SpriteEntry e = Entry(std::move(name), w, h, kCanvas, kind, variant);
    e.words = std::move(words);
    e.wordArgument = std::move(wordArgument);
    return e;
}

// Each kind gets a base entry under its plain name, then one entry per frame of every pose. The
// number of frames differs by pose and comes from art::kPoseFrames, so the entries per kind are 1
// plus the sum of that table.
void AddPoins(std::vector<SpriteEntry>& out) {
    for (int kind = 0; kind < art::kPoinKinds; ++kind) {
        // Pose 0, frame 0 on purpose: the loop below adds the same values under a frame name, and
        // as the name is not part of the paint key, both entries share one picture.
        out.push_back(Entry(art::kPoinSprite[kind], 96, 96, kWorld, ArtKind::Poin, kind, 0, 0));
        for (int pose = 0; pose < static_cast<int>(art::PoinPose::Count); ++pose)
            for (int f = 0; f < art::kPoseFrames[pose]; ++f)
                out.push_back(Entry(art::PoinFrame(kind, static_cast<art::PoinPose>(pose), f), 96, 96, kWorld,
                                    ArtKind::Poin, kind, pose, f));
    }
    // Built with Entry because Lettered would give it the canvas density; its word is added by
    // hand so that it still follows the language.
    SpriteEntry badge = Entry(art::kAdsPoinBadge, 96, 96, kWorld, ArtKind::AdsBadge);
    badge.words = {TextId::LetterAdMark};
    out.push_back(badge);
}

void AddEffects(std::vector<SpriteEntry>& out) {
    struct EffectSize { const char* base; int w, h; EffectKind kind; };
    // The size is set per effect and applies to the base entry and all its frames. A new effect
    // needs a row here as well as its EffectKind value, since the loop below takes the variant
    // from the row.
    const EffectSize effects[] = {
        {art::kTouchEffect, 192, 192, EffectKind::Touch},
        {art::kHorizontalLineEffect, 960, 144, EffectKind::HorizontalLine},
        {art::kVerticalLineEffect, 144, 1920, EffectKind::VerticalLine},
        {art::kDiagonalREffect, 1200, 1200, EffectKind::DiagonalR},
        {art::kDiagonalLEffect, 1200, 1200, EffectKind::DiagonalL},
        {art::kAroundEffect, 360, 360, EffectKind::Around},
        {art::kAllDeleteEffect, 1080, 1080, EffectKind::AllDelete},
        {art::kComboEffect[0], 288, 288, EffectKind::Combo1},
        {art::kComboEffect[1], 288, 288, EffectKind::Combo2},
        {art::kComboEffect[2], 288, 288, EffectKind::Combo3},
        {art::kComboEffect[3], 288, 288, EffectKind::Combo4},
        {art::kComboEffect[4], 288, 288, EffectKind::Combo5},
    };
    for (const auto& e : effects) {
        const int variant = static_cast<int>(e.kind);
        // Same values as frame 0 below, so the base name and the first frame have equal paint
        // keys.
        out.push_back(Entry(e.base, e.w, e.h, kWorld, ArtKind::Effect, variant, 0, 0));
        for (int f = 0; f < art::kEffectFrames; ++f)
            out.push_back(Entry(art::EffectFrame(e.base, f), e.w, e.h, kWorld, ArtKind::Effect, variant, 0, f));
    }
}

void AddReadOuts(std::vector<SpriteEntry>& out) {
    struct DigitSet { const char* const* names; int w, h; DigitStyle style; };
    // Each names pointer must lead to at least ten names in the order 0 to 9, because the loop
    // indexes it with the digit itself. The array's length is lost in the pointer, so nothing
    // checks it.
    const DigitSet sets[] = {
        {art::kScoreDigit, 64, 88, DigitStyle::Score},
        {art::kLevelDigit, 72, 100, DigitStyle::Level},
        {art::kChainDigit, 56, 76, DigitStyle::Chain},
        {art::kChainBigDigit, 160, 200, DigitStyle::ChainBig},
    };
    // The digit travels in frame and the style in variant: the 7 of the level set is variant
    // DigitStyle::Level, pose 0, frame 7.
    for (const auto& s : sets)
        for (int d = 0; d < 10; ++d)
            out.push_back(Entry(s.names[d], s.w, s.h, kCanvas, ArtKind::Digit, static_cast<int>(s.style), 0, d));
    const auto gold = static_cast<int>(CaptionStyle::Gold), white = static_cast<int>(CaptionStyle::White);
    out.push_back(Lettered(art::kChainCaption, 240, 80, ArtKind::Caption, gold, {TextId::LetterChain}));
    out.push_back(Lettered(art::kLevelCaption, 220, 70, ArtKind::Caption, white, {TextId::LetterLevel}));
    out.push_back(Lettered(art::kScoreCaption, 220, 70, ArtKind::Caption, white, {TextId::LetterScore}));
    out.push_back(Lettered(art::kHighScoreCaption, 200, 70, ArtKind::Caption, gold, {TextId::LetterBest}));
    const TextId suffixes[4] = {TextId::LetterRankFirst, TextId::LetterRankSecond, TextId::LetterRankThird,
                                TextId::LetterRankOther};
    // Suffix i is paired with name i, so the order of suffixes must follow art::kRankSuffix.
    for (int i = 0; i < 4; ++i) out.push_back(Lettered(art::kRankSuffix[i], 72, 48, ArtKind::Caption, white, {suffixes[i]}));
    const int medalStyles[3] = {gold, white, static_cast<int>(CaptionStyle::Red)};
    for (int i = 0; i < 3; ++i) {  // a star, no word
        SpriteEntry medal = Entry(art::kRankMedal[i], 96, 96, kCanvas, ArtKind::Caption, medalStyles[i]);
        // Set directly in text with words left empty. LetteredIn returns such an entry unchanged,
        // so the star is the same in every language and LetteringVaries gives false.
        medal.text = "\u2605";
        out.push_back(medal);
    }
    out.push_back(Lettered(art::kAllDeleteCaption, 720, 180, ArtKind::Caption, gold, {TextId::LetterAllClear}));
    out.push_back(Lettered(art::kResumePrompt, 800, 140, ArtKind::Caption, white, {TextId::LetterTapToResume}));
    out.push_back(Lettered(art::kTapToStart, 800, 140, ArtKind::Caption, white, {TextId::LetterTapToStart}));
}

void AddStage(std::vector<SpriteEntry>& out) {
    for (int s = 0; s < art::kStages; ++s) out.push_back(Entry(art::kBackdrop[s], 1080, 1920, kCanvas, ArtKind::Backdrop, s));
    out.push_back(Entry(art::kBorderLine, 1080, 24, kCanvas, ArtKind::BorderLine));
    out.push_back(Entry(art::kGameOverLine, 1080, 16, kCanvas, ArtKind::GameOverLine));
    for (int i = 0; i < 2; ++i) out.push_back(Entry(art::kSkull[i], 160, 160, kCanvas, ArtKind::Skull, i));
    // Same 1080 x 1920 size as the backdrops; the index, which grows with the strength, becomes
    // the variant.
    for (int i = 0; i < art::kDangerEffects; ++i)
        out.push_back(Entry(art::kDangerEffect[i], 1080, 1920, kCanvas, ArtKind::Danger, i));
}

void AddBanners(std::vector<SpriteEntry>& out) {
    struct Banner { const char* name; int w, h; BannerStyle style; TextId word; };
    // Name, size, style and word sit in one row so that they cannot drift apart. The style becomes
    // the variant and the word a one-line lettering.
    const Banner banners[] = {
        {art::kGameStartBanner, 960, 320, BannerStyle::GameStart, TextId::LetterReady},
        {art::kGameStartGo, 640, 320, BannerStyle::Go, TextId::LetterGo},
        {art::kLevelUpBanner, 960, 320, BannerStyle::LevelUp, TextId::LetterLevelUp},
        {art::kGameOverBanner, 960, 320, BannerStyle::GameOver, TextId::LetterGameOver},
        {art::kNewRecord, 480, 160, BannerStyle::NewRecord, TextId::LetterNewRecord},
        {art::kNextAdsNotice, 600, 120, BannerStyle::NextAds, TextId::LetterAdAfterNextLevel},
        {art::kAdReward, 480, 160, BannerStyle::Reward, TextId::LetterBonus},
    };
    for (const auto& b : banners)
        out.push_back(Lettered(b.name, b.w, b.h, ArtKind::Banner, static_cast<int>(b.style), {b.word}));
    // These two panels have their heading painted in, so they go through Lettered and keep slice
    // 0: drawn at another size they stretch as a whole, unlike the sliced panels in AddInterface.
    out.push_back(Lettered(art::kGameOverPopUp, 900, 1100, ArtKind::Panel, static_cast<int>(PanelStyle::GameOverPopUp), {TextId::LetterGameOver}));
    out.push_back(Lettered(art::kPausePanel, 900, 1000, ArtKind::Panel, static_cast<int>(PanelStyle::Pause), {TextId::LetterPause}));
    // Four ids make four lines of text, in this order.
    out.push_back(Lettered(art::kTutorialPanel, 960, 1200, ArtKind::Tutorial, 0,
                           {TextId::LetterHowToPlay, TextId::LetterDrag, TextId::LetterTap, TextId::LetterSwipeUp}));
}

void AddInterface(std::vector<SpriteEntry>& out) {
    // The last argument is the corner size. Twice the slice must stay below both width and height,
    // or no middle is left to stretch: 240 - 2 * 60 leaves 120 here, while the 140 high buttons
    // with slice 64 leave just 12 rows.
    out.push_back(Sliced(art::kPanel, 240, 240, ArtKind::Panel, static_cast<int>(PanelStyle::Plain), 60));
    out.push_back(Sliced(art::kPanelDark, 240, 240, ArtKind::Panel, static_cast<int>(PanelStyle::Dark), 60));
    out.push_back(Sliced(art::kPanelRow, 400, 120, ArtKind::Panel, static_cast<int>(PanelStyle::Row), 40));
    out.push_back(Sliced(art::kPanelRowSelf, 400, 120, ArtKind::Panel, static_cast<int>(PanelStyle::RowSelf), 40));
    out.push_back(Sliced(art::kInputFieldFrame, 400, 120, ArtKind::Panel, static_cast<int>(PanelStyle::Input), 36));
    out.push_back(Sliced(art::kDialog, 400, 400, ArtKind::Panel, static_cast<int>(PanelStyle::Dialog), 90));
    out.push_back(Sliced(art::kButton, 360, 140, ArtKind::Button, static_cast<int>(ButtonStyle::Main), 64));
    out.push_back(Sliced(art::kButtonPressed, 360, 140, ArtKind::Button, static_cast<int>(ButtonStyle::Pressed), 64));
    out.push_back(Sliced(art::kButtonSecondary, 360, 140, ArtKind::Button, static_cast<int>(ButtonStyle::Secondary), 64));
    out.push_back(Sliced(art::kButtonDanger, 360, 140, ArtKind::Button, static_cast<int>(ButtonStyle::Danger), 64));
    // No slice: stretched corners would not keep a circle, and this one is drawn as a single
    // piece.
    out.push_back(Entry(art::kButtonRound, 160, 160, kCanvas, ArtKind::Button, static_cast<int>(ButtonStyle::Round)));
    out.push_back(Lettered(art::kAdSkip, 280, 100, ArtKind::Button, static_cast<int>(ButtonStyle::Skip), {TextId::LetterSkip}));
    out.push_back(Entry(art::kWhite, 8, 8, kCanvas, ArtKind::White));

    const std::pair<const char*, IconKind> icons[] = {
        {art::kIconPause, IconKind::Pause}, {art::kIconPlay, IconKind::Play}, {art::kIconRetry, IconKind::Retry},
        {art::kIconHome, IconKind::Home}, {art::kIconRanking, IconKind::Ranking}, {art::kIconShare, IconKind::Share},
        {art::kIconClose, IconKind::Close}, {art::kIconBack, IconKind::Back}, {art::kIconMail, IconKind::Mail},
        {art::kIconStar, IconKind::Star}, {art::kIconInfo, IconKind::Info}, {art::kIconDocument, IconKind::Document},
        {art::kIconRotate, IconKind::Rotate}, {art::kIconSwap, IconKind::Swap}, {art::kIconLock, IconKind::Lock},
        {art::kIconAd, IconKind::Ad}, {art::kMusicSwitch[0], IconKind::MusicOn}, {art::kMusicSwitch[1], IconKind::MusicOff},
        {art::kSoundSwitch[0], IconKind::SoundOn}, {art::kSoundSwitch[1], IconKind::SoundOff},
    };
    // The ad icon is the one icon with lettering. Its words are set on out.back(), so this must
    // directly follow the push_back of the same entry.
    for (const auto& [name, icon] : icons) {
        out.push_back(Entry(name, 120, 120, kCanvas, ArtKind::Icon, static_cast<int>(icon)));
        if (icon == IconKind::Ad) out.back().words = {TextId::LetterAdMark};
    }

    const TextId modeLabels[3] = {TextId::LetterScoreAttack, TextId::LetterNormal, TextId::LetterExpert};
    // The mode number picks both the name and the label and becomes the variant, so modeLabels
    // must keep the order of art::kModeButton.
    for (int m = 0; m < 3; ++m) out.push_back(Lettered(art::kModeButton[m], 800, 220, ArtKind::ModeButton, m, {modeLabels[m]}));
    // The variant counts stages from 0 but the player sees them from 1: stage 0 gets the argument
    // "1", which LetteredIn puts in place of {0}.
    for (int s = 0; s < art::kStages; ++s)
        out.push_back(Lettered(art::kStageButton[s], 420, 240, ArtKind::StageButton, s, {TextId::LetterStage}, std::to_string(s + 1)));
    out.push_back(Entry(art::kStageMask, 420, 240, kCanvas, ArtKind::StageMask));
    out.push_back(Entry(art::kStageSelect, 440, 260, kCanvas, ArtKind::StageSelect));
    out.push_back(Lettered(art::kTitleLogo, 960, 480, ArtKind::TitleLogo, 0, {TextId::GameTitle}));
    out.push_back(Lettered(art::kSplashLogo, 600, 600, ArtKind::SplashLogo, 0, {TextId::GameTitle}));
}

// Everything here uses the world density, so its size on the field follows from kWorld in the same
// way as the Poin sprites.
void AddPlayerSide(std::vector<SpriteEntry>& out) {
    out.push_back(Entry(art::kStockFrame, 192, 240, kWorld, ArtKind::StockFrame));
    // A caption placed in the world: Lettered would set the canvas density, so the entry is made
    // with Entry and given its word afterwards.
    SpriteEntry next = Entry(art::kStockNext, 144, 48, kWorld, ArtKind::Caption, static_cast<int>(CaptionStyle::White));
    next.words = {TextId::LetterNext};
    out.push_back(next);
    out.push_back(Entry(art::kGuideLine, 96, 1920, kWorld, ArtKind::GuideLine));
    out.push_back(Entry(art::kAimHint, 192, 288, kWorld, ArtKind::AimHint));
    out.push_back(Entry(art::kLaunchPad, 960, 72, kWorld, ArtKind::LaunchPad));
}

void AddAdvertising(std::vector<SpriteEntry>& out) {
    out.push_back(Lettered(art::kBannerAd, 1080, 168, ArtKind::AdBanner, 0,
                           {TextId::GameTitle, TextId::LetterPlayFree, TextId::LetterAdMark}));
    out.push_back(Lettered(art::kAdCard, 960, 1500, ArtKind::AdCard, 0, {TextId::GameTitle, TextId::LetterAdSlogan}));
}

// Later code looks entries up by name, so the order of the groups matters just for a repeated
// name: FindSpriteEntry then returns the last one added.
std::vector<SpriteEntry> BuildSprites() {
    std::vector<SpriteEntry> out;
    AddPoins(out);
    AddEffects(out);
    AddReadOuts(out);
    AddStage(out);
    AddBanners(out);
    AddInterface(out);
    AddPlayerSide(out);
    AddAdvertising(out);
    return out;
}

// Works out the length from the tempo, with four beats to a bar: 16 bars at 132 bpm are 16 * 4 *
// 60 / 132, about 29.1 seconds, and 4 bars at 150 bpm are 6.4. bpm must not be 0.
ClipEntry Music(std::string name, float bpm, int bars) {
    return {std::move(name), bars * 4 * 60.0f / bpm, true, bpm, bars};
}

// Tempo and bars stay 0 since the length is given directly in seconds.
ClipEntry Effect(std::string name, float seconds) { return {std::move(name), seconds, false, 0, 0}; }

std::vector<ClipEntry> BuildClips() {
    return {
        Music("MainBgm", 132, 16),
        Music("TitleBgm", 104, 12),
        Music("LastStageBgm_1", 150, 4),   // the intro, played once
        Music("LastStageBgm_2", 150, 16),  // the loop that follows it
        Effect("ChainSE_1", 0.35f),
        Effect("ChainSE_2", 0.40f),
        Effect("ChainSE_3", 0.45f),
        Effect("ChainSE_4", 0.50f),
        Effect("ChainSE_5", 0.70f),
        Effect("GameOverSE", 2.2f),
        Effect("LevelUpSE", 1.2f),
        Effect("ExplosionSpecialBlockSE", 0.9f),
        Effect("PoinHitSE", 0.12f),
        Effect("PoinThrowSE", 0.30f),
        Effect("PushSpecialBlockSE", 0.25f),
        Effect("OpeningSE", 1.6f),
    };
}

}  // namespace

// Works on a copy, so the catalogue entry keeps its ids and can be lettered again in another
// language. Any earlier text is dropped once there are words.
SpriteEntry LetteredIn(const SpriteEntry& entry, Language language) {
    if (entry.words.empty()) return entry;
    SpriteEntry out = entry;
    out.text.clear();
    for (size_t i = 0; i < entry.words.size(); ++i) {
        // The break goes between lines and not after the last one: two words give one '\n'.
        if (i > 0) out.text += '\n';
        // Every word gets the same single argument, which is empty for entries that have none.
        out.text += TrFormat(entry.words[i], language, {entry.wordArgument});
    }
    return out;
}

// Letters the entry in each language and compares with the first. Entries without words come back
// with the same text each time, so the answer is false.
bool LetteringVaries(const SpriteEntry& entry) {
    const std::string first = LetteredIn(entry, kLanguages[0]).text;
    for (Language language : kLanguages)
        if (LetteredIn(entry, language).text != first) return true;
    return false;
}

// Leaves out name, pixelsPerUnit and slice, which affect how a picture is found or placed and not
// its pixels. A new SpriteEntry field that changes the painting must be added here and to
// PaintKey, or different pictures would be taken as one.
PaintKey PaintKeyOf(const SpriteEntry& e) {
    return {static_cast<int>(e.kind), e.variant, e.pose, e.frame, e.width, e.height, e.text, e.words, e.wordArgument};
}

const std::vector<SpriteEntry>& SpriteCatalogue() {
    static const std::vector<SpriteEntry> sprites = BuildSprites();
    return sprites;
}

const std::vector<ClipEntry>& AudioCatalogue() {
    static const std::vector<ClipEntry> clips = BuildClips();
    return clips;
}

// Returns null for an unknown name. The index is built on the first call and points into the
// static vector, so it does not copy entries and callers may keep the pointer.
const SpriteEntry* FindSpriteEntry(const std::string& name) {
    static const std::map<std::string, const SpriteEntry*> index = [] {
        std::map<std::string, const SpriteEntry*> m;
        for (const auto& e : SpriteCatalogue()) m[e.name] = &e;
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Passes on just the fields the registries take; kind, words, slice, tempo and the like remain
// available through the catalogue itself.
void RegisterCatalogue() {
    for (const auto& e : SpriteCatalogue()) Sprites::Register({e.name, e.width, e.height, e.pixelsPerUnit});
    for (const auto& c : AudioCatalogue()) AudioClips::Register({c.name, c.length});
}

}  // namespace engine::assets
