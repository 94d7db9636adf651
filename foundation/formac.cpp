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

// The digits of the value, and its sign in base 10, ending at end; answers
// where they start.
template <class T> static char* format_digits(T value, int base, const char* table, char* end) {
    const char* digits = table + 15;
    char* p = end;
    bool negative = false;
    if constexpr (std::is_signed_v<T>) negative = value < 0;
    do {
        *--p = digits[int(value % T(base))];
        value /= T(base);
    } while (value != 0);
    if (negative && base == 10) *--p = '-';
    return p;
}

template <class T>
static void write_digits(ZSOutputStream* out, T value, int base, const char* table) {
    char buf[DIGIT_BUFFER];
    char* p = format_digits(value, base, table, buf + DIGIT_BUFFER);
    out->writeBytes(int(buf + DIGIT_BUFFER - p), p);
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

// Printing recurses into the elements of lists, vectors and tables: a
// structure nested so deep that printing it reaches the stack's floor is an
// error, not a crash. Shallow printing near the floor (the messages of other
// errors) goes on; so does what this error prints on its way. The message
// names no object, since printing one is what failed. Every print of an
// object, print_object's or formac's own of a string, is counted.
static int print_depth = 0;
static bool print_too_deep = false;

namespace {
struct PrintNesting {
    PrintNesting() {
        // Shallow and not past the error, the stack's floor changes nothing.
        if (print_depth > 64 || print_too_deep) {
            if (!zsl_c_stack_low()) {
                print_too_deep = false;
            } else if (print_depth > 64 && !print_too_deep) {
                print_too_deep = true;
                ZSObject::classInfo.error("object nested too deeply to print");
            }
        }
        ++print_depth;
    }
    ~PrintNesting() { --print_depth; }
    PrintNesting(const PrintNesting&) = delete;
    PrintNesting& operator=(const PrintNesting&) = delete;
};
} // namespace

// The bytes of an object whose plain printed form is its bytes as they are:
// a string of exactly ZSString, ZSMutableString or ZSConstantString. False
// for any other object, whose print method decides.
static bool plain_string_bytes(ZSObject* o, const char** bytes, int* n) {
    if (!o) return false;
    const ZSClass* cls = o->zsClass();
    if (cls == &ZSString::classInfo || cls == &ZSMutableString::classInfo) {
        ZSString* s = static_cast<ZSString*>(o);
        *bytes = s->c_string;
        *n = s->len;
        return true;
    }
    if (cls == &ZSConstantString::classInfo) {
        ZSConstantString* s = static_cast<ZSConstantString*>(o);
        *bytes = s->c_string;
        *n = s->len;
        return true;
    }
    return false;
}

// The common formats into a mutable string: literal text, %%, %@ of a plain
// string, %s, %c and d u o x X with a size letter at most (no flag, width
// nor precision), every argument of the kind its directive takes. The pieces
// are gathered first, then the string grows once by their whole length and
// they are copied in: the string ends as the general loop leaves it, its
// buffer the exact size of its bytes and their NUL. False, with nothing
// written, for any other format, which the general loop writes (and
// reports), when a piece lies in the string's own buffer, which would move
// as it grows, and when printing is nested deep enough for the floor of the
// stack to matter (the general loop checks it string by string).
static bool format_simply(ZSMutableString* m, const char* fmt, size_t len, ZSFmtArgs args) {
    if (print_depth > 64 || print_too_deep) return false;
    auto own = [m](const char* p) {
        return m->c_string && uintptr_t(p) - uintptr_t(m->c_string) < uintptr_t(m->cap);
    };
    if (own(fmt)) return false;
    enum { MAX_PIECES = 16 };
    struct Piece {
        const char* bytes;
        int n;
    } pieces[MAX_PIECES];
    char numbers[MAX_PIECES][DIGIT_BUFFER];
    int count = 0;
    long total = 0;
    size_t next = 0;
    size_t i = 0;
    while (i < len) {
        if (count == MAX_PIECES) return false;
        Piece& piece = pieces[count];
        if (fmt[i] != '%') {
            const void* pc = memchr(fmt + i, '%', len - i);
            size_t j = pc ? size_t(static_cast<const char*>(pc) - fmt) : len;
            piece = {fmt + i, int(j - i)};
            i = j;
        } else {
            if (++i >= len) return false;
            char size = 0;
            if (fmt[i] == 'l' || fmt[i] == 'q') {
                size = fmt[i];
                if (++i >= len) return false;
            }
            char c = fmt[i++];
            if (c == '%') {
                if (size) return false;
                piece = {"%", 1};
            } else {
                if (next >= args.size()) return false;
                const ZSFmtArg& a = args[next++];
                switch (c) {
                case '@':
                    if (size || a.kind != ZSFmtArg::Object ||
                        !plain_string_bytes(a.o, &piece.bytes, &piece.n) || own(piece.bytes))
                        return false;
                    break;
                case 's':
                    if (size || a.kind != ZSFmtArg::CString || !a.s || own(a.s)) return false;
                    piece = {a.s, int(strlen(a.s))};
                    break;
                case 'c':
                case 'd':
                case 'u':
                case 'o':
                case 'x':
                case 'X': {
                    if (a.kind != ZSFmtArg::Signed && a.kind != ZSFmtArg::Unsigned) return false;
                    uint64_t v = a.kind == ZSFmtArg::Signed ? uint64_t(a.i) : a.u;
                    char* end = numbers[count] + DIGIT_BUFFER;
                    char* p;
                    if (c == 'c') {
                        p = end - 1;
                        *p = char(uint8_t(v));
                    } else {
                        int base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
                        const char* table = c == 'X' ? upper_digits : lower_digits;
                        if (c == 'd')
                            p = size ? format_digits(int64_t(v), base, table, end)
                                     : format_digits(int32_t(uint32_t(v)), base, table, end);
                        else
                            p = size ? format_digits(v, base, table, end)
                                     : format_digits(uint32_t(v), base, table, end);
                    }
                    piece = {p, int(end - p)};
                    break;
                }
                default:
                    return false;
                }
            }
        }
        total += piece.n;
        count++;
        if (total >= 0x7fffffff - long(m->len)) return false;
    }
    if (total == 0) {
        // Empty pieces still give the string its NUL, as their writes do.
        if (count) m->appendCString("", 0);
        return true;
    }
    m->initWithCapacity(int(total + 1));
    char* dst = m->c_string + m->len;
    for (int k = 0; k < count; k++) {
        if (pieces[k].n) memcpy(dst, pieces[k].bytes, size_t(pieces[k].n));
        dst += pieces[k].n;
    }
    m->len += int(total);
    m->c_string[m->len] = 0;
    return true;
}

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
    if (!argv && target->zsClass() == &ZSMutableString::classInfo &&
        format_simply(static_cast<ZSMutableString*>(target.get()), fmt, len, args))
        return target;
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
            const char* bytes;
            int n;
            if (c == '@' && plain_string_bytes(obj, &bytes, &n)) {
                // What the string's print writes, without its two calls.
                PrintNesting nesting;
                out->writeBytes(n, bytes);
                break;
            }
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
    PrintNesting nesting;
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
