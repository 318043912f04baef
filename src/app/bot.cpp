#include "app/bot.h"

#include <algorithm>
#include <string_view>

#include "input/player_controller.h"
#include "input/player_controller_one.h"
#include "input/player_controller_two.h"
#include "online/my_score_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"

namespace bolubo::app {
namespace {

constexpr int kHoldFrames = 14;         // longer than a short tap (0.2 s), so a press never turns the pair
constexpr float kSwipePixels = 60.0f;   // well past the 20-pixel throw threshold
constexpr float kFlickPixels = 40.0f;   // past the 8-pixel flick threshold, straight up
constexpr float kBelowPair = 1.1f;      // world units under the launch row: clear of a pair's sub poin
constexpr int kRoundOverFrames = 120;   // the game-over pop-up has stood for two seconds
constexpr int kMaxAttempts = 6;
constexpr int kBlockRow = 3;             // the first row on screen: blocks there and below can be tapped

engine::Vec2 ToScreen(engine::Vec2 world) { return engine::Camera::main().WorldToScreenPoint({world.x, world.y, 0}).xy(); }

int PoinCode(const engine::GameObject* g) { return g ? FieldData::CodeFromName(g->name()) : FieldData::NONE; }

}  // namespace

Bot::Bot(float skill, uint32_t seed, std::string sendName)
    : skill_(skill), rng_(seed ^ 0x9e3779b9u), sendName_(std::move(sendName)) {}

float Bot::Draw() { return static_cast<float>(rng_() >> 8) / 16777216.0f; }

void Bot::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::InputFrame f;
        f.pointer = lastPointer_;
        pending_.push_back(f);
    }
}

void Bot::Tap(engine::Vec2 screen, int holdFrames) {
    for (int i = 0; i < holdFrames; ++i) {
        engine::InputFrame f;
        f.pointerDown = true;
        f.pointer = screen;
        pending_.push_back(f);
    }
    lastPointer_ = screen;
    Wait(1);
}

engine::InputFrame Bot::Next() {
    if (pending_.empty()) Plan();
    if (pending_.empty()) Wait(1);
    engine::InputFrame f = pending_.front();
    pending_.pop_front();
    return f;
}

void Bot::Plan() {
    const engine::Scene* scene = engine::SceneManager::activeScene();
    if (scene && scene->name() == GameData::Scene_Main) PlanRound();
    else if (scene && scene->name() == GameData::Scene_Score && !sendName_.empty()) PlanScoreScreen();
    else PlanMenu();
}

bool Bot::TapButtonNamed(const char* name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    auto* rect = g ? g->GetComponent<engine::RectTransform>() : nullptr;
    auto* button = g ? g->GetComponent<engine::Button>() : nullptr;
    if (!rect || !button || !button->interactable) return false;
    Tap(rect->ScreenCenter());
    Wait(2);
    return true;
}

bool Bot::TapButtonWithText(const char* text) {
    for (engine::GameObject* g : engine::UI::DrawList()) {
        auto* label = g->GetComponent<engine::Text>();
        if (!label || label->text.find(text) == std::string::npos) continue;
        auto* button = g->GetComponentInParent<engine::Button>();
        if (!button || !button->interactable || !button->isActiveAndEnabled()) continue;
        auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        Tap(rect->ScreenCenter());
        Wait(2);
        return true;
    }
    return false;
}

void Bot::PlanRound() {
    auto* game = GameManager::TryInstance();
    if (!game) return Wait(1);
    switch (game->state()) {
        case GAME_STATE::OVER:
            // The pop-up's score button leads to the score screen once the pop-up stands.
            if (!sendName_.empty()) {
                if (!TapButtonNamed("ScoreButton")) Wait(5);
                return;
            }
            if (overSince_ < 0) overSince_ = engine::Time::frameCount();
            if (engine::Time::frameCount() - overSince_ >= kRoundOverFrames) roundOver_ = true;
            return Wait(1);
        case GAME_STATE::START:
            // The round waits for a tap to go on.
            Tap({540, 960});
            return Wait(2);
        case GAME_STATE::PLAY: {
            auto* field = FieldManager::TryInstance();
            if (field && field->state() == FieldManager::STATE::FLICK) return PlanAim();
            aiming_ = false;
            return Wait(1);
        }
        default:
            // A dialog (the ads-poin offer, an error) is answered so that the round goes on.
            if (TapButtonNamed("OKButton") || TapButtonNamed("NoButton")) return;
            return Wait(1);
    }
}

