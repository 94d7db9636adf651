// Byte strings, mutable strings and the constant strings of the programs.
#include "foundation/ZSString.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSNumber.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSVector.h"

// Builds, searches, prints and grows counted byte strings. The class operations allocate an object
// and hand it to an initialiser, which either copies the bytes or adopts a heap buffer that
// dealloc later frees. String arguments are read through zs_string_length and zs_string_cstring,
// so a null or non-string acts as an empty string in most operations, while comparison ranks it
// lower. Operations taking a start and length pass them through clip_to_string before touching
// bytes. Mutable strings call reserve before appending, and since that may move the buffer, a
// pointer into it must be recomputed afterwards.
ZS_DEFINE_CLASS(ZSString);
ZS_DEFINE_CLASS(ZSMutableString);
ZS_DEFINE_ABSTRACT_CLASS(ZSConstantString);

int zs_string_length(ZSObject* o) {
    ZSStringProtocol* p = zs_string_protocol(o);
    return p ? p->length() : 0;
}

const char* zs_string_cstring(ZSObject* o) {
    ZSStringProtocol* p = zs_string_protocol(o);
    return p ? p->cString() : nullptr;
}

// Each step moves the earlier bytes up by 3 bits, so a byte has left the 32-bit value once 11 more
// have followed it. For "ab", h is 97 after the first byte, then (97 << 3) ^ 98 = 776 ^ 98 = 874.
// A byte of 0x80 or above is sign-extended and so flips the upper bits as well.
unsigned hash_bytes(const char* bytes, int n) {
    uint32_t h = 0;
    for (int i = 0; i < n; i++)
        h = (h << 3) ^ uint32_t(int32_t(static_cast<signed char>(bytes[i])));
    return h;
}

// Clips (start, length) to a string of len bytes: a negative length runs to
// the end, a negative start takes as much off the length, and a range wholly
// before the string is empty at its start. False when the start is past the
// end.
static bool clip_to_string(int len, int& start, int& length) {
    // A start equal to len passes and gives an empty range, which lets a search or substring begin
    // right at the end.
    if (start > len) return false;
    // In 64 bits: a start near INT_MIN must not overflow the arithmetic.
    long long s = start;
    long long n = length < 0 ? len - s : length;
    // With len 10, (-3, 5) becomes n = 2 at 0, and (-3, -1) first gets n = 13 and is then cut to
    // the whole string, (0, 10).
    if (s < 0) {
        n += s;
        s = 0;
    }
    if (n > len - s) n = len - s;
    // A range ending before the string has a negative count by now: with len 10, (-5, 3) gives n =
    // -2, which becomes (0, 0).
    if (n < 0) n = 0;
    start = int(s);
    length = int(n);
    return true;
}

// Bytes compared with memcmp; a null or non-string argument is less.
static int compare_bytes(const char* s, int n, ZSObject* other) {
    ZSStringProtocol* p = zs_string_protocol(other);
    if (!p) return 1;
    int m = p->length();
    const char* t = p->cString();
    // With different lengths the shared prefix decides first and the length only breaks a tie: "b"
    // is greater than "abc", but "ab" is less than "abc".
    if (n != m) {
        int common = n < m ? n : m;
        // A mutable string that never held a byte has a null buffer, so memcmp is skipped when
        // there is nothing to compare.
        int r = common ? memcmp(s, t, size_t(common)) : 0;
        if (r) return r;
        return n < m ? -1 : 1;
    }
    return n ? memcmp(s, t, size_t(n)) : 0;
}

// ---------------------------------------------------------------------------
// Printing.

namespace {
// Collects the bytes of a quoted form and writes them in blocks.
struct QuotedWriter {
    ZSOutputStream* out;
    char buf[256];
    int n = 0;
    explicit QuotedWriter(ZSOutputStream* o) : out(o) {}
    void put(const char* s, int k) {
        // Pieces are at most 4 bytes here, so after a flush the next one is certain to fit. A
        // longer piece than the buffer must not be passed in.
        if (n + k > int(sizeof buf)) flush();
        memcpy(buf + n, s, size_t(k));
        n += k;
    }
    void flush() {
        if (n) out->writeBytes(n, buf);
        n = 0;
    }
};
} // namespace

