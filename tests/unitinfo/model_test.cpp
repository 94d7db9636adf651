// The model: names and entities, files, metas and their graphs, posing
// links, extensions with their variables, selectors, argument types and
// string constants, and the companions asked of the program.
#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSSet.h"
#include "unit_support.h"
#include "unitinfo/VNKSelector.h"

using namespace unit_test;

namespace {

// A companion that serves as a node: the file and line of a definition.
class Companion : public ZSObject, public VNKNode {
    ZS_CLASS(Companion, ZSObject)
public:
    ZSRef<ZSObject> file;
    int at = 0;
    ZSObject* filename() override { return file; }
    int line() override { return at; }
    void print(ZSObject* stream, bool) override { formac(stream, "<companion %d>", at); }
    // Each ZSRef field must be marked here, or the collector would not learn of the object through
    // this companion. The superclass then marks whatever it holds itself.
    void gcReference() override {
        file.mark();
        Super::gcReference();
    }
};
ZS_DEFINE_CLASS(Companion);

// Counts the companions asked for; extensions get nodes at lines 1, 2, ...
struct CountingHooks final : VNKSemanticsHooks {
    int extensions = 0, classes = 0, instances = 0, selectors = 0, strings = 0;
    // One letter per companion asked for, in the order of the requests: "e" extension, "c" class,
    // "i" instance, "s" selector. A "?" or "!" records a request made with the wrong kind of meta
    // or at the wrong moment, so a comparison with the plain letters also checks the state of the
    // model at each call.
    std::string order;
    ZSObject* semanticsForExtension(VNKExtension*) override {
        Companion* c = ZSObject::gcAlloc<Companion>();
        c->file.set(c, S("first.t"));
        // The running count serves as the line number, so an error message tells which request
        // made the companion. ExtensionRedefinition relies on this when it expects first.t:1 and
        // first.t:3.
        c->at = ++extensions;
        order += "e";
        return c;
    }
    ZSObject* semanticsForClass(VNKMeta* m) override {
        ++classes;
        order += m->classp() ? "c" : "?";
        return nullptr;
    }
    ZSObject* semanticsForInstance(VNKMeta* m) override {
        ++instances;
        order += m->classp() ? "?" : "i";
        // Both sides are linked before either companion is asked for.
        order += m->itsClass() && m->itsClass()->instance() == m ? "" : "!";
        return nullptr;
    }
    ZSObject* semanticsForSelector(VNKSelector* s) override {
        ++selectors;
        // Asked after the name, before the types.
        order += s->vnkName() && !s->inArgumentTypes() ? "s" : "!";
        // A companion need not be a node: a plain string is enough here, and the selector test
        // reads it back through semantics().
        return S("sel");
    }
    ZSObject* semanticsForString(VNKStringCST*) override {
        ++strings;
        return nullptr;
    }
};

class Model : public LibraryTest<> {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        vnk_set_semantics_hooks(&hooks);
        // The static counter outlives each fixture, so the tests work in units model1, model2 and
        // so on. Class names such as A can then recur from test to test without being a second
        // class of that name in one unit.
        static int n = 0;
        unit = VNKUnit::unitWithName(S(("model" + std::to_string(++n)).c_str()), nullptr);
        file = VNKFile::fileWithName(VNKName::nameWithInternal(S("m.t"), S("m.j")), unit);
    }
    void TearDown() override {
        // The hooks are a member of the fixture, so the library must let go of the pointer before
        // the fixture is destroyed.
        vnk_set_semantics_hooks(nullptr);
        LibraryTest::TearDown();
    }
    // Makes the instance meta and, with it, its class meta. A name already present in the unit
    // gives back the existing meta but counts an error, so a test that wants no errors calls this
    // once per name.
    VNKInstance* cls(const char* name) { return unit->metaWithName(S(name)); }
    CountingHooks hooks;
    VNKUnit* unit;
    VNKFile* file;
};

