// The unit model under collection: a tree of units with uses, posing, several
// classes and extensions is loaded unit by unit, then given what the programs
// add while they read sources (variables, selectors, argument types, string
// constants, super references, class links). One run collects between every
// two steps, whole cycles between unit loads and budgeted steps that stop in
// the middle of a cycle between model changes; another never collects. Each
// runs in a fresh process and writes a dump of the whole model with its
// generated C names: the dumps must be identical, and two collecting runs
// must agree byte for byte.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "unit_support.h"
#include "unitinfo/VNKSelector.h"

using namespace unit_test;

namespace {

// A freed slot reads as ZSNonObject until it is used again, which lets the dump write "<freed>"
// for a dangling reference instead of following it. A slot already given to a new object is not
// noticed here; it shows up as a difference between the dumps. Null counts as not freed.
bool freed(ZSObject* o) { return o && o->zsClass() == &ZSNonObject::classInfo; }

// Every companion is a new string naming what it is the companion of, so the
// entities alone keep them.
struct CompanionHooks final : VNKSemanticsHooks {
    // The dump prints these texts through semantics(), so a companion lost to a collection changes
    // the dump.
    static ZSObject* companion(const char* what, ZSString* name) {
        return vnk_format("%s %@", what, name);
    }
    ZSObject* semanticsForExtension(VNKExtension* e) override {
        return companion("extension", vnk_extension_description(e));
    }
    ZSObject* semanticsForClass(VNKMeta* m) override {
        return companion("class", vnk_meta_description(m));
    }
    ZSObject* semanticsForInstance(VNKMeta* m) override {
        return companion("instance", vnk_meta_description(m));
    }
    ZSObject* semanticsForSelector(VNKSelector* s) override {
        // A selector may have no name at this point, in which case the companion is "selector ?".
        return companion("selector", s->vnkName() ? s->vnkName()->internal() : S("?"));
    }
    ZSObject* semanticsForString(VNKStringCST* c) override {
        return companion("string", c->string());
    }
};
// At namespace scope because model_run hands out its address, which has to stay good until the
// process ends.
CompanionHooks companion_hooks;

// Where the collections happen in a collecting run.
struct Collector {
    // When false, cycles() and step() return at once, so both kinds of run execute the same
    // sequence of model changes and differ in the collections alone.
    bool on = false;
    int changes = 0;
    // These two count the steps that left a cycle unfinished in the given phase. model_run demands
    // a minimum of each, so that a collecting run cannot pass without having interrupted any
    // cycle.
    int stopsMarking = 0;
    int stopsSweeping = 0;

