// The tree under collection: a class graph of a few hundred nodes (classes,
// extensions, variables, constants, aliases, methods with defaults and tuple
// results, identifiers) is built and written as C and info text with whole
// collections between the steps, and again without any; each run is a fresh
// process, and the two texts must be the same byte for byte.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/ZSNumber.h"
#include "tree_support.h"

using namespace tree_test;

namespace {

class TreeGc : public TreeTest {};

// With k from 0 to 23 this gives 23 state links, 7 behaviour links (k = 3, 6 up to 21), 12
// thread-local statics (odd k) and 6 named extensions (k divisible by 4).
constexpr int kClasses = 24;

// The only difference between the two runs. An object that the tree still needs but the collector
// cannot reach would show up as a crash or as changed text.
void step(bool collect) {
    if (collect) ZSObject::gc();
}

// For example name("C", 3) is "C3".
std::string name(const char* base, int k) { return base + std::to_string(k); }

// The graph, and everything it writes.
std::string build_and_write(bool collect) {
    Graph g("gcu");
    KLCType* i = basic(KLC_INT);
    KLCType* d = basic(KLC_DOUBLE);
    for (int k = 0; k < kClasses; ++k) {
        std::string cls = name("C", k);
        VNKInstance* meta = g.cls(cls.c_str());
        // Each class has the one before it as its state super, so C23 stands at the end of a chain
        // through all the others. Every third class also takes the class two back as a behaviour
        // super, which it already reaches over the chain.
        if (k > 0) meta->addStateSuper(g.cls(name("C", k - 1).c_str()));
        if (k > 1 && k % 3 == 0) meta->addBehaviourSuper(g.cls(name("C", k - 2).c_str()));
        step(collect);
        KLCExtension* main = g.main(cls.c_str());
        main->variableWithName(U(name("size", k).c_str()), i, 0);
        main->variableWithName(U(name("peer", k).c_str()), g.inst(cls.c_str()), KLC_PUBLIC);
        step(collect);
        main->constantWithName(U(name("limit", k).c_str()), 0,
                               KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(k), i));
        // The value is just a name here, looked up later by resolveIdentifiers. Until then the
        // identifier has to survive the collections in between.
        main->constantWithName(U(name("alias_of", k).c_str()), 0,
                               KLCIdentifier::identifierWithName(U(name("limit", k).c_str())));
        main->aliasWithName(U(name("peer", k).c_str()), g.inst(cls.c_str()), 0);
        step(collect);
        KLCExtension* side = g.main(cls.c_str(), true);
        side->variableWithName(U(name("count", k).c_str()), basic(KLC_LONG), KLC_STATIC);
        if (k % 2)
            side->variableWithName(U(name("cache", k).c_str()), i, KLC_STATIC)->setIsThreadLocal();
        method(side, {{"make", nullptr}}, basic(KLC_ID));
        step(collect);
        // Restarts the numbering for each class, so that it does not depend on how many
        // temporaries the classes before it used.
        temporary_counter = 0;
        method(main, {{"at", i}, {"put", d}}, i);
        method_with_default(main, {{"from", i}, {"to", i}, {"by", i}}, basic(KLC_VOID), 2);
        // A tuple within a tuple, so that the collector has to follow nested result types.
        method(main, {{name("bounds", k).c_str(), nullptr}},
               KLCTypeTuple::typeTupleWithElements(
                   {i, d, KLCTypeTuple::typeTupleWithElements({i, i})}));
        method(main, {{"later", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
        step(collect);
        if (k % 4 == 0) {
            KLCExtension* named = g.named(cls.c_str(), "extra");
            named->variableWithName(U(name("extra", k).c_str()), d, 0);
            named->addSuper(g.inst("C0"));
            method(named, {{"extra", d}}, d);
            step(collect);
        }
    }
    // Runs when all classes and constants exist and before anything is written.
    KLCMeta::resolveIdentifiers();
    step(collect);

    COutput out;
    ZSMutableString* info = ZSMutableString::mutableString();
    // No part of the graph refers to the info string, and collections run while it is being
    // filled, so it is held here until the text is returned.
    ZSLocal<ZSMutableString> keep(info);
    for (int k = 0; k < kClasses; ++k) {
        std::string cls = name("C", k);
        VNKMeta* sides[] = {g.cls(cls.c_str()), g.cls(cls.c_str())->itsClass()};
        for (VNKMeta* m : sides) {
            // Set for each side in turn, because the same type can be written differently for
            // different classes, such as id.
            output_meta = m;
            for (int e = 0; e < m->extensions()->length(); ++e) {
                KLCExtension* ext =
                    klc_extension(static_cast<VNKExtension*>(m->extensions()->_elementAtIndex(e)));
                // Not every unit extension has a counterpart in the tree; those without one are
                // passed over.
                if (!ext) continue;
                ext->startCompile();
                ZSVector* lists = ext->methodLists();
                for (int l = 0; l < lists->length(); ++l) {
                    ZSVector* list = static_cast<ZSVector*>(lists->_elementAtIndex(l));
                    for (int j = 0; j < list->length(); ++j) {
                        KLCMethod* method = static_cast<KLCMethod*>(list->_elementAtIndex(j));
                        // Deferred methods have no function to declare. For the others the
                        // prototype must precede endCompile, whose method table names the
                        // function.
                        if (method->deferredp()) continue;
                        method->compileDeclaration();
                        klc_emit(";\n");
                    }
                }
                step(collect);
                ext->endCompile();
                ext->dumpInfo(info);
                step(collect);
            }
        }
    }
    // The marker line lets the caller cut off the info part, which is not C.
    return out.text() + "\n/* info */\n" + str(info);
}

// Runs the build in a child process; answers its text, empty on failure.
std::string in_child(bool collect) {
    // The name is made before the fork, so parent and child agree on it. The ending keeps the two
    // runs of one process apart.
    std::string file = std::filesystem::temp_directory_path() /
                       ("kaltree-gc-" + std::to_string(getpid()) + (collect ? "-c" : "-n"));
    // A fresh process for each run, so that tables, counters and heap left by one run cannot
    // influence the other.
    pid_t pid = fork();
    if (pid == 0) {
        std::string text = build_and_write(collect);
        // The stream is a temporary, closed and flushed at the end of this statement. That matters
        // because _exit runs no destructors, and it is used so that the child does not go on into
        // the test framework's own exit.
        std::ofstream(file) << text;
        _exit(error_count ? 2 : 0);
    }
    int status = 0;
    // The file is complete only once the child has ended.
    waitpid(pid, &status, 0);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::filesystem::remove(file);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text.str() : "";
}

TEST_F(TreeGc, CollectionsBetweenStepsChangeNothing) {
    std::string quiet = in_child(false);
    std::string collected = in_child(true);
    // Checked first, as two failed runs would both answer an empty text and compare equal.
    ASSERT_FALSE(quiet.empty());
    // Guards against a run that succeeds but writes next to nothing.
    EXPECT_GT(quiet.size(), 20000u);
    EXPECT_EQ(collected, quiet);
    // The text is C that compiles (the info part aside).
    EXPECT_COMPILES(quiet.substr(0, quiet.find("\n/* info */\n")));
}

} // namespace