TEST_F(Model, NamesAndEntities) {
    VNKName* n = VNKName::nameWithInternal(S("Foo-bar"));
    EXPECT_EQ(str(n->external()), "Foo_bar");
    EXPECT_EQ(str(n), "[NAME: Foo-bar]");
    ZSMutableString* out = ZSMutableString::mutableString();
    // Given a stream, external and internal append to it instead of returning a string. Two calls
    // on one stream therefore leave both forms side by side.
    n->external(out);
    n->internal(out);
    EXPECT_EQ(str(out), "Foo_barFoo-bar");
    EXPECT_EQ(str(file->interfaceFilename()), "m.j");
    EXPECT_EQ(str(file->implementationFilename()), "m.t");
    EXPECT_FALSE(file->loadedInterface() || file->loadedImplementation() || file->loadedInfo());
    // The three loaded flags are separate: setting the one for the info leaves the interface flag
    // unset.
    file->setLoadedInfo();
    EXPECT_TRUE(file->loadedInfo());
    EXPECT_FALSE(file->loadedInterface());
    // Model objects are equal only to themselves, also as dictionary keys.
    VNKInstance* a = cls("A");
    // The same class name in another unit gives a different meta. The dictionary below must keep
    // both as keys although their names agree.
    VNKInstance* a2 = VNKUnit::unitWithName(S("model-other"), nullptr)->metaWithName(S("A"));
    EXPECT_EQ(a->equal(a), a);
    EXPECT_EQ(a->equal(a2), nullptr);
    ZSDictionary* d = ZSDictionary::dictionary();
    d->setObject(S("one"), a);
    d->setObject(S("two"), a2);
    EXPECT_EQ(d->length(), 2);
    EXPECT_EQ(str(d->objectForKey(a2)), "two");
    // The printed form holds the object's address in hexadecimal, which differs from run to run,
    // so the expected text is put together here.
    EXPECT_EQ(
        str(a), "#<VNKInstance " + [&] {
            char buf[32];
            snprintf(buf, sizeof buf, "%lx", (unsigned long)a);
            return std::string(buf);
        }() + " A>");
}

TEST_F(Model, SecondCompanionIsAnErrorAndReplaces) {
    VNKVariable* v = VNKVariable::variableWithName(S("x"), nullptr);
    ErrCapture err;
    v->setSemantics(S("first"));
    EXPECT_EQ(error_count, 0);
    v->setSemantics(S("second"));
    EXPECT_EQ(error_count, 1);
    EXPECT_EQ(str(v->semantics()), "second");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The address that follows in the message varies and is skipped; the check after this one
    // covers the rest of the message.
    EXPECT_EQ(err.text().rfind("unitinfo_tests: #<VNKVariable ", 0), 0u) << err.text();
    EXPECT_NE(err.text().find(": changing semantics from \"first\" to \"second\"\n"),
              std::string::npos)
        << err.text();
}

TEST_F(Model, InstanceAndClass) {
    // The list of metas is shared by all units, so positions are taken relative to its length
    // before the class is made: the instance lands at metas, its class at metas + 1.
    int metas = VNKMeta::numMetas();
    VNKInstance* x = cls("X");
    VNKMeta* k = x->itsClass();
    EXPECT_TRUE(k->classp());
    EXPECT_FALSE(x->classp());
    EXPECT_EQ(k->instance(), x);
    EXPECT_EQ(VNKMeta::numMetas(), metas + 2);
    EXPECT_EQ(vnk_all_metas()->_elementAtIndex(metas), x);
    EXPECT_EQ(vnk_all_metas()->_elementAtIndex(metas + 1), k);
    EXPECT_TRUE(k->isDirectBehaviourSub(vnk_any_instance));
    EXPECT_TRUE(x->isDirectBehaviourSub(vnk_any_instance));
    // The class companion is asked for first, although the instance comes first in the list of all
    // metas. The absence of "!" shows that the instance and class already pointed at each other.
    EXPECT_EQ(hooks.order, "ci");
    EXPECT_EQ(unit->instanceNamed(S("X")), x);
    // An instance meta has no instances.
    ErrCapture err;
    EXPECT_EQ(x->instance(), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: instance " + str(unit->vnkName()->internal()) +
                              ".X does not have instances\n");
    // A second class of one name in one unit.
    EXPECT_EQ(cls("X"), x);
    // One error comes from asking an instance meta for its instance, the other from the repeated
    // class name.
    EXPECT_EQ(error_count, 2);
    // The list has one entry before any extension exists, while the lookup of the main extension
    // still gives null. Code that walks the list must not take its length for the number of
    // extensions.
    EXPECT_EQ(x->extensions()->length(), 1);
    EXPECT_EQ(x->extensionNamed(nullptr), nullptr);
}

