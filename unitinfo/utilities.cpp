#include "unitinfo/utilities.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZSEnumerator.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/diagnostics.h"

ZSVector* vnk_load_path = nullptr;

void vnk_extend_load_path(ZSObject* directories) {
    ZSLocal<ZSEnumerator> e(directories ? directories->enumerator() : nullptr);
    while (ZSObject* directory = e ? e->nextObject() : nullptr)
        vnk_load_path->addElement(directory);
}

void vnk_clear_load_path() {
    ZSVector* path = ZSVector::vector();
    path->gcLock();
    if (vnk_load_path) vnk_load_path->gcUnlock();
    vnk_load_path = path;
}

ZSString* vnk_search_file(ZSString* file, ZSVector* path, ZSString* subdir, ZSString* extra) {
    if (file->_fileExistsP()) return file;
    for (int i = 0; path && i < path->length(); ++i) {
        // An empty directory (from "a::b" or a trailing ":") names no
        // directory: "/" + file would search the root.
        ZSObject* dir = path->_elementAtIndex(i);
        if (ZSString* d = zs_cast<ZSString>(dir); d && d->length() == 0) continue;
        ZSString* name = vnk_format("%@/%@", dir, file);
        if (name->_fileExistsP()) return name;
    }
    if (extra) {
        if (ZSString* found =
                vnk_search_file(vnk_format("%@/%@", extra, file), path, subdir, nullptr))
            return found;
    }
    if (subdir) return vnk_search_file(vnk_format("%@/%@", subdir, file), path, nullptr, nullptr);
    return nullptr;
}

ZSString* vnk_unit_file_in_directory(ZSString* directory) {
    DIR* dir = opendir(directory->cString());
    if (!dir) return nullptr;
    ZSLocal<ZSString> found;
    int clashes = 0;
    while (struct dirent* entry = readdir(dir)) {
        size_t n = strlen(entry->d_name);
        if (n <= 2 || strcmp(entry->d_name + n - 2, ".u") != 0) continue;
        if (found) {
            if (clashes == 0) error("multiple unit files in directory `%@':", directory);
            note("%sfound `%@'", clashes == 0 ? "" : "also ", found.get());
            ++clashes;
        }
        found = ZSString::stringWithCString(entry->d_name);
    }
    closedir(dir);
    if (clashes > 0) {
        note("also found `%@'", found.get());
        return nullptr;
    }
    if (!found) {
        error("no unit file in directory `%@'", directory);
        return nullptr;
    }
    return ZSString::stringWithCString(found->cString(), found->length() - 2);
}

const char* vnk_option_argument(int* index, int offset, char** argv, int argc) {
    const char* arg = argv[*index];
    if (arg[offset]) return arg + offset;
    if (*index + 1 < argc && argv[*index + 1][0] != '-') return argv[++*index];
    error("option needs argument: `%s'", arg);
    return nullptr;
}

ZSString* vnk_strip_extension(ZSString* name) {
    const char* s = name->cString();
    for (int i = name->length() - 1; i >= 0; --i)
        if (s[i] == '.') return ZSString::stringWithCString(s, i);
    return name;
}

void vnk_add_in_serial_order(ZSVector* v, ZSObject* obj) {
    int i = v->length();
    while (i > 0 && v->_elementAtIndex(i - 1)->_zsobject_serial > obj->_zsobject_serial)
        --i;
    if (i == v->length())
        v->addElement(obj);
    else
        v->_insertElement(obj, i);
}

ZSString* vnk_c_identifier(ZSString* name) {
    int n = name->length();
    char* bytes = static_cast<char*>(xmalloc(size_t(n) + 1));
    memcpy(bytes, name->cString(), size_t(n));
    bytes[n] = 0;
    for (int i = 0; i < n; ++i) {
        switch (bytes[i]) {
        case '(':
        case ')':
        case '-':
        case '.':
        case '/':
        case ':':
            bytes[i] = '_';
            break;
        default:
            break;
        }
    }
    return ZSString::stringWithCStringNoCopy(bytes, n);
}