void zs_print_bytes(ZSObject* stream, const char* bytes, int n, bool quoted, bool withQuotes) {
    ZSOutputStream* out = zs_output_stream(stream);
    if (!out) {
        // A null stream is ignored quietly; only an object that cannot take bytes raises the
        // error.
        if (stream) stream->error("does not recognize `writeBytes:fromBuffer:'");
        return;
    }
    if (!quoted) {
        out->writeBytes(n, bytes);
        return;
    }
    QuotedWriter w(out);
    if (withQuotes) w.put("\"", 1);
    // Set while the last thing written was an octal escape. A digit 0 to 7 that follows is then
    // written in octal too, so byte 1 followed by '7' prints as \001\067.
    bool afterOctal = false;
    for (int i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        const char* esc = nullptr;
        switch (c) {
        case '\t':
            esc = "\\t";
            break;
        case '\n':
            esc = "\\n";
            break;
        case '\f':
            esc = "\\f";
            break;
        case '\r':
            esc = "\\r";
            break;
        case '\\':
            esc = "\\\\";
            break;
        // The `continue` also leaves afterOctal as it was, so an octal digit after the dropped
        // quote is treated as if it directly followed the escape.
        case '"':
            // Without surrounding quotes a double quote is left out.
            if (withQuotes)
                esc = "\\\"";
            else
                continue;
            break;
        default:
            break;
        }
        if (esc) {
            w.put(esc, 2);
            afterOctal = false;
        } else if (c < 0x20 || c >= 0x7f || (afterOctal && c >= '0' && c <= '7')) {
            // Three octal digits from the top bits down: 0xE9 gives 3, 5 and 1, printed as \351.
            // This needs c unsigned, or the shifts would produce negative digits.
            char oct[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)),
                           char('0' + (c & 7))};
            w.put(oct, 4);
            afterOctal = true;
        } else {
            char b = char(c);
            w.put(&b, 1);
            afterOctal = false;
        }
    }
    if (withQuotes) w.put("\"", 1);
    // QuotedWriter has no destructor that flushes, so without this call the last bytes would be
    // lost.
    w.flush();
}

// ---------------------------------------------------------------------------
// ZSString: class operations.

ZSString* ZSString::stringOfClass(const ZSClass* cls, const char* s, int n) {
    // The object is allocated as cls itself, which is how newLike keeps the receiver's class: a
    // substring of a mutable string is mutable.
    ZSString* str = static_cast<ZSString*>(zsgc_hooks.alloc(cls));
    return str->initWithCString(s, n);
}

ZSString* ZSString::stringWithCString(const char* s) {
    return gcAlloc<ZSString>()->initWithCString(s, int(strlen(s)));
}

ZSString* ZSString::stringWithCString(const char* s, int n) {
    return gcAlloc<ZSString>()->initWithCString(s, n);
}

ZSString* ZSString::stringWithCStringNoCopy(char* s) {
    return gcAlloc<ZSString>()->initWithCStringNoCopy(s, int(strlen(s)));
}

ZSString* ZSString::stringWithCStringNoCopy(char* s, int n) {
    return gcAlloc<ZSString>()->initWithCStringNoCopy(s, n);
}

ZSString* ZSString::stringWithString(ZSObject* s) {
    // For a null or non-string argument this passes null with length 0, which initWithCString
    // accepts, and the answer is a new empty string.
    return stringWithCString(zs_string_cstring(s), zs_string_length(s));
}

ZSString* ZSString::stringWithString(ZSObject* s, int length, int mode) {
    return gcAlloc<ZSString>()->initWithString(s, length, mode, ' ');
}

ZSString* ZSString::stringWithFormatv(const char* fmt, ZSFmtArgs args) {
    ZSLocal<ZSObject> m(vformac(nullptr, fmt, args));
    return stringWithString(m);
}

