// GetComponent and its relatives: what they find through bases and interfaces, in which order,
// and that a remembered answer follows the components an object gains.
#include <gtest/gtest.h>

#include <functional>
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

// The label is what the tests compare, so two components of the same type on one object can still
// be told apart.
class Named : public Component {
  public:
    explicit Named(std::string l) : label(std::move(l)) {}
    std::string label;
};
// Sits beside Shape under Named, so a search for Shape or Box must pass over it while a search for
// Named stops at it.
class Plain : public Named {
  public:
    using Named::Named;
};
class Shape : public Named {
  public:
    using Named::Named;
};
class Box : public Shape {
  public:
    using Shape::Shape;
};
// An interface beside Component, as contacts are: its pointer is not the component's address.
class Hittable {
  public:
    virtual ~Hittable() = default;
    virtual std::string Who() const = 0;
};
// Answers to Crate, Box, Shape, Named, Component and Hittable alike. Hittable is the second base,
// so a lookup that reused the component's address for it without converting would hand back a
// wrong pointer.
class Crate : public Box, public Hittable {
  public:
    using Box::Box;
    std::string Who() const override { return label; }
};
// No test adds one to an object, so a lookup for it is always the miss case.
class Unrelated : public Component {};

// Twelve distinct types, more than an object remembers at once.
template <int N>
class Kind : public Component {};

// Turns a failed lookup into the text "none", so it shows up as a mismatch in the expectation and
// not as a null dereference.
std::string LabelOf(const Named* n) {
    return n ? n->label : "none";
}

class LookupTest : public ::testing::Test {
  protected:
    // The scene has to be registered before it is loaded by name. GoogleTest builds a new fixture
    // for each test, so objects don't carry over between tests.
    LookupTest() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
    }
    Scene& scene() { return eng.scene(); }
    Engine eng;
};

TEST_F(LookupTest, FindsTheFirstMatchThroughClassesBasesAndInterfaces) {
    Object& o = scene().CreateObject("o");
    o.AddComponent<Plain>("plain");
    o.AddComponent<Box>("box");
    o.AddComponent<Crate>("crate");
    o.AddComponent<Plain>("plain2");
    struct Row {
        const char* query;
        std::function<std::string(const Object&)> ask;
        std::string expected;
    };
    // The expected labels follow the order of adding: plain, box, crate, plain2. Shape, for
    // example, passes over "plain" and stops at "box", although "crate" is a Shape too.
    const std::vector<Row> rows = {
        {"exact class", [](const Object& x) { return LabelOf(x.GetComponent<Plain>()); }, "plain"},
        {"exact, behind others", [](const Object& x) { return LabelOf(x.GetComponent<Crate>()); },
         "crate"},
        {"base of two", [](const Object& x) { return LabelOf(x.GetComponent<Shape>()); }, "box"},
        {"class that is also a base",
         [](const Object& x) { return LabelOf(x.GetComponent<Box>()); }, "box"},
        {"interface",
         [](const Object& x) {
             const Hittable* h = x.GetComponent<Hittable>();
             return h ? h->Who() : "none";
         },
         "crate"},
        {"common base", [](const Object& x) { return LabelOf(x.GetComponent<Named>()); }, "plain"},
        {"none", [](const Object& x) { return x.GetComponent<Unrelated>() ? "found" : "none"; },
         "none"},
        {"const type", [](const Object& x) { return LabelOf(x.GetComponent<const Shape>()); },
         "box"},
    };
    // Asked in one order, then the other, then again: the remembered answers are the first ones.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 0; k < rows.size(); ++k) {
            // Pass 1 walks the eight rows from the back, so k = 0 asks rows[7]. An answer that
            // depended on which type was asked first would differ between passes.
            const Row& row = pass == 1 ? rows[rows.size() - 1 - k] : rows[k];
            EXPECT_EQ(row.ask(o), row.expected) << row.query << ", pass " << pass;
        }
    }
    // Every component matches its own base, so the answer has to be the first one in the list.
    EXPECT_EQ(o.GetComponent<Component>(), o.components()[0].get());
}

TEST_F(LookupTest, AnAddedComponentIsFoundAfterAnEarlierMiss) {
    Object& o = scene().CreateObject("o");
    o.AddComponent<Plain>("plain");
    // These two misses must come before the Crate is added: they give the object a "nothing found"
    // answer that the add has to make stale.
    EXPECT_EQ(o.GetComponent<Hittable>(), nullptr);
    EXPECT_EQ(o.GetComponent<Shape>(), nullptr);
    Crate* crate = o.AddComponent<Crate>("crate");
    // The cast gives the address of the Hittable part of the crate, which is what the lookup has
    // to return.
    EXPECT_EQ(o.GetComponent<Hittable>(), static_cast<Hittable*>(crate));
    EXPECT_EQ(o.GetComponent<Shape>(), crate);
    // A later match does not replace the first.
    o.AddComponent<Box>("box");
    EXPECT_EQ(LabelOf(o.GetComponent<Shape>()), "crate");
    EXPECT_EQ(LabelOf(o.GetComponent<Plain>()), "plain");
}