ZSString* vnk_c_variable_name(ZSString* name) {
    static const char* const keywords[] = {
        "asm",      "auto",   "break",    "case",   "char",     "const",    "continue", "default",
        "do",       "double", "else",     "enum",   "extern",   "float",    "for",      "goto",
        "if",       "inline", "int",      "long",   "register", "restrict", "return",   "short",
        "signed",   "sizeof", "static",   "struct", "switch",   "typedef",  "typeof",   "union",
        "unsigned", "void",   "volatile", "while"};
    ZSString* id = vnk_c_identifier(name);
    // Most names are longer than any keyword or begin with a letter none
    // begins with: those are not compared.
    const char* text = id->cString();
    int n = id->length();
    if (n < 2 || n > 8 || !strchr("abcdefgilrstuvw", text[0])) return id;
    for (const char* k : keywords)
        if (strcmp(text, k) == 0) return vnk_format("_kw_%@", id);
    return id;
}

ZSMutableString* vnk_unescape_string(const char* text, int length, int quote, int* newlines) {
    if (length > 2 && !memchr(text + 1, '\\', size_t(length - 2))) {
        // No escape: the bytes as they are, in one piece.
        if (newlines) {
            int count = 0;
            for (const char* p = text + 1;
                 (p = static_cast<const char*>(memchr(p, '\n', size_t(text + length - 1 - p))));
                 ++p)
                ++count;
            *newlines = count;
        }
        return ZSMutableString::stringWithCString(text + 1, length - 2);
    }
    ZSMutableString* result = ZSMutableString::mutableString();
    int count = 0;
    for (int i = 1; i < length - 1; ++i) {
        char c = text[i];
        if (c != '\\') {
            // The bytes up to the next escape go in at once.
            int end = i;
            while (end < length - 1 && text[end] != '\\')
                count += text[end++] == '\n';
            result->appendCString(text + i, end - i);
            i = end - 1;
            continue;
        }
        c = text[++i];
        if (c == quote)
            result->appendCChar(c);
        else if (c == '\n')
            ++count;
        else if (c == '\\')
            result->appendCChar('\\');
        else if (c == 'f')
            result->appendCChar('\f');
        else if (c == 'n')
            result->appendCChar('\n');
        else if (c == 'r')
            result->appendCChar('\r');
        else if (c == 't')
            result->appendCChar('\t');
        else {
            warning("unknown escape: `%c'", c);
            result->appendCChar('\\');
            result->appendCChar(c);
        }
    }
    if (newlines) *newlines = count;
    return result;
}

namespace {

// The outputs being written. A regular output is written under a temporary
// name in its directory and renamed on success, so a killed or failed run
// never leaves a half-written file under the output name; the temporaries
// are removed on failure and by the signal handler, which also sees the
// abort of a broken invariant (SIGABRT). The table is plain storage so that
// the handler may read it.
struct PendingOutput {
    ZSFILEStream* stream;
    char temporary[4096]; // empty when written in place (a device)
    char name[4096];
};
constexpr int max_pending = 8;
PendingOutput pending[max_pending];
volatile sig_atomic_t pending_used[max_pending];
const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGABRT};

constexpr int num_cleanup_signals = sizeof cleanup_signals / sizeof cleanup_signals[0];
// What each signal did before the handler: done once the temporaries are
// gone, so the run still ends as it would have (or an embedding program's
// own handler, such as a fuzzer's crash report, still runs).
struct sigaction previous_actions[num_cleanup_signals];

extern "C" void remove_temporaries(int sig) {
    for (int i = 0; i < max_pending; ++i)
        if (pending_used[i] && pending[i].temporary[0]) unlink(pending[i].temporary);
    for (int i = 0; i < num_cleanup_signals; ++i)
        if (cleanup_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
    raise(sig);
}

// The set of cleanup_signals: blocked while the table changes, and while
// the handler runs.
sigset_t cleanup_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : cleanup_signals)
        sigaddset(&set, sig);
    return set;
}

// Once: the handler for every signal that ends the run and is not ignored.
void install_cleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int i = 0; i < num_cleanup_signals; ++i) {
        int sig = cleanup_signals[i];
        struct sigaction& old = previous_actions[i];
        if (sigaction(sig, nullptr, &old) != 0 ||
            (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN))
            continue;
        struct sigaction action = {};
        action.sa_handler = remove_temporaries;
        action.sa_mask = cleanup_set();
        sigaction(sig, &action, nullptr);
    }
}

