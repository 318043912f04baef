#pragma once
// The list of every sprite and sound clip the game uses, shared by both backends: names, sizes
// and lengths here; the window backend turns each entry into pixels and samples at start-up.
#include <string>
#include <tuple>
#include <vector>

#include "platform/text.h"

namespace engine::assets {

// Which drawing recipe makes a sprite; `variant`, `pose` and `frame` select within the recipe.
enum class ArtKind {
    Poin,         // variant: cell code 0..11, pose: art::PoinPose, frame
    AdsBadge,
    Effect,       // variant: EffectKind, frame
    Digit,        // variant: DigitStyle, frame: the digit
    Caption,      // text in the game's lettering; variant: CaptionStyle
    Backdrop,     // variant: stage
    BorderLine,
    GameOverLine,
    Skull,        // variant: 0 left, 1 right
    Danger,       // variant: strength 0..4
    Banner,       // text banner with a ribbon; variant: BannerStyle
    Panel,        // variant: PanelStyle
    Button,       // variant: ButtonStyle
    Icon,         // variant: IconKind
    ModeButton,   // variant: mode 0..2
    StageButton,  // variant: stage
    StageMask,
    StageSelect,
    TitleLogo,
    SplashLogo,
    StockFrame,
    GuideLine,
    AimHint,
    LaunchPad,
    Tutorial,
    AdBanner,
    AdCard,
    White,
};

enum class EffectKind { Touch, HorizontalLine, VerticalLine, DiagonalR, DiagonalL, Around, AllDelete, Combo1, Combo2, Combo3, Combo4, Combo5 };
enum class DigitStyle { Score, Level, Chain, ChainBig };
enum class CaptionStyle { Gold, White, Blue, Red };
enum class BannerStyle { GameStart, Go, LevelUp, GameOver, NewRecord, NextAds, Reward };
enum class PanelStyle { Plain, Dark, Row, RowSelf, Input, Dialog, GameOverPopUp, Pause };
enum class ButtonStyle { Main, Pressed, Secondary, Danger, Round, Skip };
enum class IconKind {
    Pause, Play, Retry, Home, Ranking, Share, Close, Back, Mail, Star, Info, Document, Rotate, Swap, Lock, Ad,
    MusicOn, MusicOff, SoundOn, SoundOff,
};

struct SpriteEntry {
    std::string name;
    int width = 0, height = 0;     // pixels at the reference density (canvas units for interface art)
    float pixelsPerUnit = 100.0f;  // world size = width / pixelsPerUnit
    ArtKind kind = ArtKind::White;
    int variant = 0;
    int pose = 0;
    int frame = 0;
    std::string text;              // captions and banners: the words drawn (see LetteredIn)
    std::vector<TextId> words;     // lettering from the text catalogue, one line each, in the painting's language
    std::string wordArgument;      // fills {0} in the words (a stage's number)
    int slice = 0;                 // corners kept unstretched when drawn larger, in pixels; 0: stretch
};

struct ClipEntry {
    std::string name;
    float length = 0;  // seconds
    bool music = false;
    float bpm = 0;     // music: tempo, beats per minute
    int bars = 0;      // music: 4/4 bars; length = bars * 4 * 60 / bpm
};

// The entry as painted in `language`: `text` holds its words in that language, one per line.
// Entries without words are returned as they are.
SpriteEntry LetteredIn(const SpriteEntry& entry, Language language);
// True when the entry's words read differently in another language, so its picture must be
// painted again when the player switches.
bool LetteringVaries(const SpriteEntry& entry);

// Entries that would paint the same pixels (a base name and its first frame) share a picture.
using PaintKey = std::tuple<int, int, int, int, int, int, std::string, std::vector<TextId>, std::string>;
PaintKey PaintKeyOf(const SpriteEntry& entry);

const std::vector<SpriteEntry>& SpriteCatalogue();
const std::vector<ClipEntry>& AudioCatalogue();
const SpriteEntry* FindSpriteEntry(const std::string& name);

// Registers every name with engine::Sprites and engine::AudioClips. Safe to call again.
void RegisterCatalogue();

}  // namespace engine::assets
