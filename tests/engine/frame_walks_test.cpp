// Which components a frame's Start, FixedUpdate, Update and LateUpdate walks reach, in which
// order, and how changes made during a walk count: the scene keeps a list per hook and a list of
// components waiting for Start, and these pin that they behave as one walk over all components.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Object;
using engine::Scene;
namespace detail = engine::detail;

// Collects hook calls as one line of text, such as "a.Start a.Update", so a single string
// comparison checks both which hooks ran and in what order.
struct Trace {
    std::string text;
    void Add(const std::string& name, const char* hook) {
        text += (text.empty() ? "" : " ") + name + "." + hook;
    }
    // Returns the text and leaves the trace empty, so an expectation covers just the calls since
    // the previous Take. Tests also call it to drop setup noise such as OnEnable.
    std::string Take() { return std::exchange(text, {}); }
};

// Traces OnEnable and OnDisable, and runs `act` (once, then forgets it) from whichever hook a
// derived class traces.
class Traced : public Component {
  public:
    Traced(Trace& t, std::string n) : trace(t), name(std::move(n)) {}
    void OnEnable() override { trace.Add(name, "OnEnable"); }
    void OnDisable() override { trace.Add(name, "OnDisable"); }
    // Traces first and acts second, so whatever the action sets off, such as another component's
    // OnEnable, stands after this hook in the text.
    void Hear(const char* hook) {
        trace.Add(name, hook);
        // The action is moved out of the map before it runs, so it can't run a second time on a
        // later frame. A hook with no action finds an empty function here and does nothing more.
        if (auto fn = std::exchange(act[hook], nullptr)) fn();
    }
    Trace& trace;
    std::string name;
    std::map<std::string, std::function<void()>> act;
};

class StartOnly : public Traced {
  public:
    using Traced::Traced;
    void Start() override { Hear("Start"); }
};
class UpdateOnly : public Traced {
  public:
    using Traced::Traced;
    void Update() override { Hear("Update"); }
};
class LateOnly : public Traced {
  public:
    using Traced::Traced;
    void LateUpdate() override { Hear("LateUpdate"); }
};
class FixedOnly : public Traced {
  public:
    using Traced::Traced;
    void FixedUpdate() override { Hear("FixedUpdate"); }
};
class Every : public Traced {
  public:
    using Traced::Traced;
    void Start() override { Hear("Start"); }
    void FixedUpdate() override { Hear("FixedUpdate"); }
    void Update() override { Hear("Update"); }
    void LateUpdate() override { Hear("LateUpdate"); }
};
// Gets LateUpdate from its base and adds Update of its own.
class InheritsLate : public LateOnly {
  public:
    using LateOnly::LateOnly;
    void Update() override { Hear("Update"); }
};
// The overrides are private, so code outside the class can't name them, yet a virtual call through
// Component still reaches them. Hook detection has to cope with that.
class PrivateHooks : public Traced {
  public:
    using Traced::Traced;

  private:
    void Start() override { Hear("Start"); }
    void Update() override { Hear("Update"); }
};
// Two functions named Update make a plain mention of the member's address ambiguous, which hook
// detection has to survive without losing the real override.
class OverloadedUpdate : public Traced {
  public:
    using Traced::Traced;
    void Update() override { Hear("Update"); }
    // Has its own trace text, so a walk that picked this overload would show up as a mismatch.
    void Update(int) { Hear("Update(int)"); }
};
// Overrides OnEnable and OnDisable through Traced but none of the four frame hooks, so its
// expected hook mask is 0.
class NoFrameWork : public Traced {
  public:
    using Traced::Traced;
};

class FrameWalksTest : public ::testing::Test {
  protected:
    // The scene's setup function is empty, so a test starts with no objects but its own.
    FrameWalksTest() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
    }
    Scene& scene() { return eng.scene(); }
    // One fixed step per frame, so every frame traces one FixedUpdate.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(eng.time().fixedDeltaTime);
    }
    template <class T>
    T* Add(const std::string& name, Object* on = nullptr) {
        // Without `on`, the component gets a new object that shares its name; with it, the
        // component joins an object that may already hold others or be inactive.
        Object& o = on ? *on : scene().CreateObject(name);
        return o.AddComponent<T>(trace, name);
    }

    Trace trace;  // outlives the engine: unloading the scene still traces
    Engine eng;
};