ZSString* ZSString::stringWithFormatVector(ZSVector* v) {
    ZSLocal<ZSMutableString> m(ZSMutableString::mutableStringWithFormatVector(v));
    return stringWithString(m);
}

ZSString* ZSString::stringWithStream(ZSObject* stream) {
    return gcAlloc<ZSString>()->initWithStream(stream);
}

ZSString* ZSString::stringWithStream(ZSObject* stream, int n) {
    return gcAlloc<ZSString>()->initWithStream(stream, n);
}

static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ZSMutableString* ZSString::stringWithHTMLQuotedCString(const char* s, int n) {
    ZSMutableString* m = ZSMutableString::mutableString();
    int i = 0;
    while (i < n) {
        int j = i;
        // Ordinary bytes are appended as one run up to the next '%', rather than one at a time.
        while (j < n && s[j] != '%')
            j++;
        if (j > i) m->appendCString(s + i, j - i);
        if (j >= n) break;
        i = j + 1;
        int v = 0;
        // Takes at most two hex digits and stops early at the end or at another character. In
        // "a%2Fb" the digits 2 and 15 give 47, which is '/'; a "%4" at the very end gives byte 4.
        for (int k = 0; k < 2 && i < n && hex_value(s[i]) >= 0; k++)
            v = v * 16 + hex_value(s[i++]);
        m->appendCChar(v);
    }
    return m;
}

// ---------------------------------------------------------------------------
// Initialisers.

ZSString* ZSString::initWithCString(const char* s, int n) {
    c_string = static_cast<char*>(xmalloc(size_t(n) + 1));
    // s may be null when n is 0, so the copy is skipped, but the one-byte buffer holding the NUL
    // is still allocated.
    if (n) memcpy(c_string, s, size_t(n));
    c_string[n] = 0;
    len = n;
    // cap counts the whole buffer including the NUL, so 3 bytes of text give a cap of 4. reserve
    // relies on this to decide whether to reallocate.
    if (ZSMutableString* m = zs_cast<ZSMutableString>(this)) m->cap = n + 1;
    return this;
}

// The object becomes the owner of s, so the caller must not free it or keep using it. The buffer
// must already hold a NUL at s[n], since none is written here, and must suit xfree, which dealloc
// calls.
ZSString* ZSString::initWithCStringNoCopy(char* s, int n) {
    c_string = s;
    len = n;
    if (ZSMutableString* m = zs_cast<ZSMutableString>(this)) m->cap = n + 1;
    return this;
}

static ZSInputStream* input_of(ZSObject* stream) {
    ZSInputStream* in = zs_input_stream(stream);
    if (!in && stream) stream->error("does not recognize `readBytes:intoBuffer:'");
    return in;
}

ZSString* ZSString::initWithStream(ZSObject* stream, int n) {
    ZSInputStream* in = input_of(stream);
    // Starts as an empty string that already owns the full buffer, so len can serve as the fill
    // count and dealloc frees the buffer if reading fails.
    initWithCStringNoCopy(static_cast<char*>(xmalloc(size_t(n) + 1)), 0);
    c_string[0] = 0;
    while (len < n) {
        int r = in ? in->readBytes(n - len, c_string + len) : 0;
        // A read may deliver fewer bytes than asked and the loop goes on, but 0 or a negative
        // count before n bytes have arrived ends in a warning and null. A null stream with n > 0
        // ends here too.
        if (r <= 0) {
            c_string[len] = 0;
            warning("error or EOF");
            return nullptr;
        }
        len += r;
    }
    c_string[len] = 0;
    // The initialiser above was given length 0 and set cap to 1; this records the real size of the
    // buffer.
    if (ZSMutableString* m = zs_cast<ZSMutableString>(this)) m->cap = n + 1;
    return this;
}

