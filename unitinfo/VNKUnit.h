// Units: the registry, the loading of unit files along the load path, the
// acceptor that records what a unit file declares, posing resolution and
// the unit-level queries.
#pragma once

#include <cstdint>
#include <cstdio>

#include "unitinfo/VNKEntity.h"

class ZSCons;
class ZSDictionary;
class ZSEnumerator;
class ZSSet;
class VNKInstance;
struct VNKPendingClass;
struct VNKPendingClasses;

// What the unit-file parser hands each declaration to. Each operation answers
// the acceptor for what follows in the file.
class VNKUnitAcceptor {
public:
    virtual VNKUnitAcceptor* startUnitNamed(ZSString* name) = 0;
    virtual VNKUnitAcceptor* usesUnit(ZSString* name) = 0;
    virtual VNKUnitAcceptor* classInFilePosing(ZSString* cls, ZSString* file, ZSCons* posing) = 0;
    // A plain class entry given as the bytes of its class name and of its
    // file string as written (quotes included, no escape or newline): by
    // default the strings the scanner would have made, then the call above.
    virtual VNKUnitAcceptor* classInFileText(const char* cls, int clsLength, const char* file,
                                             int fileLength);
    virtual VNKUnitAcceptor* extension(ZSString* extension, ZSString* file, ZSString* cls,
                                       ZSString* unit, ZSCons* posing) = 0;
    virtual VNKUnitAcceptor* endUnit() = 0;

protected:
    ~VNKUnitAcceptor() = default;
};

// The acceptor at the start of every unit file (it makes the unit), and the
// one receiving the declarations of the unit file being parsed.
extern VNKUnitAcceptor* const vnk_unit_class_acceptor;
extern VNKUnitAcceptor* vnk_acceptor;

// The registry (unit name -> unit), the instance metas of each class name in
// all units, and the generation counter of unit walks.
ZSDictionary* vnk_units();
ZSDictionary* vnk_instances_by_name();
extern int vnk_unit_mark;
// With -1: the unit whose name goes into selector, argument-type and super
// reference names.
extern VNKUnit* single_unit;
// Whether a plain class entry of a unit file (no extension, no posing) makes
// its file, metas and extensions only when first asked for (the compiler
// sets it: one compilation uses few of its unit's classes). Each such entry
// keeps the serials its objects would have had, and every registry keeps
// the order it would have had; enumerating a unit's classes, files or
// extensions, or all metas, makes them all first.
extern bool vnk_lazy_classes;
// The entries waiting, and the serials each takes (learnt from the first).
extern int vnk_pending_class_count;
extern uint32_t vnk_class_entry_serials;

class VNKUnit : public VNKEntity, public VNKUnitAcceptor {
    ZS_CLASS(VNKUnit, VNKEntity)
public:
    ZSRef<ZSString> dir_;
    ZSRef<ZSDictionary> files_;
    ZSRef<ZSDictionary> instances_;
    ZSRef<ZSVector> extensions_;
    ZSRef<ZSVector> units_used_;
    ZSRef<ZSCons> posing_;
    ZSRef<ZSCons> posers_;
    ZSRef<ZSDictionary> super_refs_;
    // The class entries not made yet, with the names of every class and
    // file of the unit (plain memory; null until the first such entry).
    VNKPendingClasses* pending_ = nullptr;
    int mark = 0;
    // A class made late went into files_ and instances_ after classes that
    // come later in the unit file: enumerating them first restores the order.
    bool unordered_ = false;

    // The registered unit, else the unit read from its file along the load
    // path (as far as it was read), else null.
    static VNKUnit* findUnitNamed(ZSString* name);
    static VNKUnit* searchUnit(ZSString* name, ZSVector* path);
    static VNKUnit* unitNamed(ZSString* name);
    static VNKUnit* unitWithName(ZSString* name, ZSString* directory);
    static ZSVector* instancesNamed(ZSString* name);

    VNKUnit* initWithName(ZSString* name, ZSString* directory);

    ZSString* directory() const { return dir_; }
    ZSVector* unitsUsed() const { return units_used_; }
    ZSCons* posers() const { return posers_; }
    ZSDictionary* superReferences() const { return super_refs_; }
    ZSEnumerator* files();
    ZSEnumerator* extensions();
    ZSEnumerator* instances();

