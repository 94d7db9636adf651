// Method bodies under collection: bodies with loops, tuples, calls,
// contracts and condition blocks are built, whole collections run between
// the methods and between their C functions, and the C must be the same as
// without collections; each run is a fresh process.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tree2_support.h"

namespace tree2 {
namespace {

// The same methods are built twice, with and without collections, and the two C texts compared. An
// object that is still needed but not reachable for the collector would show up as a crash or as
// different text.
class BodyGc : public MethodTest {
protected:
    void step(bool collect) {
        if (collect) ZSObject::gc();
    }
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }

    // Works in two phases: first both method trees are built, then both are compiled, with a step
    // after each method in either phase. Trees therefore have to survive collections while they
    // wait for their C to be written.
    std::string build(bool collect) {
        COutput out;
        std::vector<KLCCustomMethod*> methods;
        KLCType* i = basic(KLC_INT);
        KLCType* pair = KLCTypeTuple::typeTupleWithElements({i, basic(KLC_LONG)});
        // The failure reports, defined elsewhere.
        for (const char* name : {"preconditionFailed", "postconditionFailed"})
            custom(foo, {{name, basic(KLC_SELECTOR)}}, basic(KLC_VOID))->setForeign(S("c"));
        KLCCustomMethod* split = custom(foo, {{"split", i}}, pair);
        // The use of old makes the method keep the entry value of a0 until the postcondition is
        // tested.
        split->setPostcondition(op(KLC_OP_GT, KLCOld::with(ref(arg(split, "a0"))), num(-1)));
        {
            Body b(split, {"q", "r"});
            // Without this the C would be written when the Body ends, before the collection that
            // follows, and the waiting tree would not be tested.
            b.deferCompile();
            // The elements are the named results q and r: for a0 = 37 they get 3 and 7.
            KLCTuple* names = split->returnVariables();
            b.stmt(assign(names->elementAt(0), op(KLC_OP_DIV, arg(split, "a0"), num(10))));
            b.stmt(assign(names->elementAt(1), op(KLC_OP_MOD, arg(split, "a0"), num(10))));
        }
        methods.push_back(split);
        step(collect);
        KLCCustomMethod* user = custom(foo, {{"user", i}}, i);
        user->setPrecondition(op(KLC_OP_GT, ref(arg(user, "a0")), num(0)));
        {
            Body b(user);
            b.deferCompile();
            KLCTop* u = b.local("u", i);
            KLCTop* v = b.local("v", basic(KLC_LONG));
            KLCLoop* l = KLCLoop::loopWithContainer(current_compound);
            current_compound = l;
            l->setCondition(op(KLC_OP_LT, u, num(3)), false);
            b.stmt(assign(tuple({u, v}), send(arg(user, "self"), {{"split", arg(user, "a0")}})));
            KLCCatch* c = KLCCatch::catchWithTag(arg(user, "self"), current_compound);
            current_compound = c;
            b.stmt(op(KLC_OP_LAND, op(KLC_OP_GT, u, num(1)), op(KLC_OP_LT, u, num(5))));
            // Step back to the loop before appending the catch; otherwise it would be added to
            // itself.
            current_compound = c->container();
            b.stmt(c);
            b.stmt(KLCCondExpr::iteWithCondition(op(KLC_OP_EQ, u, num(2)),
                                                 KLCContinue::jumpStatement(), nullptr));
            // Closes the loop body while the loop is still the current block; only then is its
            // container restored and the loop appended there.
            l->startLoopEnd();
            current_compound = l->container();
            b.stmt(l);
            b.ret(op(KLC_OP_ADD, u, num(1)));
        }
        methods.push_back(user);
        step(collect);
        EXPECT_EQ(error_count, 0);
        for (KLCCustomMethod* m : methods) {
            m->compile();
            step(collect);
        }
        return out.text();
    }

    // The build in a process of its own (the collections and the names it
    // makes stay there): its text.
    std::string fresh(bool collect) {
        // The file brings the text back from the child, whose memory is not visible here; the
        // suffix separates the two builds.
        std::string file = std::filesystem::temp_directory_path() /
                           ("kaltree2-gc-" + std::to_string(getpid()) + (collect ? "-c" : "-n"));
        // The stream is a temporary, so it is flushed and closed at the end of its statement,
        // before _exit skips the normal cleanup. Status 2 reports compile errors.
        EXPECT_EXIT(
            {
                std::ofstream(file) << build(collect);
                _exit(error_count ? 2 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::filesystem::remove(file);
        return text.str();
    }
};

TEST_F(BodyGc, CollectionsBetweenMethodsChangeNothing) {
    std::string quiet = fresh(false);
    std::string collected = fresh(true);
    // Two empty texts would compare equal, so an empty result has to fail first.
    ASSERT_FALSE(quiet.empty());
    EXPECT_NE(quiet.find("/* End of <int> `user' <int>.  */"), std::string::npos) << quiet;
    EXPECT_EQ(collected, quiet);
    EXPECT_COMPILES(quiet);
}

} // namespace
} // namespace tree2
