// Class sequences and dispatch buckets: which method implements each
// selector for every meta, and the shared 16-slot rows of the dispatch
// tables.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "resolver/resolver.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"
#include "unitinfo/utilities.h"

// Null until generateClassSequences has run. A meta's seq_index is its position in the sequence it
// was last put in.
ZSVector* instance_sequence = nullptr;
ZSVector* class_sequence = nullptr;
ZSCons* deferred_instances = nullptr;
ZSCons* non_deferred_instances = nullptr;
// Also the number the next new bucket gets: numbers run from 0 in the order the buckets are
// written.
int bucket_count = 0;

// --- Class sequences ---------------------------------------------------------------

ZSCons* VRZMeta::generateClassSequence(ZSCons* list, bool stateOnly, int generation) {
    // A meta goes in front of the list after all its subs, so supers precede subs and a shared sub
    // appears once. With A over B and C, and D below both, the list grows as (D), (B D), (C B D),
    // (A C B D).
    if (mark == generation) return list;
    mark = generation;
    VNKMeta* t = structure_;
    if (!stateOnly)
        for (int i = 0; i < t->numBehaviourSubs(); ++i)
            list = rz(static_cast<VNKMeta*>(t->behaviourSubs()->_elementAtIndex(i)))
                       ->generateClassSequence(list, stateOnly, generation);
    for (int i = 0; i < t->numStateSubs(); ++i)
        list = rz(static_cast<VNKMeta*>(t->stateSubs()->_elementAtIndex(i)))
                   ->generateClassSequence(list, stateOnly, generation);
    return ZSCons::cons(this, list);
}

static ZSVector* sequence_from(VNKMeta* top) {
    // A fresh generation number makes the marks left by earlier walks invalid, so no clearing pass
    // is needed.
    ZSCons* list = rz(top)->generateClassSequence(nullptr, false, ++vnk_meta_mark);
    ZSVector* v = ZSVector::vector();
    for (ZSObject* c = list; c; c = static_cast<ZSCons*>(c)->cdr.get()) {
        VRZMeta* m = static_cast<VRZMeta*>(static_cast<ZSCons*>(c)->car.get());
        m->seq_index = v->length();
        v->addElement(m);
    }
    // The result is held by a plain global, which is not a root of the collector; the lock keeps
    // it alive.
    v->gcLock();
    return v;
}

void VRZMeta::generateClassSequences() {
    instance_sequence = sequence_from(vnk_top_instance);
    class_sequence = sequence_from(vnk_top_class);
}

// --- Merging the implementations of supers -----------------------------------------------

static VRZMeta* element_meta(ZSVector* v, int i) {
    return rz(static_cast<VNKMeta*>(v->_elementAtIndex(i)));
}

// Whether the method's meta lies below the other method's meta.
static bool below(VRZMethod* method, VRZMethod* other) {
    return other->meta()->structure()->isProperSub(method->meta()->structure());
}

// Merges the rows of a super: a row the meta does not have yet is shared,
// the same row needs nothing, and a row that differs goes slot by slot.
template <class Slot> static void merge_rows(VRZMeta* m, VRZMeta* super, Slot slot) {
    if (!super->rows) return;
    for (int r = 0; r < m->num_rows && r < super->num_rows; ++r) {
        VRZRow* sr = super->rows[r];
        if (!sr || sr == m->rows[r]) continue;
        if (!m->rows[r]) {
            // Only the pointer is copied, so both metas now use one row. Changes have to go
            // through setImplementation and not straight into the row, or the super would change
            // too.
            m->rows[r] = sr;
            continue;
        }
        for (int j = 0; j < 16; ++j)
            if (sr->m[j]) slot(r * 16 + j, sr->m[j], m->rows[r]->m[j]);
    }
}