TEST_F(Model, LinkDeduplication) {
    VNKInstance* a = cls("A");
    VNKInstance* s = cls("S");
    a->addStateSuper(s);
    a->addBehaviourSuper(s); // already a state sub: nothing
    // The order of the two calls matters. A state link makes a later behaviour link to the same
    // super redundant, but a behaviour link does not stand in for a state link, as B shows below.
    EXPECT_EQ(a->numBehaviourSupers(), 0);
    EXPECT_FALSE(s->isDirectBehaviourSub(a));
    VNKInstance* b = cls("B");
    b->addBehaviourSuper(s);
    b->addStateSuper(s); // a behaviour sub only: the state link is added
    EXPECT_EQ(b->numStateSupers(), 1);
    EXPECT_EQ(s->numStateSubs(), 2);
    // Repeating a state link changes nothing either: A still has a single state super.
    a->addStateSuper(s);
    EXPECT_EQ(a->numStateSupers(), 1);
}

// A below B through a behaviour link, B below D through a state link, P
// posing as Q with M below Q.
TEST_F(Model, ProperSubQueries) {
    VNKInstance* a = cls("A");
    VNKInstance* b = cls("B");
    VNKInstance* d = cls("D");
    VNKInstance* p = cls("P");
    VNKInstance* q = cls("Q");
    VNKInstance* m = cls("M");
    a->addBehaviourSuper(b);
    b->addStateSuper(d);
    m->addStateSuper(q);
    q->setPoser(p);
    // The receiver is the candidate super and the argument the candidate sub. A state or behaviour
    // answer needs a path of that one kind: A reaches D over a behaviour link and then a state
    // link, so only the general query holds for D and A. M counts as below P because P poses as Q.
    // No meta is a proper sub of itself.
    struct {
        VNKMeta* receiver;
        VNKMeta* arg;
        bool sub, state, behaviour;
    } rows[] = {
        {d, a, true, false, false},  {d, b, true, true, false},   {b, a, true, false, true},
        {a, d, false, false, false}, {a, a, false, false, false}, {p, m, true, true, false},
        {q, m, true, true, false},   {m, p, false, false, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.receiver->isProperSub(r.arg), r.sub);
        EXPECT_EQ(r.receiver->isProperStateSub(r.arg), r.state);
        EXPECT_EQ(r.receiver->isProperBehaviourSub(r.arg), r.behaviour);
    }
    // The supers through which a meta is reached, the last match first.
    VNKInstance* c = cls("C");
    // C reaches D in two ways: through its state super B, which lies below D, and by a direct
    // behaviour link to D itself. Both supers belong in the answer, so the list reads D, B.
    c->addStateSuper(b);
    c->addBehaviourSuper(d);
    ZSCons* via = c->directSuperForProperSuper(d);
    ASSERT_NE(via, nullptr);
    EXPECT_EQ(via->car.get(), d);
    EXPECT_EQ(static_cast<ZSCons*>(via->cdr.get())->car.get(), b);
    EXPECT_EQ(c->directSuperForProperSuper(a), nullptr);
}

TEST_F(Model, PosingChains) {
    VNKInstance* a = cls("A");
    VNKInstance* b = cls("B");
    VNKInstance* d = cls("D");
    a->setPoser(b);
    // A already has a poser, so D is attached at the end of the chain and not in place of B. The
    // result is A posed by B, posed by D.
    a->setPoser(d);
    EXPECT_EQ(a->poser(), b);
    EXPECT_EQ(b->poser(), d);
    EXPECT_EQ(d->posed(), b);
    EXPECT_EQ(b->posed(), a);
    // posedSelf follows the posers to the end of the chain. posedSelfNot stops just before the
    // meta it is given: B when D is excluded, A when B is.
    EXPECT_EQ(a->posedSelf(), d);
    EXPECT_EQ(a->posedSelfNot(d), b);
    EXPECT_EQ(a->posedSelfNot(b), a);
    // The chain is searched from the receiver towards its posers only, so A finds D but D does not
    // find A.
    EXPECT_TRUE(a->posingChainHolds(d));
    EXPECT_FALSE(d->posingChainHolds(a));
}

