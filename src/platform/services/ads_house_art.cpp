/*
 * Builds the scene objects for the house ads, a full-screen card and a banner strip, and returns
 * views that refer to the parts its caller needs later. It keeps no state and no clock: the caller
 * picks a promotion, owns the countdown and passes the remaining time to UpdateCard. Presses go
 * straight to the callback given at building. The small helpers create one anchored element each
 * and put an image or a label on it.
 */
#include "platform/services/ads_house_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/assets/art_names.h"
#include "platform/text.h"

namespace engine::house_ads {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftInk{0.36f, 0.34f, 0.42f, 1};
constexpr Color kBackdrop{0.05f, 0.06f, 0.13f, 0.94f};
constexpr Color kSkipWaiting{0.55f, 0.55f, 0.58f, 0.6f};
constexpr Color kTestTag{0.95f, 0.2f, 0.35f, 1};

// The order here is the order in which rising indexes show the promotions.
const std::array<Promotion, 3> kPromotions{{
    {TextId::AdModeScoreAttack, TextId::AdHeadlineScoreAttack, {0.97f, 0.55f, 0.16f, 1}},
    {TextId::AdModeNormal, TextId::AdHeadlineNormal, {0.22f, 0.70f, 0.45f, 1}},
    {TextId::AdModeExpert, TextId::AdHeadlineExpert, {0.55f, 0.32f, 0.88f, 1}},
}};

// The position is an offset from the anchor to the pivot. Corner elements use the same value for
// both, so {1, 1} with {-40, -40} puts the top right corner 40 units inside the parent's. The
// object is created in the parent's scene.
GameObject* Element(Transform& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* g = GameObject::Create(name, parent.gameObject().scene());
    g->transform().SetParent(&parent, false);
    g->AddComponent<RectTransform>()->Set(anchor, position, size, pivot);
    return g;
}

Image* Fill(GameObject& g, Color color, std::string sprite = {}) {
    auto* image = g.AddComponent<Image>(std::move(sprite));
    image->color = color;
    return image;
}

Text* Label(GameObject& g, std::string text, float size, Color color, bool bold = false,
            TextAlign align = TextAlign::Center) {
    auto* label = g.AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->align = align;
    return label;
}

// Moves each channel the given share of the way to white and keeps alpha: red 0.36 with 0.6 gives
// 0.36 + 0.64 * 0.6 = 0.744.
Color Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

}  // namespace

int PromotionCount() { return static_cast<int>(kPromotions.size()); }

// Takes any index, also a negative one, whose remainder in C++ is negative or zero: with three
// entries, -1 gives -1, then 2, and 4 gives 1.
const Promotion& PromotionAt(int index) {
    const int n = PromotionCount();
    return kPromotions[static_cast<size_t>(((index % n) + n) % n)];
}

// Call UpdateCard right after this: the countdown text is still empty, and the skip button is grey
// but has not been made uninteractable here.
CardView BuildCard(Transform& canvas, const Promotion& promotion, bool testMode, std::function<void()> onSkip) {
    CardView view;
    GameObject* root = GameObject::Create("HouseAdCard", canvas.gameObject().scene());
    root->transform().SetParent(&canvas, false);
    root->AddComponent<RectTransform>()->Stretch();
    Fill(*root, kBackdrop);  // also keeps the pointer away from the game below
    view.root = root;
    Transform& r = root->transform();

    Label(*Element(r, "AdTag", {0, 1}, {40, -40}, {200, 70}, {0, 1}), Tr(TextId::AdTag), 40, Lighter(kSoftInk, 0.6f), true,
          TextAlign::Left);
    view.countdown = Label(*Element(r, "Countdown", {1, 1}, {-40, -40}, {360, 70}, {1, 1}), "", 44, kWhite, true,
                           TextAlign::Right);
    if (testMode) {
        GameObject* tag = Element(r, "TestTag", {0.5f, 1}, {0, -40}, {300, 70}, {0.5f, 1});
        Fill(*tag, kTestTag, art::kPanel);
        Label(*Element(tag->transform(), "Text", {0.5f, 0.5f}, {}, {300, 70}), Tr(TextId::AdTestTag), 40, kWhite, true);
    }

    // The card's art carries the title, a ring of poins and its slogan; the promoted mode goes
    // into the free lower part.
    GameObject* panel = Element(r, "Panel", {0.5f, 0.5f}, {0, 60}, {960, 1500});
    Fill(*panel, kWhite, art::kAdCard);
    // Offsets count from the panel's centre, whose lower edge is at -750. Mode covers -400 to
    // -500, the headline -500 to -560 and the button -585 to -705, so a taller line would run into
    // its neighbour.
    Transform& p = panel->transform();
    Label(*Element(p, "Mode", {0.5f, 0.5f}, {0, -450}, {900, 100}), Tr(promotion.mode), 76,
          Lighter(promotion.accent, 0.45f), true);
    Label(*Element(p, "Headline", {0.5f, 0.5f}, {0, -530}, {900, 60}), Tr(promotion.headline), 44, kWhite, true);
    GameObject* call = Element(p, "PlayNow", {0.5f, 0.5f}, {0, -645}, {520, 120});
    // Only a picture of a button: it gets no Button component, so the card's one control is the
    // skip button.
    Fill(*call, promotion.accent, art::kButton);
    Label(*Element(call->transform(), "Text", {0.5f, 0.5f}, {}, {520, 120}), Tr(TextId::AdPlayNow), 56, kWhite, true);

    // The sprite carries its "SKIP" lettering; it stays grey until skipping is allowed.
    GameObject* skip = Element(r, "SkipButton", {1, 0}, {-60, 60}, {280, 100}, {1, 0});
    view.skipFace = Fill(*skip, kSkipWaiting, art::kAdSkip);
    view.skip = skip->AddComponent<Button>();
    view.skip->AddListener(std::move(onSkip));
    return view;
}

// Each part is tested first, so a view whose objects are gone is passed over. Seconds are rounded
// up and held at zero: 0.2 left still shows 1, and a late frame with -0.1 shows 0.
void UpdateCard(CardView& card, float remainingSeconds, bool skippable) {
    if (Text* t = card.countdown.get())
        t->text = TrFormat(TextId::AdSecondsLeft, {std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remainingSeconds))))});
    if (Button* b = card.skip.get()) b->interactable = skippable;
    if (Image* face = card.skipFace.get()) face->color = skippable ? kWhite : kSkipWaiting;
}

BannerView BuildBanner(Transform& canvas, BannerPosition position, bool testMode, std::function<void()> onClick) {
    const bool top = position == BannerPosition::TopCenter;
    // Serves as anchor and pivot, so the strip lies against the top or bottom edge without an
    // offset.
    const Vec2 anchor{0.5f, top ? 1.0f : 0.0f};
    // The strip's art is the whole banner: poins, title and call to play.
    GameObject* root = Element(canvas, "HouseAdBanner", anchor, {}, {kBannerWidth, kBannerHeight}, anchor);
    Fill(*root, kWhite, art::kBannerAd);
    if (testMode)
        Label(*Element(root->transform(), "TestTag", {1, 0}, {-12, 8}, {120, 34}, {1, 0}), "TEST", 26, kWhite, true,
              TextAlign::Right);

    BannerView view;
    view.root = root;
    // The button sits on the root, making the whole strip the click area.
    view.button = root->AddComponent<Button>();
    view.button->AddListener(std::move(onClick));
    return view;
}

}  // namespace engine::house_ads
