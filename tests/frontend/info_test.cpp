// The info file of a unit with every kind of entry the compiler writes, as
// text and read back by the s-expression reader.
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
    EXPECT_EQ(masked, std::string("(") + expected_info);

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
