/*
 * Checks how the camera controller fits a 9 : 16 design area to screens of other shapes, either by
 * shrinking the viewport and leaving bars or by changing the field of view. A table runs each fit
 * method on three screens, and single tests cover Begin, repeated fits, resizing and a second
 * controller. The main camera, the game data and the screen size are global, so the fixture resets
 * them around every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"

using namespace bolubo;
using engine::Camera;
using engine::Rect;

namespace {

constexpr float kDefaultFov = Camera::kDefaultFieldOfView;
// 2 atan(0.75 tan(fov / 2)) and 2 atan(1.25 tan(fov / 2)) for the default view (tan = 0.8).
const float kNarrowFov = 2 * std::atan(0.6f) * engine::kRad2Deg;  // 61.93 degrees
constexpr float kWideFov = 90.0f;                                  // 2 atan(1.0)

// Lets the table name a controller method as data; Apply turns it back into the call.
enum class Fit { FixedAspectRatio, FixedHeight_UpperLimitOfWidth, FixedWidth_UpperLimit, FixedWidth_VariableHeight, KeepPace, Fit };

void Apply(CameraController& c, Fit fit) {
    switch (fit) {
    case Fit::FixedAspectRatio: c.FixedAspectRatio(); break;
    case Fit::FixedHeight_UpperLimitOfWidth: c.FixedHeight_UpperLimitOfWidth(); break;
    case Fit::FixedWidth_UpperLimit: c.FixedWidth_UpperLimit(); break;
    case Fit::FixedWidth_VariableHeight: c.FixedWidth_VariableHeight(); break;
    case Fit::KeepPace: c.KeepPace(); break;
    case Fit::Fit: c.Fit(); break;
    }
}

struct FitCase {
    const char* label;
    int sw, sh;
    Fit fit;
    Rect viewport;
    float fov;
};

// The phone (1080 x 1920), a tall phone (1080 x 2400) and a tablet (1536 x 2048).
const FitCase kCases[] = {
    {"phone_aspect", 1080, 1920, Fit::FixedAspectRatio, {0, 0, 1, 1}, kDefaultFov},
    {"phone_height", 1080, 1920, Fit::FixedHeight_UpperLimitOfWidth, {0, 0, 1, 1}, kDefaultFov},
    {"phone_width_limit", 1080, 1920, Fit::FixedWidth_UpperLimit, {0, 0, 1, 1}, kDefaultFov},
    {"phone_variable_height", 1080, 1920, Fit::FixedWidth_VariableHeight, {0, 0, 1, 1}, kDefaultFov},
    {"phone_keep_pace", 1080, 1920, Fit::KeepPace, {0, 0, 1, 1}, kDefaultFov},
    {"phone_fit", 1080, 1920, Fit::Fit, {0, 0, 1, 1}, kDefaultFov},

    {"tall_aspect", 1080, 2400, Fit::FixedAspectRatio, {0, 0.1f, 1, 0.8f}, kDefaultFov},
    {"tall_height", 1080, 2400, Fit::FixedHeight_UpperLimitOfWidth, {0, 0, 1, 1}, kDefaultFov},
    {"tall_width_limit", 1080, 2400, Fit::FixedWidth_UpperLimit, {0, 0.1f, 1, 0.8f}, kDefaultFov},
    {"tall_variable_height", 1080, 2400, Fit::FixedWidth_VariableHeight, {0, 0, 1, 1}, kWideFov},
    {"tall_keep_pace", 1080, 2400, Fit::KeepPace, {0, 0, 1, 1}, kWideFov},
    {"tall_fit", 1080, 2400, Fit::Fit, {0, 0, 1, 1}, kDefaultFov},

    {"tablet_aspect", 1536, 2048, Fit::FixedAspectRatio, {0.125f, 0, 0.75f, 1}, kDefaultFov},
    {"tablet_height", 1536, 2048, Fit::FixedHeight_UpperLimitOfWidth, {0.125f, 0, 0.75f, 1}, kDefaultFov},
    {"tablet_width_limit", 1536, 2048, Fit::FixedWidth_UpperLimit, {0, 0, 1, 1}, kNarrowFov},
    {"tablet_variable_height", 1536, 2048, Fit::FixedWidth_VariableHeight, {0, 0, 1, 1}, kNarrowFov},
    {"tablet_keep_pace", 1536, 2048, Fit::KeepPace, {0, 0, 1, 1}, kDefaultFov},
    {"tablet_fit", 1536, 2048, Fit::Fit, {0, 0, 1, 1}, kNarrowFov},
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.width, expected.width, 1e-5f);
    EXPECT_NEAR(actual.height, expected.height, 1e-5f);
}

class CameraControllerTest : public ::testing::Test {
protected:
    // State left by an earlier test is cleared before the boot. The scene has to be registered
    // before Boot names it, and it is registered anew for each test because the lambda captures
    // this fixture to set controller.
    void SetUp() override {
        engine::Runtime::Shutdown();
        GameData::ResetStatics();
        Camera::main().Reset();
        engine::SceneManager::Register("Fit", [this](engine::Scene&) {
            controller = engine::GameObject::Create("MainCamera")->AddComponent<CameraController>();
        });
        engine::Runtime::Boot("Fit");
    }
    // Tests change the screen size and SetUp does not set it, so the phone size is put back here
    // for the next test.
    void TearDown() override {
        engine::Runtime::Shutdown();
        Camera::main().Reset();
        GameData::ResetStatics();
        engine::SetScreenSize(1080, 1920);
    }
    // As a member, the backend exists before SetUp boots the runtime and outlives the shutdown in
    // TearDown.
    engine::headless::Backend backend;
    CameraController* controller = nullptr;
};

class FitTable : public CameraControllerTest, public ::testing::WithParamInterface<FitCase> {};

}  // namespace

// On the tall phone, KeepPace and FixedWidth_VariableHeight widen the view by 2400 / 1920 = 1.25.
// On the tablet, the width-based fits and Fit narrow it by 2048 / (1536 * 16 / 9) = 0.75. The
// other cases use bars or leave the camera alone.
TEST_P(FitTable, ViewportAndFieldOfViewMatchTheScreen) {
    const FitCase& c = GetParam();
    engine::SetScreenSize(c.sw, c.sh);
    // The fields are set by hand because Begin would already apply the centred fit, and its bars
    // would show in cases that expect a full viewport.
    controller->m_camera = &Camera::main();
    controller->baseWidth = GameData::BaseWidth;
    controller->baseHeight = GameData::BaseHeight;
    Apply(*controller, c.fit);
    ExpectRect(Camera::main().viewport, c.viewport);
    EXPECT_NEAR(Camera::main().fieldOfView, c.fov, 1e-3f);
}

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ThreeScreens, FitTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.label); });

// Begin applies the centred fit at once, so the tall phone gets its bars without a further call,
// and the field of view stays as it was.
TEST_F(CameraControllerTest, BeginTakesTheMainCameraAndTheDesignAreaAndCentresIt) {
    engine::SetScreenSize(1080, 2400);
    controller->Begin();
    EXPECT_EQ(controller->m_camera, &Camera::main());
    EXPECT_FLOAT_EQ(controller->baseWidth, 9.0f);
    EXPECT_FLOAT_EQ(controller->baseHeight, 16.0f);
    ExpectRect(Camera::main().viewport, {0, 0.1f, 1, 0.8f});
    EXPECT_FLOAT_EQ(Camera::main().fieldOfView, kDefaultFov);
}

TEST_F(CameraControllerTest, BeginReadsTheDesignAreaFromGameData) {
    // Has to be set before Begin, which takes the design size from here; the fixture's reset
    // undoes it.
    GameData::BaseWidth = 12;  // a 12 : 16 design area on the phone screen is width-limited
    engine::SetScreenSize(1080, 1920);
    controller->Begin();
    // s = min(120, 90) = 90: w = 1, h = 90 * 16 / 1920 = 0.75
    ExpectRect(Camera::main().viewport, {0, 0.125f, 1, 0.75f});
}

TEST_F(CameraControllerTest, FieldOfViewChangesBuildOnTheCurrentView) {
    engine::SetScreenSize(1536, 2048);
    controller->Begin();
    controller->Fit();
    controller->Fit();
    // Each call narrows the view by r = 0.75 again: tan(half) = 0.8 * 0.75 * 0.75.
    EXPECT_NEAR(Camera::main().fieldOfView, 2 * std::atan(0.45f) * engine::kRad2Deg, 1e-3f);
}

// Before Begin the controller has no camera, so the fits must do nothing. On this tablet screen
// FixedAspectRatio would otherwise add bars and Fit would narrow the view.
TEST_F(CameraControllerTest, WithoutBeginNothingMoves) {
    engine::SetScreenSize(1536, 2048);
    controller->FixedAspectRatio();
    controller->KeepPace();
    controller->Fit();
    ExpectRect(Camera::main().viewport, {0, 0, 1, 1});
    EXPECT_FLOAT_EQ(Camera::main().fieldOfView, kDefaultFov);
}

// 540 x 960 is exactly 9 : 16, so the first step shows no bars. No fit is called after the resize;
// a single step has to pick it up.
TEST_F(CameraControllerTest, TheCentredFitFollowsAResizedWindow) {
    engine::SetScreenSize(540, 960);
    controller->Begin();
    backend.Step();
    ExpectRect(Camera::main().viewport, {0, 0, 1, 1});

    engine::SetScreenSize(1600, 900);  // a landscape window: bars left and right
    backend.Step();
    // The height sets the scale: 900 / 16 = 56.25 pixels per unit, so the area is 506.25 pixels
    // wide, about 0.316 of the window.
    const float w = (900.0f / 16 * 9) / 1600;
    ExpectRect(Camera::main().viewport, {(1 - w) * 0.5f, 0, w, 1});
}

// Calling Fit ends the following that Begin started. After the resize the viewport keeps the
// tablet's side bars instead of taking the tall phone's {0, 0.1, 1, 0.8}, and the view is not
// narrowed or widened again.
TEST_F(CameraControllerTest, AFieldOfViewFitIsNotReappliedOnResize) {
    engine::SetScreenSize(1536, 2048);
    controller->Begin();
    controller->Fit();
    const float fov = Camera::main().fieldOfView;
    engine::SetScreenSize(1080, 2400);
    backend.Steps(2);
    EXPECT_FLOAT_EQ(Camera::main().fieldOfView, fov);
    ExpectRect(Camera::main().viewport, {0.125f, 0, 0.75f, 1});
}

// The first controller remains the instance, and after one step the second one's whole game object
// is gone, not just its component.
TEST_F(CameraControllerTest, ASecondControllerInTheSceneRemovesItself) {
    auto* second = engine::GameObject::Create("SecondCamera");
    second->AddComponent<CameraController>();
    backend.Step();
    EXPECT_EQ(CameraController::Instance(), controller);
    EXPECT_EQ(engine::GameObject::Find("SecondCamera"), nullptr);
}
