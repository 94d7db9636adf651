// Strings: counted 8-bit byte strings, always followed by a NUL so that the
// buffer can be handed to C. ZSMutableString appends and is an output
// stream; ZSConstantString is a static string literal of the programs.
//
// Any object answering length() and cString() through ZSStringProtocol
// (ZSString, ZSMutableString, ZSConstantString) serves as a string argument;
// operations that take a string read it only through those two.
#pragma once

#include <cstddef>

#include "foundation/ZSObject.h"
#include "foundation/ZSStream.h"
#include "foundation/formac.h"

class ZSConstantStringStream;
class ZSMutableStringStream;
class ZSNumber;
class ZSRange;

class ZSStringProtocol {
public:
    virtual int length() const = 0;
    // The bytes, NUL-terminated; null for a mutable string that never held
    // a byte.
    virtual const char* cString() const = 0;

protected:
    ~ZSStringProtocol() = default;
};

// The protocol of an object, or null when it is no string (null-tolerant).
inline ZSStringProtocol* zs_string_protocol(ZSObject* o) {
    return zs_protocol<ZSStringProtocol>(o, ZS_PROTOCOL_STRING);
}
// length and cString of a string argument: 0 and null for null or a non-string.
int zs_string_length(ZSObject* o);
const char* zs_string_cstring(ZSObject* o);

// h := (h << 3) ^ byte as a signed 8-bit value, unsigned 32-bit arithmetic.
unsigned hash_bytes(const char* bytes, int n);

// The printed form of n bytes: plain, or quoted with escapes (and, when
// withQuotes, surrounded by double quotes).
void zs_print_bytes(ZSObject* stream, const char* bytes, int n, bool quoted, bool withQuotes);

// ---------------------------------------------------------------------------

class ZSString : public ZSObject, public ZSStringProtocol {
    ZS_CLASS(ZSString, ZSObject)
public:
    char* c_string = nullptr;
    int len = 0;

    // Class operations: each answers a new ZSString.
    static ZSString* stringWithCString(const char* s);
    static ZSString* stringWithCString(const char* s, int n);
    // Takes over a buffer from xmalloc of n bytes plus a NUL.
    static ZSString* stringWithCStringNoCopy(char* s);
    static ZSString* stringWithCStringNoCopy(char* s, int n);
    static ZSString* stringWithString(ZSObject* s);
    // A copy padded with blanks to the length (mode < 0 on the right, > 0 on
    // the left, 0 on both sides, the odd blank on the right).
    static ZSString* stringWithString(ZSObject* s, int length, int mode);
    template <class... A> static ZSString* stringWithFormat(const char* fmt, const A&... args) {
        const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
        return stringWithFormatv(fmt, ZSFmtArgs(a, sizeof...(A)));
    }
    static ZSString* stringWithFormatv(const char* fmt, ZSFmtArgs args);
    // The vector's first element is the format of the others (and is removed).
    static ZSString* stringWithFormatVector(ZSVector* v);
    // All the bytes a stream delivers, or exactly n of them; null on failure.
    static ZSString* stringWithStream(ZSObject* stream);
    static ZSString* stringWithStream(ZSObject* stream, int n);
    // Decodes %XX escapes; always a mutable string.
    static ZSMutableString* stringWithHTMLQuotedCString(const char* s, int n);
    // stringWithCString:length: of a class (ZSString or a subclass).
    static ZSString* stringOfClass(const ZSClass* cls, const char* s, int n);

    // Initialisers.
    ZSString* initWithCString(const char* s, int n);
    ZSString* initWithCStringNoCopy(char* s, int n);
    ZSString* initWithStream(ZSObject* stream);
    ZSString* initWithStream(ZSObject* stream, int n);
    ZSString* initWithString(ZSObject* s, int length, int mode, int pad);