TEST_F(FrameWalksTest, EachClassHearsTheHooksItOverridesOrInherits) {
    constexpr uint8_t kAll =
        detail::kStart | detail::kFixedUpdate | detail::kUpdate | detail::kLateUpdate;
    // One class per row. `add` is a closure because the class is a template argument and can't be
    // stored as data.
    struct Row {
        const char* label;
        uint8_t hooks;
        uint8_t expectedHooks;
        std::function<void()> add;
        std::string twoFrames;
    };
    // The expected mask and the expected trace are checked separately: the first pins what HooksOf
    // detects, the second what the walks then call.
    const std::vector<Row> rows = {
        {"start only", detail::HooksOf<StartOnly>(), detail::kStart,
         [this] { Add<StartOnly>("c"); }, "c.Start"},
        {"update only", detail::HooksOf<UpdateOnly>(), detail::kUpdate,
         [this] { Add<UpdateOnly>("c"); }, "c.Update c.Update"},
        {"every hook", detail::HooksOf<Every>(), kAll, [this] { Add<Every>("c"); },
         "c.Start c.FixedUpdate c.Update c.LateUpdate c.FixedUpdate c.Update c.LateUpdate"},
        {"inherited LateUpdate", detail::HooksOf<InheritsLate>(),
         detail::kUpdate | detail::kLateUpdate, [this] { Add<InheritsLate>("c"); },
         "c.Update c.LateUpdate c.Update c.LateUpdate"},
        // Out of reach or overloaded counts as overridden: called for nothing, never skipped.
        {"private overrides", detail::HooksOf<PrivateHooks>(), detail::kStart | detail::kUpdate,
         [this] { Add<PrivateHooks>("c"); }, "c.Start c.Update c.Update"},
        {"overloaded Update", detail::HooksOf<OverloadedUpdate>(), detail::kUpdate,
         [this] { Add<OverloadedUpdate>("c"); }, "c.Update c.Update"},
        {"no frame work", detail::HooksOf<NoFrameWork>(), 0, [this] { Add<NoFrameWork>("c"); }, ""},
        {"the base class", detail::HooksOf<Component>(), 0,
         [this] { scene().CreateObject("c").AddComponent<Component>(); }, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.hooks, row.expectedHooks) << row.label;
        row.add();
        // Adding the component traced OnEnable, which isn't part of the expected frames.
        trace.Take();
        // Two frames tell Start, heard once, from the hooks that repeat: the "every hook" row has
        // one c.Start but two of each other hook.
        Frames(2);
        EXPECT_EQ(trace.Take(), row.twoFrames) << row.label;
        // The rows share one scene, so each must clear up after itself. The loop is going through
        // the very list it destroys from, so it relies on Destroy leaving that list intact until
        // the sweep, which the next frame gives a chance to run.
        for (const auto& o : scene().objects()) scene().Destroy(*o);
        Frames(1);
        trace.Take();
    }
}

TEST_F(FrameWalksTest, EachWalkKeepsCreationOrderAcrossClasses) {
    Add<UpdateOnly>("u");
    Add<FixedOnly>("f");
    Add<Every>("e");
    Add<LateOnly>("l");
    Add<InheritsLate>("i");
    Add<StartOnly>("s");
    trace.Take();
    Frames(1);
    // One hook's walk finishes before the next begins. Creation order is u, f, e, l, i, s, and
    // each walk is that order with the classes lacking the hook left out: Update gives u, e, i and
    // LateUpdate gives e, l, i.
    EXPECT_EQ(trace.Take(),
              "e.Start s.Start f.FixedUpdate e.FixedUpdate u.Update e.Update i.Update "
              "e.LateUpdate l.LateUpdate i.LateUpdate");
}

