// Strings, mutable strings and constant strings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/fatal_regex.h"
#include "tests/foundation/text_support.h"

namespace {

// The argument must be a ZSString or a ZSConstantString. Constant strings fail the cast to
// ZSString, as the ConstantStrings test checks, so anything that is not a ZSString goes through
// the unchecked static_cast.
std::string printed(ZSObject* s, bool quoted, bool withQuotes = true) {
    ZSMutableString* out = ZSMutableString::mutableString();
    if (auto* z = zs_cast<ZSString>(s))
        z->printQuotedWithQuotes(out, quoted, withQuotes);
    else
        static_cast<ZSConstantString*>(s)->printQuotedWithQuotes(out, quoted, withQuotes);
    return text_of(out);
}

} // namespace

TEST(String, QuotedPrinting) {
    struct {
        // Held as std::string, not as a C pointer, because one case starts with a NUL and passes
        // its length of 5 explicitly.
        std::string bytes;
        std::string quoted;   // with surrounding quotes
        std::string unquoted; // quoted form without surrounding quotes
    } cases[] = {
        {std::string("a\t\"\x01"
                     "7"),
         "\"a\\t\\\"\\001\\067\"", "a\\t\\001\\067"},
        {"\xe9", "\"\\351\"", "\\351"},
        {"\t\n\f\r\\", "\"\\t\\n\\f\\r\\\\\"", "\\t\\n\\f\\r\\\\"},
        {std::string("\0\x1f\x7f\x80\xff", 5), "\"\\000\\037\\177\\200\\377\"",
         "\\000\\037\\177\\200\\377"},
        // Only octal digits right after an octal escape are escaped.
        {"\x01"
         "89",
         "\"\\00189\"", "\\00189"},
        {"\x01"
         "01",
         "\"\\001\\060\\061\"", "\\001\\060\\061"},
        {"\t7", "\"\\t7\"", "\\t7"},
        {"\x02x7", "\"\\002x7\"", "\\002x7"},
        {"plain text 123", "\"plain text 123\"", "plain text 123"},
        {"", "\"\"", ""},
    };
    // An octal escape makes a following digit 0 to 7 an escape too, and that escape acts on the
    // next digit in turn: byte 1 then "01" prints as \001\060\061. After byte 1, "89" stays plain
    // because 8 and 9 are not octal digits. After \t the 7 stays plain because \t is not an octal
    // escape.
    for (auto& c : cases) {
        ZSString* s = str(c.bytes);
        EXPECT_EQ(printed(s, true), c.quoted);
        EXPECT_EQ(printed(s, true, false), c.unquoted);
        EXPECT_EQ(printed(s, false), c.bytes);
        // With a null destination formac answers a new string; %# must match the quoted form and
        // %@ the raw bytes.
        EXPECT_EQ(text_of(formac(nullptr, "%#", s)), c.quoted);
        EXPECT_EQ(text_of(formac(nullptr, "%@", s)), c.bytes);
    }
    EXPECT_EQ(printed("a\"b"_zs, true), "\"a\\\"b\"");
}

TEST(String, Access) {
    ZSString* abc = str("abc");
    // Index -1 counts back from the end, so the valid indexes for three characters run from -3 to
    // 2. Outside them the answer is -1.
    EXPECT_EQ(abc->characterAtIndex(-1), 'c');
    EXPECT_EQ(abc->characterAtIndex(0), 'a');
    EXPECT_EQ(abc->characterAtIndex(3), -1);
    EXPECT_EQ(abc->characterAtIndex(-4), -1);
    // Bytes come back sign-extended: 0xe9 is 233, and 233 - 256 = -23. Byte 0xff therefore reads
    // as -1, the same value as an index out of range.
    EXPECT_EQ(str("\xe9")->characterAtIndex(0), -23);
    EXPECT_EQ(abc->string(), abc);
    EXPECT_TRUE(abc->stringp());
    EXPECT_EQ(abc->cString()[3], 0);
    ZSMutableString* m = ZSMutableString::mutableString();
    // A new mutable string has no buffer yet, so cString() is null rather than "". Callers have to
    // allow for this until something is appended.
    EXPECT_EQ(m->cString(), nullptr);
    EXPECT_EQ(m->length(), 0);
}

