#include "platform/services/ads_house_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/assets/art_names.h"

namespace engine::house_ads {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.16f, 0.14f, 0.22f, 1};
constexpr Color kSoftInk{0.36f, 0.34f, 0.42f, 1};
constexpr Color kBackdrop{0.05f, 0.06f, 0.13f, 0.94f};
constexpr Color kSkipWaiting{0.55f, 0.55f, 0.58f, 0.6f};
constexpr Color kTestTag{0.95f, 0.2f, 0.35f, 1};

constexpr int kPoinColours = 5;  // red, blue, green, yellow, purple: the first cell codes

const std::array<Promotion, 3> kPromotions{{
    {"スコアアタック", "いつもレベル1から、神の領域へ。", "ハイスコアをランキングで競おう！", {0.97f, 0.55f, 0.16f, 1}},
    {"ノーマル", "5つのステージをめぐる旅へ。", "届いたレベルはずっと記録に残ります。", {0.22f, 0.70f, 0.45f, 1}},
    {"エキスパート", "速さに挑む、上級者の試練。", "連鎖と特殊ブロックで押し返せ！", {0.55f, 0.32f, 0.88f, 1}},
}};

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

Color Lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// A row of the five poin colours, the game's own pieces as the picture of the advertisement.
void PoinRow(Transform& parent, Vec2 anchor, Vec2 position, float diameter) {
    const float step = diameter * 1.25f;
    for (int i = 0; i < kPoinColours; ++i) {
        const float x = position.x + (static_cast<float>(i) - 2.0f) * step;
        const float lift = (i % 2 == 0) ? 0.0f : diameter * 0.3f;
        GameObject* poin = Element(parent, "Poin", anchor, {x, position.y + lift}, {diameter, diameter});
        Fill(*poin, kWhite, art::PoinFrame(static_cast<int>(i), art::PoinPose::Idle, 0));
    }
}

}  // namespace

int PromotionCount() { return static_cast<int>(kPromotions.size()); }

const Promotion& PromotionAt(int index) {
    const int n = PromotionCount();
    return kPromotions[static_cast<size_t>(((index % n) + n) % n)];
}

CardView BuildCard(Transform& canvas, const Promotion& promotion, bool testMode, std::function<void()> onSkip) {
    CardView view;
    GameObject* root = GameObject::Create("HouseAdCard", canvas.gameObject().scene());
    root->transform().SetParent(&canvas, false);
    root->AddComponent<RectTransform>()->Stretch();
    Fill(*root, kBackdrop);  // also keeps the pointer away from the game below
    view.root = root;
    Transform& r = root->transform();

    Label(*Element(r, "AdTag", {0, 1}, {40, -40}, {200, 70}, {0, 1}), "広告", 40, Lighter(kSoftInk, 0.6f), true,
          TextAlign::Left);
    view.countdown = Label(*Element(r, "Countdown", {1, 1}, {-40, -40}, {360, 70}, {1, 1}), "", 44, kWhite, true,
                           TextAlign::Right);
    if (testMode) {
        GameObject* tag = Element(r, "TestTag", {0.5f, 1}, {0, -40}, {300, 70}, {0.5f, 1});
        Fill(*tag, kTestTag);
        Label(*Element(tag->transform(), "Text", {0.5f, 0.5f}, {}, {300, 70}), "TEST AD", 40, kWhite, true);
    }

    GameObject* panel = Element(r, "Panel", {0.5f, 0.5f}, {0, 60}, {960, 1500});
    Fill(*panel, kWhite, art::kAdCard);
    Transform& p = panel->transform();
    GameObject* band = Element(p, "Header", {0.5f, 1}, {0, -40}, {860, 220}, {0.5f, 1});
    Fill(*band, promotion.accent, art::kPanel);
    Label(*Element(band->transform(), "Title", {0.5f, 0.5f}, {0, 0}, {820, 120}), "Bolubo Puzzle", 92, kWhite, true);

    PoinRow(p, {0.5f, 1}, {0, -420}, 130);
    Label(*Element(p, "Mode", {0.5f, 0.5f}, {0, 20}, {860, 130}), std::string(promotion.mode) + "モード", 96,
          promotion.accent, true);
    Label(*Element(p, "Headline", {0.5f, 0.5f}, {0, -110}, {860, 80}), promotion.headline, 52, kInk, true);
    Label(*Element(p, "Body", {0.5f, 0.5f}, {0, -190}, {860, 70}), promotion.body, 42, kSoftInk);
    GameObject* call = Element(p, "PlayNow", {0.5f, 0}, {0, 160}, {560, 140}, {0.5f, 0});
    Fill(*call, promotion.accent, art::kButton);
    Label(*Element(call->transform(), "Text", {0.5f, 0.5f}, {}, {560, 130}), "今すぐプレイ！", 60, kWhite, true);

    // The sprite carries its "SKIP" lettering; it stays grey until skipping is allowed.
    GameObject* skip = Element(r, "SkipButton", {1, 0}, {-60, 50}, {280, 100}, {1, 0});
    view.skipFace = Fill(*skip, kSkipWaiting, art::kAdSkip);
    view.skip = skip->AddComponent<Button>();
    view.skip->AddListener(std::move(onSkip));
    return view;
}

void UpdateCard(CardView& card, float remainingSeconds, bool skippable) {
    if (Text* t = card.countdown.get())
        t->text = "残り " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remainingSeconds)))) + " 秒";
    if (Button* b = card.skip.get()) b->interactable = skippable;
    if (Image* face = card.skipFace.get()) face->color = skippable ? kWhite : kSkipWaiting;
}

BannerView BuildBanner(Transform& canvas, const Promotion& promotion, BannerPosition position, bool testMode,
                       std::function<void()> onClick) {
    const bool top = position == BannerPosition::TopCenter;
    const Vec2 anchor{0.5f, top ? 1.0f : 0.0f};
    GameObject* root = Element(canvas, "HouseAdBanner", anchor, {}, {kBannerWidth, kBannerHeight}, anchor);
    Fill(*root, Lighter(promotion.accent, 0.35f), art::kBannerAd);
    Transform& r = root->transform();

    Fill(*Element(r, "Icon", {0, 0.5f}, {40, 0}, {110, 110}, {0, 0.5f}), kWhite,
         art::PoinFrame(0, art::PoinPose::Idle, 0));
    Label(*Element(r, "Title", {0, 0.5f}, {180, 28}, {620, 60}, {0, 0.5f}), "Bolubo Puzzle", 44, kWhite, true,
          TextAlign::Left);
    Label(*Element(r, "Pitch", {0, 0.5f}, {180, -30}, {620, 50}, {0, 0.5f}),
          std::string(promotion.mode) + "モードに挑戦しよう！", 36, Lighter(promotion.accent, 0.8f), false,
          TextAlign::Left);
    GameObject* play = Element(r, "Play", {1, 0.5f}, {-40, 0}, {200, 96}, {1, 0.5f});
    Fill(*play, kWhite, art::kButton);
    Label(*Element(play->transform(), "Text", {0.5f, 0.5f}, {}, {190, 90}), "PLAY ▶", 38, promotion.accent, true);
    if (testMode)
        Label(*Element(r, "TestTag", {1, 1}, {-8, -4}, {120, 34}, {1, 1}), "TEST", 26, kWhite, true, TextAlign::Right);

    BannerView view;
    view.root = root;
    view.button = root->AddComponent<Button>();
    view.button->AddListener(std::move(onClick));
    return view;
}

}  // namespace engine::house_ads