TEST_F(FrameWalksTest, ComponentsAddedDuringAWalkJoinTheNextFrame) {
    Every* a = Add<Every>("a");
    // Gets a's own Start out of the way, so the Starts seen later belong to the added components.
    Frames(1);
    trace.Take();
    Object& o = a->object();
    // b and d join a's object while c gets a new one, so both ways of adding during a walk are
    // covered.
    a->act["FixedUpdate"] = [&] { Add<Every>("b", &o); };
    a->act["Update"] = [&] { Add<UpdateOnly>("c"); };
    a->act["LateUpdate"] = [&] { Add<LateOnly>("d", &o); };
    Frames(1);
    // b has every hook and appears before Update and LateUpdate have run, yet hears only OnEnable:
    // a component that hasn't started is left out of the rest of the frame too.
    EXPECT_EQ(trace.Take(), "a.FixedUpdate b.OnEnable a.Update c.OnEnable a.LateUpdate d.OnEnable");
    Frames(1);
    // All three now take part in creation order a, b, c, d. Only b overrides Start, so c and d go
    // straight to their own hooks.
    EXPECT_EQ(trace.Take(),
              "b.Start a.FixedUpdate b.FixedUpdate a.Update b.Update c.Update a.LateUpdate "
              "b.LateUpdate d.LateUpdate");
}

TEST_F(FrameWalksTest, EnabledStateCountsWhenTheWalkReachesTheComponent) {
    UpdateOnly* before = Add<UpdateOnly>("before");
    Every* a = Add<Every>("a");
    InheritsLate* after = Add<InheritsLate>("after");
    InheritsLate* flicker = Add<InheritsLate>("flicker");
    Frames(1);
    trace.Take();
    // Runs in the middle of the Update walk, whose order is before, a, after, flicker. One
    // component is behind the walk and two are ahead of it.
    a->act["Update"] = [&] {
        before->SetEnabled(false);  // already updated this frame
        after->SetEnabled(false);   // not reached yet: skipped, until LateUpdate
        flicker->SetEnabled(false);
        flicker->SetEnabled(true);  // live again when the walk gets there
    };
    // Both come back during the LateUpdate walk. `after` is still ahead of it and so hears
    // LateUpdate this frame; `before` has no LateUpdate and shows only its OnEnable.
    a->act["LateUpdate"] = [&] {
        after->SetEnabled(true);
        before->SetEnabled(true);
    };
    Frames(1);
    // The enabled state is read per component and per walk, not once per frame: `after` misses
    // Update but gets LateUpdate in the same frame.
    EXPECT_EQ(trace.Take(),
              "a.FixedUpdate before.Update a.Update before.OnDisable after.OnDisable "
              "flicker.OnDisable flicker.OnEnable flicker.Update a.LateUpdate after.OnEnable "
              "before.OnEnable after.LateUpdate flicker.LateUpdate");
    // The actions are used up, so this is an ordinary frame. It shows that disabling and enabling
    // cost no component its place in the order.
    Frames(1);
    EXPECT_EQ(trace.Take(),
              "a.FixedUpdate before.Update a.Update after.Update flicker.Update a.LateUpdate "
              "after.LateUpdate flicker.LateUpdate");
}

TEST_F(FrameWalksTest, StartsFollowCreationOrderNotTheOrderTheyWentLive) {
    Object& pool0 = scene().CreateObject("pool0");
    // Deactivated before the component is added, so "early" isn't live on creation and traces no
    // OnEnable until the object is activated.
    pool0.SetActive(false);
    Add<Every>("early", &pool0);
    Object& pool1 = scene().CreateObject("pool1");
    pool1.SetActive(false);
    Add<StartOnly>("p1", &pool1);
    Add<StartOnly>("p2");
    Object& pool3 = scene().CreateObject("pool3");
    pool3.SetActive(false);
    Add<StartOnly>("p3", &pool3);
    Add<StartOnly>("p4");
    Add<Every>("late");
    // pool3 is activated before pool1, and p2, p4 and late were live before either. Starting in
    // the order they went live would put p1 last; creation order puts it first.
    pool3.SetActive(true);
    pool1.SetActive(true);
    trace.Take();
    Frames(1);
    EXPECT_EQ(trace.Take(),
              "p1.Start p2.Start p3.Start p4.Start late.Start late.FixedUpdate late.Update "
              "late.LateUpdate");
    // Started frames after the others, it still comes first in every walk.
    pool0.SetActive(true);
    Frames(1);
    EXPECT_EQ(trace.Take(),
              "early.OnEnable early.Start early.FixedUpdate late.FixedUpdate early.Update "
              "late.Update early.LateUpdate late.LateUpdate");
}

