// Dispatch buckets, conflicts, deferred selectors and thread-local slots, read
// from the static definitions of small units built on the fixtures.
#include <map>
#include <regex>

#include "zv_support.h"

using namespace zv_test;

namespace {

// One class of a unit "u" using geo: its info file with the given state
// supers (unit-qualified names), own methods (selector and C name; a name
// "" is deferred) and more extension entries.
struct ClassDef {
    // Serves three times over: as the class name in the unit, as the stem of the info file, and as
    // the stem of the source file the info file names.
    std::string name;
    // An empty list stays empty in the instance extension, while write_classes gives the class
    // extension kal.State instead.
    std::vector<std::string> supers;
    std::vector<std::pair<std::string, std::string>> methods;
    // Pasted as it stands inside the instance extension, after the methods, so it must bring its
    // own leading space or newline and balanced parentheses.
    std::string more = "";
};

// Splits each name at its first dot: "geo.Square" becomes the entry ("geo" "Square") with a space
// in front. No supers give an empty string, which write_classes tests for.
std::string super_list(const std::vector<std::string>& supers) {
    std::string s;
    for (const std::string& q : supers) {
        size_t dot = q.find('.');
        s += " (\"" + q.substr(0, dot) + "\" \"" + q.substr(dot + 1) + "\")";
    }
    return s;
}

// Writes unit "u" into dir: the unit file, one info file for each given class, and one for an
// added class Run. The name Run is therefore taken, as its info file is written last and would
// replace another of that name.
void write_classes(const fs::path& dir, const std::vector<ClassDef>& classes) {
    std::vector<std::string> names;
    for (const ClassDef& c : classes)
        names.push_back(c.name);
    // Run holds the main method. Without one, a -static run that writes the C file ends with
    // status 1, whatever the test is about.
    names.push_back("Run");
    write_unit(dir, "u", names);
    // All info files of the unit get this same selector list, gathered from every class, so a file
    // also lists selectors its own class has no method for. Apart from main's, each selector takes
    // no arguments and returns "i".
    std::string sels = "(selectors (\"i_main_r\" \"r\" \"\")";
    for (const ClassDef& c : classes)
        for (const auto& m : c.methods)
            sels += " (\"" + m.first + "\" \"\" \"i\")";
    sels += ")\n(strings)\n";
    for (const ClassDef& c : classes) {
        std::string methods;
        // A deferred method is written as the selector alone, ("i_m1_i"), and one with a body as
        // the selector and its C name, ("i_m0_i" i_u_Wide_m0_i).
        for (const auto& m : c.methods)
            methods += " (\"" + m.first + (m.second.empty() ? "\")" : "\" " + m.second + ")");
        std::string supers = super_list(c.supers);
        write_file(dir / "u" / (c.name + ".i"),
                   info_head() + sels + "(extension nil (instance \"u\" \"" + c.name +
                       "\") (file \"" + c.name + ".t\")\n (supers" + supers + ")" +
                       (methods.empty() ? "" : "\n (methods" + methods + ")") + c.more +
                       ")\n(extension nil (class \"u\" \"" + c.name + "\") (file \"" + c.name +
                       ".t\")\n (supers" + (supers.empty() ? " (\"kal\" \"State\")" : supers) +
                       ")))\n");
    }
    write_file(dir / "u" / "Run.i",
               info_head() + sels +
                   "(extension nil (instance \"u\" \"Run\") (file \"Run.t\")\n"
                   " (supers (\"kal\" \"State\"))\n (methods (\"i_main_r\" i_u_Run_main_r))))\n");
}

// Runs zv on unit "u" inside the scratch, so that the definitions land there as u-r.c. The unit
// name goes last, after the extra options.
Result resolve(const Scratch& s, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-I", s.path().string(), "-static"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("u");
    return run_zv(s.path(), args);
}

// Finds the selector's number as the first field of its generated record, or -1 if there is no
// such record. The name goes into the pattern unescaped, so it must hold no regex characters.
int selector_id(const std::string& c, const std::string& name) {
    std::smatch m;
    std::regex re("struct pymd_selector _sd_" + name + " =\n \\{(\\d+),");
    if (!std::regex_search(c, m, re)) return -1;
    return std::stoi(m[1]);
}

// The table rows are bucket names, so equal tables mean that both classes point to the very same
// buckets and not to copies with equal contents. This is checked for the instance table and the
// class table.
TEST(Buckets, ClassWithoutOwnMethodsSharesItsSupersBuckets) {
    Scratch s;
    write_classes(s.path(), {{"Plain", {"geo.Square"}, {}}});
    Result r = resolve(s);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c = read_file(s.path() / "u-r.c");
    std::vector<std::string> plain = table_of(c, "i_u_Plain");
    ASSERT_EQ(plain.size(), table_of(c, "i_geo_Square").size());
    EXPECT_EQ(plain, table_of(c, "i_geo_Square"));
    EXPECT_EQ(table_of(c, "c_u_Plain"), table_of(c, "c_geo_Square"));
}

TEST(Buckets, OverrideChangesOnlyItsRow) {
    Scratch s;
    // Enough selectors for several rows; the override is of one of Shape's.
    std::vector<std::pair<std::string, std::string>> many;
    // A bucket has 16 entries, so these 20 selectors alone need a second row. With one row there
    // would be no other row to compare.
    for (int i = 0; i < 20; ++i)
        many.push_back({"i_m" + std::to_string(i) + "_i", ""});
    many[0].second = "i_u_Wide_m0_i";
    write_classes(s.path(), {{"Wide", {"geo.Shape"}, many},
                             {"Over", {"u.Wide"}, {{"i_sides_i", "i_u_Over_sides_i"}}}});
    Result r = resolve(s);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c = read_file(s.path() / "u-r.c");
    std::vector<std::string> wide = table_of(c, "i_u_Wide"), over = table_of(c, "i_u_Over");
    ASSERT_GE(wide.size(), 2u);
    ASSERT_EQ(wide.size(), over.size());
    // Selector ids run through the rows in steps of 16: id 18, for example, would be in row 1, at
    // place 2.
    size_t row = size_t(selector_id(c, "i_sides_i") / 16);
    // Tests both directions: the override's row must differ, and each other row must be the same
    // bucket in both tables.
    for (size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ(wide[i] == over[i], i != row) << "row " << i;
    // The new row holds the override where the old one held the inherited method.
    size_t at = c.find("struct pym_method_dispatch_bucket " + over[row] + " = ");
    ASSERT_NE(at, std::string::npos);
    // The search stops at the end of this bucket's initializer, so the method's name elsewhere in
    // the file does not count. The leading newline ties the match to the start of an entry.
    EXPECT_NE(c.substr(at, c.find("};", at) - at).find("\ni_u_Over_sides_i"), std::string::npos);
}

struct ConflictCase {
    const char* name;
    std::vector<ClassDef> classes;
    // Decides all the expectations at once: with a conflict, status 1, the message and no C file;
    // without one, status 0, no message and a C file.
    bool conflict;
};

class Conflicts : public testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, OnlyUnrelatedMethodsConflict) {
    Scratch s;
    write_classes(s.path(), GetParam().classes);
    Result r = resolve(s);
    bool reported = r.err.find("conflict between methods ") != std::string::npos;
    EXPECT_EQ(reported, GetParam().conflict) << r.err;
    EXPECT_EQ(r.status, GetParam().conflict ? 1 : 0) << r.err;
    EXPECT_EQ(r.has(s.path() / "u-r.c"), !GetParam().conflict);
    // The report must name the class where the two methods meet and both C functions, so each
    // conflicting case has to call its class Both and use geo.Named and geo.Colored.
    if (GetParam().conflict) {
        EXPECT_NE(r.err.find("in instance Both:\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("i_geo_Named_tag_i"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("i_geo_Colored_tag_i"), std::string::npos) << r.err;
    }
}

// Two inherited methods for one selector conflict only if neither overrides the other. Both's own
// tag method settles it, and so does one method reached twice, through Left and Right. In the last
// case Over's method overrides those of Named and Colored, so it wins although Both also lists
// these two as direct supers.
const ConflictCase conflict_cases[] = {
    {"UnrelatedSupers", {{"Both", {"geo.Named", "geo.Colored"}, {}}}, true},
    {"SettledByOwnMethod",
     {{"Both", {"geo.Named", "geo.Colored"}, {{"i_tag_i", "i_u_Both_tag_i"}}}},
     false},
    {"SameMethodTwoPaths",
     {{"Left", {"geo.Named"}, {}},
      {"Right", {"geo.Named"}, {}},
      {"Both", {"u.Left", "u.Right"}, {}}},
     false},
    {"OverridingBothSettles",
     {{"Over", {"geo.Named", "geo.Colored"}, {{"i_tag_i", "i_u_Over_tag_i"}}},
      {"Both", {"geo.Named", "geo.Colored", "u.Over"}, {}}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Zv, Conflicts, testing::ValuesIn(conflict_cases),
                         [](const testing::TestParamInfo<ConflictCase>& p) {
                             return p.param.name;
                         });

TEST(Buckets, DeferredSelectorReports) {
    Scratch s;
    Result r = run_zv(s.path(), {"-static", "-v-deferred", "-v-deferred-instances",
                                 "-v-non-deferred-instances", "prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("deferred selectors of instance geo.Shape:\n i_perimeter_i\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("deferred selectors of instance geo.Square"), std::string::npos);
    // The leading newline matters: "non-deferred instances:" contains the same words and would
    // match without it.
    EXPECT_NE(r.err.find("\ndeferred instances: geo.Shape\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("non-deferred instances:"), std::string::npos);
    EXPECT_NE(r.err.find(" geo.Square"), std::string::npos);
    // The deferred class's instances have no size in its class information.
    std::string c = read_file(s.path() / "prog-r.c");
    // Only the 400 characters from the start of Shape's own record are searched for the zero size.
    size_t at = c.find("struct c_geo_Shape _md_c_geo_Shape =");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(c.substr(at, 400).find("&_rvo_i_geo_Shape,\n0,\n"), std::string::npos);
}

// The statistics line of the fixture graph, and its savings from its own
// figures.
TEST(Buckets, StatisticsLine) {
    Scratch s;
    Result r = run_zv(s.path(), {"-v", "-static", "prog"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    std::regex re(
        "(\\d+) classes, (\\d+) selectors, (\\d+) buckets, saving (-?[0-9.]+)%/(-?[0-9.]+)%\n");
    ASSERT_TRUE(std::regex_search(r.out, m, re)) << r.out;
    double classes = std::stod(m[1]), sels = std::stod(m[2]), buckets = std::stod(m[3]);
    EXPECT_EQ(m[0].str(), "16 classes, 18 selectors, 16 buckets, saving 55.6%/44.4%\n");
    // The full tables would have one entry per selector for each class's instance and class side:
    // 2 * 16 * 18 = 576. The 16 buckets of 16 entries take 256, which saves 55.6%. The second
    // figure adds the row pointers, two rows for each of 32 tables, so 320 entries and 44.4%.
    double full = 2 * classes * sels;
    char expect[64];
    snprintf(expect, sizeof expect, "%2.1f/%2.1f", 100 - 100 * 16 * buckets / full,
             100 - 100 * (16 * buckets + 2 * classes * 2) / full);
    EXPECT_EQ(m[4].str() + "/" + m[5].str(), expect);
    std::string c = read_file(s.path() / "prog-r.c");
    // Ties the printed count to the output: as many buckets must be defined in the C file as the
    // statistics line claims.
    EXPECT_EQ(count_of(c, "struct pym_method_dispatch_bucket _mdt_bucket_"), int(buckets));
    EXPECT_NE(c.find("int pym_num_buckets = " + m[3].str() + ";"), std::string::npos);
    EXPECT_NE(c.find("int num_buckets = 2;"), std::string::npos);
}

// Thread-local slots take the target's size and alignment; the area's size
// is the end of the last slot.
TEST(Buckets, ThreadLocalSlots) {
    Scratch s;
    // Small and large types alternate, so that padding is needed if the slots are laid out in this
    // order.
    std::string vars =
        "\n (variables 8 nil (\"b\" byte (local \"c_b\")) (\"i\" int (local \"c_i\"))"
        " (\"c\" char (local \"c_c\")) (\"d\" double (local \"c_d\"))"
        " (\"p\" pointer (local \"c_p\")) (\"o\" (instance \"geo\" \"Shape\") (local \"c_o\"))"
        " (\"e\" byte (local \"c_e\")))";
    write_classes(s.path(), {{"Slots", {}, {}, vars}});
    Result r = resolve(s);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c = read_file(s.path() / "u-r.c");
    std::map<std::string, int> offsets;
    std::regex re("int _zso_(c_\\w) = (\\d+);");
    for (std::sregex_iterator i(c.begin(), c.end(), re), e; i != e; ++i)
        offsets[(*i)[1]] = std::stoi((*i)[2]);
    ASSERT_EQ(offsets.size(), 7u);
    // In the order of the static-variable table, each slot at the next
    // multiple of its size.
    int end = 0;
    // A second pass in file order is needed because the map above sorts the slots by name, and
    // each offset depends on the slot before it.
    std::regex order("int _zso_(c_\\w) = ");
    for (std::sregex_iterator i(c.begin(), c.end(), order), e; i != e; ++i) {
        std::string v = (*i)[1];
        int size = v == "c_b" || v == "c_e" ? 1 : v == "c_c" ? 2 : v == "c_i" ? 4 : 8;
        // Rounds end up to a multiple of size: with end 1 and size 4, (1 + 3) / 4 * 4 = 4. In
        // declaration order the slots would start at 0, 4, 8, 16, 24, 32 and 40, and end at 41.
        int at = (end + size - 1) / size * size;
        EXPECT_EQ(offsets[v], at) << v;
        end = at + size;
    }
    // The size is the bare end of the last slot, with no padding after it, although the area
    // itself is aligned to 16.
    EXPECT_NE(c.find("int pym_thread_local_size = " + std::to_string(end) + ";"),
              std::string::npos);
    EXPECT_NE(c.find("static char pym_thread_data[" + std::to_string(end) +
                     "] __attribute__ ((aligned (16)));"),
              std::string::npos);
}

} // namespace
