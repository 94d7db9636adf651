// The behaviour every object shares: printed forms, equality, errors and
// warnings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/ZSError.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/fatal_regex.h"
#include "tests/foundation/text_support.h"

namespace {

// Checks printing, equality, warnings and errors through a probe class that adds nothing but a
// comparison, and through class objects. Receivers are printed with their address, so expected
// texts are put together at run time with hex. Warnings return and are captured in the same
// process, while errors end the run and are checked in a child process by exit code and message.
// The last test sets objects from alloc, which stay out of the collector's counts, apart from
// those of gcAlloc.
std::string hex(const void* p) {
    char buf[32];
    // Zero padding to 16 digits matches the width of the printed addresses.
    snprintf(buf, sizeof buf, "%016lx", (unsigned long)(uintptr_t)p);
    return buf;
}

} // namespace

// A class with nothing but the root behaviour.
class ZSRootProbe : public ZSObject {
    ZS_CLASS(ZSRootProbe, ZSObject)
public:
    // Identity serves as the comparison, so two probes are never equal, however alike.
    int compare(ZSObject* other) override { return other == this ? 0 : 1; }
};
ZS_DEFINE_CLASS(ZSRootProbe);

TEST(Root, PrintedForms) {
    ZSRootProbe* p = ZSObject::gcAlloc<ZSRootProbe>();
    std::string plain = "#<ZSRootProbe " + hex(p) + ">";
    EXPECT_EQ(text_of(formac(nullptr, "%@", p)), plain);
    EXPECT_EQ(text_of(formac(nullptr, "%#", p)), plain);
    EXPECT_EQ(text_of(formac(nullptr, "%@", &ZSRootProbe::classInfo)), "#<class ZSRootProbe>");
    EXPECT_EQ(text_of(formac(nullptr, "%#", &ZSString::classInfo)), "#<class ZSString>");
    ZSMutableString* m = ZSMutableString::mutableString();
    // Something that is no cons, printed as the rest of a list, becomes its dotted tail and closes
    // the list: (a . x) ends in " . x)". The free functions below do the same and also accept
    // null, which has no object to call a method on.
    p->printListElement(m, true);
    EXPECT_EQ(text_of(m), " . " + plain + ")");
    m = ZSMutableString::mutableString();
    print_list_element(nullptr, m, false);
    EXPECT_EQ(text_of(m), " . nil)");
    m = ZSMutableString::mutableString();
    print_list_element(ZSString::stringWithCString("s"), m, true);
    EXPECT_EQ(text_of(m), " . \"s\")");
    m = ZSMutableString::mutableString();
    print_object(nullptr, m, true);
    EXPECT_EQ(text_of(m), "nil");
}

TEST(Root, Equality) {
    // zs_t is set up by zs_init; the test must not depend on another one having run first.
    zs_init();
    ZSClass* a = &ZSRootProbe::classInfo;
    ZSClass* b = &ZSString::classInfo;
    // With a null zs_t the answers for equal and unequal would look the same, and the next line
    // would prove nothing.
    ASSERT_NE(zs_t, nullptr);
    EXPECT_EQ(a->equal(a), zs_t); // a class is equal to itself only, and answers t
    EXPECT_EQ(a->equal(b), nullptr);
    ZSRootProbe* p = ZSObject::gcAlloc<ZSRootProbe>();
    // An instance answers itself where a class answers t; both are simply non-null for true.
    EXPECT_EQ(p->equal(p), p);
    EXPECT_EQ(p->equal(ZSObject::gcAlloc<ZSRootProbe>()), nullptr);
}

TEST(Root, WarningsWriteTheMessageAndAnswerTheReceiver) {
    ZSRootProbe* p = ZSObject::gcAlloc<ZSRootProbe>();
    testing::internal::CaptureStderr();
    // The argument holds a percent sign of its own, so the finished message must not go through
    // formatting a second time.
    ZSObject* answer = p->warning("%d%% of %s", 100, "50% done");
    ZSRootProbe::classInfo.warning("on the class %@", "x"_zs);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, p);
    std::string obj = "#<ZSRootProbe " + hex(p) + ">";
    // An instance is followed by its quoted form before the colon; a class is not.
    EXPECT_EQ(err, "#<\"ZSRootProbe\" " + hex(p) + " " + obj + ">: 100% of 50% done\n" +
                       "#<class \"ZSRootProbe\" " + hex(&ZSRootProbe::classInfo) +
                       ">: on the class x\n");
}

TEST(RootDeath, ErrorMessages) {
    ZSRootProbe* p = ZSObject::gcAlloc<ZSRootProbe>();
    std::string obj = "#<ZSRootProbe " + hex(p) + ">";
    EXPECT_EXIT(
        p->error("bad index %d of %#", 7, "v"_zs), testing::ExitedWithCode(1),
        zs_fatal_re("^#<\"ZSRootProbe\" " + hex(p) + " " + obj + ">: bad index 7 of \"v\"\n$"));
    EXPECT_EXIT(
        ZSRootProbe::classInfo.error("no %s", "way"), testing::ExitedWithCode(1),
        zs_fatal_re("^#<class \"ZSRootProbe\" " + hex(&ZSRootProbe::classInfo) + ">: no way\n$"));
    // The receiver's quoted form is part of the message.
    ZSString* s = ZSString::stringWithCString("q\"");
    // The quoted form puts a backslash before the inner quote. The pattern needs two for that one,
    // and C++ doubles them again, which makes four.
    EXPECT_EXIT(s->error("x"), testing::ExitedWithCode(1),
                zs_fatal_re("^#<\"ZSString\" " + hex(s) + " \"q\\\\\"\">: x\n$"));
    // A bad format in the text of an error is itself an error.
    EXPECT_EXIT(p->error("oops %z"), testing::ExitedWithCode(1),
                zs_fatal_re("bad format specifier: `z' in format \"oops %z\""));
    // The inherited method names the class as the receiver although the call is on an instance.
    // The address is matched just as 16 hex digits.
    EXPECT_EXIT(p->evalWithArguments(nullptr), testing::ExitedWithCode(1),
                zs_fatal_re("#<class \"ZSRootProbe\" [0-9a-f]{16}>: \\+evalWithArguments: not "
                            "implemented \\(programmer error\\)"));
}

TEST(RootDeath, SignalledErrorsEndTheRun) {
    // Here the datum is the whole message, with no receiver in front.
    EXPECT_EXIT(zs_signal_error(ZSString::stringWithCString("the datum")),
                testing::ExitedWithCode(1), zs_fatal_re("^the datum\n$"));
}

// Plain objects live for the whole run; the static keeps this one reachable.
ZSRootProbe* plain_probe;

TEST(Root, PlainObjectsLiveOutsideTheCollector) {
    // The counter is compared before and after, so nothing else that allocates may come between
    // these lines.
    unsigned long before = zsgc_num_alloc;
    ZSRootProbe* p = plain_probe = ZSObject::alloc<ZSRootProbe>();
    EXPECT_EQ(zsgc_num_alloc, before); // not in the collector's heap
    EXPECT_EQ(p->_zsobject_colour, ZS_GRAY);
    EXPECT_EQ(p->zsClass(), &ZSRootProbe::classInfo);
    // Marking must leave the colour gray; an object outside the heap that took part in colouring
    // would look like one the collector may sweep.
    p->gcMark(); // gray: nothing is pushed
    ZSObject::gc();
    ZSObject::gc();
    EXPECT_EQ(p->_zsobject_colour, ZS_GRAY);
    EXPECT_EQ(p->equal(p), p);
}
