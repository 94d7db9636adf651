// Invocations: every form of dispatch compiled and run on a small class
// graph, the short-circuit operators, and the C text of each form.
#include "tree2_support.h"

#include "unitinfo/VNKMeta.h"

namespace tree2 {
namespace {

class Invocations : public MethodTest {};

// The receiver is found by name like a declared parameter, so a body can send to it or pass it on
// just as it would a0.
KLCTop* self_of(KLCMethod* m) { return arg(m, "self"); }

// The fixture defines its C records under these names, read from the graph and not spelled out, so
// that they agree with the names in the compiled text.
std::string record_of(KLCMeta* m) { return str(m->structure()->metaDefinitionName()); }

// Base answers value 1, Sub (a sub of Base) 2; Sub's both is
// super value * 10 + self value; Base's viaClass asks its class for twice: 42, which answers it.
struct Mode {
    // The two modes are independent: lookup shapes ordinary sends, super shapes calls made with
    // the super flag, so one body can mix a looked-up send with a direct super call.
    int lookup, super;
};

class DispatchModes : public MethodTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(DispatchModes, EveryLookupAndSuperModeRuns) {
    if (!can_run()) GTEST_SKIP();
    {
        Mode mode = GetParam();
        // The modes are globals read while a body is compiled, so both have to be set before the
        // first method below gets its body.
        lookup_mode = mode.lookup;
        super_lookup_mode = mode.super;
        cls("Base");
        cls("Sub", "Base");
        KLCExtension* base = g->main("Base");
        KLCExtension* sub = g->main("Sub");
        // The true argument picks the class side, so twice is answered by Base itself and not by
        // its instances.
        KLCExtension* baseClass = g->main("Base", true);
        COutput out;
        KLCCustomMethod* twice = custom(baseClass, {{"twice", basic(KLC_INT)}}, basic(KLC_INT));
        Body(twice).ret(arg(twice, "a0"));
        KLCCustomMethod* baseValue = custom(base, {{"value", nullptr}}, basic(KLC_INT));
        Body(baseValue).ret(num(1));
        KLCCustomMethod* subValue = custom(sub, {{"value", nullptr}}, basic(KLC_INT));
        Body(subValue).ret(num(2));
        KLCCustomMethod* viaClass = custom(base, {{"viaClass", nullptr}}, basic(KLC_INT));
        {
            Body b(viaClass);
            // The receiver is a reference to the class Base, so the C text needs the reference
            // variable that the fixture defines.
            b.ret(send(KLCMetaRef::metaRefWithMeta(g->klass("Base")), {{"twice", num(42)}}));
        }
        KLCCustomMethod* both = custom(sub, {{"both", nullptr}}, basic(KLC_INT));
        {
            Body b(both);
            // Both operands send value to the same self and differ only in the super flag: 1 * 10
            // + 2 = 12. Were both sends to land in Sub the result would be 22, and in Base 11, so
            // a wrong number tells which send went astray.
            KLCTop* up = make_invocation(self_of(both), U("value"), true, nullptr);
            b.ret(op(KLC_OP_ADD, op(KLC_OP_MUL, up, num(10)), send0(self_of(both), "value")));
        }
        std::string c = out.text();
        ASSERT_EQ(error_count, 0) << c;
        Dispatch d;
        std::string baseRecord = record_of(g->inst("Base"));
        std::string subRecord = record_of(g->inst("Sub"));
        std::string baseMeta = record_of(g->klass("Base"));
        // A record lists inherited methods too: viaClass stands again under Sub because the
        // receiver in main is a Sub. Base's record carries the address of the metaclass record,
        // since it is also the object that receives twice.
        d.record(baseMeta, "0", {twice});
        d.record(baseRecord, "&" + baseMeta, {baseValue, viaClass});
        d.record(subRecord, "0", {subValue, viaClass, both});
        // The super call in both starts from this reference, which has to lead to Base's record
        // for value to answer 1.
        d.superReference(g->inst("Sub"), g->inst("Base"), baseRecord);
        // Main calls both and viaClass by their C names with 0 as the selector, so the dispatch
        // being tried is the one inside their bodies.
        std::string fixture = d.text() + str(g->klass("Base")->outputTypeName()) + " " +
                              str(g->klass("Base")->structure()->referenceName()) +
                              " = (void *) &" + baseRecord + ";\n" +
                              "struct pym_instance sub = {&" + subRecord +
                              ", 0};\nint main (void) { printf (\"%d %d\\n\", " +
                              str(both->outputName()) + " ((void *) &sub, 0), " +
                              str(viaClass->outputName()) + " ((void *) &sub, 0)); return 0; }\n";
        EXPECT_EQ(run_c(c, fixture), "12 42\n")
            << "lookup " << mode.lookup << " super " << mode.super << "\n"
            << c;
    }
}

// Each pair must print the same numbers, since a mode changes how a method is found and not which
// one is found.
INSTANTIATE_TEST_SUITE_P(LookupAndSuper, DispatchModes,
                         ::testing::Values(Mode{KLC_LOOKUP_LOOKUP, KLC_LOOKUP_LOOKUP},
                                           Mode{KLC_LOOKUP_SEND, KLC_LOOKUP_LOOKUP},
                                           Mode{KLC_LOOKUP_DIRECT, KLC_LOOKUP_DIRECT},
                                           Mode{KLC_LOOKUP_LOOKUP, KLC_LOOKUP_DIRECT}));

// The dispatch forms as they stand in the C text.
TEST_F(Invocations, DispatchTexts) {
    cls("Base");
    cls("Sub", "Base");
    KLCExtension* sub = g->main("Sub");
    // Only Base has add, so the plain send and the super call from Sub reach the same method with
    // the same selector, and the rows differ in dispatch text alone.
    KLCCustomMethod* add = custom(g->main("Base"), {{"add", basic(KLC_INT)}}, basic(KLC_INT));
    struct Row {
        int lookup, super;
        bool superCall;
        const char* text;
    };
    // Each row's text follows this cast, which gives the function found its C signature: receiver,
    // selector, then the kal_int argument.
    const char* cast = "((kal_int (*) (void *, selector, kal_int))";
    std::vector<Row> rows = {
        {KLC_LOOKUP_LOOKUP, KLC_LOOKUP_LOOKUP, false,
         " (pym_lookup ((struct pym_instance *) self, &_sd_i_add_i))) (self, &_sd_i_add_i, 5)"},
        {KLC_LOOKUP_SEND, KLC_LOOKUP_LOOKUP, false, " pym_send) (self, &_sd_i_add_i, 5)"},
        {KLC_LOOKUP_DIRECT, KLC_LOOKUP_LOOKUP, false,
         " ((struct pym_instance *) self)->isa->mdt->b[_sd_i_add_i.sel_id / "
         "PYM_BUCKET_SIZE]->m[_sd_i_add_i.sel_id % PYM_BUCKET_SIZE]) (self, &_sd_i_add_i, 5)"},
        {KLC_LOOKUP_LOOKUP, KLC_LOOKUP_LOOKUP, true,
         " (pym_lookup_super ((struct pym_class *) _sr_i_UNIT_Sub_i_UNIT_Base, &_sd_i_add_i))) "
         "(self, &_sd_i_add_i, 5)"},
        {KLC_LOOKUP_LOOKUP, KLC_LOOKUP_DIRECT, true,
         " (((struct pym_class *) _sr_i_UNIT_Sub_i_UNIT_Base)->mdt->b[_sd_i_add_i.sel_id / "
         "PYM_BUCKET_SIZE]->m[_sd_i_add_i.sel_id % PYM_BUCKET_SIZE])) (self, &_sd_i_add_i, 5)"},
    };
    // The super reference's C name contains the graph's unit name, so the rows write UNIT and the
    // loop below fills it in.
    std::string unit = str(g->unit()->vnkName()->internal());
    for (const Row& r : rows) {
        lookup_mode = r.lookup;
        super_lookup_mode = r.super;
        // A new capture for each row keeps an earlier row's text from satisfying this row's
        // search.
        COutput out;
        KLCCustomMethod* m = custom(sub, {{"call", nullptr}}, basic(KLC_INT));
        {
            Body b(m);
            // The message is a list of (part . argument) cells, here the single cell (add . 5)
            // ended by null.
            b.ret(make_invocation(self_of(m), ZSCons::cons(ZSCons::cons(U("add"), num(5)), nullptr),
                                  r.superCall, nullptr));
        }
        std::string want = std::string(cast) + r.text;
        // The search restarts at the front after each replacement, as the super rows hold UNIT
        // twice. It ends only if the unit's name doesn't itself contain UNIT.
        for (size_t at; (at = want.find("UNIT")) != std::string::npos;)
            want.replace(at, 4, unit);
        EXPECT_NE(out.text().find(want), std::string::npos) << want << "\n" << out.text();
        EXPECT_EQ(error_count, 0);
    }
    (void)add;
}

// a && b, a || b, a -> b evaluate b (which counts its calls) only when
// needed, and give its value or the operator's constant.
TEST_F(Invocations, ShortCircuitOperatorsRun) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCType* boolean = basic(KLC_BOOLEAN);
    KLCCustomMethod* touch = custom(foo, {{"touch", nullptr}}, boolean);
    {
        Body b(touch);
        // The counter is a plain C global that no compiled method declares, so the run below puts
        // its declaration ahead of the text.
        b.stmt(KLCAsm::asmWithType(basic(KLC_VOID), S("++touches;")));
        b.ret(num(1, KLC_BOOLEAN));
    }
    int ops[] = {KLC_OP_LAND, KLC_OP_LOR, KLC_OP_IMPLIES};
    const char* names[] = {"andThen", "orElse", "implies"};
    std::vector<KLCCustomMethod*> methods;
    for (int i = 0; i < 3; ++i) {
        KLCCustomMethod* m = custom(foo, {{names[i], basic(KLC_INT)}}, boolean);
        Body b(m);
        // The left side is a0 > 0, false for x = 0 and true for x = 1; the right side is true
        // whenever it runs.
        b.ret(op(ops[i], op(KLC_OP_GT, arg(m, "a0"), num(0)), send0(arg(m, "self"), "touch")));
        methods.push_back(m);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    Dispatch d;
    // Only touch needs an entry, since main calls the three operator methods directly by their C
    // names.
    d.record("_md_c_x", "0", {touch});
    std::string calls;
    // The counter isn't reset between calls, so each printed count is a running total: andThen
    // gives 0/0 and 1/1, orElse 1/2 twice, implies 1/2 and then 1/3.
    for (KLCCustomMethod* m : methods)
        for (int x : {0, 1})
            calls += "  r = " + str(m->outputName()) + " ((void *) &obj, 0, " + std::to_string(x) +
                     "); printf (\"%d/%d \", r, touches);\n";
    std::string fixture = d.text() +
                          "struct pym_instance obj = {&_md_c_x, 0};\nint main (void) { int r;\n" +
                          calls + "  return 0; }\n";
    // x = 0, then 1, for each operator: a && b, a || b, a -> b.
    EXPECT_EQ(run_c("int touches;\n" + out.text(), fixture), "0/0 1/1 1/2 1/2 1/2 1/3 ")
        << out.text();
}

// A void method called as a statement is a statement of its own, and a
// void argument adds no C argument.
TEST_F(Invocations, VoidCallsAndArguments) {
    COutput out;
    KLCCustomMethod* ping = custom(foo, {{"ping", nullptr}}, basic(KLC_VOID));
    Body(ping).stmt(void_expression);
    KLCCustomMethod* takes = custom(foo, {{"takes", basic(KLC_VOID)}}, basic(KLC_VOID));
    Body(takes).stmt(void_expression);
    KLCCustomMethod* m = custom(foo, {{"run", nullptr}}, basic(KLC_VOID));
    {
        Body b(m);
        b.stmt(send0(arg(m, "self"), "ping"));
        // The argument is itself a call, but its void result leaves no value to hand over.
        b.stmt(send(arg(m, "self"), {{"takes", send0(arg(m, "self"), "ping")}}));
    }
    std::string c = out.text();
    // The leading newline and indent pin the call to the start of a line, so storing its result in
    // a temporary wouldn't match.
    EXPECT_NE(c.find("\n  ((void (*) (void *, selector)) (pym_lookup ((struct pym_instance *) "
                     "self, &_sd_v_ping))) (self, &_sd_v_ping);"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("(self, &_sd_v_takes_v);"), std::string::npos) << c;
    EXPECT_EQ(c_compile_errors(c), "");
}

} // namespace
} // namespace tree2
