// Objects of the tag given to Physics2D::IgnoreContactsAmong make no contacts with one another,
// yet every contact between one of them and any other object is reported in the same step as
// before, however long either side has stood still and whether code or velocity moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/physics.h"

using namespace engine;

namespace {

constexpr const char* kQuiet = "Field";

struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter2D(Collider2D& other) override { log->push_back(gameObject().name() + " enter " + other.gameObject().name()); }
    void OnTriggerExit2D(Collider2D& other) override { log->push_back(gameObject().name() + " exit " + other.gameObject().name()); }
};

class IgnoredTagTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Shutdown();
        SceneManager::Register("A", [](Scene&) {});
        Runtime::Boot("A");
        Physics2D::IgnoreContactsAmong(kQuiet);
    }
    void TearDown() override { Runtime::Shutdown(); }

    GameObject* Trigger(const std::string& name, const std::string& tag, Vec2 at, BodyType type = BodyType::Dynamic) {
        GameObject* g = GameObject::Create(name);
        g->SetTag(tag);
        g->transform().SetPosition({at.x, at.y, 0});
        g->AddComponent<CircleCollider2D>(0.35f)->isTrigger = true;
        g->AddComponent<Rigidbody2D>()->SetBodyType(type);
        g->AddComponent<Recorder>(&log);
        return g;
    }
    static void Place(GameObject* g, Vec2 at) { g->transform().SetPosition({at.x, at.y, 0}); }
    // Lets everything settle: bodies that stood still for a while sleep in the simulation.
    void Rest() {
        for (int i = 0; i < 60; ++i) backend.Step();
        log.clear();
    }
    size_t Count(const std::string& entry) const { return static_cast<size_t>(std::count(log.begin(), log.end(), entry)); }

    headless::Backend backend;
    std::vector<std::string> log;
};

}  // namespace

// One object is walked by code, a step at a time, into another that has stood still long
// enough to sleep, and back out: the pair reports on the step the circles first overlap and on
// the step they part, unless both carry the tag.
TEST_F(IgnoredTagTest, WalkingIntoAStillObjectReportsOnTimeUnlessBothCarryTheTag) {
    struct Case {
        const char* walkerTag;
        const char* stillTag;
        BodyType walkerType;
        bool reported;
    };
    const Case cases[] = {
        {kQuiet, "Untagged", BodyType::Dynamic, true},    // a field poin walks onto a waiting poin
        {"Untagged", kQuiet, BodyType::Dynamic, true},    // a dragged poin over the field
        {"Untagged", kQuiet, BodyType::Kinematic, true},  // a poin riding along as a child
        {"Untagged", "Untagged", BodyType::Dynamic, true},
        {kQuiet, kQuiet, BodyType::Dynamic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.walkerTag) + " into " + c.stillTag);
        GameObject* walker = Trigger("walker", c.walkerTag, {0, 3.05f}, c.walkerType);
        GameObject* still = Trigger("still", c.stillTag, {0, 0});
        Rest();
        // 0.1 a step down to the still one and back; the circles overlap closer than 0.7.
        std::vector<int> enterAt, exitAt;
        for (int step = 1; step <= 60; ++step) {
            Place(walker, {0, 3.05f - 0.1f * static_cast<float>(step <= 30 ? step : 60 - step)});
            backend.Step();
            if (Count("walker enter still") > enterAt.size()) enterAt.push_back(step);
            if (Count("walker exit still") > exitAt.size()) exitAt.push_back(step);
        }
        if (c.reported) {
            EXPECT_EQ(enterAt, std::vector<int>{24});  // 0.65 apart
            EXPECT_EQ(exitAt, std::vector<int>{37});   // 0.75 apart
            EXPECT_EQ(Count("still enter walker"), 1u);
            EXPECT_EQ(Count("still exit walker"), 1u);
        } else {
            EXPECT_TRUE(log.empty());
        }
        Destroy(walker);
        Destroy(still);
        backend.Step();
    }
}

