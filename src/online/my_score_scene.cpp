// "05_MyScore": the own high-score panel, the top 100 in a dragged list, the send button, the
// name entry panel and the return button.
#include "online/my_score_scene.h"

#include <string>

#include "online/leaderboard_scroll_view.h"
#include "online/my_score_manager.h"
#include "online/ranking_node.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "rules/game_data.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

using shell_ui::Place;

constexpr engine::Color kLight{1, 1, 1, 1};
constexpr float kRowWidth = 960, kRowHeight = 110;  // canvas units
// Must not be smaller than kRowHeight or rows overlap; 120 against 110 leaves a gap of 10.
constexpr float kRowPitch = 120;                    // canvas units from one row to the next
constexpr int kRankDigits = 3;                      // places 1 to 100
constexpr int kScoreDigits = 9;                     // scores up to 999,999,999

// The width in `size` is also the step from one digit to the next, so neighbouring digits touch
// without a gap.
struct DigitRun {
    float unitsX;  // canvas units from the row's centre to the units digit
    float y;
    engine::Vec2 size;
};

// Digit images laid out from the units digit leftwards, hidden until a number shows them.
std::vector<engine::Ref<engine::Image>> MakeDigits(engine::GameObject& parent, const char* name, int count,
                                                   const DigitRun& run) {
    std::vector<engine::Ref<engine::Image>> digits;
    for (int i = 0; i < count; ++i) {
        // Index 0 is the units digit and higher indexes go left. A list row's rank run starts at
        // -270 with width 40, so its three digits stand at -270, -310 and -350.
        const float x = run.unitsX - static_cast<float>(i) * run.size.x;
        engine::GameObject* d = shell_ui::MakeImage(parent, name + std::to_string(i), engine::art::kScoreDigit[0],
                                                    {{x, run.y}, run.size});
        d->GetComponent<engine::Image>()->raycastTarget = false;
        d->SetActive(false);
        digits.emplace_back(d->GetComponent<engine::Image>());
    }
    return digits;
}

// Returns the picture visible and deaf to the pointer; a caller that wants it hidden at first
// deactivates it itself.
engine::Ref<engine::Image> MakePicture(engine::GameObject& parent, const char* name, const char* sprite, const Place& place) {
    engine::GameObject* g = shell_ui::MakeImage(parent, name, sprite, place);
    g->GetComponent<engine::Image>()->raycastTarget = false;
    return g->GetComponent<engine::Image>();
}

// Gives the node its sprite names, with entry d of m_number holding the picture of digit d. List
// rows and the own panel both go through here, so they draw from the same art; the caller still
// has to attach the images and texts.
RankingNode* AddRankingNode(engine::GameObject& g) {
    auto* node = g.AddComponent<RankingNode>();
    for (int d = 0; d < 10; ++d) node->m_number[static_cast<size_t>(d)] = engine::art::kScoreDigit[d];
    for (int i = 0; i < 4; ++i) node->m_th[static_cast<size_t>(i)] = engine::art::kRankSuffix[i];
    for (int i = 0; i < 3; ++i) node->m_medalIcons[static_cast<size_t>(i)] = engine::art::kRankMedal[i];
    return node;
}

