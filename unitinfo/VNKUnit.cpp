#include "unitinfo/VNKUnit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/unit_reader.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(VNKUnit);

int vnk_unit_mark = 0;
VNKUnit* single_unit = nullptr;
VNKUnitAcceptor* vnk_acceptor = nullptr;
bool vnk_lazy_classes = false;
int vnk_pending_class_count = 0;
uint32_t vnk_class_entry_serials = 0;

static ZSDictionary* units = nullptr;
static ZSDictionary* instances_by_name = nullptr;
// The names of the units whose files were read since the current load
// began; the newest is the last.
static ZSVector* pending_units = nullptr;
// About how many class entries the unit file being read has, from its size.
static uint32_t entries_expected = 0;
// The names whose unit files are being read: a file that does not define its
// unit and uses it again must not be read again.
static ZSVector* searching_units = nullptr;
// The names of the unit files opened in this run.
static ZSVector* unit_files_read = nullptr;

ZSDictionary* vnk_units() { return vnk_locked(units, ZSDictionary::dictionary); }
ZSDictionary* vnk_instances_by_name() {
    return vnk_locked(instances_by_name, ZSDictionary::dictionary);
}

static bool string_in(ZSVector* v, ZSString* name) {
    for (int i = 0; v && i < v->length(); ++i)
        if (v->_elementAtIndex(i)->compare(name) == 0) return true;
    return false;
}

static void forget_pending_names();

void vnk_forget_units() {
    forget_pending_names();
    vnk_forget(units);
    vnk_forget(instances_by_name);
    vnk_forget(pending_units);
    vnk_forget(searching_units);
    vnk_forget(unit_files_read);
    vnk_forget_input_files();
    vnk_acceptor = nullptr;
    single_unit = nullptr;
}

// --- The acceptor at the start of a unit file ---------------------------------

namespace {

// Makes the unit named by the file's header; nothing else comes before it
// (the grammar allows one unit per file).
struct VNKUnitClassAcceptor final : VNKUnitAcceptor {
    VNKUnitAcceptor* startUnitNamed(ZSString* name) override;
    VNKUnitAcceptor* usesUnit(ZSString*) override { VNK_CONSISTENCY_FAILURE(); }
    VNKUnitAcceptor* classInFilePosing(ZSString*, ZSString*, ZSCons*) override {
        VNK_CONSISTENCY_FAILURE();
    }
    VNKUnitAcceptor* extension(ZSString*, ZSString*, ZSString*, ZSString*, ZSCons*) override {
        VNK_CONSISTENCY_FAILURE();
    }
    VNKUnitAcceptor* endUnit() override { return this; }
};

// Takes the declarations of a unit file whose unit is registered already:
// they are dropped, the registered unit stays as it is.
struct VNKIgnoringAcceptor final : VNKUnitAcceptor {
    VNKUnitAcceptor* startUnitNamed(ZSString*) override { VNK_CONSISTENCY_FAILURE(); }
    VNKUnitAcceptor* usesUnit(ZSString*) override { return this; }
    VNKUnitAcceptor* classInFilePosing(ZSString*, ZSString*, ZSCons*) override { return this; }
    VNKUnitAcceptor* extension(ZSString*, ZSString*, ZSString*, ZSString*, ZSCons*) override {
        return this;
    }
    VNKUnitAcceptor* endUnit() override;
};

VNKUnitClassAcceptor class_acceptor;
VNKIgnoringAcceptor ignoring_acceptor;

VNKUnitAcceptor* VNKUnitClassAcceptor::startUnitNamed(ZSString* name) {
    if (VNKUnit::unitNamed(name)) {
        ::error("attempt to redefine unit `%@'", name);
        return &ignoring_acceptor;
    }
    ZSString* dir = nullptr;
    if (ZSString* file = static_cast<ZSString*>(current_file_name)) {
        const char* s = file->cString();
        const char* slash = strrchr(s, '/');
        if (slash) dir = ZSString::stringWithCString(s, int(slash - s));
    }
    return VNKUnit::unitWithName(name, dir);
}

VNKUnitAcceptor* VNKIgnoringAcceptor::endUnit() { return &class_acceptor; }

} // namespace

VNKUnitAcceptor* const vnk_unit_class_acceptor = &class_acceptor;

// --- Loading ------------------------------------------------------------------

VNKUnit* vnk_load_unit(ZSString* name) {
    VNKUnit* unit = VNKUnit::findUnitNamed(name);
    ZSVector* pending = vnk_locked(pending_units, ZSVector::vector);
    while (pending->length() > 0) {
        ZSString* next = static_cast<ZSString*>(pending->_elementAtIndex(pending->length() - 1));
        pending->removeElementsFromIndex(pending->length() - 1, 1);
        if (VNKUnit* u = VNKUnit::unitNamed(next)) u->resolvePosing();
    }
    return unit;
}

