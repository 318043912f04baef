// The dispatcher's forwarding by throw type, and the two small interface helpers.
#include <gtest/gtest.h>

#include "input/buttons.h"
#include "input/player_canvas_controller.h"
#include "input_fixture.h"
#include "platform/internal/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Vec2;

class Dispatcher : public InputStage {};

TEST_F(Dispatcher, ForwardsToTheControllerOfTheThrowType) {
    struct Case {
        THROW_TYPE type;
        // Chooses which half of the checks applies: true when the main and sub poin are held
        // together.
        bool pairInHand;
    };
    // The throw type is written by Boot before the scene is built, so each type needs a stage of
    // its own.
    for (const Case c : {Case{THROW_TYPE::ONE, false}, Case{THROW_TYPE::TWO, true}}) {
        SCOPED_TRACE(ToString(c.type));
        SetUp();
        StageOptions o;
        o.throwType = c.type;
        Boot(o);
        const Vec2 p{1.5f, -2.0f};
        if (c.pairInHand) {
            EXPECT_EQ(controller().GetAnglePos(p), p) << "the sub poin is laid out from the main poin's point";
            EXPECT_NE(main(), nullptr);
            EXPECT_FALSE(controller().pOne) << "only the chosen controller is stored";
            // Both controllers are components of the dispatcher's own object, so the unused one
            // exists and can be inspected. Its empty hand shows that Begin and Initialize did not
            // reach it.
            auto* idle = controller().gameObject().GetComponent<PlayerController_One>();
            EXPECT_EQ(idle->myPoin(), nullptr) << "the single-poin controller stays idle";
        } else {
            // A single poin has no partner to lay out, so the answer is a default Vec2 whatever
            // point is passed in.
            EXPECT_EQ(controller().GetAnglePos(p), Vec2{});
            EXPECT_NE(one().myPoin(), nullptr);
            EXPECT_FALSE(controller().pTwo) << "only the chosen controller is stored";
            auto* idle = controller().gameObject().GetComponent<PlayerController_Two>();
            EXPECT_EQ(idle->myPoin(MY_POIN::MAIN), nullptr) << "the pair controller stays idle";
        }
        // True means keep aiming; false is the signal on which the driver calls InputEnd and
        // starts the flight.
        EXPECT_TRUE(controller().IUpdate()) << "aiming goes on without a touch";
        TearDown();
    }
}

TEST_F(Dispatcher, ReportsFromPoinsOtherThanTheFlyingOnesAreIgnored) {
    StageOptions o;
    o.throwType = THROW_TYPE::ONE;
    o.inputType = INPUT_TYPE::FLICK;
    // Two full rows give the thrown poin something to hang from in whichever column it is
    // released.
    o.field = {"RRRRRRRRR", "BBBBBBBBB"};
    Boot(o);
    const Vec2 at = Screen({0.3f, -2.0f});
    Flick(at, at + Vec2{0, 30});
    // The driver enters Flight in the release frame and first calls Move in the next one, so the
    // poin is certainly still on its way here.
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    // The stock poin touching the field must not end the flight of the thrown one.
    controller().SetTargetIndex(5, 5, FieldData::STOCK_POIN_TAG, FieldData::Poins()(1, 5).get());
    // One frame is enough for a wrongly accepted report to show, because the driver would then see
    // Move return false and go back to Aim.
    Step();
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    // Cell (5, 5) is the target named in the false report; it must stay empty too.
    EXPECT_EQ(Code(5, 5), FieldData::NONE);
}

// These helpers need neither field nor controller, so the tests register small scenes of their
// own. Shutting the runtime down on both sides keeps scenes and objects from leaking between
// tests.
class InterfaceHelpers : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Shutdown(); }
    void TearDown() override { engine::Runtime::Shutdown(); }
    engine::headless::Backend backend;
};

TEST_F(InterfaceHelpers, ButtonsSwitchEveryDirectChildButtonTogether) {
    Buttons* buttons = nullptr;
    std::vector<engine::Button*> children;
    engine::Button* grandchild = nullptr;
    // The builder runs during Boot and fills the locals it captured by reference, so they have to
    // be declared before it and outlive that call.
    engine::SceneManager::Register("S", [&](engine::Scene& scene) {
        GameObject* panel = GameObject::Create("Panel", &scene);
        buttons = panel->AddComponent<Buttons>();
        for (int i = 0; i < 3; ++i) {
            GameObject* b = GameObject::Create("B" + std::to_string(i), &scene);
            b->transform().SetParent(&panel->transform(), false);
            children.push_back(b->AddComponent<engine::Button>());
            // Only the first child gets a button nested inside it, which is enough to show that
            // the switch stops one level down.
            if (i == 0) {
                GameObject* inner = GameObject::Create("Inner", &scene);
                inner->transform().SetParent(&b->transform(), false);
                grandchild = inner->AddComponent<engine::Button>();
            }
        }
    });
    engine::Runtime::Boot("S");
    backend.Step();
    buttons->Disable();
    for (auto* b : children) EXPECT_FALSE(b->interactable);
    EXPECT_TRUE(grandchild->interactable) << "only direct children";
    buttons->Enable();
    for (auto* b : children) EXPECT_TRUE(b->interactable);
}

TEST_F(InterfaceHelpers, ThePlayerCanvasSurvivesSceneChangesAndShowsOrHidesAsAWhole) {
    engine::SceneManager::Register("A", [](engine::Scene& scene) {
        GameObject* canvas = GameObject::Create("PlayerCanvas", &scene);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<PlayerCanvasController>();
    });
    // Scene B is empty, so a canvas found after the change can only be the one created in A.
    engine::SceneManager::Register("B", [](engine::Scene&) {});
    engine::Runtime::Boot("A");
    backend.Step();
    engine::SceneManager::LoadScene("B");
    backend.Steps(2);
    auto* canvas = PlayerCanvasController::Instance();
    ASSERT_NE(canvas, nullptr) << "still there after the scene change";
    canvas->Enable(false);
    EXPECT_FALSE(canvas->gameObject().activeSelf());
    // The instance pointer is still used after hiding, so a canvas switched off has to stay alive
    // and be able to come back.
    canvas->Enable(true);
    EXPECT_TRUE(canvas->gameObject().activeSelf());
}

}  // namespace
}  // namespace bolubo::test
