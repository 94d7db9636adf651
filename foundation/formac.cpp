// The formatter and the small support routines around printing.
#include "foundation/formac.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSObject.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"

// Digit tables used through their middle "0": a remainder from -15 to 15
// selects its digit, so negative values print without being negated.
static const char upper_digits[] = "FEDCBA9876543210123456789ABCDEF";
static const char lower_digits[] = "fedcba9876543210123456789abcdef";

enum { DIGIT_BUFFER = 30 };

template <class T>
static void write_digits(ZSOutputStream* out, T value, int base, const char* table) {
    const char* digits = table + 15;
    char buf[DIGIT_BUFFER];
    int pos = DIGIT_BUFFER;
    bool negative = false;
    if constexpr (std::is_signed_v<T>) negative = value < 0;
    do {
        if (pos == 0) abort();
        buf[--pos] = digits[int(value % T(base))];
        value /= T(base);
    } while (value != 0);
    if (negative && base == 10) {
        if (pos == 0) abort();
        buf[--pos] = '-';
    }
    out->writeBytes(DIGIT_BUFFER - pos, buf + pos);
}

static void write_int_digits(ZSOutputStream* o, int32_t v, int b, const char* t) {
    write_digits(o, v, b, t);
}
static void write_llong_digits(ZSOutputStream* o, int64_t v, int b, const char* t) {
    write_digits(o, v, b, t);
}
static void write_uint_digits(ZSOutputStream* o, uint32_t v, int b, const char* t) {
    write_digits(o, v, b, t);
}
static void write_ullong_digits(ZSOutputStream* o, uint64_t v, int b, const char* t) {
    write_digits(o, v, b, t);
}

namespace {

// One run of formac_core: the format, where the arguments come from, and
// which one is next.
struct Formatter {
    const char* fmt;
    size_t len;
    ZSObject* fmtObject;
    ZSFmtArgs args;
    ZSVector* argv;
    size_t next = 0;

    ZSObject* format() {
        if (!fmtObject) fmtObject = ZSString::stringWithCString(fmt, int(len));
        return fmtObject;
    }
    [[noreturn]] void badSpecifier(char c) {
        ZSObject::classInfo.error("bad format specifier: `%c' in format %#", c, format());
    }
    [[noreturn]] void notEnough() {
        ZSObject::classInfo.error("not enough arguments to formac (%#)", format());
    }
    ZSObject* nextElement() {
        if (int(next) >= argv->length()) notEnough();
        return argv->_elementAtIndex(int(next++));
    }
    const ZSFmtArg& nextArg() {
        if (next >= args.size()) notEnough();
        return args[next++];
    }
    // The next argument of an integer conversion, as its 64 bits. An element
    // of the argument vector is read with the number conversion of the size
    // letter (null reads as 0).
    uint64_t nextInteger(char c, char size) {
        if (argv) {
            ZSObject* e = nextElement();
            if (!e) return 0;
            ZSNumber* n = zs_cast<ZSNumber>(e);
            if (!n) badSpecifier(c);
            if (c == 'c') return uint64_t(int64_t(n->charValue()));
            if (c == 'd')
                return size == 'q'   ? uint64_t(n->longLongValue())
                       : size == 'l' ? uint64_t(int64_t(n->longValue()))
                                     : uint64_t(int64_t(n->intValue()));
            return size == 'q'   ? n->unsignedLongLongValue()
                   : size == 'l' ? uint64_t(n->unsignedLongValue())
                                 : uint64_t(n->unsignedIntValue());
        }
        const ZSFmtArg& a = nextArg();
        if (a.kind == ZSFmtArg::Signed) return uint64_t(a.i);
        if (a.kind == ZSFmtArg::Unsigned) return a.u;
        badSpecifier(c);
    }
    ZSObject* nextObject(char c) {
        if (argv) return nextElement();
        const ZSFmtArg& a = nextArg();
        if (a.kind != ZSFmtArg::Object) badSpecifier(c);
        return a.o;
    }
};

} // namespace

static ZSOutputStream* resolve_stream(ZSObject* stream) {
    ZSOutputStream* out = zs_output_stream(stream);
    if (!out) stream->error("does not recognize `writeBytes:fromBuffer:'");
    return out;
}

