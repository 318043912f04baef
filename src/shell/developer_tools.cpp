/*
 * Builds the developer panel and the readout overlay in code, on whichever scene is active. Update
 * runs every frame: it reapplies the change-poin button choice, refreshes the overlay and, when
 * the tools are enabled, watches for the key chord or the edge taps that open the panel. A row's
 * button fills one field of a DeveloperSwitches and applies it, except the overlay row, whose
 * state is held here. Refresh then asks every row for its text again, so the labels show the
 * values as they stand after clamping.
 */
#include "shell/developer_tools.h"

#include <cstdio>

#include "platform/assets/art_names.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/text.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/developer_switches.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/scene_fade_manager.h"
#include "shell/scene_list.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

using engine::TextId;
using engine::Tr;
using engine::TrFormat;

constexpr engine::Color kLight{1, 1, 1, 1};
constexpr float kRowHeight = 118;
constexpr float kFirstRowY = 560;

const std::string& OnOff(bool on) { return Tr(on ? TextId::DevOn : TextId::DevOff); }

std::string PlayTime(double seconds) {
    // The fraction is cut off: 3725.9 seconds reads 1:02:05.
    const long long s = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// How the panel's buttons change the settings: every press goes through the switches.
void Switch(const DeveloperSwitches& s) { ApplyDeveloperSwitches(s); }

// A debug level, once set, outranks the start level in the player record.
int StartLevel() { return CurrentDeveloperState().debugLevel.value_or(GameData::User().StartUserLevel); }

void StepLevel(int by) {
    DeveloperSwitches s;
    // No range check is needed here because ApplyDeveloperSwitches clamps: -10 from index 4 gives
    // 0. Even one press sets the debug level, which later rounds then start from.
    s.level = StartLevel() + by;
    Switch(s);
}

void StepWidth(int by) {
    DeveloperSwitches s;
    // Steps from the width of the next round, not of the one in play, so repeated presses add up
    // while a round keeps its own width.
    s.width = CurrentDeveloperState().nextWidth + by;
    Switch(s);
}

// The change-poin button as the round shows it unless the panel chose.
bool ChangeButtonShown() {
    return CurrentDeveloperState().changePoinButton.value_or(GameData::InputType == INPUT_TYPE::TAP);
}

// A round in play pauses while the panel is open, so that its taps do not aim.
void PauseRound() {
    GameManager* game = GameManager::TryInstance();
    // The state test leaves alone a round that isn't in play, and no manager at all simply means
    // that there is nothing to pause.
    if (game && !game->isPause() && game->state() == GAME_STATE::PLAY) game->OnPauseButton();
}

}  // namespace

DeveloperTools* DeveloperTools::TryInstance() { return engine::FindObjectOfType<DeveloperTools>(); }

bool DeveloperTools::isOpen() const { return static_cast<bool>(m_panel); }

void DeveloperTools::Update() {
    // Stands before the enabled test, so a choice made on the command line also holds where the
    // panel can't be opened.
    ApplyChangePoinButtonChoice();
    if (m_overlayOn) UpdateOverlay();
    if (!DeveloperToolsEnabled()) return;
    const bool chord = engine::Input::GetKeyDown(engine::Key::Enter) && engine::Input::GetKey(engine::Key::Z);
    // GestureDone is asked before isOpen, so edge taps are counted while the panel is up too; a
    // gesture finished then only empties the list.
    if ((chord || GestureDone()) && !isOpen()) Open();
}

bool DeveloperTools::GestureDone() {
    if (!engine::Input::GetMouseButtonDown()) return false;
    const float top = static_cast<float>(engine::Screen::height());
    // y grows upward, so the edge is a strip along the top of the screen. A tap below the strip
    // starts the count over.
    if (engine::Input::mousePosition().y < top * (1 - GESTURE_EDGE)) {
        m_edgeTaps.clear();
        return false;
    }
    const double now = engine::Time::time();
    // The window slides: each tap drops out by its own age, so one early tap doesn't spoil the
    // ones that follow it.
    std::erase_if(m_edgeTaps, [now](double t) { return now - t > GESTURE_SECONDS; });
    m_edgeTaps.push_back(now);
    if (static_cast<int>(m_edgeTaps.size()) < GESTURE_TAPS) return false;
    // Emptied so that the next gesture needs the full number of taps again.
    m_edgeTaps.clear();
    return true;
}