TEST(String, Substrings) {
    ZSString* abc = str("abc");
    // A start equal to the length is still valid and gives an empty string; one further, as in the
    // start of 4 below, gives null.
    ZSString* s = abc->stringWithStart(3, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s), "");
    EXPECT_EQ(abc->stringWithStart(4, 1), nullptr);
    // Unlike in characterAtIndex, a negative start is a position before the string and not an
    // offset from its end. The range -1 to 1 is clipped to 0 to 1, which leaves "a".
    EXPECT_EQ(text_of(abc->stringWithStart(-1, 2)), "a");
    // A length of -1 means up to the end of the string.
    EXPECT_EQ(text_of(abc->stringWithStart(1, -1)), "bc");
    EXPECT_EQ(text_of(abc->stringWithStart(1, INT_MAX)), "bc");   // cut without overflow
    EXPECT_EQ(text_of(abc->stringWithStart(INT_MIN, -1)), "abc"); // no overflow either
    // The end is INT_MIN + 1 + INT_MAX = 0, so the range stops just before the first character and
    // the clipped result is empty, not null.
    EXPECT_EQ(text_of(abc->stringWithStart(INT_MIN + 1, INT_MAX)), "");
    EXPECT_EQ(s->zsClass(), &ZSString::classInfo);
    ZSMutableString* m = ZSMutableString::stringWithCString("xyz");
    // The result takes the class of the receiver: substrings and case conversions of a mutable
    // string are mutable as well.
    EXPECT_EQ(m->stringWithStart(1, 1)->zsClass(), &ZSMutableString::classInfo);
    EXPECT_EQ(text_of(str("aZ-q")->stringWithUppercase()), "AZ-Q");
    EXPECT_EQ(text_of(str("aZ-Q")->stringWithLowercase()), "az-q");
    EXPECT_EQ(m->stringWithUppercase()->zsClass(), &ZSMutableString::classInfo);
    // The call ends the process with status 1, so EXPECT_EXIT runs it in a child. The message
    // shows the receiver's class, 16 hex digits and its quoted text.
    EXPECT_EXIT(abc->stringWithCapitals(), testing::ExitedWithCode(1),
                zs_fatal_re("#<\"ZSString\" [0-9a-f]{16} \"abc\">: unimplemented method: "
                            "`stringWithCapitals'"));
}

TEST(String, Search) {
    struct {
        const char* s;
        const char* pattern;
        // Options add up: 1 takes the last match instead of the first, 2 ignores case, and 4
        // demands that the pattern fill the whole range. So 3 finds "BC" in "abcabc" at 4, and 4
        // rejects "ab" in "abc" but accepts "bc" in the range (1, 2).
        int start, length, options;
        int found; // -1 for none
    } cases[] = {
        {"abc", "", 0, -1, 1, 3},      {"abc", "B", 0, -1, 2, 1},
        {"abc", "abc", 0, -1, 4, 0},   {"abc", "ab", 0, -1, 4, -1},
        {"abc", "", 0, -1, 0, 0},      {"abcabc", "bc", 0, -1, 0, 1},
        {"abcabc", "bc", 0, -1, 1, 4}, {"abcabc", "BC", 0, -1, 3, 4},
        {"abcabc", "bc", 2, -1, 0, 4}, {"abcabc", "bc", 0, 2, 0, -1},
        {"abcabc", "bc", 0, 3, 0, 1},  {"abc", "c", 4, -1, 0, -1},
        {"abc", "c", -2, 5, 0, 2},     {"abc", "a", -2, 2, 0, -1},
        {"abc", "abcd", 0, -1, 0, -1}, {"abc", "", 3, -1, 0, 3},
        {"abc", "bc", 1, 2, 4, 1},     {"abc", "ABC", 0, -1, 0, -1},
        {"abc", "", -5, 2, 1, 0},      {"abc", "c", 1, INT_MAX, 0, 2},
    };
    // Ranges are clipped before the search: (-2, 5) on "abc" covers 0 to 3 and finds "c" at 2,
    // while (-2, 2) ends at 0 and cannot find "a". Positions found are counted from the start of
    // the string, not of the range.
    for (auto& c : cases) {
        // Preset to a value no case expects, so a search that reports success without storing a
        // position fails the comparison.
        int at = -7;
        bool found = str(c.s)->_rangeOfString(str(c.pattern), c.start, c.length, c.options, &at);
        EXPECT_EQ(found ? at : -1, c.found)
            << c.s << " " << c.pattern << " " << c.start << " " << c.length << " " << c.options;
    }
    // Constant strings serve as patterns.
    int at;
    EXPECT_TRUE(str("xxabc")->_rangeOfString("abc"_zs, 0, -1, 0, &at));
    EXPECT_EQ(at, 2);
    // The argument is a set of characters, not a substring. The first character of "hello" that
    // belongs to "ol" is the l at 2; the o comes later, at 4.
    EXPECT_EQ(str("hello")->indexOfCharacterMatchFrom(str("ol")), 2);
    EXPECT_EQ(str("hello")->indexOfCharacterMatchFrom(str("xyz")), -1);
    EXPECT_EQ(str("hello")->indexOfCharacterMatchFrom(str("")), -1);
}

