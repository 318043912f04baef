#include "platform/internal/engine.h"
#include "platform/internal/physics.h"
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A body per collider; its user data is the collider's handle slot so that a contact with an
// object destroyed during the step is dropped, not followed.
struct BodyLink {
    Ref<Collider2D> collider;
    uint64_t serial = 0;  // the collider's
    Ref<Rigidbody2D> rigidbody;  // the last lookup, checked before every use
    uint64_t seenInSync = 0;     // the sync that last found the collider live
    b2Body* body = nullptr;
    Vec2 synced{};  // where we last put it, to tell code moves from simulated ones
    bool changedSinceStep = true;  // built or moved since the simulation last stepped
    BodyType type = BodyType::Static;
    float radius = 0;
    bool trigger = false;
    bool quiet = false;  // carries the tag whose objects ignore one another
    int awakeForNewPairs = 0;  // steps to stay awake so that pairs found again are tested
};

BodyLink* LinkOf(b2Fixture* f) { return reinterpret_cast<BodyLink*>(f->GetBody()->GetUserData().pointer); }

struct ContactEvent {
    Ref<Collider2D> a, b;
    bool begin;
};

class Listener : public b2ContactListener {
public:
    std::vector<ContactEvent> events;
    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }

private:
    void Record(b2Contact* c, bool begin) {
        BodyLink* la = LinkOf(c->GetFixtureA());
        BodyLink* lb = LinkOf(c->GetFixtureB());
        if (la && lb) events.push_back({la->collider, lb->collider, begin});
    }
};

class Filter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const BodyLink* la = LinkOf(a);
        const BodyLink* lb = LinkOf(b);
        if (la && lb && la->quiet && lb->quiet) return false;
        return b2ContactFilter::ShouldCollide(a, b);
    }
};

struct World {
    b2World world{b2Vec2(0, 0)};
    Listener listener;
    Filter filter;
    std::string quietTag;
    std::vector<std::unique_ptr<BodyLink>> links;  // by the collider's slot: a stable order run to run
    size_t linkCount = 0;                           // links that are not empty
    std::vector<BodyLink*> bySlot;                  // the links that are not empty, in slot order
    bool bySlotStale = true;                        // a link was made or dropped since it was taken
    uint64_t syncs = 0;
    struct Live {
        CircleCollider2D* collider;
        BodyLink* link;  // its link, when it had one at the start of the sync
    };
    std::vector<Live> live;               // reused by every sync
    std::vector<BodyLink*> moving;        // bodies that are not static, reused by every sync
    World() {
        world.SetContactListener(&listener);
        world.SetContactFilter(&filter);
        // Nothing applies forces (bodies move by velocity or are placed), so there are none to
        // clear after every step.
        world.SetAutoClearForces(false);
    }
};

// Never freed: colliders of static scenes may outlive any static of ours at exit.
std::unique_ptr<World>& TheWorld() {
    static auto* w = new std::unique_ptr<World>(std::make_unique<World>());
    return *w;
}