// e, f and g through the C library, into a buffer that grows so that no
// output is cut.
static void write_double(ZSOutputStream* out, char c, int width, int precision, double d) {
    char cfmt[8];
    char small[512];
    char* buf = small;
    int n;
    if (c == 'f' && precision >= 0) {
        snprintf(cfmt, sizeof cfmt, "%%*.*%c", c);
        n = snprintf(buf, sizeof small, cfmt, width, precision, d);
    } else {
        snprintf(cfmt, sizeof cfmt, "%%*%c", c);
        n = snprintf(buf, sizeof small, cfmt, width, d);
    }
    if (n < 0) return;
    if (size_t(n) >= sizeof small) {
        buf = static_cast<char*>(xmalloc(size_t(n) + 1));
        if (c == 'f' && precision >= 0)
            snprintf(buf, size_t(n) + 1, cfmt, width, precision, d);
        else
            snprintf(buf, size_t(n) + 1, cfmt, width, d);
    }
    out->writeBytes(n, buf);
    if (buf != small) xfree(buf);
}

ZSObject* formac_core(ZSObject* stream, const char* fmt, size_t len, ZSObject* fmtObject,
                      ZSFmtArgs args, ZSVector* argv) {
    ZSLocal<ZSObject> target(stream);
    if (!stream)
        target = ZSMutableString::mutableString();
    else if (zs_t && stream == zs_t)
        target = zs_standard_out;
    ZSOutputStream* out = resolve_stream(target);
    ZSLocal<ZSObject> fmtKeep(fmtObject);
    ZSLocal<ZSVector> argvKeep(argv);
    Formatter f{fmt, len, fmtObject, args, argv};

    size_t i = 0;
    while (i < len) {
        if (fmt[i] != '%') {
            size_t j = i + 1;
            while (j < len && fmt[j] != '%' && fmt[j] != '\\')
                j++;
            out->writeBytes(int(j - i), fmt + i);
            i = j;
            continue;
        }
        i++;
        bool left = false;
        int width = 0;
        int precision = -1;
        char size = 0;
        if (i < len && fmt[i] == '-') {
            left = true;
            i++;
        }
        while (i < len && fmt[i] >= '0' && fmt[i] <= '9') {
            if (width < 100000000) width = width * 10 + (fmt[i] - '0');
            i++;
        }
        if (i < len && fmt[i] == '.') {
            i++;
            precision = 0;
            while (i < len && fmt[i] >= '0' && fmt[i] <= '9') {
                if (precision < 100000000) precision = precision * 10 + (fmt[i] - '0');
                i++;
            }
        }
        if (i < len && (fmt[i] == 'l' || fmt[i] == 'q')) size = fmt[i++];
        if (i >= len) ZSObject::classInfo.error("trailing `%%' in format");
        char c = fmt[i++];
        if (c == '%') {
            out->writeBytes(1, "%");
            continue;
        }
        if (left) width = -width;
        switch (c) {
        case '#':
        case '@': {
            ZSObject* obj = f.nextObject(c);
            print_object(obj, target, c == '#');
            break;
        }
        case 'd':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'c': {
            uint64_t v = f.nextInteger(c, size);
            if (c == 'c') {
                out->writeByte(int(uint8_t(v)));
                break;
            }
            int base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
            const char* table = c == 'X' ? upper_digits : lower_digits;
            if (c == 'd') {
                if (size)
                    write_llong_digits(out, int64_t(v), base, table);
                else
                    write_int_digits(out, int32_t(uint32_t(v)), base, table);
            } else {
                if (size)
                    write_ullong_digits(out, v, base, table);
                else
                    write_uint_digits(out, uint32_t(v), base, table);
            }
            break;
        }
        case 's': {
            if (argv) f.badSpecifier(c);
            const ZSFmtArg& a = f.nextArg();
            const char* s;
            if (a.kind == ZSFmtArg::CString)
                s = a.s;
            else if (a.kind == ZSFmtArg::Object && !a.o)
                s = nullptr;
            else
                f.badSpecifier(c);
            if (!s) s = "(null)";
            out->writeBytes(int(strlen(s)), s);
            break;
        }
        case 'p': {
            if (argv) f.badSpecifier(c);
            const ZSFmtArg& a = f.nextArg();
            uintptr_t p;
            switch (a.kind) {
            case ZSFmtArg::Pointer:
                p = uintptr_t(a.p);
                break;
            case ZSFmtArg::Object:
                p = uintptr_t(a.o);
                break;
            case ZSFmtArg::CString:
                p = uintptr_t(a.s);
                break;
            case ZSFmtArg::Signed:
            case ZSFmtArg::Unsigned:
                p = uintptr_t(a.u);
                break;
            default:
                f.badSpecifier(c);
            }
            char buf[2 * sizeof(void*)];
            for (int k = int(sizeof buf) - 1; k >= 0; k--) {
                buf[k] = lower_digits[15 + int(p & 0xf)];
                p >>= 4;
            }
            out->writeBytes(int(sizeof buf), buf);
            break;
        }
        case 'e':
        case 'f':
        case 'g': {
            if (argv) f.badSpecifier(c);
            const ZSFmtArg& a = f.nextArg();
            double d;
            if (a.kind == ZSFmtArg::Double)
                d = a.d;
            else if (a.kind == ZSFmtArg::Signed)
                d = double(a.i);
            else if (a.kind == ZSFmtArg::Unsigned)
                d = double(a.u);
            else
                f.badSpecifier(c);
            write_double(out, c, width, precision, d);
            break;
        }
        default:
            f.badSpecifier(c);
        }
    }
    return target;
}

