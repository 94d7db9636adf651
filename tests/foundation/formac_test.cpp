// formac against the C library's snprintf, its own conversions and errors,
// and the support routines.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "tests/foundation/fatal_regex.h"
#include "tests/foundation/text_support.h"

namespace {

// What the C library writes for one directive and one argument, typed as
// the directive's size letter says (formac's q is C's ll).
std::string oracle(const char* cfmt, const ZSFmtArg& a) {
    std::string f(cfmt);
    char conv = f.back();
    char size = f.size() >= 2 ? f[f.size() - 2] : 0;
    char buf[1024];
    switch (conv) {
    case 'd':
        if (size == 'l' && f.size() >= 3 && f[f.size() - 3] == 'l')
            snprintf(buf, sizeof buf, cfmt, (long long)a.i);
        else if (size == 'l')
            snprintf(buf, sizeof buf, cfmt, (long)a.i);
        else
            snprintf(buf, sizeof buf, cfmt, (int)a.i);
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (size == 'l' && f.size() >= 3 && f[f.size() - 3] == 'l')
            snprintf(buf, sizeof buf, cfmt, (unsigned long long)a.u);
        else if (size == 'l')
            snprintf(buf, sizeof buf, cfmt, (unsigned long)a.u);
        else
            snprintf(buf, sizeof buf, cfmt, (unsigned)a.u);
        break;
    case 'c':
        snprintf(buf, sizeof buf, cfmt, (int)a.i);
        break;
    case 's':
        snprintf(buf, sizeof buf, cfmt, a.s);
        break;
    default:
        snprintf(buf, sizeof buf, cfmt, a.d);
        break;
    }
    return buf;
}

struct OracleCase {
    const char* formac;
    const char* printf; // the same directive in C; see the comments below
    ZSFmtArg arg;
};

} // namespace

TEST(Formac, ConversionsMatchTheCLibrary) {
    const OracleCase cases[] = {
        // Integers: no size letter is a 32-bit int, l a C long, q 64 bits.
        {"%d", "%d", 42},
        {"%d", "%d", -42},
        {"%d", "%d", 0},
        {"%d", "%d", INT_MIN},
        {"%d", "%d", INT_MAX},
        {"%d", "%d", 0x100000007LL}, // truncated to its low 32 bits, as C's int
        {"%ld", "%ld", LONG_MIN},
        {"%ld", "%ld", LONG_MAX},
        {"%qd", "%lld", -1LL},
        {"%qd", "%lld", LLONG_MIN},
        {"%u", "%u", 4294967295u},
        {"%u", "%u", -1},
        {"%lu", "%lu", ULONG_MAX},
        {"%qu", "%llu", ULLONG_MAX},
        {"%o", "%o", 8},
        {"%o", "%o", 0},
        {"%lo", "%lo", ULONG_MAX},
        {"%qo", "%llo", 01234567012345670ULL},
        {"%x", "%x", -1},
        {"%x", "%x", 255},
        {"%X", "%X", 0xabcdef},
        {"%lx", "%lx", 0x123456789abcdefLL},
        {"%qX", "%llX", 0xfedcba9876543210ULL},
        // Integers are never padded: a width, "-" and "0" change nothing, so
        // these compare with the unpadded printf directive.
        {"%5d", "%d", 42},
        {"%-5d", "%d", -42},
        {"%05d", "%d", 42},
        {"%12qd", "%lld", -5LL},
        {"%8x", "%x", 255},
        {"%.3d", "%d", 7},
        // Characters: the low byte of an int, never padded.
        {"%c", "%c", 'A'},
        {"%c", "%c", 0x141},
        {"%5c", "%c", 'x'},
        // Strings: written whole, never padded nor cut.
        {"%s", "%s", "hello"},
        {"%s", "%s", ""},
        {"%10s", "%s", "hi"},
        {"%-10s", "%s", "hi"},
        {"%.2s", "%s", "hello"},
        // Floating conversions: the width and "-" act on e, f and g.
        {"%e", "%e", 12345.678},
        {"%f", "%f", 3.14159},
        {"%g", "%g", 1e-5},
        {"%g", "%g", 123456789.0},
        {"%8.3f", "%8.3f", 3.14159},
        {"%-8g", "%-8g", 1.5},
        {"%12e", "%12e", -0.0},
        {"%-12e", "%-12e", 2.5},
        {"%.0f", "%.0f", 2.5},
        {"%.10f", "%.10f", 1.0 / 3.0},
        {"%-10.2f", "%-10.2f", -1.005},
        {"%f", "%f", 1e300},
        {"%600f", "%600f", 1.0}, // wider than the 512-byte buffer
        {"%f", "%f", INFINITY},
        {"%g", "%g", -INFINITY},
        // The precision acts on f only: e and g ignore it.
        {"%8.3e", "%8e", 3.14159},
        {"%.3g", "%g", 3.14159},
    };
    for (const OracleCase& c : cases) {
        const ZSFmtArg args[] = {c.arg};
        ZSObject* s = vformac(nullptr, c.formac, ZSFmtArgs(args, 1));
        EXPECT_EQ(text_of(s), oracle(c.printf, c.arg)) << c.formac;
    }
}

