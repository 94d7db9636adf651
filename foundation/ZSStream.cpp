// File, descriptor, wrapper, buffered and string streams.
#include "foundation/ZSStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSString.h"
#include "foundation/formac.h"

// Moves bytes to and from C FILEs, POSIX descriptors, strings and other streams behind one set of
// protocols. A wrapping stream looks up the protocol of the wrapped object at each call and
// forwards to it. The buffered streams add one buffer that holds either input or pending output,
// told apart by buf_write_p, so a read flushes pending output first. Refills and direct transfers
// go through virtual hooks, which the seekable variant overrides to position the wrapped stream
// and keep the buffer's offset in step. Pending output needs a flush or a close before the stream
// is dropped.
ZS_DEFINE_CLASS(ZSFILEStream);
ZS_DEFINE_CLASS(ZSFDStream);
ZS_DEFINE_CLASS(ZSStreamStream);
ZS_DEFINE_CLASS(ZSBufferedStream);
ZS_DEFINE_CLASS(ZSBufferedMutableStream);
ZS_DEFINE_CLASS(ZSStringStream);
ZS_DEFINE_CLASS(ZSConstantStringStream);
ZS_DEFINE_CLASS(ZSMutableStringStream);

// ---------------------------------------------------------------------------
// The standard streams are static objects: gray for ever, so the collector
// never scans nor frees them, and usable from before main.

static constinit ZSFILEStream zs_standard_in_stream;
static constinit ZSFILEStream zs_standard_out_stream;
static constinit ZSFILEStream zs_standard_err_stream;
ZSObject* zs_standard_in = &zs_standard_in_stream;
ZSObject* zs_standard_out = &zs_standard_out_stream;
ZSObject* zs_standard_err = &zs_standard_err_stream;

// The objects are constant-initialised with a null f, because stdin, stdout and stderr need not be
// constant expressions; this fills them in at run time. The done flag keeps a later call from
// reconnecting a standard stream that was closed or redirected in the meantime.
ZSClass* ZSFILEStream::init() {
    static bool done = false;
    if (!done) {
        done = true;
        zs_standard_in_stream.f = stdin;
        zs_standard_out_stream.f = stdout;
        zs_standard_err_stream.f = stderr;
    }
    return &classInfo;
}

// Runs init() during static initialisation, so the three streams are connected before main. A
// static initialiser in another source file may run earlier and find f still null unless it calls
// init() itself.
static ZSClass* zs_standard_streams_ready = ZSFILEStream::init();

// ---------------------------------------------------------------------------
// ZSFILEStream.

ZSFILEStream* ZSFILEStream::streamWithFILE(FILE* file) {
    return gcAlloc<ZSFILEStream>()->initWithFILE(file);
}

ZSFILEStream* ZSFILEStream::initWithFILE(FILE* file) {
    f = file;
    return this;
}

// Shared by the "r" and "w+" openers. A name without a C string never reaches fopen, so errno
// would be stale; ENOENT is reported in its place.
static ZSFILEStream* open_file(ZSObject* name, const char* mode) {
    const char* path = zs_string_cstring(name);
    FILE* file = path ? fopen(path, mode) : nullptr;
    if (!file) {
        int err = path ? errno : ENOENT;
        ZSFILEStream::classInfo.warning("open %#: %s", name, strerror(err));
        return nullptr;
    }
    return ZSFILEStream::streamWithFILE(file);
}

ZSFILEStream* ZSFILEStream::streamWithFileNamed(ZSObject* name) { return open_file(name, "r"); }

ZSFILEStream* ZSFILEStream::streamWithFileNamed(ZSObject* name, ZSObject* path) {
    const char* n = zs_string_cstring(name);
    // F_OK tests existence, not permission: a file that exists but cannot be read gives the open
    // warning and null, and the list is not searched.
    if (!path || (n && access(n, F_OK) == 0)) return streamWithFileNamed(name);
    // The walk ends at the first tail that is not a ZSCons. With the list ("a" "b") and the name
    // "x" it tries "a/x", then "b/x", and a directory whose file cannot be opened is passed over
    // without a warning.
    for (ZSObject* l = path; ZSCons* cell = zs_cast<ZSCons>(l); l = cell->cdr) {
        ZSLocal<ZSObject> full(formac(nullptr, "%@/%@", cell->car.get(), name));
        const char* p = zs_string_cstring(full);
        if (FILE* f = p ? fopen(p, "r") : nullptr) return streamWithFILE(f);
    }
    classInfo.warning("file %# not found along %#", name, path);
    return nullptr;
}

