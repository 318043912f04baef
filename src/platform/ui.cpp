/*
 * Places interface objects on the screen and passes pointer presses to them. A rectangle is worked
 * out on demand from its anchors and its parent's rectangle, up to the whole screen, so nothing
 * has to be refreshed after a move or a resize. DrawList orders the active objects from back to
 * front, RaycastAll walks that list backwards to find what lies under a point, and
 * ProcessUiPointer uses the frontmost hit for clicks and text focus. The pressed button and the
 * focused field are kept between calls in one shared state, which ResetUi empties.
 */
#include "platform/internal/engine.h"
#include "platform/internal/ui.h"
#include "platform/ui.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/input.h"

namespace engine {

// Gives screen pixels per canvas unit. On a screen twice the reference width and three times its
// height the factor is 2, and the spare height is left over.
float Canvas::ScaleFactor() {
    // The whole reference canvas stays visible on any screen shape.
    return std::min(Screen::width() / kReferenceWidth, Screen::height() / kReferenceHeight);
}

// Covers the full screen in pixels, including any strip outside the reference shape, so top-level
// anchors reach the real screen edges.
Rect Canvas::ScreenRect() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// With both anchors on the same point the parent's size adds nothing, so the size given here, in
// canvas units, is the object's own size before scaling.
void RectTransform::Set(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
}

// Fills the parent except for a margin on every side. The margin comes off twice because sizeDelta
// covers both edges: 10 gives -20, and the centred pivot with no offset leaves 10 units at each
// side.
void RectTransform::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {-2 * margin, -2 * margin};
}

namespace {
// GetComponent<T> for the interface kinds, without a dynamic_cast per component.
template <class T>
T* FirstOfKind(const GameObject& g, Component::EngineKind kind) {
    // The cast is unchecked, so the kind passed in must belong to T. Components already marked for
    // destruction are passed over.
    for (auto& c : g.components())
        if (c->engineKind() == kind && !c->destroyPending()) return static_cast<T*>(c.get());
    return nullptr;
}

// Only the direct parent is asked. If it has no RectTransform, or there is no parent, the screen
// serves as the parent rectangle.
Rect ParentScreenRect(const RectTransform& r) {
    Transform* p = r.transform().parent();
    if (p)
        if (auto* pr = FirstOfKind<RectTransform>(p->gameObject(), Component::EngineKind::RectTransform)) return pr->ScreenRect();
    return Canvas::ScreenRect();
}
Vec3 ParentScale(const RectTransform& r) {
    Transform* p = r.transform().parent();
    return p ? p->lossyScale() : Vec3{1, 1, 1};
}
}  // namespace

// Gives the rectangle in canvas units with the pivot at the origin. A rectangle of 200 by 100
// pixels with a centred pivot and a factor of 2 becomes {-50, -25, 100, 50}. The object's scale is
// still contained in the size.
Rect RectTransform::rect() const {
    const Rect px = ScreenRect();
    const float k = Canvas::ScaleFactor();
    return {-pivot.x * px.width / k, -pivot.y * px.height / k, px.width / k, px.height / k};
}

Vec2 RectTransform::ScreenPivot() const { return ScreenPivotIn(ParentScreenRect(*this)); }

// Finds the pivot in pixels from a parent rectangle the caller already has, which spares
// ScreenRect a second walk up the parents. The offset is multiplied by the parent's scale and not
// the object's own, so scaling an object resizes it about its pivot without moving the pivot.
Vec2 RectTransform::ScreenPivotIn(const Rect& P) const {
    const float k = Canvas::ScaleFactor();
    const Vec3 ps = ParentScale(*this);
    // These are the anchors in pixels. With a parent from 0 to 400, anchors 0 and 1, pivot 0.5, an
    // offset of 10 and a factor of 2, the pivot lands at 200 + 20 = 220 when the parent's scale is
    // 1.
    const float ax0 = P.x + anchorMin.x * P.width, ax1 = P.x + anchorMax.x * P.width;
    const float ay0 = P.y + anchorMin.y * P.height, ay1 = P.y + anchorMax.y * P.height;
    return {ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * k * ps.x,
            ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * k * ps.y};
}

Rect RectTransform::ScreenRect() const {
    const Rect P = ParentScreenRect(*this);
    const float k = Canvas::ScaleFactor();
    const Vec3 s = transform().lossyScale();
    // The anchor span gives a share of the parent in pixels, and sizeDelta adds to it in canvas
    // units. At scale 1, a 400 pixel parent with anchors 0 and 1, a sizeDelta of -20 and a factor
    // of 2 gives 400 - 40 = 360.
    const float w = ((anchorMax.x - anchorMin.x) * P.width + sizeDelta.x * k) * s.x;
    const float h = ((anchorMax.y - anchorMin.y) * P.height + sizeDelta.y * k) * s.y;
    const Vec2 pv = ScreenPivotIn(P);
    // Steps back from the pivot to the corner: a width of 360 with its centred pivot at 200 starts
    // at 20.
    return {pv.x - pivot.x * w, pv.y - pivot.y * h, w, h};
}

// Differs from ScreenPivot unless the pivot is at the middle.
Vec2 RectTransform::ScreenCenter() const {
    const Rect r = ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The result has the same origin and units as rect(), so the two can be compared directly.
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    const Vec2 pv = ScreenPivot();
    const float k = Canvas::ScaleFactor();
    return {(screen.x - pv.x) / k, (screen.y - pv.y) / k};
}