TEST_F(Model, Extensions) {
    VNKInstance* a = cls("A");
    int before = file->items()->length();
    VNKExtension* main = VNKExtension::extensionWithName(nullptr, file, a);
    VNKExtension* named = VNKExtension::extensionWithName(S("Named"), file, a);
    EXPECT_EQ(hooks.extensions, 2);
    EXPECT_TRUE(main->isMainExtension());
    EXPECT_FALSE(named->isMainExtension());
    EXPECT_EQ(a->extensionNamed(nullptr), main);
    EXPECT_EQ(a->extensionNamed(S("Named")), named);
    EXPECT_EQ(a->extensions()->_elementAtIndex(0), main);
    EXPECT_EQ(a->extensions()->_elementAtIndex(1), named);
    EXPECT_EQ(file->items()->length(), before + 2);
    EXPECT_EQ(unit->extensions_->_elementAtIndex(unit->extensions_->length() - 1), named);
    EXPECT_EQ(str(main->container()), str(file));
    // Variables: none, then three in order of addition.
    EXPECT_EQ(named->numVariables(), 0);
    // Without variables the enumerator itself is null, not an empty one, so callers must test it
    // before asking for the next object.
    EXPECT_EQ(named->variables(), nullptr);
    EXPECT_EQ(named->staticVariables(), nullptr);
    EXPECT_FALSE(named->hasVariables());
    // The names are added out of alphabetical order, so the expected "cab" tells order of addition
    // from sorting.
    for (const char* n : {"c", "a", "b"})
        named->addVariable(VNKVariable::variableWithName(S(n), named));
    named->addStaticVariable(VNKVariable::variableWithName(S("s"), named));
    std::string order;
    ZSEnumerator* e = named->variables();
    for (ZSObject* v; (v = e->nextObject());)
        order += str(static_cast<VNKVariable*>(v)->vnkName()->internal());
    EXPECT_EQ(order, "cab");
    // Static variables are kept apart: "s" was added as well, yet the count stays at three.
    EXPECT_EQ(named->numVariables(), 3);
    EXPECT_TRUE(named->hasStaticVariables());
    EXPECT_EQ(str(static_cast<VNKVariable*>(named->staticVariables()->nextObject())->outputName()),
              "s");
}

// A redefinition is reported at the earlier companion, and nothing stored.
TEST_F(Model, ExtensionRedefinition) {
    VNKInstance* a = cls("A");
    VNKExtension* first = VNKExtension::extensionWithName(S("E"), file, a);
    ErrCapture err;
    // The refused extension has used up companion 2 by the time it is reported. The first main
    // extension below therefore gets companion 3, the line named in the second message.
    VNKExtension::extensionWithName(S("E"), file, a);
    VNKExtension::extensionWithName(nullptr, file, a);
    VNKExtension::extensionWithName(nullptr, file, a);
    std::string u = str(unit->vnkName()->internal());
    EXPECT_EQ(err.text(), "unitinfo_tests: redefinition of instance " + u +
                              ".A(E)\n"
                              "first.t:1: previous definition of instance " +
                              u +
                              ".A(E) was here\n"
                              "unitinfo_tests: redefinition of main extension of instance " +
                              u +
                              ".A\n"
                              "first.t:3: previous definition of main extension of instance " +
                              u + ".A was here\n");
    EXPECT_EQ(error_count, 2);
    EXPECT_EQ(a->extensionNamed(S("E")), first);
    // The main extension came after E and the length is still 2: it took the entry that was there
    // from the start.
    EXPECT_EQ(a->extensions()->length(), 2);
}

