// Streams: byte sources and sinks over C files, descriptors, other streams
// and strings.
//
// The stream operations are grouped into protocols, which are abstract
// interface classes without data; a class adopts a protocol by deriving from
// it after ZSObject (ZSObject stays the first base, so the object and its
// slot share one address). ZSMutableString adopts ZSStream and
// ZSOutputStream too, so a mutable string is an output stream.
//
// Writing to "any output stream": take the stream as a ZSObject* and either
// use formac(stream, ...), or get the protocol with zs_output_stream(stream)
// (null when the object is not an output stream) and send it writeBytes()
// and writeByte(). Reading alike with zs_input_stream(). Counts are C ints,
// -1 for failure; operations answering an object answer the receiver for
// success and null for failure. A write error is seen in the count of
// writeBytes()/writeByte(), or at the latest when flushOutput() or close()
// answers null: a caller that must not lose output checks close().
#pragma once

#include <cstdio>

#include "foundation/ZSObject.h"

class ZSString;
class ZSMutableString;
class ZSRange;

// ---------------------------------------------------------------------------
// Protocols.

class ZSStream {
public:
    // The descriptor beneath, -1 when there is none.
    virtual int fileDescriptor() = 0;
    virtual ZSObject* close() = 0;

protected:
    ~ZSStream() = default;
};

class ZSInputStream {
public:
    // Reads up to n bytes; answers the count (end of input: 0 for file and
    // string streams, -1 for descriptor streams).
    virtual int readBytes(int n, char* buf) = 0;
    // 0 to 255, or -1 at the end of input or on failure.
    virtual int readByte() = 0;
    virtual ZSObject* flushInput() = 0;

protected:
    ~ZSInputStream() = default;
};

class ZSOutputStream {
public:
    // Answers the count written (-1 or a short count on failure).
    virtual int writeBytes(int n, const char* buf) = 0;
    // Answers the byte (0 to 255) when written, -1 when not.
    virtual int writeByte(int byte) = 0;
    virtual ZSObject* flushOutput() = 0;

protected:
    ~ZSOutputStream() = default;
};

class ZSInputOutputStream : public ZSInputStream, public ZSOutputStream {
protected:
    ~ZSInputOutputStream() = default;
};

// Whence codes: 0 from the start, 1 from the current position, 2 from the end.
class ZSSeekableStream {
public:
    virtual long _seek(long offset, int whence) = 0;
    virtual long _tell() = 0;

protected:
    ~ZSSeekableStream() = default;
};

class ZSMutableStream : public ZSSeekableStream, public ZSInputOutputStream {
protected:
    ~ZSMutableStream() = default;
};

class ZSBufferedInputStream {
public:
    virtual int unreadBytes(int n, const char* buf) = 0;
    virtual int unreadByte(int byte) = 0;

protected:
    ~ZSBufferedInputStream() = default;
};

// The protocols of an object, or null when it does not adopt them
// (null-tolerant).
inline ZSStream* zs_stream(ZSObject* o) { return zs_protocol<ZSStream>(o, ZS_PROTOCOL_STREAM); }
inline ZSInputStream* zs_input_stream(ZSObject* o) {
    return zs_protocol<ZSInputStream>(o, ZS_PROTOCOL_INPUT_STREAM);
}
inline ZSOutputStream* zs_output_stream(ZSObject* o) {
    return zs_protocol<ZSOutputStream>(o, ZS_PROTOCOL_OUTPUT_STREAM);
}
inline ZSSeekableStream* zs_seekable_stream(ZSObject* o) {
    return zs_protocol<ZSSeekableStream>(o, ZS_PROTOCOL_SEEKABLE_STREAM);
}

// The standard streams (ZSFILEStream objects over stdin, stdout and stderr).
// They exist before main runs and are never collected.
extern ZSObject* zs_standard_in;
extern ZSObject* zs_standard_out;
extern ZSObject* zs_standard_err;

// ---------------------------------------------------------------------------
// A stream over a buffered C FILE.

class ZSFILEStream : public ZSObject, public ZSStream, public ZSMutableStream {
    ZS_CLASS(ZSFILEStream, ZSObject)
public:
    FILE* f = nullptr;