ZSString* ZSString::initWithStream(ZSObject* stream) {
    ZSInputStream* in = input_of(stream);
    int size = 0;
    char* buf = nullptr;
    int n = 0;
    for (;;) {
        // The buffer doubles once it is full (1024 bytes first); doubling
        // before every read would overflow on a stream that trickles.
        if (n == size) {
            size = size ? size * 2 : 1024;
            buf = static_cast<char*>(xrealloc(buf, size_t(size)));
        }
        // A null stream counts as one that is already at its end, so the result is an empty string
        // and not a failure.
        int r = in ? in->readBytes(size - n, buf + n) : 0;
        if (r < 0) {
            // The object does not own buf until the last line of this method, so a failed read has
            // to free it here.
            xfree(buf);
            return nullptr;
        }
        if (r == 0) break;
        n += r;
    }
    // Trims the buffer to the text plus its NUL, or grows it by one byte when the data filled it
    // exactly. Exactly 1024 bytes of input first double it to 2048 for the read that finds the
    // end, and leave 1025.
    buf = static_cast<char*>(xrealloc(buf, size_t(n) + 1));
    buf[n] = 0;
    return initWithCStringNoCopy(buf, n);
}

ZSString* ZSString::initWithString(ZSObject* s, int length, int mode, int pad) {
    int n = zs_string_length(s);
    // The text is never cut: a length shorter than s leaves it at its own length, without padding.
    int total = length > n ? length : n;
    int spare = total - n;
    // Padding "abc" to 8 leaves 5 spare: mode 0 puts 2 before and 3 after, a positive mode puts
    // all 5 before, a negative one all 5 after.
    int left = mode < 0 ? 0 : mode > 0 ? spare : spare / 2;
    char* buf = static_cast<char*>(xmalloc(size_t(total) + 1));
    memset(buf, pad, size_t(total));
    if (n) memcpy(buf + left, zs_string_cstring(s), size_t(n));
    buf[total] = 0;
    return initWithCStringNoCopy(buf, total);
}

void ZSString::dealloc() { xfree(c_string); }

// ---------------------------------------------------------------------------
// Access, comparison, substrings.

int ZSString::characterAtIndex(int i) const {
    // With len 5, -1 becomes 4, while -6 becomes -1 and is rejected by the next test.
    if (i < 0) i += len;
    if (i < 0 || i >= len) return -1;
    // A byte of 0xFF sign-extends to -1, the same value as the answer for an index out of range.
    return static_cast<signed char>(c_string[i]);
}

ZSNumber* ZSString::_elementAtIndex(int i) const {
    if (i < 0 || i >= len) return nullptr;
    return ZSNumber::numberWithChar(c_string[i]);
}

ZSNumber* ZSString::elementAtIndex(ZSObject* index) const {
    ZSNumber* n = zs_cast<ZSNumber>(index);
    // An index that is not a number counts as 0 and so answers the first byte. Negative indexes
    // are not counted from the end here, unlike in characterAtIndex.
    return _elementAtIndex(n ? n->integerPIntValue() : 0);
}

ZSNumber* ZSString::objectLength() const { return ZSNumber::numberWithInt(len); }

ZSConstantStringStream* ZSString::stream() { return ZSStringStream::streamWithString(this); }

int ZSString::compare(ZSObject* other) { return compare_bytes(c_string, len, other); }

ZSString* ZSString::stringWithStart(int start, int length) {
    if (!clip_to_string(len, start, length)) return nullptr;
    return newLike(c_string + start, length);
}

ZSString* ZSString::stringWithRange(ZSRange* range) {
    // A null range answers an empty string, whereas rangeOfString takes a null range as the whole
    // string.
    return range ? stringWithStart(range->_start(), range->length()) : stringWithStart(0, 0);
}

ZSString* ZSString::stringWithUppercase() {
    // The change is made in a fresh copy, so the receiver stays as it is. Only ASCII letters are
    // converted; bytes from 0x80 up are kept.
    ZSString* s = newLike(c_string, len);
    for (int i = 0; i < len; i++)
        if (s->c_string[i] >= 'a' && s->c_string[i] <= 'z')
            s->c_string[i] = char(s->c_string[i] - 'a' + 'A');
    return s;
}

ZSString* ZSString::stringWithLowercase() {
    ZSString* s = newLike(c_string, len);
    for (int i = 0; i < len; i++)
        if (s->c_string[i] >= 'A' && s->c_string[i] <= 'Z')
            s->c_string[i] = char(s->c_string[i] - 'A' + 'a');
    return s;
}

