// Units: the search along the load path, recursive loading through `uses',
// ordering, posing resolution, the acceptor's checks, and the mended faults.
#include "foundation/ZSCons.h"
#include "foundation/ZSEnumerator.h"
#include "unit_support.h"
#include "unitinfo/unit_reader.h"

using namespace unit_test;

namespace {

class Units : public LoadingTest<> {};

VNKInstance* instance(const char* unit, const char* cls) {
    VNKUnit* u = VNKUnit::unitNamed(S(unit));
    return u ? u->instanceNamed(S(cls)) : nullptr;
}

std::string posers(VNKUnit* unit) {
    std::string out;
    for (ZSCons* c = unit->posers(); c; c = zs_cast<ZSCons>(c->cdr.get())) {
        ZSCons* pair = static_cast<ZSCons*>(c->car.get());
        out += "(" + str(vnk_meta_description(static_cast<VNKMeta*>(pair->car.get()))) + " . " +
               str(vnk_meta_description(static_cast<VNKMeta*>(pair->cdr.get()))) + ")";
    }
    return out;
}

// Which candidate the search answers, for the path ".", "a", "b".
TEST_F(Units, SearchOrder) {
    struct {
        std::vector<const char*> present;
        const char* found;
    } cases[] = {
        {{"u.u", "a/u.u", "u/u.u"}, "u.u"},
        {{"b/u.u", "a/u.u"}, "a/u.u"},
        {{"b/u.u", "u/u.u"}, "b/u.u"},
        {{"u/u.u", "a/u/u.u"}, "u/u.u"},
        {{"b/u/u.u", "a/u/u.u"}, "a/u/u.u"},
        {{"b/u/u.u"}, "b/u/u.u"},
        {{"c/u.u"}, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const char* p : c.present)
            dir.write(p, "");
        ZSVector* path = ZSVector::vector();
        for (const char* d : {".", "a", "b"})
            path->addElement(S(d));
        ZSString* found = vnk_search_file(S("u.u"), path, S("u"), nullptr);
        EXPECT_EQ(found ? str(found) : "none", c.found ? c.found : "none") << c.present[0];
        // An extra directory is searched after the path, before the subdirectory.
        if (!c.found) {
            EXPECT_EQ(str(vnk_search_file(S("u.u"), path, S("u"), S("c"))), "c/u.u");
            // With an empty path the name itself and the subdirectory remain.
            dir.write("u/u.u", "");
            EXPECT_EQ(str(vnk_search_file(S("u.u"), ZSVector::vector(), S("u"), nullptr)), "u/u.u");
        }
    }
}

// Where the unit file was found decides its directory, and with it the
// interface file names; implementation names stay as written.
TEST_F(Units, DirectoryAndFileNames) {
    TempDir dir;
    dir.write("here.u", "unit here class Foo; class Bar file \"a/b.t\"; end;");
    dir.write("inc/there.u", "unit there class Foo; end;");
    dir.write("sub/sub.u", "unit sub extension Foo(X); end;");
    set_load_path({"inc"});
    ErrCapture err;
    VNKUnit* here = vnk_load_unit(S("here"));
    VNKUnit* there = vnk_load_unit(S("there"));
    VNKUnit* sub = vnk_load_unit(S("sub"));
    EXPECT_EQ(err.text(), "");
    ASSERT_TRUE(here && there && sub);
    EXPECT_EQ(here->directory(), nullptr);
    EXPECT_EQ(str(there->directory()), "inc");
    EXPECT_EQ(str(sub->directory()), "sub");
    EXPECT_EQ(dump_extensions(here), "main extension of instance here.Foo @ Foot | Foo.j\n"
                                     "main extension of class here.Foo @ Foot | Foo.j\n"
                                     "main extension of instance here.Bar @ a/b.t | b.j\n"
                                     "main extension of class here.Bar @ a/b.t | b.j\n");
    EXPECT_EQ(dump_extensions(there), "main extension of instance there.Foo @ Foot | inc/Foo.j\n"
                                      "main extension of class there.Foo @ Foot | inc/Foo.j\n");
    // An extension of a class nobody declared makes the class in the unit.
    EXPECT_EQ(dump_extensions(sub), "instance sub.Foo(X) @ Xt | sub/X.j\n"
                                    "class sub.Foo(X) @ Xt | sub/X.j\n");
    EXPECT_EQ(here->fileNamed(S("x/b.t")), here->fileWithKey(S("b")));
}

// Entries with one indication share one file; a dotted key is kept whole.
TEST_F(Units, SharedAndDottedFileKeys) {
    TempDir dir;
    dir.write("share.u",
              "unit share\n class A file \"s.t\";\n extension A(E) file \"s.t\";\n"
              " class B file \"x.y.t\";\n class C file \"x.y.t\";\n class D file \"x.t\";\n"
              "end;\n");
    ErrCapture err;
    VNKUnit* u = vnk_load_unit(S("share"));
    EXPECT_EQ(err.text(), "");
    ASSERT_NE(u, nullptr);
    VNKFile* s = u->fileNamed(S("s.t"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->items()->length(), 4);
    EXPECT_EQ(
        str(vnk_extension_description(static_cast<VNKExtension*>(s->items()->_elementAtIndex(2)))),
        "instance share.A(E)");
    VNKFile* xy = u->fileNamed(S("x.y.t"));
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->items()->length(), 4);
    EXPECT_EQ(str(xy->interfaceFilename()), "x.y.j");
    EXPECT_EQ(u->fileNamed(S("x.t"))->items()->length(), 2);
}

TEST_F(Units, MissingUnitFile) {
    TempDir dir;
    ErrCapture err;
    EXPECT_EQ(vnk_load_unit(S("nowhere")), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: nowhere.u: No such file or directory\n");
    EXPECT_EQ(error_count, 1);
    // A used unit that is missing is reported at the `uses'; the rest is read.
    dir.write("user.u", "unit user\n  uses nowhere2;\n  class U;\nend;\n");
    VNKUnit* user = vnk_load_unit(S("user"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: nowhere.u: No such file or directory\n"
                          "user.u:2: nowhere2.u: No such file or directory\n");
    EXPECT_EQ(user->unitsUsed()->length(), 0);
    EXPECT_EQ(dump_classes(user), "U");
}

// A used unit is read in the middle of the using file; the using file goes
// on at the same byte and line, also when the `uses' straddles the
// scanner's buffer.
TEST_F(Units, UsesReadsTheUsedUnitNow) {
    TempDir dir;
    std::string pad = "/*" + std::string(16384 - 2 - 2 - 20, '.') + "*/\n";
    dir.write("top.u", "unit top\n" + pad + "  uses mid;\n  class T;\n  1;\nend;\n");
    dir.write("mid.u", "unit mid\n  uses leaf;\n  class M;\nend;\n");
    dir.write("leaf.u", "unit leaf\n\n  class L\n  2;\nend;\n");
    ErrCapture err;
    VNKUnit* top = vnk_load_unit(S("top"));
    EXPECT_EQ(err.text(), "leaf.u:4: parse error at `2' (parse error, expecting `';'' or `','')\n"
                          "top.u:5: parse error at `1' (parse error)\n"
                          "top.u:5: parse error at `1'\n"
                          "top.u:5: parse error at `1'\n"
                          "top.u:5: parse error at `;'\n");
    EXPECT_EQ(total_errors, 5);
    EXPECT_EQ(total_lines, 7 + 5 + 6);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(dump_classes(top), "T");
    EXPECT_EQ(dump_classes(VNKUnit::unitNamed(S("leaf"))), "L");
    VNKUnit* mid = VNKUnit::unitNamed(S("mid"));
    ASSERT_EQ(top->unitsUsed()->length(), 1);
    EXPECT_EQ(top->unitsUsed()->_elementAtIndex(0), mid);
    EXPECT_TRUE(top->dependsOn(VNKUnit::unitNamed(S("leaf"))));
    EXPECT_FALSE(mid->dependsOn(top));
}

TEST_F(Units, CircularUsesReportedOnce) {
    TempDir dir;
    dir.write("ca.u", "unit ca\n  uses cb;\n  class A;\nend;\n");
    dir.write("cb.u", "unit cb\n  uses ca;\n  class B;\nend;\n");
    ErrCapture err;
    VNKUnit* a = vnk_load_unit(S("ca"));
    EXPECT_EQ(err.text(), "ca.u:2: circular dependency between units `ca' and `cb'\n");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(dump_classes(a), "A");
    EXPECT_EQ(dump_classes(VNKUnit::unitNamed(S("cb"))), "B");
}

// Used units come before their users, each once.
TEST_F(Units, OrderedUnits) {
    TempDir dir;
    dir.write("otop.u", "unit otop uses oleft, oright; class T; end;");
    dir.write("oleft.u", "unit oleft uses obase; class L; end;");
    dir.write("oright.u", "unit oright uses obase, oleft; class R; end;");
    dir.write("obase.u", "unit obase class B; end;");
    ErrCapture err;
    VNKUnit* top = vnk_load_unit(S("otop"));
    ASSERT_NE(top, nullptr);
    std::string order;
    for (ZSCons* c = top->orderedUnits(nullptr); c; c = zs_cast<ZSCons>(c->cdr.get()))
        order += str(static_cast<VNKUnit*>(c->car.get())->vnkName()->internal()) + " ";
    EXPECT_EQ(order, "obase oleft oright otop ");
    EXPECT_EQ(err.text(), "");
}

// Posing is resolved after the whole load: names may refer to units read
// later; a using unit's requests come before those of the units it uses.
TEST_F(Units, PosingResolvedAfterTheLoad) {
    TempDir dir;
    dir.write("pa.u", "unit pa\n  class X posing pc.Z;\n  uses pb, pc;\n"
                      "  class V posing nothing, zz.W;\nend;\n");
    dir.write("pb.u", "unit pb uses pc; class Y posing pc.Z; end;");
    dir.write("pc.u", "unit pc class Z; end;");
    ErrCapture err;
    VNKUnit* pa = vnk_load_unit(S("pa"));
    ASSERT_NE(pa, nullptr);
    // An unknown class is skipped silently; an unknown unit is reported, at
    // the line of its request.
    EXPECT_EQ(err.text(), "pa.u:4: no known unit: `zz'\n");
    VNKInstance* x = instance("pa", "X");
    VNKInstance* y = instance("pb", "Y");
    VNKInstance* z = instance("pc", "Z");
    EXPECT_EQ(z->poser(), x);
    EXPECT_EQ(x->posed(), z);
    EXPECT_EQ(x->poser(), y);
    EXPECT_EQ(y->posed(), x);
    EXPECT_EQ(z->posedSelf(), y);
    EXPECT_EQ(z->posedSelfNot(y), x);
    EXPECT_EQ(z->itsClass()->posedSelf(), y->itsClass());
    EXPECT_EQ(posers(pa), "(instance pa.X . instance pc.Z)(class pa.X . class pc.Z)");
    EXPECT_EQ(posers(VNKUnit::unitNamed(S("pb"))),
              "(instance pb.Y . instance pc.Z)(class pb.Y . class pc.Z)");
    EXPECT_EQ(instance("pa", "V")->posed(), nullptr);
}

// The requests read with a unit wait for the end of the load across
// collections (the compiler collects after every file it reads).
TEST_F(Units, PendingPosingSurvivesCollections) {
    TempDir dir;
    dir.write("pu.u", "unit pu\n  uses pv;\n  class X posing pv.Y;\nend;\n");
    dir.write("pv.u", "unit pv class Y; end;");
    ErrCapture err;
    VNKUnit* pu = VNKUnit::findUnitNamed(S("pu"));
    ASSERT_NE(pu, nullptr);
    ZSCons* request = pu->posing_;
    ASSERT_NE(request, nullptr);
    for (int i = 0; i < 3; i++)
        ZSObject::gc();
    ASSERT_NE(request->zsClass(), &ZSNonObject::classInfo);
    EXPECT_EQ(instance("pv", "Y")->poser(), nullptr);
    EXPECT_EQ(vnk_load_unit(S("pu")), pu);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(instance("pv", "Y")->poser(), instance("pu", "X"));
    EXPECT_EQ(posers(pu), "(instance pu.X . instance pv.Y)(class pu.X . class pv.Y)");
}

// A meta poses as one meta at most, and posing never makes a cycle: both
// are reported and the request skipped, so posedSelf always ends.
TEST_F(Units, PosingCyclesAndSecondPosedAreErrors) {
    TempDir dir;
    dir.write("qq.u", "unit qq\n  class W;\n  end;\n");
    dir.write("cyc.u", "unit cyc\n  uses qq;\n  class A posing A;\n  class B posing C;\n"
                       "  class C posing B;\n  class W;\n  class D posing qq.W, W;\nend;\n");
    ErrCapture err;
    ASSERT_NE(vnk_load_unit(S("cyc")), nullptr);
    EXPECT_EQ(err.text(), "cyc.u:7: cyc.D cannot pose as cyc.W: it already poses as qq.W\n"
                          "cyc.u:4: cyc.B posing cyc.C makes a posing cycle\n"
                          "cyc.u:3: cyc.A posing cyc.A makes a posing cycle\n");
    VNKInstance* a = instance("cyc", "A");
    VNKInstance* b = instance("cyc", "B");
    VNKInstance* c = instance("cyc", "C");
    EXPECT_EQ(a->poser(), nullptr);
    EXPECT_EQ(a->posedSelf(), a);
    EXPECT_EQ(b->poser(), c);
    EXPECT_EQ(c->poser(), nullptr);
    EXPECT_EQ(b->posedSelf(), c);
    EXPECT_EQ(c->itsClass()->posedSelf(), c->itsClass());
    EXPECT_EQ(instance("cyc", "D")->posed(), instance("qq", "W"));
    EXPECT_EQ(instance("cyc", "W")->poser(), nullptr);
}

// A posing class that is posed itself already gets the warning; the
// requests of one file are resolved newest first.
TEST_F(Units, PosingWarning) {
    TempDir dir;
    dir.write("pw.u", "unit pw\n  class K;\n  class L posing K;\n  class M posing L;\nend;\n");
    ErrCapture err;
    ASSERT_NE(vnk_load_unit(S("pw")), nullptr);
    EXPECT_EQ(err.text(), "pw.u:3: warning: pw.K posing pw.L actually poses pw.M\n");
    EXPECT_EQ(warning_count, 1);
    EXPECT_EQ(instance("pw", "K")->posedSelf(), instance("pw", "M"));
    EXPECT_EQ(posers(VNKUnit::unitNamed(S("pw"))),
              "(instance pw.M . instance pw.L)(class pw.M . class pw.L)"
              "(instance pw.L . instance pw.K)(class pw.L . class pw.K)");
}

// A unit file that does not define its unit, and uses that unit itself, is
// read once: an error, not endless re-reading.
TEST_F(Units, FileNotDefiningItsUnit) {
    TempDir dir;
    dir.write("self.u", "unit other1\n  uses self;\n  class K;\nend;\n");
    dir.write("wrong.u", "unit other2 class K; end;");
    ErrCapture err;
    EXPECT_EQ(vnk_load_unit(S("self")), nullptr);
    EXPECT_EQ(vnk_load_unit(S("wrong")), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: `self.u' fails to define the unit `self'\n"
                          "unitinfo_tests: `wrong.u' fails to define the unit `wrong'\n");
    EXPECT_NE(VNKUnit::unitNamed(S("other1")), nullptr);
    EXPECT_EQ(error_count, 2);
}

// A unit file declaring a unit that is registered already leaves the
// registered unit as it was.
TEST_F(Units, RegisteredUnitIsNotReplaced) {
    TempDir dir;
    dir.write("orig.u", "unit orig class O; end;");
    dir.write("again.u", "unit again\n  uses impostor;\n  class G;\nend;\n");
    dir.write("impostor.u", "unit orig\n  class ImpostorOnly;\nend;\n");
    ErrCapture err;
    VNKUnit* orig = vnk_load_unit(S("orig"));
    ASSERT_NE(vnk_load_unit(S("again")), nullptr);
    EXPECT_EQ(err.text(), "impostor.u:1: attempt to redefine unit `orig'\n");
    EXPECT_EQ(VNKUnit::unitNamed(S("orig")), orig);
    EXPECT_EQ(dump_classes(orig), "O");
    EXPECT_EQ(VNKUnit::instancesNamed(S("ImpostorOnly")), nullptr);
}

TEST_F(Units, RedefinitionsAndDuplicates) {
    TempDir dir;
    dir.write("rother.u", "unit rother class Z; end;");
    dir.write("redef.u",
              "unit redef\n  uses rother;\n  class A file \"a.t\";\n"
              "  extension A(E) file \"e1.t\";\n  class A;\n  extension A(E);\n"
              "  extension rother.A(F);\n  extension A(F);\n  extension nounit.A(G);\nend;\n");
    ErrCapture err;
    VNKUnit* u = vnk_load_unit(S("redef"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(err.text(), "redef.u:5: attempt to redefine class `A' in `nil'\n"
                          "redef.u:5: class `A' already defined in `a.j'\n"
                          "redef.u:6: attempt to redefine A(E) in `nil'\n"
                          "redef.u:6: A(E) already defined in `e1.j'\n"
                          "redef.u:7: attempt to add duplicate class `A' to unit `redef'\n"
                          "redef.u:8: attempt to redefine A(F) in `nil'\n"
                          "redef.u:8: A(F) already defined in `F.j'\n"
                          "redef.u:9: unknown unit `nounit'\n");
}

// Qualified and plain class names among the instance metas of a name.
TEST_F(Units, ResolveMetaReference) {
    TempDir dir;
    dir.write("r1.u", "unit r1 class Only, Both; end;");
    dir.write("r2.u", "unit r2 class Both; end;");
    dir.write("r3.u", "unit r3 uses r1, r2; class Own; end;");
    dir.write("r4.u", "unit r4 uses r1; class Both; end;");
    ErrCapture err;
    VNKUnit* r3 = vnk_load_unit(S("r3"));
    VNKUnit* r4 = vnk_load_unit(S("r4"));
    ASSERT_TRUE(r3 && r4);
    auto resolve = [](const char* unit, VNKUnit* from, const char* name) {
        return vnk_resolve_meta_reference(unit ? S(unit) : nullptr, from,
                                          VNKUnit::instancesNamed(S(name)));
    };
    EXPECT_EQ(resolve(nullptr, r3, "Only"), instance("r1", "Only"));
    EXPECT_EQ(resolve("r1", r3, "Only"), instance("r1", "Only"));
    EXPECT_EQ(resolve("r2", r3, "Only"), nullptr);
    EXPECT_EQ(resolve("r2", r3, "Both"), instance("r2", "Both"));
    EXPECT_EQ(resolve(nullptr, r4, "Both"), instance("r4", "Both"));
    EXPECT_EQ(resolve(nullptr, r3, "Nope"), nullptr);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(resolve(nullptr, r3, "Both"), nullptr);
    EXPECT_EQ(resolve("rx", r3, "Both"), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: ambiguous reference to Both\n"
                          "unitinfo_tests: no known unit: `rx'\n");
    EXPECT_EQ(vnk_find_meta(S("r1"), S("Only"), true), instance("r1", "Only")->itsClass());
    EXPECT_EQ(vnk_find_meta(S("r9"), S("Only"), false), nullptr);
    EXPECT_EQ(vnk_find_meta(S("r1"), S("Own"), false), nullptr);
    EXPECT_EQ(err.text(), "unitinfo_tests: ambiguous reference to Both\n"
                          "unitinfo_tests: no known unit: `rx'\n"
                          "unitinfo_tests: no unit `r9'\n"
                          "unitinfo_tests: no class `r1.Own'\n");
}

// Class entries made when first asked for take the serials they would have
// had at once, and every registry keeps its order: a unit whose classes are
// asked for out of order (one through its file, one through a shared file,
// one through an extension entry, one by a name two units have) dumps the
// same as one made at once, collections in between.
std::string lazy_dump(bool lazy) {
    vnk_reset_model();
    vnk_init_base_unit();
    vnk_lazy_classes = lazy;
    uint32_t base = zs_reserve_serials(0);
    VNKUnit* v = vnk_load_unit(S("lv"));
    CHECK(v != nullptr);
    VNKUnit* u = VNKUnit::unitNamed(S("lu"));
    CHECK(lazy == (vnk_pending_class_count > 0));
    ZSObject::gc();
    auto rel = [base](ZSObject* o) { return std::to_string(int64_t(o->_zsobject_serial) - base); };
    std::string out;
    out += str(u->fileNamed(S("f.t"))->interfaceFilename()) + " ";
    ZSObject::gc();
    out += rel(u->instanceNamed(S("E"))) + " ";
    out += std::to_string(VNKUnit::instancesNamed(S("Twice"))->length()) + " ";
    out += rel(v->fileNamed(S("vd.t"))) + " ";
    for (const char* key : {"m.y", "n"})
        if (VNKFile* f = u->fileWithKey(S(key))) out += rel(f) + " ";
    out += "\n";
    ZSObject::gc();
    auto metas = [&](ZSVector* list) {
        for (int i = 0; i < list->length(); ++i) {
            VNKMeta* m = static_cast<VNKMeta*>(list->_elementAtIndex(i));
            out += " " + str(m->unit()->vnkName()->internal()) + "." +
                   str(m->vnkName()->internal()) + (m->classp() ? "c" : "i") + rel(m);
        }
        out += "\n";
    };
    metas(vnk_all_metas());
    metas(vnk_any_instance->behaviourSupers());
    metas(VNKUnit::instancesNamed(S("Twice")));
    for (VNKUnit* unit : {u, v}) {
        for (ZSEnumerator* e = unit->files(); ZSObject* f = e->nextObject();)
            out += " " + str(static_cast<VNKFile*>(f)->interfaceFilename()) + rel(f);
        for (ZSEnumerator* e = unit->instances(); ZSObject* m = e->nextObject();)
            out += " " + str(static_cast<VNKMeta*>(m)->outputName()) + rel(m);
        for (ZSEnumerator* e = unit->extensions(); ZSObject* x = e->nextObject();)
            out += " " + str(static_cast<VNKExtension*>(x)->outputName()) + rel(x);
        out += "\n";
    }
    out += std::to_string(zs_reserve_serials(0) - base) + "\n";
    vnk_lazy_classes = false;
    return out;
}

void LazyClassesChild() {
    start_library();
    TempDir dir;
    dir.write("kal.u", "unit kal class State file \"State.t\"; end;");
    std::string classes;
    for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H", "Twice"})
        classes += std::string("  class ") + c + " file \"" + c + ".t\";\n";
    dir.write("lu.u", "unit lu\n  uses kal;\n" + classes +
                          "  class Shared file \"f.t\";\n  class Also file \"f.t\";\n"
                          "  extension C(X) file \"cx.t\";\n  class K file \"sub/k.t\";\n"
                          "  class M file \"d.x/m.y.t\";\n  class N file \"n\";\nend;\n");
    dir.write("lv.u", "unit lv uses lu; class Twice file \"vt.t\"; class D file \"vd.t\"; end;");
    ErrCapture err;
    std::string eager = lazy_dump(false);
    // The entries waiting as the bytes of one-token entries, then as strings.
    int tokens = vnk_unit_entry_token_count;
    std::string lazy = lazy_dump(true);
    CHECK(vnk_unit_entry_token_count - tokens >= 14);
    vnk_unit_entry_tokens = false;
    std::string strings = lazy_dump(true);
    vnk_unit_entry_tokens = true;
    if (eager != lazy) fprintf(stderr, "at once:\n%s\nlater:\n%s", eager.c_str(), lazy.c_str());
    CHECK(eager == lazy);
    CHECK(eager == strings);
    CHECK(err.text() == "");
    _exit(0);
}

TEST_F(Units, LazyClassesKeepSerialsAndOrders) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LazyClassesChild(), ::testing::ExitedWithCode(0), "");
}
} // namespace

namespace {

// A unit file has one unit: a second start is a broken invariant, reported
// at the library's source line and the unit file's line.
TEST(UnitAcceptor, StartOnAUnitAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start_library();
    VNKUnit* unit = VNKUnit::unitWithName(S("twice"), nullptr);
    EXPECT_DEATH(
        {
            current_file_name = S("twice.u");
            current_line = 3;
            unit->startUnitNamed(S("again"));
        },
        "^VNKUnit\\.cpp:[0-9]+: abort \\(twice\\.u:3\\)\n$");
    reset_diagnostics();
}

} // namespace