b2BodyType ToBox2D(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

void DestroyLink(World& w, BodyLink& link) {
    if (link.body) w.world.DestroyBody(link.body);
    link.body = nullptr;
}

void BuildBody(World& w, CircleCollider2D& c, BodyLink& link) {
    DestroyLink(w, link);
    auto* rb = c.gameObject().GetComponent<Rigidbody2D>();
    link.type = rb ? rb->bodyType() : BodyType::Static;
    link.radius = c.worldRadius();
    link.trigger = c.isTrigger;
    b2BodyDef def;
    def.type = ToBox2D(link.type);
    const Vec2 p = c.worldCenter();
    def.position.Set(p.x, p.y);
    def.fixedRotation = true;
    def.gravityScale = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = w.world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = std::max(link.radius, 0.001f);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = c.isTrigger;
    fd.density = 1;
    link.body->CreateFixture(&fd);
    link.synced = p;
}

// The collider's body component: GetComponent's answer, kept while it still holds.
Rigidbody2D* RigidbodyOf(CircleCollider2D& c, BodyLink& link) {
    Rigidbody2D* rb = link.rigidbody.get();
    if (rb && !rb->destroyPending() && &rb->gameObject() == &c.gameObject()) return rb;
    rb = c.gameObject().GetComponent<Rigidbody2D>();
    link.rigidbody = rb;
    return rb;
}

bool Still(const b2Body& body) {
    const b2Vec2 v = body.GetLinearVelocity();
    return v.x == 0 && v.y == 0;
}

// Which bodies the step solves and tests. A trigger that stands still, and stood where it is in
// the last step, cannot begin or end a contact with another one that stands still: it sleeps,
// so the simulation neither solves it nor tests its pairs with other sleepers. Anything that
// moves stays awake and tests its pairs with the sleepers. (Triggers never push, so sleeping
// changes nothing else.) A quiet trigger at rest sleeps even while code moves it, since its
// only contacts are with objects without the tag: those stay awake whenever one of them moved.
// That needs every object without the tag to be a trigger the simulation can wake.
void SetAwakeStates(World& w, bool othersCanWake) {
    const auto sleepsThroughMoves = [&](const BodyLink& link) {
        return othersCanWake && link.quiet && link.trigger && Still(*link.body);
    };
    bool quietMoved = false;
    for (const BodyLink* link : w.moving) quietMoved |= sleepsThroughMoves(*link) && link->changedSinceStep;
    for (BodyLink* link : w.moving) {
        b2Body& body = *link->body;
        if (!link->trigger) {
            if (link->changedSinceStep) body.SetAwake(true);
            continue;
        }
        const bool awake = link->awakeForNewPairs > 0 ||
                           (!sleepsThroughMoves(*link) &&
                            (link->changedSinceStep || !Still(body) || (quietMoved && !link->quiet)));
        if (awake) body.SetAwake(true);
        else if (body.IsAwake()) body.SetAwake(false);
    }
}

// Brings the simulation in step with the objects: new colliders get bodies, gone or inactive
// ones lose them, code-moved objects are placed.
void Sync(World& w, bool beforeStep) {
    const uint64_t sync = ++w.syncs;
    auto& live = w.live;
    live.clear();
    size_t seen = 0;
    for (Component* comp : Runtime::ActiveComponentsOfKind(Component::EngineKind::CircleCollider)) {
        if (comp->destroyPending()) continue;
        auto* c = static_cast<CircleCollider2D*>(comp);
        BodyLink* known = nullptr;
        if (c->slot() < w.links.size())
            if (auto& link = w.links[c->slot()]; link && link->collider.get() == c) {
                link->seenInSync = sync;
                known = link.get();
                ++seen;
            }
        live.push_back({c, known});
    }
    // Gone colliders lose their bodies in the order they were made, not by slot: the slots
    // depend on what was made and destroyed before, and Box2D's own order on these calls.
    // When every link was seen, none is gone, and the table need not be walked.
    if (seen != w.linkCount) {
        std::vector<std::unique_ptr<BodyLink>*> gone;
        for (auto& link : w.links)
            if (link && link->seenInSync != sync) gone.push_back(&link);
        std::sort(gone.begin(), gone.end(), [](auto* a, auto* b) { return (*a)->serial < (*b)->serial; });
        for (auto* link : gone) {
            DestroyLink(w, **link);
            link->reset();
            --w.linkCount;
        }
        w.bySlotStale = true;
    }
    w.moving.clear();
    bool othersCanWake = true;
    for (auto [c, link] : live) {
        if (!link) {
            if (c->slot() >= w.links.size()) w.links.resize(c->slot() + 1);
            auto& slot = w.links[c->slot()];
            if (slot) DestroyLink(w, *slot);
            else ++w.linkCount;
            slot = std::make_unique<BodyLink>();
            w.bySlotStale = true;
            slot->collider = c;
            slot->serial = c->serial();
            slot->seenInSync = sync;
            link = slot.get();
        }
        auto* rb = RigidbodyOf(*c, *link);
        const BodyType type = rb ? rb->bodyType() : BodyType::Static;
        const bool wasQuiet = link->quiet;
        link->quiet = !w.quietTag.empty() && c->gameObject().CompareTag(w.quietTag);
        Vec2 p;
        float radius;
        c->WorldCircle(p, radius);
        if (!link->body || type != link->type || link->trigger != c->isTrigger || std::abs(link->radius - radius) > 1e-5f) {
            BuildBody(w, *c, *link);
            link->changedSinceStep = true;
        } else if (wasQuiet && !link->quiet) {
            // Pairs the filter turned down are looked for again at the end of the next step and
            // tested in the one after it.
            for (b2Fixture* f = link->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
            link->awakeForNewPairs = 2;
        }
        if (p != link->synced) {
            link->body->SetTransform(b2Vec2(p.x, p.y), 0);
            link->synced = p;
            link->changedSinceStep = true;
        }
        if (!link->quiet && (link->type == BodyType::Static || !link->trigger)) othersCanWake = false;
        if (link->type == BodyType::Static) continue;
        const Vec2 v = rb ? rb->velocity() : Vec2{};
        link->body->SetLinearVelocity(b2Vec2(v.x, v.y));
        w.moving.push_back(link);
    }
    if (beforeStep) SetAwakeStates(w, othersCanWake);
}

}  // namespace

Collider2D::~Collider2D() {
    auto& w = TheWorld();
    if (!w || slot() >= w->links.size()) return;
    auto& link = w->links[slot()];
    if (!link || link->collider.get() != this) return;
    DestroyLink(*w, *link);
    link.reset();
    --w->linkCount;
    w->bySlotStale = true;
}

Vec2 CircleCollider2D::worldCenter() const {
    return transform().TransformPoint(Vec3(offset.x, offset.y, 0)).xy();
}

float CircleCollider2D::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

void CircleCollider2D::WorldCircle(Vec2& center, float& r) const {
    Vec3 point, scale;
    transform().TransformPointAndScale(Vec3(offset.x, offset.y, 0), point, scale);
    center = point.xy();
    r = radius * std::max(std::abs(scale.x), std::abs(scale.y));
}

bool CircleCollider2D::OverlapsPoint(Vec2 p) const { return Vec2::Distance(worldCenter(), p) <= worldRadius(); }

bool CircleCollider2D::OverlapsCircle(Vec2 c, float r) const { return Vec2::Distance(worldCenter(), c) <= worldRadius() + r; }

Collider2D* Physics2D::OverlapPoint(Vec2 point) {
    auto& w = *TheWorld();
    Sync(w, false);
    // Box2D finds the candidates; the exact test uses the collider's current shape.
    struct Query : b2QueryCallback {
        Vec2 p;
        Collider2D* hit = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            auto* link = reinterpret_cast<BodyLink*>(f->GetBody()->GetUserData().pointer);
            Collider2D* c = link ? link->collider.get() : nullptr;
            if (c && f->TestPoint(b2Vec2(p.x, p.y))) { hit = c; return false; }
            return true;
        }
    } q;
    q.p = point;
    b2AABB box;
    box.lowerBound.Set(point.x - 0.001f, point.y - 0.001f);
    box.upperBound.Set(point.x + 0.001f, point.y + 0.001f);
    w.world.QueryAABB(&q, box);
    return q.hit;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius) {
    auto& w = *TheWorld();
    Sync(w, false);
    struct Query : b2QueryCallback {
        Vec2 c;
        float r;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            auto* link = reinterpret_cast<BodyLink*>(f->GetBody()->GetUserData().pointer);
            Collider2D* col = link ? link->collider.get() : nullptr;
            if (col && col->OverlapsCircle(c, r)) hits.push_back(col);
            return true;
        }
    } q;
    q.c = center;
    q.r = radius;
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    w.world.QueryAABB(&q, box);
    // Box2D's order follows its tree; report in a stable order instead: the order the colliders
    // were made, which unlike their slots does not depend on the scenes before.
    std::sort(q.hits.begin(), q.hits.end(), [](Collider2D* a, Collider2D* b) { return a->serial() < b->serial(); });
    return q.hits;
}