ZSString* ZSString::stringWithCapitals() {
    error("unimplemented method: `%s'", "stringWithCapitals");
}

// ---------------------------------------------------------------------------
// Search.

bool ZSString::_rangeOfString(ZSObject* pattern, int a, int b, int options, int* found) {
    int n = zs_string_length(pattern);
    const char* p = zs_string_cstring(pattern);
    // From here on a and b are the clipped start and length, so a + b cannot pass the end. *found
    // is written only when the answer is true.
    if (!clip_to_string(len, a, b)) return false;
    // Once the lengths agree, a + b - n equals a, so either loop below tests just that one
    // position.
    if ((options & 4) && b != n) return false;
    // An empty pattern matches at once, at the start of the range or, backwards, at its end. The
    // matcher below needs this case gone, since it reads p[0].
    if (n == 0) {
        *found = (options & 1) ? a + b : a;
        return true;
    }
    auto matches = [&](int s) {
        if (options & 2) return compare_bytes_nocase(c_string + s, p, n) == 0;
        return c_string[s] == p[0] && memcmp(c_string + s, p, size_t(n)) == 0;
    };
    if (options & 1) {
        // a + b - n is the last start at which the pattern still fits. For "bc" in "abcabc" the
        // backward search starts at 4 and matches there, while the forward one finds 1. A pattern
        // longer than the range gives a start below a, and the loop does not run.
        for (int s = a + b - n; s >= a; s--)
            if (matches(s)) {
                *found = s;
                return true;
            }
    } else {
        for (int s = a; s <= a + b - n; s++)
            if (matches(s)) {
                *found = s;
                return true;
            }
    }
    return false;
}

ZSRange* ZSString::rangeOfString(ZSObject* pattern, ZSRange* range, int options) {
    int start = range ? range->_start() : 0;
    int length = range ? range->length() : -1;
    int at;
    if (!_rangeOfString(pattern, start, length, options, &at)) return nullptr;
    return ZSRange::rangeWithStart(at, zs_string_length(pattern));
}

int ZSString::indexOfCharacterMatchFrom(ZSObject* chars) {
    int n = zs_string_length(chars);
    const char* p = zs_string_cstring(chars);
    for (int i = 0; i < len; i++)
        if (n && memchr(p, c_string[i], size_t(n))) return i;
    return -1;
}

ZSObject* ZSString::componentsSeparatedByString(ZSObject* separator) {
    int n = zs_string_length(separator);
    // An empty separator would match at start each time without advancing it, and the loop below
    // would never end.
    if (n == 0) return this;
    ZSLocal<ZSVector> pieces(ZSVector::vector());
    int start = 0, at;
    while (_rangeOfString(separator, start, -1, 0, &at)) {
        pieces->addElement(stringWithStart(start, at - start));
        start = at + n;
    }
    // The rest after the last separator is added even when empty: "a,b," gives "a", "b" and "". An
    // empty receiver therefore gives one empty piece.
    pieces->addElement(stringWithStart(start, -1));
    return pieces;
}

// ---------------------------------------------------------------------------
// File names.

ZSString* ZSString::basename() {
    const char* slash =
        len ? static_cast<const char*>(memrchr(c_string, '/', size_t(len))) : nullptr;
    // A name without a slash answers the receiver itself, not a copy; this matters to a caller
    // that goes on to change a mutable string.
    if (!slash) return this;
    // In "/usr/lib" the last slash is at 4, so the name starts at 5 and is "lib". A name ending in
    // a slash gives an empty string.
    int start = int(slash - c_string) + 1;
    return newLike(c_string + start, len - start);
}

