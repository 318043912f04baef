/*
 * Drives the engine core through the headless backend: transforms, object lifetime, component
 * hooks, tasks, scenes, animators, 2D physics, templates and random draws. A typical test builds a
 * few objects, advances whole frames with Step or Steps, then reads what small recording
 * components noted. Exact frame numbers matter, and they rest on a step of 1/60 s and on the first
 * step being frame 1. Records that must outlive their component are kept in globals or in locals
 * of the test; the global lists are cleared at the start of the test that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/physics.h"

using namespace engine;

namespace {

class EngineTest : public ::testing::Test {
protected:
    // Shutting down first drops whatever an earlier test left running. The scenes are empty, so
    // each test starts with only the objects it makes; B is there for tests that change scene.
    void SetUp() override {
        Runtime::Shutdown();
        SceneManager::Register("A", [](Scene&) {});
        SceneManager::Register("B", [](Scene&) {});
        Runtime::Boot("A");
    }
    void TearDown() override { Runtime::Shutdown(); }
    headless::Backend backend;
};

// Rotation and scale along a parent chain leave float rounding, so positions are compared within a
// tolerance instead of exactly.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// These records die with the component, so a test may read them only while the object lives. The
// names are kept as lists so that a hook called twice shows up as a second entry.
struct Counter : Component {
    int starts = 0, updates = 0, destroys = 0;
    std::vector<std::string> events;
    std::vector<std::string> contacts;
    void Start() override { starts++; }
    void Update() override { updates++; }
    void OnDestroy() override { destroys++; }
    void OnAnimationEvent(const std::string& n) override { events.push_back(n); }
    void OnTriggerEnter2D(Collider2D& other) override { contacts.push_back(other.gameObject().name()); }
};

}  // namespace

TEST_F(EngineTest, WorldTransformFollowsParentChain) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid");
    auto* leaf = GameObject::Create("leaf");
    root->transform().SetLocalPosition({1, 2, 0});
    root->transform().SetLocalScale({2, 2, 1});
    // Passing false keeps the local values, which are then set directly. The root's scale applies
    // to the offset: 1 + 2 * 1 = 3 across, and 2 up.
    mid->transform().SetParent(&root->transform(), false);
    mid->transform().SetLocalPosition({1, 0, 0});
    mid->transform().SetLocalRotation(90);
    leaf->transform().SetParent(&mid->transform(), false);
    leaf->transform().SetLocalPosition({1, 0, 0});

    ExpectNear(mid->transform().position(), {3, 2, 0});
    // Rotated a quarter turn inside a parent scaled by two: one unit right becomes two up.
    ExpectNear(leaf->transform().position(), {3, 4, 0});
    EXPECT_FLOAT_EQ(leaf->transform().lossyScale().x, 2.0f);
    EXPECT_FLOAT_EQ(leaf->transform().rotation(), 90.0f);

    // Setting a world position has to be undone through the whole chain. From mid at (3, 2) the
    // offset is (-3, -2); turned back a quarter and halved, the leaf's local position becomes (-1,
    // 1.5).
    leaf->transform().SetPosition({0, 0, 0});
    ExpectNear(leaf->transform().position(), {0, 0, 0});
}

TEST_F(EngineTest, ReparentingKeepsOrResetsWorldValues) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* child = GameObject::Create("child");
    a->transform().SetLocalPosition({5, 0, 0});
    b->transform().SetLocalPosition({0, -3, 0});
    b->transform().SetLocalScale({0.5f, 0.5f, 1});
    child->transform().SetParent(&a->transform(), false);
    child->transform().SetLocalPosition({1, 1, 0});
    ExpectNear(child->transform().position(), {6, 1, 0});

    // To stay at (6, 1) under b, the local position becomes (6 - 0, 1 + 3) / 0.5 = (12, 8), and
    // the local scale becomes 2 to cancel b's 0.5.
    child->transform().SetParent(&b->transform(), true);  // world stays
    ExpectNear(child->transform().position(), {6, 1, 0});
    EXPECT_NEAR(child->transform().lossyScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(a->transform().childCount(), 0);
    EXPECT_EQ(b->transform().GetChild(0), &child->transform());

    // The local (12, 8) worked out under b is carried over unchanged, so the child jumps to (5 +
    // 12, 8) in the world.
    child->transform().SetParent(&a->transform(), false);  // local stays
    ExpectNear(child->transform().localPosition(), {12, 8, 0});
    ExpectNear(child->transform().position(), {17, 8, 0});

    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {17, 8, 0});
    // An object that is its own parent would make the chain endless, so the call is refused with
    // an exception.
    EXPECT_THROW(a->transform().SetParent(&a->transform()), std::logic_error);
}

TEST_F(EngineTest, FindByChildPath) {
    auto* root = GameObject::Create("Scroll View");
    auto* vp = GameObject::Create("Viewport");
    auto* content = GameObject::Create("Content");
    vp->transform().SetParent(&root->transform());
    content->transform().SetParent(&vp->transform());
    // The path begins below the object it is called on, so the root's own name is not part of it.
    // Each segment names one child level.
    EXPECT_EQ(root->transform().Find("Viewport/Content"), &content->transform());
    EXPECT_EQ(root->transform().Find("Viewport/Missing"), nullptr);
}

TEST_F(EngineTest, DestroyedObjectIsGoneFromTheEndOfTheFrame) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    auto* counter = child->AddComponent<Counter>();
    // Only the parent is destroyed below. The references to the child and to its component check
    // that everything beneath it goes too.
    Ref<GameObject> refParent = parent, refChild = child;
    Ref<Counter> refCounter = counter;

    backend.Step();
    Destroy(parent);
    // Still there for the rest of the frame.
    EXPECT_TRUE(refParent);
    // The mark reaches the children at once, while the objects themselves stay usable until the
    // frame ends.
    EXPECT_TRUE(refChild->destroyPending());
    backend.Step();
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refCounter);
    EXPECT_EQ(GameObject::Find("child"), nullptr);

    // A new object taking the freed slot is not the old one.
    auto* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild);
    // The stale reference has to give something other than the new object, even if that object
    // reuses the storage.
    EXPECT_NE(refParent.get(), fresh);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
    auto* g = GameObject::Create("g");
    auto* c = g->AddComponent<Counter>();
    Ref<Counter> ref = c;
    backend.Step();
    // Given a component, Destroy removes just that one; the object is still found by name after
    // the step.
    Destroy(c);
    backend.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(GameObject::Find("g"), g);
}

TEST_F(EngineTest, StartRunsOnceBeforeFirstUpdate) {
    auto* c = GameObject::Create("g")->AddComponent<Counter>();
    // AddComponent does not call Start. It waits for the first frame, which leaves the caller time
    // to set fields on the new component.
    EXPECT_EQ(c->starts, 0);
    backend.Steps(3);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 3);
    // A hidden object gets no updates, so the count stays at 3 through the next two frames.
    c->gameObject().SetActive(false);
    backend.Steps(2);
    EXPECT_EQ(c->updates, 3);
}

namespace {
std::vector<std::string> g_updated;
struct Logger : Component {
    void Update() override {
        g_updated.push_back(gameObject().name());
        // The first frame, the first logger makes an object and a second one switches one off:
        // the walk goes on over the changed scene.
        if (Time::frameCount() == 1 && gameObject().name() == "first") GameObject::Create("made")->AddComponent<Logger>();
        // "quiet" stands before "third" in the scene, so this changes a part the walk has already
        // passed; "fourth" must still get its turn.
        if (Time::frameCount() == 1 && gameObject().name() == "third") GameObject::Find("quiet")->SetActive(false);
    }
};
struct Inheriting : Logger {};  // updates with its base's Update
struct Silent : Component {};   // has none
}  // namespace

TEST_F(EngineTest, EveryComponentWithAnUpdateOfItsOwnOrInheritedIsUpdatedInSceneOrderEveryFrame) {
    g_updated.clear();
    GameObject::Create("first")->AddComponent<Logger>();
    // Silent components stand between the updating ones, and beside one on the same object, so
    // that skipping them must not disturb the order.
    GameObject::Create("quiet")->AddComponent<Silent>();
    auto* second = GameObject::Create("second");
    second->AddComponent<Silent>();
    second->AddComponent<Inheriting>();
    GameObject::Create("third")->AddComponent<Logger>();
    GameObject::Create("quiet2")->AddComponent<Silent>();
    GameObject::Create("fourth")->AddComponent<Inheriting>();
    backend.Steps(3);
    // "made" starts and is first updated in the frame after it was made.
    const std::vector<std::string> frame = {"first", "second", "third", "fourth"};
    // The first frame gives four names and the two after it five each, 14 in all, with "made" last
    // because it was created last.
    std::vector<std::string> expected = frame;
    for (int i = 0; i < 2; ++i) {
        expected.insert(expected.end(), frame.begin(), frame.end());
        expected.push_back("made");
    }
    EXPECT_EQ(g_updated, expected);
    g_updated.clear();
    second->SetActive(false);
    backend.Steps(1);
    EXPECT_EQ(g_updated, (std::vector<std::string>{"first", "third", "fourth", "made"}));
}

namespace {
std::vector<std::string> g_resumed;
bool g_ready = false;
// The name is taken by value because the task outlives the call that starts it. The coroutine
// frame keeps its own copy, where a reference to the temporary would dangle.
Task ResumesWhenReady(std::string name) {
    co_await Until([] { return g_ready; });
    g_resumed.push_back(name + " " + std::to_string(Time::frameCount()));
}
struct Idle : Component {};
// Its task, on the second frame, starts a task on the objects before and after it, which can go
// on the moment they are stepped.
struct Starter : Component {
    Component* before = nullptr;
    Component* after = nullptr;
    Task Run() {
        co_await NextFrame{};
        // The flag is down while both tasks are started, so neither can run through its condition
        // inside StartTask. Raised afterwards, it lets each go on the next time it is stepped.
        g_ready = false;
        before->StartTask(ResumesWhenReady("before"));
        after->StartTask(ResumesWhenReady("after"));
        g_ready = true;
    }
    void Start() override { StartTask(Run()); }
};
}  // namespace

TEST_F(EngineTest, ATaskStartedWhileTasksAreSteppedIsSteppedThatFrameOnlyIfItsComponentComesLater) {
    g_resumed.clear();
    auto* before = GameObject::Create("before")->AddComponent<Idle>();
    for (int i = 0; i < 5; ++i) GameObject::Create("filler")->AddComponent<Idle>();
    auto* starter = GameObject::Create("starter")->AddComponent<Starter>();
    for (int i = 0; i < 5; ++i) GameObject::Create("filler")->AddComponent<Idle>();
    // Setting these after AddComponent is early enough, since Start, which launches the task,
    // first runs in the first step.
    starter->before = before;
    starter->after = GameObject::Create("after")->AddComponent<Idle>();
    // Frame 1 starts the starter's task and frame 2 resumes it. "after" is still ahead in that
    // pass and resumes in frame 2; "before" has already been passed and waits for frame 3. The
    // fourth frame would show a task resumed twice.
    backend.Steps(4);
    EXPECT_EQ(g_resumed, (std::vector<std::string>{"after 2", "before 3"}));
}

namespace {
// Outlives the changer, which goes with its scene.
std::string g_sceneSeenAfterLoad;
struct SceneChanger : Component {
    void Update() override {
        // The changer goes with scene A when B replaces it, so it asks for the change once.
        if (Time::frameCount() == 2) {
            SceneManager::LoadScene("B");
            g_sceneSeenAfterLoad = SceneManager::activeScene()->name();
        }
    }
};
}  // namespace

TEST_F(EngineTest, SceneChangeTakesEffectNextFrameAndKeepsSurvivors) {
    auto* keeper = GameObject::Create("keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    GameObject::Create("changer")->AddComponent<SceneChanger>();
    auto* local = GameObject::Create("local")->AddComponent<Counter>();
    Ref<Counter> localRef = local;
    Ref<GameObject> keeperRef = keeper;

    backend.Steps(2);
    EXPECT_EQ(g_sceneSeenAfterLoad, "A");  // not yet changed inside the handler
    // LoadScene was called during the second frame, and by the time that step returns the new
    // scene is in place.
    EXPECT_EQ(SceneManager::activeScene()->name(), "B");
    EXPECT_FALSE(localRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(SceneManager::GetSceneByName("A"), nullptr);
    // An unregistered name is refused at the call itself, not when the change would take effect.
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), std::runtime_error);
}

TEST_F(EngineTest, AdditiveSceneAndBeforeFirstSceneHook) {
    // The fixture has already booted a first scene, so the runtime is shut down to let the hook be
    // set before the next boot.
    Runtime::Shutdown();
    std::vector<std::string> order;
    SceneManager::Register("00_Manager", [&](Scene& s) { order.push_back(s.name()); GameObject::Create("manager"); });
    SceneManager::Register("01_Splash", [&](Scene& s) { order.push_back(s.name()); });
    SceneManager::SetBeforeFirstSceneHook([&] {
        if (!SceneManager::GetSceneByName("00_Manager")) SceneManager::LoadScene("00_Manager", LoadSceneMode::Additive);
    });
    Runtime::Boot("01_Splash");
    // The boot scene's builder runs first and the hook's additive scene second, and loading
    // additively leaves the active scene as it was.
    EXPECT_EQ(order, (std::vector<std::string>{"01_Splash", "00_Manager"}));
    EXPECT_EQ(SceneManager::activeScene()->name(), "01_Splash");
    ASSERT_NE(GameObject::Find("manager"), nullptr);
    // An object made inside a scene's builder belongs to the scene being built, even though
    // another scene is active.
    EXPECT_EQ(GameObject::Find("manager")->scene()->name(), "00_Manager");
}

namespace {
struct Waiter : Component {
    // No frame has the number -1, so it marks a point the task has not reached.
    long long resumedAt = -1;
    long long untilAt = -1;
    bool flag = false;
    Task Wait() {
        co_await Seconds(0.1f);
        resumedAt = Time::frameCount();
        co_await Inner();
        co_await Until([this] { return flag; });
        untilAt = Time::frameCount();
    }
    Task Inner() {
        co_await NextFrame{};
        co_await NextFrame{};
    }
    void Start() override { StartTask(Wait()); }
};
}  // namespace

TEST_F(EngineTest, TaskWaitsGameTimeNestedTasksAndConditions) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    backend.Step();  // frame 1: starts, waits 0.1 s
    EXPECT_EQ(w->resumedAt, -1);
    backend.Steps(5);
    EXPECT_EQ(w->resumedAt, -1);
    backend.Step();
    EXPECT_EQ(w->resumedAt, 7);  // 6 frames of 1/60 s after frame 1
    // Frames 8 to 12. Inner takes two of them, and the task then waits in Until because the flag
    // is still down.
    backend.Steps(5);
    EXPECT_EQ(w->untilAt, -1);
    w->flag = true;
    backend.Step();
    // The flag was raised between frames, so the condition is first found true in frame 13. The
    // task ends there and no longer counts as running.
    EXPECT_EQ(w->untilAt, 13);
    EXPECT_FALSE(w->HasRunningTasks());
}

namespace {
// Counts its task's resumption outside itself, and notes when the task's frame is freed.
struct Sleeper : Component {
    int* resumes = nullptr;
    bool* frameFreed = nullptr;
    Task Sleep() {
        // A local of the coroutine is destroyed when the body ends or when the suspended frame is
        // destroyed, so its destructor reports both ways a task can go.
        struct OnFree {
            bool* freed;
            ~OnFree() { *freed = true; }
        } onFree{frameFreed};
        co_await Seconds(0.05f);
        ++*resumes;
    }
    void Start() override { StartTask(Sleep()); }
};
}  // namespace

TEST_F(EngineTest, TasksAreDroppedWithTheirComponent) {
    // The records live in the test, so they can still be read after the dropped component is gone.
    int keptResumes = 0, droppedResumes = 0;
    bool keptFreed = false, droppedFreed = false;
    auto* kept = GameObject::Create("kept")->AddComponent<Sleeper>();
    kept->resumes = &keptResumes;
    kept->frameFreed = &keptFreed;
    auto* dropped = GameObject::Create("dropped")->AddComponent<Sleeper>();
    dropped->resumes = &droppedResumes;
    dropped->frameFreed = &droppedFreed;
    backend.Step();  // both start and wait
    Destroy(&dropped->gameObject());
    // The wait of 0.05 s is about three frames. Ten steps leave ample room for a resumption that
    // should not happen to show itself.
    backend.Steps(10);
    EXPECT_EQ(keptResumes, 1) << "the wait is over within these frames";
    EXPECT_TRUE(keptFreed) << "a finished task's frame is freed";
    EXPECT_EQ(droppedResumes, 0) << "a task resumed after its component was destroyed";
    EXPECT_TRUE(droppedFreed) << "the waiting task's frame was not freed with its component";
}

namespace {
std::shared_ptr<AnimatorController> OneSecondRemove() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    c->parameters = {{"Remove", ParamType::Bool, 0}, {"Go", ParamType::Trigger, 0}};
    c->states = {{"Idle", 1.0f, true, 1, "", {}, {}},
                 {"Remove", 1.0f, false, 1, "", {{0.5f, "Half"}, {1.0f, "End"}}, {}}};
    // The second transition has an empty source name, which lets "Go" lead to Idle although the
    // animator is in Remove at that moment.
    c->transitions = {{"Idle", "Remove", {{"Remove", ConditionMode::If, 0}}, false, 1},
                      {"", "Idle", {{"Go", ConditionMode::If, 0}}, false, 1}};
    return c;
}
bool Finished(const Animator& a, const std::string& name) { return a.currentStateName() == name && a.normalizedTime() >= 1.0f; }
}  // namespace

TEST_F(EngineTest, AnimatorReachesOneOnTheRightFrameAndFiresEventsOnce) {
    auto* g = GameObject::Create("poin");
    auto* counter = g->AddComponent<Counter>();
    auto* anim = g->AddComponent<Animator>(OneSecondRemove());
    // Seventy steps take the one-second Idle past its end, so its normalized time reaches 1
    // although the animator never left it.
    backend.Steps(70);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_GE(anim->normalizedTime(), 1.0f);
    EXPECT_FALSE(Finished(*anim, "Remove"));  // another state has finished, not this one

    anim->SetBool("Remove", true);
    backend.Step();  // enters Remove and plays one step
    EXPECT_TRUE(anim->IsInState("Remove"));
    // The step that entered Remove already played 1/60 s. With these 58 it stands at 59/60, just
    // short of the end.
    backend.Steps(58);
    EXPECT_FALSE(Finished(*anim, "Remove"));
    backend.Step();  // the 60th step of a 1 s clip
    EXPECT_TRUE(Finished(*anim, "Remove"));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    // Thirty steps beyond the end would show an event that fires again while the finished state is
    // held.
    backend.Steps(30);
    EXPECT_EQ(counter->events, (std::vector<std::string>{"Half", "End"}));

    anim->SetTrigger("Go");
    backend.Step();
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_FALSE(anim->GetBool("Go"));  // the trigger was used up
}

namespace {
// A one-second fade in with a sprite change halfway, and a state that holds still.
std::shared_ptr<AnimatorController> FadeIn() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Fade";
    ClipCurves fade;
    // Alpha is interpolated between its keys, so a quarter of a second gives 0.25. The sprite
    // frames are not blended: "dim" holds until the key at 0.5 takes over.
    fade.alpha = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    fade.frames = {{0.0f, "dim"}, {0.5f, "bright"}};
    ClipCurves still;
    // With a single key the curve has this value at whatever time it is read.
    still.alpha = {{0.0f, 0.75f}};
    c->states = {{"Fade", 1.0f, false, 1, "", {}, fade}, {"Still", 1.0f, false, 1, "", {}, still}};
    return c;
}
}  // namespace

TEST_F(EngineTest, APoseReadLaterIsThatOfTheLastStepOrStateChangeBeforeIt) {
    auto* anim = GameObject::Create("fader")->AddComponent<Animator>(FadeIn());
    backend.Steps(15);  // nobody reads the pose meanwhile
    EXPECT_FLOAT_EQ(anim->pose().alpha, 0.25f);
    EXPECT_EQ(anim->pose().frame, "dim");
    backend.Steps(15);
    EXPECT_FLOAT_EQ(anim->pose().alpha, 0.5f);
    EXPECT_EQ(anim->pose().frame, "bright");
    // The pose follows the state change at once, without a step in between.
    anim->Play("Still");
    EXPECT_FLOAT_EQ(anim->pose().alpha, 0.75f);
    // A new controller: the last pose stays, though the states it came from are gone.
    anim->Play("Fade", 0.5f);
    // The pose of Fade at 0.5 has not been read when its controller is replaced, so it must be
    // settled from the old curves before they go. The new controller has no states that could
    // supply another.
    anim->SetController(std::make_shared<AnimatorController>());
    backend.Step();
    EXPECT_FLOAT_EQ(anim->pose().alpha, 0.5f);
    EXPECT_EQ(anim->pose().frame, "bright");
}

namespace {
// All bodies write into one log as "self>other", so the order of reports across objects can be
// compared, not just their number.
struct EnterLog : Component {
    std::vector<std::string>* log = nullptr;
    explicit EnterLog(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter2D(Collider2D& other) override { log->push_back(gameObject().name() + ">" + other.gameObject().name()); }
};
}  // namespace

// Contacts that begin in one step of a scene are reported in an order that does not depend on the
// bodies earlier scenes had (the menus before a round, or none in the replay worker).
TEST_F(EngineTest, ContactsOfOneStepComeInTheSameOrderWhateverEarlierScenesHeld) {
    std::vector<std::string> reference;
    for (int earlier : {0, 1, 2, 3, 4, 5, 7, 10, 16}) {
        std::vector<GameObject*> gone;
        for (int i = 0; i < earlier; ++i) {
            GameObject* g = GameObject::Create("earlier");
            // Five to a row and 3 apart, the circles of radius 0.4 do not touch each other. Number
            // 6, for instance, lies at (-4, 7).
            g->transform().SetPosition({static_cast<float>(i % 5) * 3.0f - 7.0f, 4.0f + static_cast<float>(i / 5) * 3.0f, 0});
            g->AddComponent<CircleCollider2D>(0.4f)->isTrigger = true;
            gone.push_back(g);
        }
        backend.Step();
        // The stride mixes up the order of destruction: five bodies go as 0, 2, 4, 1, 3. With no
        // bodies the loop does not run, so there is no remainder by zero.
        for (size_t i = 0; i < gone.size(); ++i) Destroy(gone[(i * 7) % gone.size()]);
        backend.Step();
        SceneManager::LoadScene("B");
        backend.Step();
        std::vector<std::string> log;
        std::vector<GameObject*> round;
        for (int i = 0; i < 4; ++i) {
            GameObject* g = GameObject::Create("p" + std::to_string(i));
            // The four start at x = -3, -1, 1 and 3. Gaps of 2 exceed the 0.8 at which two circles
            // touch, so no contact begins before they are moved together.
            g->transform().SetPosition({static_cast<float>(i) * 2.0f - 3.0f, -3.0f, 0});
            g->AddComponent<CircleCollider2D>(0.4f)->isTrigger = true;
            g->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Dynamic);
            g->AddComponent<EnterLog>(&log);
            round.push_back(g);
        }
        // This step gives the bodies their separate places first; the contacts then all begin in
        // the step after the move.
        backend.Step();
        for (GameObject* g : round) g->transform().SetPosition({0, 0, 0});  // all meet in one step
        backend.Step();
        if (reference.empty()) reference = log;
        EXPECT_EQ(log, reference) << earlier << " bodies before";
        // The components hold a pointer to this round's log, so they are destroyed, and a step is
        // run to complete that, before the log goes out of scope.
        for (GameObject* g : round) Destroy(g);
        backend.Step();
    }
    // Empty logs would match each other in every round, so this makes sure that contacts were
    // reported at all.
    EXPECT_FALSE(reference.empty());
}

TEST_F(EngineTest, DynamicTriggerMovingIntoStaticReportsOneContact) {
    auto* still = GameObject::Create("still");
    still->transform().SetPosition({0, 3, 0});
    still->AddComponent<CircleCollider2D>(0.35f)->isTrigger = true;
    auto* stillCounter = still->AddComponent<Counter>();

    auto* mover = GameObject::Create("mover");
    mover->transform().SetPosition({0, 0, 0});
    auto* body = mover->AddComponent<Rigidbody2D>();
    mover->AddComponent<CircleCollider2D>(0.35f)->isTrigger = true;
    auto* moverCounter = mover->AddComponent<Counter>();
    // At 0.1 units a step the circles first touch at y = 3 - 0.7 = 2.3 and overlap for many
    // frames, yet each side must note the other once. The still object has no Rigidbody2D and is
    // told of the contact as well.
    body->SetVelocity({0, 6});  // world units per second

    backend.Steps(60);
    EXPECT_EQ(moverCounter->contacts, (std::vector<std::string>{"still"}));
    EXPECT_EQ(stillCounter->contacts, (std::vector<std::string>{"mover"}));
    // This lies beyond the first touch at 2.3, so the trigger did not hold the mover back.
    EXPECT_GT(mover->transform().position().y, 2.5f);
}

TEST_F(EngineTest, OverlapQueriesAtAPointAndInACircle) {
    for (int i = 0; i < 4; ++i) {
        auto* g = GameObject::Create("c" + std::to_string(i));
        g->transform().SetPosition({static_cast<float>(i), 0, 0});
        g->AddComponent<CircleCollider2D>(0.4f);
    }
    // No step is run in this test, so the queries themselves have to bring the bodies up to date.
    // The point is about 0.14 from the centre of c1, inside its radius of 0.4.
    Collider2D* hit = Physics2D::OverlapPoint({1.1f, 0.1f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "c1");
    // Halfway between c0 and c1 the point is 0.5 from both centres, 0.1 outside each.
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.0f}), nullptr);
    // The circle spans x from 1.3 to 1.7. It meets c1, which ends at 1.4, and c2, which begins at
    // 1.6, and the results are expected in that order.
    auto all = Physics2D::OverlapCircleAll({1.5f, 0}, 0.2f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject().name(), "c1");
    EXPECT_EQ(all[1]->gameObject().name(), "c2");

    // A moved object is found where it is now, an inactive one not at all.
    GameObject::Find("c3")->transform().SetPosition({10, 10, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10})->gameObject().name(), "c3");
    GameObject::Find("c3")->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), nullptr);
}

TEST_F(EngineTest, TemplatesInstantiateClonesByName) {
    Templates::Register("red_poin", [](GameObject& g) { g.SetTag("EnemyPoin"); });
    auto* parent = GameObject::Create("field");
    parent->transform().SetPosition({1, 1, 0});
    // The position is a world position: under a parent at (1, 1) the clone still ends up at (2,
    // 3).
    GameObject* g = Templates::Instantiate("red_poin", {2, 3, 0}, &parent->transform());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "red_poin(Clone)");
    EXPECT_EQ(g->tag(), "EnemyPoin");
    ExpectNear(g->transform().position(), {2, 3, 0});
    EXPECT_EQ(g->transform().parent(), &parent->transform());
    // An unknown template gives null, unlike an unknown scene name, which throws.
    EXPECT_EQ(Templates::Instantiate("missing"), nullptr);
}

TEST(RandomTest, SameSeedSameDrawsAndRangesAreHalfOpen) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) first.push_back(Random::Range(0, 5));
    Random::Seed(42);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(Random::Range(0, 5), first[static_cast<size_t>(i)]);
    // The upper bound 5 is excluded, so 4 is the largest draw. A thousand draws over five values
    // leave practically no chance of missing either end, and the fixed seed repeats the same
    // result.
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 4);
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), 0);
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}
