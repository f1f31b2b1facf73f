// Objects, components, lifecycle, frame order, destroys, handles, singletons, scene loads and
// transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_singleton.h"
#include "engine/engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Object;
using engine::Quat;
using engine::Scene;
using engine::Sequence;
using engine::Vec3;

// The default frame length is shorter than the 0.02 s fixed step the table of cases below works
// with, so a default frame may run one FixedUpdate or none. That uneven pattern is why traces
// leave FixedUpdate out unless a test asks for it.
constexpr float kDt = 1.0f / 60;

// Lines of what happened, joined with spaces so a whole order reads in one EXPECT_EQ.
struct Trace {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    // Returns what was recorded since the last call and empties the list, so each expectation
    // covers just its own stretch of the test. With nothing recorded it returns an empty string,
    // which is how tests check that no hook ran.
    std::string Take() {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        lines.clear();
        return out;
    }
};

// Records every hook it hears as "name.Hook"; FixedUpdate only when asked, to keep traces short.
class Probe : public Component {
  public:
    // The trace is held by reference and written to as late as OnDisable and OnDestroy, so it must
    // outlive the scene that owns the probe.
    Probe(Trace& trace, std::string name, bool traceFixed = false)
        : trace_(trace), name_(std::move(name)), traceFixed_(traceFixed) {}
    void Awake() override { Hear("Awake", onAwake); }
    void OnEnable() override { Hear("OnEnable", onEnable); }
    void Start() override { Hear("Start", onStart); }
    void Update() override { Hear("Update", onUpdate); }
    void LateUpdate() override { Hear("LateUpdate", onLateUpdate); }
    // Counts each step even when it is not traced, so step counts can be checked without filling
    // the trace.
    void FixedUpdate() override {
        ++fixedSteps;
        if (traceFixed_) Hear("FixedUpdate", {});
    }
    void OnDisable() override { Hear("OnDisable", onDisable); }
    void OnDestroy() override { Hear("OnDestroy", onDestroy); }

    // Optional reactions, run from inside the matching hook. They let a test destroy, reparent,
    // add or load at an exact point of the frame.
    std::function<void()> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    int fixedSteps = 0;
    Trace& trace() { return trace_; }
    const std::string& name() const { return name_; }

  private:
    // Writes the trace line before running the reaction, so whatever the reaction records comes
    // after the hook's own name, as in "a.OnDestroy found".
    void Hear(const char* hook, const std::function<void()>& fn) {
        trace_.Add(name_ + "." + hook);
        if (!fn) return;
        auto call = fn;  // a hook may replace itself
        call();
    }
    Trace& trace_;
    std::string name_;
    bool traceFixed_;
};

// Gives each test a new engine with an empty scene "t" already loaded. Outside a frame a load
// takes effect at once, so tests can create objects straight away.
class CoreTest : public ::testing::Test {
  protected:
    CoreTest() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
    }
    // Asks the engine each time instead of keeping a reference, because a scene load replaces the
    // scene and a stored reference would dangle.
    Scene& scene() { return eng.scene(); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) eng.Frame(dt);
    }
    // Passes the fixture's trace to each probe, so the hooks of different objects land in one list
    // and their relative order can be compared.
    Probe* AddProbe(Object& o, const std::string& name, bool traceFixed = false) {
        return o.AddComponent<Probe>(trace, name, traceFixed);
    }

    Trace trace;  // outlives the engine: unloading the scene still traces
    // Members are destroyed in reverse order of declaration, so this has to stay below trace.
    Engine eng;
};

// --- lifecycle -------------------------------------------------------------------------------

TEST_F(CoreTest, AwakeAndOnEnableAtAddStartOnceBeforeFirstUpdate) {
    Object& o = scene().CreateObject("o");
    AddProbe(o, "p");
    // Both hooks have run by the time AddComponent returns, before any frame. Start is held back
    // until the first frame.
    EXPECT_EQ(trace.Take(), "p.Awake p.OnEnable");
    Frames(1);
    EXPECT_EQ(trace.Take(), "p.Start p.Update p.LateUpdate");
    Frames(2);
    EXPECT_EQ(trace.Take(), "p.Update p.LateUpdate p.Update p.LateUpdate");
}

TEST_F(CoreTest, OneFrameRunsInTheEngineOrder) {
    // dt of one fixed step, so each frame runs exactly one FixedUpdate.
    const float dt = eng.time().fixedDeltaTime;
    Object& o = scene().CreateObject("o");
    Probe* p = AddProbe(o, "p", /*traceFixed=*/true);
    // Starting the sequence from Start means it suspends at NextFrame during the first frame. Its
    // line therefore shows up in the second frame, between Update and LateUpdate.
    p->onStart = [&] {
        // The trace is passed as a parameter, not captured. A lambda's captures live in the lambda
        // object, a temporary here that is gone before the sequence resumes, while parameters are
        // kept in the coroutine's own frame.
        p->StartSequence([](Trace& t) -> Sequence {
            co_await engine::NextFrame();
            t.Add("seq");
        }(trace));
    };
    trace.Take();
    Frames(1, dt);
    EXPECT_EQ(trace.Take(), "p.Start p.FixedUpdate p.Update p.LateUpdate");
    // Destroying from Update shows where the sweep sits: the object still gets its sequence step
    // and LateUpdate in this frame, and OnDisable and OnDestroy come last.
    p->onUpdate = [&] { scene().Destroy(o); };
    Frames(1, dt);
    EXPECT_EQ(trace.Take(), "p.FixedUpdate p.Update seq p.LateUpdate p.OnDisable p.OnDestroy");
}

TEST_F(CoreTest, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
    Object& o = scene().CreateObject("o");
    Probe* a = AddProbe(o, "a");
    a->onUpdate = [&] {
        // Clears the reaction so that just one b is added. Hear runs a copy, so the lambda being
        // executed is not destroyed by this assignment.
        a->onUpdate = nullptr;
        AddProbe(o, "b");
    };
    trace.Take();
    Frames(1);
    // The new component wakes inside AddComponent, in the middle of a's Update, but gets neither
    // Update nor LateUpdate in this frame because it has not started yet.
    EXPECT_EQ(trace.Take(), "a.Start a.Update b.Awake b.OnEnable a.LateUpdate");
    Frames(1);
    // b.Start comes before a.Update: pending starts are run ahead of the whole update pass, not
    // just ahead of the component's own Update.
    EXPECT_EQ(trace.Take(), "b.Start a.Update b.Update a.LateUpdate b.LateUpdate");
}

