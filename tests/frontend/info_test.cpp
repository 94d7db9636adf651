// The info file of a unit with every kind of entry the compiler writes, as
// text and read back by the s-expression reader.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ZSCons.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "frontend_support.h"

namespace {

const char expected_info[] = R"((file-version 1)
(kelc-version "0.1")
(compile-date DATE)
(selectors
 ("i_height" "" "i")
 ("i_more" "" "i")
 ("i_count" "" "i")
 ("v_set_height_i" "i" "")
 ("r_name" "" "r")
 ("v_preconditionFailed_s" "s" ""))
(strings
 ("box" "u_box_i_u_Box_1"))
(extension nil (instance "u" "Box") (file "box.t")
 (variables 32 "{ kal_int height; }"
  ("height" int))
 (supers
  ("kal" "State"))
 (super-refs
  (instance "kal" "State"))
 (methods
  ("i_height" i_u_Box_i_height)
  ("v_set_height_i" i_u_Box_v_set_height_i)
  ("r_name" i_u_Box_r_name)
  ("v_preconditionFailed_s" i_u_Box_v_preconditionFailed_s)))
(extension nil (class "u" "Box") (file "box.t")
 (variables 32 nil
  ("made" int (static "c_u_Box_made"))
  ("perThread" int (local "c_u_Box_perThread")))
 (constants
  ("LIMIT" 5)
  ("BIG" "5LL")
  ("RATE" "1.5"))
 (supers
  ("kal" "State")
  (instance "kal" "All"))
 (methods
  ("i_count" c_u_Box_i_count)))
(extension "Extra" (class "u" "Box") (file "box.t")
 (supers
  ("kal" "State")
  (instance "kal" "All")))
(extension "Extra" (instance "u" "Box") (file "box.t")
 (supers
  ("kal" "State"))
 (super-refs
  (instance "kal" "State"))
 (methods
  ("i_more" i_u_Box_Extra_i_more))))
)";

// The info file with the lists whose order is the enumeration order of
// identity-keyed tables (the selectors, the extensions) sorted: that order is
// the same from run to run, but moves whenever the program makes a different
// number of objects before it, which this test is not about.
std::string canonical(const std::string& text) {
    // "(" ITEM "\n" ITEM ... ")\n": the items, each beginning with "(".
    if (text.size() < 3 || text.front() != '(' || text.compare(text.size() - 2, 2, ")\n") != 0)
        return text;
    std::string body = text.substr(1, text.size() - 3);
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at; (at = body.find("\n(", start)) != std::string::npos; start = at + 1)
        items.push_back(body.substr(start, at - start));
    items.push_back(body.substr(start));
    std::vector<std::string> head, extensions;
    for (std::string& item : items) {
        if (item.rfind("(selectors\n", 0) == 0 && item.size() > 1) {
            std::vector<std::string> entries;
            size_t from = item.find('\n') + 1;
            std::string rest = item.substr(from, item.size() - from - 1);
            for (size_t nl; (nl = rest.find('\n')) != std::string::npos; rest.erase(0, nl + 1))
                entries.push_back(rest.substr(0, nl));
            entries.push_back(rest);
            std::sort(entries.begin(), entries.end());
            item = "(selectors";
            for (const std::string& e : entries)
                item += "\n" + e;
            item += ")";
        }
        (item.rfind("(extension ", 0) == 0 ? extensions : head).push_back(item);
    }
    std::sort(extensions.begin(), extensions.end());
    std::string out = "(";
    for (const std::vector<std::string>* part : {&head, &extensions})
        for (const std::string& item : *part)
            out += (out.size() > 1 ? "\n" : "") + item;
    return out + ")\n";
}

} // namespace

TEST(InfoFile, EveryKindOfEntry) {
    Scratch s;
    s.copyFixture("info");
    RunResult r = s.kelc({"-u", "u", "box.t"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string info = s.read("box.i");
    // The date: "(compile-date \"Y-M-D H:M:S.U\")".
    size_t date = info.find("(compile-date \"");
    ASSERT_NE(date, std::string::npos);
    size_t end = info.find(')', date);
    std::string masked = info.substr(0, date) + "(compile-date DATE" + info.substr(end);
    EXPECT_EQ(canonical(masked), canonical(std::string("(") + expected_info));

    // One s-expression, whose items the resolver takes apart.
    frontend_start();
    ZSObject* form = ZSLLex::lexerWithString(ZSString::stringWithCString(info.c_str()))->read();
    ZSCons* items = zs_cast<ZSCons>(form);
    ASSERT_TRUE(items);
    int extensions = 0, length = 0;
    for (ZSCons* c = items; c; c = zs_cast<ZSCons>(c->cdr.get()), ++length) {
        ZSCons* item = zs_cast<ZSCons>(c->car.get());
        ASSERT_TRUE(item);
        ZSSymbol* head = zs_cast<ZSSymbol>(item->car.get());
        ASSERT_TRUE(head);
        if (std::string(zs_cast<ZSString>(head->name.get())->cString()) == "extension")
            ++extensions;
    }
    EXPECT_EQ(length, 9);
    EXPECT_EQ(extensions, 4);
    ZSCons* version = zs_cast<ZSCons>(zs_cast<ZSCons>(items->cdr.get())->car.get());
    ZSString* release = zs_cast<ZSString>(zs_cast<ZSCons>(version->cdr.get())->car.get());
    ASSERT_TRUE(release);
    EXPECT_STREQ(release->cString(), "0.1");
}

// The used selectors are listed in the enumeration order of an identity
// set, so by the selectors' serial numbers: a compile that makes one object
// more or fewer before them (at each entry of the unit file, say) moves
// them. A file of the small-files unit, as the compiler has always written
// it, unsorted.
TEST(InfoFile, SelectorOrderFollowsTheSerials) {
    Scratch s;
    std::string script = std::string(KAL_SOURCE_DIR) + "/scripts/small-files-unit.sh";
    ASSERT_EQ(s.shell(shell_quote(script) + " 6 .").status, 0);
    RunResult r = s.kelc({"-u", "small", "C3.t"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string info = s.read("C3.i");
    size_t selectors = info.find("(selectors");
    ASSERT_NE(selectors, std::string::npos);
    EXPECT_EQ(info.substr(selectors, info.find("(strings") - selectors),
              "(selectors\n"
              " (\"i_pick_l\" \"l\" \"i\")\n"
              " (\"v_add_i\" \"i\" \"\")\n"
              " (\"i_size\" \"\" \"i\")\n"
              " (\"i_pick_i\" \"i\" \"i\")\n"
              " (\"i_work_i\" \"i\" \"i\")\n"
              " (\"i_step\" \"\" \"i\")\n"
              " (\"i_scaled_i\" \"i\" \"i\")\n"
              " (\"i_count\" \"\" \"i\"))\n");
}