TEST(String, Splitting) {
    auto pieces = [](const char* s, const char* sep) {
        std::vector<std::string> out;
        ZSObject* r = str(s)->componentsSeparatedByString(str(sep));
        // An answer that is not a vector makes the cast null, the loop is skipped and the result
        // is an empty list, which matches none of the expected ones.
        ZSVector* v = zs_cast<ZSVector>(r);
        for (int i = 0; v && i < v->length(); i++)
            out.push_back(text_of(v->_elementAtIndex(i)));
        return out;
    };
    // Adjacent separators enclose an empty piece, and a trailing separator leaves an empty last
    // piece.
    EXPECT_EQ(pieces("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(pieces("a--b--", "--"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(pieces("abc", ","), (std::vector<std::string>{"abc"}));
    ZSString* abc = str("abc");
    ZSVector* v = zs_cast<ZSVector>(abc->componentsSeparatedByString(str(",")));
    ASSERT_NE(v, nullptr);
    // Without a match the answer is still a vector, and its one element is a different object from
    // the receiver.
    EXPECT_NE(v->_elementAtIndex(0), abc);
    // An empty separator answers the receiver itself and no vector, so callers have to be ready
    // for both kinds of result.
    EXPECT_EQ(abc->componentsSeparatedByString(str("")), abc);
}

TEST(String, FileNames) {
    EXPECT_EQ(text_of(str("/usr/lib/x.u")->basename()), "x.u");
    ZSString* x = str("x.u");
    // Where nothing has to be changed, the receiver itself comes back and not a copy. The same
    // holds below for absolute names and for "~user", which is not expanded.
    EXPECT_EQ(x->basename(), x);
    EXPECT_EQ(text_of(str("dir/")->basename()), "");
    ZSString* abs = str("/abs/p");
    EXPECT_EQ(abs->expandedFilename(), abs);
    ZSString* tilde = str("~user/x");
    EXPECT_EQ(tilde->expandedFilename(), tilde);
    // This changes HOME for the whole process and is not undone, so tests that run later in the
    // same process see this value.
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(text_of(str("~/x")->expandedFilename()), "/home/someone/x");
    EXPECT_EQ(text_of(str("~")->expandedFilename()), "/home/someone");
    EXPECT_EQ(text_of(str("rel/f")->expandedFilenameRelativeTo(str("/d"))), "/d/rel/f");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    if (strlen(cwd) < 260) {
        EXPECT_EQ(text_of(str("f")->expandedFilename()), std::string(cwd) + "/f");
    }
    ZSMutableString* m = ZSMutableString::stringWithCString("rel");
    EXPECT_EQ(m->expandedFilenameRelativeTo(str("/d"))->zsClass(), &ZSMutableString::classInfo);
    EXPECT_TRUE(str("/")->_fileExistsP());
    EXPECT_FALSE(str("/no/such/file")->_fileExistsP());
    // The method without the underscore answers an object or null where the underscored one
    // answers a bool.
    EXPECT_EQ(str("/no/such/file")->fileExistsP(), nullptr);
    EXPECT_NE(str("/")->fileExistsP(), nullptr);
}

TEST(String, RemoveRange) {
    struct {
        // A start from -5 to -1 counts from the end: -2 is index 3, so (-2, 1) removes the d. A
        // start still negative after adding 5 is clipped together with its length: -9 becomes -4,
        // so (-9, 5) covers -4 to 1 and removes just the a, while (-9, 2) ends at -2 and removes
        // nothing.
        int start, length;
        const char* result; // null: the operation answers null
    } cases[] = {
        {1, 2, "ade"},  {3, -1, "abc"},   {-2, 1, "abce"}, {0, -1, ""},
        {0, 9, ""},     {5, 1, "abcde"},  {6, 1, nullptr}, {-9, 5, "bcde"},
        {-9, 6, "cde"}, {-9, 2, "abcde"}, {4, 1, "abcd"},  {2, INT_MAX, "ab"},
    };
    for (auto& c : cases) {
        ZSMutableString* m = ZSMutableString::stringWithCString("abcde");
        ZSMutableString* r = m->removeRange(c.start, c.length);
        if (!c.result) {
            EXPECT_EQ(r, nullptr) << c.start << " " << c.length;
            continue;
        }
        // The string is changed in place and answered itself, even where the range removes
        // nothing. Null is reserved for a start beyond the end, such as 6 for five characters.
        EXPECT_EQ(r, m);
        EXPECT_EQ(text_of(m), c.result) << c.start << " " << c.length;
        EXPECT_EQ(m->cString()[m->length()], 0);
    }
}

TEST(String, CompareHashEqual) {
    EXPECT_LT(str("ab")->compare(str("abc")), 0);
    EXPECT_GT(str("b")->compare(str("abc")), 0);
    EXPECT_GT(str("abc")->compare(str("ab")), 0);
    EXPECT_EQ(str("abc")->compare(str("abc")), 0);
    EXPECT_GT(str("\xe9")->compare(str("a")), 0); // unsigned bytes
    // Null sorts before a string, so comparing with it gives 1 instead of failing.
    EXPECT_EQ(str("abc")->compare(nullptr), 1);
    EXPECT_EQ(str("abc")->compare("abc"_zs), 0);
    EXPECT_EQ(str("")->hash(), 0u);
    EXPECT_EQ(str("a")->hash(), 97u);
    // Each step shifts the hash left by 3 and xors in the next byte: 97 << 3 is 776, and 776 ^ 98
    // is 874.
    EXPECT_EQ(str("ab")->hash(), (97u << 3) ^ 98u);
    // The hash sign-extends bytes although compare treats them as unsigned. Both rules have to be
    // kept when either method is changed.
    EXPECT_EQ(str("\xe9")->hash(), 0xffffffe9u); // bytes sign-extended
    EXPECT_EQ("ab"_zs->hash(), str("ab")->hash());
    // equal: of equal strings answers the first string itself.
    ZSString* a = str("same");
    ZSString* b = str("same");
    EXPECT_EQ(a->equal(b), a);
    EXPECT_EQ(a->equal(str("other")), nullptr);
    EXPECT_EQ(a->equal("same"_zs), a);
}

// Every string class hashes the same bytes alike, bytes above 127 included,
// so a table finds a name whichever class the key and the probe are.
TEST(String, HashAgreesAcrossClasses) {
    // Four of the five names hold bytes above 127, where a hash that sign-extends and one that
    // does not would differ.
    static ZSConstantString constants[] = {"ab", "\xe9", "caf\xc3\xa9", "\x7f\x80\xff", "x\x80"};
    ZSDictionary* byString = ZSDictionary::dictionary();
    ZSDictionary* byConstant = ZSDictionary::dictionary();
    ZSLocal<ZSDictionary> p1(byString), p2(byConstant);
    // Enough other keys for fifteen buckets: a wrong hash probes the wrong one.
    for (int i = 0; i < 10; i++) {
        ZSString* other = ZSString::stringWithFormat("other%d", i);
        byString->setObject(other, other);
        byConstant->setObject(other, other);
    }
    std::vector<ZSString*> keys;
    for (ZSConstantString& constant : constants) {
        ZSString* bytes = constant.string();
        byString->setObject(bytes, bytes);
        // The value comes first and the key second. Here the key is the constant and the value its
        // ZSString form, so the lookups below compare against bytes in both tables.
        byConstant->setObject(bytes, &constant);
        keys.push_back(bytes);
    }
    // Both loops go through the constants in the same order, so keys[i] holds the bytes of
    // constants[i].
    for (size_t i = 0; i < keys.size(); i++) {
        ZSConstantString* constant = &constants[i];
        ZSString* bytes = keys[i];
        // A third string class with the same bytes, used as a probe into both tables.
        ZSMutableString* mutableBytes = ZSMutableString::stringWithString(bytes);
        std::string t = text_of(bytes);
        EXPECT_EQ(constant->hash(), bytes->hash()) << t;
        EXPECT_EQ(mutableBytes->hash(), bytes->hash()) << t;
        EXPECT_EQ(byString->objectForKey(constant), bytes) << t;
        EXPECT_EQ(byString->objectForKey(mutableBytes), bytes) << t;
        EXPECT_EQ(byConstant->objectForKey(bytes), bytes) << t;
        EXPECT_EQ(byConstant->objectForKey(mutableBytes), bytes) << t;
    }
}

TEST(String, MutableStringsGrowExactly) {
    ZSMutableString* m = ZSMutableString::mutableString();
    EXPECT_EQ(m->cap, 0);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(m->appendCChar('a' + i), 1);
        // The buffer grows by just what is needed: after the first append the length is 1 and cap
        // is 2, the extra byte being the closing NUL.
        EXPECT_EQ(m->cap, m->length() + 1);
    }
    EXPECT_EQ(m->appendCString("xyz", 3), 3);
    EXPECT_EQ(m->cap, m->length() + 1);
    m->appendCString("!");
    EXPECT_EQ(text_of(m), "abcdexyz!");
    EXPECT_EQ(m->cString()[m->length()], 0);
    // Given a capacity, the string has a buffer from the start, so cString() is "" here and not
    // null.
    ZSMutableString* c = ZSMutableString::mutableStringWithCapacity(10);
    EXPECT_EQ(c->length(), 0);
    EXPECT_EQ(c->cap, 10);
    EXPECT_STREQ(c->cString(), "");
    // As an output stream.
    EXPECT_EQ(c->writeBytes(2, "hi"), 2);
    EXPECT_EQ(c->writeByte('!'), 1);
    EXPECT_EQ(c->flushOutput(), c);
    // Closing leaves the contents in place; the text is still read below.
    EXPECT_EQ(c->close(), c);
    EXPECT_EQ(c->fileDescriptor(), -1);
    EXPECT_EQ(text_of(c), "hi!");
    // The three bytes and their NUL fit into the ten reserved, so the capacity stays as it was.
    EXPECT_EQ(c->cap, 10);
}

TEST(String, PrintedIntoItself) {
    // The string's bytes are read while its buffer grows; a long string makes
    // the quoted form leave the writer's block and move the buffer.
    std::string body(600, 'x');
    // The tab and the double quote take two characters each in the quoted form, so %# writes more
    // bytes than it reads.
    body += "\t\"";
    struct {
        const char* fmt;
        std::string want;
    } cases[] = {
        {"%@", body + body},
        {"%#", body + "\"" + std::string(600, 'x') + "\\t\\\"\""},
    };
    for (auto& c : cases) {
        ZSMutableString* m = ZSMutableString::stringWithCString(body.data(), int(body.size()));
        // The string is both destination and argument. A pointer to its old bytes, kept across a
        // move of the buffer, would read freed memory.
        formac(m, c.fmt, m);
        EXPECT_EQ(text_of(m), c.want) << c.fmt;
        ZSMutableString* n = ZSMutableString::stringWithCString(body.data(), int(body.size()));
        formac(n->mutableStream(), c.fmt, n);
        EXPECT_EQ(text_of(n), c.want) << c.fmt << " through a string stream";
    }
    ZSMutableString* a = ZSMutableString::stringWithCString("ab");
    // The source pointer points into the buffer that has to grow, from 3 bytes to 5, so the append
    // must still find the bytes after a move.
    a->appendCString(a->cString(), a->length());
    EXPECT_EQ(text_of(a), "abab");
}

TEST(String, ClassOperationsOfMutableStringsAnswerMutableStrings) {
    // The buffer is on the heap because the string takes it over without copying and has to
    // enlarge it when a character is appended below.
    char* owned = static_cast<char*>(xmalloc(4));
    memcpy(owned, "own", 4);
    char* owned2 = static_cast<char*>(xmalloc(3));
    memcpy(owned2, "ab", 3);
    ZSVector* v = ZSVector::vectorWithElements({"<%@>"_zs, "x"_zs});
    struct {
        ZSMutableString* s;
        const char* want;
    } cases[] = {
        {ZSMutableString::stringWithCStringNoCopy(owned), "own"},
        {ZSMutableString::stringWithCStringNoCopy(owned2, 2), "ab"},
        {ZSMutableString::stringWithString(str("ab"), 4, 0), " ab "},
        {ZSMutableString::stringWithFormatVector(v), "<x>"},
        {ZSMutableString::stringWithStream(str("all")->stream()), "all"},
        {ZSMutableString::stringWithStream(str("some more")->stream(), 4), "some"},
    };
    for (auto& c : cases) {
        ASSERT_NE(c.s, nullptr) << c.want;
        EXPECT_EQ(c.s->zsClass(), &ZSMutableString::classInfo) << c.want;
        EXPECT_EQ(c.s->cap, c.s->length() + 1) << c.want;
        // Appending shows that the result has a working buffer of its own: cap is just length + 1,
        // so this must grow it.
        c.s->appendCChar('!');
        EXPECT_EQ(text_of(c.s), std::string(c.want) + "!");
    }
}

TEST(String, Padding) {
    EXPECT_EQ(text_of(ZSString::stringWithString(str("ab"), 5, -1)), "ab   ");
    EXPECT_EQ(text_of(ZSString::stringWithString(str("ab"), 5, 1)), "   ab");
    // Alignment -1 puts the text on the left, 1 on the right and 0 in the middle. With 3 spaces to
    // share, 1 goes before the text and 2 after it.
    EXPECT_EQ(text_of(ZSString::stringWithString(str("ab"), 5, 0)), " ab  ");
    EXPECT_EQ(text_of(ZSString::stringWithString(str("ab"), 6, 0)), "  ab  ");
    // A width smaller than the text does not cut it.
    EXPECT_EQ(text_of(ZSString::stringWithString(str("abc"), 1, 0)), "abc");
}

TEST(String, HtmlQuoting) {
    EXPECT_EQ(text_of(str("a b/c:~\xe9")->htmlQuoted()), "a%20b/c:%7E%E9");
    // A % takes up to two hex digits: %41 gives A, %4 before g gives byte 4, and a % with no digit
    // after it gives a NUL. A + stays a +. The 11 bytes shrink to 8, two of them NUL, so the
    // expected string needs an explicit length.
    ZSMutableString* u = ZSString::stringWithHTMLQuotedCString("a%41%4g%+b%", 11);
    EXPECT_EQ(u->zsClass(), &ZSMutableString::classInfo);
    EXPECT_EQ(text_of(u), std::string("aA\x04g\0+b\0", 8));
    EXPECT_EQ(text_of(str("x%2f%2F%zz")->htmlUnquoted()), std::string("x//\0zz", 6));
}

TEST(String, FormatAndCopies) {
    ZSString* s = ZSString::stringWithFormat("%d-%@", 4, "x"_zs);
    EXPECT_EQ(s->zsClass(), &ZSString::classInfo);
    EXPECT_EQ(text_of(s), "4-x");
    ZSMutableString* m = ZSMutableString::stringWithFormat("%s", "y");
    EXPECT_EQ(m->zsClass(), &ZSMutableString::classInfo);
    EXPECT_EQ(text_of(ZSString::stringWithString("lit"_zs)), "lit");
    char* buf = static_cast<char*>(xmalloc(4));
    memcpy(buf, "own", 4);
    // The same pointer comes back, so the string uses the given buffer itself.
    EXPECT_EQ(ZSString::stringWithCStringNoCopy(buf)->cString(), buf);
}

TEST(String, ConstantStrings) {
    ZSConstantString* a = "const"_zs;
    EXPECT_EQ(a, "const"_zs); // one object per literal
    EXPECT_EQ(a->_zsobject_colour, ZS_GRAY);
    // A constant string is not a ZSString to zs_cast. Code that takes either has to test for both
    // or convert with string().
    EXPECT_EQ(zs_cast<ZSString>(a), nullptr);
    EXPECT_EQ(a->length(), 5);
    EXPECT_STREQ(a->cString(), "const");
    // The count is a fixed number and says nothing about how many references exist.
    EXPECT_EQ(a->retainCount(), 42u);
    EXPECT_TRUE(a->stringp());
    ZSString* s = a->string();
    EXPECT_EQ(s->zsClass(), &ZSString::classInfo);
    EXPECT_EQ(text_of(s), "const");
    EXPECT_NE(a->equal(s), nullptr);
    EXPECT_EQ(a->equal(str("other")), nullptr);
    EXPECT_LT(a->compare(str("consu")), 0);
    // constinit makes the compiler reject the object if it would need initialising at run time.
    static constinit ZSConstantString named{"named"};
    EXPECT_EQ(named.length(), 5);
    EXPECT_EQ(text_of(formac(nullptr, "%#", &named)), "\"named\"");
    // A literal with a NUL keeps its whole length.
    EXPECT_EQ("a\0b"_zs->length(), 3);
    // Never collected: a full collection leaves it alone.
    ZSObject::gc();
    EXPECT_EQ(a->_zsobject_colour, ZS_GRAY);
}

// An input stream that delivers one byte a read.
class ZSTrickleStream : public ZSObject, public ZSInputStream {
    ZS_CLASS(ZSTrickleStream, ZSObject)
public:
    // Bytes still to be delivered; the test sets it before reading.
    int left = 0;
    int readBytes(int n, char* buf) override {
        if (left == 0 || n <= 0) return 0;
        left--;
        // The count is lowered first, so the letters run backwards through the alphabet and the
        // last byte delivered is an a.
        buf[0] = char('a' + left % 26);
        return 1;
    }
    // Answers the end of input at once, so a reader that used this instead of readBytes would get
    // nothing.
    int readByte() override { return -1; }
    ZSObject* flushInput() override { return this; }
};
ZS_DEFINE_CLASS(ZSTrickleStream);

TEST(String, ReadingAStreamThatTrickles) {
    ZSTrickleStream* in = ZSObject::gcAlloc<ZSTrickleStream>();
    in->left = 3000;
    // A read that returns fewer bytes than asked for is not the end of input; just a 0 is. A
    // reader that stopped at the first short read would end up with one byte.
    ZSString* all = ZSString::stringWithStream(in);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->length(), 3000);
    // The first byte is delivered when left has dropped to 2999; 2999 % 26 is 9, which gives a j.
    EXPECT_EQ(all->cString()[0], char('a' + 2999 % 26));
    EXPECT_EQ(all->cString()[3000], 0);
}