// One row: medal, place with its suffix, name, score.
void BuildRankingRow(engine::GameObject& row) {
    // Hangs from the top centre, the same anchor and pivot that LeaderboardScrollView::Layout()
    // sets again every frame. Layout() also reads the height given here to decide whether the row
    // lies wholly inside the view.
    row.AddComponent<engine::RectTransform>()->Set({0.5f, 1.0f}, {0, 0}, {kRowWidth, kRowHeight}, {0.5f, 1.0f});
    auto* back = row.AddComponent<engine::Image>(engine::art::kPanelRow);
    back->raycastTarget = false;  // a drag over the rows reaches the list
    // Sits on the row object itself because MyScoreManager::AddRow() looks for it there on each
    // new instance.
    RankingNode* node = AddRankingNode(row);
    node->m_rankIcon = MakePicture(row, "Medal", engine::art::kRankMedal[0], {{-420, 0}, {76, 76}});
    node->m_rankIcon->gameObject().SetActive(false);
    // The columns just fit. The hundreds digit reaches left to -370 while the medal ends at -382,
    // and the units digit ends at -250 where the suffix starts at -245.
    node->m_rankDigit = MakeDigits(row, "RankDigit", kRankDigits, {-270, 0, {40, 55}});
    node->m_rankstr = MakePicture(row, "RankStr", engine::art::kRankSuffix[3], {{-218, -8}, {54, 36}});
    engine::GameObject* name = shell_ui::MakeText(row, "Name", "", {{-20, 0}, {300, 80}}, 38);
    name->GetComponent<engine::Text>()->align = engine::TextAlign::Left;
    node->m_myNameText = name->GetComponent<engine::Text>();
    // Nine digits of width 34 run from 438 down to 166, so the leftmost one begins at 149, clear
    // of the name box that ends at 130.
    node->m_scoreDigit = MakeDigits(row, "ScoreDigit", kScoreDigits, {438, 0, {34, 47}});
}

// Unlike a list row, this panel gives its node no medal picture and no name text. The object is
// stored in m_highScore because MyScoreManager::DisplayHighScore() fetches the RankingNode from
// it.
void BuildHighScorePanel(engine::GameObject& canvas, MyScoreManager& manager) {
    engine::GameObject* panel = shell_ui::MakeImage(canvas, "HighScore", engine::art::kPanelRowSelf, {{0, 610}, {kRowWidth, 190}});
    panel->GetComponent<engine::Image>()->raycastTarget = false;
    RankingNode* node = AddRankingNode(*panel);
    manager.m_rankText = shell_ui::MakeText(*panel, "RankText", engine::Tr(engine::TextId::ScoreRankLabel), {{-330, 55}, {260, 60}}, 38)->GetComponent<engine::Text>();
    manager.m_scoreText =
        shell_ui::MakeText(*panel, "ScoreText", engine::Tr(engine::TextId::ScoreHighScoreLabel), {{250, 55}, {380, 60}}, 38)->GetComponent<engine::Text>();
    node->m_rankDigit = MakeDigits(*panel, "RankDigit", kRankDigits, {-300, -25, {52, 72}});
    node->m_rankstr = MakePicture(*panel, "RankStr", engine::art::kRankSuffix[3], {{-232, -38}, {66, 44}});
    // The panel stands on screen before the ranking has arrived, and a suffix without a number
    // beside it would make no sense.
    node->m_rankstr->gameObject().SetActive(false);
    node->m_scoreDigit = MakeDigits(*panel, "ScoreDigit", kScoreDigits, {430, -25, {46, 64}});
    manager.m_highScore = panel;
}

// Nests frame, viewport and content: the frame is decoration, the viewport is the window that rows
// must fit into, and the content is the parent of the rows.
void BuildRankingList(engine::GameObject& canvas, MyScoreManager& manager) {
    shell_ui::MakeText(canvas, "RankingTitle", engine::Tr(engine::TextId::RankingTitle), {{0, 480}, {900, 60}}, 42, kLight);
    engine::GameObject* frame = shell_ui::MakeImage(canvas, "RankingFrame", engine::art::kPanelDark, {{0, -40}, {1000, 1000}});
    frame->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* viewport = shell_ui::MakeImage(*frame, "Viewport", "", {}, {1, 1, 1, 0});
    viewport->GetComponent<engine::RectTransform>()->Stretch(20);
    engine::GameObject* content = shell_ui::MakeImage(*viewport, "Content", "", {}, {1, 1, 1, 0});
    content->GetComponent<engine::RectTransform>()->Stretch();
    content->GetComponent<engine::Image>()->raycastTarget = false;
    // Belongs on the viewport, since the component measures and hit-tests the rectangle of its own
    // object.
    auto* scroll = viewport->AddComponent<LeaderboardScrollView>();
    scroll->m_content = content;
    scroll->m_rowHeight = kRowPitch;
    // The same object the scroll view stacks, so a row added by MyScoreManager::AddRow() is placed
    // by the next Layout() without any further call.
    manager.m_nodeParent = content;
}