// Slot by slot the more specific method wins. When neither lies below the other, the present one
// stays and an empty conflicts entry takes the newcomer. That is no error yet: a later super or
// the meta's own method may settle it. Example: methods of unrelated A and B conflict; one from C,
// below both, then replaces A's and clears the entry.
void VRZMeta::mergeStateSuper(VRZMeta* q, VRZMethod** conflicts) {
    merge_rows(this, q, [&](int i, VRZMethod* in, VRZMethod* k) {
        if (!k) {
            setImplementation(i, in);
        } else if (k == in) {
        } else if (below(in, k)) {
            setImplementation(i, in);
            // The more specific method settles an earlier conflict too when
            // it lies below the method of that conflict as well.
            if (conflicts[i] && below(in, conflicts[i])) conflicts[i] = nullptr;
        } else if (below(k, in)) {
        } else if (!conflicts[i] || below(conflicts[i], in)) {
            conflicts[i] = in;
        }
    });
}

// A behaviour super fills only the slots the state supers left empty.
void VRZMeta::mergeBehaviourSuper(VRZMeta* p) {
    merge_rows(this, p, [&](int i, VRZMethod* in, VRZMethod* k) {
        if (!k) setImplementation(i, in);
    });
}

// The supers in the order of their sequences (class sequence first), each
// once; those in no sequence go to *missing.
static std::vector<VRZMeta*> in_sequence_order(ZSVector* supers, int n,
                                               std::vector<VRZMeta*>* missing) {
    std::vector<VRZMeta*> list;
    for (int i = 0; i < n; ++i) {
        VRZMeta* m = element_meta(supers, i);
        if (std::find(list.begin(), list.end(), m) != list.end()) continue;
        if (m->seq_index < 0)
            missing->push_back(m);
        else
            list.push_back(m);
    }
    // The two sequences are numbered separately, each from 0, so seq_index is compared only
    // between metas of the same kind.
    std::stable_sort(list.begin(), list.end(), [](VRZMeta* a, VRZMeta* b) {
        if (a->classp() != b->classp()) return a->classp();
        return a->seq_index < b->seq_index;
    });
    return list;
}

static void add_deferred(ZSSet* to, ZSSet* from) {
    // A meta with no deferred selectors left has null here, not an empty set.
    if (!from) return;
    ZSEnumerator* e = from->enumerator();
    for (ZSObject* s; zs_next(e, s);)
        to->addElement(s);
}

// --- Buckets ------------------------------------------------------------------------

namespace {

// Shared by the whole run: row contents written for one meta are reused by later ones under the
// same number. by_row is keyed by address, so a row must not change after it has been given a
// bucket.
struct BucketTable {
    std::unordered_map<std::string, int> by_contents;
    // A row already met without dynamic-selector slots -> its bucket.
    std::unordered_map<const VRZRow*, int> by_row;
    int empty = -1;
};

BucketTable& bucket_table() {
    static BucketTable table;
    return table;
}

} // namespace

// Whether some selector of the row is a dynamic selector (its empty slots
// show the base selector's method).
static bool row_has_dynamic(int r) {
    // In the cache -1 is not yet known, 0 is no and 1 is yes. A partly filled last row counts as a
    // row: 33 selectors make (33 + 15) / 16 = 3 rows.
    static std::vector<signed char> cache;
    int n = (VRZSelector::numSelectors() + 15) / 16;
    if (int(cache.size()) != n) cache.assign(size_t(n), -1);
    if (cache[size_t(r)] < 0) {
        bool any = false;
        if (dynamic_selector_map->length())
            for (int j = 0; j < 16 && !any; ++j)
                any =
                    dynamic_selector_map->objectForKey(VRZSelector::selectorIdentified(r * 16 + j));
        cache[size_t(r)] = any;
    }
    return cache[size_t(r)];
}

// Number 7 becomes _mdt_bucket_7. Empty slots are written as an underscore, so 16 entries come out
// and each name keeps its position in the row.
static void write_bucket(ZSObject* stream, int number, ZSString* const* names) {
    formac(stream, "struct pym_method_dispatch_bucket %s%s%d = {{", "_mdt_", "bucket_", number);
    for (int j = 0; j < 16; ++j) {
        if (j) formac(stream, ",");
        if (!names[j]) {
            if (j == 0) formac(stream, "\n");
            formac(stream, "_");
        } else {
            formac(stream, "\n%@", names[j]);
        }
    }
    formac(stream, "}, 1};\n\n");
}