ZSString* ZSString::expandedFilenameRelativeTo(ZSObject* directory) {
    if (len == 0 || c_string[0] == '/') return this;
    ZSLocal<ZSObject> m;
    if (c_string[0] == '~') {
        // Only "~" and "~/..." are expanded; a form such as "~name" is answered unchanged.
        if (len > 1 && c_string[1] != '/') return this;
        const char* home = getenv("HOME");
        if (!home) return this;
        // Skipping just the tilde keeps the slash: with HOME set to /root, "~/x" becomes
        // "/root/x".
        m = formac(nullptr, "%s%s", home, c_string + 1);
    } else {
        ZSLocal<ZSObject> dir(directory);
        if (!dir) {
            char cwd[260];
            // getcwd fails when the path does not fit the buffer, and the name then stays
            // relative.
            if (!getcwd(cwd, sizeof cwd)) return this;
            dir = ZSString::stringWithCString(cwd);
        }
        m = formac(nullptr, "%@/%s", dir.get(), c_string);
    }
    return newLike(zs_string_cstring(m), zs_string_length(m));
}

bool ZSString::_fileExistsP() { return c_string && access(c_string, F_OK) == 0; }

ZSObject* ZSString::fileExistsP() {
    if (!_fileExistsP()) return nullptr;
    // zs_t may still be null before start-up, so the receiver stands in as the non-null answer for
    // true.
    return zs_t ? zs_t : this;
}

// ---------------------------------------------------------------------------
// HTML quoting.

ZSMutableString* ZSString::htmlQuoted() {
    ZSMutableString* m = ZSMutableString::mutableString();
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < len; i++) {
        // The byte must be unsigned so that c >> 4 stays within 0 to 15 as an index into hex; 0xE9
        // becomes "%E9".
        unsigned char c = static_cast<unsigned char>(c_string[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == ':') {
            m->appendCChar(c);
        } else {
            // These three bytes have no NUL after them, so they go through the counted append. '%'
            // itself becomes "%25", which lets htmlUnquoted restore the original bytes.
            char e[3] = {'%', hex[c >> 4], hex[c & 15]};
            m->appendCString(e, 3);
        }
    }
    return m;
}

ZSMutableString* ZSString::htmlUnquoted() { return stringWithHTMLQuotedCString(c_string, len); }

// ---------------------------------------------------------------------------
// Writing and printing.

int ZSString::_writeRange(int start, int length, ZSObject* stream) {
    if (!clip_to_string(len, start, length)) return 0;
    ZSOutputStream* out = zs_output_stream(stream);
    int r = out ? out->writeBytes(length, c_string + start) : 0;
    if (r < 0) {
        // Saved first, because the calls that make up the warning may themselves change errno.
        int err = errno;
        warning("%#: failed to write (%d, %d) to %#: %s", this, start, length, stream,
                strerror(err));
        r = 0;
    }
    // A failed write, reset to 0 above, and a stream that takes no bytes both end as -1 here if
    // there was something to write. An empty range answers 0.
    if (r == 0 && length > 0) return -1;
    return r;
}

static ZSNumber* shared_zero() {
    return zs_small_integers ? zs_small_integers[0] : ZSNumber::numberWithInt(0);
}

ZSNumber* ZSString::writeRange(ZSRange* range, ZSObject* stream) {
    int start = range ? range->_start() : 0;
    int length = range ? range->length() : 0;
    if (start > len) return shared_zero();
    int r = _writeRange(start, length, stream);
    return r < 0 ? nullptr : ZSNumber::numberWithInt(r);
}

void ZSString::print(ZSObject* stream, bool quoted) { printQuotedWithQuotes(stream, quoted, true); }

void ZSString::printQuotedWithQuotes(ZSObject* stream, bool quoted, bool withQuotes) {
    // The quoted form is written in pieces while the bytes are read; a
    // mutable string printed into itself would move them meanwhile.
    if (quoted && len > 0 && zs_cast<ZSMutableString>(this) && zs_output_stream(stream)) {
        // The stream was checked before the copy is made, so the error branch of zs_print_bytes
        // cannot be taken while this buffer waits to be freed. The copy needs no NUL, as printing
        // goes by the count.
        char* copy = static_cast<char*>(xmalloc(size_t(len)));
        memcpy(copy, c_string, size_t(len));
        zs_print_bytes(stream, copy, len, quoted, withQuotes);
        xfree(copy);
        return;
    }
    zs_print_bytes(stream, c_string, len, quoted, withQuotes);
}

