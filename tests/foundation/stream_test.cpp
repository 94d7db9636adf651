// Streams over files, descriptors, other streams and strings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "tests/foundation/fatal_regex.h"
#include "tests/foundation/text_support.h"

namespace {

// A temporary file holding some bytes, removed at the end of the test.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& contents = "") {
        // mkstemp writes the final name over the six X's, so this must be an array that can be
        // changed and not a pointer to a literal.
        char name[] = "/tmp/zs_stream_XXXXXX";
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, contents.data(), contents.size()), ssize_t(contents.size()));
        // The streams under test open the file by its path, so this descriptor is not needed any
        // longer.
        close(fd);
        path = name;
    }
    ~TempFile() { unlink(path.c_str()); }
    // Opens the file anew on each call, so it sees what has reached the system but not bytes still
    // held in a stream's buffer. Several tests use that to show when a buffer is flushed.
    std::string contents() const {
        std::string s;
        FILE* f = fopen(path.c_str(), "r");
        // An int, because as a char the byte 0xff could not be told from EOF.
        int c;
        while (f && (c = getc(f)) != EOF)
            s += char(c);
        if (f) fclose(f);
        return s;
    }
    ZSString* name() const { return str(path); }
};

} // namespace

TEST(Stream, StandardStreams) {
    auto* out = zs_cast<ZSFILEStream>(zs_standard_out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->f, stdout);
    EXPECT_EQ(zs_cast<ZSFILEStream>(zs_standard_in)->f, stdin);
    EXPECT_EQ(zs_cast<ZSFILEStream>(zs_standard_err)->f, stderr);
    // The class is already set up here; a further call simply answers it.
    EXPECT_EQ(ZSFILEStream::init(), &ZSFILEStream::classInfo);
    EXPECT_EQ(zs_standard_err->_zsobject_colour, ZS_GRAY);
    EXPECT_EQ(zs_stream(zs_standard_err)->fileDescriptor(), 2);
}

TEST(Stream, ConstantStringStream) {
    // The literal is split because C++ would otherwise take the c as a further hex digit.
    ZSConstantStringStream* s = str("a\xe9"
                                    "c")
                                    ->stream();
    EXPECT_EQ(s->readByte(), 'a');
    // Bytes are answered as 0 to 255, which leaves -1 free to mean the end.
    EXPECT_EQ(s->readByte(), 233);
    EXPECT_EQ(s->readByte(), 'c');
    EXPECT_EQ(s->readByte(), -1);
    char buf[10];
    ZSConstantStringStream* t = str("xyz")->stream();
    EXPECT_EQ(t->readBytes(10, buf), 3);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    EXPECT_EQ(t->readBytes(10, buf), 0);
    EXPECT_EQ(t->fileDescriptor(), -1);
    ZSConstantStringStream* five = ZSStringStream::streamWithString("hello"_zs);
    // The rows run in order on one stream, each from where the last one ended. Whence 0 counts
    // from the start, 1 from the current position, and 2 backwards from the end: offset 1 in
    // "hello" gives 5 - 1 = 4. From 2, one step on is 3, and -3 leads back to 0. Position 9 is
    // accepted though the string has 5 bytes.
    struct {
        long offset;
        int whence;
        long answer;
    } seeks[] = {{1, 2, 4}, {2, 0, 2}, {1, 1, 3}, {-3, 1, 0}, {0, 2, 5}, {9, 0, 9}};
    for (auto& c : seeks)
        EXPECT_EQ(five->_seek(c.offset, c.whence), c.answer) << c.offset << " " << c.whence;
    EXPECT_EQ(five->readByte(), -1); // position 9 is beyond the end
    // A negative absolute position is accepted too and reads as the end, unlike a relative seek
    // that ends below zero.
    five->_seek(-2, 0);
    EXPECT_EQ(five->readByte(), -1);
    five->_seek(1, 2);
    EXPECT_EQ(five->_tell(), 4);
    EXPECT_EQ(five->readByte(), 'o');
    five->_seek(0, 0);
    EXPECT_EQ(five->close(), five);
    EXPECT_EQ(five->readByte(), -1);
    // Sets a known position for the message below: 2 - 9 is -7. The exit happens in the child
    // process, so the stream here stays at 2.
    five->_seek(2, 0);
    EXPECT_EXIT(five->_seek(-9, 1), testing::ExitedWithCode(1), "bad ZSSEEK 1 \\(to -7\\)");
    EXPECT_EXIT(five->_seek(0, 3), testing::ExitedWithCode(1), "bad ZSSEEK 3 \\(to 0\\)");
    ZSMutableString* out = ZSMutableString::mutableString();
    // The arguments are start and length. This writes "ell" and leaves the position at 4; the next
    // range is cut to the "lo" that is left, and one beyond the end writes nothing.
    EXPECT_EQ(five->_writeRange(1, 3, out), 3);
    EXPECT_EQ(five->_tell(), 4);
    EXPECT_EQ(five->_writeRange(3, 10, out), 2);
    EXPECT_EQ(five->_writeRange(6, 1, out), 0);
    EXPECT_EQ(text_of(out), "elllo");
}

