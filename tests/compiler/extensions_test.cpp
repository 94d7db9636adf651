// Extensions: the C tables and descriptor record that the run-time reads,
// the address of an extension's variables, the completeness check of an
// implementation and the info entry.
#include "tree_support.h"

using namespace tree_test;

namespace {

class Extensions : public TreeTest {};

// Everything from the first extension record to the end of the text, so a comparison with it also
// proves that nothing follows the closing comment. Without a record, find answers npos and substr
// throws, which fails the test instead of comparing an empty string.
std::string record_of(const std::string& c) { return c.substr(c.find("struct pymd_extension ")); }

// With no variables, methods or supers, each field after the class pointer is 0 or an empty brace
// pair. A main extension has no name, hence {0, 0}, and without instance variables there is no
// _ei_ identity to point to.
TEST_F(Extensions, RecordOfAnEmptyMainExtension) {
    Graph g("eempty");
    KLCExtension* e = g.main("Empty");
    COutput out;
    e->startCompile();
    e->endCompile();
    std::string c = out.text();
    // The prefix is 45 characters long with its newline and so ends inside the module's name:
    // "eempt" of "eempty".
    EXPECT_EQ(c.substr(0, 45), "\n/* Start of main extension of instance eempt");
    EXPECT_EQ(record_of(c),
              "struct pymd_extension _ed_i_eempty_Empty = {\n"
              "(void *) &_md_c_eempty_Empty,\n0,\n0,\n{0, 0},\n0,\n0,\n0,\n0,\n0,\n0,\n0,\n{\n}};\n"
              "/* End of main extension of instance eempty.Empty.  */\n");
    EXPECT_COMPILES(c);
}

// A named extension with instance, static and thread-local variables, a
// method, a deferred one and a redeclared one, and supers.
TEST_F(Extensions, TablesAndRecordOfANamedExtension) {
    Graph g("etab");
    g.cls("Base");
    g.cls("Mixin", false);
    KLCExtension* e = g.named("Box", "ext");
    e->variableWithName(U("a"), basic(KLC_INT), 0);
    e->variableWithName(U("b"), basic(KLC_INT), 0);
    e->variableWithName(U("count"), basic(KLC_LONG), KLC_STATIC);
    // Thread-local statics take another path than plain ones: the C global is an int named
    // _zso_..., and the last field of the table row is 1 where that of `count' is 0.
    e->variableWithName(U("seen"), g.inst("Box"), KLC_STATIC)->setIsThreadLocal();
    // The only one of the three methods that gets a row in the method table. The deferred and the
    // redeclared one contribute just the declarations of their selectors.
    KLCMethod* run = method(e, {{"run", basic(KLC_INT)}}, basic(KLC_VOID));
    method(e, {{"later", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
    method(e, {{"again", nullptr}}, basic(KLC_INT), KLC_REDECLARE);
    // Base is added twice on purpose. The table of supers must count 2, not 3, and keep the order
    // of first addition: Base, then Mixin.
    e->addSuper(g.inst("Base"));
    e->addSuper(g.inst("Mixin"));
    e->addSuper(g.inst("Base"));
    COutput out;
    // The method table written by endCompile takes the address of i_etab_Box_ext_v_run_i, so its
    // prototype has to come first or the C does not compile. compileDeclaration leaves out the
    // semicolon, which is added by hand.
    run->compileDeclaration();
    klc_emit(";\n");
    e->endCompile();
    std::string c = out.text();
    EXPECT_COMPILES(c);
    auto has = [&c](const char* text) { return c.find(text) != std::string::npos; };
    // The order of the two statics is not fixed, so either one is accepted.
    EXPECT_TRUE(has("kal_long i_etab_Box_ext_count;\nint _zso_i_etab_Box_ext_seen;\n") ||
                has("int _zso_i_etab_Box_ext_seen;\nkal_long i_etab_Box_ext_count;\n"));
    EXPECT_TRUE(has("\n{{{\"count\", 5}, PYM_TE_LONG}, &i_etab_Box_ext_count, 0},"));
    EXPECT_TRUE(has("\n{{{\"seen\", 4}, PYM_TE_REFERENCE}, &_zso_i_etab_Box_ext_seen, 1},"));
    // A selector's name puts the code of the result before the method's name and those of the
    // arguments after it: `run' takes an int and answers void, hence v_run_i, while `again'
    // answers an int and takes nothing, hence i_again.
    EXPECT_TRUE(has("extern struct pymd_selector _sd_v_run_i;\n"));
    EXPECT_TRUE(has("extern struct pymd_selector _sd_v_later;\n"));
    EXPECT_TRUE(has("extern struct pymd_selector _sd_i_again;\n"));
    EXPECT_TRUE(
        has("\nstatic struct pymd_methods pymd_methods_i_etab_Box_ext = {1, {\n"
            "{(int_imp) i_etab_Box_ext_v_run_i, (void *) &_md_c_etab_Box, &_sd_v_run_i}\n}};\n"));
    EXPECT_TRUE(has("unsigned int _ei_i_etab_Box_ext;\n"));
    EXPECT_TRUE(has("static struct pym_metas metas_i_etab_Box_ext = {{2, 0}, {\n"
                    "(void *) &_md_c_etab_Base,\n(void *) &_md_c_etab_Mixin,\n}};\n"));
    // The two counts after the static table are the statics (count, seen) and then the instance
    // variables (a, b). Offsets are written as address differences from a null structure pointer,
    // so that the C compiler works out the layout and the generator need not know it.
    EXPECT_EQ(
        record_of(c),
        "struct pymd_extension _ed_i_etab_Box_ext = {\n"
        "(void *) &_md_c_etab_Box,\n0,\n&_ei_i_etab_Box_ext,\n{\"ext\", 3},\n"
        "&pymd_methods_i_etab_Box_ext,\n&metas_i_etab_Box_ext,\n"
        "sizeof (struct _es_i_etab_Box_ext),\n64,\n_static_ed_i_etab_Box_ext,\n2,\n2,\n{\n"
        "{{{\"a\", 1}, PYM_TE_INT}, (char *) &((struct _es_i_etab_Box_ext *) 0)->a - (char *) 0},\n"
        "{{{\"b\", 1}, PYM_TE_INT}, (char *) &((struct _es_i_etab_Box_ext *) 0)->b - (char *) 0}\n"
        "}};\n"
        "/* End of instance etab.Box(ext).  */\n");
}

TEST_F(Extensions, StaticsOnlyAndClassSideRecords) {
    Graph g("estat");
    // The second argument asks for the class side of Box, so names carry c_ for the extension and
    // _md_m_ for the object that holds its methods.
    KLCExtension* e = g.main("Box", true);
    e->variableWithName(U("count"), basic(KLC_INT), KLC_STATIC);
    KLCMethod* make = method(e, {{"make", nullptr}}, basic(KLC_ID));
    COutput out;
    make->compileDeclaration();
    klc_emit(";\n");
    e->endCompile();
    std::string c = out.text();
    // The structure's size is 0 but the number after it is 32: that number does not come from
    // instance variables alone. The counts 1 and 0 are one static and no instance variable.
    EXPECT_COMPILES(c);
    // No identity and no structure, but a static table; the class side's
    // record is that of the class's meta.
    EXPECT_EQ(
        record_of(c).substr(0, 260),
        "struct pymd_extension _ed_c_estat_Box = {\n(void *) &_md_m_estat_Box,\n0,\n0,\n{0, 0},\n"
        "&pymd_methods_c_estat_Box,\n0,\n0,\n32,\n_static_ed_c_estat_Box,\n1,\n0,\n{\n}};\n"
        "/* End of main extension of class estat.Box.  */\n");
    // The method's row must name the same meta as the record does. An id result is coded r, hence
    // the selector r_make.
    EXPECT_NE(c.find("(void *) &_md_m_estat_Box, &_sd_r_make}"), std::string::npos);
}

// Code of either side reaching variables of either side, with and without
// the run-time's checked address function.
TEST_F(Extensions, AddressesOfExtensionVariables) {
    // An extension's variables lie at an offset that is known only at run time, looked up in the
    // table of the object's class under the extension's identity. The three cases differ in how
    // many isa steps lead from self to the object that holds the variables, and one more step
    // leads from there to the table.
    Graph g("eaddr");
    KLCExtension* mine = g.main("Box");
    KLCExtension* classes = g.main("Box", true);
    mine->variableWithName(U("size"), basic(KLC_INT), 0);
    classes->variableWithName(U("made"), basic(KLC_INT), 0);
    VNKMeta* inst = g.cls("Box");
    VNKMeta* cls = inst->itsClass();
    EXPECT_EQ(
        str(mine->outputOffsetFrom(inst)),
        "(void *) ((char *) self + ((kal_object) self)->isa->info.eot->offset[_ei_i_eaddr_Box])");
    // Code of an instance reaching class-side variables: the holder is the class object,
    // self->isa, and the offset table is that of the class object's own class, self->isa->isa.
    EXPECT_EQ(
        str(classes->outputOffsetFrom(inst)),
        "(void *) ((char *) ((kal_object) self)->isa + ((kal_object) self)->isa->isa->info.eot->"
        "offset[_ei_c_eaddr_Box])");
    // Here self is already the class object, so one isa step fewer is needed than from an
    // instance.
    EXPECT_EQ(
        str(classes->outputOffsetFrom(cls)),
        "(void *) ((char *) self + ((kal_object) self)->isa->info.eot->offset[_ei_c_eaddr_Box])");
    // The checked form leaves the table lookup to pym_ext_address and passes it the holder and the
    // identity. The choice of holder stays the same: self for the instance side, self->isa for
    // class variables seen from an instance.
    check_extension_address = 1;
    EXPECT_EQ(str(mine->outputOffsetFrom(inst)),
              "(void *) pym_ext_address ((void *) self, _ei_i_eaddr_Box)");
    EXPECT_EQ(str(classes->outputOffsetFrom(inst)),
              "(void *) pym_ext_address ((void *) ((kal_object) self)->isa, _ei_c_eaddr_Box)");

    COutput out;
    klc_emit("#include <kal/util.h>\n");
    // Types are written from the point of view of output_meta, so it is set before anything is
    // precompiled.
    output_meta = inst;
    // Precompiling one variable of each extension has to bring out the typedefs, structures and
    // identities that the functions below use, as nothing else in this text declares them.
    static_cast<KLCTop*>(mine->variables()->_elementAtIndex(0))->precompile();
    static_cast<KLCTop*>(classes->variables()->_elementAtIndex(0))->precompile();
    // Both forms go into one C text. The loop's number keeps the function names apart: f0 and g0
    // are unchecked, f1 and g1 checked.
    for (int checked = 0; checked < 2; ++checked) {
        check_extension_address = checked;
        klc_emit("void f%d (i_eaddr_Box self)\n{\n", checked);
        klc_emit("struct _es_i_eaddr_Box *a = %@;\n", mine->outputOffsetFrom(inst));
        klc_emit("struct _es_c_eaddr_Box *b = %@;\n}\n", classes->outputOffsetFrom(inst));
        klc_emit("void g%d (c_eaddr_Box self)\n{\n", checked);
        klc_emit("struct _es_c_eaddr_Box *b = %@;\n}\n", classes->outputOffsetFrom(cls));
    }
    EXPECT_COMPILES(out.text());
}

TEST_F(Extensions, IncompleteImplementations) {
    Graph g("eimpl");
    KLCExtension* e = g.main("Box");
    current_line = 3;
    KLCMethod* done = method(e, {{"done", nullptr}}, basic(KLC_VOID));
    // A defined method must not appear among the complaints.
    done->setDefined(true);
    current_line = 4;
    method(e, {{"first", nullptr}}, basic(KLC_VOID));
    current_line = 5;
    method(e, {{"second", basic(KLC_INT)}}, basic(KLC_VOID));
    current_line = 6;
    // A deferred method needs no body, but it is an error in a class that is not itself deferred,
    // so it gets a message of its own kind.
    method(e, {{"abstract", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
    current_line = 9;
    Diagnostics d;
    e->checkImplementation();
    EXPECT_EQ(d.text(), "t.t:9: incomplete implementation of instance eimpl.Box\n"
                        "t.t:4: method `first' declared undeferred but not defined\n"
                        "t.t:5: method `second' declared undeferred but not defined\n"
                        "t.t:6: deferred method `abstract' in undeferred class\n");
    // In a deferred class the deferred method is in order; a named
    // extension is named by its own description.
    g.inst("Box")->setDeferred(true);
    KLCExtension* named = g.named("Box", "more");
    current_line = 10;
    method(named, {{"extra", nullptr}}, basic(KLC_VOID));
    method(named, {{"open", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
    Diagnostics d2;
    named->checkImplementation();
    EXPECT_EQ(d2.text(), "t.t:10: incomplete implementation of instance eimpl.Box(more)\n"
                         "t.t:10: method `extra' declared undeferred but not defined\n");
}

TEST_F(Extensions, InfoEntry) {
    Graph g("einfo");
    // Only Base is added here, yet the entry also lists kal State, and before Base.
    g.cls("Box")->addStateSuper(g.cls("Base"));
    KLCExtension* e = g.main("Box");
    e->variableWithName(U("size"), basic(KLC_INT), 0);
    // An id variable is written as the class that owns it: i_einfo_Box in the C text and (instance
    // "einfo" "Box") in the entry.
    e->variableWithName(U("peer"), basic(KLC_ID), 0);
    e->constantWithName(U("limit"), 0, KLCNumberCST::numberWithValue(S("12"), basic(KLC_INT)));
    method(e, {{"grow", basic(KLC_INT)}}, basic(KLC_VOID));
    // A deferred method has no C function, so its row holds the selector's name alone, where
    // `grow' has the function's name as well.
    method(e, {{"shrink", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
    ZSMutableString* info = ZSMutableString::mutableString();
    e->dumpInfo(info);
    EXPECT_EQ(str(info), "\n(extension nil (instance \"einfo\" \"Box\") (file \"g.t\")"
                         "\n (variables 32 \"{ kal_int size; i_einfo_Box peer; }\""
                         "\n  (\"size\" int)"
                         "\n  (\"peer\" (instance \"einfo\" \"Box\")))"
                         "\n (constants\n  (\"limit\" \"12\"))"
                         "\n (supers\n  (\"kal\" \"State\")\n  (\"einfo\" \"Base\"))"
                         "\n (methods\n  (\"v_grow_i\" i_einfo_Box_v_grow_i)\n  (\"v_shrink\")))");
    // Writing the entry must not leave output_meta set, or later output would be in terms of this
    // class.
    EXPECT_EQ(output_meta, nullptr);
    // A named extension without variables or methods.
    info = ZSMutableString::mutableString();
    // Parts with nothing in them are left out altogether. The supers are still listed, because
    // they belong to the class and not to the extension.
    g.named("Box", "view")->dumpInfo(info);
    EXPECT_EQ(str(info), "\n(extension \"view\" (instance \"einfo\" \"Box\") (file \"g.t\")"
                         "\n (supers\n  (\"kal\" \"State\")\n  (\"einfo\" \"Base\")))");
}

} // namespace
