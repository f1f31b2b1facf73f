// Event<Args...>: order, unsubscription, changes during a raise, nesting, tokens, dead owners,
// connections and what a component listens to.
#include "engine/event/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

using engine::Event;

// Checks in what order an event calls its handlers, and when subscribing, unsubscribing, closing a
// connection or losing an owner takes effect. In many tests the handlers append short marks to a
// shared log, which is taken and compared as one string, so a wrong order, a missing call and an
// extra call all show. Handlers that change the list or raise again from inside a call test what a
// running raise sees. The component tests run an engine, because a destroyed object goes only at
// the end of a frame.
struct Calls {
    std::string text;
    void Add(const std::string& s) { text += (text.empty() ? "" : " ") + s; }
    // Empties the log as it returns it, so the next check sees only the calls made since.
    std::string Take() { return std::exchange(text, {}); }
};

struct Listener {
    Listener(Calls& c, std::string n) : calls(c), name(std::move(n)) {}
    void M(int v) { calls.Add(name + ".M" + std::to_string(v)); }
    void N(int v) { calls.Add(name + ".N" + std::to_string(v)); }
    Calls& calls;
    std::string name;
};

TEST(EventTest, RaiseCallsSubscribersInOrderWithTheArguments) {
    Calls calls;
    Listener a(calls, "a"), b(calls, "b"), c(calls, "c");
    Event<int> ev;
    ev.Subscribe(&b, &Listener::M);
    ev.Subscribe(&a, &Listener::M);
    ev.Subscribe(&c, &Listener::N);
    ev.Subscribe(&a, &Listener::N);
    ev.Raise(7);
    EXPECT_EQ(calls.Take(), "b.M7 a.M7 c.N7 a.N7");
    ev(8);  // the call operator raises too
    EXPECT_EQ(calls.Take(), "b.M8 a.M8 c.N8 a.N8");
    EXPECT_EQ(ev.Count(), 4u);
}

TEST(EventTest, RaisingAnEmptyListDoesNothing) {
    Event<int> never;
    never.Raise(1);
    EXPECT_EQ(never.Count(), 0u);
    Calls calls;
    Listener a(calls, "a");
    Event<int> emptied;
    emptied.Subscribe(&a, &Listener::M);
    // Two ways to an empty list that once held a handler: by Unsubscribe here and by Clear below.
    emptied.Unsubscribe(&a, &Listener::M);
    emptied.Raise(1);
    emptied.Subscribe(&a, &Listener::M);
    emptied.Clear();
    emptied.Raise(2);
    EXPECT_EQ(calls.Take(), "");
}

// Ops: "+aM" subscribes a.M, "-aM" unsubscribes it; then one raise.
struct UnsubCase {
    const char* label;
    // Each op is read by position: sign, listener, method. For "+aM", "+bM", "+aM", "-aM" the
    // later a.M goes, and the list left is a.M, b.M.
    std::vector<std::string> ops;
    const char* raised;
};

TEST(EventTest, UnsubscribeRemovesExactlyOneMatchingEntry) {
    const UnsubCase cases[] = {
        {"only that owner", {"+aM", "+bM", "-aM"}, "b.M1"},
        {"same owner, other method stays", {"+aM", "+aN", "-aM"}, "a.N1"},
        {"other owner, same method stays", {"+aM", "+bM", "-bM"}, "a.M1"},
        {"one of two duplicates; the first keeps its place",
         {"+aM", "+bM", "+aM", "-aM"},
         "a.M1 b.M1"},
        {"twice removes both", {"+aM", "+bM", "+aM", "-aM", "-aM"}, "b.M1"},
        {"no match is a no-op", {"+aM", "-bM", "-aN"}, "a.M1"},
        {"on an empty list", {"-aM"}, ""},
        {"resubscribe appends at the end", {"+aM", "+bM", "-aM", "+aM"}, "b.M1 a.M1"},
    };
    for (const auto& c : cases) {
        Calls calls;
        Listener a(calls, "a"), b(calls, "b");
        Event<int> ev;
        for (const std::string& op : c.ops) {
            Listener* who = op[1] == 'a' ? &a : &b;
            auto method = op[2] == 'M' ? &Listener::M : &Listener::N;
            if (op[0] == '+')
                ev.Subscribe(who, method);
            else
                ev.Unsubscribe(who, method);
        }
        ev.Raise(1);
        EXPECT_EQ(calls.Take(), c.raised) << c.label;
    }
}