TEST(Stream, ConstantStringStreamOverAGrowingString) {
    ZSMutableString* m = ZSMutableString::stringWithCString("ab");
    ZSConstantStringStream* s = ZSStringStream::streamWithString(m);
    for (int i = 0; i < 1000; i++)
        m->appendCChar('x'); // moves the buffer
    // A byte pointer saved when the stream was made would be stale by now, so the bytes must be
    // fetched through the string.
    EXPECT_EQ(s->readByte(), 'a');
    EXPECT_EQ(s->readByte(), 'b');
    EXPECT_EQ(s->readByte(), -1); // the length when the stream was made
}

TEST(Stream, MutableStringStream) {
    ZSMutableString* m = ZSMutableString::mutableString();
    ZSMutableStringStream* s = m->mutableStream();
    EXPECT_EQ(s->writeBytes(3, "abc"), 3);
    // This stream answers the number of bytes written, where file and descriptor streams answer
    // the byte itself.
    EXPECT_EQ(s->writeByte('d'), 1);
    // With a stream as its first argument formac writes there and answers it; with null it answers
    // a new string.
    EXPECT_EQ(formac(s, "%d", 5), s);
    EXPECT_EQ(s->flushOutput(), s);
    EXPECT_EQ(text_of(m), "abcd5");
    EXPECT_EQ(s->close(), s);
    // The second close has nothing left to let go of and answers null; a file stream answers
    // itself both times.
    EXPECT_EQ(s->close(), nullptr);
    EXPECT_EQ(s->writeBytes(1, "x"), -1);
    EXPECT_EQ(s->writeByte('x'), -1);
    EXPECT_EQ(s->flushOutput(), nullptr);
    EXPECT_EQ(text_of(m), "abcd5");
}

TEST(Stream, FileStream) {
    TempFile tmp;
    ZSFILEStream* w = ZSFILEStream::mutableStreamWithFileNamed(tmp.name());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->writeBytes(3, "abc"), 3);
    // 255 and not -1, which would mean failure.
    EXPECT_EQ(w->writeByte(0xff), 255);
    EXPECT_EQ(formac(w, "%d\n", -7), w);
    // Needed before contents(), which opens the file separately and cannot see what stdio still
    // holds.
    EXPECT_EQ(w->flushOutput(), w);
    EXPECT_EQ(tmp.contents(), "abc\xff-7\n");
    EXPECT_EQ(w->_tell(), 7);
    // C requires a flush or a seek between writing and reading on one FILE. The 7 bytes written so
    // far put 'b' at position 1.
    EXPECT_EQ(w->_seek(1, 0), 1);
    EXPECT_EQ(w->readByte(), 'b');
    // Here whence 2 adds the offset to the end, 7 - 1 = 6, where a string stream subtracts it.
    EXPECT_EQ(w->_seek(-1, 2), 6);
    EXPECT_EQ(w->_seek(0, 1), 6);
    EXPECT_GE(w->fileDescriptor(), 0);
    EXPECT_EQ(w->close(), w);
    EXPECT_EQ(w->close(), w); // nothing to close
    EXPECT_EQ(w->fileDescriptor(), -1);
    // Closed streams touch no file.
    char buf[4];
    EXPECT_EQ(w->readByte(), -1);
    EXPECT_EQ(w->readBytes(4, buf), -1);
    EXPECT_EQ(w->writeByte('x'), -1);
    EXPECT_EQ(w->writeBytes(1, "x"), -1);
    EXPECT_EQ(w->flushOutput(), nullptr);

    ZSFILEStream* r = ZSFILEStream::streamWithFileNamed(tmp.name());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->readBytes(4, buf), 4);
    EXPECT_EQ(std::string(buf, 4), "abc\xff");
    EXPECT_EQ(r->readByte(), '-');
    // Four bytes and one were read, so two of the seven are left. A short count is no error, and
    // at the end the count is 0, while a closed stream answers -1.
    EXPECT_EQ(r->readBytes(4, buf), 2);
    EXPECT_EQ(r->readBytes(4, buf), 0); // the end
    EXPECT_EQ(r->readByte(), -1);
    EXPECT_EQ(r->close(), r);
    // The whence is checked even though the stream is already closed.
    EXPECT_EXIT(r->_seek(0, 5), testing::ExitedWithCode(1), "bad ZSSEEK 5");
}