void DeveloperTools::Open() {
    if (isOpen()) return;
    PauseRound();
    BuildPanel();
    Refresh();
}

// Resetting the Ref makes isOpen() false at once, without waiting for the object's destruction. A
// round that Open paused stays paused.
void DeveloperTools::Close() {
    if (engine::GameObject* panel = m_panel.get()) engine::Destroy(panel);
    m_panel.reset();
    m_rows.clear();
}

void DeveloperTools::Refresh() {
    // All rows are renewed because one setting can alter another's label: without a choice of its
    // own, the change-button row follows the input type.
    for (Row& row : m_rows)
        if (engine::GameObject* label = row.label.get()) label->GetComponent<engine::Text>()->text = row.text();
}

void DeveloperTools::BuildPanel() {
    engine::Scene* scene = engine::SceneManager::activeScene();
    // With no active scene m_panel stays empty, so isOpen() remains false and the next gesture
    // tries again.
    if (!scene) return;
    engine::GameObject* canvas = shell_ui::MakeCanvas(*scene, PANEL_NAME, PANEL_SORTING_ORDER);
    m_panel = canvas;
    engine::GameObject* shade = shell_ui::MakeShade(*canvas, "DeveloperShade", {0, 0, 0, 0.6f});
    engine::GameObject* panel = shell_ui::MakeImage(*shade, "Panel", engine::art::kPanelDark, {{0, 0}, {1000, 1640}});
    engine::GameObject* header = shell_ui::MakeText(*panel, "Title", Tr(TextId::DevPanelHeader), {{0, 730}, {760, 100}}, 60, kLight);
    header->GetComponent<engine::Text>()->bold = true;
    engine::GameObject* close = shell_ui::MakeButton(*panel, "DeveloperCloseButton", engine::art::kButtonRound, "",
                                                     {{410, 730}, {120, 120}}, [this] { Close(); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});

    // One row: a label and up to four buttons at its right; every press refreshes the labels.
    struct Choice {
        const char* name;
        std::string label;
        std::function<void()> act;
    };
    int index = 0;
    auto row = [&](const char* name, std::function<std::string()> text, std::vector<Choice> choices) {
        const float y = kFirstRowY - kRowHeight * static_cast<float>(index++);
        const float labelWidth = choices.size() > 1 ? 520.0f : 560.0f;
        // Positions are centres; adding half the width puts the left edge at -460 for both label
        // widths.
        engine::GameObject* label = shell_ui::MakeText(*panel, std::string(name) + "Label", text(),
                                                       {{-460 + labelWidth / 2, y}, {labelWidth, 100}}, 38, kLight);
        label->GetComponent<engine::Text>()->align = engine::TextAlign::Left;
        // text is moved away here, so the call that fills the label has to come first.
        m_rows.push_back({label, std::move(text)});
        const float width = choices.size() > 1 ? 95.0f : 330.0f;
        // Chosen so that the last button ends at 470. Four buttons of width 95 start at 470 - 47.5
        // - 3 × 107 = 101.5; a single one of width 330 sits at 305.
        float x = 470 - width / 2 - (width + 12) * static_cast<float>(choices.size() - 1);
        for (Choice& c : choices) {
            // choices ends with this call, so each button's lambda keeps its own copy of the
            // action.
            auto act = std::move(c.act);
            shell_ui::MakeButton(*panel, c.name, engine::art::kButtonSecondary, c.label, {{x, y}, {width, 100}},
                                 [this, act] { act(); Refresh(); }, 36);
            x += width + 12;
        }
    };

    // Levels are held from 0 and shown from 1, while GetRankName takes the index as held.
    row("Level", [] { return TrFormat(TextId::DevLevel, {std::to_string(StartLevel() + 1), GameData::GetRankName(StartLevel())}); },
        {{"LevelDown10", "-10", [] { StepLevel(-10); }},
         {"RankDown", "-1", [] { StepLevel(-1); }},
         {"RankUp", "+1", [] { StepLevel(1); }},
         {"LevelUp10", "+10", [] { StepLevel(10); }}});
    row("Width", [] { return TrFormat(TextId::DevWidth, {std::to_string(CurrentDeveloperState().nextWidth)}); },
        {{"WidthDown", "-1", [] { StepWidth(-1); }}, {"WidthUp", "+1", [] { StepWidth(1); }}});
    row("Input", [] { return TrFormat(TextId::DevInput, {Tr(GameData::InputType == INPUT_TYPE::TAP ? TextId::DevTap : TextId::DevFlick)}); },
        {{"InputSwitch", Tr(TextId::DevTap) + " / " + Tr(TextId::DevFlick), [] {
              DeveloperSwitches s;
              s.inputType = GameData::InputType == INPUT_TYPE::TAP ? INPUT_TYPE::FLICK : INPUT_TYPE::TAP;
              Switch(s);
          }}});
    row("Throw", [] { return TrFormat(TextId::DevThrow, {Tr(GameData::ThrowType == THROW_TYPE::TWO ? TextId::DevPair : TextId::DevSingle)}); },
        {{"ThrowSwitch", Tr(TextId::DevPair) + " / " + Tr(TextId::DevSingle), [] {
              DeveloperSwitches s;
              s.throwType = GameData::ThrowType == THROW_TYPE::TWO ? THROW_TYPE::ONE : THROW_TYPE::TWO;
              Switch(s);
          }}});
    row("Ads", [] { return TrFormat(TextId::DevAds, {OnOff(GameData::AdsFlg)}); },
        {{"AdsSwitch", Tr(TextId::DevOn) + " / " + Tr(TextId::DevOff), [] {
              DeveloperSwitches s;
              // Read at the moment of the press, not when the panel was built, so a second press
              // turns the setting back.
              s.ads = !GameData::AdsFlg;
              Switch(s);
          }}});
    row("Log", [] { return TrFormat(TextId::DevLog, {OnOff(CurrentDeveloperState().log)}); },
        {{"LogSwitch", Tr(TextId::DevOn) + " / " + Tr(TextId::DevOff), [] {
              DeveloperSwitches s;
              s.log = !CurrentDeveloperState().log;
              Switch(s);
          }}});
    row("ChangeButton", [] { return TrFormat(TextId::DevChangeButton, {Tr(ChangeButtonShown() ? TextId::DevShown : TextId::DevHidden)}); },
        {{"ChangeButtonSwitch", Tr(TextId::DevShown) + " / " + Tr(TextId::DevHidden), [] {
              DeveloperSwitches s;
              // The first press fixes a choice, and from then on it outranks the input type.
              s.changePoinButton = !ChangeButtonShown();
              Switch(s);
          }}});
    row("Overlay", [this] { return TrFormat(TextId::DevOverlay, {OnOff(m_overlayOn)}); },
        {{"OverlaySwitch", Tr(TextId::DevOn) + " / " + Tr(TextId::DevOff), [this] { SetOverlay(!m_overlayOn); }}});

    // index now holds the number of rows; eight of them give 560 - 944 - 40 = -424.
    const float bottom = kFirstRowY - kRowHeight * static_cast<float>(index) - 40;
    shell_ui::MakeButton(*panel, "SceneListButton", engine::art::kButton, Tr(TextId::DevScenes), {{-235, bottom}, {440, 130}}, [this] {
        Close();
        SceneFadeManager::Load(SCENE_LIST, GameData::FadeSpeed, false, true);
    }, 44);
    shell_ui::MakeButton(*panel, "ClearSaveButton", engine::art::kButtonDanger, Tr(TextId::DevClearSave), {{235, bottom}, {440, 130}},
                         [this] { AskClearSave(); }, 40);
}