TEST(String, ReadingFromStreams) {
    std::string big(5000, 'x');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = char('a' + i % 26);
    ZSString* source = str(big);
    ZSString* all = ZSString::stringWithStream(source->stream());
    EXPECT_EQ(text_of(all), big);
    ZSString* part = ZSString::stringWithStream(source->stream(), 30);
    EXPECT_EQ(text_of(part), big.substr(0, 30));
    testing::internal::CaptureStderr();
    // With a length given, the stream must supply that many bytes: 5 instead of 30 gives null and
    // a warning, not a shorter string.
    ZSString* none = ZSString::stringWithStream(str("short")->stream(), 30);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(err.find(">: error or EOF\n"), std::string::npos) << err;
    ZSMutableString* m = ZSMutableString::stringWithCString("<");
    ZSConstantStringStream* in = str("abcdef")->stream();
    // Unlike stringWithStream with a length, this accepts a short read and reports what it got: 4,
    // then the 2 left over, then 0 at the end.
    EXPECT_EQ(m->_appendByReading(4, in), 4);
    EXPECT_EQ(m->_appendByReading(4, in), 2);
    EXPECT_EQ(m->_appendByReading(4, in), 0);
    EXPECT_EQ(text_of(m), "<abcdef");
    EXPECT_EQ(m->cString()[m->length()], 0);
}