struct FixedCase {
    const char* label;
    std::vector<float> dts;  // one frame each
    float timeScale;
    int steps;  // FixedUpdate calls over all frames
};

TEST(CoreFixedStepTest, FixedStepsFollowTheAccumulator) {
    // With a 0.02 s step, 60 frames of 1/60 s make 50 steps. Two frames of 0.05 give 2 steps with
    // 0.01 left, then 3 from 0.06. A frame of 0.2 holds ten steps but runs five, and the 0.1
    // beyond them is dropped, so a following 0.01 runs none. A frame of 0.105 runs five and keeps
    // 0.005, which 0.015 fills up to a sixth.
    const FixedCase cases[] = {
        {"one second at 60 fps", std::vector<float>(60, kDt), 1, 50},
        {"exactly one step per frame", std::vector<float>(10, 0.02f), 1, 10},
        {"fraction carries over", {0.05f, 0.05f}, 1, 5},
        {"capped at five per frame", {0.2f}, 1, 5},
        {"backlog beyond the cap is dropped", {0.2f, 0.01f}, 1, 5},
        {"fraction left after the cap is kept", {0.105f, 0.015f}, 1, 6},
        {"half time scale halves the steps", std::vector<float>(60, kDt), 0.5f, 25},
        {"time scale zero runs none", std::vector<float>(30, kDt), 0, 0},
    };
    for (const auto& c : cases) {
        Trace trace;
        // Each row gets its own engine, because time left over in the accumulator from one row
        // would shift the count of the next. The trace is declared first so that it outlives the
        // probe.
        Engine eng;
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
        // Scales the time that feeds the accumulator: one second at 0.5 counts as half a second,
        // which is 25 steps, and at 0 nothing builds up.
        eng.time().timeScale = c.timeScale;
        Probe* p = eng.scene().CreateObject("o").AddComponent<Probe>(trace, "p");
        for (float dt : c.dts) eng.Frame(dt);
        EXPECT_EQ(p->fixedSteps, c.steps) << c.label;
    }
}

TEST_F(CoreTest, SetActiveFalseDisablesTheSubtreeAndStopsItsSequences) {
    Object& parent = scene().CreateObject("parent");
    Object& child = scene().CreateObject("child", &parent.transform());
    Object& grandchild = scene().CreateObject("grandchild", &child.transform());
    AddProbe(parent, "p");
    Probe* c = AddProbe(child, "c");
    AddProbe(grandchild, "g");
    int resumed = 0;
    // The loop has no end of its own, so the count can only stop growing if the engine stops the
    // sequence. The counter comes in as a reference parameter because the sequence outlives the
    // call that starts it.
    auto counting = [](int& n) -> Sequence {
        for (;;) {
            co_await engine::NextFrame();
            ++n;
        }
    };
    engine::SequenceHandle h = c->StartSequence(counting(resumed));
    Frames(2);
    // One resume per frame: the sequence was started before the first frame and waited for the
    // next one each time round.
    EXPECT_EQ(resumed, 2);
    trace.Take();

    parent.SetActive(false);
    // The hooks run inside SetActive, parents before children, and reach the grandchild although
    // only the top object was switched.
    EXPECT_EQ(trace.Take(), "p.OnDisable c.OnDisable g.OnDisable");
    EXPECT_FALSE(c->IsSequenceRunning(h));
    // The child's own flag is untouched. Whether it is active in the hierarchy also depends on its
    // ancestors, and that is what the parent's switch changed.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    Frames(3);
    EXPECT_EQ(trace.Take(), "");
    EXPECT_EQ(resumed, 2);

    // Re-activating enables again without a second Awake or Start; the stopped sequence stays
    // stopped.
    parent.SetActive(true);
    EXPECT_EQ(trace.Take(), "p.OnEnable c.OnEnable g.OnEnable");
    Frames(1);
    EXPECT_EQ(trace.Take(), "p.Update c.Update g.Update p.LateUpdate c.LateUpdate g.LateUpdate");
    // Disabling ended the sequence for good instead of pausing it. A component that needs it again
    // has to start it again, for instance from OnEnable.
    EXPECT_EQ(resumed, 2);
}