TEST_F(Model, Selectors) {
    EXPECT_EQ(VNKSelector::searchSelectorNamed(S("model_unknown")), nullptr);
    // The second search shows that the first did not create the selector it failed to find.
    EXPECT_EQ(VNKSelector::searchSelectorNamed(S("model_unknown")), nullptr);
    VNKSelector* s = VNKSelector::selectorWithName(S("i_at_i"), S("i"), S("i"));
    // The name alone identifies a selector. The letters of this second request are ignored because
    // the types are already known, and the companion is not asked for again.
    EXPECT_EQ(VNKSelector::selectorWithName(S("i_at_i"), S("d"), S("d")), s);
    EXPECT_EQ(str(s->inArgumentTypes()->args()), "i");
    EXPECT_EQ(hooks.order, "s");
    EXPECT_EQ(str(s->semantics()), "sel");
    // Types fill in later when the first request had none.
    VNKSelector* m = VNKSelector::selectorWithMangledName(S("v_model_d"));
    // Asking by mangled name does not derive the types from it: they stay null until a request
    // supplies letters.
    EXPECT_EQ(m->inArgumentTypes(), nullptr);
    EXPECT_EQ(VNKSelector::selectorWithName(S("v_model_d"), S("d"), S("v")), m);
    EXPECT_EQ(str(m->inArgumentTypes()->args()), "d");
    EXPECT_EQ(str(m->outArgumentTypes()->args()), "v");
    // Result letters missing with argument letters: no result letters.
    VNKSelector* n = VNKSelector::selectorWithName(S("model_noout"), S("ii"), nullptr);
    // The result types are an object with empty letters here, not null as for a selector whose
    // types are still unknown.
    EXPECT_EQ(str(n->outArgumentTypes()->args()), "");
    // Argument types are interned.
    EXPECT_EQ(VNKSelArgTypes::argumentTypesWithString(S("id")),
              VNKSelArgTypes::argumentTypesWithString(S("id")));
    EXPECT_EQ(str(VNKSelArgTypes::argumentTypesWithString(S(""))->args()), "");
    // Only noted selectors are listed, each once.
    s->noteUsage();
    s->noteUsage();
    m->noteUsage();
    // A noted selector adds 1 and a foreign one 100, so a single selector nobody noted would push
    // the sum far past 2.
    int noted = 0;
    ZSEnumerator* e = VNKSelector::selectors();
    for (ZSObject* x; (x = e->nextObject());)
        noted += x == s || x == m ? 1 : 100;
    EXPECT_EQ(noted, 2);
}

TEST_F(Model, MangledNames) {
    // The first part of the name gives the result letters. After it, name parts and argument
    // letters alternate: i_at_i_put_d splits into result i, then "at" with i and "put" with d,
    // which makes "id". Parentheses group several letters and are dropped, so (ii) followed by r
    // gives "iir".
    struct {
        const char* name;
        const char* in;
        const char* out;
    } cases[] = {
        {"i_at_i_put_d", "id", "i"},
        {"(ii)_pair", "", "ii"},
        {"v_of_(ii)_and_r", "iir", "v"},
        {"v", "", "v"},
        {"v_name", "", "v"},
    };
    for (const auto& c : cases) {
        // Initializing a fresh object directly takes the types from the name without entering the
        // selector among the known ones, which the search below confirms.
        VNKSelector* s = ZSObject::gcAlloc<VNKSelector>()->initWithMangledName(S(c.name));
        EXPECT_EQ(str(s->inArgumentTypes()->args()), c.in) << c.name;
        EXPECT_EQ(str(s->outArgumentTypes()->args()), c.out) << c.name;
        EXPECT_EQ(VNKSelector::searchSelectorNamed(S(c.name)), nullptr);
    }
}

TEST_F(Model, StringConstantsAreNotInterned) {
    VNKStringCST* a = VNKStringCST::stringWithString(S("text"), S("k1"));
    VNKStringCST* b = VNKStringCST::stringWithString(S("text"), S("k1"));
    EXPECT_NE(a, b);
    EXPECT_EQ(hooks.strings, 2);
    EXPECT_EQ(str(a->string()), "text");
}

TEST_F(Model, UnitQueries) {
    VNKInstance* a = cls("A");
    // The lookup spans units, and other tests make an A too, so the test asks whether this one is
    // in the list and not how long the list is.
    EXPECT_EQ(VNKUnit::instancesNamed(S("A"))->memq(a), a);
    VNKMeta* f = a->itsClass();
    unit->addSuperReferenceFrom(f, vnk_top_class);
    unit->addSuperReferenceFrom(f, vnk_top_class);
    unit->addSuperReferenceFrom(f, vnk_any_class);
    // References are gathered in a set for each referring meta: three calls with two different
    // targets leave two members.
    EXPECT_EQ(static_cast<ZSSet*>(unit->superReferences()->objectForKey(f))->length(), 2);
    EXPECT_TRUE(unit->dependsOn(unit));
    EXPECT_FALSE(unit->dependsOn(vnk_builtin_unit));
}

} // namespace