// Changes made by handlers while a raise runs apply from the next raise.
struct Mutator {
    // Set by aggregate initialisation in this order: log, event, other listener. The members are
    // references, so a change made in a handler hits the very event being raised.
    Calls& calls;
    Event<int>& ev;
    Listener& other;
    void UnsubscribeOther(int v) {
        calls.Add("mut" + std::to_string(v));
        ev.Unsubscribe(&other, &Listener::M);
    }
    void SubscribeOther(int v) {
        calls.Add("mut" + std::to_string(v));
        ev.Subscribe(&other, &Listener::M);
    }
    void UnsubscribeSelf(int v) {
        calls.Add("self" + std::to_string(v));
        ev.Unsubscribe(this, &Mutator::UnsubscribeSelf);
    }
};

TEST(EventTest, UnsubscribeDuringRaiseTakesEffectOnTheNextRaise) {
    Calls calls;
    Event<int> ev;
    Listener b(calls, "b");
    Mutator m{calls, ev, b};
    ev.Subscribe(&m, &Mutator::UnsubscribeOther);
    ev.Subscribe(&b, &Listener::M);
    // b is already unsubscribed when its turn comes, yet this raise still calls it.
    ev.Raise(1);
    EXPECT_EQ(calls.Take(), "mut1 b.M1");
    // The mutator runs again and finds no b.M to remove, which is a no-op.
    ev.Raise(2);
    EXPECT_EQ(calls.Take(), "mut2");
}

TEST(EventTest, SubscribeDuringRaiseTakesEffectOnTheNextRaise) {
    Calls calls;
    Event<int> ev;
    Listener b(calls, "b");
    Mutator m{calls, ev, b};
    ev.Subscribe(&m, &Mutator::SubscribeOther);
    ev.Raise(1);
    EXPECT_EQ(calls.Take(), "mut1");
    // b joined during raise 1 and is called once here; the second b added during this raise waits,
    // which makes three entries: m, b, b.
    ev.Raise(2);
    EXPECT_EQ(calls.Take(), "mut2 b.M2");
    EXPECT_EQ(ev.Count(), 3u);
}

TEST(EventTest, HandlerMayUnsubscribeItselfWhileRaised) {
    Calls calls;
    Event<int> ev;
    Listener b(calls, "b");
    Mutator m{calls, ev, b};
    ev.Subscribe(&m, &Mutator::UnsubscribeSelf);
    ev.Subscribe(&b, &Listener::M);
    // b stands right after the handler that removes itself, so a skipped neighbour would show as a
    // missing b.M1.
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls.Take(), "self1 b.M1 b.M2");
}

TEST(EventTest, NestedRaiseRunsTheWholeListInsideTheOuterOne) {
    Calls calls;
    Event<int> ev;
    Listener b(calls, "b");
    int depth = 0;
    ev.Subscribe(&depth, [&](int v) {
        calls.Add("outer" + std::to_string(v));
        // Only the first call raises again, or the recursion would not end. The inner raise of 2
        // runs this handler and b in full before the outer raise gets to b, hence b.M2 ahead of
        // b.M1.
        if (depth++ == 0) ev.Raise(v + 1);
    });
    ev.Subscribe(&b, &Listener::M);
    ev.Raise(1);
    EXPECT_EQ(calls.Take(), "outer1 outer2 b.M2 b.M1");
}