ZSObject* vformac(ZSObject* stream, const char* fmt, ZSFmtArgs args) {
    return formac_core(stream, fmt, strlen(fmt), nullptr, args, nullptr);
}

ZSObject* vformac(ZSObject* stream, ZSObject* fmt, ZSFmtArgs args) {
    const char* bytes = zs_string_cstring(fmt);
    int n = zs_string_length(fmt);
    return formac_core(stream, bytes ? bytes : "", size_t(n), fmt, args, nullptr);
}

// ---------------------------------------------------------------------------

void print_object(ZSObject* obj, ZSObject* stream, bool quoted) {
    // Printing recurses into the elements of lists, vectors and tables: a
    // structure nested so deep that printing it reaches the stack's floor is
    // an error, not a crash. Shallow printing near the floor (the messages of
    // other errors) goes on; so does what this error prints on its way. The
    // message names no object, since printing one is what failed.
    static int depth = 0;
    static bool too_deep = false;
    if (!zsl_c_stack_low()) {
        too_deep = false;
    } else if (depth > 64 && !too_deep) {
        too_deep = true;
        ZSObject::classInfo.error("object nested too deeply to print");
    }
    struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
    } nesting;
    if (obj)
        obj->print(stream, quoted);
    else
        "nil"_zs->print(stream, false);
}

void print_list_element(ZSObject* obj, ZSObject* stream, bool quoted) {
    if (obj)
        obj->printListElement(stream, quoted);
    else
        "nil"_zs->printListElement(stream, quoted);
}

void print_list_elements(ZSObject* list, ZSObject* stream, bool quoted) {
    for (ZSObject* l = list; ZSCons* cell = zs_cast<ZSCons>(l); l = cell->cdr) {
        formac(stream, " ");
        print_object(cell->car, stream, quoted);
    }
}

const char* object_c_string(ZSObject* obj) { return zs_string_cstring(formac(nullptr, "%#", obj)); }

ZSObject* eval_or_nil(ZSObject* obj) { return obj ? obj->eval() : nullptr; }

int compare_bytes_nocase(const char* a, const char* b, int n) {
    for (int i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        char fx = x >= 'a' && x <= 'z' ? char(x - 'a' + 'A') : x;
        char fy = y >= 'a' && y <= 'z' ? char(y - 'a' + 'A') : y;
        if (fx != fy) return static_cast<signed char>(x) > static_cast<signed char>(y) ? 1 : -1;
    }
    return 0;
}

void clip_range(int a, int b, int* start, int* length) {
    if (b < 0) abort();
    int end = a + b;
    int s = *start, n = *length;
    if (n == -1)
        n = end - s;
    else if (n < 0)
        abort();
    // The end of the range in 64 bits: a length near INT_MAX must not wrap.
    if (s >= end) {
        s = end;
        n = 0;
    } else if (a < (long long)s + n) {
        if (s < a) {
            n -= a - s;
            s = a;
        }
        if ((long long)s + n > end) n = end - s;
    } else {
        s = a;
        n = 0;
    }
    *start = s;
    *length = n;
}

double cpu_time() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) / 1000000.0 +
           double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1000000.0;
}