VNKUnit* VNKUnit::findUnitNamed(ZSString* name) {
    if (VNKUnit* unit = unitNamed(name)) return unit;
    ZSVector* searching = vnk_locked(searching_units, ZSVector::vector);
    if (string_in(searching, name)) return nullptr;
    searching->addElement(name);
    searchUnit(name, vnk_load_path);
    searching->removeElementsFromIndex(searching->length() - 1, 1);
    return unitNamed(name);
}

VNKUnit* VNKUnit::searchUnit(ZSString* name, ZSVector* path) {
    ZSString* filename = nullptr;
    if (vnk_read_unit_file(name, path, nullptr, vnk_unit_class_acceptor, &filename) < 0)
        return nullptr;
    VNKUnit* unit = unitNamed(name);
    if (!unit) ::error("`%@' fails to define the unit `%@'", filename, name);
    return unit;
}

int vnk_read_unit_file(ZSString* name, ZSVector* path, ZSString* extra, VNKUnitAcceptor* acceptor,
                       ZSString** filename) {
    ZSLocal<ZSString> file(vnk_format("%@.u", name));
    if (ZSString* found = vnk_search_file(file, path, name, extra)) file = found;
    if (filename) *filename = file;
    FILE* f = vnk_open_input_file(file->cString());
    if (!f) {
        ::error("%@: %s", file.get(), strerror(errno));
        return -1;
    }
    vnk_locked(unit_files_read, ZSVector::vector)->addElement(file.get());
    int result = vnk_parse_unit_stream(f, file, acceptor);
    if (fclose(f) != 0) ::warning("%@: close: %s", file.get(), strerror(errno));
    vnk_locked(pending_units, ZSVector::vector)->addElement(name);
    return result;
}

int vnk_parse_unit_stream(FILE* file, ZSString* filename, VNKUnitAcceptor* acceptor) {
    VNKUnitAcceptor* saved = vnk_acceptor;
    int result;
    uint32_t expected = entries_expected;
    {
        VNKFileReading reading(filename);
        vnk_acceptor = acceptor;
        // A one-line class entry takes some 24 bytes.
        struct stat st;
        entries_expected =
            fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (off_t(1) << 30)
                ? uint32_t(st.st_size / 24)
                : 0;
        vnk_unit_parse_file(file);
        result = error_count > 0 ? -1 : 0;
    }
    vnk_acceptor = saved;
    entries_expected = expected;
    return result;
}

// --- Input files ----------------------------------------------------------------

namespace {
struct FileIdentity {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileIdentity&) const = default;
};
struct FileIdentityHash {
    size_t operator()(const FileIdentity& f) const {
        return std::hash<uint64_t>()(uint64_t(f.ino) * 31 + uint64_t(f.dev));
    }
};
// The files opened for reading besides the unit files, each as the file
// opened and, when its name is a link, as the link itself.
std::unordered_set<FileIdentity, FileIdentityHash> files_read;

void note_identity(const struct stat& st) { files_read.insert({st.st_dev, st.st_ino}); }
} // namespace

void vnk_note_input_file(FILE* file, ZSString* name) {
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0) note_identity(st);
    if (name && name->cString() && lstat(name->cString(), &st) == 0) note_identity(st);
}

void vnk_note_input_name(ZSString* name) {
    struct stat st;
    if (!name || !name->cString()) return;
    if (stat(name->cString(), &st) == 0) note_identity(st);
    if (lstat(name->cString(), &st) == 0) note_identity(st);
}

void vnk_forget_input_files() { files_read.clear(); }

