/*
 * Pins down the order in which the engine calls component hooks, and when objects are created,
 * found and destroyed. Scenes are registered as builder functions, LoadScene asks for one, and the
 * next Tick builds it and runs a frame. Recorders on the objects append each hook to one shared
 * trace, which a test takes and compares with the exact lines it expects. Most ticks are 0.02 s,
 * one fixed step, so FixedUpdate shows up once per frame. Later tests cover Refs, component order,
 * persistence and lookups.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Routine;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;

using Trace = std::vector<std::string>;

// Writes every hook it receives, prefixed with its object's name, into a shared trace.
class Recorder : public Component {
public:
    // The trace is borrowed, and it has to outlive the component because OnDestroy still writes to
    // it.
    explicit Recorder(Trace* trace) : trace(trace) {}
    Trace* trace;
    float delay = 0.03f;
    // Read in Start, not in Awake, so a test can still clear it after AddComponent has returned,
    // even on a live object where Awake has already run.
    bool scheduleWaits = true;

    void Add(const std::string& what) { trace->push_back(gameObject().name() + " " + what); }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override {
        Add("Start");
        if (!scheduleWaits) return;
        // The timer and the routine share one delay, so they fall due in the same frame and the
        // trace shows which of them goes first.
        Invoke(&Recorder::Delayed, delay);
        StartRoutine(Waits());
    }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnTriggerEnter(engine::Collider& other) override {
        Add("OnTriggerEnter " + other.gameObject().name());
    }
    void Delayed() { Add("Delayed"); }
    // Runs up to its first co_await inside StartRoutine, which is why "Routine begins" directly
    // follows "Start" in the trace. The second wait resumes after LateUpdate of the same frame.
    Routine Waits() {
        Add("Routine begins");
        co_await WaitForSeconds{delay};
        Add("Routine after seconds");
        co_await WaitForEndOfFrame{};
        Add("Routine at end of frame");
    }
};

// The trace outlives the engine, whose teardown still reports OnDisable and OnDestroy.
struct TraceHolder {
    Trace trace;
};

// The order of the bases matters: they are built left to right and destroyed in reverse, so the
// trace exists before the engine and is still there while the engine tears down. With
// EngineFixture first, the last hooks would write to a destroyed vector.
struct LifecycleTest : TraceHolder, enginetest::EngineFixture, ::testing::Test {
    Recorder& AddRecorder(Object& object) { return object.AddComponent<Recorder>(&trace); }
    // The builder runs during a later Tick, so it holds its own copy of objectName. Build indices
    // follow the order of registration: the first scene is 0, the second 1.
    void RegisterScene(const std::string& name, const std::string& objectName) {
        engine.RegisterScene(name, [this, objectName](engine::Engine& e) {
            AddRecorder(e.CreateObject(objectName));
        });
    }
    // Empties the trace as it returns it, so each expectation covers only what happened since the
    // previous take.
    Trace TakeTrace() { return std::exchange(trace, {}); }
};

TEST_F(LifecycleTest, FrameOrderAcrossASceneLoad) {
    RegisterScene("A", "a");
    RegisterScene("B", "b");
    engine.SubscribeSceneLoaded([this](const engine::Scene& s, engine::LoadSceneMode) {
        trace.push_back("loaded " + s.name + " " + std::to_string(s.buildIndex));
    });
    engine.LoadScene(0);
    const float dt = 0.02f;  // one fixed step per frame

    engine.Tick(dt);
    EXPECT_EQ(TakeTrace(),
              (Trace{"a Awake", "a OnEnable", "loaded A 0", "a Start", "a Routine begins",
                     "a FixedUpdate", "a Update", "a LateUpdate"}));
    // Game time is now 0.04 s and the waits are due at 0.05 s, so neither shows up yet; the next
    // frame, at 0.06 s, is the first one past it.
    engine.Tick(dt);
    EXPECT_EQ(TakeTrace(), (Trace{"a FixedUpdate", "a Update", "a LateUpdate"}));
    engine.Tick(dt);  // 0.03 s after the start at 0.02 s
    EXPECT_EQ(TakeTrace(),
              (Trace{"a FixedUpdate", "a Update", "a Delayed", "a Routine after seconds",
                     "a LateUpdate", "a Routine at end of frame"}));

    engine.LoadScene("B");
    EXPECT_EQ(engine.activeScene().name, "A");  // not before the next frame
    engine.Tick(dt);
    // The old scene is disabled and destroyed before the new one wakes, and the new scene gets its
    // Start and a whole frame in the same Tick.
    EXPECT_EQ(TakeTrace(),
              (Trace{"a OnDisable", "a OnDestroy", "b Awake", "b OnEnable", "loaded B 1", "b Start",
                     "b Routine begins", "b FixedUpdate", "b Update", "b LateUpdate"}));
    EXPECT_EQ(engine.activeScene().name, "B");
}

// A body that starts inside a trigger: the trigger callback comes after the fixed step's physics,
// before Update, in every frame order around a scene load.
TEST_F(LifecycleTest, PhysicsCallbacksFollowTheFixedStepAcrossASceneLoad) {
    // Returns a scene builder. The inner lambda copies name, since the parameter is gone by the
    // time the engine calls it. Body and zone are both left where they were created, so their
    // boxes overlap from the start, and without gravity the body stays there.
    auto build = [this](const std::string& name) {
        return [this, name](engine::Engine& e) {
            engine::Object& body = e.CreateObject(name);
            body.AddComponent<engine::Rigidbody>().useGravity = false;
            body.AddComponent<engine::BoxCollider>();
            AddRecorder(body).scheduleWaits = false;
            e.CreateObject("zone").AddComponent<engine::BoxCollider>().isTrigger = true;
        };
    };
    engine.RegisterScene("A", build("a"));
    engine.RegisterScene("B", build("b"));
    engine.LoadScene(0);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"a Awake", "a OnEnable", "a Start", "a FixedUpdate",
                                  "a OnTriggerEnter zone", "a Update", "a LateUpdate"}));
    engine.LoadScene(1);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(),
              (Trace{"a OnDisable", "a OnDestroy", "b Awake", "b OnEnable", "b Start",
                     "b FixedUpdate", "b OnTriggerEnter zone", "b Update", "b LateUpdate"}));
    // The overlap goes on, but entering is reported once, so this frame has no trigger line.
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"b FixedUpdate", "b Update", "b LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeAndEnableRunInHierarchyOrderThenStartBeforeFirstUpdate) {
    engine.RegisterScene("S", [this](engine::Engine& e) {
        Object& parent = e.CreateObject("parent");
        Object& child = e.CreateObject("child", &parent);
        Object& hidden = e.CreateObject("hidden");
        hidden.SetActive(false);
        // The child's recorder is added before the parent's to tell two orders apart: Awake and
        // OnEnable go down the tree, parent first, while Start and the frame hooks follow the
        // order of adding, child first.
        AddRecorder(child).scheduleWaits = false;
        AddRecorder(parent).scheduleWaits = false;  // added later, but higher in the tree
        AddRecorder(hidden).scheduleWaits = false;
        // Active itself, but under an inactive parent, so it stays as silent as the parent until
        // that one is switched on.
        AddRecorder(e.CreateObject("hiddenChild", &hidden)).scheduleWaits = false;
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(),
              (Trace{"parent Awake", "parent OnEnable", "child Awake", "child OnEnable",
                     "child Start", "parent Start", "child FixedUpdate", "parent FixedUpdate",
                     "child Update", "parent Update", "child LateUpdate", "parent LateUpdate"}));

    // Activated later: Awake once, OnEnable, and Start before its next frame's work.
    engine.FindIncludingInactive("hidden")->SetActive(true);
    // SetActive calls these hooks at once, for the object and its children; no Tick has run in
    // between.
    EXPECT_EQ(TakeTrace(), (Trace{"hidden Awake", "hidden OnEnable", "hiddenChild Awake",
                                  "hiddenChild OnEnable"}));
    engine.FindIncludingInactive("hidden")->SetActive(false);
    engine.FindIncludingInactive("hidden")->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Trace{"hidden OnDisable", "hiddenChild OnDisable", "hidden OnEnable",
                                  "hiddenChild OnEnable"}));
    // Both were enabled twice before this frame. Only the first two lines are compared, as they
    // show that Start comes ahead of the frame's other hooks.
    engine.Tick(0.02f);
    const Trace frame = TakeTrace();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[0], "hidden Start");
    EXPECT_EQ(frame[1], "hiddenChild Start");
}

TEST_F(LifecycleTest, ComponentAddedAtRuntimeWakesAtOnceAndDisabledOneDoesNotUpdate) {
    engine.RegisterScene("S", [](engine::Engine& e) { e.CreateObject("host"); });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    Recorder& r = AddRecorder(*engine.Find("host"));
    r.scheduleWaits = false;
    EXPECT_EQ(TakeTrace(), (Trace{"host Awake", "host OnEnable"}));
    // Disabled before its first frame, so Start is held back too; it comes in the first frame
    // after the component is enabled again, not in the one skipped here.
    r.SetEnabled(false);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"host OnDisable"}));
    r.SetEnabled(true);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"host OnEnable", "host Start", "host FixedUpdate", "host Update",
                                  "host LateUpdate"}));
}

// Writes only the one frame hook it has; the others stay the empty base versions.
template <int Hook>
class OneHook : public Component {
public:
    // Overrides no hook itself; each struct derived from it adds exactly one. The template number
    // only makes their bases distinct types.
    explicit OneHook(Trace* trace) : trace(trace) {}
    Trace* trace;
    void Add(const char* what) { trace->push_back(gameObject().name() + " " + what); }
};
struct FixedOnly : OneHook<0> {
    using OneHook::OneHook;
    void FixedUpdate() override { Add("FixedUpdate"); }
};
struct UpdateOnly : OneHook<1> {
    using OneHook::OneHook;
    void Update() override { Add("Update"); }
};
struct LateOnly : OneHook<2> {
    using OneHook::OneHook;
    void LateUpdate() override { Add("LateUpdate"); }
};

// Components with some hooks left empty, interleaved with full ones, keep getting the hooks
// they have, in component order, frame after frame, also after one of them is switched off and
// on again and a new one joins.
TEST_F(LifecycleTest, ComponentsGetTheHooksTheyHaveInOrderWhateverTheOthersLeaveEmpty) {
    engine.RegisterScene("S", [this](engine::Engine& e) {
        e.CreateObject("f").AddComponent<FixedOnly>(&trace);
        // A collider between the recording components; it takes part in the scene but writes
        // nothing to the trace.
        e.CreateObject("plain").AddComponent<engine::BoxCollider>();
        AddRecorder(e.CreateObject("r")).scheduleWaits = false;
        e.CreateObject("u").AddComponent<UpdateOnly>(&trace);
        e.CreateObject("l").AddComponent<LateOnly>(&trace);
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    // Drops the first frame, which also holds Awake, OnEnable and Start; the frames after it are
    // all alike.
    TakeTrace();
    const Trace frame{"f FixedUpdate", "r FixedUpdate", "r Update",
                      "u Update",      "r LateUpdate",  "l LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        engine.Tick(0.02f);
        EXPECT_EQ(TakeTrace(), frame) << "frame " << i;
    }

    Component& update = *engine.Find("u")->GetComponent<UpdateOnly>();
    update.SetEnabled(false);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"f FixedUpdate", "r FixedUpdate", "r Update", "r LateUpdate",
                                  "l LateUpdate"}));
    update.SetEnabled(true);
    // Joins the object created first, yet its LateUpdate comes last, after l's: the order follows
    // when components were added, not which object they sit on. The re-enabled u, in contrast,
    // gets its old place back between r and l.
    engine.Find("f")->AddComponent<LateOnly>(&trace);
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    // Two frames of seven lines each, taken together, so the second frame shows that the new order
    // holds.
    const Trace twice{"f FixedUpdate", "r FixedUpdate", "r Update",     "u Update",
                      "r LateUpdate",  "l LateUpdate",  "f LateUpdate", "f FixedUpdate",
                      "r FixedUpdate", "r Update",      "u Update",     "r LateUpdate",
                      "l LateUpdate",  "f LateUpdate"};
    EXPECT_EQ(TakeTrace(), twice);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    engine.RegisterScene("S", [this](engine::Engine& e) {
        Object& root = e.CreateObject("root");
        AddRecorder(e.CreateObject("leaf", &root)).scheduleWaits = false;
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    TakeTrace();
    engine::Ref<Object> root = engine.Find("root");
    engine::Ref<Recorder> leaf = engine.Find("leaf")->GetComponent<Recorder>();
    // Only queues the destruction. Both Refs still read true, and the leaf gets one more full
    // frame before it goes along with its root.
    engine.Destroy(*root);
    EXPECT_TRUE(root);
    EXPECT_TRUE(leaf);
    engine.Tick(0.02f);
    EXPECT_EQ(TakeTrace(), (Trace{"leaf FixedUpdate", "leaf Update", "leaf LateUpdate",
                                  "leaf OnDisable", "leaf OnDestroy"}));
    EXPECT_FALSE(root);
    EXPECT_FALSE(leaf);
    EXPECT_EQ(engine.Find("leaf"), nullptr);
}

// The places of the dead go to new objects: a Ref to a destroyed object stays null however many
// are made after it, one made from a dead object reads null, and a thing that dies with its
// memory alone (a component never added to an object) leaves its Refs null too.
TEST_F(LifecycleTest, RefsToTheDeadStayNullWhenTheirPlacesAreReused) {
    engine.RegisterScene("S", [](engine::Engine& e) {
        for (int i = 0; i < 50; ++i) e.CreateObject("old" + std::to_string(i));
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    Object& first = *engine.Find("old0");
    engine::Ref<Object> old = &first;
    engine::Ref<Object> copy = old;
    // Destroyed objects leave only at the end of a frame, so the Tick below has to run before the
    // Refs can read null.
    for (int i = 0; i < 50; ++i) engine.Destroy(*engine.Find("old" + std::to_string(i)));
    engine.Tick(0.02f);
    EXPECT_FALSE(old);
    EXPECT_FALSE(copy);
    std::vector<engine::Ref<Object>> fresh;
    // Makes 2000 objects against 50 freed places, so a place that is handed out again has every
    // chance to be taken while old still refers to it.
    for (int i = 0; i < 2000; ++i) fresh.emplace_back(&engine.CreateObject("new"));
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    for (const engine::Ref<Object>& ref : fresh) ASSERT_TRUE(ref);
    EXPECT_TRUE(engine::Ref<Object>{}.get() == nullptr);

    engine::Ref<Component> loose;
    {
        // Lives on the stack and never meets an engine or a Destroy call, so its destructor alone
        // has to clear the Ref when the block ends.
        Component standalone;
        loose = &standalone;
        EXPECT_TRUE(loose);
    }
    EXPECT_FALSE(loose);
}

// An object's components stay in the order they were added when one of them goes, first, middle
// or last, and one added afterwards comes last.
TEST_F(LifecycleTest, ComponentsKeepTheirOrderWhenOneIsDestroyed) {
    engine.RegisterScene("S", [](engine::Engine& e) { e.CreateObject("holder"); });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    Object& holder = *engine.Find("holder");
    std::vector<Component*> added;
    for (int i = 0; i < 4; ++i) added.push_back(&holder.AddComponent<Component>());
    // Reads the holder afresh at each call, through the indexed access that other code would use.
    auto order = [&] {
        std::vector<Component*> seen;
        for (int i = 0; i < holder.componentCount(); ++i) seen.push_back(&holder.component(i));
        return seen;
    };
    engine.Destroy(*added[1]);
    engine.Tick(0.02f);
    EXPECT_EQ(order(), (std::vector<Component*>{added[0], added[2], added[3]}));
    // Takes the first and the last of the remaining three in one frame, which leaves added[2]
    // alone at index 0; late then goes to index 1.
    engine.Destroy(*added[0]);
    engine.Destroy(*added[3]);
    engine.Tick(0.02f);
    Component& late = holder.AddComponent<Component>();
    EXPECT_EQ(order(), (std::vector<Component*>{added[2], &late}));
    // Every component here matches the type asked for, so the answer is the first in order.
    EXPECT_EQ(holder.GetComponent<Component>(), added[2]);
    // Two components are left, so index 2 is just past the end, and the access throws.
    EXPECT_THROW(holder.component(2), std::out_of_range);
}

// OnDestroy that destroys a sibling, and a parent destroyed with its queued child, are safe.
class DestroysOther : public Component {
public:
    // A name, not a pointer: it is looked up when OnDestroy runs, and if no such object exists any
    // more nothing happens.
    std::string other;
    void OnDestroy() override {
        if (Object* o = engine().FindIncludingInactive(other)) engine().Destroy(*o);
    }
};

TEST_F(LifecycleTest, DestroysQueuedFromOnDestroyAndNestedDestroysAreSafe) {
    engine.RegisterScene("S", [](engine::Engine& e) {
        Object& a = e.CreateObject("a");
        a.AddComponent<DestroysOther>().other = "b";
        e.CreateObject("b");
        Object& parent = e.CreateObject("parent");
        e.CreateObject("child", &parent);
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    // The child is queued ahead of its parent, so the parent's destruction comes upon a child that
    // is already on its way out.
    engine.Destroy(*engine.Find("child"));
    engine.Destroy(*engine.Find("parent"));
    engine.Destroy(*engine.Find("a"));
    engine.Tick(0.02f);
    // The test never destroys b itself. That no root is left after one Tick shows that a destroy
    // queued from OnDestroy is carried out in the same frame.
    EXPECT_EQ(engine.rootCount(), 0);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    engine.RegisterScene("Start", [this](engine::Engine& e) {
        Object& keeper = e.CreateObject("keeper");
        e.DontDestroyOnLoad(keeper);
        // Not marked itself and added after its parent was: it survives the load only because it
        // hangs below a persistent object.
        AddRecorder(e.CreateObject("page", &keeper)).scheduleWaits = false;
        e.CreateObject("scenery");
    });
    engine.RegisterScene("Next", [](engine::Engine& e) { e.CreateObject("next"); });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    engine::Ref<Object> keeper = engine.Find("keeper");
    engine.LoadScene(1);
    engine.Tick(0.02f);
    EXPECT_TRUE(keeper);
    EXPECT_NE(engine.Find("page"), nullptr);
    EXPECT_EQ(engine.Find("scenery"), nullptr);
    EXPECT_NE(engine.Find("next"), nullptr);
    const Trace t = TakeTrace();
    // Finding the page would not rule out that it was destroyed and built again; one Awake and no
    // OnDestroy show that it is the same object carried over.
    EXPECT_EQ(std::count(t.begin(), t.end(), "page Awake"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "page OnDestroy"), 0);
}

TEST_F(LifecycleTest, FindByNameAndTagSeesOnlyActiveObjects) {
    engine.RegisterScene("S", [](engine::Engine& e) {
        // The inactive bus comes first and has the same name and tag, so a search that ignored the
        // active state would be likely to hit it. Layer 3 marks the active one, which the checks
        // below recognise by it.
        Object& off = e.CreateObject("bus");
        off.SetTag("MyPlayer");
        off.SetActive(false);
        Object& on = e.CreateObject("bus");
        on.SetTag("MyPlayer");
        on.SetLayer(3);
    });
    engine.LoadScene(0);
    engine.Tick(0.02f);
    ASSERT_NE(engine.FindWithTag("MyPlayer"), nullptr);
    EXPECT_EQ(engine.FindWithTag("MyPlayer")->layer(), 3);
    EXPECT_EQ(engine.Find("bus")->layer(), 3);
    EXPECT_EQ(engine.FindObjectsWithTag("MyPlayer").size(), 1u);
    // Tags are compared whole: "Player" does not match "MyPlayer", and a tag nobody has gives
    // null.
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr);
}

}  // namespace