TEST(String, WriteRange) {
    ZSString* s = str("abcdef");
    ZSMutableString* out = ZSMutableString::mutableString();
    EXPECT_EQ(s->_writeRange(1, 3, out), 3);
    EXPECT_EQ(s->_writeRange(5, INT_MAX, out), 1);
    EXPECT_EQ(s->_writeRange(4, -1, out), 2);
    // A start beyond the end writes nothing and answers 0, which keeps it apart from the -1 of a
    // failed write below.
    EXPECT_EQ(s->_writeRange(7, 1, out), 0);
    EXPECT_EQ(text_of(out), "bcdfef");
    // A failing write is a warning and counts as nothing written.
    int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    ZSFDStream* full = ZSFDStream::streamWithFD(fd);
    testing::internal::CaptureStderr();
    int r = s->_writeRange(0, 3, full);
    std::string err = testing::internal::GetCapturedStderr();
    full->close();
    EXPECT_EQ(r, -1);
    EXPECT_NE(err.find(">: \"abcdef\": failed to write (0, 3) to #<ZSFDStream "), std::string::npos)
        << err;
    EXPECT_NE(err.find(": No space left on device\n"), std::string::npos) << err;
}

TEST(String, RangesAndNumbers) {
    ZSString* s = str("abcabc");
    struct {
        ZSRange* found;
        // The comparison methods answer ranges too: equal strings give the whole range, (0, 6)
        // here, and different ones give null. So a zero or non-zero test in the manner of the C
        // functions does not fit them.
        int start, length; // start -1: null
    } cases[] = {
        {s->rangeOfString(str("bc")), 1, 2},
        {s->rangeOfString(str("BC"), 3), 4, 2},
        {s->rangeOfString(str("bc"), ZSRange::rangeWithStart(2, -1)), 4, 2},
        {s->rangeOfString(str("a"), ZSRange::rangeWithStart(1, 2), 0), -1, 0},
        {s->strcmp(str("abcabc")), 0, 6},
        {s->strcmp(str("abc")), -1, 0},
        {s->strcasecmp(str("ABCABC")), 0, 6},
        {s->strstr(str("ca")), 2, 2},
        {s->strcasestr(str("CA")), 2, 2},
        {s->strrstr(str("ab")), 3, 2},
        {s->strcaserstr(str("AB")), 3, 2},
        {str("abc")->rangeOfString(str(""), 1), 3, 0},
    };
    for (auto& c : cases) {
        if (c.start < 0) {
            EXPECT_EQ(c.found, nullptr);
            continue;
        }
        ASSERT_NE(c.found, nullptr) << c.start;
        EXPECT_EQ(c.found->_start(), c.start);
        EXPECT_EQ(c.found->length(), c.length);
    }
    EXPECT_EQ(text_of(s->stringWithRange(ZSRange::rangeWithStart(2, 3))), "cab");
    ZSMutableString* m = ZSMutableString::stringWithCString("abcde");
    EXPECT_EQ(text_of(m->removeRange(ZSRange::rangeWithStart(1, 2))), "ade");
    EXPECT_EQ(s->_elementAtIndex(1)->charValue(), 'b');
    EXPECT_EQ(s->_elementAtIndex(1)->encoding(), 'c');
    EXPECT_EQ(s->_elementAtIndex(6), nullptr);
    // Here -1 does not count from the end as it does in characterAtIndex; it gives null like other
    // indexes out of range.
    EXPECT_EQ(s->_elementAtIndex(-1), nullptr);
    EXPECT_EQ(s->elementAtIndex(ZSNumber::numberWithInt(2))->charValue(), 'c');
    EXPECT_EQ(s->objectLength()->intValue(), 6);
    EXPECT_EQ("xy"_zs->objectLength()->intValue(), 2);
    ZSMutableString* out = ZSMutableString::mutableString();
    EXPECT_EQ(s->writeRange(ZSRange::rangeWithStart(4, -1), out)->intValue(), 2);
    // A range past the end gives a number object holding 0, not null, so the result can be asked
    // for its value.
    EXPECT_EQ(s->writeRange(ZSRange::rangeWithStart(9, 1), out)->intValue(), 0);
    EXPECT_EQ(text_of(out), "bc");
    ZSMutableString* r = ZSMutableString::mutableString();
    EXPECT_EQ(r->appendByReading(ZSNumber::numberWithInt(4), str("abcdef")->stream())->intValue(),
              4);
    EXPECT_EQ(text_of(r), "abcd");
}

// The quoted form reads back as the same bytes.
TEST(String, QuotedFormReadsBack) {
    zs_init();
    for (int b = 0; b < 256; b++) {
        // The followers 0 and 7 must be escaped after an octal escape, 8 and a must not, and the
        // double quote needs its own escape. Byte 1 with 7 prints as \001\067\001 between the
        // quotes.
        for (char follow : {'0', '7', '8', 'a', '"'}) {
            // The byte stands at both ends, so it is tested before another character and right
            // before the closing quote.
            std::string bytes = {char(b), follow, char(b)};
            ZSObject* printed = formac(nullptr, "%#", str(bytes));
            ZSObject* back = ZSLLex::lexerWithString(printed)->read();
            ASSERT_NE(zs_cast<ZSString>(back), nullptr) << text_of(printed);
            EXPECT_EQ(text_of(back), bytes) << text_of(printed);
        }
    }
}