TEST_F(FrameWalksTest, GoingLiveDuringTheStartWalkStartsNowOnlyAheadOfIt) {
    StartOnly* a = Add<StartOnly>("a");
    StartOnly* behind = Add<StartOnly>("behind");
    // Unlike the pooled ones below, `behind` and `ahead` have been live once, without a frame in
    // between, before they are disabled. Both kinds of waiting component are tested.
    behind->SetEnabled(false);
    // Two never live yet: they join the pending list behind the walk when they go live.
    Object& pool = scene().CreateObject("pool");
    pool.SetActive(false);
    Add<StartOnly>("pooled1", &pool);
    Add<StartOnly>("pooled2", &pool);
    StartOnly* c = Add<StartOnly>("c");
    StartOnly* ahead = Add<StartOnly>("ahead");
    ahead->SetEnabled(false);
    // The walk stands at the first component, so `ahead` goes live in front of it and can still
    // start this frame.
    a->act["Start"] = [&] {
        ahead->SetEnabled(true);
        Add<StartOnly>("created");  // created during the walk: next frame
    };
    c->act["Start"] = [&] {  // the walk has passed these
        behind->SetEnabled(true);
        pool.SetActive(true);
    };
    trace.Take();
    Frames(1);
    // `ahead` starts last, in its own place after c, not at the moment it is enabled. The other
    // four go live this frame but only trace OnEnable.
    EXPECT_EQ(trace.Take(),
              "a.Start ahead.OnEnable created.OnEnable c.Start behind.OnEnable pooled1.OnEnable "
              "pooled2.OnEnable ahead.Start");
    Frames(1);
    // The deferred ones start in creation order: `created` went live first of the four, during
    // a.Start, but was created last.
    EXPECT_EQ(trace.Take(), "behind.Start pooled1.Start pooled2.Start created.Start");
    Frames(1);
    // Nothing is left waiting, so no component starts a second time.
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(FrameWalksTest, AStartThatDisablesOneAheadDefersIt) {
    StartOnly* a = Add<StartOnly>("a");
    StartOnly* b = Add<StartOnly>("b");
    a->act["Start"] = [&] { b->SetEnabled(false); };
    trace.Take();
    // The second frame shows that b, still disabled, keeps waiting and isn't started late.
    Frames(2);
    EXPECT_EQ(trace.Take(), "a.Start b.OnDisable");
    b->SetEnabled(true);
    Frames(1);
    // Being skipped didn't lose b its Start; it comes on the first frame that finds b enabled.
    EXPECT_EQ(trace.Take(), "b.OnEnable b.Start");
}

TEST_F(FrameWalksTest, PooledComponentsStartOnceWhenFirstLiveAtAFrame) {
    Object& pooled = scene().CreateObject("pooled");
    pooled.SetActive(false);
    Every* p = Add<Every>("p", &pooled);
    // However many frames pass, an inactive component hears nothing, not even Start.
    Frames(50);
    EXPECT_EQ(trace.Take(), "");
    // Live and back before any frame saw it: no Start yet.
    pooled.SetActive(true);
    pooled.SetActive(false);
    // A frame between the two flickers. p has been live by now but isn't at this moment, so the
    // frame must not start it.
    Frames(1);
    pooled.SetActive(true);
    pooled.SetActive(false);
    pooled.SetActive(true);
    EXPECT_EQ(trace.Take(), "p.OnEnable p.OnDisable p.OnEnable p.OnDisable p.OnEnable");
    // p has gone live three times by now and still gets exactly one Start.
    Frames(1);
    EXPECT_EQ(trace.Take(), "p.Start p.FixedUpdate p.Update p.LateUpdate");
    // From here p has already started, so going inactive and coming back brings OnDisable and
    // OnEnable but no second Start.
    pooled.SetActive(false);
    Frames(3);
    pooled.SetActive(true);
    Frames(1);
    EXPECT_EQ(trace.Take(), "p.OnDisable p.OnEnable p.FixedUpdate p.Update p.LateUpdate");
    EXPECT_TRUE(p->isActiveAndEnabled());
}

TEST_F(FrameWalksTest, DestroyedBeforeItsFirstFrameNeverStarts) {
    UpdateOnly* a = Add<UpdateOnly>("a");
    Frames(1);
    // Creates and destroys inside one Update walk, so `doomed` is waiting for Start when it goes.
    // The pointer isn't used after the Destroy.
    a->act["Update"] = [&] {
        Every* doomed = Add<Every>("doomed");
        scene().Destroy(doomed->object());
    };
    trace.Take();
    Frames(3);
    // `doomed` overrides every hook, so any walk that still reached it in the three frames would
    // show. It hears just the OnEnable and OnDisable pair.
    EXPECT_EQ(trace.Take(), "a.Update doomed.OnEnable doomed.OnDisable a.Update a.Update");
}

// The sweep takes out exactly the destroyed, wherever they stand in creation order (the very
// first component and object of the scene included), and the survivors keep their order in every
// walk and in the scene's object list.
TEST_F(FrameWalksTest, TheSweepTakesOutTheDestroyedWhereverTheyStand) {
    struct Row {
        const char* label;
        std::vector<const char*> destroy;
        const char* parentOfFirst;  // "a" hangs under this one first, if set
        // One-letter names with single spaces between them. The loop that builds the expected
        // trace and the count check below both depend on that layout.
        std::string survivors;
    };
    const std::vector<Row> rows = {
        {"the very first", {"a"}, nullptr, "b c d e"},
        {"the last", {"e"}, nullptr, "a b c d"},
        {"one in the middle", {"c"}, nullptr, "a b d e"},
        {"several apart", {"b", "d"}, nullptr, "a c e"},
        {"an earlier child under a later parent", {"d"}, "d", "b c e"},
        {"all", {"a", "b", "c", "d", "e"}, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        eng.LoadScene("t");  // a fresh scene: its first component and object come first of all
        Scene& s = scene();
        std::map<std::string, Object*> made;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            made[name] = &s.CreateObject(name);
            made[name]->AddComponent<Every>(trace, name);
        }
        // Destroying the parent takes the child along. In the "d" row, "a" was created before its
        // parent, so the sweep has to take out two entries, the child standing earlier, and leave
        // "b c e".
        if (row.parentOfFirst)
            made["a"]->transform().SetParent(&made[row.parentOfFirst]->transform());
        // Runs the Starts, so that the frame compared below holds only the three repeating hooks.
        Frames(1);
        for (const char* name : row.destroy) s.Destroy(*made[name]);
        // Gives the sweep a frame to run in. The trace of the destruction is dropped afterwards
        // and only a settled frame is compared.
        Frames(1);
        trace.Take();
        Frames(1);
        std::string expected;
        // Builds the hooks in walk order with the survivors inside each, stepping two characters
        // at a time: "a c e" gives a.FixedUpdate c.FixedUpdate e.FixedUpdate, then the same for
        // the other hooks.
        for (const char* hook : {"FixedUpdate", "Update", "LateUpdate"})
            for (size_t i = 0; i < row.survivors.size(); i += 2)
                expected += (expected.empty() ? "" : " ") + row.survivors.substr(i, 1) + "." + hook;
        EXPECT_EQ(trace.Take(), expected);
        std::string names;
        for (const auto& o : s.objects()) names += (names.empty() ? "" : " ") + o->name;
        EXPECT_EQ(names, row.survivors);
        Frames(1);  // a later sweep with nothing to take
        // The number of names in the string: "a c e" has 5 characters, so (5 + 1) / 2 = 3, and the
        // empty string gives 1 / 2 = 0.
        EXPECT_EQ(s.ObjectCount(), (row.survivors.size() + 1) / 2);
        trace.Take();
    }
}

// Starting or sweeping inserts into and erases from the lists a walk is going through.
TEST(FrameWalksDeathTest, StartsAndSweepsWaitUntilNoWalkIsUnderWay) {
    // This style runs the test binary afresh for the child process instead of carrying on from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* label;
        std::function<void(Scene&)> call;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"RunStarts", [](Scene& s) { s.RunStarts(); }, "RunStarts during a frame walk"},
        {"FlushDestroys", [](Scene& s) { s.FlushDestroys(); }, "FlushDestroys during a frame walk"},
    };
    for (const Row& row : rows) {
        // The block runs in the child process, so it builds its own engine and scene. The call is
        // made from an Update hook, while that walk is under way, and the process must die with
        // the row's message.
        EXPECT_DEATH(
            {
                Engine eng;
                eng.RegisterScene("t", [](Scene&) {});
                eng.LoadScene("t");
                Trace trace;
                auto* u = eng.scene().CreateObject("u").AddComponent<UpdateOnly>(trace, "u");
                u->act["Update"] = [&] { row.call(eng.scene()); };
                eng.Frame(1.0f / 60);
            },
            row.message)
            << row.label;
    }
}

}  // namespace