ZSFILEStream* ZSFILEStream::mutableStreamWithFileNamed(ZSObject* name) {
    return open_file(name, "w+");
}

int ZSFILEStream::fileDescriptor() { return f ? fileno(f) : -1; }

ZSObject* ZSFILEStream::close() {
    if (!f) return this;
    // The member is cleared before fclose releases the FILE, so a second close answers the
    // receiver and later reads and writes answer -1 instead of touching a dead FILE. ferror has to
    // be asked before fclose for the same reason.
    FILE* file = f;
    f = nullptr;
    // A write that failed earlier (the C library drops what a failed flush
    // could not write) makes the close fail too, so no lost output goes unseen.
    bool failed = ferror(file) != 0;
    return fclose(file) == 0 && !failed ? this : nullptr;
}

int ZSFILEStream::readBytes(int n, char* buf) {
    if (!f) return -1;
    if (n <= 0) return 0;
    // fread answers 0 both at the end of input and on an error with nothing read; the two differ
    // only in the FILE's own flags, which print() shows.
    return int(fread(buf, 1, size_t(n), f));
}

int ZSFILEStream::readByte() {
    if (!f) return -1;
    int c = getc(f);
    return c == EOF ? -1 : c;
}

int ZSFILEStream::writeBytes(int n, const char* buf) {
    if (!f) return -1;
    if (n <= 0) return 0;
    return int(fwrite(buf, 1, size_t(n), f));
}

int ZSFILEStream::writeByte(int byte) {
    if (!f) return -1;
    // The cast brings the argument into 0 to 255, and putc answers that same value, so byte 0xFF
    // comes back as 255 and cannot be confused with the -1 of a failure.
    int c = putc(static_cast<unsigned char>(byte), f);
    return c == EOF ? -1 : c;
}

ZSObject* ZSFILEStream::flushOutput() {
    if (!f) return nullptr;
    return fflush(f) == 0 ? this : nullptr;
}

// The whence codes 0, 1 and 2 are handed to fseek unchanged as SEEK_SET, SEEK_CUR and SEEK_END.
// fseek answers just success or failure, so the new position is asked from ftell.
long ZSFILEStream::_seek(long offset, int whence) {
    if (whence < 0 || whence > 2) error("bad ZSSEEK %d", whence);
    if (!f || fseek(f, offset, whence) != 0) return -1;
    return ftell(f);
}

long ZSFILEStream::_tell() { return f ? ftell(f) : -1; }

void ZSFILEStream::print(ZSObject* stream, bool) {
    formac(stream, "#<%s %p on %p fd=%d eof=%d error=%d>", zsClass()->name, this,
           static_cast<void*>(f), f ? fileno(f) : 0, f ? feof(f) != 0 : 0, f ? ferror(f) != 0 : 0);
}

// ---------------------------------------------------------------------------
// ZSFDStream.

ZSFDStream* ZSFDStream::streamWithFD(int fd) { return gcAlloc<ZSFDStream>()->initWithFD(fd); }

ZSFDStream* ZSFDStream::initWithFD(int d) {
    fd = d;
    return this;
}

ZSFDStream* ZSFDStream::streamWithFileNamed(ZSObject* name) {
    const char* path = zs_string_cstring(name);
    int d = path ? open(path, O_RDONLY) : -1;
    if (d < 0) classInfo.error("open %#: %s", name, strerror(path ? errno : ENOENT));
    return streamWithFD(d);
}