// Nothing is cleared until the player answers yes. The clearing is then followed by a return to
// the data check, so that play doesn't go on with the old record in memory.
void DeveloperTools::AskClearSave() {
    MessageBoxManager* box = MessageBoxManager::Create();
    if (!box) return;
    box->Initialize_YesNo(Tr(TextId::DevClearSaveAsk), [this] {
        const std::string kept = SaveData::ClearKeepingFile();
        Close();
        MessageBoxManager* done = MessageBoxManager::Create();
        // The data check makes the player record and the first-run settings again.
        auto restart = [] { SceneFadeManager::Load(GameData::Scene_DataCheck, GameData::FadeSpeed); };
        // If the closing message can't be shown, the restart goes ahead without waiting for an OK.
        if (!done) return restart();
        // kept only chooses the message; OK leads to the restart in both cases.
        done->Initialize_OK(kept.empty() ? Tr(TextId::DevClearSaveNothing) : TrFormat(TextId::DevClearSaveDone, {kept}), restart);
    }, [] {});
}

void DeveloperTools::SetOverlay(bool on) {
    m_overlayOn = on;
    if (!on) {
        if (engine::GameObject* overlay = m_overlay.get()) engine::Destroy(overlay);
        m_overlay.reset();
        return;
    }
    // Measuring starts afresh, so the time the overlay was off doesn't count as one very long
    // frame.
    m_rateStart = std::chrono::steady_clock::now();
    m_rateFrames = 0;
    UpdateOverlay();
}

