#pragma once
// The look of the local house advertisements: a full-screen card that promotes one of the game's
// modes, with a countdown and a skip button, and a banner strip; both on the game's own art. Built from interface objects on
// the provider's own top canvas.
#include <functional>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace engine::house_ads {

// The banner draws above every screen and below the dialogs (1000); the card above everything.
constexpr int kBannerCanvasOrder = 900;
constexpr int kCardCanvasOrder = 2000;

struct Promotion {
    TextId mode;      // the mode's name as the card shows it
    TextId headline;
    Color accent;
};
int PromotionCount();
const Promotion& PromotionAt(int index);

struct CardView {
    Ref<GameObject> root;
    Ref<Text> countdown;
    Ref<Button> skip;
    Ref<Image> skipFace;
};
CardView BuildCard(Transform& canvas, const Promotion& promotion, bool testMode, std::function<void()> onSkip);
// remainingSeconds counts down to 0; the skip button only works once skippable.
void UpdateCard(CardView& card, float remainingSeconds, bool skippable);

struct BannerView {
    Ref<GameObject> root;
    Ref<Button> button;
};
constexpr float kBannerWidth = 1080, kBannerHeight = 168;  // canvas units
BannerView BuildBanner(Transform& canvas, BannerPosition position, bool testMode, std::function<void()> onClick);

}  // namespace engine::house_ads