// Runs the listeners in order without looking at interactable; ProcessUiPointer checks that before
// calling.
void Button::Invoke() {
    auto copy = listeners_;  // a listener may replace the listeners
    // From here on only the copy is used, so listeners added during the loop first run at the next
    // Invoke. Empty listeners are skipped.
    for (auto& l : copy)
        if (l) l();
}

namespace {

struct UiState {
    // The button under the last press, kept until the release decides whether it was a click.
    Ref<Button> pressed;
    Ref<InputField> focused;
};
UiState& State() {
    static UiState s;
    return s;
}

// Lists a parent before its children and siblings in order, so later entries lie on top. An
// inactive or dying object takes its whole subtree out of the list.
void Walk(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.activeSelf() || g.destroyPending()) return;
    out.push_back(&g);
    for (Transform* c : g.transform().children()) Walk(c->gameObject(), out);
}

// Lets a hit on a label or picture inside a button count as a hit on the button.
Button* ButtonOf(GameObject* hit) { return hit ? hit->GetComponentInParent<Button>() : nullptr; }

// The canvases of the loaded scenes in object order, gathered again only when objects,
// components or their activity have changed since.
struct CanvasList {
    std::vector<Ref<Canvas>> canvases;
    uint64_t version = 0;
};

}  // namespace

std::vector<GameObject*> UI::DrawList() {
    static CanvasList found;
    // Scanning all objects is the costly part, so it is skipped while the structure version is
    // unchanged.
    if (found.version != Runtime::StructureVersion()) {
        found.canvases.clear();
        for (GameObject* g : Runtime::AllObjects())
            if (auto* c = FirstOfKind<Canvas>(*g, Component::EngineKind::Canvas); c && c->isActiveAndEnabled() && !g->destroyPending())
                found.canvases.emplace_back(c);
        found.version = Runtime::StructureVersion();
    }
    std::vector<Canvas*> canvases;
    // Canvases whose reference has become empty are left out.
    for (const auto& ref : found.canvases)
        if (Canvas* c = ref.get()) canvases.push_back(c);
    // Sorted on every call because sortingOrder is read fresh and is not part of the stored list.
    // The stable sort keeps canvases of equal order in object order, so their stacking does not
    // change from call to call.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> out;
    for (Canvas* c : canvases) Walk(c->gameObject(), out);
    return out;
}

// Returns the objects under a point with the frontmost first, so callers can take front() after
// checking for an empty result.
std::vector<GameObject*> UI::RaycastAll(Vec2 screen) {
    std::vector<GameObject*> hits;
    const auto list = DrawList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        GameObject* g = *it;
        auto* graphic = FirstOfKind<Graphic>(*g, Component::EngineKind::Graphic);
        auto* rt = FirstOfKind<RectTransform>(*g, Component::EngineKind::RectTransform);
        // Objects without an enabled graphic that accepts raycasts let the pointer through to what
        // lies behind them.
        if (!graphic || !rt || !graphic->raycastTarget || !graphic->enabled()) continue;
        if (rt->ScreenRect().Contains(screen)) hits.push_back(g);
    }
    return hits;
}

// A click takes a press and a release on the same button, usually in different calls, with State()
// carrying the button between them. The press is handled first, so both can also arrive in a
// single call.
void ProcessUiPointer() {
    auto& s = State();
    const Vec2 p = Input::mousePosition().xy();
    if (Input::GetMouseButtonDown()) {
        const auto hits = UI::RaycastAll(p);
        GameObject* top = hits.empty() ? nullptr : hits.front();
        // Overwritten on every press, even with null, so a press on empty space cannot complete an
        // earlier click.
        s.pressed = ButtonOf(top);
        // Unlike a button, a field is looked up only on the hit object itself, not on its parents.
        InputField* field = top ? top->GetComponent<InputField>() : nullptr;
        // Pressing the field that already has focus does not end its edit; pressing anything else,
        // or nothing, does.
        if (InputField* old = s.focused.get(); old && old != field && old->focused) {  // Enter may have ended it
            // Cleared before the callback so that onEndEdit already sees the field as no longer
            // focused.
            old->focused = false;
            if (old->onEndEdit) old->onEndEdit(old->text);
        }
        s.focused = field;
        if (field) field->focused = true;
    }
    if (Input::GetMouseButtonUp()) {
        Button* pressed = s.pressed.get();
        // Forgotten before the checks below, so a release uses up the press whether or not it
        // becomes a click.
        s.pressed.reset();
        // Tested at release, since a button may have been disabled, hidden or removed while it was
        // held.
        if (!pressed || !pressed->interactable || !pressed->isActiveAndEnabled()) return;
        // The pointer may have moved since the press, so the hit test runs again; dragging off the
        // button, or something else now covering it, cancels the click.
        const auto hits = UI::RaycastAll(p);
        if (!hits.empty() && ButtonOf(hits.front()) == pressed) pressed->Invoke();
    }
}

// Null when no field has focus. A field whose edit was ended by Enter can still be returned here
// with its own focused flag already false.
InputField* FocusedInputField() { return State().focused.get(); }

// Drops both references without calling onEndEdit, so an edit in progress is not reported to its
// listener.
void ResetUi() { State() = {}; }

}  // namespace engine
