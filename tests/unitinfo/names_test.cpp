// The names of generated C: every prefix, with and without single-unit
// naming, and the C-identifier rule for each replaced byte.
#include "unit_support.h"
#include "unitinfo/VNKSelector.h"

using namespace unit_test;

namespace {

// The objects whose names the table asks for, made once and shared by its rows. The unnamed
// namespace keeps this type apart from the fixture of the same name in model_test.cpp.
struct Model {
    VNKUnit* kal;
    VNKUnit* a;
    VNKUnit* odd;
    VNKInstance* state;
    VNKInstance* b;
    VNKInstance* oddClass;
    VNKExtension* foo;
    VNKExtension* fooClass;
    VNKExtension* oddExt;
    VNKSelector* load;
    VNKSelector* tuple;
    VNKSelArgTypes* none;
    VNKSelArgTypes* r;
    VNKSelArgTypes* pair;
    VNKStringCST* cst;
};

// A unit with a class whose file holds its main extensions and the named
// extensions given.
VNKInstance* make_class(VNKUnit* unit, const char* name) {
    VNKInstance* i = unit->metaWithName(S(name));
    VNKFile* f = VNKFile::fileWithName(VNKName::nameWithInternal(S(name), S(name)), unit);
    VNKExtension::extensionWithName(nullptr, f, i);
    // The class meta needs a main extension of its own. The one made for the instance does not
    // cover it.
    VNKExtension::extensionWithName(nullptr, f, i->itsClass());
    return i;
}

Model& model() {
    // Built on the first call and kept, because making the extensions a second time would be a
    // redefinition. The library is started inside, before the first object is made, as these tests
    // have no fixture to do it.
    static Model m = [] {
        start_library();
        Model m{};
        m.kal = VNKUnit::unitNamed(S("kal"));
        // The unit and its class State may exist already in this process. They are made only if
        // the lookup fails, so that no class is defined twice.
        if (!m.kal) m.kal = VNKUnit::unitWithName(S("kal"), nullptr);
        m.state = m.kal->instanceNamed(S("State"));
        if (!m.state) m.state = make_class(m.kal, "State");
        // The added extensions go into the file that holds the main extension, wherever State came
        // from. This needs State to have a main extension.
        VNKFile* f = m.state->mainExtension()->container();
        m.foo = VNKExtension::extensionWithName(S("Foo"), f, m.state);
        m.fooClass = VNKExtension::extensionWithName(S("Foo"), f, m.state->itsClass());
        m.a = VNKUnit::unitWithName(S("a"), nullptr);
        m.b = make_class(m.a, "B");
        // The unit, class and extension names here contain the punctuation that the C-identifier
        // rule replaces, so the "odd" rows show the rule at work inside composed names.
        m.odd = VNKUnit::unitWithName(S("x/y:z"), nullptr);
        m.oddClass = make_class(m.odd, "a-b.c(d)");
        m.oddExt = VNKExtension::extensionWithName(
            S("e-f"), m.oddClass->mainExtension()->container(), m.oddClass);
        m.load = VNKSelector::selectorWithName(S("v_load_r"), S(""), S("v"));
        m.tuple = VNKSelector::selectorWithName(S("(ii)_pair:of"), S(""), S("ii"));
        m.none = VNKSelArgTypes::argumentTypesWithString(S(""));
        m.r = VNKSelArgTypes::argumentTypesWithString(S("r"));
        m.pair = VNKSelArgTypes::argumentTypesWithString(S("(ii)"));
        // The generated names come from the second argument, the key: f-g.t_1 becomes f_g_t_1, and
        // the text does not appear in them.
        m.cst = VNKStringCST::stringWithString(S("text"), S("f-g.t_1"));
        return m;
    }();
    return m;
}

struct NameCase {
    const char* what;
    // A function and not a finished string, since the name has to be computed anew after
    // single_unit changes.
    ZSString* (*name)(Model&);
    const char* plain;
    const char* single; // with single_unit set to unit a
};

// Wraps an expression in a lambda without captures, which converts to the plain function pointer
// in NameCase. The expression runs only when the test calls it, so building the table touches no
// model object. The cast to void covers rows that do not use m.
#define N(expr)                                                                                    \
    [](Model& m) -> ZSString* {                                                                    \
        (void)m;                                                                                   \
        return expr;                                                                               \
    }

// Single-unit naming changes only super references, selectors and argument types: the unit's name
// goes in right after the prefix, as in _sd_v_load_r and _sd_a_v_load_r. The metaDefinitionName
// and metaReferenceName rows step up one level, giving c_ for an instance and m_ for a class,
// while metaTypeName of an instance keeps i_. Replaced bytes are not merged with separators: class
// a-b.c(d) with extension e-f ends in d__e_f, one underscore for the parenthesis and one for the
// joint.
const NameCase name_cases[] = {
    {"unit external", N(m.kal->outputName()), "kal", "kal"},
    {"meta external", N(m.state->outputName()), "kal_State", "kal_State"},
    {"builtin Top", N(vnk_top_instance->qualifiedExternalName()), "i__builtin__Top",
     "i__builtin__Top"},
    {"qualified instance", N(m.state->qualifiedExternalName()), "i_kal_State", "i_kal_State"},
    {"qualified class", N(m.state->itsClass()->qualifiedExternalName()), "c_kal_State",
     "c_kal_State"},
    {"output type", N(m.state->outputTypeName()), "i_kal_State", "i_kal_State"},
    {"definition", N(m.state->definitionName()), "_md_i_kal_State", "_md_i_kal_State"},
    {"reference", N(m.state->referenceName()), "_mr_i_kal_State", "_mr_i_kal_State"},
    {"extensions description", N(m.state->extensionsDescriptionName()), "_med_i_kal_State",
     "_med_i_kal_State"},
    {"meta definition, class", N(m.state->itsClass()->metaDefinitionName()), "_md_m_kal_State",
     "_md_m_kal_State"},
    {"meta definition, instance", N(m.state->metaDefinitionName()), "_md_c_kal_State",
     "_md_c_kal_State"},
    {"meta reference, class", N(m.state->itsClass()->metaReferenceName()), "_mr_m_kal_State",
     "_mr_m_kal_State"},
    {"meta reference, instance", N(m.state->metaReferenceName()), "_mr_c_kal_State",
     "_mr_c_kal_State"},
    {"meta type, class", N(m.state->itsClass()->metaTypeName()), "m_kal_State", "m_kal_State"},
    {"meta type, instance", N(m.state->metaTypeName()), "i_kal_State", "i_kal_State"},
    {"super reference", N(m.b->itsClass()->outputSuperReference(m.state->itsClass())),
     "_sr_c_a_B_c_kal_State", "_sr_a_c_a_B_c_kal_State"},
    {"main extension field", N(m.state->mainExtension()->outputExtensionFieldName()), "i_kal_State",
     "i_kal_State"},
    {"extension field", N(m.foo->outputExtensionFieldName()), "i_kal_State_Foo", "i_kal_State_Foo"},
    {"class extension field", N(m.fooClass->outputExtensionFieldName()), "c_kal_State_Foo",
     "c_kal_State_Foo"},
    {"extension description", N(m.foo->outputExtensionDescriptionName()), "_ed_i_kal_State_Foo",
     "_ed_i_kal_State_Foo"},
    {"extension identity", N(m.foo->outputExtensionIdentityName()), "_ei_i_kal_State_Foo",
     "_ei_i_kal_State_Foo"},
    {"extension struct", N(m.fooClass->outputExtensionStructName()), "_es_c_kal_State_Foo",
     "_es_c_kal_State_Foo"},
    {"selector", N(m.load->outputDefinitionName()), "_sd_v_load_r", "_sd_a_v_load_r"},
    {"tuple selector", N(m.tuple->outputDefinitionName()), "_sd__ii__pair_of",
     "_sd_a__ii__pair_of"},
    {"no argument types", N(m.none->outputDefinitionName()), "_atd_", "_atd_a_"},
    {"argument types", N(m.r->outputDefinitionName()), "_atd_r", "_atd_a_r"},
    {"tuple argument types", N(m.pair->outputDefinitionName()), "_atd__ii_", "_atd_a__ii_"},
    {"string definition", N(m.cst->outputDefinitionName()), "_dst_f_g_t_1", "_dst_f_g_t_1"},
    {"string reference", N(m.cst->outputReferenceName()), "_cst_f_g_t_1", "_cst_f_g_t_1"},
    {"unit definition", N(m.kal->outputDefinitionName()), "_ud_kal", "_ud_kal"},
    // Each of ( ) - . / : becomes "_".
    {"odd unit", N(m.odd->outputDefinitionName()), "_ud_x_y_z", "_ud_x_y_z"},
    {"odd meta", N(m.oddClass->qualifiedExternalName()), "i_x_y_z_a_b_c_d_", "i_x_y_z_a_b_c_d_"},
    {"odd class meta", N(m.oddClass->itsClass()->metaDefinitionName()), "_md_m_x_y_z_a_b_c_d_",
     "_md_m_x_y_z_a_b_c_d_"},
    {"odd extension", N(m.oddExt->outputExtensionDescriptionName()), "_ed_i_x_y_z_a_b_c_d__e_f",
     "_ed_i_x_y_z_a_b_c_d__e_f"},
    {"odd super reference", N(m.oddClass->outputSuperReference(m.b)), "_sr_i_x_y_z_a_b_c_d__i_a_B",
     "_sr_a_i_x_y_z_a_b_c_d__i_a_B"},
};

#undef N

TEST(GeneratedNames, Table) {
    Model& m = model();
    for (const NameCase& c : name_cases) {
        // The setting is global and read when a name is made, so each row sets it before both
        // calls. Otherwise a row would inherit unit a from the row before it.
        single_unit = nullptr;
        EXPECT_EQ(str(c.name(m)), c.plain) << c.what;
        single_unit = m.a;
        EXPECT_EQ(str(c.name(m)), c.single) << c.what << " (single unit)";
    }
    // Left set, unit a would show up in names made by later tests in the same process.
    single_unit = nullptr;
}

TEST(GeneratedNames, CIdentifierRule) {
    // This test does not go through model(), so it has to start the library itself to work when
    // run alone.
    start_library();
    EXPECT_EQ(str(vnk_c_identifier(S("kal.Foo-bar/x:y(z)"))), "kal_Foo_bar_x_y_z_");
    // Other punctuation and blanks stay; a second application changes nothing.
    EXPECT_EQ(str(vnk_c_identifier(S("a b,c;d_e"))), "a b,c;d_e");
    // Each byte is replaced on its own: "(a).b" becomes "_a__b", with the neighbouring ")" and "."
    // giving two underscores.
    ZSString* once = vnk_c_identifier(S("(a).b"));
    EXPECT_EQ(str(vnk_c_identifier(once)), str(once));
    // Distinct names may coincide.
    EXPECT_EQ(str(vnk_c_identifier(S("a-b"))), str(vnk_c_identifier(S("a_b"))));
}

} // namespace
