/*
 * Registers a scene with fixed contents and builds it in three layers when it loads: a backdrop
 * canvas at order -10, world sprites, and an interface canvas at order 10. World objects come from
 * Sprite; canvas objects come from Element, which Picture and Words extend with an image or a
 * text. Canvas positions are offsets from an anchor on the parent, so a parent must exist before
 * its children. The caller's addToScene runs last and can build on what is already there.
 */
#include "platform/sdl/showcase_scene.h"

#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace engine::sdl {
namespace {

namespace art = engine::art;

GameObject* Sprite(const std::string& name, const std::string& sprite, Vec3 at, int order, float scale = 1) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    g->transform().SetLocalScale({scale, scale, 1});
    g->AddComponent<SpriteRenderer>(sprite, order);
    return g;
}

GameObject* Element(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent.transform(), false);
    // The anchor is a fraction of the parent: {0.5, 0.5} is its middle and {0.5, 1} the middle of
    // its top edge, so offsets down from the top are negative.
    g->AddComponent<RectTransform>()->Set(anchor, at, size);
    return g;
}

GameObject* Picture(GameObject& parent, const std::string& sprite, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject* g = Element(parent, sprite, anchor, at, size);
    // Decoration must not catch the pointer, or the icon laid over the pause button would take its
    // presses.
    g->AddComponent<Image>(sprite)->raycastTarget = false;
    return g;
}

GameObject* Words(GameObject& parent, const std::string& words, Vec2 anchor, Vec2 at, Vec2 size, float fontSize, Color color,
                  bool bold = false) {
    GameObject* g = Element(parent, "Text", anchor, at, size);
    auto* t = g->AddComponent<Text>();
    t->text = words;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return g;
}

GameObject* CanvasRoot(const std::string& name, int order) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Canvas>()->sortingOrder = order;
    g->AddComponent<RectTransform>()->Stretch();
    return g;
}

// The enemy mass: a pattern with a ready group, obstruction poins and a few special blocks.
const char* kField[] = {
    "RRBGYPBBG",
    "GYBO1PRYB",
    "BYYRPGG2R",
    "PRGBBOYRP",
    "YG3RPBGYA",
    "RBPYGRB4Y",
    "GPRB5YPGB",
};

int KindOf(char c) {
    switch (c) {
    case 'R': return 0;
    case 'B': return 1;
    case 'G': return 2;
    case 'Y': return 3;
    case 'P': return 4;
    case 'O': return 5;
    case 'A': return 11;
    // Digits 1 to 5 map to 6 to 10, so '3' gives 8. Any other character becomes 0, which keeps the
    // result usable as an index into kPoinSprite.
    default: return c >= '1' && c <= '5' ? 6 + (c - '1') : 0;
    }
}

std::shared_ptr<const AnimatorController> WalkController(int kind) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "ShowcaseWalk";
    c->defaultState = "Walk";
    AnimState walk;
    walk.name = "Walk";
    walk.length = 0.8f;
    walk.loop = true;
    walk.curves.frames = {{0.0f, art::PoinFrame(kind, art::PoinPose::Walk, 0)}, {0.5f, art::PoinFrame(kind, art::PoinPose::Walk, 1)}};
    c->states.push_back(walk);
    return c;
}

void BuildWorld() {
    // The column count is fixed at 9, so each string in kField needs at least 9 characters. Column
    // 4 lands on x 0 and the last row on y 2.3 (6.8 - 0.75 * 6). The row number is also the
    // sorting order, so a lower row overlaps the one above it.
    for (int r = 0; r < static_cast<int>(std::size(kField)); ++r)
        for (int col = 0; col < 9; ++col) {
            const int kind = KindOf(kField[r][col]);
            GameObject* p = Sprite("poin", art::kPoinSprite[kind], {-3.2f + 0.8f * col, 6.8f - 0.75f * r, 0}, r);
            p->AddComponent<Animator>(WalkController(kind));
            if (kind == 11) Sprite("badge", art::kAdsPoinBadge, p->transform().position(), r + 1);
        }
    // The pair in hand, the guide line above it, and the next pair in the stock frame.
    Sprite("guide", art::kGuideLine, {-3.2f, 0.6f, 0}, 1)->transform().SetLocalScale({1, 0.62f, 1});
    Sprite("main", art::PoinFrame(0, art::PoinPose::Hold, 0), kShowcaseRedPoin, 102);
    Sprite("sub", art::PoinFrame(3, art::PoinPose::Hold, 0), kShowcaseRedPoin + Vec3{0, 0.75f, 0}, 101);
    Sprite("launch", art::kLaunchPad, {0, -6.05f, 0}, 0);
    GameObject* frame = Sprite("stock", art::kStockFrame, {3.1f, -6.1f, 0}, 98);
    Sprite("next", art::kStockNext, {3.1f, -5.0f, 0}, 99);
    Sprite("stock_main", art::kPoinSprite[2], frame->transform().position() + Vec3{0, -0.3f, 0}, 100, 0.55f);
    Sprite("stock_sub", art::kPoinSprite[4], frame->transform().position() + Vec3{0, 0.15f, 0}, 99, 0.55f);
    // A chain going off in the middle of the field.
    Sprite("combo", art::EffectFrame(art::kComboEffect[2], 1), {0.8f, 2.3f, 0}, 150, 0.9f);
    // This is the cell of column 4, row 5, and the burst before it sits on column 5, row 6,
    // counted from 0. Their orders are above those of all the poins in the field.
    Sprite("touch", art::EffectFrame(art::kTouchEffect, 1), {0.0f, 3.05f, 0}, 151, 0.8f);
    GameObject* marker = Sprite("Marker", art::kWhite, kShowcaseMarker, 500);
    const SpriteInfo* white = Sprites::Find(art::kWhite);
    // Scale is wanted size over natural size: with a unit of 0.08, a size of 0.4 needs a scale of
    // 5. The 0.08 is also the fallback when the sprite is not found.
    const float unit = white ? white->width / white->pixelsPerUnit : 0.08f;
    marker->transform().SetLocalScale({kShowcaseMarkerSize / unit, kShowcaseMarkerSize / unit, 1});
    marker->GetComponent<SpriteRenderer>()->color = kShowcaseMarkerColor;
}

