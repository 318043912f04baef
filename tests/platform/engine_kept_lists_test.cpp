// The engine keeps its per-frame component lists, the animators' resolved controllers and the
// canvas list between frames: whatever changes in the scenes must still reach the next walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

using namespace engine;

namespace {

class KeptListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Shutdown();
        SceneManager::Register("A", [](Scene&) {});
        Runtime::Boot("A");
    }
    void TearDown() override { Runtime::Shutdown(); }
    headless::Backend backend;
};

// Records every hook into one shared log, by name.
struct Logger : Component {
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void(Logger&)> onUpdate;
    explicit Logger(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void Start() override { log->push_back(name + ".start"); }
    void Update() override {
        log->push_back(name + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void OnTriggerEnter2D(Collider2D& other) override { log->push_back(name + ".enter " + other.gameObject().name()); }
    void OnTriggerExit2D(Collider2D& other) override { log->push_back(name + ".exit " + other.gameObject().name()); }
};

Logger* AddLogger(const std::string& name, std::vector<std::string>& log) {
    return GameObject::Create(name)->AddComponent<Logger>(name, &log);
}

}  // namespace

// Each change made during an update shows in the walks that follow it, in object order.
TEST_F(KeptListsTest, ChangesDuringAFrameReachTheNextWalk) {
    std::vector<std::string> log;
    Logger* a = AddLogger("a", log);
    Logger* b = AddLogger("b", log);
    Logger* c = AddLogger("c", log);
    backend.Step();
    ASSERT_EQ(log, (std::vector<std::string>{"a.start", "b.start", "c.start", "a.update", "b.update", "c.update"}));

    // a hides b, disables c and creates d: b and c are skipped at once, d starts next frame.
    a->onUpdate = [&](Logger&) {
        b->gameObject().SetActive(false);
        c->SetEnabled(false);
        AddLogger("d", log);
        a->onUpdate = nullptr;
    };
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update"}));
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"d.start", "a.update", "d.update"}));

    // Shown and enabled again, they come back in their places.
    b->gameObject().SetActive(true);
    c->SetEnabled(true);
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "d.update"}));

    // A child under a hidden parent is skipped; moved out, it is walked again.
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    c->transform().SetParent(&parent->transform());
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "d.update"}));
    c->transform().SetParent(nullptr);
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "b.update", "c.update", "d.update"}));
}

// A hook that walks again (here a physics query, which brings the bodies up to date) while the
// frame's update walk is going on gets the colliders made earlier in the same update.
TEST_F(KeptListsTest, AQueryDuringUpdatesSeesCollidersMadeThisFrame) {
    std::vector<std::string> log;
    Logger* probe = AddLogger("probe", log);
    Collider2D* found = nullptr;
    probe->onUpdate = [&](Logger&) {
        auto* g = GameObject::Create("target");
        g->transform().SetPosition({3, 4, 0});
        g->AddComponent<CircleCollider2D>(0.5f)->isTrigger = true;
        found = Physics2D::OverlapPoint({3, 4});
        probe->onUpdate = nullptr;
    };
    backend.Step();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().name(), "target");
}

// A collider switched off loses its body and gets one again when switched on, so a trigger
// moving onto it reports the contact then.
TEST_F(KeptListsTest, ColliderSwitchedOffAndOnAgainReportsContacts) {
    std::vector<std::string> log;
    auto* wall = GameObject::Create("wall");
    auto* wallCollider = wall->AddComponent<CircleCollider2D>(0.5f);
    wallCollider->isTrigger = true;
    Logger* mover = AddLogger("mover", log);
    mover->gameObject().AddComponent<CircleCollider2D>(0.4f)->isTrigger = true;
    mover->gameObject().AddComponent<Rigidbody2D>();
    mover->transform().SetPosition({5, 0, 0});
    backend.Step();

    wallCollider->SetEnabled(false);
    mover->transform().SetPosition({0, 0, 0});
    backend.Step();
    mover->transform().SetPosition({5, 0, 0});
    backend.Step();
    log.clear();
    wallCollider->SetEnabled(true);
    mover->transform().SetPosition({0.2f, 0, 0});
    backend.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "mover.enter wall"), 1);
}

