#pragma once
// 2D physics with zero gravity: bodies, circle colliders, trigger contacts, overlap queries.
// Objects moved by code are synced into the simulation before each step; dynamic bodies write
// their position back after it. Contacts reach components after the step.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    Vec2 velocity() const { return velocity_; }  // world units per second
    void SetVelocity(Vec2 v) { velocity_ = v; }
    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t) { type_ = t; }
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void SetKinematic(bool k) { type_ = k ? BodyType::Kinematic : BodyType::Dynamic; }

private:
    Vec2 velocity_{};
    BodyType type_ = BodyType::Dynamic;
};

class Collider2D : public Component {
public:
    Collider2D() = default;
    ~Collider2D() override;
    bool isTrigger = false;
    Vec2 offset{};
    virtual bool OverlapsPoint(Vec2 p) const = 0;
    virtual bool OverlapsCircle(Vec2 c, float r) const = 0;

protected:
    explicit Collider2D(EngineKind kind) : Component(kind) {}
};

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float r = 0.5f) : Collider2D(EngineKind::CircleCollider), radius(r) {}
    float radius;  // local units; scaled by the larger of the object's world scales
    Vec2 worldCenter() const;
    float worldRadius() const;
    // Both at once, in one walk up the hierarchy.
    void WorldCircle(Vec2& center, float& radius) const;
    bool OverlapsPoint(Vec2 p) const override;
    bool OverlapsCircle(Vec2 c, float r) const override;
};

class Physics2D {
public:
    // The first active collider that contains the point, or none.
    static Collider2D* OverlapPoint(Vec2 point);
    // Every active collider that touches the circle.
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius);

    // Objects carrying this tag make no contacts with one another and report none; their
    // contacts with every other object stay as they are. An empty tag turns this off. A pair
    // that touched before both carried the tag reports nothing while both do.
    static void IgnoreContactsAmong(std::string tag);
};

}  // namespace engine