TEST_F(LookupTest, AComponentAddedInAwakeIsFoundByTheNextLookup) {
    // Looks itself up, then adds what it looked for, from inside its own Awake.
    class Grows : public Component {
      public:
        // Runs while the outer AddComponent of Grows is still in progress, so the object gains a
        // second component in the middle of the first add.
        void Awake() override {
            missed = object().GetComponent<Box>() == nullptr;
            added = object().AddComponent<Box>("grown");
        }
        // Starts false, so the expectation below also proves that Awake ran before AddComponent
        // returned. Without that, the final check could pass by comparing null with null.
        bool missed = false;
        Box* added = nullptr;
    };
    Object& o = scene().CreateObject("o");
    Grows* g = o.AddComponent<Grows>();
    EXPECT_TRUE(g->missed);
    EXPECT_EQ(o.GetComponent<Box>(), g->added);
}

TEST_F(LookupTest, MoreTypesThanItRemembersStillFindTheirOwn) {
    Object& o = scene().CreateObject("o");
    std::vector<Component*> added;
    // The sequence argument lets the compiler deduce N as 0 to 11. The comma folds run left to
    // right, so entry i of both vectors belongs to Kind<i> and the vectors can be compared whole.
    auto run = [&]<int... N>(std::integer_sequence<int, N...>) {
        (added.push_back(o.AddComponent<Kind<N>>()), ...);
        std::vector<Component*> found;
        for (int round = 0; round < 3; ++round) {
            found.clear();
            (found.push_back(o.GetComponent<Kind<N>>()), ...);
            EXPECT_EQ(found, added) << "round " << round;
            // Asks for a missing type between rounds, so a miss has to coexist with the twelve
            // hits.
            EXPECT_EQ(o.GetComponent<Unrelated>(), nullptr);
        }
    };
    run(std::make_integer_sequence<int, 12>{});
}

TEST_F(LookupTest, InChildrenSearchesDepthFirstAndSkipsInactiveUnlessAsked) {
    // The tree is root with children a and b, and a1 under a. Depth first therefore reaches a1
    // before b.
    Object& root = scene().CreateObject("root");
    root.AddComponent<Plain>("root");
    Object& a = scene().CreateObject("a", &root.transform());
    Object& a1 = scene().CreateObject("a1", &a.transform());
    Object& b = scene().CreateObject("b", &root.transform());
    a1.AddComponent<Crate>("a1 crate");
    a1.AddComponent<Box>("a1 box");
    b.AddComponent<Box>("b box");
    b.AddComponent<Crate>("b crate");
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Shape>()), "a1 crate");
    std::vector<Shape*> shapes;
    root.GetComponentsInChildren(shapes);
    std::vector<std::string> labels;
    for (Shape* s : shapes) labels.push_back(s->label);
    // Within one object the order of adding holds, so a1 lists its crate first and b its box
    // first.
    EXPECT_EQ(labels, (std::vector<std::string>{"a1 crate", "a1 box", "b box", "b crate"}));
    std::vector<Hittable*> hits;
    root.GetComponentsInChildren(hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->Who(), "a1 crate");
    EXPECT_EQ(hits[1]->Who(), "b crate");

    // Only a is switched off, yet a1 below it must drop out of the search as well.
    a.SetActive(false);
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Shape>()), "b box");
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Shape>(true)), "a1 crate");
    hits.clear();
    root.GetComponentsInChildren(hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->Who(), "b crate");
    hits.clear();
    root.GetComponentsInChildren(hits, true);
    EXPECT_EQ(hits.size(), 2u);
    // The object the search starts from is held to the same rule: root's own Plain is found only
    // when inactive objects are asked for.
    root.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Plain>(), nullptr);
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Plain>(true)), "root");
}

TEST_F(LookupTest, FindObjectOfTypeTakesTheFirstObjectThatCounts) {
    // Objects are created in the order off, doomed, later, early, last, and each expectation below
    // names the first of them that still counts.
    Object& off = scene().CreateObject("off");
    off.AddComponent<Crate>("off");
    off.SetActive(false);
    Object& doomed = scene().CreateObject("doomed");
    doomed.AddComponent<Crate>("doomed");
    Object& later = scene().CreateObject("later");
    later.AddComponent<Crate>("later");
    // A component added later to an earlier object still comes first: objects are in order.
    Object& early = scene().CreateObject("early");
    Object& last = scene().CreateObject("last");
    last.AddComponent<Box>("last");
    EXPECT_EQ(LabelOf(scene().FindObjectOfType<Box>()), "doomed");
    // No frame runs before the next lookup, so a destroyed object has to stop counting at once.
    scene().Destroy(doomed);
    EXPECT_EQ(LabelOf(scene().FindObjectOfType<Box>()), "later");
    EXPECT_EQ(LabelOf(scene().FindObjectOfType<Box>(true)), "off");
    // With later inactive and early still empty, last is the only candidate left.
    later.SetActive(false);
    EXPECT_EQ(LabelOf(scene().FindObjectOfType<Box>()), "last");
    // Early was created before last, so its crate wins although last got its box sooner.
    early.AddComponent<Crate>("early");
    EXPECT_EQ(LabelOf(scene().FindObjectOfType<Box>()), "early");
    const Hittable* h = scene().FindObjectOfType<Hittable>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Who(), "early");
    EXPECT_EQ(scene().FindObjectOfType<Unrelated>(true), nullptr);
}

}  // namespace