TEST(Formac, PointersAreSixteenHexDigits) {
    char expect[32];
    void* p = reinterpret_cast<void*>(uintptr_t(0xabc123));
    snprintf(expect, sizeof expect, "%016lx", (unsigned long)(uintptr_t)p);
    EXPECT_EQ(text_of(formac(nullptr, "%p", p)), expect);
    EXPECT_EQ(text_of(formac(nullptr, "%12p", p)), expect);
    EXPECT_EQ(text_of(formac(nullptr, "%p", static_cast<void*>(nullptr))), "0000000000000000");
    ZSObject* obj = ZSVector::vector();
    snprintf(expect, sizeof expect, "%016lx", (unsigned long)(uintptr_t)obj);
    EXPECT_EQ(text_of(formac(nullptr, "%p", obj)), expect);
}

TEST(Formac, ObjectsAndPlainText) {
    ZSString* q = ZSString::stringWithCString("a\"b");
    struct {
        std::string got, want;
    } cases[] = {
        {text_of(formac(nullptr, "[%@|%#]", q, q)), "[a\"b|\"a\\\"b\"]"},
        {text_of(formac(nullptr, "%@ %#", nullptr, nullptr)), "nil nil"},
        {text_of(formac(nullptr, "%@", "lit"_zs)), "lit"},
        {text_of(formac(nullptr, "100%%")), "100%"},
        {text_of(formac(nullptr, "%-%|%5%")), "%|%"},
        {text_of(formac(nullptr, "a\\nb")), "a\\nb"},
        {text_of(formac(nullptr, "")), ""},
        {text_of(formac(nullptr, "%s=%d%c", "x", 5, '!')), "x=5!"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    // The format as an object: its bytes are read by length, NUL included.
    ZSString* fmt = ZSString::stringWithCString("a\0%d", 4);
    ZSObject* s = formac(nullptr, fmt, 7);
    EXPECT_EQ(text_of(s), std::string("a\0"
                                      "7",
                                      3));
}

TEST(Formac, NullStreamAnswersANewMutableString) {
    ZSObject* a = formac(nullptr, "x");
    ZSObject* b = formac(nullptr, "x");
    ASSERT_NE(zs_cast<ZSMutableString>(a), nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(text_of(a), "x");
    // Any other stream is written to and answered.
    ZSMutableString* m = ZSMutableString::stringWithCString("<");
    EXPECT_EQ(formac(m, "%d>", 1), m);
    EXPECT_EQ(text_of(m), "<1>");
}

TEST(Formac, TheSymbolTWritesOnStandardOutput) {
    ZSObject* saved = zs_t;
    ZSVector* t = ZSVector::vector();
    zs_t = t;
    testing::internal::CaptureStdout();
    ZSObject* answer = formac(t, "to stdout %d\n", 3);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    zs_t = saved;
    EXPECT_EQ(out, "to stdout 3\n");
    EXPECT_EQ(answer, zs_standard_out);
}

// An output stream that records each write, to see how formac splits its
// output.
namespace {
std::vector<std::string> recorded;
}
class ZSRecordingStream : public ZSObject, public ZSOutputStream {
    ZS_CLASS(ZSRecordingStream, ZSObject)
public:
    int writeBytes(int n, const char* buf) override {
        recorded.emplace_back(buf, size_t(n));
        return n;
    }
    int writeByte(int byte) override {
        recorded.emplace_back(1, char(byte));
        return byte & 0xff;
    }
    ZSObject* flushOutput() override { return this; }
};
ZS_DEFINE_CLASS(ZSRecordingStream);

TEST(Formac, RunsAreWrittenWholeAndBackslashesStartRuns) {
    recorded.clear();
    formac(ZSObject::gcAlloc<ZSRecordingStream>(), "ab\\cd%d-%qd%c", -12, 7LL, 'z');
    std::vector<std::string> want = {"ab", "\\cd", "-12", "-", "7", "z"};
    EXPECT_EQ(recorded, want);
}

TEST(Formac, NonStreamIsAnError) {
    EXPECT_EXIT(formac(ZSVector::vector(), "x"), testing::ExitedWithCode(1),
                "does not recognize `writeBytes:fromBuffer:'");
}

// Every formatting error is an error on the class ZSObject; output written
// before it stays written.
TEST(FormacDeath, ErrorMessages) {
    const char* prefix = "#<class \"ZSObject\" [0-9a-f]{16}>: ";
    struct {
        const char* fmt;
        std::string message;
    } cases[] = {
        {"abc%", "trailing `%' in format"},
        {"%-12", "trailing `%' in format"},
        {"%5.", "trailing `%' in format"},
        {"%l", "trailing `%' in format"},
        {"x%y", "bad format specifier: `y' in format \"x%y\""},
        {"%ql", "bad format specifier: `l' in format \"%ql\""},
        {"%d %d", "not enough arguments to formac \\(\"%d %d\"\\)"},
    };
    for (auto& c : cases) {
        const char* fmt = c.fmt;
        EXPECT_EXIT(
            {
                formac(zs_standard_err, "<");
                formac(zs_standard_err, fmt, 1);
            },
            testing::ExitedWithCode(1), "<[^\n]*" + zs_fatal_re(prefix + c.message))
            << fmt;
    }
    // An argument of the wrong kind is a bad specifier too.
    EXPECT_EXIT(formac(nullptr, "%d", "text"), testing::ExitedWithCode(1),
                zs_fatal_re("bad format specifier: `d' in format \"%d\""));
    EXPECT_EXIT(formac(nullptr, "%@", 5), testing::ExitedWithCode(1),
                zs_fatal_re("bad format specifier: `@' in format \"%@\""));
}

TEST(FormacDeath, ArgumentVectors) {
    ZSVector* v = ZSVector::vector();
    v->addElement(ZSString::stringWithCString("one"));
    v->addElement(ZSString::stringWithCString("two"));
    EXPECT_EQ(text_of(formac_core(nullptr, "%@+%#", 5, nullptr, {}, v)), "one+\"two\"");
    // Surplus elements are ignored.
    EXPECT_EQ(text_of(formac_core(nullptr, "%@", 2, nullptr, {}, v)), "one");
    // The first two objects and the text between them are written first.
    EXPECT_EXIT(
        formac_core(zs_standard_err, "%@-%@-%@", 8, nullptr, {}, v), testing::ExitedWithCode(1),
        "one-two-no tags[^\n]*" + zs_fatal_re("#<class \"ZSObject\" [0-9a-f]{16}>: not enough "
                                              "arguments to formac \\(\"%@-%@-%@\"\\)"));
    for (const char* fmt : {"%s", "%p", "%e", "%f", "%g"})
        EXPECT_EXIT(formac_core(nullptr, fmt, 2, nullptr, {}, v), testing::ExitedWithCode(1),
                    zs_fatal_re(std::string("bad format specifier: `") + fmt[1] + "' in format \"" +
                                fmt + "\""));
}

TEST(Support, ClipRange) {
    struct {
        int lower, count, start, length, wantStart, wantLength;
    } cases[] = {
        {0, 5, 2, -1, 2, 3}, {0, 5, 7, 2, 5, 0}, {0, 5, 3, 10, 3, 2},
        {5, 5, 0, 3, 5, 0},  {2, 5, 0, 4, 2, 2}, {2, 5, 0, -1, 2, 5},
        {0, 0, 0, -1, 0, 0}, {0, 5, 1, 0, 1, 0}, {0, 5, 1, INT_MAX, 1, 4},
    };
    for (auto& c : cases) {
        int s = c.start, n = c.length;
        clip_range(c.lower, c.count, &s, &n);
        EXPECT_EQ(s, c.wantStart) << c.lower << " " << c.count << " " << c.start << " " << c.length;
        EXPECT_EQ(n, c.wantLength)
            << c.lower << " " << c.count << " " << c.start << " " << c.length;
    }
    int s = 0, n = -2;
    EXPECT_DEATH(clip_range(0, 5, &s, &n), "");
    n = 1;
    EXPECT_DEATH(clip_range(0, -1, &s, &n), "");
}

TEST(Support, CompareBytesNocase) {
    EXPECT_EQ(compare_bytes_nocase("abc", "ABC", 3), 0);
    EXPECT_EQ(compare_bytes_nocase("abd", "ABC", 3), 1);
    EXPECT_EQ(compare_bytes_nocase("ABC", "abd", 3), -1);
    EXPECT_EQ(compare_bytes_nocase("abX", "aby", 2), 0);
    // Unfolded signed bytes decide: 0xe9 is below 'a'.
    EXPECT_EQ(compare_bytes_nocase("\xe9", "a", 1), -1);
    // '[' (0x5b) is above 'A' but below 'a': the unfolded bytes decide.
    EXPECT_EQ(compare_bytes_nocase("[", "a", 1), -1);
}

TEST(Support, CpuTimeAdvances) {
    double a = cpu_time();
    volatile double x = 0;
    for (int i = 0; i < 20000000; i++)
        x = x + i;
    double b = cpu_time();
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
}

TEST(Support, ObjectCString) {
    EXPECT_STREQ(object_c_string(ZSString::stringWithCString("a\tb")), "\"a\\tb\"");
    EXPECT_STREQ(object_c_string(nullptr), "nil");
    EXPECT_EQ(eval_or_nil(nullptr), nullptr);
    ZSObject* v = ZSVector::vector();
    EXPECT_EQ(eval_or_nil(v), v);
}

TEST(Formac, NumbersOfArgumentVectors) {
    ZSVector* v = ZSVector::vector();
    v->addElement(ZSNumber::numberWithInt(-42));
    v->addElement(ZSNumber::numberWithInt(-1));
    v->addElement(ZSNumber::numberWithInt(255));
    v->addElement(ZSNumber::numberWithInt('A'));
    v->addElement(ZSNumber::numberWithLongLong(LLONG_MIN));
    v->addElement(ZSNumber::numberWithDouble(7.9));
    v->addElement(nullptr);
    v->addElement(ZSNumber::numberWithUnsignedLongLong(ULLONG_MAX));
    const char* fmt = "%d %u %X %c %qd %d %o %qx";
    ZSObject* s = formac_core(nullptr, fmt, strlen(fmt), nullptr, {}, v);
    EXPECT_EQ(text_of(s), "-42 4294967295 FF A -9223372036854775808 7 0 ffffffffffffffff");
    ZSVector* w = ZSVector::vector();
    w->addElement(ZSString::stringWithCString("x"));
    EXPECT_EXIT(formac_core(nullptr, "%d", 2, nullptr, {}, w), testing::ExitedWithCode(1),
                zs_fatal_re("bad format specifier: `d' in format \"%d\""));
}

TEST(Formac, FormatVectorsAndListElements) {
    ZSVector* v = ZSVector::vector();
    v->addElement("%@=%d"_zs);
    v->addElement(ZSString::stringWithCString("k"));
    v->addElement(ZSNumber::numberWithInt(3));
    ZSMutableString* m = ZSMutableString::stringWithCString(">");
    EXPECT_EQ(m->appendFormatVector(v), m);
    EXPECT_EQ(text_of(m), ">k=3");
    EXPECT_EQ(v->length(), 2); // the format was removed
    v->addElement(ZSNumber::numberWithInt(4));
    v->_replaceElementAtIndex(0, "[%@]"_zs);
    EXPECT_EQ(text_of(ZSString::stringWithFormatVector(v)), "[3]");
    ZSCons* list = ZSCons::cons(ZSString::stringWithCString("a"),
                                ZSCons::cons(nullptr, ZSCons::cons("b"_zs, nullptr)));
    ZSMutableString* out = ZSMutableString::mutableString();
    print_list_elements(list, out, true);
    EXPECT_EQ(text_of(out), " \"a\" nil \"b\"");
}

// A list nested far deeper than the C stack can print is an error, not a crash.
TEST(FormacDeath, DeeplyNestedObjectsAreAnError) {
    EXPECT_EXIT(
        {
            ZSCons* l = nullptr;
            for (int i = 0; i < 2000000; i++)
                l = ZSCons::cons(l, nullptr);
            formac(nullptr, "%#", l);
        },
        testing::ExitedWithCode(1), "object nested too deeply to print");
}

// A mutable string is written by a shorter way when the format has only the
// common directives; it must end as the general loop leaves it (which writes
// it through a string stream here), byte for byte and with the same buffer:
// the exact size, no more. So must every format that leaves that way.
TEST(Formac, StringsMatchTheGeneralLoop) {
    ZSMutableString* empty = ZSMutableString::mutableString();
    ZSMutableString* grown = ZSMutableString::stringWithCString("grown");
    ZSString* s = ZSString::stringWithCString("abc");
    ZSNumber* n = ZSNumber::numberWithInt(12);
    std::string many;
    for (int i = 0; i < 20; i++)
        many += "%d.";
    struct Case {
        const char* fmt;
        std::vector<ZSFmtArg> args;
        std::string want;
    } cases[] = {
        // The common directives.
        {"%@", {s}, "abc"},
        {"%@/%@.j", {s, grown}, "abc/grown.j"},
        {"%@", {"lit"_zs}, "lit"},
        {"[%@]", {empty}, "[]"},
        {"%@", {empty}, ""},
        {"%s%@", {"x_", s}, "x_abc"},
        {"%s", {""}, ""},
        {"_%d_", {0}, "_0_"},
        {"%d %d %d", {INT_MIN, INT_MAX, -1}, "-2147483648 2147483647 -1"},
        {"%d", {0x100000007LL}, "7"},
        {"%ld|%qd", {LONG_MIN, LLONG_MIN}, "-9223372036854775808|-9223372036854775808"},
        {"%u %x %X %o", {-1, -1, 0xabcdef, 8}, "4294967295 ffffffff ABCDEF 10"},
        {"%qu %qx %qo",
         {ULLONG_MAX, ULLONG_MAX, ULLONG_MAX},
         "18446744073709551615 ffffffffffffffff 1777777777777777777777"},
        {"%c_%@", {'m', s}, "m_abc"},
        {"%c%lc", {0x141, 'b'}, "Ab"},
        {"100%%", {}, "100%"},
        {"a\\nb%d", {1}, "a\\nb1"},
        {"", {}, ""},
        // Formats the general loop writes: flags, widths and precisions,
        // quoted or non-string objects, null arguments, other conversions,
        // more pieces than the short way gathers.
        {"%5d|%-3d|%.2d", {1, 2, 3}, "1|2|3"},
        {"%10s", {"hi"}, "hi"},
        {"%l%", {}, "%"},
        {"%#", {s}, "\"abc\""},
        {"%@-%@", {n, s}, "12-abc"},
        {"%@", {nullptr}, "nil"},
        {"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%s", {nullptr}, "(null)"},
        {"%p", {static_cast<void*>(nullptr)}, "0000000000000000"},
        {"%.1f%s", {2.25, "!"}, "2.2!"},
        {many.c_str(), std::vector<ZSFmtArg>(20, ZSFmtArg(7)), ""},
    };
    for (const Case& c : cases) {
        ZSFmtArgs args(c.args.data(), c.args.size());
        ZSMutableString* fresh = zs_cast<ZSMutableString>(vformac(nullptr, c.fmt, args));
        ASSERT_NE(fresh, nullptr) << c.fmt;
        ZSMutableString* into = ZSMutableString::stringWithCString("<");
        EXPECT_EQ(vformac(into, c.fmt, args), into);
        ZSMutableString* general = ZSMutableString::mutableString();
        vformac(ZSStringStream::mutableStreamWithString(general), c.fmt, args);
        if (!c.want.empty()) EXPECT_EQ(text_of(fresh), c.want) << c.fmt;
        EXPECT_EQ(text_of(fresh), text_of(general)) << c.fmt;
        EXPECT_EQ(fresh->cap, general->cap) << c.fmt;
        EXPECT_EQ(fresh->c_string == nullptr, general->c_string == nullptr) << c.fmt;
        EXPECT_EQ(text_of(into), "<" + text_of(general)) << c.fmt;
        EXPECT_EQ(into->cap, into->length() + 1) << c.fmt;
    }
    // The string's own bytes as an argument or as the format: the general
    // loop finds them again as the buffer moves.
    ZSMutableString* self = ZSMutableString::stringWithCString("ab");
    formac(self, "%@%@", self, self);
    EXPECT_EQ(text_of(self), "abababab");
    formac(self, "%s", self->c_string + 6);
    EXPECT_EQ(text_of(self), "ababababab");
    ZSMutableString* format = ZSMutableString::stringWithCString("%d");
    formac(format, format, 5);
    EXPECT_EQ(text_of(format), "%d5");
    // A string printed plainly is one write of its bytes, as its print makes.
    recorded.clear();
    formac(ZSObject::gcAlloc<ZSRecordingStream>(), "<%@%@>", s, empty);
    std::vector<std::string> want = {"<", "abc", "", ">"};
    EXPECT_EQ(recorded, want);
}
