// Library start-up: the special units and classes, the hooks' order, the
// base unit's fix-up, and the ends of a run without a usable base unit.
// Start-up runs once per process, so each test runs in a fresh child.
#include <cstdio>

#include "foundation/ZSDictionary.h"
#include "tests/fuzz/fuzz_support.h"
#include "unit_support.h"

using namespace unit_test;

namespace {

// Records every companion asked for, and answers a string naming it.
struct RecordingHooks final : VNKSemanticsHooks {
    // One newline-ended entry per hook call, in call order, so a repeated, dropped or reordered
    // call changes the string that the tests compare.
    std::string log;
    ZSObject* companion(const std::string& what) {
        log += what + "\n";
        return S(what.c_str());
    }
    void foundationReady() override { log += "ready\n"; }
    ZSObject* semanticsForExtension(VNKExtension* e) override {
        // The extension description doesn't say which hook was called, so the word "extension"
        // goes in front; a meta's description already begins with "class" or "instance".
        return companion("extension " + str(vnk_extension_description(e)));
    }
    ZSObject* semanticsForClass(VNKMeta* m) override {
        return companion(str(vnk_meta_description(m)));
    }
    ZSObject* semanticsForInstance(VNKMeta* m) override {
        return companion(str(vnk_meta_description(m)));
    }
};

RecordingHooks hooks;

// The hooks must be installed before vnk_init, because start-up itself calls foundationReady and
// asks for the companions of the built-in classes; installed later, they would miss the calls
// listed in builtin_hooks.
void start(const char* arg0) {
    static char buf[64];
    // The copy gives argv writable storage that outlives this call. Names longer than 63 bytes
    // would be cut.
    snprintf(buf, sizeof buf, "%s", arg0);
    static char* argv[] = {buf, nullptr};
    vnk_set_semantics_hooks(&hooks);
    vnk_init(1, argv);
}

// After "ready" come four requests for Top and then four for Any. The class side precedes the
// instance side, but the extensions come the other way round, instance before class.
const char* const builtin_hooks = "ready\n"
                                  "class _builtin_.Top\n"
                                  "instance _builtin_.Top\n"
                                  "extension main extension of instance _builtin_.Top\n"
                                  "extension main extension of class _builtin_.Top\n"
                                  "class _builtin_.Any\n"
                                  "instance _builtin_.Any\n"
                                  "extension main extension of instance _builtin_.Any\n"
                                  "extension main extension of class _builtin_.Any\n";

class Startup : public ::testing::Test {
protected:
    // The "threadsafe" style runs the test binary again for the child instead of carrying on from
    // a plain fork, so the child's vnk_init is the first one in its process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void SpecialUnitsAndClassesChild() {
    start("a/b/kelc");
    CHECK(hooks.log == builtin_hooks);
    // Only the part after the last slash is kept: "a/b/kelc" gives "kelc".
    CHECK(str(program_name) == "kelc");
    CHECK(vnk_load_path->length() == 1 && str(vnk_load_path->_elementAtIndex(0)) == ".");
    VNKUnit* specials[] = {vnk_builtin_unit, vnk_missing_unit};
    VNKFile* files[] = {vnk_builtin_file, vnk_missing_file};
    const char* names[] = {"_builtin_", "_missing_"};
    const char* dirs[] = {"<builtin>", "<missing>"};
    // The four arrays run in parallel: index 0 is the built-in unit with its file, name and
    // directory, index 1 the missing unit with its own.
    for (int i = 0; i < 2; ++i) {
        CHECK(VNKUnit::unitNamed(S(names[i])) == specials[i]);
        CHECK(str(specials[i]->directory()) == dirs[i]);
        CHECK(specials[i]->fileNamed(S(names[i])) == files[i]);
        CHECK(str(files[i]->interfaceFilename()) == names[i]);
        CHECK(str(files[i]->implementationFilename()) == names[i]);
        CHECK(files[i]->loadedInterface() && files[i]->loadedImplementation() &&
              files[i]->loadedInfo());
    }
    CHECK(vnk_units()->length() == 2);
    CHECK(dump_classes(vnk_builtin_unit) == "Top Any");
    CHECK(dump_classes(vnk_missing_unit) == "");
    // Two classes with two sides each, and one main extension per side, make 2 * 2 = 4 items.
    CHECK(vnk_builtin_file->items()->length() == 4);
    VNKMeta* sides[] = {vnk_top_instance, vnk_top_class, vnk_any_instance, vnk_any_class};
    for (VNKMeta* m : sides) {
        CHECK(m->mainExtension() && m->mainExtension()->container() == vnk_builtin_file);
        CHECK(m->extensions()->length() == 1);
    }
    CHECK(vnk_top_instance->itsClass() == vnk_top_class);
    // Class sides have no class of their own until the base unit supplies State;
    // BaseUnitFixUpChild checks that this gap gets filled.
    CHECK(vnk_top_class->itsClass() == nullptr);
    CHECK(vnk_any_instance->numBehaviourSupers() == 0);
    CHECK(vnk_top_instance->numBehaviourSubs() == 0);
    // Later classes get Any's instance side as a behaviour sub.
    VNKInstance* later = vnk_missing_unit->metaWithName(S("Later"));
    // One new class adds two, since its instance side and its class side both become behaviour
    // subs of Any's instance side.
    CHECK(vnk_any_instance->numBehaviourSupers() == 2);
    CHECK(later->isDirectBehaviourSub(vnk_any_instance));
    CHECK(later->itsClass()->isDirectBehaviourSub(vnk_any_instance));
    // A second start changes nothing.
    std::string before = hooks.log;
    // With no arguments to take a name from, an unchanged program_name shows that the second call
    // leaves the first one's result alone.
    vnk_init(0, nullptr);
    CHECK(hooks.log == before);
    CHECK(str(program_name) == "kelc");
    _exit(0);
}

TEST_F(Startup, SpecialUnitsAndClasses) {
    // The empty pattern accepts any error output, so the exit status decides: 0 at the end of the
    // child, 2 from a failed CHECK.
    EXPECT_EXIT(SpecialUnitsAndClassesChild(), ::testing::ExitedWithCode(0), "");
}

void ProgramNameWithoutSlashChild() {
    start("zv");
    CHECK(str(program_name) == "zv");
    _exit(0);
}

TEST_F(Startup, ProgramNameWithoutSlash) {
    EXPECT_EXIT(ProgramNameWithoutSlashChild(), ::testing::ExitedWithCode(0), "");
}

void BaseUnitFixUpChild() {
    start("kelc");
    // The load path is just ".", so the working directory decides which kal.u is found; it has to
    // be set before the base unit is loaded.
    InDirectory in(KAL_FIXTURES "/startup/good");
    ErrCapture err;
    vnk_init_base_unit();
    CHECK(err.text() == "");
    CHECK(vnk_base_unit == VNKUnit::unitNamed(S("kal")));
    CHECK(vnk_state_instance == vnk_base_unit->instanceNamed(S("State")));
    CHECK(vnk_state_class == vnk_state_instance->itsClass());
    CHECK(vnk_state_instance_main == vnk_state_instance->mainExtension());
    CHECK(vnk_state_class_main == vnk_state_class->mainExtension());
    CHECK(vnk_state_instance_main && vnk_state_class_main);
    // Every class side, State's own and the used unit's included.
    ZSVector* classes = vnk_all_classes();
    // Top, Any, State and one class of the used unit.
    CHECK(classes->length() == 4);
    for (int i = 0; i < classes->length(); ++i)
        CHECK(static_cast<VNKMeta*>(classes->_elementAtIndex(i))->itsClass() == vnk_state_class);
    // State's class side is its own class, which closes the chain of itsClass links.
    CHECK(vnk_state_class->itsClass() == vnk_state_class);
    CHECK(vnk_top_class->stateSupers()->_elementAtIndex(0) == vnk_state_class);
    CHECK(vnk_any_class->stateSupers()->_elementAtIndex(0) == vnk_state_class);
    // The two are the class sides of Top and Any, linked to State during the fix-up.
    CHECK(vnk_state_class->numStateSubs() == 2);
    // Classes made afterwards get it at creation.
    VNKInstance* later = vnk_missing_unit->metaWithName(S("Later"));
    CHECK(later->itsClass()->itsClass() == vnk_state_class);
    std::string before = hooks.log;
    vnk_init_base_unit();
    CHECK(hooks.log == before);
    // Had the fix-up run again and linked Top and Any twice, this would be 4.
    CHECK(vnk_state_class->numStateSubs() == 2);
    _exit(0);
}

TEST_F(Startup, BaseUnitFixUp) {
    EXPECT_EXIT(BaseUnitFixUpChild(), ::testing::ExitedWithCode(0), "");
}

// The base unit of the tool chain itself.
void StandInBaseUnitChild() {
    start("zv");
    InDirectory in(KAL_FIXTURES "/../../../lib");
    ErrCapture err;
    vnk_init_base_unit();
    CHECK(err.text() == "");
    // The unit file is found in the subdirectory named after the unit, so interface names get the
    // prefix "kal/" while implementation names stay as written.
    CHECK(str(vnk_base_unit->directory()) == "kal");
    CHECK(dump_classes(vnk_base_unit) == "State ByteString All Condition ConditionClass Runtime");
    VNKFile* file = vnk_base_unit->fileNamed(S("ByteString.t"));
    CHECK(file && str(file->interfaceFilename()) == "kal/ByteString.j");
    CHECK(str(file->implementationFilename()) == "ByteString.t");
    CHECK(file->items()->length() == 2);
    _exit(0);
}

TEST_F(Startup, StandInBaseUnit) {
    EXPECT_EXIT(StandInBaseUnitChild(), ::testing::ExitedWithCode(0), "");
}

// Without the base unit, or without its State, the run ends with status 1.
void MissingBaseUnitEndsTheRunChild() {
    start("a/kelc");
    InDirectory in(KAL_FIXTURES "/startup");
    // No ErrCapture here: the parent matches the child's real standard error, which a capture
    // would keep empty.
    vnk_init_base_unit();
    // Reached only if the call returns, and status 0 then fails the expected status 1.
    _exit(0);
}

TEST_F(Startup, MissingBaseUnitEndsTheRun) {
    // The anchors hold the whole output to these two lines, the failed search first and then the
    // unit that is still not found.
    EXPECT_EXIT(MissingBaseUnitEndsTheRunChild(), ::testing::ExitedWithCode(1),
                "^kelc: kal.u: No such file or directory\nkelc: unit `kal' not found\n$");
}

void BaseUnitWithoutStateEndsTheRunChild() {
    start("zv");
    InDirectory in(KAL_FIXTURES "/startup/nostate");
    vnk_init_base_unit();
    _exit(0);
}

TEST_F(Startup, BaseUnitWithoutStateEndsTheRun) {
    // A single line, because kal.u itself loads without complaint and just the class is absent.
    EXPECT_EXIT(BaseUnitWithoutStateEndsTheRunChild(), ::testing::ExitedWithCode(1),
                "^zv: `kal.State' not found\n$");
}

// The reset model is the one start-up made, the base unit loads again, and
// nothing of the old model stays reachable.
void ResetModelChild() {
    start("kelc");
    InDirectory in(KAL_FIXTURES "/startup/good");
    ErrCapture err;
    // Garbage left by start-up must go before the count is taken, or the later comparison would be
    // off. The capture's buffer already exists and stays locked, so it counts on both sides.
    fuzz::collect();
    unsigned long started = zsgc_num_alloc;
    vnk_init_base_unit();
    // The second round resets a model that was itself built after a reset, so anything left behind
    // by the first round shows up too.
    for (int round = 0; round < 2; ++round) {
        vnk_reset_model();
        CHECK(vnk_units()->length() == 2 && !VNKUnit::unitNamed(S("kal")));
        CHECK(!vnk_base_unit && !vnk_state_class);
        CHECK(VNKUnit::unitNamed(S("_builtin_")) == vnk_builtin_unit);
        CHECK(dump_classes(vnk_builtin_unit) == "Top Any");
        // Two classes with two sides each give 4 metas, 2 of them class sides.
        CHECK(vnk_all_metas()->length() == 4 && vnk_all_classes()->length() == 2);
        CHECK(vnk_top_class->itsClass() == nullptr);
        CHECK(vnk_any_instance->numBehaviourSupers() == 0);
        CHECK(vnk_top_instance->numBehaviourSubs() == 0);
        // The checks above make strings of their own, which have to be collected before the counts
        // can match exactly.
        fuzz::collect();
        CHECK(zsgc_num_alloc == started);
        // Loads the base unit again, which also gives the next round a full model to reset.
        vnk_init_base_unit();
        CHECK(err.text() == "");
        CHECK(vnk_base_unit == VNKUnit::unitNamed(S("kal")));
        CHECK(vnk_state_class->numStateSubs() == 2);
    }
    _exit(0);
}

TEST_F(Startup, ResetModel) { EXPECT_EXIT(ResetModelChild(), ::testing::ExitedWithCode(0), ""); }

} // namespace