// Reads back what the overlay object shows, so the result is empty while there is no overlay.
std::string DeveloperTools::OverlayText() const {
    engine::GameObject* overlay = m_overlay.get();
    engine::Transform* text = overlay ? overlay->transform().Find("Overlay/Text") : nullptr;
    return text ? text->gameObject().GetComponent<engine::Text>()->text : std::string();
}

void DeveloperTools::UpdateOverlay() {
    // The overlay belongs to the scene shown; a scene change takes it away and it is made again.
    engine::Scene* scene = engine::SceneManager::activeScene();
    engine::GameObject* overlay = m_overlay.get();
    // An object about to be destroyed can still be reached through the Ref; treating it as gone
    // gets a new overlay made in this same frame.
    if (overlay && overlay->destroyPending()) overlay = nullptr;
    if (!overlay && scene) {
        overlay = shell_ui::MakeCanvas(*scene, OVERLAY_NAME, OVERLAY_SORTING_ORDER);
        engine::GameObject* plate = shell_ui::MakeImage(*overlay, "Overlay", "", {{-250, 880}, {560, 150}}, {0, 0, 0, 0.55f});
        // Lets presses pass through the plate to whatever lies beneath it.
        plate->GetComponent<engine::Image>()->raycastTarget = false;
        engine::GameObject* text = shell_ui::MakeText(*plate, "Text", "", {{0, 0}, {540, 140}}, 30, kLight);
        text->GetComponent<engine::Text>()->align = engine::TextAlign::Left;
        m_overlay = overlay;
    }
    if (!overlay) return;
    ++m_rateFrames;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - m_rateStart).count();
    if (elapsed >= 0.5) {
        // Dividing by the time really elapsed, not by 0.5, keeps the rate right when the last
        // frame overshoots: 33 frames in 0.55 s give 60.
        m_frameRate = m_rateFrames / elapsed;
        m_rateFrames = 0;
        m_rateStart = now;
    }
    // Until the first half second is measured, the frames so far.
    const double shown = m_frameRate > 0 ? m_frameRate : (elapsed > 0 && m_rateFrames > 1 ? m_rateFrames / elapsed : 0);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", shown);
    std::string text = TrFormat(TextId::OverlayFrameRate, {rate, PlayTime(engine::Time::time())});
    const Grid<int>& field = FieldData::Field();
    // TryInstance is used because this runs in scenes without a round, where Instance() would log
    // an error every frame. The row test skips the readout while the field has no size.
    if (GameManager::TryInstance() && field.rows() > 0) {
        int poins = 0;
        for (int r = 0; r < field.rows(); ++r)
            for (int c = 0; c < field.cols(); ++c) poins += field(r, c) != FieldData::NONE;
        text += "\n" + TrFormat(TextId::OverlayReadout, {std::to_string(field.cols()), std::to_string(field.rows()),
                                                         std::to_string(poins), std::to_string(GameData::User().UserLevel + 1),
                                                         std::to_string(GameData::User().scoreData.Score())});
    }
    if (engine::Transform* t = overlay->transform().Find("Overlay/Text")) t->gameObject().GetComponent<engine::Text>()->text = text;
}

void AddDeveloperToolsToManagerScene(engine::Scene& scene) {
    // The component goes into the scene passed in, while its panel and overlay go into the active
    // one, so it outlasts them when only the active scene is replaced.
    engine::GameObject::Create("DeveloperTools", &scene)->AddComponent<DeveloperTools>();
}

}  // namespace bolubo