// ---------------------------------------------------------------------------
// ZSMutableString.

ZSMutableString* ZSMutableString::mutableString() { return gcAlloc<ZSMutableString>(); }

ZSMutableString* ZSMutableString::mutableStringWithCapacity(int n) {
    return mutableString()->initWithCapacity(n);
}

ZSMutableString* ZSMutableString::mutableStringWithFormatVector(ZSVector* v) {
    return mutableString()->initWithFormatVector(v);
}

ZSMutableString* ZSMutableString::initWithFormatVector(ZSVector* v) {
    return appendFormatVector(v);
}

ZSMutableString* ZSMutableString::appendFormatVector(ZSVector* v) {
    if (!v) return this;
    // Held in a local because the next line takes the format out of the vector, leaving only the
    // arguments for formac_core. With an empty vector nothing is removed and the format is "".
    ZSLocal<ZSObject> fmt(v->_elementAtIndex(0));
    v->removeElementsFromIndex(0, v->length() ? 1 : 0);
    const char* bytes = zs_string_cstring(fmt);
    formac_core(this, bytes ? bytes : "", size_t(zs_string_length(fmt)), fmt, {}, v);
    return this;
}

ZSMutableString* ZSMutableString::stringWithCString(const char* s) {
    return stringWithCString(s, int(strlen(s)));
}

ZSMutableString* ZSMutableString::stringWithCString(const char* s, int n) {
    return static_cast<ZSMutableString*>(gcAlloc<ZSMutableString>()->initWithCString(s, n));
}

ZSMutableString* ZSMutableString::stringWithString(ZSObject* s) {
    return stringWithCString(zs_string_cstring(s), zs_string_length(s));
}

ZSMutableString* ZSMutableString::stringWithFormatv(const char* fmt, ZSFmtArgs args) {
    ZSLocal<ZSObject> m(vformac(nullptr, fmt, args));
    return stringWithString(m);
}

ZSMutableString* ZSMutableString::stringWithCStringNoCopy(char* s) {
    return stringWithCStringNoCopy(s, int(strlen(s)));
}

ZSMutableString* ZSMutableString::stringWithCStringNoCopy(char* s, int n) {
    return static_cast<ZSMutableString*>(gcAlloc<ZSMutableString>()->initWithCStringNoCopy(s, n));
}

ZSMutableString* ZSMutableString::stringWithString(ZSObject* s, int length, int mode) {
    return static_cast<ZSMutableString*>(
        gcAlloc<ZSMutableString>()->initWithString(s, length, mode, ' '));
}

ZSMutableString* ZSMutableString::stringWithFormatVector(ZSVector* v) {
    return mutableStringWithFormatVector(v);
}

ZSMutableString* ZSMutableString::stringWithStream(ZSObject* stream) {
    // A failed read answers null, and the cast passes that null on to the caller.
    return static_cast<ZSMutableString*>(gcAlloc<ZSMutableString>()->initWithStream(stream));
}

ZSMutableString* ZSMutableString::stringWithStream(ZSObject* stream, int n) {
    return static_cast<ZSMutableString*>(gcAlloc<ZSMutableString>()->initWithStream(stream, n));
}

// size must include room for the NUL. The buffer never shrinks here, and a first call on a string
// without a buffer allocates one.
void ZSMutableString::reserve(int size) {
    if (cap < size) {
        c_string = static_cast<char*>(xrealloc(c_string, size_t(size)));
        cap = size;
    }
}

ZSMutableString* ZSMutableString::initWithCapacity(int n) {
    // The NUL takes its place from n: a capacity of 10 on an empty string gives 10 bytes, enough
    // for 9 and the NUL. With n at 0 or below no buffer is made.
    if (n > 0 && cap < len + n) reserve(len + n);
    if (c_string) c_string[len] = 0;
    return this;
}