// Fills three of the manager's references: the whole pop-up, which the manager shows and hides,
// the input field and the error note. The contents go on `panel`, which MakePopUp() hands back
// through its last argument.
void BuildNameEntry(engine::GameObject& canvas, MyScoreManager& manager) {
    MyScoreManager* m = &manager;
    engine::GameObject* panel = nullptr;
    manager.m_enterYourName = shell_scenes::MakePopUp(canvas, "EnterYourName", 920, 760, &panel);
    shell_ui::MakeText(*panel, "Title", engine::Tr(engine::TextId::NameEntryTitle), {{0, 270}, {820, 90}}, 54);
    engine::GameObject* field = shell_ui::MakeImage(*panel, "NameField", engine::art::kInputFieldFrame, {{0, 90}, {760, 130}});
    auto* input = field->AddComponent<engine::InputField>();
    input->placeholder = engine::Tr(engine::TextId::NameEntryPlaceholder);
    input->characterLimit = 25;  // what the service accepts; it checks the name itself
    input->color = {0.15f, 0.12f, 0.2f, 1};
    manager.m_nameText = input;
    engine::GameObject* note =
        shell_ui::MakeText(*panel, "ErrorNameText", engine::Tr(engine::TextId::NameEntryError),
                           {{0, -60}, {820, 120}}, 36, {0.85f, 0.1f, 0.15f, 1});
    // Shown again only when the service refuses the name with status 400;
    // MyScoreManager::Initialize() hides it at the start and each new try hides it too.
    manager.m_errorNameTextObj = note;
    shell_ui::MakeButton(*panel, "InputNameOKButton", engine::art::kButton, engine::Tr(engine::TextId::DialogOk), {{0, -250}, {480, 150}},
                         [m] { m->OnInputNameOKButton(); }, 60);
}

}  // namespace

// Builds the manager first, because the functions below store their objects in its fields and the
// buttons call it. Those fields must be filled before its Start() runs: Initialize() hides the
// buttons, the name panel and the note through them, and SetShown() silently skips an empty
// reference, which would leave the object visible.
void BuildMyScoreScene(engine::Scene& scene) {
    // This builder can run on every visit to the screen, while the row template needs registering
    // once.
    if (!engine::Templates::Exists(RANKING_NODE_TEMPLATE)) engine::Templates::Register(RANKING_NODE_TEMPLATE, BuildRankingRow);
    shell_scenes::AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("MyScoreManager", &scene)->AddComponent<MyScoreManager>();
    manager->m_nodeTemplate = RANKING_NODE_TEMPLATE;
    // The button callbacks copy this pointer, so they need nothing from this function after it
    // returns, but the manager has to live as long as the buttons.
    MyScoreManager* m = manager;
    engine::GameObject* canvas = shell_scenes::MakeMenuCanvas(scene, 3);
    shell_scenes::MakeHeader(*canvas, engine::Tr(engine::TextId::ScoreHeader));
    BuildHighScorePanel(*canvas, *manager);
    BuildRankingList(*canvas, *manager);
    // Comes before the name panel, so the open panel lies over it.
    manager->m_sendScoreButton = shell_ui::MakeButton(*canvas, "SendScoreButton", engine::art::kButton, engine::Tr(engine::TextId::SendScore),
                                                      {{0, -650}, {640, 150}}, [m] { m->OnSendScoreButton(); }, 58);
    // After the name panel, so that it stays above the panel's shade: it closes the panel.
    BuildNameEntry(*canvas, *manager);
    // One button with two uses: while the name panel is open, OnReturnTitleButton() closes it and
    // brings the send button back; otherwise it leaves for the title.
    manager->m_returnTitleButton = shell_scenes::MakeReturnButton(*canvas, [m] { m->OnReturnTitleButton(); });
}

// Only ties the builder to the scene's name; no object is made until the scene is loaded, so this
// has to run before the first load.
void RegisterMyScoreScene() { engine::SceneManager::Register(GameData::Scene_Score, BuildMyScoreScene); }

}  // namespace bolubo