// Triggers that have stood still for a while still begin and end contacts as soon as one of
// them moves, whether it is moved by code (here between a query and the step) or by velocity.
TEST_F(KeptListsTest, StillTriggersReportContactsOnceOneMoves) {
    std::vector<std::string> log;
    auto makeTrigger = [&](const std::string& name, Vec2 at) {
        Logger* l = AddLogger(name, log);
        l->gameObject().AddComponent<CircleCollider2D>(0.35f)->isTrigger = true;
        l->gameObject().AddComponent<Rigidbody2D>();
        l->transform().SetPosition({at.x, at.y, 0});
        return l;
    };
    Logger* a = makeTrigger("a", {0, 0});
    makeTrigger("b", {0.8f, 0});
    for (int i = 0; i < 60; ++i) backend.Step();
    ASSERT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& e) { return e.find("enter") != std::string::npos; }));

    log.clear();
    a->transform().SetPosition({0.3f, 0, 0});
    Physics2D::OverlapPoint({5, 5});  // brings the bodies up to date before the step does
    backend.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.enter b"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.enter a"), 1);
    for (int i = 0; i < 60; ++i) backend.Step();

    log.clear();
    a->gameObject().GetComponent<Rigidbody2D>()->SetVelocity({-6, 0});
    for (int i = 0; i < 10; ++i) backend.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.exit b"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.exit a"), 1);
}

namespace {

std::shared_ptr<AnimatorController> TwoStates(const std::string& second, const std::string& parameter, ParamType type) {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    c->parameters = {{parameter, type, 0}};
    AnimState idle;
    idle.name = "Idle";
    AnimState next;
    next.name = second;
    c->states = {idle, next};
    AnimTransition t;
    t.from = "Idle";
    t.to = second;
    t.conditions = {{parameter, ConditionMode::If, 0}};
    c->transitions = {t};
    return c;
}

}  // namespace

// Parameters the controller declares, names it does not, triggers consumed by the transition
// they open, and a controller replaced by another (possibly at the same address).
TEST_F(KeptListsTest, AnimatorParametersTriggersAndReplacedControllers) {
    auto* g = GameObject::Create("poin");
    auto* animator = g->AddComponent<Animator>(TwoStates("Go", "Jump", ParamType::Trigger));
    animator->SetFloat("Undeclared", 2.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Undeclared"), 2.5f);
    EXPECT_FALSE(animator->GetBool("Missing"));
    animator->SetTrigger("Jump");
    backend.Step();
    EXPECT_EQ(animator->currentStateName(), "Go");
    EXPECT_FALSE(animator->GetBool("Jump"));  // consumed

    for (int round = 0; round < 20; ++round) {
        const std::string state = "State" + std::to_string(round);
        animator->SetController(TwoStates(state, "Flag", ParamType::Bool));
        EXPECT_FLOAT_EQ(animator->GetFloat("Undeclared"), 0.0f);  // a new controller starts afresh
        animator->SetBool("Flag", true);
        backend.Step();
        ASSERT_EQ(animator->currentStateName(), state);
        EXPECT_TRUE(animator->GetBool("Flag"));  // a bool stays set
    }
}

// Two states of one name: the transition from that name is taken from either of them.
TEST_F(KeptListsTest, AnimatorStatesSharingANameBothLeadOn) {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Twin";
    c->parameters = {{"Next", ParamType::Bool, 0}};
    AnimState twin;
    twin.name = "Twin";
    AnimState end;
    end.name = "End";
    c->states = {twin, twin, end};
    AnimTransition t;
    t.from = "Twin";
    t.to = "End";
    t.conditions = {{"Next", ConditionMode::If, 0}};
    c->transitions = {t};
    auto* animator = GameObject::Create("a")->AddComponent<Animator>(c);
    animator->SetBool("Next", true);
    backend.Step();
    EXPECT_EQ(animator->currentStateName(), "End");
}

// The canvases drawn follow objects made, hidden and destroyed, and their sorting order.
TEST_F(KeptListsTest, DrawListFollowsCanvasesAndTheirOrder) {
    auto makeCanvas = [](const std::string& name, int order) {
        auto* g = GameObject::Create(name);
        g->AddComponent<Canvas>()->sortingOrder = order;
        g->AddComponent<RectTransform>()->Stretch();
        return g;
    };
    auto names = [] {
        std::vector<std::string> out;
        for (GameObject* g : UI::DrawList()) out.push_back(g->name());
        return out;
    };
    GameObject* back = makeCanvas("back", 0);
    GameObject* front = makeCanvas("front", 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "front"}));
    front->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(names(), (std::vector<std::string>{"front", "back"}));
    back->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"front"}));
    makeCanvas("late", 3);
    back->SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"front", "back", "late"}));
    Destroy(front);
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "late"}));
    backend.Step();
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "late"}));
}
