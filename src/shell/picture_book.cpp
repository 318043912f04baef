/*
 * Lays out a help page that explains the field's pieces and lines, and registers its builder with
 * the scene manager. Two tables drive it: kColours gives the row of coloured pieces at the top,
 * kEntries the rows of picture and text below, in table order. The page has no component of its
 * own; the return button loads the title directly. The words are looked up while the scene is
 * built, so they follow the language of that moment.
 */
#include "shell/picture_book.h"

#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/extra_scenes.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

using engine::TextId;

constexpr engine::Color kLight{1, 1, 1, 1};

struct Colour {
    // Used as an index into kPoinSprite, so it has to be a code that table covers.
    int code;
    TextId name;
};
// The builder's loop reads exactly five elements; a sixth colour needs a new count and new spacing
// there.
constexpr Colour kColours[] = {
    {FieldData::RED, TextId::BookColorRed},       {FieldData::BLUE, TextId::BookColorBlue},
    {FieldData::GREEN, TextId::BookColorGreen},   {FieldData::YELLOW, TextId::BookColorYellow},
    {FieldData::PURPLE, TextId::BookColorPurple},
};

// One entry: a picture at the left, what it does at the right.
struct Entry {
    // Names the picture's object; with "Text" appended it names the words beside it.
    const char* name;
    const char* sprite;
    // A width of up to 160 fits: the picture is centred at -410 and then ends at -330, while the
    // text begins at -300.
    engine::Vec2 size;
    TextId text;
};
constexpr Entry kEntries[] = {
    {"Ojama", engine::art::kPoinSprite[FieldData::OJAMA], {100, 100}, TextId::BookOjama},
    {"RowBlock", engine::art::kPoinSprite[FieldData::HORIZONTAL_LINE], {100, 100}, TextId::BookRow},
    {"ColumnBlock", engine::art::kPoinSprite[FieldData::VERTICAL_LINE], {100, 100}, TextId::BookColumn},
    {"DiagonalLBlock", engine::art::kPoinSprite[FieldData::DIAGONAL_L], {100, 100}, TextId::BookDiagonalL},
    {"DiagonalRBlock", engine::art::kPoinSprite[FieldData::DIAGONAL_R], {100, 100}, TextId::BookDiagonalR},
    {"AroundBlock", engine::art::kPoinSprite[FieldData::AROUND], {100, 100}, TextId::BookAround},
    {"AdsPoin", engine::art::kPoinSprite[FieldData::ADS], {100, 100}, TextId::BookAds},
    {"BorderLine", engine::art::kBorderLine, {160, 18}, TextId::BookBorder},
    {"GameOverLine", engine::art::kGameOverLine, {160, 14}, TextId::BookGameOver},
};

engine::GameObject* Picture(engine::GameObject& parent, const std::string& name, const std::string& sprite, const shell_ui::Place& place) {
    engine::GameObject* g = shell_ui::MakeImage(parent, name, sprite, place);
    g->GetComponent<engine::Image>()->raycastTarget = false;
    return g;
}

engine::GameObject* Words(engine::GameObject& parent, const std::string& name, TextId id, const shell_ui::Place& place, float size,
                          engine::TextAlign align = engine::TextAlign::Left) {
    engine::GameObject* g = shell_ui::MakeText(parent, name, engine::Tr(id), place, size, kLight);
    g->GetComponent<engine::Text>()->align = align;
    return g;
}

void BuildPictureBook(engine::Scene& scene) {
    shell_scenes::AddCameraFit(scene);
    engine::GameObject* canvas = shell_scenes::MakeMenuCanvas(scene, 3);
    shell_scenes::MakeHeader(*canvas, engine::Tr(TextId::BookHeader));
    shell_scenes::MakeReturnButton(*canvas, [] { SceneFadeManager::Load(GameData::Scene_Title, GameData::FadeSpeed, false, true); });
    engine::GameObject* page = shell_ui::MakeImage(*canvas, "BookPage", engine::art::kPanelDark, {{0, -90}, {1040, 1640}});
    page->GetComponent<engine::Image>()->raycastTarget = false;

    // The five colours in a row, each with its symbol's name.
    for (int i = 0; i < 5; ++i) {
        // Gives -400, -200, 0, 200 and 400, centred on the page.
        const float x = -400.0f + 200.0f * static_cast<float>(i);
        const Colour& c = kColours[i];
        Picture(*page, std::string("Colour") + std::to_string(i), engine::art::kPoinSprite[c.code], {{x, 700}, {130, 130}});
        Words(*page, std::string("ColourName") + std::to_string(i), c.name, {{x, 605}, {200, 50}}, 30, engine::TextAlign::Center);
    }
    Words(*page, "Colours", TextId::BookColors, {{0, 515}, {980, 100}}, 30, engine::TextAlign::Center);

    float y = 395;
    for (const Entry& e : kEntries) {
        engine::GameObject* picture = Picture(*page, e.name, e.sprite, {{-410, y}, e.size});
        // The ads poin wears its badge, as in the field.
        if (e.text == TextId::BookAds) Picture(*picture, "Badge", engine::art::kAdsPoinBadge, {{0, 0}, e.size});
        Words(*page, std::string(e.name) + "Text", e.text, {{90, y}, {780, 110}}, 32);
        // Rows are 122 apart, but 165 follow AroundBlock to make room for the note on blocks.
        // AroundBlock stands at -215, y becomes -380, and the note goes to -380 + 82 = -298,
        // between that row and AdsPoin at -380.
        y -= e.text == TextId::BookAround ? 165 : 122;
        if (e.text == TextId::BookAround) Words(*page, "Blocks", TextId::BookBlocks, {{0, y + 82}, {980, 80}}, 26, engine::TextAlign::Center);
    }
}

}  // namespace

// Has to run before a load asks for the scene by this name.
void RegisterPictureBook() { engine::SceneManager::Register(SCENE_PICTURE_BOOK, BuildPictureBook); }

}  // namespace bolubo