void BuildBackdrop() {
    GameObject* canvas = CanvasRoot("CanvasUIBackGround", -10);
    // Built from Element rather than Picture because the object's name differs from its sprite's.
    GameObject* back = Element(*canvas, "BackGround0", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    back->AddComponent<Image>(art::kBackdrop[0])->raycastTarget = false;
    Picture(*canvas, art::kBorderLine, {0.5f, 0.5f}, {0, 4.0f * 120}, {1080, 24});
    Picture(*canvas, art::kGameOverLine, {0.5f, 0.5f}, {0, -5.12f * 120}, {1080, 16});
    Picture(*canvas, art::kSkull[0], {0.5f, 0.5f}, {-450, -540}, {150, 150});
    Picture(*canvas, art::kSkull[1], {0.5f, 0.5f}, {450, -540}, {150, 150});
}

void BuildOverlay() {
    GameObject* canvas = CanvasRoot("CanvasUI", 10);
    const Color ink{0.17f, 0.14f, 0.28f, 1};
    // Score and level along the top.
    Picture(*canvas, art::kPanelDark, {0.5f, 1}, {-150, -70}, {700, 120});
    Picture(*canvas, art::kScoreCaption, {0.5f, 1}, {-390, -70}, {180, 58});
    const int score[] = {0, 0, 1, 2, 8, 4, 5, 0};
    // The step equals the digit width, so the digits touch. Their centres run from -250 to 114 and
    // stay on the panel, which reaches from -500 to 200.
    for (int i = 0; i < 8; ++i) Picture(*canvas, art::kScoreDigit[score[i]], {0.5f, 1}, {-250 + 52.0f * i, -70}, {52, 72});
    Picture(*canvas, art::kLevelCaption, {0.5f, 1}, {290, -58}, {150, 48});
    Picture(*canvas, art::kLevelDigit[2], {0.5f, 1}, {390, -62}, {56, 78});
    Picture(*canvas, art::kLevelDigit[3], {0.5f, 1}, {440, -62}, {56, 78});
    GameObject* pause = Element(*canvas, "PauseButton", {0.5f, 1}, {450, -185}, {120, 120});
    pause->AddComponent<Image>(art::kButtonRound);
    pause->AddComponent<Button>();
    Picture(*pause, art::kIconPause, {0.5f, 0.5f}, {0, 4}, {80, 80});
    // The chain read-out beside the burst.
    Picture(*canvas, art::kChainBigDigit[5], {0.5f, 0.5f}, {230, 330}, {110, 138});
    Picture(*canvas, art::kChainCaption, {0.5f, 0.5f}, {230, 235}, {200, 66});
    // A dialog with Japanese text and a button under it.
    GameObject* dialog = Element(*canvas, "Dialog", {0.5f, 0.5f}, {0, -300}, {940, 600});
    dialog->AddComponent<Image>(art::kDialog);
    Words(*dialog, "ようこそ！ボルボパズルへ", {0.5f, 0.5f}, {0, 190}, {860, 90}, 60, ink, true);
    // Hung from the canvas, not the dialog, so its place counts from the middle of the screen, as
    // do the next glyph's and the button's.
    Words(*canvas, "あ", {0.5f, 0.5f}, kShowcaseKanaAt, {260, 260}, kShowcaseGlyphSize, ink);
    Words(*canvas, "漢", {0.5f, 0.5f}, kShowcaseKanjiAt, {260, 260}, kShowcaseGlyphSize, ink);
    GameObject* button = Element(*canvas, "StartButton", {0.5f, 0.5f}, kShowcaseButtonAt, kShowcaseButtonSize);
    button->AddComponent<Image>(art::kButton);
    button->AddComponent<Button>();
    Words(*button, "スタート", {0.5f, 0.5f}, {0, 8}, {480, 120}, 72, {1, 1, 1, 1}, true);
}

}  // namespace

void RegisterShowcaseScene(std::function<void(Scene&)> addToScene) {
    // Nothing is built until the scene manager runs this. addToScene is captured by value because
    // the registration outlives this call, and it may be empty.
    SceneManager::Register(kShowcaseScene, [addToScene](Scene& scene) {
        BuildBackdrop();
        BuildWorld();
        BuildOverlay();
        if (addToScene) addToScene(scene);
    });
}

}  // namespace engine::sdl