void Bot::PlanAim() {
    auto* controller = PlayerController::TryInstance();
    if (!controller) return Wait(1);
    const bool pair = GameData::ThrowType == THROW_TYPE::TWO;
    const bool flick = GameData::InputType == INPUT_TYPE::FLICK;
    PlayerController_Two* two = controller->pTwo.get();
    PlayerController_One* one = controller->pOne.get();
    engine::GameObject* main = pair ? (two ? two->myPoin(MY_POIN::MAIN) : nullptr) : (one ? one->myPoin() : nullptr);
    if (!main) return Wait(1);

    if (!aiming_ || heldPoin_.get() != main) {
        if (heldPoin_.get() != main) {
            blocked_.clear();
            attempts_ = 0;
        }
        heldPoin_ = main;
        Hand hand;
        hand.mainColor = PoinCode(main);
        hand.subColor = pair ? PoinCode(two->myPoin(MY_POIN::SUB)) : -1;
        hand.verticalOnly = pair && flick;
        target_ = ChoosePlacement(FieldData::Field(), FieldData::FLICK_HEIGHT, hand, skill_, blocked_, [this] { return Draw(); });
        aiming_ = true;
        rotations_ = 0;
    }
    if (++attempts_ > kMaxAttempts) {
        // Nothing this bot tries is taken: give the field a moment and start over.
        blocked_.clear();
        attempts_ = 0;
        aiming_ = false;
        return Wait(30);
    }

    if (FireSpecialBlock()) return;
    const engine::Vec2 mainScreen = ToScreen(main->transform().position().xy());
    if (pair && two->angle() != target_.angle && rotations_ < 4) {
        ++rotations_;
        --attempts_;
        if (flick) {
            // A double tap on the pair turns it; the taps do not move, so nothing is thrown.
            Tap(mainScreen);
            Tap(mainScreen);
        } else {
            // A short tap on the main poin's column, held a few frames: a one-frame first touch
            // of a throw would count as a swipe.
            Tap(mainScreen, 4);
        }
        return Wait(3);
    }
    ThrowAt(target_.column);
    blocked_.push_back(target_.column);  // if the throw is refused, the next plan avoids the column
    aiming_ = false;
}

bool Bot::FireSpecialBlock() {
    // A skilled player sets a block off once the mass has come down far enough to matter.
    if (skill_ < 0.5f) return false;
    const Grid<int>& field = FieldData::Field();
    for (int r = field.rows() - 2; r >= kBlockRow; --r) {
        for (int c = 0; c < field.cols(); ++c) {
            if (!FieldData::IsSpecialBlock(field(r, c))) continue;
            const engine::GameObject* block = FieldData::Poins()(r, c).get();
            if (!block) continue;
            Tap(ToScreen(block->transform().position().xy()), 4);
            Wait(20);
            aiming_ = false;
            return true;
        }
    }
    return false;
}

void Bot::ThrowAt(int column) {
    const int row = FieldData::FLICK_HEIGHT;
    const float x = FieldData::FieldPos()(row, std::clamp(column, 0, FieldData::FIELD_WIDTH - 1)).x;
    const float launchY = FieldData::CreateMyPoinPos().y;
    const bool flick = GameData::InputType == INPUT_TYPE::FLICK;
    const bool pair = GameData::ThrowType == THROW_TYPE::TWO;
    if (flick) {
        const engine::Vec2 at = ToScreen({x, launchY});
        Tap(at, 6);
        // The release frame carries the upward movement that makes the flick.
        pending_.back().pointer = at + engine::Vec2{0, kFlickPixels};
        lastPointer_ = pending_.back().pointer;
        return Wait(3);
    }
    const engine::Vec2 at = ToScreen({x, launchY - kBelowPair});
    if (!pair) {
        Tap(at, 6);  // a single poin goes up its column on the release
        return Wait(3);
    }
    for (int i = 0; i < kHoldFrames; ++i) {
        engine::InputFrame f;
        f.pointerDown = true;
        f.pointer = at;
        pending_.push_back(f);
    }
    engine::InputFrame up;
    up.pointerDown = true;
    up.pointer = at + engine::Vec2{0, kSwipePixels};
    pending_.push_back(up);
    lastPointer_ = up.pointer;
    Wait(4);
}

// Send, a name (typed into the field, as the keyboard would), OK; then the answer's dialog.
void Bot::PlanScoreScreen() {
    if (TapButtonNamed("OKButton")) {
        if (nameSent_) roundOver_ = true;
        return;
    }
    if (nameSent_) return Wait(5);
    if (TapButtonNamed("SendScoreButton")) return;
    MyScoreManager* manager = MyScoreManager::TryInstance();
    engine::InputField* field = manager ? manager->m_nameText.get() : nullptr;
    engine::GameObject* ok = engine::GameObject::Find("InputNameOKButton");
    if (field && ok && ok->activeInHierarchy()) {
        field->text = sendName_;
        if (TapButtonNamed("InputNameOKButton")) nameSent_ = true;
        return;
    }
    Wait(5);
}

void Bot::PlanMenu() {
    const engine::Scene* scene = engine::SceneManager::activeScene();
    const std::string name = scene ? scene->name() : "";
    if (name != menuScene_) {
        menuScene_ = name;
        menuStep_ = 0;
    }
    // Answer any dialog first.
    if (TapButtonNamed("OKButton") || TapButtonNamed("YesButton")) return;
    // The buttons a player presses, in order, on each menu on the way into a round of the mode.
    static const std::vector<const char*> kTitle{"StartButton"};
    static const std::vector<const char*> kScoreAttack{"ScoreAttackButton"};
    static const std::vector<const char*> kNormal{"StandardButton", "NormalButton", "StageButton1"};
    static const std::vector<const char*> kExpert{"StandardButton", "ExpertButton", "StageButton1"};
    static const std::vector<const char*> kBackToTitle{"ReturnButton"};
    const std::vector<const char*>* steps = &kBackToTitle;
    if (name == GameData::Scene_Title) steps = &kTitle;
    else if (name == GameData::Scene_ModeSelect)
        steps = GameData::ModeType == MODE_TYPE::SCORE_ATTACK ? &kScoreAttack : GameData::ModeType == MODE_TYPE::EXPERT ? &kExpert : &kNormal;
    else if (name == GameData::Scene_Splash || name == GameData::Scene_DataCheck)
        return Wait(10);  // these move on by themselves
    if (menuStep_ < steps->size() && TapButtonNamed((*steps)[menuStep_])) {
        ++menuStep_;
        return Wait(6);
    }
    Wait(10);
}

}  // namespace bolubo::app
