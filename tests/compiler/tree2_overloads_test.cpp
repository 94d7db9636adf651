// Overload resolution: which method an invocation chooses, the candidate
// type lists, and the errors of resolution.
#include "tree2_support.h"

namespace tree2 {
namespace {

class Overloads : public MethodTest {};

constexpr int X = -1; // the dynamic type
// Stands for a part without an argument, or for no chosen method. It has no type, so it must be
// filtered out before kind_type, which would hand it to basic as a kind.
constexpr int NONE = -2;

KLCType* kind_type(int k) { return k == X ? static_cast<KLCType*>(dynamic_type) : basic(k); }

struct Sig {
    // A part without an argument is written as the sole part with NONE; make looks for NONE only
    // in that form.
    std::vector<std::pair<const char*, int>> parts;
    int result;
    int defaulted = -1; // index of a part with a default value
};

struct Row {
    const char* name;
    // Declaration order counts: chosen indexes this list, and where nothing else decides, as in
    // the row for k, the first method declared wins.
    std::vector<Sig> methods;
    std::vector<std::pair<const char*, int>> call; // parts with argument types
    // Several entries mean that the context would accept more than one type, not that several
    // values are wanted.
    std::vector<int> expected;                     // none: void context
    int chosen;                                    // index into methods, NONE for an error
    const char* message;                           // part of the diagnostics, or ""
};

// Declares the signature in ext and returns the method, whose address the test later compares with
// the one resolution leaves.
KLCMethod* make(KLCExtension* ext, const Sig& s) {
    if (s.parts.size() == 1 && s.parts[0].second == NONE)
        return method(ext, {{s.parts[0].first, nullptr}}, kind_type(s.result));
    std::vector<std::pair<const char*, KLCType*>> p;
    for (auto& [part, k] : s.parts)
        p.push_back({part, kind_type(k)});
    // The helpers take braced lists, whose length is fixed in the source, so each part count has
    // its own case. A signature of three parts fails the test and gives null.
    switch (p.size()) {
    case 1:
        return s.defaulted >= 0 ? method_with_default(ext, {p[0]}, kind_type(s.result), s.defaulted)
                                : method(ext, {p[0]}, kind_type(s.result));
    case 2:
        return s.defaulted >= 0
                   ? method_with_default(ext, {p[0], p[1]}, kind_type(s.result), s.defaulted)
                   : method(ext, {p[0], p[1]}, kind_type(s.result));
    default:
        ADD_FAILURE() << "no such signature";
        return nullptr;
    }
}

TEST_F(Overloads, ChosenMethods) {
    const int I = KLC_INT, L = KLC_LONG, F = KLC_FLOAT, D = KLC_DOUBLE, V = KLC_VOID;
    // The number after a signature's result is the index of its defaulted part. In "fewer name
    // parts" the 1 gives at a default, so put alone fits both methods and the one without the
    // unused part wins. In "no conversion across kinds" both arguments are ints, but each method
    // wants a float in one place, so neither fits.
    std::vector<Row> rows = {
        {"by argument type", {{{{"f", I}}, I}, {{{"f", D}}, I}}, {{"f", D}}, {I}, 1, ""},
        {"void statement takes the void method",
         {{{{"g", NONE}}, I}, {{{"g", NONE}}, V}},
         {{"g", NONE}},
         {},
         1,
         ""},
        {"typed context takes its type",
         {{{{"h", NONE}}, I}, {{{"h", NONE}}, D}},
         {{"h", NONE}},
         {D},
         1,
         ""},
        {"least conversion of the result",
         {{{{"h", NONE}}, I}, {{{"h", NONE}}, L}},
         {{"h", NONE}},
         {L},
         1,
         ""},
        {"statement without void takes the first",
         {{{{"k", NONE}}, I}, {{{"k", NONE}}, D}},
         {{"k", NONE}},
         {},
         0,
         ""},
        {"exact matches: f(int) over f(long)",
         {{{{"f", L}}, V}, {{{"f", I}}, V}},
         {{"f", I}},
         {},
         1,
         ""},
        {"fewer name parts",
         {{{{"put", I}, {"at", I}}, V, 1}, {{{"put", I}}, V}},
         {{"put", I}},
         {},
         1,
         ""},
        {"static over dynamic", {{{{"show", X}}, V}, {{{"show", I}}, V}}, {{"show", I}}, {}, 1, ""},
        {"dynamic result as a statement is void",
         {{{{"any", NONE}}, X}},
         {{"any", NONE}},
         {},
         0,
         ""},
        {"dynamic result takes the one expected type",
         {{{{"any", NONE}}, X}},
         {{"any", NONE}},
         {D},
         0,
         ""},
        {"no conversion across kinds",
         {{{{"f", I}, {"g", F}}, V}, {{{"f", F}, {"g", I}}, V}},
         {{"f", I}, {"g", I}},
         {},
         NONE,
         "unable to deduce type of expression"},
        {"dynamic result in two expected types",
         {{{{"any", NONE}}, X}},
         {{"any", NONE}},
         {I, D},
         NONE,
         "ambiguous context for dynamic type"},
        {"never responds",
         {{{{"f", I}}, V}},
         {{"nothing", I}},
         {},
         NONE,
         "instance ov12.C never responds to a method\nt.t:1: `nothing' <int>"},
    };
    // The counter names each row's graph, and the last row's message spells out ov12, its own
    // position counted from 0. A row inserted ahead of it changes that name.
    int n = 0;
    for (const Row& r : rows) {
        Diagnostics diagnostics;
        Graph graph(("ov" + std::to_string(n++)).c_str());
        graph.cls("C");
        KLCExtension* ext = graph.main("C");
        // These globals must point into this row's graph, as the previous row left them pointing
        // into its own.
        current_extension = ext->structure();
        current_meta = current_extension->meta();
        std::vector<KLCMethod*> methods;
        for (const Sig& s : r.methods)
            methods.push_back(make(ext, s));
        // An expression that has a type and no text is enough here, since the receiver is only
        // resolved and no C is written.
        KLCTop* receiver = KLCExpr::exprWithType(graph.inst("C"));
        KLCTop* inv;
        if (r.call.size() == 1 && r.call[0].second == NONE) {
            inv = send0(receiver, r.call[0].first);
        } else {
            // The cells are appended in call order from an empty list, so the parts keep the order
            // in which the method names them.
            ZSCons* head = nullptr;
            ZSCons* tail = nullptr;
            // Only the argument's type matters to the choice; the text 0 is a filler.
            for (auto& [part, k] : r.call)
                zs_append_cell(head, tail, ZSCons::cons(U(part), c_text(kind_type(k), "0")));
            inv = make_invocation(receiver, head, false, nullptr);
        }
        // With no expected types the list stays null, which is how a statement's void context is
        // passed.
        ZSCons* expected = nullptr;
        ZSCons* tail = nullptr;
        for (int k : r.expected)
            zs_append_cell(expected, tail, kind_type(k));
        resolve_expression_type(inv, expected, nullptr, graph.inst("C"));
        // Resolution narrows the invocation's own candidate list in place, so the outcome is read
        // back from the invocation.
        ZSCons* eligible = static_cast<KLCUnvocation*>(inv)->eligibleMethods();
        // A failing row must report an error holding its message. The candidates left over are not
        // checked, so the row ends here.
        if (r.chosen == NONE) {
            EXPECT_GT(diagnostics.errors(), 0) << r.name;
            EXPECT_NE(diagnostics.text().find(r.message), std::string::npos) << r.name << "\n"
                                                                             << diagnostics.text();
            continue;
        }
        EXPECT_EQ(diagnostics.errors(), 0) << r.name << "\n" << diagnostics.text();
        // Exactly one candidate must remain; the assertion also guards the read of the first cell
        // below.
        ASSERT_TRUE(eligible && !eligible->cdr.get()) << r.name;
        EXPECT_EQ(eligible->car.get(), methods[size_t(r.chosen)]) << r.name;
        KLCType* result = methods[size_t(r.chosen)]->returnType();
        // A dynamic result takes its type from the context: the row expecting a double makes the
        // invocation a double, and the row without expectations makes it void.
        if (result == dynamic_type) {
            KLCType* wanted = r.expected.empty() ? basic(KLC_VOID) : kind_type(r.expected[0]);
            EXPECT_EQ(inv->type(), wanted) << r.name;
        } else if (!r.expected.empty()) {
            // A static result keeps the method's own type. Rows without an expected type skip this
            // check.
            EXPECT_EQ(inv->type(), result) << r.name;
        }
    }
}

// An invocation that is an element of a tuple measures its methods' results
// against the element's expected type: pick(int), pick(long) and
// pick(double), all answering int, called with an int as the first element
// of a (long, double) choose pick(int), as the invocation alone in a long
// does.
TEST_F(Overloads, TupleElementChoosesAsItWouldAlone) {
    for (bool inTuple : {false, true}) {
        Diagnostics diagnostics;
        Graph graph(inTuple ? "ovt1" : "ovt0");
        graph.cls("C");
        KLCExtension* ext = graph.main("C");
        current_extension = ext->structure();
        current_meta = current_extension->meta();
        // All three results are int and so cost the same against long. Only the argument decides,
        // and an int argument fits this method exactly while the other two need a conversion.
        KLCMethod* chosen = method(ext, {{"pick", basic(KLC_INT)}}, basic(KLC_INT));
        method(ext, {{"pick", basic(KLC_LONG)}}, basic(KLC_INT));
        method(ext, {{"pick", basic(KLC_DOUBLE)}}, basic(KLC_INT));
        KLCTop* receiver = KLCExpr::exprWithType(graph.inst("C"));
        KLCTop* inv = make_one_part_invocation(receiver, U("pick"), c_text(basic(KLC_INT), "1"));
        if (inTuple) {
            // addElement returns the tuple, so the calls chain; inv stays the same object and can
            // be inspected after the tuple is resolved.
            KLCTuple* tuple =
                KLCTuple::tuple()->addElement(inv)->addElement(c_text(basic(KLC_DOUBLE), "0.5"));
            KLCType* wanted =
                KLCTypeTuple::typeTupleWithElements({basic(KLC_LONG), basic(KLC_DOUBLE)});
            resolve_expression_type(tuple, klc_list(wanted), nullptr, graph.inst("C"));
            // The tuple as a whole takes the expected type (long, double), although its first
            // element answers int.
            EXPECT_EQ(tuple->type(), wanted);
        } else {
            resolve_expression_type(inv, klc_list(basic(KLC_LONG)), nullptr, graph.inst("C"));
        }
        EXPECT_EQ(diagnostics.errors(), 0) << diagnostics.text();
        ZSCons* eligible = static_cast<KLCUnvocation*>(inv)->eligibleMethods();
        ASSERT_TRUE(eligible && !eligible->cdr.get()) << inTuple;
        EXPECT_EQ(eligible->car.get(), chosen) << inTuple;
    }
}

// A method overridden below hides the one above: an invocation on the sub
// chooses the sub's, on the super the super's; a super invocation from the
// sub finds the super's.
TEST_F(Overloads, OverridesHideTheirSupersMethods) {
    Diagnostics diagnostics;
    cls("Base");
    cls("Sub", "Base");
    // Both methods have the same name, argument and result, so Sub's is an override and not a
    // second overload.
    KLCMethod* up = method(g->main("Base"), {{"f", basic(KLC_INT)}}, basic(KLC_INT));
    KLCMethod* down = method(g->main("Sub"), {{"f", basic(KLC_INT)}}, basic(KLC_INT));
    struct Case {
        const char* on;
        bool super;
        KLCMethod* chosen;
    };
    // The first and last cases share the receiver type Sub and differ only in the super flag,
    // which moves the choice from down to up.
    for (Case c : {Case{"Sub", false, down}, Case{"Base", false, up}, Case{"Sub", true, up}}) {
        KLCTop* inv =
            make_invocation(KLCExpr::exprWithType(g->inst(c.on)),
                            ZSCons::cons(ZSCons::cons(U("f"), num(1)), nullptr), c.super, nullptr);
        // The last argument stays Sub even when the receiver is a Base; the receiver's type alone
        // picks the method there.
        resolve_expression_type(inv, nullptr, nullptr, g->inst("Sub"));
        ZSCons* eligible = static_cast<KLCUnvocation*>(inv)->eligibleMethods();
        ASSERT_TRUE(eligible && !eligible->cdr.get()) << c.on << c.super << diagnostics.text();
        EXPECT_EQ(eligible->car.get(), c.chosen) << c.on << c.super;
    }
    EXPECT_EQ(diagnostics.errors(), 0) << diagnostics.text();
}

// Two candidates that stay to the end are reported with their places.
TEST_F(Overloads, UnresolvedInvocationListsTheCandidates) {
    Diagnostics diagnostics;
    // The two signatures mirror each other. Called with two ints, each needs one int to long
    // conversion, in f for one and in g for the other, so neither is better.
    method(foo, {{"f", basic(KLC_INT)}, {"g", basic(KLC_LONG)}}, basic(KLC_VOID));
    method(foo, {{"f", basic(KLC_LONG)}, {"g", basic(KLC_INT)}}, basic(KLC_VOID));
    KLCTop* inv = send(KLCExpr::exprWithType(fooInst),
                       {{"f", c_text(basic(KLC_INT), "1")}, {"g", c_text(basic(KLC_INT), "2")}});
    // Elaboration needs a current block, which a method body would otherwise supply; it is cleared
    // by hand afterwards so that the global doesn't keep pointing at this one.
    KLCCompound* block = push_block();
    (void)block;
    resolve_expression_type(inv, nullptr, nullptr, fooInst);
    inv->elaborate();
    current_compound = nullptr;
    // The expected text stops before the instance's name, which depends on the graph.
    EXPECT_NE(diagnostics.text().find("invocation wasn't resolved of method `f' <int> `g' <int>\n"
                                      "t.t:1: possible methods are (with declaration line):\n"
                                      "t.t:1: <void> `f g' <long, int> implemented by instance "),
              std::string::npos)
        << diagnostics.text();
}

TEST_F(Overloads, SuperConfinedToASuperThatHasNone) {
    Diagnostics diagnostics;
    cls("Base");
    cls("Sub", "Base");
    KLCTop* inv =
        make_invocation(KLCExpr::exprWithType(g->inst("Sub")), U("nothing"), true, g->inst("Base"));
    resolve_expression_type(inv, nullptr, nullptr, g->inst("Sub"));
    std::string text = diagnostics.text();
    // The unit's name comes from the fixture's graph, so it is read and not written into the
    // expected text.
    std::string unit = str(g->unit()->vnkName()->internal());
    EXPECT_NE(text.find("indicated super of instance " + unit +
                        ".Sub never responds to a method\nt.t:1: `nothing'\n"),
              std::string::npos)
        << text;
}

// Distances 3, 1, 1 from int: the first at 1; an exact type wins at once.
TEST_F(Overloads, BestMatchingType) {
    ZSCons* candidates = nullptr;
    ZSCons* tail = nullptr;
    for (int k : {KLC_LONG, KLC_CHAR, KLC_CHAR})
        zs_append_cell(candidates, tail, basic(k));
    // int -> long costs 1 ... the candidates convert to byte here.
    KLCType* best = best_matching_type(basic(KLC_BYTE), candidates, fooInst, nullptr, -1, true);
    EXPECT_EQ(best, basic(KLC_CHAR));
    EXPECT_EQ(static_cast<ZSCons*>(candidates->cdr.get())->car.get(), best);
    // The exact type is appended last, behind candidates that already fit, to show that it wins by
    // its distance and not by its place.
    zs_append_cell(candidates, tail, basic(KLC_BYTE));
    EXPECT_EQ(best_matching_type(basic(KLC_BYTE), candidates, fooInst, nullptr, -1, true),
              basic(KLC_BYTE));
    // Two different types at the least distance: (int, int) goes to
    // (long, int) and to (int, long) at 1 each.
    auto pair = [](int a, int b) {
        return KLCTypeTuple::typeTupleWithElements({basic(a), basic(b)});
    };
    // Kept in a variable because the result is compared by address.
    KLCType* first = pair(KLC_LONG, KLC_INT);
    // The first candidate, (long, long), needs two conversions against one for either of the
    // others, so standing first doesn't help it. Between the two that tie, the earlier in the list
    // is chosen.
    ZSCons* tied =
        ZSCons::cons(pair(KLC_LONG, KLC_LONG),
                     ZSCons::cons(first, ZSCons::cons(pair(KLC_INT, KLC_LONG), nullptr)));
    EXPECT_EQ(best_matching_type(pair(KLC_INT, KLC_INT), tied, fooInst, nullptr, -1, true), first);
}

// Without an order, the more general of two related types; with one, the
// types both lists hold in its order.
TEST_F(Overloads, CommonTypes) {
    cls("Base");
    cls("Sub", "Base");
    KLCMeta* base = g->inst("Base");
    KLCMeta* sub = g->inst("Sub");
    // Sub pairs with Base in the other list and yields Base, the more general; int has no related
    // type there and drops out, which leaves one cell.
    ZSCons* a = ZSCons::cons(sub, ZSCons::cons(basic(KLC_INT), nullptr));
    ZSCons* b = ZSCons::cons(base, nullptr);
    ZSCons* common = common_types(a, b, nullptr);
    ASSERT_TRUE(common);
    EXPECT_EQ(common->car.get(), base);
    EXPECT_FALSE(common->cdr.get());
    ZSCons* order = ZSCons::cons(
        basic(KLC_INT), ZSCons::cons(basic(KLC_LONG), ZSCons::cons(basic(KLC_DOUBLE), nullptr)));
    // An order asks for membership in both lists, not for conversion: int is missing from y and
    // long from x, so only double is left even though int could become long.
    ZSCons* x = ZSCons::cons(basic(KLC_INT), ZSCons::cons(basic(KLC_DOUBLE), nullptr));
    ZSCons* y = ZSCons::cons(basic(KLC_LONG), ZSCons::cons(basic(KLC_DOUBLE), nullptr));
    // The result is a list of its own, so the two are compared by their printed form and not by
    // address.
    EXPECT_EQ(str(common_types(x, y, order)), str(ZSCons::cons(basic(KLC_DOUBLE), nullptr)));
}

} // namespace
} // namespace tree2