namespace {

// A small field walking down by code, its rows closing up, a poin flying up into it by velocity with a second one
// riding along as its child, and a poin waiting below that the field walks onto. Returns every
// report, with its frame.
std::vector<std::string> PlayField(headless::Backend& backend, const std::string& ignoredTag) {
    Runtime::Shutdown();
    SceneManager::Register("A", [](Scene&) {});
    Runtime::Boot("A");
    Physics2D::IgnoreContactsAmong(ignoredTag);
    std::vector<std::string> log;
    auto make = [&](const std::string& name, const std::string& tag, Vec2 at) {
        GameObject* g = GameObject::Create(name);
        g->SetTag(tag);
        g->transform().SetPosition({at.x, at.y, 0});
        g->AddComponent<CircleCollider2D>(0.35f)->isTrigger = true;
        g->AddComponent<Rigidbody2D>();
        g->AddComponent<Recorder>(&log);
        return g;
    };
    std::vector<GameObject*> field;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            field.push_back(make("f" + std::to_string(row) + std::to_string(col), kQuiet,
                                 {0.75f * static_cast<float>(col), 4.0f + 0.75f * static_cast<float>(row)}));
    GameObject* flyer = make("flyer", "Untagged", {0.4f, -2});
    GameObject* rider = make("rider", "Untagged", {1.15f, -2});
    rider->transform().SetParent(&flyer->transform(), true);
    rider->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
    make("waiting", "Untagged", {1.5f, 3.0f});
    for (int i = 0; i < 30; ++i) backend.Step();

    flyer->GetComponent<Rigidbody2D>()->SetVelocity({0, 3});
    for (int frame = 0; frame < 150; ++frame) {
        // The upper rows walk a little faster and close up on the first.
        for (size_t i = 0; i < field.size(); ++i) {
            const Vec3 p = field[i]->transform().position();
            field[i]->transform().SetPosition({p.x, p.y - (i < 3 ? 0.01f : 0.013f), p.z});
        }
        const size_t before = log.size();
        backend.Step();
        for (size_t i = before; i < log.size(); ++i) log[i] = std::to_string(frame) + " " + log[i];
    }
    Runtime::Shutdown();
    return log;
}

bool IsFieldPoin(const std::string& name) { return name.size() == 3 && name[0] == 'f' && std::isdigit(name[1]); }

// "<frame> <name> enter|exit <name>"
bool BetweenFieldPoins(const std::string& entry) {
    const size_t first = entry.find(' ') + 1;
    return IsFieldPoin(entry.substr(first, entry.find(' ', first) - first)) && IsFieldPoin(entry.substr(entry.rfind(' ') + 1));
}

}  // namespace

// The field's own contacts go; every other report stays, in the same frame and order.
TEST_F(IgnoredTagTest, OnlyContactsAmongTaggedObjectsGo) {
    const std::vector<std::string> all = PlayField(backend, "");
    const std::vector<std::string> ignoring = PlayField(backend, kQuiet);

    std::vector<std::string> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), [](const std::string& e) { return !BetweenFieldPoins(e); });
    ASSERT_NE(expected.size(), all.size());  // the field's poins do touch one another
    EXPECT_EQ(ignoring, expected);
    for (const char* who : {"flyer enter", "rider enter", "waiting enter"})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const std::string& e) { return e.find(who) != std::string::npos; }))
            << who;
}

// Leaving the tag makes the pairs it was kept out of; joining it ends reports for the pairs it
// now shares, even one that touched before.
TEST_F(IgnoredTagTest, ChangingTagsWhileOverlapping) {
    GameObject* a = Trigger("a", kQuiet, {0, 0});
    GameObject* b = Trigger("b", kQuiet, {0.5f, 0});
    Rest();
    a->SetTag("Untagged");
    backend.Step();
    backend.Step();
    EXPECT_EQ(Count("a enter b"), 1u);

    a->SetTag(kQuiet);
    backend.Step();
    Place(a, {3, 0});
    for (int i = 0; i < 5; ++i) backend.Step();
    EXPECT_EQ(Count("a exit b"), 0u);
    Place(b, {3.2f, 0});
    for (int i = 0; i < 5; ++i) backend.Step();
    EXPECT_EQ(Count("a enter b"), 1u);
}