void StepPhysics(float dt) {
    auto& w = *TheWorld();
    Sync(w, true);
    w.listener.events.clear();
    w.world.Step(dt, 8, 3);
    // One walk of the links, in slot order: the step's flags go, and dynamic bodies write their
    // objects back. The table has a place for every object's slot; the links are a few of them.
    if (w.bySlotStale) {
        w.bySlot.clear();
        for (auto& link : w.links)
            if (link) w.bySlot.push_back(link.get());
        w.bySlotStale = false;
    }
    for (BodyLink* link : w.bySlot) {
        link->changedSinceStep = false;
        if (link->awakeForNewPairs > 0) --link->awakeForNewPairs;
        if (link->type != BodyType::Dynamic || !link->body) continue;
        Collider2D* col = link->collider.get();
        if (!col) continue;
        const b2Vec2 p = link->body->GetPosition();
        const Vec2 center{p.x, p.y};
        if (center == link->synced) continue;
        Transform& t = col->transform();
        const Vec3 pos = t.position();
        const Vec2 off = static_cast<CircleCollider2D*>(col)->worldCenter() - pos.xy();
        t.SetPosition(Vec3(center.x - off.x, center.y - off.y, pos.z));
        link->synced = center;
    }
    auto events = std::move(w.listener.events);
    w.listener.events.clear();
    for (auto& e : events) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        if (!a->isTrigger && !b->isTrigger) continue;
        if (!w.quietTag.empty() && a->gameObject().CompareTag(w.quietTag) && b->gameObject().CompareTag(w.quietTag))
            continue;
        for (auto& comp : a->gameObject().components()) {
            if (e.b.get() == nullptr) break;
            e.begin ? comp->OnTriggerEnter2D(*b) : comp->OnTriggerExit2D(*b);
        }
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        for (auto& comp : b->gameObject().components()) e.begin ? comp->OnTriggerEnter2D(*a) : comp->OnTriggerExit2D(*a);
    }
}

void Physics2D::IgnoreContactsAmong(std::string tag) { TheWorld()->quietTag = std::move(tag); }

void ResetPhysics() { TheWorld() = std::make_unique<World>(); }

}  // namespace engine
