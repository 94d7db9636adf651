// The resolver's model as info files fill it: selector numbers, extension
// identities, strings, methods, supers and variables.
#include <unistd.h>

#include <cstdio>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSVector.h"
#include "inprocess_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"

using namespace inprocess;
using unit_test::S;

namespace {

// True picks the class side and false the instance side, matching the class and instance
// indications in the info texts below.
VNKMeta* meta(const char* unit, const char* cls, bool classSide) {
    return vnk_find_meta(S(unit), S(cls), classSide);
}
// The result is the resolver's own object attached to the extension. The meta is used unchecked,
// so it must exist and have a main extension.
VRZExtension* main_extension(VNKMeta* m) { return m->mainExtension()->semanticsAs<VRZExtension>(); }
// A null selector yields "nil", so a failed lookup shows up as a mismatch instead of a null
// dereference.
std::string selector_name(VRZSelector* s) {
    return s ? s->structure()->vnkName()->internal()->cString() : "nil";
}
// The head leaves its outermost bracket open, so each text built on it must end with one extra
// closing bracket.
const std::string head = zv_test::info_head();

// The model lives as long as the process and keeps what other tests read into it, so counts are
// compared with a starting value instead of fixed totals.
TEST(Model, SelectorsAreNumberedInOrderOfFirstMention) {
    start_resolver();
    zv_test::Scratch dir;
    EXPECT_EQ(selector_name(VRZSelector::selectorIdentified(0)), "v_load_r");
    // The count is one past the highest number in use, and a lookup there gives null.
    EXPECT_EQ(VRZSelector::selectorIdentified(VRZSelector::numSelectors()), nullptr);
    int n = VRZSelector::numSelectors();
    read_info(dir,
              head + "(selectors (\"i_new1_i\" \"\" \"i\") (\"i_area_i\" \"\" \"i\")"
                     " (\"i_new2_i\" \"\" \"i\")))",
              0);
    // Three selectors are listed but only two are new: i_area_i is already known, so i_new1_i gets
    // n, i_new2_i gets n + 1 and no number is skipped.
    EXPECT_EQ(VRZSelector::numSelectors(), n + 2);
    EXPECT_EQ(selector_name(VRZSelector::selectorIdentified(n)), "i_new1_i");
    EXPECT_EQ(selector_name(VRZSelector::selectorIdentified(n + 1)), "i_new2_i");
    VNKSelector* area = VNKSelector::searchSelectorNamed(S("i_area_i"));
    ASSERT_NE(area, nullptr);
    // A number below n shows that the repeated mention kept the earlier one.
    EXPECT_LT(area->semanticsAs<VRZSelector>()->identity(), n);
    // Number and position must agree over the whole range, without gaps.
    for (int i = 0; i < VRZSelector::numSelectors(); ++i)
        EXPECT_EQ(VRZSelector::selectorIdentified(i)->identity(), i);
}

TEST(Model, ExtensionIdentityIsGivenAtTheFirstVariablesEntry) {
    start_resolver();
    zv_test::Scratch dir;
    VRZExtension* label = main_extension(meta("prog", "Label", false));
    // Identity 0 means none has been given yet. This holds only while nothing read earlier in the
    // process has a variables entry for this side of Label.
    ASSERT_EQ(label->identity(), 0);
    int n = VRZExtension::numExtensions();
    Outcome o = read_info(dir,
                          head + "(extension nil (instance \"prog\" \"Label\") (file \"Label.t\")\n"
                                 " (variables 32 \"{ kal_int a; }\" (\"a\" int))\n"
                                 " (variables 64 \"{ kal_int a; kal_int b; }\" (\"b\" int))))",
                          0);
    EXPECT_EQ(o.errors, 0) << o.text;
    // Identities start at 1 but the vector is indexed from 0: with n extensions before, the new
    // one has identity n + 1 and sits at index n.
    EXPECT_EQ(label->identity(), n + 1);
    // Two variables entries for the same extension use up one identity, not two.
    EXPECT_EQ(VRZExtension::numExtensions(), n + 1);
    EXPECT_EQ(VRZExtension::extensions()->_elementAtIndex(n), label);
    // The later entry replaces the alignment and declaration of the earlier one, so 64 stands and
    // 32 is gone.
    EXPECT_EQ(label->alignment, 64);
    EXPECT_STREQ(label->output_var_decl_->cString(), "{ kal_int a; kal_int b; }");
}

TEST(Model, StringsShareAnObjectPerText) {
    start_resolver();
    zv_test::Scratch dir;
    int n = VRZStringCST::allStrings()->length();
    read_info(dir, head + "(strings (\"abc\" \"First\") (\"abc\" \"Second\") (\"xyz\" \"Third\")))",
              0);
    ZSVector* all = VRZStringCST::allStrings();
    // The full list grows with each mention, so the repeated "abc" counts twice and three entries
    // are added.
    ASSERT_EQ(all->length(), n + 3);
    VRZStringCST* first = static_cast<VRZStringCST*>(all->_elementAtIndex(n));
    // Lookup by text leads to the object of the first mention; the second "abc" does not displace
    // it.
    EXPECT_EQ(VRZStringCST::stringForString(S("abc")), first);
    // The enumeration, unlike the list, visits each text once. The tally must be finished before
    // the strings are cleared below.
    int distinct = 0, abc = 0;
    ZSEnumerator* e = VRZStringCST::strings();
    for (ZSObject* o; zs_next(e, o);) {
        ++distinct;
        if (!strcmp(static_cast<VRZStringCST*>(o)->structure()->string()->cString(), "abc")) ++abc;
    }
    EXPECT_EQ(abc, 1);
    // Clearing empties the list, the lookup by text and the enumeration together. The strings stay
    // gone for this process's later tests, as start_resolver does not load the units twice.
    VRZStringCST::sufferAmnesia();
    EXPECT_EQ(VRZStringCST::allStrings()->length(), 0);
    EXPECT_EQ(VRZStringCST::stringForString(S("abc")), nullptr);
    EXPECT_EQ(VRZStringCST::strings()->nextObject(), nullptr);
    // Only "abc" and "xyz" are certain here, so this is a lower bound.
    EXPECT_GE(distinct, 2);
}

TEST(Model, MethodsDeferredAndLoadMethods) {
    start_resolver();
    zv_test::Scratch dir;
    int loads = load_imps->length();
    Outcome o = read_info(dir,
                          head + "(selectors (\"i_later_i\" \"\" \"i\"))\n"
                                 "(extension nil (instance \"prog\" \"Label\") (file \"Label.t\")\n"
                                 " (methods (\"i_later_i\") (\"v_load_r\" i_load)))\n"
                                 "(extension nil (class \"prog\" \"Label\") (file \"Label.t\")\n"
                                 " (methods (\"v_load_r\" c_load))))",
                          0);
    EXPECT_EQ(o.errors, 0) << o.text;
    VRZSelector* later =
        VNKSelector::searchSelectorNamed(S("i_later_i"))->semanticsAs<VRZSelector>();
    // The selector is introduced by this very text, so the entry without a function name must be
    // its sole method.
    ASSERT_EQ(later->methods()->length(), 1);
    VRZMethod* deferred = static_cast<VRZMethod*>(later->methods()->_elementAtIndex(0));
    // A methods entry holding just a selector makes a deferred method: it has no function name,
    // and is reachable both from its selector and from its meta's deferred list.
    EXPECT_EQ(deferred->methodName(), nullptr);
    VRZMeta* label = rz(meta("prog", "Label", false));
    EXPECT_EQ(deferred->meta(), label);
    ASSERT_NE(label->deferred_methods_.get(), nullptr);
    EXPECT_NE(label->deferred_methods_->memq(deferred), nullptr);
    // Only the class side's load method is a load method of the module.
    ASSERT_EQ(load_imps->length(), loads + 1);
    EXPECT_STREQ(
        static_cast<VRZMethod*>(load_imps->_elementAtIndex(loads))->methodName()->cString(),
        "c_load");
}

TEST(Model, SupersOfAClassSide) {
    start_resolver();
    zv_test::Scratch dir;
    VNKMeta* mainClass = meta("prog", "Main", true);
    int state = mainClass->numStateSupers(), behaviour = mainClass->numBehaviourSupers();
    Outcome o = read_info(dir,
                          head + "(extension nil (class \"prog\" \"Main\") (file \"Main.t\")\n"
                                 " (supers (\"geo\" \"Named\") (class \"geo\" \"Colored\"))))",
                          0);
    EXPECT_EQ(o.errors, 0) << o.text;
    // The unqualified indication adds a state super and the one marked class adds a behaviour
    // super; neither adds to both.
    ASSERT_EQ(mainClass->numStateSupers(), state + 1);
    ASSERT_EQ(mainClass->numBehaviourSupers(), behaviour + 1);
    // New supers go at the end, at the index equal to the old count. Although unqualified, Named
    // resolves to its class side because the extension is on the class side.
    EXPECT_EQ(mainClass->stateSupers()->_elementAtIndex(state), meta("geo", "Named", true));
    EXPECT_EQ(mainClass->behaviourSupers()->_elementAtIndex(behaviour),
              meta("geo", "Colored", true));
    ZSVector* metas = main_extension(mainClass)->metas();
    EXPECT_EQ(metas->_elementAtIndex(metas->length() - 1), rz(meta("geo", "Colored", true)));
}

TEST(Model, VariableQualifiers) {
    start_resolver();
    zv_test::Scratch dir;
    VNKMeta* fast = meta("prog", "FastSquare", true);
    Outcome o =
        read_info(dir,
                  head + "(extension nil (class \"prog\" \"FastSquare\") (file \"F.t\")\n"
                         " (variables 8 nil (\"t\" int (local \"c_t\"))"
                         " (\"s\" pointer (static \"c_s\")) (\"w\" int (wrong \"c_w\"))))))",
                  0);
    // The one warning comes from the unknown qualifier on w.
    EXPECT_EQ(o.warnings, 1) << o.text;
    VNKExtension* x = fast->mainExtension();
    ASSERT_TRUE(x->hasStaticVariables());
    int statics = 0;
    ZSEnumerator* e = x->staticVariables();
    for (ZSObject* v; zs_next(e, v);) {
        VRZVariable* var = static_cast<VRZVariable*>(v);
        std::string name = var->vnkName()->internal()->cString();
        // Both local and static make a static variable; isLocal tells them apart, true for t and
        // false for s.
        EXPECT_EQ(var->isLocal(), name == "t") << name;
        EXPECT_EQ(std::string(var->staticName()->cString()), "c_" + name);
        ++statics;
    }
    EXPECT_EQ(statics, 2);
    // With its qualifier rejected, w remains an ordinary variable without a static name.
    ASSERT_EQ(x->numVariables(), 1);
    EXPECT_EQ(static_cast<VRZVariable*>(x->variableVector()->_elementAtIndex(0))->staticName(),
              nullptr);
}

// After a reset the resolver's registries are empty, the same model is made
// again with the same numbering, and nothing of the old one stays reachable.
void ResetModelChild() {
    start_resolver();
    int selectors = 0, extensions = 0, strings = 0, loads = 0;
    unsigned long empty = 0;
    for (int round = 0; round < 3; ++round) {
        vrz_reset_model();
        CHECK(VRZSelector::numSelectors() == 0 && VRZExtension::numExtensions() == 0);
        CHECK(VRZStringCST::allStrings()->length() == 0 && !VRZStringCST::strings()->nextObject());
        CHECK(load_imps->length() == 0 && dynamic_selector_map->length() == 0);
        CHECK(!load_selector && !byte_string_instance);
        // Collection has to come between the reset and the reading of the count, or garbage of the
        // old model would still be counted.
        fuzz::collect();
        // The first round sets the baseline; an object surviving from a reloaded model would raise
        // the count in a later round.
        if (round == 0) empty = zsgc_num_alloc;
        CHECK(zsgc_num_alloc == empty);
        init_base_unit_types();
        CHECK(vnk_load_unit(S("prog")));
        for (const char* unit : {"kal", "geo", "prog"})
            load_unit_info(VNKUnit::unitNamed(S(unit)));
        CHECK(error_count + total_errors == 0 && load_selector->identity() == 0);
        CHECK(dynamic_selector_map->length() > 0);
        // Totals are recorded only after a reset and reload, since the model at entry may hold
        // additions from other tests.
        if (round == 0) {
            selectors = VRZSelector::numSelectors();
            extensions = VRZExtension::numExtensions();
            strings = VRZStringCST::allStrings()->length();
            loads = load_imps->length();
            // Non-zero totals keep the comparisons of later rounds from passing on empty
            // registries.
            CHECK(selectors > 1 && extensions > 0 && strings > 0 && loads > 0);
        }
        CHECK(VRZSelector::numSelectors() == selectors);
        CHECK(VRZExtension::numExtensions() == extensions);
        CHECK(VRZStringCST::allStrings()->length() == strings && load_imps->length() == loads);
    }
    // Leaves at once, without running static destructors or exit handlers.
    _exit(0);
}

// The exit test runs the function in a child process, so the resets do not disturb the model the
// other tests share.
TEST(Model, ResetModel) { EXPECT_EXIT(ResetModelChild(), ::testing::ExitedWithCode(0), ""); }

} // namespace