ZSFDStream* ZSFDStream::mutableStreamWithFileNamed(ZSObject* name) {
    // The permission bits 0666 apply when the file is created and are reduced by the process
    // umask; an existing file keeps its mode and is truncated.
    return mutableStreamWithFileNamed(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

ZSFDStream* ZSFDStream::mutableStreamWithFileNamed(ZSObject* name, int mode, int protection) {
    const char* path = zs_string_cstring(name);
    int d = path ? open(path, mode, protection) : -1;
    if (d < 0)
        classInfo.error("open %# (0x%x, 0x%x): %s", name, mode, protection,
                        strerror(path ? errno : ENOENT));
    return streamWithFD(d);
}

// The descriptor is forgotten before the system call, so a second close cannot hit a number the
// system has since given to another file. The :: is needed because the member close() hides the C
// function.
ZSObject* ZSFDStream::close() {
    if (fd == -1) return this;
    int d = fd;
    fd = -1;
    return ::close(d) == 0 ? this : nullptr;
}

int ZSFDStream::readBytes(int n, char* buf) {
    if (fd < 0) return -1;
    ssize_t r = read(fd, buf, size_t(n > 0 ? n : 0));
    // Zero from read() means the end of input when bytes were asked for, and becomes -1. That
    // leaves 0 free to mean that a non-blocking descriptor has nothing to deliver yet, the case of
    // the next line.
    if (r == 0) return n > 0 ? -1 : 0;
    if (r < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return int(r);
}

int ZSFDStream::readByte() {
    unsigned char c;
    if (fd < 0 || read(fd, &c, 1) != 1) return -1;
    return c;
}

int ZSFDStream::writeBytes(int n, const char* buf) {
    if (fd < 0) return -1;
    if (n <= 0) return 0;
    // Makes a single write() call, which may take fewer bytes than asked, for instance on a pipe;
    // there is no retry here, so callers compare the count with n.
    return int(write(fd, buf, size_t(n)));
}

int ZSFDStream::writeByte(int byte) {
    unsigned char c = static_cast<unsigned char>(byte);
    if (fd < 0 || write(fd, &c, 1) != 1) return -1;
    return c;
}

long ZSFDStream::_seek(long offset, int whence) {
    if (whence < 0 || whence > 2) error("bad ZSSEEK %d", whence);
    if (fd < 0) return -1;
    return long(lseek(fd, offset, whence));
}

long ZSFDStream::_tell() { return fd < 0 ? -1 : long(lseek(fd, 0, SEEK_CUR)); }

// Goes through the other stream's fileDescriptor(), so streams of different classes on the same
// descriptor compare equal.
int ZSFDStream::compare(ZSObject* other) {
    ZSStream* s = zs_stream(other);
    int d = s ? s->fileDescriptor() : 0;
    return fd == d ? 0 : fd < d ? -1 : 1;
}

// ---------------------------------------------------------------------------
// ZSStreamStream.

ZSStreamStream* ZSStreamStream::streamWithStream(ZSObject* s) {
    return gcAlloc<ZSStreamStream>()->initWithStream(s);
}

ZSStreamStream* ZSStreamStream::initWithStream(ZSObject* s) {
    stream.set(this, s);
    return this;
}

int ZSStreamStream::fileDescriptor() {
    ZSStream* s = zs_stream(stream);
    return s ? s->fileDescriptor() : -1;
}

// Closes the wrapped stream itself, not just the wrapper, so other holders of that stream find it
// closed too. The reference is kept.
ZSObject* ZSStreamStream::close() {
    ZSStream* s = zs_stream(stream);
    return s ? s->close() : nullptr;
}

ZSObject* ZSStreamStream::flushInput() {
    ZSInputStream* s = zs_input_stream(stream);
    return s ? s->flushInput() : nullptr;
}

ZSObject* ZSStreamStream::flushOutput() {
    ZSOutputStream* s = zs_output_stream(stream);
    return s ? s->flushOutput() : nullptr;
}

int ZSStreamStream::compare(ZSObject* other) { return stream ? stream->compare(other) : 0; }

// Marks the wrapped stream for the collector; a stream reachable through nothing but this wrapper
// depends on it.
void ZSStreamStream::gcReference() {
    stream.mark();
    Super::gcReference();
}

// ---------------------------------------------------------------------------
// ZSBufferedStream.

enum { BUFFERED_STREAM_SIZE = 512 };

ZSBufferedStream* ZSBufferedStream::streamWithStream(ZSObject* s) {
    return gcAlloc<ZSBufferedStream>()->initWithStream(s);
}

// The buffer comes from xmalloc and belongs to this object alone; dealloc() releases it, and
// growing it may move it, so positions in it are kept as indexes.
ZSBufferedStream* ZSBufferedStream::initWithStream(ZSObject* s) {
    if (!ZSStreamStream::initWithStream(s)) return nullptr;
    buf = static_cast<char*>(xmalloc(BUFFERED_STREAM_SIZE));
    cap = BUFFERED_STREAM_SIZE;
    return this;
}

// Frees the buffer without flushing: output still pending here is lost, so a writer has to flush
// or close first.
void ZSBufferedStream::dealloc() { xfree(buf); }

void ZSBufferedStream::emptyBuffer() { next = num = 0; }

// Fills buf from the given index and leaves next and num alone; the caller adds the count to num
// and makes sure that offset + n fits in cap.
int ZSBufferedStream::readBytesToOffset(int n, int offset) {
    ZSInputStream* in = zs_input_stream(stream);
    return in ? in->readBytes(n, buf + offset) : -1;
}

// Reads straight into the caller's memory, past the buffer, for requests larger than cap.
int ZSBufferedStream::copyBytesIntoBuffer(int n, char* dst) {
    ZSInputStream* in = zs_input_stream(stream);
    return in ? in->readBytes(n, dst) : -1;
}

int ZSBufferedStream::copyBytesFromBuffer(int n, const char* src) {
    ZSOutputStream* out = zs_output_stream(stream);
    return out ? out->writeBytes(n, src) : -1;
}

// Serves from the buffer first and then asks the wrapped stream once at most, so a short count is
// normal. With 12 bytes left and n = 100, it copies 12 and refills; if 300 bytes arrive, 88 go to
// dst, next becomes 88 and the answer is 100. If 30 arrive, the answer is 42.
int ZSBufferedStream::readBytes(int n, char* dst) {
    if (eof) return 0;
    // In write mode num counts unwritten output and next is 0, so without this flush the pending
    // output would be delivered as input.
    if (buf_write_p) flushOutput();
    int a = num - next;
    if (n <= a) {
        memcpy(dst, buf + next, size_t(n > 0 ? n : 0));
        next += n > 0 ? n : 0;
        return n > 0 ? n : 0;
    }
    memcpy(dst, buf + next, size_t(a));
    emptyBuffer();
    int m = n - a;
    int r;
    if (m > cap) {
        r = copyBytesIntoBuffer(m, dst + a);
    } else {
        r = readBytesToOffset(cap, 0);
        if (r > 0) {
            num = r;
            int k = r < m ? r : m;
            next = k;
            memcpy(dst + a, buf, size_t(k));
            r = k;
        }
    }
    // Zero or a negative count from the wrapped stream sets eof, and later reads answer 0 without
    // asking it again.
    if (r > 0) return a + r;
    emptyBuffer();
    eof = 1;
    // Bytes already delivered are counted; the failure shows as the end.
    return r < 0 && a == 0 ? -1 : a;
}

int ZSBufferedStream::readByte() {
    unsigned char c;
    return readBytes(1, reinterpret_cast<char*>(&c)) == 1 ? c : -1;
}

// Small writes collect in the buffer; one that does not fit flushes it and then goes directly to
// the wrapped stream. With cap 512 and 500 bytes pending, a write of 20 sends the 500 and then the
// 20, leaving the buffer empty and out of write mode. While input is buffered, write mode is not
// entered and the bytes go straight through.
int ZSBufferedStream::writeBytes(int n, const char* src) {
    if (eof) return 0;
    if (!buf_write_p && num == 0) buf_write_p = 1;
    if (buf_write_p) {
        if (num + n <= cap) {
            memcpy(buf + num, src, size_t(n > 0 ? n : 0));
            num += n > 0 ? n : 0;
            return n > 0 ? n : 0;
        }
        if (!flushOutput()) {
            eof = 1;
            return -1;
        }
    }
    return copyBytesFromBuffer(n, src);
}

int ZSBufferedStream::writeByte(int byte) {
    char c = char(byte);
    return writeBytes(1, &c) == 1 ? static_cast<unsigned char>(c) : -1;
}

// Outside write mode this answers at once and does not flush the wrapped stream.
ZSObject* ZSBufferedStream::flushOutput() {
    if (!buf_write_p) return this;
    int k = num;
    // Resets the indexes and leaves the bytes of buf in place, so they can still be written below;
    // k keeps their count. Clearing the state first means that a failed write is not tried again
    // by the next flush.
    emptyBuffer();
    buf_write_p = 0;
    ZSOutputStream* out = zs_output_stream(stream);
    bool written = out && out->writeBytes(k, buf) == k;
    if (!written) eof = 1;
    bool flushed = out && out->flushOutput();
    return written && flushed ? this : nullptr;
}

// Puts bytes back in front of the read position, making room when fewer than n consumed bytes
// precede it. With next = 2, num = 10 and n = 5, need is 13: the 8 unread bytes move from index 2
// to 5, num becomes 13, the new bytes fill 0 to 4 and next ends at 0.
int ZSBufferedStream::unreadBytes(int n, const char* src) {
    if (buf_write_p) flushOutput();
    if (n <= 0) return 0;
    if (next < n) {
        int need = n + num - next;
        if (cap < need) {
            buf = static_cast<char*>(xrealloc(buf, size_t(need)));
            cap = need;
        }
        // Source and destination overlap whenever more bytes are unread than they are shifted by,
        // hence memmove.
        memmove(buf + n, buf + next, size_t(num - next));
        num += n - next;
        next = n;
    }
    memcpy(buf + next - n, src, size_t(n));
    next -= n;
    return n;
}

int ZSBufferedStream::unreadByte(int byte) {
    char c = char(byte);
    return unreadBytes(1, &c) == 1 ? static_cast<unsigned char>(c) : -1;
}

ZSObject* ZSBufferedStream::close() {
    // Pending output has to go out while the wrapped stream is still open. Setting eof afterwards
    // makes later reads and writes answer 0 and readLine() null.
    flushOutput();
    eof = 1;
    return ZSStreamStream::close();
}

ZSString* ZSBufferedStream::readLine() { return readLineIntoInstanceOf(&ZSString::classInfo); }

ZSMutableString* ZSBufferedStream::readMutableLine() {
    // The cast relies on readLineIntoInstanceOf() building the string from the class passed here.
    return static_cast<ZSMutableString*>(readLineIntoInstanceOf(&ZSMutableString::classInfo));
}

// Scans the buffered bytes for a newline and reads more if there is none. The index i is kept
// across reads, so no byte is examined twice, and being an index it survives the move of buf by
// xrealloc.
ZSString* ZSBufferedStream::readLineIntoInstanceOf(ZSClass* cls) {
    if (eof) return nullptr;
    if (buf_write_p) flushOutput();
    int i = next;
    while (i < num && buf[i] != '\n')
        i++;
    if (i < num) {
        i++;
    } else {
        // Read more, keeping every byte read so far, until a newline comes
        // or the wrapped stream ends. The buffer doubles only when it is
        // full: doubling on every read would overflow after a few dozen
        // lines arriving one read at a time.
        for (;;) {
            if (num == cap) {
                cap *= 2;
                buf = static_cast<char*>(xrealloc(buf, size_t(cap)));
            }
            int r = readBytesToOffset(cap - num, num);
            // Nothing more for now, but unread bytes are held: they are handed out as an
            // unfinished line without setting eof, so a later call asks the wrapped stream again.
            if (r == 0 && num != next) break;
            if (r <= 0) {
                eof = 1;
                break;
            }
            int end = num + r;
            while (i < end && buf[i] != '\n')
                i++;
            bool found = i < end;
            if (found) i++;
            num = end;
            if (found) break;
        }
    }
    ZSString* line = ZSString::stringOfClass(cls, buf + next, i - next);
    next = i;
    return line;
}

// ---------------------------------------------------------------------------
// ZSBufferedMutableStream. Pending output is written at the offset of the
// buffer, and a write while input is buffered writes at the current position.

ZSBufferedMutableStream* ZSBufferedMutableStream::streamWithStream(ZSObject* s) {
    return static_cast<ZSBufferedMutableStream*>(
        gcAlloc<ZSBufferedMutableStream>()->initWithStream(s));
}

// True when the wrapped stream is seekable and really landed on pos. The callers check this before
// transferring, since the wrapped stream's own position may be anywhere.
static bool seek_to(ZSObject* stream, long pos) {
    ZSSeekableStream* s = zs_seekable_stream(stream);
    return s && s->_seek(pos, 0) == pos;
}

// Moves off past the whole buffer, which keeps the position right when all input was consumed or
// the buffer held output. A caller with unread input must correct off itself, as writeBytes() and
// _seek() do.
void ZSBufferedMutableStream::emptyBuffer() {
    off += num;
    next = num = 0;
}

// Index 0 of the buffer corresponds to off in the wrapped stream, so a refill at index 512 with
// off = 1000 reads from 1512.
int ZSBufferedMutableStream::readBytesToOffset(int n, int offset) {
    if (!seek_to(stream, off + offset)) return -1;
    return ZSBufferedStream::readBytesToOffset(n, offset);
}

// Expects an empty buffer, where off alone is the current position; off then advances by what was
// transferred. copyBytesFromBuffer() works the same way.
int ZSBufferedMutableStream::copyBytesIntoBuffer(int n, char* dst) {
    if (!seek_to(stream, off)) return -1;
    int r = ZSBufferedStream::copyBytesIntoBuffer(n, dst);
    if (r > 0) off += r;
    return r;
}

int ZSBufferedMutableStream::copyBytesFromBuffer(int n, const char* src) {
    if (!seek_to(stream, off)) return -1;
    int r = ZSBufferedStream::copyBytesFromBuffer(n, src);
    if (r > 0) off += r;
    return r;
}

ZSObject* ZSBufferedMutableStream::flushOutput() {
    // The seek has to come before the base method, which empties the buffer, and so advances off,
    // before it writes. When the seek fails the pending output is discarded and eof is set.
    if (buf_write_p && !seek_to(stream, off)) {
        emptyBuffer();
        buf_write_p = 0;
        eof = 1;
        return nullptr;
    }
    return ZSBufferedStream::flushOutput();
}

int ZSBufferedMutableStream::writeBytes(int n, const char* src) {
    // With eof set the base method writes nothing, so the position is left as it is.
    if (!eof && !buf_write_p && num > 0) {
        // Drop the buffered input so that the write lands at off + next.
        off += next;
        next = num = 0;
    }
    return ZSBufferedStream::writeBytes(n, src);
}

int ZSBufferedMutableStream::unreadBytes(int n, const char* src) {
    if (buf_write_p) flushOutput();
    // Computed before the base method changes next. The bytes inserted at the front shift the
    // start of the buffer back by the same amount: with off = 100, next = 2 and n = 5, off becomes
    // 97 and next 0, five before the old position 102.
    int growth = n > 0 && next < n ? n - next : 0;
    int r = ZSBufferedStream::unreadBytes(n, src);
    off -= growth;
    return r;
}

long ZSBufferedMutableStream::_seek(long offset, int whence) {
    long target;
    if (whence == 0) {
        target = offset;
    } else if (whence == 1) {
        // From the current position, which is behind any pending output.
        target = _tell() + offset;
        if (target < 0) error("bad ZSSEEK %d (to %d)", whence, int(target));
    } else if (whence == 2) {
        // Pending output may extend the wrapped stream, so it goes out before the end is asked
        // for.
        if (buf_write_p) flushOutput();
        ZSSeekableStream* s = zs_seekable_stream(stream);
        target = s ? s->_seek(offset, 2) : -1;
        if (target < 0) return -1;
    } else {
        error("bad ZSSEEK %d (to %d)", whence, int(offset));
    }
    // A target inside buffered input just moves next. With off = 1000 and num = 512, a seek to
    // 1200 sets next to 200 without input or output; 1512 is already outside and drops the buffer.
    if (!buf_write_p && target >= off && target < off + num) {
        next = int(target - off);
    } else {
        if (buf_write_p) flushOutput();
        emptyBuffer();
        // Replaces whatever emptyBuffer() did to off. For whence 0 and 1 the wrapped stream is not
        // moved now; the next transfer seeks to off.
        off = int(target);
    }
    return off + next;
}

int ZSBufferedMutableStream::_writeRange(ZSRange* range, ZSObject* other) {
    return range ? _writeRange(range->_start(), range->length(), other) : 0;
}

// Also moves the position, to just behind the bytes written. A start outside the buffered bytes
// drops them and makes start the new offset of the buffer.
int ZSBufferedMutableStream::_writeRange(int start, int length, ZSObject* other) {
    ZSOutputStream* out = zs_output_stream(other);
    if (!out || length <= 0) return 0;
    if (buf_write_p) flushOutput();
    if (start < off || start >= off + num) {
        emptyBuffer();
        off = start;
    }
    // With nothing buffered, off equals start, so these two kinds of wrapped stream can write the
    // range themselves without copying it through buf.
    if (num == 0) {
        if (auto* cs = zs_cast<ZSConstantStringStream>(stream.get())) {
            int r = cs->_writeRange(start, length, other);
            if (r > 0) off += r;
            return r;
        }
        if (auto* bs = zs_cast<ZSBufferedMutableStream>(stream.get())) {
            int r = bs->_writeRange(start, length, other);
            if (r > 0) off += r;
            return r;
        }
    }
    // Bytes needed from the start of the buffer to the end of the range. With off = 1000, num =
    // 512, start = 1400 and length = 300, need is 700: the buffer grows to 700, 188 more bytes are
    // read at index 512, and indexes 400 to 699 are written.
    int need = start + length - off;
    if (cap < need) {
        buf = static_cast<char*>(xrealloc(buf, size_t(need)));
        cap = need;
    }
    if (num < need) {
        int r = readBytesToOffset(need - num, num);
        if (r > 0) num += r;
    }
    next = start - off;
    // The read may have come up short, so the range is cut at the bytes actually held.
    int end = num < need ? num : need;
    int r = end > next ? out->writeBytes(end - next, buf + next) : 0;
    if (r > 0) next += r;
    return r;
}

// ---------------------------------------------------------------------------
// String streams.

ZSConstantStringStream* ZSStringStream::streamWithString(ZSObject* s) {
    return gcAlloc<ZSConstantStringStream>()->initWithString(s);
}

ZSMutableStringStream* ZSStringStream::mutableStreamWithString(ZSMutableString* s) {
    return gcAlloc<ZSMutableStringStream>()->initWithString(s);
}

ZSConstantStringStream* ZSConstantStringStream::initWithString(ZSObject* s) {
    string.set(this, s);
    // The length is taken once: refresh() renews the pointer but not len, so bytes appended to the
    // string later are not read.
    len = zs_string_length(s);
    c_string = zs_string_cstring(s);
    next = 0;
    return this;
}

// The string's buffer is taken again before each use: a mutable string that
// grew has moved it.
void ZSConstantStringStream::refresh() { c_string = zs_string_cstring(string); }

ZSObject* ZSConstantStringStream::close() {
    next = len;
    return this;
}

int ZSConstantStringStream::readBytes(int n, char* buf) {
    // _seek() stores a position without clamping it to the string, so both bounds are checked
    // before c_string is indexed.
    if (next < 0 || next >= len || n <= 0) return 0;
    refresh();
    int k = len - next < n ? len - next : n;
    memcpy(buf, c_string + next, size_t(k));
    next += k;
    return k;
}

int ZSConstantStringStream::readByte() {
    if (next < 0 || next >= len) return -1;
    refresh();
    return static_cast<unsigned char>(c_string[next++]);
}

long ZSConstantStringStream::_seek(long offset, int whence) {
    long pos;
    if (whence == 0) {
        pos = offset;
    } else if (whence == 1) {
        pos = next + offset;
        if (pos < 0) error("bad ZSSEEK %d (to %d)", whence, int(pos));
    } else if (whence == 2) {
        pos = len - offset;
    } else {
        error("bad ZSSEEK %d (to %d)", whence, int(offset));
    }
    next = int(pos);
    return pos;
}

int ZSConstantStringStream::_writeRange(ZSRange* range, ZSObject* stream) {
    return range ? _writeRange(range->_start(), range->length(), stream) : 0;
}

int ZSConstantStringStream::_writeRange(int start, int length, ZSObject* stream) {
    // The position moves to start even when nothing is written after this.
    next = start;
    if (start > len || start < 0) return 0;
    // A negative length means the rest of the string, and a longer one is cut: with len = 10 and
    // start = 6, a length of 20 becomes 4. Comparing with len - start avoids the overflow that
    // start + length could have.
    if (length < 0 || length > len - start) length = len - start;
    ZSOutputStream* out = zs_output_stream(stream);
    if (!out) return 0;
    refresh();
    int r = out->writeBytes(length, c_string + start);
    if (r > 0) next += r;
    return r;
}

void ZSConstantStringStream::gcReference() {
    string.mark();
    Super::gcReference();
}

ZSMutableStringStream* ZSMutableStringStream::initWithString(ZSMutableString* s) {
    string.set(this, s);
    return this;
}

// Lets go of the string, whose contents stay as they are. Later writes answer -1, and unlike the
// file streams a second close answers null.
ZSObject* ZSMutableStringStream::close() {
    if (!string) return nullptr;
    string.set(this, nullptr);
    return this;
}

int ZSMutableStringStream::writeBytes(int n, const char* buf) {
    return string ? string->appendCString(buf, n) : -1;
}

int ZSMutableStringStream::writeByte(int byte) { return string ? string->appendCChar(byte) : -1; }

ZSObject* ZSMutableStringStream::flushOutput() {
    return string && string->flushOutput() ? this : nullptr;
}

// Keeps the target string reachable while the stream is in use; after close() there is no string
// left to mark.
void ZSMutableStringStream::gcReference() {
    string.mark();
    Super::gcReference();
}