    constexpr ZSFILEStream() = default;

    static ZSFILEStream* streamWithFILE(FILE* file);
    static ZSFILEStream* mutableStreamWithFILE(FILE* file) { return streamWithFILE(file); }
    // fopen with mode "r"; on failure the warning "open %#: %s" and null.
    static ZSFILEStream* streamWithFileNamed(ZSObject* name);
    // The name itself when the list is null or the file exists, else the
    // first directory of the list of strings that holds it ("%@/%@"); the
    // warning "file %# not found along %#" and null when none does.
    static ZSFILEStream* streamWithFileNamed(ZSObject* name, ZSObject* path);
    // fopen with mode "w+"; on failure the warning "open %#: %s" and null.
    static ZSFILEStream* mutableStreamWithFileNamed(ZSObject* name);
    // Connects the standard streams to stdin, stdout and stderr.
    static ZSClass* init();

    ZSFILEStream* initWithFILE(FILE* file);

    bool streamp() const override { return true; }
    int fileDescriptor() override;
    ZSObject* close() override;
    int readBytes(int n, char* buf) override;
    int readByte() override;
    ZSObject* flushInput() override { return this; }
    int writeBytes(int n, const char* buf) override;
    int writeByte(int byte) override;
    ZSObject* flushOutput() override;
    long _seek(long offset, int whence) override;
    long _tell() override;
    void print(ZSObject* stream, bool quoted) override;
};

// ---------------------------------------------------------------------------
// A stream over a POSIX file descriptor, unbuffered.

class ZSFDStream : public ZSObject, public ZSStream, public ZSMutableStream {
    ZS_CLASS(ZSFDStream, ZSObject)
public:
    int fd = -1;

    static ZSFDStream* streamWithFD(int fd);
    static ZSFDStream* mutableStreamWithFD(int fd) { return streamWithFD(fd); }
    // open read-only; failure is the error "open %#: %s" on the class.
    static ZSFDStream* streamWithFileNamed(ZSObject* name);
    // open with O_RDWR|O_CREAT|O_TRUNC and 0666.
    static ZSFDStream* mutableStreamWithFileNamed(ZSObject* name);
    // open with the flags and permission bits; failure is the error
    // "open %# (0x%x, 0x%x): %s" on the class.
    static ZSFDStream* mutableStreamWithFileNamed(ZSObject* name, int mode, int protection);

    ZSFDStream* initWithFD(int fd);

    bool streamp() const override { return true; }
    int fileDescriptor() override { return fd; }
    ZSObject* close() override;
    int readBytes(int n, char* buf) override;
    int readByte() override;
    ZSObject* flushInput() override { return this; }
    int writeBytes(int n, const char* buf) override;
    int writeByte(int byte) override;
    ZSObject* flushOutput() override { return this; }
    long _seek(long offset, int whence) override;
    long _tell() override;
    // By descriptor: 0 when equal, -1 when the receiver's is smaller, else 1.
    int compare(ZSObject* other) override;
};

// ---------------------------------------------------------------------------
// A wrapper that forwards to another stream.

class ZSStreamStream : public ZSObject, public ZSStream {
    ZS_CLASS(ZSStreamStream, ZSObject)
public:
    ZSRef<ZSObject> stream;

    static ZSStreamStream* streamWithStream(ZSObject* s);
    ZSStreamStream* initWithStream(ZSObject* s);

    bool streamp() const override { return true; }
    int fileDescriptor() override;
    ZSObject* close() override;
    ZSObject* flushInput();
    ZSObject* flushOutput();
    int compare(ZSObject* other) override;
    void gcReference() override;
};

// ---------------------------------------------------------------------------
// A stream that buffers another one (512 bytes at first), with line reading
// and unreading. It is in read mode or in write mode; it enters write mode
// only when a write finds the buffer empty. `eof` is sticky.