TEST(EventTest, LambdaTokensUnsubscribeOnlyTheirOwnLambdas) {
    Calls calls;
    Event<int> ev;
    Listener a(calls, "a");
    int tokenA = 0, tokenB = 0;
    ev.Subscribe(&a, &Listener::M);  // a member under the same address as a token below
    ev.Subscribe(&a, [&](int v) { calls.Add("lambdaA" + std::to_string(v)); });
    ev.Subscribe(&tokenA, [&](int v) { calls.Add("tokenA" + std::to_string(v)); });
    ev.Subscribe(&tokenB, [&](int v) { calls.Add("tokenB" + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(calls.Take(), "a.M1 lambdaA1 tokenA1 tokenB1");
    ev.Unsubscribe(&a);  // the lambda under a's address, not a's member handler
    ev.Unsubscribe(&tokenA);
    ev.Unsubscribe(&tokenA);  // nothing left under it
    ev.Raise(2);
    EXPECT_EQ(calls.Take(), "a.M2 tokenB2");
    // The member handler goes only when its method is named too.
    ev.Unsubscribe(&a, &Listener::M);
    ev.Raise(3);
    EXPECT_EQ(calls.Take(), "tokenB3");
}

TEST(EventTest, ArgumentsReachEveryHandlerUnchanged) {
    Event<std::string, int&> ev;
    std::vector<std::string> seen;
    int token = 0;
    for (int i = 0; i < 3; ++i) {
        // Three lambdas under a single token: a repeated token adds an entry and does not replace
        // the earlier one.
        ev.Subscribe(&token, [&](std::string s, int& total) {
            seen.push_back(s);
            s += "!";  // a handler's copy, not the next handler's
            ++total;
        });
    }
    int total = 0;
    ev.Raise("a rather long text that does not fit a small-string buffer", total);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& s : seen)
        EXPECT_EQ(s, "a rather long text that does not fit a small-string buffer");
    EXPECT_EQ(total, 3);  // by-reference arguments are shared
}

// A component that forgot to unsubscribe is skipped once its object is gone.
class Forgetful : public engine::Component {
  public:
    // The counter belongs to the test, so it can still be read after the component is destroyed.
    explicit Forgetful(int& hits) : hits_(hits) {}
    void OnHit(int) { ++hits_; }

  private:
    int& hits_;
};

TEST(EventTest, DestroyedComponentOwnerIsSkipped) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    Event<int> ev;
    int hits = 0;
    engine::Object& o = eng.scene().CreateObject("o");
    Forgetful* f = o.AddComponent<Forgetful>(hits);
    ev.Subscribe(f, &Forgetful::OnHit);
    eng.scene().Destroy(o);
    ev.Raise(1);  // still there until the end of the frame
    EXPECT_EQ(hits, 1);
    // The object goes at the end of this frame; from then on the entry must not call into the
    // destroyed component.
    eng.Frame(1.0f / 60);
    ev.Raise(2);
    EXPECT_EQ(hits, 1);
    // A new object in the freed slot does not bring the old entry back.
    engine::Object& again = eng.scene().CreateObject("again");
    // This component never subscribes, so a hit could only come from the old entry taking it for
    // its owner.
    again.AddComponent<Forgetful>(hits);
    ev.Raise(3);
    EXPECT_EQ(hits, 1);
}

TEST(EventTest, AConnectionClosesItsOwnSubscriptionOnlyAndOnce) {
    Calls calls;
    Listener a(calls, "a"), b(calls, "b");
    Event<int> ev;
    engine::Connection first = ev.Subscribe(&a, &Listener::M);
    engine::Connection second = ev.Subscribe(&a, &Listener::M);  // the same handler twice
    engine::Connection other = ev.Subscribe(&b, &Listener::M);
    // a.M is listed twice and only this connection's entry goes, so raise 1 still calls a.M once,
    // before b.M.
    first.Close();
    EXPECT_FALSE(first.connected());
    EXPECT_TRUE(second.connected());
    ev.Raise(1);
    EXPECT_EQ(calls.Take(), "a.M1 b.M1");
    first.Close();  // again: nothing more goes
    ev.Raise(2);
    EXPECT_EQ(calls.Take(), "a.M2 b.M2");
    // The subscription moves along with the connection, so closing the new holder ends it.
    engine::Connection moved = std::move(second);
    moved.Close();
    ev.Raise(3);
    EXPECT_EQ(calls.Take(), "b.M3");
}

TEST(EventTest, AConnectionMayOutliveItsEvent) {
    Calls calls;
    Listener a(calls, "a");
    engine::Connection c;
    {
        Event<int> ev;
        c = ev.Subscribe(&a, &Listener::M);
        EXPECT_TRUE(c.connected());
        ev.Clear();
        EXPECT_FALSE(c.connected()) << "cleared with the rest";
        // Subscribed again so that the event dies with a live entry; the connection then has to
        // report the loss by itself.
        c = ev.Subscribe(&a, &Listener::M);
    }
    EXPECT_FALSE(c.connected());
    c.Close();  // must not touch the freed event
}

TEST(EventTest, ScopedConnectionClosesWhenItGoesAndWhenReplaced) {
    Calls calls;
    Listener a(calls, "a"), b(calls, "b");
    Event<int> ev;
    {
        engine::ScopedConnection scoped = ev.Subscribe(&a, &Listener::M);
        ev.Raise(1);
        // The new subscription is made first, then the assignment closes the old one; otherwise
        // raise 2 would reach a as well.
        scoped = ev.Subscribe(&b, &Listener::M);
        ev.Raise(2);
    }
    ev.Raise(3);
    EXPECT_EQ(calls.Take(), "a.M1 b.M2");
    EXPECT_EQ(ev.Count(), 0u);
}

// Listens while enabled, as a component of the game does.
class Hearer : public engine::Component {
  public:
    Hearer(Event<int>& ev, std::vector<int>& heard) : ev_(ev), heard_(heard) {}
    // Runs at each enabling. There is no matching OnDisable here: the tests rely on the component
    // base to close what Listen opened.
    void OnEnable() override { Listen(ev_, this, &Hearer::OnHit); }
    void OnHit(int v) { heard_.push_back(v); }

  private:
    Event<int>& ev_;
    std::vector<int>& heard_;
};

TEST(EventTest, AComponentListensOnlyWhileEnabledAndAlive) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    Event<int> ev;
    std::vector<int> heard;
    engine::Object& o = eng.scene().CreateObject("o");
    // Adding to an active object enables the component at once, so raise 1 is heard with no frame
    // run.
    Hearer* h = o.AddComponent<Hearer>(ev, heard);
    ev.Raise(1);
    h->SetEnabled(false);
    ev.Raise(2);
    h->SetEnabled(true);
    ev.Raise(3);
    // Switching the object off counts as disabling its components, so 4 is not heard.
    o.SetActive(false);
    ev.Raise(4);
    o.SetActive(true);
    EXPECT_EQ(ev.Count(), 1u) << "enabling again listens once, not twice";
    ev.Raise(5);
    eng.scene().Destroy(o);
    eng.Frame(1.0f / 60);
    // Zero entries, not just no call: the destroyed component's connection was closed.
    EXPECT_EQ(ev.Count(), 0u);
    ev.Raise(6);
    EXPECT_EQ(heard, (std::vector<int>{1, 3, 5}));
}

TEST(EventTest, AComponentMayOutliveTheEventItListensTo) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    std::vector<int> heard;
    engine::Object& o = eng.scene().CreateObject("o");
    {
        // The component keeps a reference to this event, which dangles after the block; no
        // enabling may follow, as OnEnable would use it.
        Event<int> ev;
        o.AddComponent<Hearer>(ev, heard);
        ev.Raise(1);
    }
    o.SetActive(false);  // closes a connection to a freed event: must be harmless
    eng.scene().Destroy(o);
    eng.Frame(1.0f / 60);
    EXPECT_EQ(heard, std::vector<int>{1});
}

}  // namespace