    // The file whose key is the name's base name without its extension.
    VNKFile* fileNamed(ZSString* name);
    VNKFile* fileWithKey(ZSString* key);
    // Enters an extension, a file or a class made in the unit.
    void addExtension(VNKExtension* extension);
    void addFile(VNKFile* file, ZSString* key);
    VNKInstance* instanceNamed(ZSString* name);
    VNKInstance* findInstanceNamed(ZSString* name);
    VNKInstance* findInstanceNamed(ZSString* name, int generation);
    void addInstance(VNKInstance* instance);
    VNKInstance* metaWithName(ZSString* name);
    bool dependsOn(VNKUnit* unit);
    bool dependsOn(VNKUnit* unit, int generation);
    ZSCons* orderedUnits(ZSCons* list);
    ZSCons* orderedUnits(ZSCons* list, int generation);
    void addSuperReferenceFrom(VNKMeta* from, VNKMeta* to);
    void resolvePosing();

    ZSString* outputDefinitionName();

    // The acceptor.
    VNKUnitAcceptor* startUnitNamed(ZSString* name) override;
    VNKUnitAcceptor* usesUnit(ZSString* name) override;
    VNKUnitAcceptor* classInFilePosing(ZSString* cls, ZSString* file, ZSCons* posing) override;
    VNKUnitAcceptor* classInFileText(const char* cls, int clsLength, const char* file,
                                     int fileLength) override;
    VNKUnitAcceptor* extension(ZSString* extension, ZSString* file, ZSString* cls, ZSString* unit,
                               ZSCons* posing) override;
    VNKUnitAcceptor* endUnit() override;

    // Makes the class entries of the unit not made yet.
    void makePendingClasses();
    // The objects of the class entry CLS in FILE, made at once or later.
    void makeClassEntry(ZSString* cls, ZSString* file);

    void gcReference() override;
    void dealloc() override;

private:
    // Whether the entry can wait, and then keeps it: its strings, or with
    // null strings the bytes they are made from (see classInFileText).
    bool deferClassEntry(ZSString* cls, ZSString* file, const char* name, uint32_t nameLength,
                         const char* fileText, uint32_t fileTextLength);
    VNKPendingClasses* pendingClasses();
    void restoreOrder();
    // Sets the poser of the posed meta and records the pair in posers.
    void append_poser(VNKMeta* poser, VNKMeta* posed);
};

// Forgets every unit, the instance metas by name and the unit files read
// (vnk_reset_model).
void vnk_forget_units();
// Makes every class entry not made yet, of all units.
void vnk_make_pending_classes();
// Loads a unit and what it uses, then resolves the posing requests of every
// unit file read meanwhile. Answers the unit or null.
VNKUnit* vnk_load_unit(ZSString* name);
// Reads NAME.u found along the path; *filename receives the name used.
// Answers -1 when the file could not be opened or had errors, else 0.
int vnk_read_unit_file(ZSString* name, ZSVector* path, ZSString* extra, VNKUnitAcceptor* acceptor,
                       ZSString** filename);
// Whether the name is an existing file that this run reads, compared as
// files, links included: the file being read, a unit file read, or a file
// noted as read or to be read.
bool vnk_is_input_file(ZSString* name);
// Notes the file opened for reading under NAME: the file itself and, when
// the name is a link, the link.
void vnk_note_input_file(FILE* file, ZSString* name);
// Notes the file that NAME names, and the name's entry, as one to be read.
void vnk_note_input_name(ZSString* name);
// Forgets the files noted (vnk_forget_units does it too).
void vnk_forget_input_files();
// The per-file protocol around the parse of one open unit file.
int vnk_parse_unit_stream(FILE* file, ZSString* filename, VNKUnitAcceptor* acceptor);
// The class meant by a possibly unit-qualified name among the candidates.
VNKInstance* vnk_resolve_meta_reference(ZSString* unitName, VNKUnit* unit, ZSVector* candidates);
// UNIT's own class NAME (its class side with classSide), or null, reported.
VNKMeta* vnk_find_meta(ZSString* unitName, ZSString* className, bool classSide);