class ZSBufferedStream : public ZSStreamStream,
                         public ZSInputOutputStream,
                         public ZSBufferedInputStream {
    ZS_CLASS(ZSBufferedStream, ZSStreamStream)
public:
    char* buf = nullptr;
    int next = 0;
    int num = 0;
    int cap = 0;
    unsigned buf_write_p : 1 = 0;
    unsigned eof : 1 = 0;

    static ZSBufferedStream* streamWithStream(ZSObject* s);
    ZSBufferedStream* initWithStream(ZSObject* s);

    int readBytes(int n, char* dst) override;
    int readByte() override;
    ZSObject* flushInput() override { return ZSStreamStream::flushInput(); }
    int writeBytes(int n, const char* src) override;
    int writeByte(int byte) override;
    ZSObject* flushOutput() override;
    int unreadBytes(int n, const char* src) override;
    int unreadByte(int byte) override;
    ZSObject* close() override;

    // The next line, newline included, as a new string of the class, or null.
    ZSString* readLine();
    ZSMutableString* readMutableLine();
    ZSString* readLineIntoInstanceOf(ZSClass* cls);

    virtual void emptyBuffer();
    virtual int readBytesToOffset(int n, int offset);
    virtual int copyBytesIntoBuffer(int n, char* dst);
    virtual int copyBytesFromBuffer(int n, const char* src);

    void dealloc() override;
};

// A buffered stream over a seekable stream, whose buffer knows its offset
// in the wrapped stream (the current position is off + next).

class ZSBufferedMutableStream : public ZSBufferedStream, public ZSSeekableStream {
    ZS_CLASS(ZSBufferedMutableStream, ZSBufferedStream)
public:
    int off = 0;

    static ZSBufferedMutableStream* streamWithStream(ZSObject* s);

    long _seek(long offset, int whence) override;
    // While output is pending the position is behind it.
    long _tell() override { return off + (buf_write_p ? num : next); }
    int writeBytes(int n, const char* src) override;
    ZSObject* flushOutput() override;
    int unreadBytes(int n, const char* src) override;
    void emptyBuffer() override;
    int readBytesToOffset(int n, int offset) override;
    int copyBytesIntoBuffer(int n, char* dst) override;
    int copyBytesFromBuffer(int n, const char* src) override;
    // Writes the bytes of [start, start + length) to another output stream;
    // answers its count.
    int _writeRange(int start, int length, ZSObject* stream);
    int _writeRange(ZSRange* range, ZSObject* stream);
};

// ---------------------------------------------------------------------------
// String streams.

class ZSConstantStringStream;
class ZSMutableStringStream;

class ZSStringStream : public ZSObject {
    ZS_CLASS(ZSStringStream, ZSObject)
public:
    // A reading stream on a string (any object answering length and cString).
    static ZSConstantStringStream* streamWithString(ZSObject* string);
    // A writing stream appending to a mutable string.
    static ZSMutableStringStream* mutableStreamWithString(ZSMutableString* string);
};

class ZSConstantStringStream : public ZSStringStream,
                               public ZSStream,
                               public ZSSeekableStream,
                               public ZSInputStream {
    ZS_CLASS(ZSConstantStringStream, ZSStringStream)
public:
    ZSRef<ZSObject> string;
    const char* c_string = nullptr;
    int len = 0;
    int next = 0;

    ZSConstantStringStream* initWithString(ZSObject* s);

    bool streamp() const override { return true; }
    int fileDescriptor() override { return -1; }
    ZSObject* close() override;
    int readBytes(int n, char* buf) override;
    int readByte() override;
    ZSObject* flushInput() override { return this; }
    long _seek(long offset, int whence) override;
    long _tell() override { return next; }
    int _writeRange(int start, int length, ZSObject* stream);
    int _writeRange(ZSRange* range, ZSObject* stream);
    void gcReference() override;

private:
    void refresh();
};

class ZSMutableStringStream : public ZSStringStream, public ZSStream, public ZSOutputStream {
    ZS_CLASS(ZSMutableStringStream, ZSStringStream)
public:
    ZSRef<ZSMutableString> string;
    int next = 0;

    ZSMutableStringStream* initWithString(ZSMutableString* s);

    bool streamp() const override { return true; }
    int fileDescriptor() override { return -1; }
    ZSObject* close() override;
    int writeBytes(int n, const char* buf) override;
    int writeByte(int byte) override;
    ZSObject* flushOutput() override;
    void gcReference() override;
};