TEST_F(CoreTest, ChildInactiveOnItsOwnStaysOffWhenTheParentReturns) {
    Object& parent = scene().CreateObject("parent");
    Object& child = scene().CreateObject("child", &parent.transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    child.SetActive(false);
    parent.SetActive(false);
    // The child hears OnDisable once, from its own switch. When the parent goes off afterwards the
    // child is already disabled, so nothing is sent to it twice.
    EXPECT_EQ(trace.Take(), "p.Awake p.OnEnable c.Awake c.OnEnable c.OnDisable p.OnDisable");
    parent.SetActive(true);
    // The parent's return leaves the child off because the child's own flag is still false. It
    // takes the child's own SetActive below to enable it.
    EXPECT_EQ(trace.Take(), "p.OnEnable");
    child.SetActive(true);
    EXPECT_EQ(trace.Take(), "c.OnEnable");
}

TEST_F(CoreTest, ComponentsOnAnInactiveObjectWakeWhenItActivates) {
    Object& parent = scene().CreateObject("parent");
    parent.SetActive(false);
    // Created under an inactive parent, so the child is inactive in the hierarchy from the start,
    // though its own flag was never switched off.
    Object& child = scene().CreateObject("child", &parent.transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    Frames(2);
    // Not even Awake runs while the branch is inactive, so code that adds components to an
    // inactive object can't count on their Awake having run.
    EXPECT_EQ(trace.Take(), "");
    parent.SetActive(true);
    // Each object finishes its Awake and OnEnable before the next one wakes, so p is enabled
    // before c's Awake. The Start calls of both follow in the next frame.
    EXPECT_EQ(trace.Take(), "p.Awake p.OnEnable c.Awake c.OnEnable");
    Frames(1);
    EXPECT_EQ(trace.Take(), "p.Start c.Start p.Update c.Update p.LateUpdate c.LateUpdate");
}

TEST_F(CoreTest, DisabledComponentStartsOnlyOnceEnabled) {
    Object& o = scene().CreateObject("o");
    Probe* p = AddProbe(o, "p");
    // Awake and OnEnable already ran when the component was added, so this sends OnDisable. Start
    // had not run yet and stays owed until the component is enabled again.
    p->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(trace.Take(), "p.Awake p.OnEnable p.OnDisable");
    p->SetEnabled(true);
    Frames(1);
    // OnEnable runs at once in SetEnabled, while the owed Start waits for the frame and precedes
    // the first Update.
    EXPECT_EQ(trace.Take(), "p.OnEnable p.Start p.Update p.LateUpdate");
}

// SetParent moves an object into or out of an inactive branch: its components follow.
TEST_F(CoreTest, ReparentingUnderAnInactiveParentDisables) {
    // The inactive parent carries no probe, so each traced line comes from the object that is
    // moved.
    Object& off = scene().CreateObject("off");
    off.SetActive(false);
    Object& o = scene().CreateObject("o");
    AddProbe(o, "p");
    trace.Take();
    // The move itself sends OnDisable, inside SetParent, although nobody called SetActive on the
    // object.
    o.transform().SetParent(&off.transform());
    EXPECT_EQ(trace.Take(), "p.OnDisable");
    Frames(1);
    EXPECT_EQ(trace.Take(), "");
    o.transform().SetParent(nullptr);
    EXPECT_EQ(trace.Take(), "p.OnEnable");
    Frames(1);
    // Start appears only now because the object had no frame while it was active: it was moved
    // under the inactive parent before its first one.
    EXPECT_EQ(trace.Take(), "p.Start p.Update p.LateUpdate");
}

// --- destroy ---------------------------------------------------------------------------------

TEST_F(CoreTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Object& parent = scene().CreateObject("parent");
    Object& child = scene().CreateObject("child", &parent.transform());
    Object& other = scene().CreateObject("other");
    Probe* p = AddProbe(parent, "p");
    AddProbe(child, "c");
    Probe* w = AddProbe(other, "w");
    // The plain references and pointers dangle once the sweep has run, so what happened to the
    // objects is asked through handles, which turn empty when their target dies.
    engine::Handle<Object> hParent(&parent), hChild(&child);
    engine::Handle<Probe> hProbe(p);
    Frames(1);
    trace.Take();
    // Taken before the destroy and compared by difference. The later count must be lower by two,
    // for the parent and its child.
    const size_t before = scene().ObjectCount();

    p->onUpdate = [&] { scene().Destroy(parent); };
    // Later in the same frame the object is still there and usable.
    w->onLateUpdate = [&] {
        trace.Add(hParent ? "parent-alive" : "parent-gone");
        trace.Add(parent.IsDestroyPending() && child.IsDestroyPending() ? "pending"
                                                                        : "not-pending");
        scene().Destroy(parent);  // a second request is harmless
    };
    Frames(1);
    // The whole doomed tree is disabled before any of it is destroyed. The child is therefore
    // still undestroyed while the parent's OnDisable runs.
    EXPECT_EQ(trace.Take(),
              "p.Update c.Update w.Update p.LateUpdate c.LateUpdate w.LateUpdate parent-alive "
              "pending p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy");
    EXPECT_FALSE(hParent);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(hProbe.Get(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), before - 2);
    // The lambda refers to the parent and child, which no longer exist after the sweep, so it has
    // to be removed before the next LateUpdate would call it.
    w->onLateUpdate = nullptr;
    Frames(1);
    EXPECT_EQ(trace.Take(), "w.Update w.LateUpdate");
}

TEST_F(CoreTest, ChildMovedOutBeforeTheSweepSurvivesItsParent) {
    Object& parent = scene().CreateObject("parent");
    Object& child = scene().CreateObject("child", &parent.transform());
    AddProbe(child, "c");
    engine::Handle<Object> hChild(&child);
    scene().Destroy(parent);
    // The request named just the parent; the child counts as pending because it sits under it.
    EXPECT_TRUE(child.IsDestroyPending());
    // Leaving before the sweep takes the child out of what dies, since nobody asked for the child
    // itself to be destroyed.
    child.transform().SetParent(nullptr);  // e.g. a pooled effect returning to its pool
    EXPECT_FALSE(child.IsDestroyPending());
    Frames(1);
    // An ASSERT, because the lines below use the child by reference and must not run if it was
    // swept.
    ASSERT_TRUE(hChild);
    EXPECT_FALSE(child.IsDestroyPending());
    EXPECT_EQ(scene().Find("child"), &child);
    // And it can still be destroyed later.
    scene().Destroy(child);
    Frames(1);
    EXPECT_FALSE(hChild);
}

TEST_F(CoreTest, ObjectMovedUnderADoomedParentGoesWithIt) {
    Object& parent = scene().CreateObject("parent");
    Object& stray = scene().CreateObject("stray");
    engine::Handle<Object> hStray(&stray);
    scene().Destroy(parent);
    stray.transform().SetParent(&parent.transform());
    // The reverse of the case above: membership is decided by where an object hangs when the sweep
    // takes it, not by where it was when the request was made.
    EXPECT_TRUE(stray.IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(hStray);
}

// The disable handler of a dying object moves others across the edge of what dies with it.
TEST_F(CoreTest, ObjectsMovedDuringATeardownGoOrStayAsTheyWereTaken) {
    Object& keeper = scene().CreateObject("keeper");
    Object& doomed = scene().CreateObject("doomed");
    Object& leaving = scene().CreateObject("leaving", &doomed.transform());
    Object& joining = scene().CreateObject("joining");
    Probe* d = AddProbe(doomed, "d");
    AddProbe(leaving, "l");
    AddProbe(joining, "j");
    engine::Handle<Object> hLeaving(&leaving), hJoining(&joining);
    // Runs in the middle of the sweep, after the set of dying objects has been taken: doomed and
    // leaving are in it, joining is not.
    d->onDisable = [&] {
        leaving.transform().SetParent(&keeper.transform());  // already taken: still goes
        joining.transform().SetParent(&doomed.transform());  // goes with its new parent
    };
    Frames(1);
    trace.Take();
    scene().Destroy(doomed);
    Frames(1);
    // After d.OnDisable the taken pair finishes as a group, so leaving still gets both hooks
    // despite its new parent. Joining then goes as a separate round, disabled and destroyed after
    // l.OnDestroy.
    EXPECT_EQ(trace.Take(),
              "d.Update l.Update j.Update d.LateUpdate l.LateUpdate j.LateUpdate d.OnDisable "
              "l.OnDisable d.OnDestroy l.OnDestroy j.OnDisable j.OnDestroy");
    EXPECT_FALSE(hLeaving);
    EXPECT_FALSE(hJoining);
    // The object that moved here died anyway, so the surviving parent must not keep a child entry
    // pointing to it.
    EXPECT_TRUE(keeper.transform().children().empty());
    Frames(1);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(CoreTest, DestroyInOnDestroyIsFlushedInTheSameFrame) {
    Object& a = scene().CreateObject("a");
    Object& b = scene().CreateObject("b");
    Probe* pa = AddProbe(a, "a");
    AddProbe(b, "b");
    engine::Handle<Object> hb(&b);
    // This request arrives while the sweep is running. The sweep has to go on until no requests
    // are left, or b would live through one more frame.
    pa->onDestroy = [&] { scene().Destroy(b); };
    // Requested before the frame begins, yet the sweep comes at its end, so a still gets Start,
    // Update and LateUpdate in the frame that destroys it.
    scene().Destroy(a);
    trace.Take();
    Frames(1);
    EXPECT_FALSE(hb);
    EXPECT_EQ(trace.Take(),
              "a.Start b.Start a.Update b.Update a.LateUpdate b.LateUpdate a.OnDisable "
              "a.OnDestroy b.OnDisable b.OnDestroy");
}

TEST_F(CoreTest, SequenceStartedWhileBeingDestroyedDoesNotOutliveItsOwner) {
    Object& o = scene().CreateObject("o");
    Probe* p = AddProbe(o, "p");
    int ran = 0;
    auto later = [](int& n) -> Sequence {
        co_await engine::NextFrame();
        ++n;
    };
    // Both teardown hooks start a sequence, since each could leave one behind whose owner is gone
    // by the time it resumes.
    p->onDisable = [&] { p->StartSequence(later(ran)); };
    p->onDestroy = [&] { p->StartSequence(later(ran)); };
    scene().Destroy(o);
    // The first frame sweeps the object. The other two give a surviving sequence the chance to
    // resume and raise the counter.
    Frames(3);
    EXPECT_EQ(ran, 0);
    // The counter alone would miss a sequence that is parked but not resumed, so the scene's list
    // must be empty as well.
    EXPECT_EQ(scene().sequences().RunningCount(), 0u);
}

TEST_F(CoreTest, HandleOfAReusedSlotDoesNotReviveTheOldObject) {
    Object& a = scene().CreateObject("a");
    engine::Handle<Object> ha(&a);
    // Kept as a plain number because the object can't be asked for its slot once it has been
    // swept.
    const uint32_t slot = engine::detail::SlotOf(a).index;
    scene().Destroy(a);
    EXPECT_TRUE(ha);  // until the end of the frame
    Frames(1);
    EXPECT_FALSE(ha);
    Object& b = scene().CreateObject("b");
    // If the slot were not reused, the checks below would pass without testing anything, so the
    // test stops here.
    ASSERT_EQ(engine::detail::SlotOf(b).index, slot) << "the freed slot should be reused";
    engine::Handle<Object> hb(&b);
    // The slot is occupied again, yet the old handle stays empty. A handle therefore has to tell
    // apart successive occupants of a slot, not just remember its index.
    EXPECT_FALSE(ha);
    EXPECT_TRUE(hb);
    EXPECT_FALSE(ha == hb);
    // A handle whose target died compares equal to one that was never set, so both can be treated
    // as null.
    EXPECT_TRUE(engine::Handle<Object>() == ha);
}

// --- singletons and scenes -------------------------------------------------------------------

class Manager : public engine::SceneSingleton<Manager> {};

TEST_F(CoreTest, SceneSingletonInstanceIsSetAndCleared) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    Object& o = scene().CreateObject("manager");
    Manager* m = o.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m);
    // The instance stays set until the object is swept at the end of the frame, and only then can
    // another one be created, as happens below.
    scene().Destroy(o);
    Frames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
    // A replaced scene takes its singleton with it.
    scene().CreateObject("manager2").AddComponent<Manager>();
    ASSERT_NE(Manager::Instance(), nullptr);
    // No frame is running, so the old scene is torn down inside this call and the instance is
    // already cleared on the next line.
    eng.LoadScene("t");
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(CoreTest, LoadSceneDisablesThenDestroysTheOldSceneWhileItIsStillReachable) {
    Object& a = scene().CreateObject("a");
    Object& b = scene().CreateObject("b");
    Object& bc = scene().CreateObject("bc", &b.transform());
    Probe* pa = AddProbe(a, "a");
    AddProbe(b, "b");
    AddProbe(bc, "bc");
    Frames(1);
    trace.Take();
    // Teardown handlers may still look around the scene they are leaving.
    pa->onDestroy = [&] {
        trace.Add(Engine::Current().HasScene() && Engine::Current().scene().name() == "t" ? "found"
                                                                                          : "lost");
    };
    bool built = false;
    eng.RegisterScene("next", [&](Scene& s) {
        built = true;
        s.CreateObject("fresh");
    });
    eng.LoadScene("next");
    // The whole scene is disabled before anything in it is destroyed, the same two passes as for a
    // single destroyed tree. A handler in OnDisable can thus still use objects anywhere in the
    // scene.
    EXPECT_EQ(trace.Take(),
              "a.OnDisable b.OnDisable bc.OnDisable a.OnDestroy found b.OnDestroy bc.OnDestroy");
    EXPECT_TRUE(built);
    EXPECT_EQ(scene().name(), "next");
    EXPECT_NE(scene().Find("fresh"), nullptr);
}

TEST_F(CoreTest, LoadSceneDuringAFrameWaitsForTheNextFrame) {
    Object& o = scene().CreateObject("o");
    Probe* p = AddProbe(o, "p");
    eng.RegisterScene("next", [](Scene& s) { s.CreateObject("fresh"); });
    // Loading at once here would destroy the component whose Update is running, so the engine
    // keeps the request for later.
    p->onUpdate = [&] { eng.LoadScene("next"); };
    Frames(1);
    EXPECT_EQ(scene().name(), "t");
    EXPECT_EQ(trace.Take(), "p.Awake p.OnEnable p.Start p.Update p.LateUpdate");
    Frames(1);
    // The load comes first in the next frame: the old scene gets no further Update, just its
    // teardown hooks.
    EXPECT_EQ(trace.Take(), "p.OnDisable p.OnDestroy");
    EXPECT_EQ(scene().name(), "next");
}

// A boot scene that moves on as soon as it is built must not pull its own scene away
// from under its builder.
class LoadsOnAwake : public Component {
  public:
    explicit LoadsOnAwake(std::string target) : target_(std::move(target)) {}
    void Awake() override { Engine::Current().LoadScene(target_); }

  private:
    std::string target_;
};

TEST_F(CoreTest, LoadSceneFromABuildingSceneWaitsForTheNextFrame) {
    eng.RegisterScene("game", [](Scene& s) { s.CreateObject("game-root"); });
    eng.RegisterScene("boot", [&](Scene& s) {
        Object& o = s.CreateObject("boot-root");
        // Added ahead of the component that triggers the load, so the trace covers the life of the
        // boot scene from before the request.
        o.AddComponent<Probe>(trace, "boot");
        o.AddComponent<LoadsOnAwake>("game");
        o.name = "boot-root-built";  // the builder goes on after that Awake
    });
    eng.LoadScene("boot");
    EXPECT_EQ(scene().name(), "boot");
    // The object is found under the name given after the load request, which shows that the
    // builder ran to its end on a live scene.
    EXPECT_NE(scene().Find("boot-root-built"), nullptr);
    Frames(1);
    EXPECT_EQ(scene().name(), "game");
    EXPECT_NE(scene().Find("game-root"), nullptr);
    // No boot.Start: the waiting load is carried out at the start of the frame, before the boot
    // scene's components would start.
    EXPECT_EQ(trace.Take(), "boot.Awake boot.OnEnable boot.OnDisable boot.OnDestroy");
}

TEST_F(CoreTest, AsyncLoadWaitsForActivation) {
    eng.RegisterScene("next", [](Scene&) {});
    auto load = eng.LoadSceneAsync("next");
    // Has to be set before the first frame, as a frame with activation allowed may complete the
    // load.
    load->allowSceneActivation = false;
    Frames(3);
    // While held back the progress stops at 0.9, so a loading screen should wait for that value
    // and not for 1.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(scene().name(), "t");
    load->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(scene().name(), "next");
}

// --- transform -------------------------------------------------------------------------------

void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Same rotation, either sign of the quaternion.
void ExpectSameRotation(Quat a, Quat b, const std::string& what) {
    // For unit quaternions the dot product is 1 or -1 when they describe the same rotation,
    // because q and -q turn a point the same way. Taking the absolute value accepts both.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << what;
}

// A parent pose, a point in the parent's space and where that point ends up in the world. The
// child stands on the point, so one row checks both the child's position and the point
// conversions.
struct PoseCase {
    const char* label;
    Vec3 parentPos, parentEuler, parentScale;
    Vec3 childLocal;
    Vec3 childWorld;  // expected
};

TEST_F(CoreTest, TransformComposesParentPose) {
    // The order is scale, then rotate, then move. In the last row (0, 0, 1) is scaled to (0, 0,
    // 2), turned by yaw 90 to (2, 0, 0) and moved by 5 to (7, 0, 0). Any other order gives a
    // different point.
    const PoseCase cases[] = {
        {"translate only", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
        {"scale then translate", {0, 0, 10}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 14}},
        {"yaw 90: local +x points to world -z",
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {1, 0, 0},
         {0, 0, -1}},
        {"pitch 90: local +z points down", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        {"roll 90: local +x points up", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"rotate, scale and move", {5, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {7, 0, 0}},
    };
    for (const auto& c : cases) {
        // The rows share one scene, so names repeat. The objects are reached by reference and not
        // by Find, which leaves duplicates without effect.
        Object& p = scene().CreateObject("p");
        Object& ch = scene().CreateObject("c", &p.transform());
        p.transform().SetLocalPosition(c.parentPos);
        p.transform().SetLocalEulerAngles(c.parentEuler);
        p.transform().SetLocalScale(c.parentScale);
        ch.transform().SetLocalPosition(c.childLocal);
        ExpectNear(ch.transform().position(), c.childWorld, c.label);
        // Converting the local point must agree with a child standing on it, and the inverse must
        // lead back to the same local point.
        ExpectNear(p.transform().TransformPoint(c.childLocal), c.childWorld, c.label);
        ExpectNear(p.transform().InverseTransformPoint(c.childWorld), c.childLocal, c.label);
        // Setting the world position writes the local one back.
        ch.transform().SetPosition(c.childWorld + Vec3(0, 1, 0));
        ExpectNear(ch.transform().position(), c.childWorld + Vec3(0, 1, 0), c.label);
    }
}

// Kept world poses are dropped only when something changes: setting what a transform already
// holds keeps them (and its pose version), a change of any bit reaches the children.
TEST_F(CoreTest, APoseChangesOnlyWhenAValueDoes) {
    Object& p = scene().CreateObject("p");
    Object& ch = scene().CreateObject("c", &p.transform());
    engine::Transform& tp = p.transform();
    engine::Transform& tc = ch.transform();
    // Starts the parent at (1, 2, 3) with the child one unit ahead, so the child stands at (1, 2,
    // 4) before the first row.
    tp.SetLocalPosition({1, 2, 3});
    ch.transform().SetLocalPosition({0, 0, 1});
    struct Row {
        const char* label;
        std::function<void()> set;
        bool moves;
    };
    // The rows run in order on the same two transforms, and each builds on what the earlier ones
    // left. Reordering them changes which calls count as a change.
    const Row rows[] = {
        {"the same position",
         [&] {
             tp.SetLocalPosition({1, 2, 3});
         },
         false},
        {"the same rotation", [&] { tp.SetLocalRotation(tp.localRotation()); }, false},
        {"the same scale",
         [&] {
             tp.SetLocalScale({1, 1, 1});
         },
         false},
        {"the same world position", [&] { tp.SetPosition(tp.position()); }, false},
        {"another position",
         [&] {
             tp.SetLocalPosition({1, 2, 4});
         },
         true},
        {"minus zero for zero",
         [&] {
             // Minus zero equals zero under ==, so this row passes only if the setter compares
             // bits. The sign can show up in results, so it counts as a change.
             tp.SetLocalRotation({-0.0f, 0, 0, 1});
         },
         true},
        {"another scale",
         [&] {
             tp.SetLocalScale({2, 1, 1});
         },
         true},
    };
    for (const Row& r : rows) {
        // Both versions are read before the change, so the comparison below covers exactly one
        // call of the setter.
        const uint64_t parent = tp.poseVersion(), child = tc.poseVersion();
        const Vec3 was = tc.position();
        r.set();
        EXPECT_EQ(tp.poseVersion() != parent, r.moves) << r.label;
        EXPECT_EQ(tc.poseVersion() != child, r.moves) << r.label << ": the child follows";
        if (!r.moves) {
            // Exact equality, not a tolerance: a setter that changes nothing must leave the kept
            // world pose as it was.
            EXPECT_EQ(tc.position(), was) << r.label;
        }
    }
    // The parent ended at (1, 2, 4) and the child's offset lies along z, which the last scale of
    // (2, 1, 1) leaves alone, giving z = 4 + 1 = 5.
    EXPECT_EQ(tc.position(), (Vec3{1, 2, 5})) << "the child stands where the last change put it";
}

// A change of position keeps the world rotations and scales below it, a change of rotation
// keeps the scales, and so on: after any mix of changes and reads, every world value is the one
// a chain built fresh from the same local values gives, bit for bit.
TEST_F(CoreTest, KeptWorldPosesMatchAFreshChainAfterEveryKindOfChange) {
    // A scene of its own, outside the engine, so the reference chains don't mix with the objects
    // under test. No frame runs for it, which is why its destroys are flushed by hand below.
    Scene fresh{"fresh"};
    engine::Transform* t[3];
    t[0] = &scene().CreateObject("a").transform();
    t[1] = &scene().CreateObject("b", t[0]).transform();
    t[2] = &scene().CreateObject("c", t[1]).transform();
    auto same = [](Vec3 x, Vec3 y) { return engine::SameBits(x, y); };
    // The fixed seed makes each run repeat the same steps, so a failing step number can be
    // reproduced.
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        // Unsigned arithmetic wraps by definition. The upper 24 bits divided by 2^24 give a
        // fraction from 0 to just under 1, and 24 bits fit a float exactly, so the division does
        // not round up to 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int step = 0; step < 300; ++step) {
        // Truncating a value below 2.99 gives index 0, 1 or 2 and can't reach 3, which would be
        // past the array. The switch draws its case from 0 to 4 in the same way.
        engine::Transform& at = *t[static_cast<int>(next(0, 2.99f))];
        switch (static_cast<int>(next(0, 4.99f))) {
            case 0:
                at.SetLocalPosition({next(-3, 3), next(-3, 3), next(-3, 3)});
                break;
            case 1:
                at.SetLocalEulerAngles({next(-90, 90), next(-180, 180), next(-90, 90)});
                break;
            case 2:
                // The z scale may be negative, so mirrored levels are covered too.
                at.SetLocalScale({next(0.5f, 2), next(0.5f, 2), next(-2, 2)});
                break;
            case 3:
                // Sets a world position, so the local one is worked out from the parent's world
                // pose, which may be stale at this moment.
                at.SetPosition({next(-3, 3), next(-3, 3), next(-3, 3)});
                break;
            case 4:  // the last one hangs under the first or the second, keeping its world pose
                // The new parent is drawn from the two transforms above, so no cycle can arise.
                // Another draw decides whether the world pose or the local values are kept.
                t[2]->SetParent(next(0, 1) < 0.5f ? t[0] : t[1], next(0, 1) < 0.5f);
                break;
        }
        // Reads of some values of some transforms, so some kept values are stale and some not.
        for (engine::Transform* r : t) {
            // The ranges overlap on purpose: 0.25 reads position and rotation, 0.55 rotation and
            // scale, 0.7 scale alone, and 0.8 or more reads nothing.
            const float pick = next(0, 1);
            if (pick < 0.3f) (void)r->position();
            if (pick > 0.2f && pick < 0.6f) (void)r->rotation();
            if (pick > 0.5f && pick < 0.8f) (void)r->lossyScale();
        }
        for (int i = 0; i < 3; ++i) {
            Object* chain[3] = {};
            engine::Transform* up = nullptr;
            // The same chain of local values, built from nothing.
            std::vector<const engine::Transform*> path;
            // Walks from the transform to its root and inserts at the front, so the path lists the
            // root first and each parent can be created before its child. It holds at most three
            // entries, which is what chain has room for.
            for (const engine::Transform* s = t[i]; s; s = s->parent())
                path.insert(path.begin(), s);
            for (size_t k = 0; k < path.size(); ++k) {
                chain[k] = &fresh.CreateObject("f", up);
                // Only local values are copied. The fresh chain has no kept world values from
                // earlier steps, so what it reports is worked out from these alone.
                chain[k]->transform().SetLocalPosition(path[k]->localPosition());
                chain[k]->transform().SetLocalRotation(path[k]->localRotation());
                chain[k]->transform().SetLocalScale(path[k]->localScale());
                up = &chain[k]->transform();
            }
            const engine::Transform& want = *up;
            SCOPED_TRACE("step " + std::to_string(step) + ", transform " + std::to_string(i));
            EXPECT_TRUE(same(t[i]->position(), want.position()));
            EXPECT_TRUE(engine::SameBits(t[i]->rotation(), want.rotation()));
            EXPECT_TRUE(same(t[i]->lossyScale(), want.lossyScale()));
            // Slots past the end of a short chain stay null. Destroying the root already dooms the
            // rest, and asking again for the others changes nothing.
            for (Object* o : chain)
                if (o) fresh.Destroy(*o);
            // Without this the reference objects would pile up, as up to three chains are built in
            // each of the 300 steps.
            fresh.FlushDestroys();
        }
        // One wrong value tends to spread into the steps after it, so the test stops at the first
        // failing step.
        if (HasFailure()) return;
    }
}

// Levels whose rotation is the identity skip the quaternion product for finite points; every
// result must still be the product's, bit for bit: signed zeros, denormals, the largest floats,
// and what infinities and NaNs make of it.
TEST_F(CoreTest, UnturnedLevelsGiveTheFullProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 points[] = {
        {1.5f, -2, 3},      {0, -0.0f, 0},   {-0.0f, -0.0f, -0.0f}, {1e-45f, -1e-40f, 0},
        {3e38f, -3e38f, 1}, {inf, 1, -0.0f}, {nan, 0, -0.0f},       {-0.0f, 2, -inf},
    };
    struct Level {
        const char* label;
        Quat rotation;
        Vec3 scale, position;
    };
    const Level levels[] = {
        {"identity", Quat::Identity(), {1, 1, 1}, {0, 0, 0}},
        {"identity, moved to -0", Quat::Identity(), {1, 1, 1}, {-0.0f, 0, -0.0f}},
        {"identity, scaled", Quat::Identity(), {2, -1, 0.5f}, {-1, 0, 4}},
        {"identity, a zero scale", Quat::Identity(), {0, 1, -0.0f}, {1, 2, 3}},
        {"identity with -0 parts", {-0.0f, 0, -0.0f, 1}, {1, 1, 1}, {0, -0.0f, 0}},
        {"turned", Quat::Euler({10, 20, 30}), {1, 2, 1}, {0.5f, 0, 0}},
    };
    // Same bits, or NaN on both sides (a NaN's payload is the compiler's choice).
    auto same = [](Vec3 a, Vec3 b) {
        // NaN differs from itself under == and its bits may vary, so two NaNs count as a match.
        // Everything else, including the sign of zero, must agree in its bits.
        auto one = [](float x, float y) {
            return engine::SameBits(x, y) || (std::isnan(x) && std::isnan(y));
        };
        return one(a.x, b.x) && one(a.y, b.y) && one(a.z, b.z);
    };
    // Sets what the inverse must give on a flattened axis: a scale of zero, of either sign, yields
    // 0 where a plain division would yield infinity or NaN.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    for (const Level& top : levels) {
        // Every pair of levels is tried, so an identity level is tested above, below and next to a
        // turned one.
        for (const Level& mid : levels) {
            engine::Transform& a = scene().CreateObject("a").transform();
            engine::Transform& b = scene().CreateObject("b", &a).transform();
            a.SetLocalEulerAngles({0, 90, 0});  // a turn undone below: the level is unturned again
            for (engine::Transform* t : {&a, &b}) {
                const Level& l = t == &a ? top : mid;
                t->SetLocalRotation(l.rotation);
                t->SetLocalScale(l.scale);
                t->SetLocalPosition(l.position);
            }
            engine::Transform& c = scene().CreateObject("c", &b).transform();
            // Must be a reference: the trace message below finds the point's index by subtracting
            // the array's address from that of v.
            for (const Vec3& v : points) {
                SCOPED_TRACE(std::string(top.label) + " above " + mid.label + ", point " +
                             std::to_string(&v - points));
                Vec3 up = v, down = v;
                // The expected world point, worked out with the full product at each level,
                // starting at the inner one: scale, rotate, move.
                for (const Level* l : {&mid, &top})
                    up = l->rotation * Vec3::Scale(up, l->scale) + l->position;
                // The way back runs from the outer level in, undoing the steps in reverse:
                // subtract the position, turn back, then divide by the scale.
                for (const Level* l : {&top, &mid}) {
                    const Vec3 q = l->rotation.Inverse() * (down - l->position);
                    down = {safe(q.x, l->scale.x), safe(q.y, l->scale.y), safe(q.z, l->scale.z)};
                }
                // A child standing on the point must land on the same bits as the direct
                // conversion, so both ways through the code are compared with one expected value.
                c.SetLocalPosition(v);
                EXPECT_TRUE(same(b.TransformPoint(v), up));
                EXPECT_TRUE(same(c.position(), up));
                EXPECT_TRUE(same(b.InverseTransformPoint(v), down));
            }
        }
    }
}

// Reading only a deep child's version is enough for it to change with any later move above
// it, whatever was or was not read in between.
TEST_F(CoreTest, AReadVersionChangesWithEveryLaterMoveAbove) {
    engine::Transform& a = scene().CreateObject("a").transform();
    engine::Transform& b = scene().CreateObject("b", &a).transform();
    engine::Transform& c = scene().CreateObject("c", &b).transform();
    struct Row {
        const char* label;
        std::function<void()> move;
    };
    // The rows build on each other and nothing is reset. Each move also runs twice, so "the top
    // grows" takes the scale from 1 to 4.
    const Row rows[] = {
        {"the top moves",
         [&] {
             a.SetLocalPosition(a.localPosition() + Vec3{1, 0, 0});
         }},
        {"the middle turns",
         [&] {
             b.Rotate({0, 10, 0});
         }},
        {"the top grows", [&] { a.SetLocalScale(a.localScale() * 2.0f); }},
        {"the middle moves twice",
         [&] {
             b.Translate({0, 1, 0});
             b.Translate({0, 1, 0});
         }},
        {"the top turns after a move",
         [&] {
             a.Translate({0, 0, 1});
             a.Rotate({5, 0, 0});
         }},
    };
    for (const Row& r : rows) {
        // Reads just the version and no position, the least a caller can do and still rely on
        // noticing the next move.
        const uint64_t seen = c.poseVersion();
        r.move();
        EXPECT_NE(c.poseVersion(), seen) << r.label;
        r.move();  // unread since: may or may not count again, but the world pose follows
        // Composes the middle level by hand from its local values and leaves the top one to
        // TransformPoint, so the expected point does not depend on what c or b has kept.
        const Vec3 want = a.TransformPoint(
            b.localRotation() * Vec3::Scale(c.localPosition(), b.localScale()) + b.localPosition());
        EXPECT_TRUE(engine::SameBits(c.position(), want)) << r.label;
    }
}

// Watchers see each moved transform once on their list, a child moving with its parent,
// until they take it off and look at it again; a transform nobody watches any more leaves the
// list.
TEST_F(CoreTest, WatchedTransformsGoOnTheirListOnceWhenTheyOrAParentMove) {
    engine::Transform& parent = scene().CreateObject("parent").transform();
    engine::Transform& watched = scene().CreateObject("watched", &parent).transform();
    engine::Transform& other = scene().CreateObject("other", &parent).transform();
    engine::Transform& grandchild = scene().CreateObject("grandchild", &other).transform();
    // Watch hands this list to the transforms, which live in the fixture's scene and outlast this
    // local. Each Watch is matched by an Unwatch before the test ends, so none of them is left
    // with a list that is gone.
    std::vector<engine::Transform*> moved;
    moved.reserve(4);
    watched.Watch(moved);
    grandchild.Watch(moved);
    grandchild.Watch(moved);  // two watchers, one list entry
    // What a watcher does: takes the moved ones off and reads where its transforms stand.
    auto takeAll = [&] {
        // Each transform has to be told that it is off the list before the list is cleared.
        // Otherwise it would still count as listed, and its next move would not be entered.
        for (engine::Transform* m : moved) m->TakenOffMovedList();
        moved.clear();
        (void)watched.poseVersion();
        (void)grandchild.poseVersion();
    };
    struct Row {
        const char* label;
        std::function<void()> change;
        std::vector<engine::Transform*> want;
    };
    // Rows run in order: the last one sets the position that "one moves twice" left behind, so it
    // counts as no change only after that row.
    const Row rows[] = {
        {"the parent moves: both watched ones below it",
         [&] {
             parent.SetLocalPosition({0, 0, 1});
         },
         {&watched, &grandchild}},
        {"one moves twice",
         [&] {
             watched.SetLocalPosition({1, 0, 0});
             watched.SetLocalScale({2, 2, 2});
         },
         {&watched}},
        {"an unwatched one moves alone",
         [&] {
             // The transform that moves has no watcher and stays off the list, but its watched
             // child is entered because the child's world pose moved with it.
             other.SetLocalRotation({0, 1, 0, 0});
         },
         {&grandchild}},
        {"set to what it holds",
         [&] {
             watched.SetLocalPosition({1, 0, 0});
         },
         {}},
    };
    for (const Row& r : rows) {
        // Empties the list and reads the versions before the change, so the row sees only the
        // entries its own change makes.
        takeAll();
        r.change();
        EXPECT_EQ(moved, r.want) << r.label;
    }
    // Leaving while listed takes it off the list; the first of two watchers leaving does not.
    takeAll();
    parent.SetLocalPosition({0, 0, 2});
    // Two watchers were registered, so this one leaving keeps the entry. The second Unwatch below
    // removes the transform from the list though it has not been taken off yet.
    grandchild.Unwatch();
    EXPECT_EQ(moved, (std::vector<engine::Transform*>{&watched, &grandchild}));
    grandchild.Unwatch();
    EXPECT_EQ(moved, (std::vector<engine::Transform*>{&watched}));
    EXPECT_FALSE(grandchild.watched());
    takeAll();
    parent.SetLocalPosition({0, 0, 3});
    EXPECT_EQ(moved, (std::vector<engine::Transform*>{&watched}));
    watched.Unwatch();
    EXPECT_TRUE(moved.empty());
}

TEST_F(CoreTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30},   {0, 270, 0},    {45, 0, 0},
                          {330, 15, 5}, {80, 200, 300}, {0, 0, 179.5f}, {300, 359, 1}};
    for (Vec3 e : cases) {
        Quat q = Quat::Euler(e);
        Vec3 back = q.ToEuler();
        // The rotations are compared and not the angles, because different angle triples can
        // describe the same rotation.
        ExpectSameRotation(Quat::Euler(back), q, "euler round trip");
        // ToEuler must give each angle from 0 up to but not including 360, so a turn of -30 reads
        // as 330.
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // Away from the pitch poles the angles themselves come back.
    ExpectNear(Quat::Euler({10, 20, 30}).ToEuler(), {10, 20, 30}, "angles", 1e-3f);
    ExpectNear(Quat::Euler({330, 15, 5}).ToEuler(), {330, 15, 5}, "angles", 1e-3f);
}

TEST_F(CoreTest, SetParentKeepsWorldPoseUnlessToldOtherwise) {
    Object& a = scene().CreateObject("a");
    a.transform().SetLocalPosition({1, 2, 3});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    a.transform().SetLocalScale({2, 2, 2});
    Object& o = scene().CreateObject("o");
    o.transform().SetLocalPosition({4, 5, 6});
    o.transform().SetLocalEulerAngles({0, 30, 0});
    o.transform().SetLocalScale({4, 4, 4});
    const Vec3 worldPos = o.transform().position();
    const Quat worldRot = o.transform().rotation();

    // Keeps the world pose by default, so the local values are rewritten: scale 4 under 2 becomes
    // 2, and yaw 30 under 90 becomes -60, read back as 300.
    o.transform().SetParent(&a.transform());
    EXPECT_EQ(o.transform().parent(), &a.transform());
    EXPECT_EQ(a.transform().childCount(), 1);
    ExpectNear(o.transform().position(), worldPos, "kept position");
    ExpectSameRotation(o.transform().rotation(), worldRot, "kept rotation");
    ExpectNear(o.transform().lossyScale(), {4, 4, 4}, "kept scale");
    ExpectNear(o.transform().localScale(), {2, 2, 2}, "local scale");
    ExpectNear(o.transform().localEulerAngles(), {0, 300, 0}, "local yaw", 1e-3f);

    // Back to the root: the pose still stays.
    o.transform().SetParent(nullptr);
    EXPECT_EQ(a.transform().childCount(), 0);
    ExpectNear(o.transform().localPosition(), worldPos, "root position");
    ExpectNear(o.transform().localScale(), {4, 4, 4}, "root scale");

    // Without keeping the world pose the local values carry over unchanged.
    o.transform().SetParent(&a.transform(), false);
    ExpectNear(o.transform().localPosition(), worldPos, "local kept");
    ExpectNear(o.transform().position(), a.transform().TransformPoint(worldPos), "moved");
}

TEST_F(CoreTest, DirectionsAndRotateFollowTheObjectsOwnAxes) {
    Object& o = scene().CreateObject("o");
    o.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(o.transform().forward(), {1, 0, 0}, "forward");
    ExpectNear(o.transform().right(), {0, 0, -1}, "right");
    ExpectNear(o.transform().up(), {0, 1, 0}, "up");
    // With yaw 90 the object's right axis is world -z, so pitching about it lifts forward from +x
    // to +y. About the world x axis forward would not have moved at all.
    o.transform().Rotate({-90, 0, 0});  // pitch up about its own right axis
    ExpectNear(o.transform().forward(), {0, 1, 0}, "pitched forward");
    // An object counts as a child of itself here, so callers that mean real descendants have to
    // rule out the object first.
    EXPECT_TRUE(o.transform().IsChildOf(o.transform()));
}

TEST(CoreDeathTest, ParentingUnderOwnChildIsRefused) {
    // In this style the test program is started again for the death check instead of continuing
    // from a fork, which suits code that may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The engine is built inside the statement, so it exists just in the process that dies. That
    // process must end with "own child" in its error output; accepting the cycle would let it
    // finish and fail the test.
    EXPECT_DEATH(
        {
            Engine eng;
            eng.RegisterScene("t", [](Scene&) {});
            eng.LoadScene("t");
            Object& a = eng.scene().CreateObject("a");
            Object& b = eng.scene().CreateObject("b", &a.transform());
            a.transform().SetParent(&b.transform());
        },
        "own child");
}

TEST(CoreDeathTest, SecondSingletonIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The two managers sit on different objects in the same scene, so the limit is one per scene
    // and not one per object. The first is still alive when the second is added.
    EXPECT_DEATH(
        {
            Engine eng;
            eng.RegisterScene("t", [](Scene&) {});
            eng.LoadScene("t");
            eng.scene().CreateObject("a").AddComponent<Manager>();
            eng.scene().CreateObject("b").AddComponent<Manager>();
        },
        "second instance");
}

}  // namespace