    // Access.
    int length() const final { return len; }
    const char* cString() const final { return c_string; }
    // The byte sign-extended; negative indexes count from the end; -1
    // outside -length..length-1.
    int characterAtIndex(int i) const;
    // The byte as a number (numberWithChar), null outside 0..length-1.
    ZSNumber* _elementAtIndex(int i) const;
    ZSNumber* elementAtIndex(ZSObject* index) const;
    ZSNumber* objectLength() const;
    ZSString* string() { return this; }
    ZSString* description() { return this; }
    bool stringp() const override { return true; }
    unsigned hash() override { return hash_bytes(c_string, len); }
    // A reading stream on the string.
    ZSConstantStringStream* stream();
    int compare(ZSObject* other) override;

    // Substrings and case, as strings of the receiver's class.
    ZSString* stringWithStart(int start, int length);
    ZSString* stringWithRange(ZSRange* range);
    ZSString* stringWithUppercase();
    ZSString* stringWithLowercase();
    [[noreturn]] ZSString* stringWithCapitals();

    // Search. Options: 1 backwards, 2 ignore ASCII case, 4 the match must
    // cover the whole range. Answers whether found, and the match start.
    bool _rangeOfString(ZSObject* pattern, int start, int length, int options, int* found);
    // A new range of the first match, or null.
    ZSRange* rangeOfString(ZSObject* pattern, ZSRange* range, int options);
    ZSRange* rangeOfString(ZSObject* pattern) { return rangeOfString(pattern, nullptr, 0); }
    ZSRange* rangeOfString(ZSObject* pattern, int options) {
        return rangeOfString(pattern, nullptr, options);
    }
    ZSRange* rangeOfString(ZSObject* pattern, ZSRange* range) {
        return rangeOfString(pattern, range, 0);
    }
    ZSRange* strcmp(ZSObject* s) { return rangeOfString(s, nullptr, 4); }
    ZSRange* strcasecmp(ZSObject* s) { return rangeOfString(s, nullptr, 6); }
    ZSRange* strstr(ZSObject* s) { return rangeOfString(s, nullptr, 0); }
    ZSRange* strcasestr(ZSObject* s) { return rangeOfString(s, nullptr, 2); }
    ZSRange* strrstr(ZSObject* s) { return rangeOfString(s, nullptr, 1); }
    ZSRange* strcaserstr(ZSObject* s) { return rangeOfString(s, nullptr, 3); }
    int indexOfCharacterMatchFrom(ZSObject* chars);
    // A vector of the pieces; an empty separator answers the receiver.
    ZSObject* componentsSeparatedByString(ZSObject* separator);

    // File names.
    ZSString* basename();
    ZSString* expandedFilename() { return expandedFilenameRelativeTo(nullptr); }
    ZSString* expandedFilenameRelativeTo(ZSObject* directory);
    bool _fileExistsP();
    ZSObject* fileExistsP();

    // HTML quoting: new mutable strings.
    ZSMutableString* htmlQuoted();
    ZSMutableString* htmlUnquoted();

    // Writes the clipped range with one write; answers the count written, or
    // -1 when nothing was written of a non-empty range.
    int _writeRange(int start, int length, ZSObject* stream);
    // The same with a range: the count as a number, the shared 0 when the
    // start lies beyond the end, null when nothing of a non-empty range was
    // written.
    ZSNumber* writeRange(ZSRange* range, ZSObject* stream);

    void print(ZSObject* stream, bool quoted) override;
    void printQuotedWithQuotes(ZSObject* stream, bool quoted, bool withQuotes);

    void dealloc() override;

protected:
    ZSString* newLike(const char* s, int n) { return stringOfClass(zsClass(), s, n); }
};

// ---------------------------------------------------------------------------

class ZSMutableString : public ZSString, public ZSStream, public ZSOutputStream {
    ZS_CLASS(ZSMutableString, ZSString)
public:
    int cap = 0;