    // Several whole cycles, what follows each file read in the compiler; then
    // a new cycle is begun and left in its marking phase, as the
    // interpreter's automatic trigger may leave it, so that the next load
    // stores into objects that are black already.
    void cycles() {
        if (!on) return;
        for (int i = 0; i < 3; i++)
            ZSObject::gc();
        // The whole cycles above leave nothing under way, so this budgeted step begins a new cycle
        // and its small budget should leave it in marking.
        step();
        if (zsgc_state != ZSGC_MARKING) loadsMidCycle = false;
    }
    // Once cleared it stays cleared: a single call of cycles() that ended outside marking is
    // enough to make the run fail.
    bool loadsMidCycle = true;
    // A step with room for a hundred marks or sweep visits, so the
    // next change happens with the cycle under way; now and then a whole one.
    void step() {
        if (!on) return;
        // Set before each budgeted call, so the budget of 1000 buys the same amount of work in
        // both phases, whatever the rates were before.
        zsgc_hooks.mark_rate = 100000;
        zsgc_hooks.sweep_rate = 100000;
        ZSObject::gc(1000);
        // The state after the call tells where the budget ran out; a step that finished its cycle
        // adds to neither count.
        if (zsgc_state == ZSGC_MARKING) stopsMarking++;
        if (zsgc_state == ZSGC_SWEEPING) stopsSweeping++;
        // Falls on steps 150, 300 and so on, counting those made by cycles() too. It completes the
        // cycle in hand, so garbage from the changes is really freed along the way.
        if (++changes % 150 == 0) ZSObject::gc();
    }
};

// Each call makes a new string, so the callers pass names that the model itself must keep alive:
// F("field%d", 3) gives "field3".
ZSString* F(const char* fmt, int n) { return vnk_format(fmt, n); }

// What a compiler or resolver adds to the loaded model.
void add_program_state(Collector& gc, ZSVector* constants) {
    // The results are used without a null test, so the base unit must be loaded before this
    // function runs; model_run calls vnk_init_base_unit first.
    VNKUnit* kal = VNKUnit::unitNamed(S("kal"));
    VNKInstance* object = kal->instanceNamed(S("Object"));
    // Numbers the extensions across all metas, while i numbers the metas. Names built from n
    // therefore do not repeat in the model: the first extension gets field0, other0 and shared0,
    // the next one field1 and so on.
    int n = 0;
    ZSVector* metas = vnk_all_metas();
    for (int i = 0; i < metas->length(); ++i) {
        VNKMeta* meta = static_cast<VNKMeta*>(metas->_elementAtIndex(i));
        ZSVector* extensions = meta->extensions();
        for (int j = 0; j < extensions->length(); ++j) {
            VNKExtension* e = static_cast<VNKExtension*>(extensions->_elementAtIndex(j));
            // The vector may hold empty places; they are passed over without using up a number.
            if (!e) continue;
            VNKVariable* v = VNKVariable::variableWithName(F("field%d", n), e);
            gc.step();
            // A store into an object that already exists, with a cycle possibly half done, as are
            // the additions below. Each is followed by a step, so an update the collector missed
            // has a chance to show.
            v->setType(F("type%d", n));
            gc.step();
            e->addVariable(v);
            gc.step();
            e->addVariable(VNKVariable::variableWithName(F("other%d", n), e));
            gc.step();
            e->addStaticVariable(VNKVariable::variableWithName(F("shared%d", n), e));
            gc.step();
            ++n;
        }
        VNKSelector* s = VNKSelector::selectorWithName(F("at%d_i_r", i), S("ir"), S("v"));
        gc.step();
        s->noteUsage();
        gc.step();
        // Made without argument types and given them afterwards, which exercises replacing a
        // selector's types as well as creating them. With i % 3 there are three texts in all, so
        // metas 0 and 3 both use "l0".
        VNKSelector* late = VNKSelector::selectorWithName(F("late%d", i), nullptr, nullptr);
        gc.step();
        late->updateArgs(F("l%d", i % 3), nullptr);
        gc.step();
        // Takes the other way into the selector table, from one mangled string instead of a name
        // and separate types.
        VNKSelector::selectorWithMangledName(F("v_put%d_i_at_(ir)", i))->noteUsage();
        gc.step();
        // One constant with a name and one without. The vector passed in is where the dump finds
        // them again, so the caller must keep it alive.
        constants->addElement(VNKStringCST::stringWithString(F("text %d", i), F("cst%d", i)));
        gc.step();
        constants->addElement(VNKStringCST::stringWithString(F("anonymous %d", i), nullptr));
        gc.step();
        // Leaves out classes and the two built-in units. Object itself belongs to kal, so without
        // this test it would be made its own super.
        if (meta->unit() != kal && meta->unit() != vnk_builtin_unit && !meta->classp()) {
            meta->addStateSuper(object);
            gc.step();
            meta->addBehaviourSuper(vnk_state_instance);
            gc.step();
            // The same two supers are recorded a second time in the unit's table of super
            // references, a dictionary of sets that the dump lists separately from the links on
            // the meta.
            meta->unit()->addSuperReferenceFrom(meta, object);
            gc.step();
            meta->unit()->addSuperReferenceFrom(meta, vnk_state_instance);
            gc.step();
        }
    }
}

// Messages from inside a source file and under report contexts that only the
// reporters hold while collections run.
void report_with_collections(Collector& gc) {
    {
        // The file name is a freshly formatted string with no other holder here, so the messages
        // below print it correctly only if the reporters keep it through the collections.
        VNKFileReading reading(vnk_format("%s/%s", "src", "shapes.k"));
        current_line = 7;
        gc.cycles();
        report_context_push(vnk_format("in %s", "method draw"));
        gc.cycles();
        ::error("first message in %s", "draw");
        gc.cycles();
        ::warning("second message");
        report_context_pop();
        gc.cycles();
        // The popped context was the last one shown, and whole cycles have run since. Had it been
        // freed, this string could take its slot and be mistaken for it, and the header "in method
        // area" would be missing.
        report_context_push(vnk_format("in %s", "method area"));
        // A budgeted step here, unlike after the first push, so that this context is reported
        // while a cycle may still be under way.
        gc.step();
        ::error("third message");
        report_context_pop();
    }
    // The reading has ended by now, so the next message must fall back to the program name; the
    // test expects "kelc: outside any file".
    gc.cycles();
    ::error("outside any file");
}

// The model as text, every enumeration in a fixed order.
class Dump {
public:
    std::string text() const { return out_.str(); }