// An existing file that is neither regular nor a directory (/dev/null,
// /dev/full, a pipe): written in place, never removed.
bool special_file_p(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Opens the temporary of name, with the permissions a new file gets.
FILE* open_temporary(const char* name, char* temporary) {
    if (snprintf(temporary, sizeof pending[0].temporary, "%s.XXXXXX", name) >=
        int(sizeof pending[0].temporary)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    int fd = mkstemp(temporary);
    if (fd < 0) return nullptr;
    mode_t mask = umask(0);
    umask(mask);
    FILE* f = fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "w+") : nullptr;
    if (!f) {
        int saved = errno;
        close(fd);
        unlink(temporary);
        errno = saved;
    }
    return f;
}

} // namespace

FILE* vnk_open_input_file(const char* path) {
    FILE* f = fopen(path, "r");
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

int vnk_scan_read(FILE* f, char* buf, size_t size) {
    for (;;) {
        errno = 0;
        size_t n = fread(buf, 1, size, f);
        if (n > 0 || !ferror(f)) return int(n);
        if (errno != EINTR) {
            error("read error: %s", strerror(errno ? errno : EIO));
            return 0;
        }
        clearerr(f);
    }
}

ZSFILEStream* vnk_open_output_file(ZSString* name) {
    // An output named like one of the run's inputs would destroy the input.
    if (vnk_is_input_file(name)) {
        error("%@: refusing to overwrite an input file", name);
        return nullptr;
    }
    const char* path = name->cString();
    bool special = special_file_p(path);
    if (!special && unlink(path) != 0 && errno != ENOENT) {
        error("%@: %s", name, strerror(errno));
        return nullptr;
    }
    int slot = 0;
    while (slot < max_pending && pending_used[slot])
        ++slot;
    if (slot == max_pending || strlen(path) >= sizeof pending[slot].name) {
        error("%@: %s", name, strerror(slot == max_pending ? EMFILE : ENAMETOOLONG));
        return nullptr;
    }
    install_cleanup();
    // The signals wait until the temporary is in the table.
    sigset_t block = cleanup_set(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    PendingOutput& out = pending[slot];
    out.temporary[0] = 0;
    FILE* f = special ? fopen(path, "w") : open_temporary(path, out.temporary);
    int saved = errno;
    if (f) {
        strcpy(out.name, path);
        out.stream = ZSFILEStream::streamWithFILE(f);
        out.stream->gcLock();
        pending_used[slot] = 1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (!f) {
        error("%@: %s", name, strerror(saved));
        return nullptr;
    }
    return out.stream;
}

bool vnk_close_output_file(ZSFILEStream* stream, bool keep) {
    int slot = 0;
    while (slot < max_pending && !(pending_used[slot] && pending[slot].stream == stream))
        ++slot;
    if (slot == max_pending) return stream->close() != nullptr;
    PendingOutput& out = pending[slot];
    bool ok = stream->close() != nullptr;
    int saved = errno ? errno : EIO;
    if (out.temporary[0]) {
        if (ok && keep && rename(out.temporary, out.name) != 0) {
            ok = false;
            saved = errno;
        }
        if (!ok || !keep) unlink(out.temporary);
    }
    pending_used[slot] = 0;
    stream->gcUnlock();
    errno = ok ? 0 : saved;
    return ok;
}

bool vnk_remove_output_file(ZSString* name) {
    const char* path = name->cString();
    if (special_file_p(path)) return true;
    return unlink(path) == 0 || errno == ENOENT;
}

ZSString* vnk_meta_description(VNKMeta* meta) {
    return vnk_format("%s %@.%@", meta->classp() ? "class" : "instance",
                      meta->unit()->vnkName()->internal(), meta->vnkName()->internal());
}

ZSString* vnk_extension_description(VNKExtension* extension) {
    ZSString* meta = vnk_meta_description(extension->meta());
    ZSString* name = extension->vnkName()->internal();
    if (!name) return vnk_format("main extension of %@", meta);
    return vnk_format("%@(%@)", meta, name);
}
