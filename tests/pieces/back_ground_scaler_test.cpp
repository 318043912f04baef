/*
 * Checks that the start hook of a picture's scaler makes its rectangle exactly one screen large,
 * on several screen shapes. Each parameterised case sets the screen size, boots a scene with one
 * picture on the headless backend, steps a frame and reads the rectangle back. The screen size is
 * engine-wide state, so it is set before the scene is built and put back to 1080 by 1920
 * afterwards. A last test, outside the fixture, covers an object that has no rectangle at all.
 */
#include <gtest/gtest.h>

#include "pieces/back_ground_scaler.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/ui.h"

using namespace bolubo;

namespace {

struct ScreenCase {
    int sw, sh;
};

class BackGroundScalerTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override { engine::Runtime::Shutdown(); }
    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::SetScreenSize(1080, 1920);
    }

    // A backdrop canvas with one picture, laid out as a scene would before the scaler starts.
    engine::RectTransform* BuildPicture(engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec3 scale) {
        // Filled in by the scene builder, which runs inside Boot, so it is set by the time it is
        // returned. The builder holds references to this method's locals and must not run again
        // after the return.
        engine::RectTransform* rect = nullptr;
        engine::SceneManager::Register("Backdrop", [&](engine::Scene&) {
            auto* canvas = engine::GameObject::Create("CanvasUIBackGround");
            canvas->AddComponent<engine::Canvas>()->sortingOrder = -10;
            canvas->AddComponent<engine::RectTransform>()->Stretch();
            auto* picture = engine::GameObject::Create("BackGround0");
            picture->transform().SetParent(&canvas->transform(), false);
            picture->transform().SetLocalScale(scale);
            rect = picture->AddComponent<engine::RectTransform>();
            rect->anchorMin = anchorMin;
            rect->anchorMax = anchorMax;
            // 300 by 200 matches none of the tested screens, so a rectangle the scaler left alone
            // cannot pass.
            rect->sizeDelta = {300, 200};
            picture->AddComponent<engine::Image>("backdrop_stage_1");
            picture->AddComponent<BackGroundScaler>();
        });
        engine::Runtime::Boot("Backdrop");
        return rect;
    }

    engine::headless::Backend backend;
};

}  // namespace

TEST_P(BackGroundScalerTest, ThePictureBecomesOneScreenWhenItStarts) {
    const ScreenCase c = GetParam();
    engine::SetScreenSize(c.sw, c.sh);
    engine::RectTransform* rect = BuildPicture({0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1, 1});
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 300);  // not before the start hook
    backend.Step();
    const engine::Rect r = rect->ScreenRect();
    EXPECT_NEAR(r.width, c.sw, 0.01f);
    EXPECT_NEAR(r.height, c.sh, 0.01f);
    // Centred on its anchor: the whole screen is covered.
    EXPECT_NEAR(r.x, 0, 0.01f);
    EXPECT_NEAR(r.y, 0, 0.01f);
}

TEST_P(BackGroundScalerTest, StretchedAnchorsAndScaleStillGiveAScreenSizedRectangle) {
    const ScreenCase c = GetParam();
    engine::SetScreenSize(c.sw, c.sh);
    // These anchors span the full width and half the height, 1080 by 960 on the first screen, yet
    // the rectangle must still come out as one whole screen before scaling.
    engine::RectTransform* rect = BuildPicture({0, 0}, {1, 0.5f}, {2, 2, 1});
    backend.Step();
    // The rectangle itself is one screen; the object's own scale then doubles what is drawn.
    const engine::Rect r = rect->ScreenRect();
    // On the 1080 by 1920 screen this is 2160 by 3840.
    EXPECT_NEAR(r.width, 2.0f * c.sw, 0.05f);
    EXPECT_NEAR(r.height, 2.0f * c.sh, 0.05f);
}

// The phone, a tall phone, a tablet and the desktop window.
INSTANTIATE_TEST_SUITE_P(Screens, BackGroundScalerTest,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2400}, ScreenCase{1536, 2048},
                                           ScreenCase{540, 960}));

// The object carries the scaler but no RectTransform, so the start hook finds nothing to resize
// and must not throw. A plain TEST has no fixture, hence the shutdown by hand at both ends.
TEST(BackGroundScalerAlone, APictureWithoutARectangleIsLeftAlone) {
    engine::Runtime::Shutdown();
    engine::headless::Backend backend;
    engine::SceneManager::Register("Bare", [](engine::Scene&) {
        engine::GameObject::Create("Bare")->AddComponent<BackGroundScaler>();
    });
    engine::Runtime::Boot("Bare");
    EXPECT_NO_THROW(backend.Step());
    engine::Runtime::Shutdown();
}