int ZSMutableString::appendCChar(int byte) {
    // One place for the new byte and one for the NUL: at len 3 the buffer must hold 5.
    reserve(len + 2);
    c_string[len++] = char(byte);
    c_string[len] = 0;
    return 1;
}

void ZSMutableString::appendCString(const char* s) { appendCString(s, int(strlen(s))); }

int ZSMutableString::appendCString(const char* s, int n) {
    if (n < 0) return -1;
    // The bytes may be the string's own (a string printed into itself): find
    // them again once the buffer has moved.
    uintptr_t own = uintptr_t(s) - uintptr_t(c_string);
    // The subtraction is unsigned, so an address below the buffer wraps to a huge offset and this
    // one comparison checks both ends. With cap 4, a source at c_string + 2 has offset 2 and is
    // inside, and it is found at the same offset after reserve.
    bool inside = c_string && own < uintptr_t(cap);
    reserve(len + n + 1);
    if (inside) s = c_string + own;
    if (n) memmove(c_string + len, s, size_t(n));
    len += n;
    c_string[len] = 0;
    return n;
}

int ZSMutableString::_appendByReading(int n, ZSObject* stream) {
    ZSInputStream* in = input_of(stream);
    if (!in) return 0;
    if (n < 0) n = 0;
    // Space is made first because the stream writes straight into the tail of the buffer. Even
    // with n at 0 this provides a buffer, which the NUL stored below needs.
    reserve(len + n + 2);
    int r = in->readBytes(n, c_string + len);
    // Only a positive count lengthens the string; at the end of the stream or on failure the old
    // text stays.
    if (r > 0) len += r;
    c_string[len] = 0;
    return r;
}

ZSNumber* ZSMutableString::appendByReading(ZSObject* n, ZSObject* stream) {
    ZSNumber* count = zs_cast<ZSNumber>(n);
    int r = _appendByReading(count ? count->intValue() : 0, stream);
    return r < 0 ? nullptr : ZSNumber::numberWithInt(r);
}

ZSMutableString* ZSMutableString::removeRange(ZSRange* range) {
    return range ? removeRange(range->_start(), range->length()) : removeRange(0, 0);
}

ZSMutableString* ZSMutableString::removeRange(int a, int b) {
    // A start still negative after this goes to clip_to_string, which shortens the range: with len
    // 5, (-7, 3) becomes (-2, 3) and removes just the first byte.
    if (a < 0) a += len;
    if (!clip_to_string(len, a, b)) return nullptr;
    if (b >= len - a) {
        len = a;
    } else {
        // The tail slides down over the gap, and memmove is needed as the two areas may overlap.
        // Removing (1, 2) from "abcdef" moves "def" to 1 and leaves "adef" with len 4. The buffer
        // keeps its size for later appends.
        memmove(c_string + a, c_string + a + b, size_t(len - a - b));
        len -= b;
    }
    if (c_string) c_string[len] = 0;
    return this;
}

ZSMutableStringStream* ZSMutableString::mutableStream() {
    return ZSStringStream::mutableStreamWithString(this);
}

// ---------------------------------------------------------------------------
// ZSConstantString.

int ZSConstantString::compare(ZSObject* other) { return compare_bytes(c_string, len, other); }

ZSObject* ZSConstantString::equal(ZSObject* other) {
    // compare answers 1 for null or a non-string, so such an argument is unequal even to an empty
    // literal.
    if (compare(other) != 0) return nullptr;
    return zs_t ? zs_t : this;
}

ZSNumber* ZSConstantString::objectLength() const { return ZSNumber::numberWithInt(len); }

ZSString* ZSConstantString::string() { return ZSString::stringWithCString(c_string, len); }

void ZSConstantString::print(ZSObject* stream, bool quoted) {
    // The bytes of a literal are constant and do not move, so no copy is taken before printing,
    // unlike for a mutable string.
    zs_print_bytes(stream, c_string, len, quoted, true);
}

void ZSConstantString::printQuotedWithQuotes(ZSObject* stream, bool quoted, bool withQuotes) {
    zs_print_bytes(stream, c_string, len, quoted, withQuotes);
}