    // The freed test has to come before str(), which would read the dead object. Null and freed
    // get different texts, so a field that was never set cannot pass for one that was lost.
    std::string s(ZSObject* o) {
        if (!o) return "nil";
        if (freed(o)) return "<freed>";
        return str(o);
    }
    std::string meta(ZSObject* m) {
        if (freed(m)) return "<freed>";
        return m ? s(vnk_meta_description(static_cast<VNKMeta*>(m))) : "nil";
    }
    std::string extension(ZSObject* e) {
        if (freed(e)) return "<freed>";
        return e ? s(vnk_extension_description(static_cast<VNKExtension*>(e))) : "nil";
    }
    // Kept in vector order rather than sorted: the order of supers and subs is part of the model
    // and must match between the runs.
    std::string metas(ZSVector* v) {
        std::string r = "[";
        for (int i = 0; i < v->length(); ++i)
            r += (i ? ", " : "") + meta(v->_elementAtIndex(i));
        return r + "]";
    }
    // The entries of a dictionary as (key text, value), sorted by key text.
    static std::vector<std::pair<std::string, ZSObject*>> entries(ZSDictionary* d,
                                                                  std::string (*key)(ZSObject*)) {
        std::vector<std::pair<std::string, ZSObject*>> r;
        // A table that does not exist dumps like an empty one, so callers need no test of their
        // own.
        if (!d) return r;
        // The two variables are the cursor of the walk: _elementAtIndex moves them on itself, and
        // null ends the loop.
        unsigned bucket = 0;
        int depth = 0;
        while (ZSDictionaryEntry* e = d->_elementAtIndex(bucket, depth))
            r.emplace_back(freed(e->key) ? "<freed>" : key(e->key), e->value);
        // Bucket order need not be the same in two processes, so the entries are put in the order
        // of their key texts. The sort is not stable, so entries with equal key text would have no
        // fixed order.
        std::sort(r.begin(), r.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return r;
    }
    static std::string plainKey(ZSObject* k) { return str(k); }
    // For tables keyed by metas rather than strings; entries() takes either function as its key
    // argument.
    static std::string metaKey(ZSObject* k) {
        return str(vnk_meta_description(static_cast<VNKMeta*>(k)));
    }
    // The counterpart of entries() for sets, with the same kind of cursor. The flag tells how to
    // read the elements: as metas, or as entities listed by their names.
    std::vector<std::string> sorted(ZSSet* set, bool metaElements) {
        std::vector<std::string> r;
        unsigned bucket = 0;
        int depth = 0;
        while (ZSSetEntry* e = set->_elementAtIndex(bucket, depth))
            r.push_back(metaElements ? meta(e->element)
                                     : s(static_cast<VNKEntity*>(e->element)->vnkName()));
        std::sort(r.begin(), r.end());
        return r;
    }

    void unit(VNKUnit* u) {
        out_ << "unit " << s(u->vnkName()->internal()) << " / " << s(u->vnkName()->external())
             << " dir " << s(u->directory()) << " def " << s(u->outputDefinitionName()) << " "
             << s(u->semantics()) << "\n  uses";
        for (int i = 0; i < u->unitsUsed()->length(); ++i)
            out_ << " "
                 << s(static_cast<VNKUnit*>(u->unitsUsed()->_elementAtIndex(i))
                          ->vnkName()
                          ->internal());
        out_ << "\n";
        // Files and classes come from dictionaries and go through entries(); the extensions
        // further down come from a vector and keep its order.
        for (auto& [key, f] : entries(u->files_, plainKey)) {
            VNKFile* file = static_cast<VNKFile*>(f);
            out_ << "  file " << key << ": " << s(file->implementationFilename()) << " | "
                 << s(file->interfaceFilename()) << " loaded " << int(file->loaded) << " unit "
                 << s(file->unit()->vnkName()->internal()) << "\n   items";
            for (int i = 0; i < file->items()->length(); ++i)
                out_ << " {" << extension(file->items()->_elementAtIndex(i)) << "}";
            out_ << "\n";
        }
        for (auto& [key, m] : entries(u->instances_, plainKey))
            out_ << "  class " << key << " = " << meta(m) << "\n";
        ZSVector* es = u->extensions_;
        for (int i = 0; i < es->length(); ++i) {
            VNKExtension* e = static_cast<VNKExtension*>(es->_elementAtIndex(i));
            out_ << "  extension " << extension(e) << " of " << meta(e->meta()) << " in "
                 << s(e->container()->interfaceFilename()) << " names "
                 << s(e->outputExtensionFieldName()) << " "
                 << s(e->outputExtensionDescriptionName()) << " "
                 << s(e->outputExtensionIdentityName()) << " " << s(e->outputExtensionStructName())
                 << " " << s(e->semantics()) << "\n";
            for (int j = 0; j < e->numVariables(); ++j) {
                VNKVariable* v = static_cast<VNKVariable*>(e->variableVector()->_elementAtIndex(j));
                out_ << "   var " << s(v->vnkName()->internal()) << " / "
                     << s(v->vnkName()->external()) << " : " << s(v->type()) << " in "
                     << extension(v->extension()) << "\n";
            }
            // Keyed variables are followed to their internal name and static ones to their
            // external name, so each dictionary is checked for both its keys and the objects
            // behind them.
            for (auto& [key, v] : entries(e->vars_keyed_, plainKey))
                out_ << "   keyed " << key << " -> "
                     << s(static_cast<VNKVariable*>(v)->vnkName()->internal()) << "\n";
            for (auto& [key, v] : entries(e->vars_static_, plainKey))
                out_ << "   static " << key << " -> "
                     << s(static_cast<VNKVariable*>(v)->vnkName()->external()) << "\n";
        }
        // A list whose elements are themselves pairs of metas. The walk goes along cdr and stops
        // when the cast yields null; the pairs are printed in list order.
        for (ZSCons* c = u->posers(); c; c = zs_cast<ZSCons>(c->cdr.get())) {
            ZSCons* pair = static_cast<ZSCons*>(c->car.get());
            out_ << "  poser " << meta(pair->car) << " . " << meta(pair->cdr) << "\n";
        }
        // Sorted twice, once by the meta that is the key and once inside each set, because neither
        // container promises an order.
        for (auto& [key, set] : entries(u->superReferences(), metaKey)) {
            out_ << "  super refs of " << key << ":";
            for (auto& m : sorted(static_cast<ZSSet*>(set), true))
                out_ << " " << m;
            out_ << "\n";
        }
    }

    void metaEntry(VNKMeta* m) {
        // instance() is asked of classes alone; for an instance the dump writes "-", which keeps
        // this case apart from a class whose instance is nil.
        out_ << "meta " << meta(m) << " / " << s(m->outputName()) << " class "
             << meta(m->itsClass()) << " instance " << (m->classp() ? meta(m->instance()) : "-")
             << " unit " << s(m->unit()->vnkName()->internal()) << " " << s(m->semantics())
             << "\n  main " << extension(m->mainExtension()) << " extensions";
        for (int i = 0; i < m->extensions()->length(); ++i)
            out_ << " {" << extension(m->extensions()->_elementAtIndex(i)) << "}";
        out_ << "\n  state " << metas(m->stateSupers()) << " / " << metas(m->stateSubs())
             << "\n  behaviour " << metas(m->behaviourSupers()) << " / "
             << metas(m->behaviourSubs()) << "\n  poser " << meta(m->poser()) << " posed "
             << meta(m->posed()) << " end " << meta(m->posedSelf()) << "\n  names "
             << s(m->qualifiedExternalName()) << " " << s(m->outputTypeName()) << " "
             << s(m->definitionName()) << " " << s(m->referenceName()) << " "
             << s(m->extensionsDescriptionName()) << " " << s(m->metaDefinitionName()) << " "
             << s(m->metaReferenceName()) << " " << s(m->metaTypeName()) << "\n";
        // Generates one reference name for each state super, including the link to Object that
        // add_program_state adds.
        for (int i = 0; i < m->numStateSupers(); ++i)
            out_ << "  super reference "
                 << s(m->outputSuperReference(
                        static_cast<VNKMeta*>(m->stateSupers()->_elementAtIndex(i))))
                 << "\n";
    }

    // Writes everything into one stream, so a difference anywhere in the model makes the final
    // string comparison fail. The metas are taken in the order of vnk_all_metas, which makes that
    // order part of the comparison.
    void model(ZSVector* constants, const std::string& diagnostics) {
        for (auto& [key, u] : entries(vnk_units(), plainKey))
            unit(static_cast<VNKUnit*>(u));
        ZSVector* all = vnk_all_metas();
        for (int i = 0; i < all->length(); ++i)
            metaEntry(static_cast<VNKMeta*>(all->_elementAtIndex(i)));
        for (auto& [key, v] : entries(vnk_instances_by_name(), plainKey))
            out_ << "by name " << key << " " << metas(static_cast<ZSVector*>(v)) << "\n";
        for (auto& [key, sel] : entries(vnk_selector_table(), plainKey)) {
            VNKSelector* x = static_cast<VNKSelector*>(sel);
            out_ << "selector " << key << " in " << s(x->inArgumentTypes()) << " out "
                 << s(x->outArgumentTypes()) << " def " << s(x->outputDefinitionName()) << " "
                 << s(x->semantics()) << "\n";
        }
        out_ << "used";
        for (auto& name : sorted(vnk_used_selectors(), false))
            out_ << " " << name;
        out_ << "\n";
        for (auto& [key, t] : entries(vnk_arg_types_table(), plainKey))
            out_ << "types " << key << " " << s(static_cast<VNKSelArgTypes*>(t)->args()) << " def "
                 << s(static_cast<VNKSelArgTypes*>(t)->outputDefinitionName()) << "\n";
        for (int i = 0; i < constants->length(); ++i) {
            VNKStringCST* c = static_cast<VNKStringCST*>(constants->_elementAtIndex(i));
            out_ << "constant " << s(c->string()) << " name " << s(c->vnkName()) << " ";
            // The output names are requested for a named constant only; an anonymous one prints
            // "nil" as its name and leaves their place blank.
            if (c->vnkName())
                out_ << s(c->outputDefinitionName()) << " " << s(c->outputReferenceName());
            out_ << " " << s(c->semantics()) << "\n";
        }
        out_ << "diagnostics:\n" << diagnostics << "errors " << total_errors << "\n";
    }

private:
    std::ostringstream out_;
};

// A run in this fresh process: start, load unit by unit, add the programs'
// state, write the dump to the file.
void model_run(bool collect, const std::string& path) {
    // Supplies the program name that prefixes messages outside any file. It is a static, writable
    // array because argv holds plain char pointers that may be read for as long as the process
    // runs.
    static char arg0[] = "kelc";
    static char* argv[] = {arg0, nullptr};
    // Installed before vnk_init, so that entities made during the start can have companions too.
    vnk_set_semantics_hooks(&companion_hooks);
    vnk_init(1, argv);
    Collector gc;
    gc.on = collect;
    // Lets the load path be the relative "lib". The dump then contains "dir lib" wherever the
    // fixtures are placed.
    InDirectory in(KAL_FIXTURES "/gc");
    vnk_load_path->addElement(S("lib"));
    ZSVector* constants = ZSVector::vector();
    // The vector is held by a C++ variable alone, so it needs the lock; its elements then live
    // through it.
    constants->gcLock();
    std::string diagnostics;
    {
        ErrCapture err;
        gc.cycles();
        vnk_init_base_unit();
        gc.cycles();
        for (const char* name : {"shapes", "widgets", "app"}) {
            if (!vnk_load_unit(S(name))) fprintf(stderr, "unit %s not loaded\n", name);
            gc.cycles();
        }
        add_program_state(gc, constants);
        gc.cycles();
        report_with_collections(gc);
        // Has to be read while the capture still exists; the dump is written after the block has
        // ended.
        diagnostics = err.text();
    }
    Dump dump;
    dump.model(constants, diagnostics);
    // The temporary stream is destroyed at the end of this statement, which writes the file out
    // before _exit below skips the usual clean-up.
    std::ofstream(path) << dump.text();
    // A collecting run that hardly ever stopped inside a cycle would give a matching dump and
    // prove little. Status 3 makes the parent's expectation of 0 fail, with the reason on stderr.
    if (collect && (gc.stopsMarking < 20 || gc.stopsSweeping < 5 || !gc.loadsMidCycle)) {
        fprintf(stderr, "the steps stopped %d times in marking, %d in sweeping%s\n",
                gc.stopsMarking, gc.stopsSweeping,
                gc.loadsMidCycle ? "" : "; a load began with no cycle under way");
        _exit(3);
    }
    _exit(0);
}

// A file that cannot be opened reads as an empty string, which the searches in the plain dump then
// report as missing text.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UnitGc, ModelIsTheSameWithAndWithoutCollections) {
    // In this style the child starts the test program anew instead of continuing a fork, so each
    // model is built from untouched global state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The children run this body again from the start: they find the
    // directory the parent made through the environment.
    const char* base = getenv("KAL_UNIT_GC_DIR");
    std::string dir;
    if (base) {
        dir = base;
    } else {
        // An array and not a literal pointer, because mkdtemp writes the name it chose over the X
        // characters.
        char tmpl[] = "/tmp/unitgc-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Children inherit the environment. Without this each would make a directory of its own,
        // and the parent would find no dumps in its own.
        setenv("KAL_UNIT_GC_DIR", tmpl, 1);
    }
    // Each child carries out its own one of these three statements and passes over the others, so
    // the runs write to separate files.
    EXPECT_EXIT(model_run(false, dir + "/plain"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(model_run(true, dir + "/collected"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(model_run(true, dir + "/again"), ::testing::ExitedWithCode(0), "");
    // Lets a repeated run in the same process make a new directory instead of looking for the one
    // removed below.
    unsetenv("KAL_UNIT_GC_DIR");
    std::string plain = read_file(dir + "/plain");
    std::string collected = read_file(dir + "/collected");
    std::string again = read_file(dir + "/again");
    std::filesystem::remove_all(dir);
    // The dump covers the whole tree: every unit, a posing chain, the
    // program's additions.
    EXPECT_NE(plain.find("unit app / app dir lib"), std::string::npos) << plain;
    // Shows that posing between units was in force, so the comparison covers a chain of posers and
    // not just plain classes.
    EXPECT_NE(plain.find("poser instance widgets.Widget . instance shapes.Circle"),
              std::string::npos);
    EXPECT_NE(plain.find("var field0"), std::string::npos);
    // The expected block also fixes the context headers: one before the first message, none before
    // the second, and a new one after the change of context.
    EXPECT_NE(plain.find("src/shapes.k: in method draw:\nsrc/shapes.k:7: first message in draw\n"
                         "src/shapes.k:7: warning: second message\n"
                         "src/shapes.k: in method area:\nsrc/shapes.k:7: third message\n"
                         "kelc: outside any file\n"),
              std::string::npos)
        << plain.substr(plain.find("diagnostics:"));
    // Searched separately so that a dangling reference is named as such. The next line finds other
    // effects of collecting, and the last one finds differences between two runs that collect
    // alike.
    EXPECT_EQ(collected.find("<freed>"), std::string::npos);
    EXPECT_EQ(collected, plain);
    EXPECT_EQ(again, collected);
}

} // namespace