// The bucket of row r of the meta, written when new.
static int bucket_of_row(VRZMeta* m, int r, ZSObject* stream) {
    BucketTable& table = bucket_table();
    VRZRow* row = r < m->num_rows ? m->rows[r] : nullptr;
    bool dynamic = row_has_dynamic(r);
    // With a dynamic selector, an empty slot is filled from the base selector, which may be in
    // another row. Metas sharing this row can then differ in contents, so the shortcuts by row
    // address and for the empty row apply to other rows only.
    if (!dynamic) {
        if (!row && table.empty >= 0) return table.empty;
        if (row) {
            auto it = table.by_row.find(row);
            if (it != table.by_row.end()) return it->second;
        }
    }
    ZSString* names[16];
    std::string key;
    int selectors = VRZSelector::numSelectors();
    for (int j = 0; j < 16; ++j) {
        int i = r * 16 + j;
        VRZMethod* method = i < selectors ? m->implementation(i) : nullptr;
        if (!method && dynamic && i < selectors)
            if (VRZSelector* base = static_cast<VRZSelector*>(
                    dynamic_selector_map->objectForKey(VRZSelector::selectorIdentified(i))))
                method = m->implementation(base->identity());
        names[j] = method ? method->methodName() : nullptr;
        if (names[j]) key.append(names[j]->cString(), size_t(names[j]->length()));
        // Ending each slot this way, empty ones too, makes the position count: foo in slot 0 and
        // foo in slot 1 differ in the number of zero bytes before the name.
        key.push_back('\0');
    }
    int number;
    auto it = table.by_contents.find(key);
    if (it != table.by_contents.end()) {
        number = it->second;
    } else {
        number = bucket_count++;
        table.by_contents.emplace(std::move(key), number);
        write_bucket(stream, number, names);
    }
    if (!dynamic) {
        if (row)
            table.by_row.emplace(row, number);
        else
            table.empty = number;
    }
    return number;
}

// --- The computation of one meta -------------------------------------------------------

static void report_deferred(VRZMeta* m) {
    VNKMeta* t = m->structure();
    ZSSet* deferred = m->deferredSelectors();
    if (verbose_deferred_instances && !t->classp())
        deferred_instances = ZSCons::cons(m, deferred_instances);
    if (verbose_deferred && (!t->classp() || verbosity >= 1)) {
        formac(zs_standard_err, "deferred selectors of %@:\n", vnk_meta_description(t));
        ZSEnumerator* e = deferred->enumerator();
        for (ZSObject* s; zs_next(e, s);)
            formac(zs_standard_err, " %@\n",
                   static_cast<VRZSelector*>(s)->structure()->vnkName()->internal());
    }
}