// Whether the input names the existing entry OUT, directly or through a link.
static bool names_entry(ZSObject* input, const struct stat& out) {
    ZSString* name = zs_cast<ZSString>(input);
    if (!name || !name->cString()) return false;
    struct stat in;
    if (stat(name->cString(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        return true;
    return lstat(name->cString(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool vnk_is_input_file(ZSString* name) {
    struct stat out;
    if (!name || !name->cString() || lstat(name->cString(), &out) != 0) return false;
    if (names_entry(current_file_name, out)) return true;
    for (int i = 0; unit_files_read && i < unit_files_read->length(); ++i)
        if (names_entry(unit_files_read->_elementAtIndex(i), out)) return true;
    return files_read.count({out.st_dev, out.st_ino}) > 0;
}

// --- Class entries made when first asked for ------------------------------------

namespace {

uint32_t hash_of(const char* s, uint32_t n) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i)
        h = (h ^ uint8_t(s[i])) * 16777619u;
    return h;
}

// Names (the bytes of live strings, not copied) to values, by open
// addressing; nothing is ever removed but all at once.
template <class V> class NameTable {
    struct Slot {
        const char* s;
        uint32_t n;
        uint32_t hash;
        V value;
    };

public:
    V* find(const char* s, uint32_t n) { return find(s, n, hash_of(s, n)); }
    V* find(const char* s, uint32_t n, uint32_t h) {
        if (slots_.empty()) return nullptr;
        Slot& slot = probe(s, n, h);
        return slot.s ? &slot.value : nullptr;
    }
    V* find(ZSString* name) { return find(name->cString(), uint32_t(name->length())); }
    // The value of a name known to be absent.
    V& add(const char* s, uint32_t n) { return add(s, n, hash_of(s, n)); }
    V& add(const char* s, uint32_t n, uint32_t h) {
        makeRoom();
        return addAt(probe(s, n, h), s, n, h);
    }
    V& add(ZSString* name) { return add(name->cString(), uint32_t(name->length())); }
    void addIfAbsent(ZSString* name) {
        if (!find(name)) add(name) = V();
    }
    void clear() {
        slots_.clear();
        mask_ = 0;
        count_ = 0;
    }

    // For a look-up followed by an add without probing twice: room for one
    // more name (a slot probed before may move), the slot of a name (its own,
    // or, with a null name, the free one where it goes), and the add there.
    void makeRoom() {
        if (2 * (count_ + 1) > slots_.size()) grow(slots_.empty() ? 16 : 2 * slots_.size());
    }
    // Room for N more names at once.
    void reserve(uint32_t n) {
        size_t size = slots_.empty() ? 16 : slots_.size();
        while (2 * (size_t(count_) + n + 1) > size)
            size *= 2;
        if (size > slots_.size()) grow(size);
    }
    Slot& probe(const char* s, uint32_t n, uint32_t h) {
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (!slot.s || (slot.hash == h && slot.n == n && memcmp(slot.s, s, n) == 0))
                return slot;
        }
    }
    V& addAt(Slot& slot, const char* s, uint32_t n, uint32_t h) {
        ++count_;
        slot = {s, n, h, V()};
        return slot.value;
    }

private:
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    uint32_t count_ = 0;

    void grow(size_t size) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(size, Slot{});
        mask_ = slots_.size() - 1;
        for (Slot& slot : old)
            if (slot.s) {
                size_t i = slot.hash & mask_;
                while (slots_[i].s)
                    i = (i + 1) & mask_;
                slots_[i] = slot;
            }
    }
};

// The entries of one class name not made yet, in the order of their serials.
struct NameEntries {
    VNKPendingClass* first;
    VNKPendingClass* last;
};

// Every name that instances_by_name holds or that an entry not made yet will
// enter there (filled when the first entry waits).
NameTable<NameEntries>* class_names = nullptr;

// The key of a file entry, as vnk_strip_extension of the basename makes it,
// and the number of strings that making it allocates.
const char* file_key(const char* s, int len, uint32_t* n, uint32_t* strings) {
    // From the end back to the last slash, noting the last dot after it.
    int dot = -1;
    int i = len - 1;
    for (; i >= 0 && s[i] != '/'; --i)
        if (s[i] == '.' && dot < 0) dot = i;
    *strings = (i >= 0 ? 1 : 0) + (dot >= 0 ? 1 : 0);
    *n = uint32_t((dot >= 0 ? dot : len) - (i + 1));
    return s + i + 1;
}

// Values in blocks that never move, in the order they were added.
template <class T, size_t N> class Blocks {
public:
    T& emplace_back() {
        if (blocks_.empty() || used_ == N) {
            blocks_.emplace_back(new T[N]);
            used_ = 0;
        }
        return blocks_.back()[used_++];
    }
    template <class F> void forEach(F f) {
        for (size_t b = 0; b < blocks_.size(); ++b)
            for (size_t i = 0, n = b + 1 == blocks_.size() ? used_ : N; i < n; ++i)
                f(blocks_[b][i]);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0;
};

} // namespace

struct VNKPendingClass {
    VNKUnit* unit;
    // The entry's strings, or null until it is made when it came as bytes.
    ZSString* cls;
    ZSString* file;
    // The class name's bytes; with null strings, the file string's as written.
    const char* name;
    const char* file_text;
    uint32_t name_length;
    uint32_t file_text_length;
    // The unit file being read, and its line, when the entry came.
    ZSObject* source;
    VNKPendingClass* next_of_name;
    uint32_t first_serial;
    uint32_t serials;
    int line;
    bool made;
};

struct VNKPendingClasses {
    Blocks<VNKPendingClass, 64> entries;
    // Every class and file key of the unit: the entry not made yet, or null.
    NameTable<VNKPendingClass*> classes;
    NameTable<VNKPendingClass*> files;
    // The bytes of the entries that came as bytes, in blocks that never move.
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    size_t left = 0;

    const char* copy(const char* s, size_t n) {
        if (n > left) {
            size_t size = n > 16384 ? n : 16384;
            blocks.emplace_back(new char[size]);
            free = blocks.back().get();
            left = size;
        }
        char* out = free;
        memcpy(out, s, n);
        free += n;
        left -= n;
        return out;
    }
};

// The serials the two strings of a class entry take (learnt from the first).
static uint32_t entry_string_serials = 0;

static void forget_pending_names() {
    delete class_names;
    class_names = nullptr;
    vnk_pending_class_count = 0;
    vnk_class_entry_serials = 0;
    entry_string_serials = 0;
}

static NameTable<NameEntries>* names_table() {
    if (class_names) return class_names;
    class_names = new NameTable<NameEntries>();
    ZSDictionary* named = vnk_instances_by_name();
    unsigned bucket = 0;
    int depth = 0;
    while (ZSObject* key = named->_keyAtIndex(bucket, depth))
        class_names->addIfAbsent(static_cast<ZSString*>(key));
    return class_names;
}

VNKPendingClasses* VNKUnit::pendingClasses() {
    if (pending_) return pending_;
    pending_ = new VNKPendingClasses();
    // Tables made as large as the unit's entries need, not grown on the way.
    pending_->files.reserve(entries_expected + uint32_t(files_->length()));
    pending_->classes.reserve(entries_expected + uint32_t(instances_->length()));
    names_table()->reserve(entries_expected);
    unsigned bucket = 0;
    int depth = 0;
    while (ZSObject* key = files_->_keyAtIndex(bucket, depth))
        pending_->files.addIfAbsent(static_cast<ZSString*>(key));
    bucket = 0;
    depth = 0;
    while (ZSObject* key = instances_->_keyAtIndex(bucket, depth))
        pending_->classes.addIfAbsent(static_cast<ZSString*>(key));
    return pending_;
}

// The entry's objects, with its serials, in the state the unit file was
// read in (the companions note where they were made).
static void make_one(VNKPendingClass* e) {
    e->made = true;
    --vnk_pending_class_count;
    e->unit->unordered_ = true;
    int line = current_line;
    ZSObject* file = current_file_name;
    current_line = e->line;
    current_file_name = e->source;
    {
        ZSSerialReplay replay(e->first_serial);
        ZSString* cls = e->cls;
        ZSString* file = e->file;
        if (!cls) {
            // The strings the scanner would have made first.
            cls = ZSString::stringWithCString(e->name, int(e->name_length));
            file = vnk_unescape_string(e->file_text, int(e->file_text_length), '"', nullptr);
        }
        e->unit->makeClassEntry(cls, file);
        if (replay.used() != e->serials) VNK_CONSISTENCY_FAILURE();
    }
    current_line = line;
    current_file_name = file;
}

// The entries of the same name that come before it first: the first of a
// name makes its vector of instances_by_name.
void vnk_make_pending_class(VNKPendingClass* entry) {
    if (entry->made) return;
    NameEntries* named = class_names ? class_names->find(entry->name, entry->name_length) : nullptr;
    if (!named) VNK_CONSISTENCY_FAILURE();
    for (VNKPendingClass* e = named->first; e; e = e->next_of_name) {
        if (!e->made) make_one(e);
        if (e == entry) return;
    }
}

// The entries of NAME made before SERIAL (all of them by default).
static void make_pending_named(ZSString* name, uint32_t serial = UINT32_MAX) {
    if (!vnk_pending_class_count) return;
    NameEntries* named = class_names ? class_names->find(name) : nullptr;
    for (VNKPendingClass* e = named ? named->first : nullptr; e && e->first_serial < serial;
         e = e->next_of_name)
        if (!e->made) make_one(e);
}

void VNKUnit::makePendingClasses() {
    if (!pending_) return;
    pending_->entries.forEach([](VNKPendingClass& e) {
        if (!e.made) vnk_make_pending_class(&e);
    });
}

void vnk_make_pending_classes() {
    if (!vnk_pending_class_count) return;
    ZSDictionary* all = vnk_units();
    unsigned bucket = 0;
    int depth = 0;
    while (ZSObject* unit = all->_valueAtIndex(bucket, depth))
        static_cast<VNKUnit*>(unit)->makePendingClasses();
}

// Files and classes go into their dictionaries in the order of their serials
// when made at once: the same insertions in that order give the same chains.
static void reinsert_in_serial_order(ZSDictionary* d) {
    std::vector<std::pair<ZSObject*, ZSObject*>> entries;
    unsigned bucket = 0;
    int depth = 0;
    while (ZSDictionaryEntry* e = d->_elementAtIndex(bucket, depth))
        entries.emplace_back(e->key, e->value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second->_zsobject_serial < b.second->_zsobject_serial;
    });
    zs_table_free(d->buckets, d->nbucket);
    d->buckets = nullptr;
    d->nbucket = 0;
    d->nobject = 0;
    for (auto& [key, value] : entries)
        d->setObject(value, key);
}

void VNKUnit::restoreOrder() {
    makePendingClasses();
    if (!unordered_) return;
    unordered_ = false;
    reinsert_in_serial_order(files_);
    reinsert_in_serial_order(instances_);
}

bool VNKUnit::deferClassEntry(ZSString* cls, ZSString* file, const char* name, uint32_t nameLength,
                              const char* fileText, uint32_t fileTextLength) {
    if (!vnk_state_class || !vnk_any_instance) return false;
    // Bytes wait only once an entry made at once told the serials they take.
    if (!cls && (!vnk_class_entry_serials || !entry_string_serials)) return false;
    VNKPendingClasses* pending = pendingClasses();
    uint32_t keyLength, strings;
    const char* key = cls ? file_key(file->cString(), file->length(), &keyLength, &strings)
                          : file_key(fileText + 1, int(fileTextLength) - 2, &keyLength, &strings);
    // Each name hashed once for the three tables.
    uint32_t nameHash = hash_of(name, nameLength);
    uint32_t keyHash = hash_of(key, keyLength);
    // Each table probed once, its slot then taken if the entry waits.
    pending->classes.makeRoom();
    pending->files.makeRoom();
    auto& classSlot = pending->classes.probe(name, nameLength, nameHash);
    if (classSlot.s) return false;
    auto& fileSlot = pending->files.probe(key, keyLength, keyHash);
    if (fileSlot.s) return false;
    NameTable<NameEntries>* names = names_table();
    names->makeRoom();
    auto& nameSlot = names->probe(name, nameLength, nameHash);
    NameEntries* named = nameSlot.s ? &nameSlot.value : nullptr;
    // A new name makes its vector in instances_by_name.
    uint32_t extra = strings + (named ? 0 : 1);
    if (!vnk_class_entry_serials) {
        // The first such entry is made at once, and tells how many serials
        // the others keep.
        uint32_t before = zs_reserve_serials(0);
        makeClassEntry(cls, file);
        vnk_class_entry_serials = zs_reserve_serials(0) - before - extra;
        return true;
    }
    if (!cls) {
        // The names in the tables are the copies' bytes; the strings take
        // their serials first.
        const char* text;
        if (fileText >= name + nameLength && fileText - name <= 64) {
            // Close together, as in the scanner's buffer: copied as one piece.
            const char* span = pending->copy(name, size_t(fileText + fileTextLength - name));
            text = span + (fileText - name);
            name = span;
        } else {
            text = pending->copy(fileText, fileTextLength);
            name = pending->copy(name, nameLength);
        }
        key = text + (key - fileText);
        fileText = text;
        extra += entry_string_serials;
    }
    VNKPendingClass& e = pending->entries.emplace_back();
    uint32_t count = vnk_class_entry_serials + extra;
    e = {this,           cls,
         file,           name,
         fileText,       nameLength,
         fileTextLength, current_file_name,
         nullptr,        zs_reserve_serials(count),
         count,          current_line,
         false};
    if (cls) {
        zs_barrier(this, cls);
        zs_barrier(this, file);
    }
    zs_barrier(this, current_file_name);
    pending->classes.addAt(classSlot, name, nameLength, nameHash) = &e;
    pending->files.addAt(fileSlot, key, keyLength, keyHash) = &e;
    if (!named) {
        named = &names->addAt(nameSlot, name, nameLength, nameHash);
        *named = {&e, &e};
    } else if (named->last) {
        named->last->next_of_name = &e;
        named->last = &e;
    } else {
        *named = {&e, &e};
    }
    ++vnk_pending_class_count;
    return true;
}

void VNKUnit::makeClassEntry(ZSString* cls, ZSString* file) {
    ZSString* key = vnk_strip_extension(file->basename());
    VNKFile* f =
        VNKFile::fileWithName(VNKName::pendingName(file, VNKName::interface_form, this, key), this);
    addFile(f, key);
    VNKInstance* meta = VNKMeta::instanceAndClassWithName(cls, this);
    addInstance(meta);
    VNKExtension::extensionWithName(nullptr, f, meta);
    VNKExtension::extensionWithName(nullptr, f, meta->itsClass());
}

void VNKUnit::dealloc() {
    delete pending_;
    pending_ = nullptr;
    Super::dealloc();
}

// --- Registry -----------------------------------------------------------------

VNKUnit* VNKUnit::unitNamed(ZSString* name) {
    return static_cast<VNKUnit*>(vnk_units()->objectForKey(name));
}

VNKUnit* VNKUnit::unitWithName(ZSString* name, ZSString* directory) {
    VNKUnit* unit = gcAlloc<VNKUnit>()->initWithName(name, directory);
    vnk_units()->setObject(unit, name);
    return unit;
}

ZSVector* VNKUnit::instancesNamed(ZSString* name) {
    make_pending_named(name);
    return static_cast<ZSVector*>(vnk_instances_by_name()->objectForKey(name));
}

VNKUnit* VNKUnit::initWithName(ZSString* name, ZSString* directory) {
    VNKEntity::initWithName(VNKName::nameWithInternal(name));
    dir_.set(this, directory);
    files_.set(this, ZSDictionary::dictionary());
    instances_.set(this, ZSDictionary::dictionary());
    extensions_.set(this, ZSVector::vector());
    units_used_.set(this, ZSVector::vector());
    return this;
}

ZSEnumerator* VNKUnit::files() {
    restoreOrder();
    return files_->valueEnumerator();
}
ZSEnumerator* VNKUnit::extensions() {
    restoreOrder();
    return extensions_->enumerator();
}
ZSEnumerator* VNKUnit::instances() {
    restoreOrder();
    return instances_->valueEnumerator();
}

VNKFile* VNKUnit::fileNamed(ZSString* name) {
    return fileWithKey(vnk_strip_extension(name->basename()));
}

VNKFile* VNKUnit::fileWithKey(ZSString* key) {
    if (pending_)
        if (VNKPendingClass** e = pending_->files.find(key); e && *e) vnk_make_pending_class(*e);
    return static_cast<VNKFile*>(files_->objectForKey(key));
}

void VNKUnit::addExtension(VNKExtension* extension) {
    vnk_add_in_serial_order(extensions_, extension);
}

void VNKUnit::addFile(VNKFile* file, ZSString* key) {
    files_->setObject(file, key);
    if (pending_) pending_->files.addIfAbsent(key);
}

VNKInstance* VNKUnit::instanceNamed(ZSString* name) {
    if (pending_)
        if (VNKPendingClass** e = pending_->classes.find(name); e && *e) vnk_make_pending_class(*e);
    return static_cast<VNKInstance*>(instances_->objectForKey(name));
}

VNKInstance* VNKUnit::findInstanceNamed(ZSString* name) {
    return findInstanceNamed(name, ++vnk_unit_mark);
}

VNKInstance* VNKUnit::findInstanceNamed(ZSString* name, int generation) {
    if (mark == generation) return nullptr;
    mark = generation;
    if (VNKInstance* own = instanceNamed(name)) return own;
    VNKInstance* found = nullptr;
    for (int i = 0; i < units_used_->length(); ++i) {
        VNKUnit* used = static_cast<VNKUnit*>(units_used_->_elementAtIndex(i));
        VNKInstance* meta = used->findInstanceNamed(name, generation);
        if (!meta) continue;
        if (found) {
            ::error("ambiguous reference to %@", name);
            return nullptr;
        }
        found = meta;
    }
    return found;
}

void VNKUnit::addInstance(VNKInstance* instance) {
    ZSString* name = instance->vnkName()->internal();
    instances_->setObject(instance, name);
    if (pending_) pending_->classes.addIfAbsent(name);
    // The earlier entries of the name come first, as when made at once.
    make_pending_named(name, instance->_zsobject_serial);
    ZSDictionary* named = vnk_instances_by_name();
    ZSVector* same = static_cast<ZSVector*>(named->objectForKey(name));
    if (!same) {
        same = ZSVector::vector();
        named->setObject(same, name);
        if (class_names) class_names->addIfAbsent(name);
    }
    vnk_add_in_serial_order(same, instance);
}

VNKInstance* VNKUnit::metaWithName(ZSString* name) {
    if (VNKInstance* existing = instanceNamed(name)) {
        ::error("attempt to add duplicate class `%@' to unit `%@'", name, vnkName()->internal());
        return existing;
    }
    VNKInstance* instance = VNKMeta::instanceAndClassWithName(name, this);
    addInstance(instance);
    return instance;
}

bool VNKUnit::dependsOn(VNKUnit* unit) { return dependsOn(unit, ++vnk_unit_mark); }

bool VNKUnit::dependsOn(VNKUnit* unit, int generation) {
    if (mark == generation) return false;
    mark = generation;
    if (this == unit) return true;
    for (int i = 0; i < units_used_->length(); ++i) {
        VNKUnit* used = static_cast<VNKUnit*>(units_used_->_elementAtIndex(i));
        if (used == unit || used->dependsOn(unit, generation)) return true;
    }
    return false;
}

ZSCons* VNKUnit::orderedUnits(ZSCons* list) { return orderedUnits(list, ++vnk_unit_mark); }

ZSCons* VNKUnit::orderedUnits(ZSCons* list, int generation) {
    if (mark == generation) return list;
    mark = generation;
    ZSLocal<ZSCons> result(list);
    for (int i = 0; i < units_used_->length(); ++i)
        result = static_cast<VNKUnit*>(units_used_->_elementAtIndex(i))
                     ->orderedUnits(result.get(), generation);
    ZSCons* cell = ZSCons::cons(this, nullptr);
    if (!result) return cell;
    result->nconc(cell);
    return result;
}

void VNKUnit::addSuperReferenceFrom(VNKMeta* from, VNKMeta* to) {
    if (!super_refs_) super_refs_.set(this, ZSDictionary::dictionary());
    ZSSet* set = static_cast<ZSSet*>(super_refs_->objectForKey(from));
    if (!set) {
        set = ZSSet::set();
        super_refs_->setObject(set, from);
    }
    set->addElement(to);
}

// --- Posing -------------------------------------------------------------------

static ZSString* unit_name(VNKMeta* meta) { return meta->unit()->vnkName()->internal(); }
static ZSString* meta_name(VNKMeta* meta) { return meta->vnkName()->internal(); }

// A meta poses as at most one other, and a poser chain must not lead back to
// itself: such a request is reported and skipped.
static bool posing_allowed(VNKMeta* poser, VNKMeta* posed) {
    if (poser->posed()) {
        ::error("%@.%@ cannot pose as %@.%@: it already poses as %@.%@", unit_name(poser),
                meta_name(poser), unit_name(posed), meta_name(posed), unit_name(poser->posed()),
                meta_name(poser->posed()));
        return false;
    }
    for (VNKMeta* m = posed; m; m = m->poser())
        if (poser->posingChainHolds(m)) {
            ::error("%@.%@ posing %@.%@ makes a posing cycle", unit_name(poser), meta_name(poser),
                    unit_name(posed), meta_name(posed));
            return false;
        }
    return true;
}

void VNKUnit::append_poser(VNKMeta* poser, VNKMeta* posed) {
    posed->setPoser(poser);
    ZSCons* cell = ZSCons::cons(ZSCons::cons(poser, posed), nullptr);
    if (posers_)
        posers_->nconc(cell);
    else
        posers_.set(this, cell);
}

// Each request is reported at the unit-file line that made it: it is
// resolved once every unit file of the load has been read.
void VNKUnit::resolvePosing() {
    while (ZSCons* request = posing_) {
        posing_.set(this, zs_cast<ZSCons>(request->cdr.get()));
        ZSCons* item = static_cast<ZSCons*>(request->car.get());
        ZSCons* entry = static_cast<ZSCons*>(item->car.get());
        ZSCons* position = static_cast<ZSCons*>(item->cdr.get());
        ZSObject* file = current_file_name;
        int line = current_line;
        current_file_name = position->car.get();
        current_line = static_cast<ZSNumber*>(position->cdr.get())->intValue();
        VNKMeta* poser = static_cast<VNKExtension*>(entry->car.get())->meta();
        for (ZSCons* names = zs_cast<ZSCons>(entry->cdr.get()); names;
             names = zs_cast<ZSCons>(names->cdr.get())) {
            ZSString* unitName = nullptr;
            ZSString* className;
            if (ZSCons* pair = zs_cast<ZSCons>(names->car.get())) {
                unitName = static_cast<ZSString*>(pair->car.get());
                className = static_cast<ZSString*>(pair->cdr.get());
            } else {
                className = static_cast<ZSString*>(names->car.get());
            }
            VNKInstance* posed =
                vnk_resolve_meta_reference(unitName, this, instancesNamed(className));
            if (!posed || !posing_allowed(poser, posed)) continue;
            if (poser->poser()) {
                VNKMeta* end = poser->posedSelf();
                ::warning("%@.%@ posing %@.%@ actually poses %@.%@", unit_name(posed),
                          meta_name(posed), unit_name(poser), meta_name(poser), unit_name(end),
                          meta_name(end));
            }
            append_poser(poser, posed);
            append_poser(poser->itsClass(), posed->itsClass());
        }
        current_file_name = file;
        current_line = line;
    }
}

// --- The acceptor -------------------------------------------------------------

VNKUnitAcceptor* VNKUnitAcceptor::classInFileText(const char* cls, int clsLength, const char* file,
                                                  int fileLength) {
    ZSString* name = ZSString::stringWithCString(cls, clsLength);
    return classInFilePosing(name, vnk_unescape_string(file, fileLength, '"', nullptr), nullptr);
}

VNKUnitAcceptor* VNKUnit::startUnitNamed(ZSString*) { VNK_CONSISTENCY_FAILURE(); }

VNKUnitAcceptor* VNKUnit::usesUnit(ZSString* name) {
    VNKUnit* used = findUnitNamed(name);
    if (used) {
        units_used_->addElement(used);
        if (used->dependsOn(this))
            ::error("circular dependency between units `%@' and `%@'", vnkName()->internal(), name);
    }
    return this;
}

VNKUnitAcceptor* VNKUnit::classInFilePosing(ZSString* cls, ZSString* file, ZSCons* posing) {
    return extension(nullptr, file, cls, vnkName()->internal(), posing);
}

VNKUnitAcceptor* VNKUnit::extension(ZSString* extension, ZSString* file, ZSString* cls,
                                    ZSString* unit, ZSCons* posing) {
    if (vnk_lazy_classes && !extension && !posing && file && unit == vnkName()->internal() &&
        deferClassEntry(cls, file, cls->cString(), uint32_t(cls->length()), nullptr, 0))
        return this;
    if (unit && !unitNamed(unit)) {
        ::error("unknown unit `%@'", unit);
        return this;
    }
    ZSString* key;
    ZSString* implementation;
    if (file) {
        key = vnk_strip_extension(file->basename());
        implementation = file;
    } else {
        key = extension ? extension : cls;
        implementation = vnk_format("%@t", key);
    }
    // Looked up by the key itself: a dotted key must not be stripped again.
    VNKFile* f = fileWithKey(key);
    if (!f) {
        f = VNKFile::fileWithName(
            VNKName::pendingName(implementation, VNKName::interface_form, this, key), this);
        addFile(f, key);
    }
    VNKMeta* meta = vnk_resolve_meta_reference(unit, this, instancesNamed(cls));
    if (!extension && meta && meta->mainExtension() && meta->unit() == this) {
        ::error("attempt to redefine class `%@' in `%@'", cls, file);
        ::note("class `%@' already defined in `%@'", cls,
               meta->mainExtension()->container()->interfaceFilename());
        return this;
    }
    if (extension && meta) {
        if (VNKExtension* existing = meta->extensionNamed(extension)) {
            ::error("attempt to redefine %@(%@) in `%@'", cls, extension, file);
            ::note("%@(%@) already defined in `%@'", cls, extension,
                   existing->container()->interfaceFilename());
            return this;
        }
    }
    if (!meta) meta = metaWithName(cls);
    VNKExtension* instanceSide = VNKExtension::extensionWithName(extension, f, meta);
    VNKExtension::extensionWithName(extension, f, meta->itsClass());
    if (posing) {
        ZSCons* position = ZSCons::cons(current_file_name, ZSNumber::numberWithInt(current_line));
        ZSCons* item = ZSCons::cons(ZSCons::cons(instanceSide, posing), position);
        posing_.set(this, ZSCons::cons(item, posing_.get()));
    }
    return this;
}

VNKUnitAcceptor* VNKUnit::classInFileText(const char* cls, int clsLength, const char* file,
                                          int fileLength) {
    // A waiting entry makes its strings only when it is made.
    if (vnk_lazy_classes &&
        deferClassEntry(nullptr, nullptr, cls, uint32_t(clsLength), file, uint32_t(fileLength)))
        return this;
    uint32_t before = zs_reserve_serials(0);
    ZSString* name = ZSString::stringWithCString(cls, clsLength);
    ZSString* fileString = vnk_unescape_string(file, fileLength, '"', nullptr);
    entry_string_serials = zs_reserve_serials(0) - before;
    return classInFilePosing(name, fileString, nullptr);
}

VNKUnitAcceptor* VNKUnit::endUnit() { return vnk_unit_class_acceptor; }

void VNKUnit::gcReference() {
    dir_.mark();
    files_.mark();
    instances_.mark();
    extensions_.mark();
    units_used_.mark();
    posing_.mark();
    posers_.mark();
    super_refs_.mark();
    if (pending_)
        pending_->entries.forEach([](VNKPendingClass& e) {
            if (e.cls) e.cls->gcMark();
            if (e.file) e.file->gcMark();
            if (e.source) e.source->gcMark();
        });
    Super::gcReference();
}

// --- Class-name resolution ----------------------------------------------------

VNKInstance* vnk_resolve_meta_reference(ZSString* unitName, VNKUnit* unit, ZSVector* candidates) {
    VNKUnit* in = unit;
    if (unitName) {
        in = VNKUnit::unitNamed(unitName);
        if (!in) ::error("no known unit: `%@'", unitName);
    }
    if (!candidates || candidates->length() == 0) return nullptr;
    VNKInstance* first = static_cast<VNKInstance*>(candidates->_elementAtIndex(0));
    if (candidates->length() == 1) return !unitName || first->unit() == in ? first : nullptr;
    if (!in) return nullptr;
    if (unitName) return in->instanceNamed(first->vnkName()->internal());
    return unit->findInstanceNamed(first->vnkName()->internal());
}

VNKMeta* vnk_find_meta(ZSString* unitName, ZSString* className, bool classSide) {
    VNKUnit* unit = VNKUnit::unitNamed(unitName);
    if (!unit) {
        ::error("no unit `%@'", unitName);
        return nullptr;
    }
    VNKInstance* instance = unit->instanceNamed(className);
    if (!instance) {
        ::error("no class `%@.%@'", unitName, className);
        return nullptr;
    }
    return classSide ? instance->itsClass() : instance;
}