TEST(Stream, FileStreamPrintedForm) {
    TempFile tmp("x");
    ZSFILEStream* s = ZSFILEStream::streamWithFileNamed(tmp.name());
    char want[128];
    // Addresses and descriptor differ from run to run, so the expected text is built from the
    // stream itself.
    snprintf(want, sizeof want, "#<ZSFILEStream %016lx on %016lx fd=%d eof=0 error=0>",
             (unsigned long)(uintptr_t)s, (unsigned long)(uintptr_t)s->f, fileno(s->f));
    EXPECT_EQ(text_of(formac(nullptr, "%#", s)), want);
    s->readByte();
    // The file has one byte. Reading it does not set the end flag; the attempt to read another one
    // does.
    s->readByte();
    EXPECT_NE(text_of(formac(nullptr, "%@", s)).find(" eof=1 error=0>"), std::string::npos);
    s->close();
    // A closed stream prints a null file and descriptor 0, though fileDescriptor() answers -1 for
    // it.
    snprintf(want, sizeof want, "#<ZSFILEStream %016lx on 0000000000000000 fd=0 eof=0 error=0>",
             (unsigned long)(uintptr_t)s);
    EXPECT_EQ(text_of(formac(nullptr, "%@", s)), want);
}

TEST(Stream, FileStreamOpenFailures) {
    // A file stream that cannot be opened gives a warning and answers null, so the run goes on;
    // the descriptor stream, tested further down, ends it.
    testing::internal::CaptureStderr();
    ZSFILEStream* s = ZSFILEStream::mutableStreamWithFileNamed(str("/no/such/dir/out.c"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(err.find(">: open \"/no/such/dir/out.c\": No such file or directory\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.rfind("#<class \"ZSFILEStream\" ", 0), 0u) << err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZSFILEStream::streamWithFileNamed(str("/no/such/file")), nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": open \"/no/such/file\": No such file or directory\n"), std::string::npos);
}

// A full disk is seen: the write, the flush or the close answers failure.
TEST(Stream, WriteErrorsAreReported) {
    // /dev/full opens like any file, but writing to it fails with "no space left".
    ZSFILEStream* f = ZSFILEStream::mutableStreamWithFileNamed(str("/dev/full"));
    ASSERT_NE(f, nullptr);
    // The answer is not checked, as the five bytes fit into stdio's buffer and nothing has failed
    // yet.
    f->writeBytes(5, "hello");
    EXPECT_EQ(f->flushOutput(), nullptr);
    EXPECT_EQ(f->close(), nullptr);

    ZSFILEStream* g = ZSFILEStream::mutableStreamWithFileNamed(str("/dev/full"));
    ASSERT_NE(g, nullptr);
    formac(g, "%s\n", "generated line");
    // Without a flush in between, the close is the first to write, so its answer is the one sign
    // that the line was lost.
    EXPECT_EQ(g->close(), nullptr);

    ZSFDStream* d = ZSFDStream::mutableStreamWithFileNamed(str("/dev/full"), O_WRONLY, 0);
    // A descriptor stream has no buffer, so the write itself fails. Closing then has nothing left
    // to write and succeeds.
    EXPECT_EQ(d->writeBytes(5, "hello"), -1);
    EXPECT_EQ(d->writeByte('x'), -1);
    EXPECT_EQ(d->close(), d);

    // Through a buffered stream the failure shows at the flush.
    ZSFDStream* e = ZSFDStream::mutableStreamWithFileNamed(str("/dev/full"), O_WRONLY, 0);
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(e);
    // The answer 5 means accepted into the buffer, not written.
    EXPECT_EQ(b->writeBytes(5, "hello"), 5);
    EXPECT_EQ(b->flushOutput(), nullptr);
    EXPECT_EQ(b->writeBytes(1, "x"), 0); // eof is sticky
    b->close();
}

TEST(Stream, DescriptorStream) {
    TempFile tmp("abc");
    ZSFDStream* s = ZSFDStream::streamWithFileNamed(tmp.name());
    char buf[8];
    EXPECT_EQ(s->readByte(), 'a');
    // Eight bytes were asked for and two are left; the count says how many entries of buf are
    // valid.
    EXPECT_EQ(s->readBytes(8, buf), 2);
    EXPECT_EQ(s->readBytes(8, buf), -1); // the end
    EXPECT_EQ(s->readByte(), -1);
    EXPECT_EQ(s->_tell(), 3);
    EXPECT_EQ(s->_seek(1, 0), 1);
    EXPECT_EQ(s->readByte(), 'b');
    ZSFDStream* same = ZSFDStream::streamWithFD(s->fd);
    // Descriptor streams are ordered by descriptor number: equal gives 0, a larger one on the
    // other side gives -1, a smaller one 1.
    EXPECT_EQ(s->compare(same), 0);
    EXPECT_EQ(s->compare(ZSFDStream::streamWithFD(s->fd + 1)), -1);
    EXPECT_EQ(s->compare(ZSFDStream::streamWithFD(0)), 1);
    EXPECT_EQ(s->close(), s);
    // Closing sets fd to -1, so the second call cannot close a number that the system may have
    // given to another file by then.
    EXPECT_EQ(s->close(), s);
    EXPECT_EQ(s->fd, -1);
    EXPECT_EQ(s->readByte(), -1);
    EXPECT_EQ(s->writeBytes(1, "x"), -1);
    EXPECT_EXIT(s->_seek(0, 7), testing::ExitedWithCode(1), "bad ZSSEEK 7");

    // Opening for writing empties the file, so the old "abc" must be gone from the contents below.
    ZSFDStream* w = ZSFDStream::mutableStreamWithFileNamed(tmp.name());
    EXPECT_EQ(w->writeByte(0xff), 255);
    EXPECT_EQ(w->writeBytes(2, "yz"), 2);
    EXPECT_EQ(w->flushOutput(), w);
    w->close();
    EXPECT_EQ(tmp.contents(), "\xffyz");

    // A non-blocking descriptor with nothing to read answers 0.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // Without this flag the read below would wait for a byte that never comes.
    fcntl(p[0], F_SETFL, O_NONBLOCK);
    ZSFDStream* np = ZSFDStream::streamWithFD(p[0]);
    EXPECT_EQ(np->readBytes(8, buf), 0);
    close(p[1]);
    // With the writer closed, the same call reports the end. Descriptor streams use -1 for that
    // because 0 already means that nothing has arrived yet.
    EXPECT_EQ(np->readBytes(8, buf), -1);
    np->close();
}

TEST(Stream, DescriptorStreamOpenErrors) {
    EXPECT_EXIT(ZSFDStream::streamWithFileNamed(str("/no/such/file")), testing::ExitedWithCode(1),
                zs_fatal_re("#<class \"ZSFDStream\" [0-9a-f]{16}>: open \"/no/such/file\": No "
                            "such file or directory"));
    char want[128];
    // The numbers behind the open flags differ between systems, so the pattern is built from the
    // macros. The parentheses are escaped, since they would form a group in the pattern.
    snprintf(want, sizeof want, "open \"/no/such/dir/f\" \\(0x%x, 0x%x\\): No such file",
             O_RDWR | O_CREAT | O_TRUNC, 0666);
    EXPECT_EXIT(ZSFDStream::mutableStreamWithFileNamed(str("/no/such/dir/f")),
                testing::ExitedWithCode(1), zs_fatal_re(want));
}

TEST(Stream, WrapperForwards) {
    TempFile tmp("x");
    ZSFDStream* fd = ZSFDStream::streamWithFileNamed(tmp.name());
    ZSStreamStream* w = ZSStreamStream::streamWithStream(fd);
    EXPECT_TRUE(w->streamp());
    EXPECT_EQ(w->fileDescriptor(), fd->fd);
    // The wrapper passes on the inner stream's answer, so this gives fd and not w; close does the
    // same.
    EXPECT_EQ(w->flushInput(), fd);
    EXPECT_EQ(w->compare(ZSFDStream::streamWithFD(fd->fd)), 0);
    EXPECT_EQ(w->close(), fd);
    // A wrapper around null answers as a stream without a descriptor.
    EXPECT_EQ(ZSStreamStream::streamWithStream(nullptr)->fileDescriptor(), -1);
}

TEST(Stream, BufferedLinesOverAFileStream) {
    TempFile tmp("ab\ncd");
    ZSBufferedStream* b =
        ZSBufferedStream::streamWithStream(ZSFILEStream::streamWithFileNamed(tmp.name()));
    EXPECT_EQ(b->cap, 512);
    ZSString* l1 = b->readLine();
    EXPECT_EQ(l1->zsClass(), &ZSString::classInfo);
    EXPECT_EQ(text_of(l1), "ab\n");
    ZSMutableString* l2 = b->readMutableLine();
    EXPECT_EQ(l2->zsClass(), &ZSMutableString::classInfo);
    EXPECT_EQ(text_of(l2), "cd");
    ZSString* l3 = b->readLine();
    ASSERT_NE(l3, nullptr);
    // The file stream reports its end as 0 bytes, and one empty line comes before the null. A loop
    // over such a stream must expect it.
    EXPECT_EQ(text_of(l3), "");
    EXPECT_EQ(b->readLine(), nullptr);
    EXPECT_EQ(b->readLine(), nullptr);
    b->close();
}

TEST(Stream, BufferedLinesOverADescriptorStream) {
    TempFile tmp("ab\ncd");
    ZSBufferedStream* b =
        ZSBufferedStream::streamWithStream(ZSFDStream::streamWithFileNamed(tmp.name()));
    EXPECT_EQ(text_of(b->readLine()), "ab\n");
    EXPECT_EQ(text_of(b->readLine()), "cd");
    // The read that looks for more of "cd" already meets the end as -1, so null follows at once,
    // without the empty line of the test above.
    EXPECT_EQ(b->readLine(), nullptr);
    b->close();
}

TEST(Stream, BufferedLinesArriveSeparately) {
    // A line ending exactly at the end of what a read delivered is a line.
    int sv[2];
    // A socket delivers just what has been written so far, so the test decides where each read
    // ends. A file would hand over everything at once.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(ZSFDStream::streamWithFD(sv[0]));
    ASSERT_EQ(write(sv[1], "one\n", 4), 4);
    // The other end is still open, so a reader that asked for more after a complete line would
    // wait for ever.
    EXPECT_EQ(text_of(b->readLine()), "one\n");
    ASSERT_EQ(write(sv[1], "two\nthree\n", 10), 10);
    EXPECT_EQ(text_of(b->readLine()), "two\n");
    // This line came with the write before, so it is served from the buffer without another read.
    EXPECT_EQ(text_of(b->readLine()), "three\n");
    close(sv[1]);
    // The last line was complete before the end was seen. The end turns up in this call, which has
    // no bytes to give, and null follows after it.
    EXPECT_EQ(text_of(b->readLine()), "");
    EXPECT_EQ(b->readLine(), nullptr);
    b->close();
}

TEST(Stream, BufferedLinesArrivingOneByOneKeepTheBufferSmall) {
    // Each line comes with a read of its own; the buffer keeps the bytes
    // read but grows only when they fill it.
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(ZSFDStream::streamWithFD(sv[0]));
    // The lines come to 10 * 7 + 30 * 8 = 310 bytes, which fit into the first 512. Growing with
    // each read would pass the limit below long before the fortieth line.
    for (int i = 0; i < 40; i++) {
        std::string line = "line " + std::to_string(i) + "\n";
        ASSERT_EQ(write(sv[1], line.data(), line.size()), ssize_t(line.size()));
        EXPECT_EQ(text_of(b->readLine()), line);
    }
    EXPECT_LE(b->cap, 1024);
    close(sv[1]);
    EXPECT_EQ(text_of(b->readLine()), "");
    b->close();
}

TEST(Stream, BufferedLongLinesAndBlocks) {
    // At 2001 bytes with its newline the line is longer than the 512-byte buffer, so it has to be
    // put together from several reads. The second line has no newline and ends with the file.
    std::string line(2000, 'q');
    std::string data = line + "\n" + std::string(1500, 'r');
    TempFile tmp(data);
    ZSBufferedStream* b =
        ZSBufferedStream::streamWithStream(ZSFILEStream::streamWithFileNamed(tmp.name()));
    EXPECT_EQ(text_of(b->readLine()), line + "\n");
    EXPECT_EQ(text_of(b->readLine()), std::string(1500, 'r'));
    b->close();

    ZSBufferedStream* c =
        ZSBufferedStream::streamWithStream(ZSFILEStream::streamWithFileNamed(tmp.name()));
    char buf[4000];
    EXPECT_EQ(c->readBytes(10, buf), 10);     // fills the buffer
    // Of the 512 bytes buffered, 502 are left after the first call, and the other 698 come
    // straight from the file. They must follow each other without a gap.
    EXPECT_EQ(c->readBytes(1200, buf), 1200); // the rest of the buffer, then directly
    // 3501 bytes in all, less the 1210 already taken, leaves 2291, although 4000 were asked for.
    EXPECT_EQ(c->readBytes(4000, buf), int(data.size()) - 1210);
    EXPECT_EQ(c->readBytes(10, buf), 0);
    EXPECT_EQ(c->readByte(), -1);
    c->close();
}

TEST(Stream, BufferedUnread) {
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(str("xyz")->stream());
    // Bytes can be put back before anything was read, so this call has to set up the buffer
    // itself.
    EXPECT_EQ(b->unreadByte('a'), 'a');
    EXPECT_EQ(b->cap, 512);
    EXPECT_EQ(b->readByte(), 'a');
    EXPECT_EQ(b->readByte(), 'x');
    // The bytes come back in the order given, in front of what is still unread; the single byte
    // unread next goes before them. That makes 0xff, 1, 2, 3, y, z.
    EXPECT_EQ(b->unreadBytes(3, "123"), 3);
    EXPECT_EQ(b->unreadByte(0xff), 255);
    char buf[8];
    EXPECT_EQ(b->readBytes(8, buf), 6);
    EXPECT_EQ(std::string(buf, 6), "\xff"
                                   "123yz");
    // Unreading more than fits in front grows the buffer to exactly what is needed.
    ZSBufferedStream* c = ZSBufferedStream::streamWithStream(str("abc")->stream());
    c->readByte();
    std::string big(600, 'u');
    EXPECT_EQ(c->unreadBytes(int(big.size()), big.data()), 600);
    // The buffer held three bytes, of which one was used, so 600 new and 2 old bytes remain: 602.
    EXPECT_EQ(c->cap, 600 + 3 - 1);
    char all[700];
    EXPECT_EQ(c->readBytes(700, all), 602);
    EXPECT_EQ(std::string(all, 602), big + "bc");
}

TEST(Stream, BufferedWriting) {
    TempFile tmp;
    ZSFDStream* fd = ZSFDStream::mutableStreamWithFileNamed(tmp.name());
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(fd);
    EXPECT_EQ(b->writeBytes(3, "abc"), 3);
    EXPECT_EQ(b->writeByte('d'), 'd');
    EXPECT_EQ(tmp.contents(), ""); // held in the buffer
    EXPECT_EQ(b->flushOutput(), b);
    EXPECT_EQ(tmp.contents(), "abcd");
    std::string big(700, 'w');
    EXPECT_EQ(b->writeBytes(10, "0123456789"), 10);
    // A block larger than the buffer is not copied into it. The ten pending digits must go out
    // first, or they would land behind the block.
    EXPECT_EQ(b->writeBytes(int(big.size()), big.data()), 700); // flushes, then straight through
    EXPECT_EQ(tmp.contents(), "abcd0123456789" + big);
    formac(b, "%s", "tail");
    // Closing writes the pending "tail" and then answers what the inner stream's close answers.
    EXPECT_EQ(b->close(), fd);
    EXPECT_EQ(tmp.contents(), "abcd0123456789" + big + "tail");
    EXPECT_EQ(b->readByte(), -1);
    // A closed buffered stream accepts 0 bytes, where a file or descriptor stream answers -1.
    EXPECT_EQ(b->writeBytes(1, "x"), 0);
}

TEST(Stream, BufferedInputSurvivesAWrite) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ZSBufferedStream* b = ZSBufferedStream::streamWithStream(ZSFDStream::streamWithFD(sv[0]));
    ASSERT_EQ(write(sv[1], "hello", 5), 5);
    EXPECT_EQ(b->readByte(), 'h');
    // The buffer still holds "ello". Collecting output in it would destroy input that cannot be
    // read from a socket again, so the write goes around it.
    EXPECT_EQ(b->writeBytes(2, "XY"), 2); // straight through, without a flush
    char got[4] = {};
    EXPECT_EQ(read(sv[1], got, sizeof got), 2);
    EXPECT_EQ(std::string(got, 2), "XY");
    char rest[4];
    EXPECT_EQ(b->readBytes(4, rest), 4);
    EXPECT_EQ(std::string(rest, 4), "ello");
    b->close();
    close(sv[1]);
}

TEST(Stream, BufferedMutableStream) {
    TempFile tmp("0123456789");
    ZSFILEStream* f = ZSFILEStream::mutableStreamWithFileNamed(tmp.name());
    // mutableStreamWithFileNamed truncates: write the bytes again.
    f->writeBytes(10, "0123456789");
    f->flushOutput();
    ZSBufferedMutableStream* b = ZSBufferedMutableStream::streamWithStream(f);
    EXPECT_EQ(b->_seek(0, 0), 0);
    char buf[8];
    // This read fills the buffer with the whole file, so the file's own position runs ahead of the
    // 3 that _tell answers.
    EXPECT_EQ(b->readBytes(3, buf), 3);
    EXPECT_EQ(std::string(buf, 3), "012");
    EXPECT_EQ(b->_tell(), 3);
    EXPECT_EQ(b->_seek(7, 0), 7); // inside the buffer
    EXPECT_EQ(b->readByte(), '7');
    // Reading '7' moved the position to 8, and 8 - 3 is 5.
    EXPECT_EQ(b->_seek(-3, 1), 5);
    EXPECT_EQ(b->readByte(), '5');
    // A write lands at the current position.
    EXPECT_EQ(b->writeBytes(2, "AB"), 2);
    EXPECT_EQ(b->_tell(), 8);
    EXPECT_EQ(b->flushOutput(), b);
    EXPECT_EQ(tmp.contents(), "012345AB89");
    EXPECT_EQ(b->_seek(1, 0), 1);
    EXPECT_EQ(b->writeBytes(1, "z"), 1);
    EXPECT_EQ(b->_seek(0, 2), 10); // flushes the pending byte first
    EXPECT_EQ(tmp.contents(), "0z2345AB89");
    // The byte goes into the buffer alone and moves the position from 10 to 9; the file is not
    // changed.
    EXPECT_EQ(b->unreadByte('!'), '!');
    EXPECT_EQ(b->_tell(), 9);
    EXPECT_EQ(b->readByte(), '!');
    ZSMutableString* out = ZSMutableString::mutableString();
    // Copies "2345" and leaves the position behind the range, at 2 + 4 = 6. The failing seek below
    // starts from there: 6 - 20 is -14.
    EXPECT_EQ(b->_writeRange(2, 4, out), 4);
    EXPECT_EQ(text_of(out), "2345");
    EXPECT_EQ(b->_tell(), 6);
    EXPECT_EXIT(b->_seek(-20, 1), testing::ExitedWithCode(1), "bad ZSSEEK 1 \\(to -14\\)");
    // A relative seek counts from behind the pending output.
    EXPECT_EQ(b->_seek(3, 0), 3);
    EXPECT_EQ(b->writeBytes(2, "xy"), 2);
    EXPECT_EQ(b->_tell(), 5);
    // The two pending bytes put the position at 5, so one step on is 6, where 'A' stands. Counting
    // from the file's own position, before they are flushed, would end at 4.
    EXPECT_EQ(b->_seek(1, 1), 6);
    EXPECT_EQ(b->readByte(), 'A');
    EXPECT_EQ(tmp.contents(), "0z2xy5AB89");
    EXPECT_EQ(b->close(), f);
}

TEST(Stream, OpeningAlongAPath) {
    char dir1[] = "/tmp/zs_path_XXXXXX";
    char dir2[] = "/tmp/zs_path_XXXXXX";
    ASSERT_NE(mkdtemp(dir1), nullptr);
    ASSERT_NE(mkdtemp(dir2), nullptr);
    std::string file = std::string(dir2) + "/unit.u";
    FILE* f = fopen(file.c_str(), "w");
    fputs("found", f);
    fclose(f);
    // The first directory stays empty, so the file is found just if the search goes on after a
    // miss.
    ZSCons* path = ZSCons::cons(str(dir1), ZSCons::cons(str(dir2), nullptr));
    ZSFILEStream* s = ZSFILEStream::streamWithFileNamed(str("unit.u"), path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readByte(), 'f');
    s->close();
    // A name that exists as given is opened as given.
    ZSFILEStream* direct = ZSFILEStream::streamWithFileNamed(str(file), path);
    ASSERT_NE(direct, nullptr);
    direct->close();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZSFILEStream::streamWithFileNamed(str("none.u"), path), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    // The warning prints the path as a quoted list, in the order searched.
    EXPECT_NE(err.find(">: file \"none.u\" not found along (\"" + std::string(dir1) + "\" \"" +
                       dir2 + "\")\n"),
              std::string::npos)
        << err;
    // The file goes first, as rmdir removes empty directories only.
    unlink(file.c_str());
    rmdir(dir1);
    rmdir(dir2);
}

TEST(Stream, RangesOfStringStreams) {
    ZSConstantStringStream* s = str("abcdef")->stream();
    ZSMutableString* out = ZSMutableString::mutableString();
    EXPECT_EQ(s->_writeRange(ZSRange::rangeWithStart(2, 2), out), 2);
    // A length of -1 means up to the end: from 4 that is "ef", 2 bytes.
    EXPECT_EQ(s->_writeRange(ZSRange::rangeWithStart(4, -1), out), 2);
    EXPECT_EQ(text_of(out), "cdef");
    // A buffered mutable stream over it hands the range to it.
    ZSBufferedMutableStream* b = ZSBufferedMutableStream::streamWithStream(str("0123")->stream());
    ZSMutableString* o2 = ZSMutableString::mutableString();
    EXPECT_EQ(b->_writeRange(ZSRange::rangeWithStart(1, 2), o2), 2);
    EXPECT_EQ(text_of(o2), "12");
}

// The descriptor's protocol answers are those of the C++ classes: every
// stream and string class against dynamic_cast, for each protocol.
TEST(Stream, ProtocolsFollowTheClasses) {
    ZSMutableString* m = ZSMutableString::stringWithCString("m");
    // One object for each class, with a vector, a cons and a class object among them to test the
    // refusals. Descriptor -1 will do, because nothing is read or written.
    ZSObject* objects[] = {
        zs_standard_out,
        ZSFDStream::streamWithFD(-1),
        ZSStreamStream::streamWithStream(zs_standard_out),
        ZSBufferedStream::streamWithStream(zs_standard_out),
        ZSBufferedMutableStream::streamWithStream(zs_standard_out),
        ZSStringStream::streamWithString(m),
        ZSStringStream::mutableStreamWithString(m),
        ZSString::stringWithCString("s"),
        m,
        "c"_zs,
        ZSVector::vector(),
        ZSCons::cons(nullptr, nullptr),
        &ZSString::classInfo,
    };
    for (ZSObject* o : objects) {
        const char* name = o->zsClass()->name;
        // The pointers themselves are compared, not just whether they are null. With several base
        // classes a cast may shift the address, and the answer must be the same part of the object
        // that dynamic_cast finds.
        EXPECT_EQ(zs_stream(o), dynamic_cast<ZSStream*>(o)) << name;
        EXPECT_EQ(zs_input_stream(o), dynamic_cast<ZSInputStream*>(o)) << name;
        EXPECT_EQ(zs_output_stream(o), dynamic_cast<ZSOutputStream*>(o)) << name;
        EXPECT_EQ(zs_seekable_stream(o), dynamic_cast<ZSSeekableStream*>(o)) << name;
        EXPECT_EQ(zs_string_protocol(o), dynamic_cast<ZSStringProtocol*>(o)) << name;
    }
    // A mutable string takes output directly, which is why other tests can pass one to
    // _writeRange.
    EXPECT_NE(zs_output_stream(m), nullptr);
    EXPECT_EQ(zs_stream(nullptr), nullptr);
    EXPECT_EQ(zs_string_protocol(nullptr), nullptr);
}