// Computes the meta's rows from its supers and its own methods, then assigns a bucket to each row.
// Supers are compiled first, since their rows and deferred sets are merged here. State supers take
// precedence over behaviour supers, and own methods over both.
ZSObject* VRZMeta::compileBuckets(ZSObject* stream) {
    if (flag1) return stream;
    // Set before the recursion, so a meta reached along several paths is compiled once and a loop
    // through supers or posers ends.
    flag1 = 1;
    VNKMeta* t = structure_;
    report_context_push(
        vnk_format("in %s %@", t->classp() ? "class" : "instance", t->vnkName()->internal()));
    for (int i = 0; i < t->numStateSupers(); ++i)
        element_meta(t->stateSupers(), i)->compileBuckets(stream);
    for (int i = 0; i < t->numBehaviourSupers(); ++i)
        element_meta(t->behaviourSupers(), i)->compileBuckets(stream);

    int selectors = VRZSelector::numSelectors();
    ZSSet* deferred = ZSSet::set();
    deferred_selectors_.set(this, deferred);
    num_rows = (selectors + 15) / 16;
    // xcalloc gives null for size 0, and merge_rows skips a super whose rows are null, so one
    // entry is allocated even without selectors.
    rows = static_cast<VRZRow**>(xcalloc(size_t(num_rows ? num_rows : 1), sizeof(VRZRow*)));
    own = static_cast<uint8_t*>(xcalloc(size_t(num_rows ? num_rows : 1), 1));
    std::vector<VRZMethod*> conflicts(size_t(selectors), nullptr);

    // State supers in sequence order, each through the meta that finally
    // poses as it.
    std::vector<VRZMeta*> missing;
    for (VRZMeta* p : in_sequence_order(t->stateSupers(), t->numStateSupers(), &missing)) {
        add_deferred(deferred, p->deferredSelectors());
        VRZMeta* q = p;
        // The chain stops short of t: a meta that poses as its own super has to inherit from what
        // it replaces, not from itself. Deferred selectors come from p, methods from q.
        while (q->structure()->poser() && q->structure()->poser() != t)
            q = rz(q->structure()->poser());
        mergeStateSuper(q, conflicts.data());
    }
    for (VRZMeta* p : missing)
        ::error("state super %@ of %@ is not below Top", vnk_meta_description(p->structure()),
                vnk_meta_description(t));
    missing.clear();
    for (VRZMeta* p : in_sequence_order(t->behaviourSupers(), t->numBehaviourSupers(), &missing)) {
        add_deferred(deferred, p->deferredSelectors());
        mergeBehaviourSuper(p);
    }

    // Own methods, later ones overriding earlier ones.
    ZSVector* extensions = t->extensions();
    for (int e = 0; extensions && e < extensions->length(); ++e) {
        VRZExtension* x =
            static_cast<VNKExtension*>(extensions->_elementAtIndex(e))->semanticsAs<VRZExtension>();
        ZSVector* methods = x->methods();
        for (int k = 0; k < methods->length(); ++k) {
            VRZMethod* method = static_cast<VRZMethod*>(methods->_elementAtIndex(k));
            if (!method->methodName()) continue;
            int i = method->selector()->identity();
            // The meta's own method settles the slot: it replaces the inherited one and removes
            // any conflict and any deferral of that selector.
            setImplementation(i, method);
            conflicts[size_t(i)] = nullptr;
            // The declaration is requested before the buckets that use the method's name are
            // written.
            method->compileDeclaration(stream);
            deferred->removeElement(method->selector());
        }
    }
    if (deferred_methods_) {
        ZSEnumerator* e = deferred_methods_->enumerator();
        for (ZSObject* o; zs_next(e, o);) {
            VRZMethod* method = static_cast<VRZMethod*>(o);
            // A selector deferred by this meta counts only if no implementation, inherited or own,
            // is present.
            if (!implementation(method->selector()->identity()))
                deferred->addElement(method->selector());
        }
    }
    if (deferred->length()) {
        // Collected first and removed afterwards, so that the set does not change under its
        // enumerator. An inherited deferral can be met by a method from another super.
        ZSVector* gone = ZSVector::vector();
        ZSEnumerator* e = deferred->enumerator();
        for (ZSObject* s; zs_next(e, s);)
            if (implementation(static_cast<VRZSelector*>(s)->identity())) gone->addElement(s);
        for (int i = 0; i < gone->length(); ++i)
            deferred->removeElement(gone->_elementAtIndex(i));
    }

    if (deferred->length()) {
        report_deferred(this);
    } else {
        deferred_selectors_.set(this, nullptr);
        if (verbose_non_deferred_instances && !t->classp())
            non_deferred_instances = ZSCons::cons(this, non_deferred_instances);
    }

    // Conflicting supers are accepted for this one selector; for the rest, an entry left at this
    // point is an error.
    int load = load_selector->identity();
    for (int i = 0; i < selectors; ++i)
        if (conflicts[size_t(i)] && i != load)
            ::error("conflict between methods %@, %@", conflicts[size_t(i)]->methodName(),
                    implementation(i)->methodName());

    buckets = static_cast<int*>(xcalloc(size_t(num_rows ? num_rows : 1), sizeof(int)));
    for (int r = 0; r < num_rows; ++r)
        buckets[r] = bucket_of_row(this, r, stream);
    report_context_pop();

    if (t->poser()) rz(t->poser())->compileBuckets(stream);
    return stream;
}