    // An empty string without a buffer.
    static ZSMutableString* mutableString();
    static ZSMutableString* mutableStringWithCapacity(int n);
    static ZSMutableString* mutableStringWithFormatVector(ZSVector* v);
    static ZSMutableString* stringWithCString(const char* s);
    static ZSMutableString* stringWithCString(const char* s, int n);
    static ZSMutableString* stringWithString(ZSObject* s);
    template <class... A>
    static ZSMutableString* stringWithFormat(const char* fmt, const A&... args) {
        const ZSFmtArg a[] = {ZSFmtArg(args)..., ZSFmtArg(0)};
        return stringWithFormatv(fmt, ZSFmtArgs(a, sizeof...(A)));
    }
    static ZSMutableString* stringWithFormatv(const char* fmt, ZSFmtArgs args);
    // The other class operations of strings, answering mutable strings.
    static ZSMutableString* stringWithCStringNoCopy(char* s);
    static ZSMutableString* stringWithCStringNoCopy(char* s, int n);
    static ZSMutableString* stringWithString(ZSObject* s, int length, int mode);
    static ZSMutableString* stringWithFormatVector(ZSVector* v);
    static ZSMutableString* stringWithStream(ZSObject* stream);
    static ZSMutableString* stringWithStream(ZSObject* stream, int n);

    ZSMutableString* initWithCapacity(int n);
    ZSMutableString* initWithFormatVector(ZSVector* v);

    // Appending keeps the NUL after the last byte; the buffer grows to
    // exactly the size needed.
    int appendCChar(int byte);
    void appendCString(const char* s);
    int appendCString(const char* s, int n);
    // Asks the stream once for up to n bytes; answers its count.
    int _appendByReading(int n, ZSObject* stream);
    // n and the count as numbers; null when the stream answered a negative
    // count.
    ZSNumber* appendByReading(ZSObject* n, ZSObject* stream);
    // Takes the vector's first element as the format and removes it, then
    // formats the remaining elements into the receiver.
    ZSMutableString* appendFormatVector(ZSVector* v);
    // Removes [start, start + length) (negative start from the end, negative
    // length to the end); null when the start lies beyond the end.
    ZSMutableString* removeRange(int start, int length);
    ZSMutableString* removeRange(ZSRange* range);

    // The output stream.
    bool streamp() const override { return true; }
    int fileDescriptor() override { return -1; }
    ZSObject* close() override { return this; }
    int writeBytes(int n, const char* buf) override { return appendCString(buf, n); }
    int writeByte(int byte) override {
        appendCChar(byte);
        return 1;
    }
    ZSObject* flushOutput() override { return this; }
    // A writing stream appending to the string.
    ZSMutableStringStream* mutableStream();

private:
    void reserve(int size);
};

// ---------------------------------------------------------------------------
// A string literal of the programs: static, colour gray for ever, never
// collected, and not a ZSString (`string` makes one). Written "text"_zs, or
// as a named static: static constinit ZSConstantString s{"text"};

class ZSConstantString final : public ZSObject, public ZSStringProtocol {
    ZS_CLASS(ZSConstantString, ZSObject)
public:
    const char* c_string;
    int len;

    constexpr ZSConstantString(const char* s, int n) : c_string(s), len(n) {}
    template <size_t N>
    constexpr ZSConstantString(const char (&s)[N]) : c_string(s), len(int(N - 1)) {}

    int length() const override { return len; }
    const char* cString() const override { return c_string; }
    int compare(ZSObject* other) override;
    // t (the receiver before start-up) when the bytes are equal, else null.
    ZSObject* equal(ZSObject* other) override;
    ZSConstantString* description() { return this; }
    unsigned hash() override { return hash_bytes(c_string, len); }
    ZSNumber* objectLength() const;
    bool stringp() const override { return true; }
    // A new ZSString with the same bytes.
    ZSString* string();
    void print(ZSObject* stream, bool quoted) override;
    void printQuotedWithQuotes(ZSObject* stream, bool quoted, bool withQuotes);
    unsigned retainCount() const { return 42; }
    ZSObject* retain() { return this; }
    ZSObject* autorelease() { return this; }
    void release() {}
};

template <size_t N> struct ZSFixedString {
    char chars[N];
    constexpr ZSFixedString(const char (&s)[N]) {
        for (size_t i = 0; i < N; i++)
            chars[i] = s[i];
    }
};

template <ZSFixedString S>
inline constinit ZSConstantString zs_constant_string_v{S.chars, int(sizeof(S.chars) - 1)};

template <ZSFixedString S> constexpr ZSConstantString* operator""_zs() {
    return &zs_constant_string_v<S>;
}
