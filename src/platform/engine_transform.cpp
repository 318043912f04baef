// Transforms: local and world positions, rotations and scales, and the hierarchy.
#include "platform/internal/engine_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
// cos and sin, without the library calls for the unrotated transforms nearly every object has
// (the values are exactly those the calls give: 1 and a zero of the angle's sign).
float CosOf(float rad) { return rad == 0 ? 1.0f : std::cos(rad); }
float SinOf(float rad) { return rad == 0 ? rad : std::sin(rad); }
}  // namespace

// Scales, rotates about z, then translates, and hands the result up the parents until the root
// gives world space. With position (10, 0), rotation 90 and scale 2, the point (1, 0) becomes (2,
// 0), then (0, 2), then (10, 2). Rotation leaves z alone.
Vec3 Transform::TransformPoint(Vec3 p) const {
    const float rad = localRotation_ * kDeg2Rad;
    const float c = CosOf(rad), s = SinOf(rad);
    const Vec3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    const Vec3 local{localPosition_.x + c * scaled.x - s * scaled.y, localPosition_.y + s * scaled.x + c * scaled.y,
                     localPosition_.z + scaled.z};
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Gives what TransformPoint and lossyScale give, in one walk up the parents instead of two. The
// point arithmetic must stay the same as in TransformPoint.
void Transform::TransformPointAndScale(Vec3 p, Vec3& world, Vec3& scale) const {
    const float rad = localRotation_ * kDeg2Rad;
    const float c = CosOf(rad), s = SinOf(rad);
    const Vec3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    const Vec3 local{localPosition_.x + c * scaled.x - s * scaled.y, localPosition_.y + s * scaled.x + c * scaled.y,
                     localPosition_.z + scaled.z};
    if (!parent_) {
        world = local;
        scale = localScale_;
        return;
    }
    Vec3 parentScale;
    parent_->TransformPointAndScale(local, world, parentScale);
    scale = {parentScale.x * localScale_.x, parentScale.y * localScale_.y, parentScale.z * localScale_.z};
}

// Undoes TransformPoint in reverse: the outermost parent first, then at each level the
// translation, the rotation and the scale. An axis scaled to 0 cannot be undone and yields 0
// instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 d = inParent - localPosition_;
    const float rad = -localRotation_ * kDeg2Rad;
    const float c = CosOf(rad), s = SinOf(rad);
    const Vec3 unrotated{c * d.x - s * d.y, s * d.x + c * d.y, d.z};
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

// An object's own rotation and scale don't move its origin, so only the parents' transforms apply
// to the local position.
Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

float Transform::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

// World rotation is the sum of the angles up the chain: a world angle of 90 under a parent at 30
// is stored as 60.
void Transform::SetRotation(float worldDegrees) { localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f); }

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::SetParent(Transform* parent, bool worldStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so parenting to oneself is refused too. It runs
    // before anything changes, so a throw leaves the hierarchy intact.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("a transform cannot become its own descendant");
    // These are computed through the current parent, so they must be read before parent_ is
    // replaced.
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotation();
    NoteStructureChange();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (parent_->owner_.scene() != owner_.scene()) RuntimeDetail::MoveToScene(owner_, parent_->owner_.scene());
    }
    // Without worldStays the local values are kept, and the object takes its place relative to the
    // new parent.
    if (worldStays) {
        SetRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // A world scale of 6 under a parent scale of 2 is stored as 3; an axis the parents scale
        // to 0 gets 0.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name, so when the rest of the path isn't below this one, the search
        // goes on with the next.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

}  // namespace engine
