/*
 * Resolves an overloaded call whose receiver, name parts and arguments are known but whose method
 * is not. Resolution gathers the receiver's fitting methods, then lets argument types and methods
 * narrow each other, possibly over several calls as the surrounding expression expects fewer
 * types. The surviving methods and the possible types of each argument stay in the node between
 * those calls. Elaboration relies on that state, so it must come after resolution; it replaces the
 * node by an invocation of the chosen method. Lists drawn from the expected types keep their
 * order, on which merging and comparing depend.
 */
#include "compiler/tree/overloads.h"

#include <vector>

#include "compiler/tree/construction.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/invocations.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/signatures.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/types.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCUnvocation);

static ZSCons* next_cell(ZSCons* c) { return static_cast<ZSCons*>(c->cdr.get()); }
static KLCType* type_of(ZSCons* c) { return static_cast<KLCType*>(c->car.get()); }
static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

// equal: of types.
static bool same_type(KLCTop* a, KLCTop* b) {
    // Two nulls are equal, and a null never equals a type. Nodes that are not types equal only
    // themselves, since equalType is asked only when both sides answer asType.
    return a == b || (a && b && a->asType() && b->asType() && a->equalType(b->asType()));
}

// --- Lists of types ------------------------------------------------------------------

ZSCons* common_types(ZSCons* a, ZSCons* b, ZSCons* order) {
    ZSLocal<ZSCons> head;
    ZSCons* tail = nullptr;
    // Without an order, each type of a contributes its first exact match in b, and the type kept
    // is the one matchesExactly answers.
    if (!order) {
        for (; a; a = next_cell(a))
            for (ZSCons* c = b; c; c = next_cell(c))
                if (KLCType* m = type_of(a)->matchesExactly(type_of(c))) {
                    zs_append_cell(head, tail, m);
                    break;
                }
        return head;
    }
    // Both lists must be subsequences of order, since one walk advances each list only at its own
    // next type. With order (int long float), a (int float) and b (long float), int advances a
    // alone, long advances b alone, and float advances both and is kept. Running out of order
    // while both lists still hold types means that one of them broke this rule.
    for (ZSCons* o = order; a && b; o = o ? next_cell(o) : nullptr) {
        if (!o) {
            internal_error("common types outside the order of the expected types");
            break;
        }
        if (same_type(type_of(o), type_of(a))) {
            a = next_cell(a);
            if (same_type(type_of(o), type_of(b))) {
                zs_append_cell(head, tail, type_of(o));
                b = next_cell(b);
            }
        } else if (same_type(type_of(o), type_of(b))) {
            b = next_cell(b);
        }
    }
    return head;
}

// Order counts: (int long) and (long int) differ. mode takes no part in the comparison beyond
// having to be non-null.
bool type_lists_equal(ZSCons* a, ZSCons* b, ZSObject* mode) {
    if (!mode) VNK_CONSISTENCY_FAILURE();
    for (; a && b; a = next_cell(a), b = next_cell(b))
        if (!same_type(type_of(a), type_of(b))) return false;
    return !a && !b;
}

// New types go to the front, so the list ends up in the reverse order of adding. A type already
// present gives back the same list.
ZSCons* list_add_unique(KLCTop* x, ZSCons* list) {
    for (ZSCons* c = list; c; c = next_cell(c))
        if (same_type(type_of(c), x)) return list;
    return ZSCons::cons(x, list);
}

// Adds to result, the expected types gathered so far, those that accept a value of type t. result
// must follow the order of expected, because cursor passes a kept type only when the walk reaches
// it. With expected (int long double), result (double) and t int, int goes in before double, then
// long if it accepts int, and double is passed over, giving (int long double).
ZSCons* filter_types_by_conversion(KLCType* t, ZSCons* result, ZSCons* expected) {
    if (!expected) VNK_CONSISTENCY_FAILURE();
    std::vector<KLCType*> merged;
    for (ZSCons* c = result; c; c = next_cell(c))
        merged.push_back(type_of(c));
    size_t cursor = 0;
    for (ZSCons* c = expected; c; c = next_cell(c)) {
        // When the next kept type is t itself the walk ends, and the kept types from there on stay
        // as they are.
        if (cursor < merged.size() && same_type(merged[cursor], t)) break;
        KLCType* e = type_of(c);
        if (cursor < merged.size() && same_type(e, merged[cursor])) {
            ++cursor;
            continue;
        }
        if (e->matchesConvertibly(t) < 0) continue;
        merged.insert(merged.begin() + long(cursor), e);
        ++cursor;
    }
    ZSLocal<ZSCons> head;
    for (size_t i = merged.size(); i-- > 0;)
        head = ZSCons::cons(merged[i], head);
    return head;
}

static bool any_or_dynamic(KLCTop* t) { return t == any_reference_type || t == dynamic_type; }

// Picks the candidate whose type at the place given by path and index converts at the least cost,
// the earlier one on a tie, or null when none converts. towards true asks whether a value of type
// t can be used as the candidate, as for return values; false asks whether the candidate's value
// can be used as t, as for arguments. The answer is the whole candidate, not its part at the path.
KLCType* best_matching_type(KLCType* t, ZSCons* candidates, KLCMeta* context, const int* path,
                            int index, bool towards) {
    KLCType* best = nullptr;
    KLCType* bestAt = nullptr;
    int least = 1000000;
    bool object = t->isObjectType();
    for (ZSCons* c = candidates; c; c = next_cell(c)) {
        KLCType* candidate = type_of(c);
        KLCType* u = candidate->typeAt(index, path);
        if (u == t) return candidate;
        if (!u) continue;
        int d = towards ? u->matchesConvertibly(t) : t->matchesConvertibly(u);
        if (d < 0) continue;
        // Between object types, ancestry counts before cost. Once something is found, a candidate
        // that is the any reference or dynamic type no longer replaces it; candidates that are not
        // ancestors of t fall through to the comparison of costs.
        if (object && best) {
            KLCTop* tt = t->actualSelf(context);
            KLCTop* uu = u->actualSelf(context);
            if (any_or_dynamic(uu)) continue;
            KLCMeta* um = uu->asMeta();
            KLCMeta* tm = tt->asMeta();
            // With t a class C below B below A, the candidates A then B end with B, and B then A
            // keep B, whatever their costs.
            if (um && tm && um->structure()->isProperSub(tm->structure())) {
                // Among ancestors, the nearest one.
                KLCMeta* bm = bestAt->actualSelf(context)->asMeta();
                if (any_or_dynamic(bestAt) ||
                    (bm && bm->structure()->isProperSub(um->structure()))) {
                    best = candidate;
                    bestAt = u;
                    least = d;
                }
                continue;
            }
        }
        if (best && d >= least) continue;
        best = candidate;
        bestAt = u;
        least = d;
    }
    return best;
}

// Serves a node that takes its type from inner. While inner is undecided its answer passes
// through, so the caller can narrow and ask again; once inner has a type, the node takes it over
// and only the filtering against expected is left.
ZSCons* resolve_like(KLCExpr* node, KLCTop* inner, ZSCons* expected, KLCType* cast,
                     KLCMeta* context, const int* path, int index) {
    if (!node->type()) {
        ZSCons* answer = inner->resolveWithExpected(expected, cast, context, path, index);
        if (!inner->type()) return answer;
        node->setType(inner->type());
    }
    return filter_expected_types(node->type(), expected, cast, context, path, index);
}

// --- KLCUnvocation -------------------------------------------------------------------------

KLCUnvocation* KLCUnvocation::unvocationWithReceiver(KLCTop* receiver, KLCMeta* sender,
                                                     ZSVector* arguments, ZSVector* nameParts,
                                                     bool super, KLCMeta* confined) {
    KLCUnvocation* v = gcAlloc<KLCUnvocation>();
    v->init();
    v->receiver_.set(v, receiver);
    v->sender_.set(v, sender);
    v->arguments_.set(v, arguments);
    v->name_parts_.set(v, nameParts);
    v->super_p = super ? 1 : 0;
    v->confined_.set(v, confined);
    return v;
}

// Operands are replaced in the node and in its existing arguments vector. The raw store into the
// vector is announced with zs_barrier first, while set receives the owner for receiver_.
template <class F> void KLCUnvocation::mapOperands(F f) {
    if (receiver_) receiver_.set(this, f(receiver_.get()));
    for (int i = 0; arguments_ && i < arguments_->length(); ++i) {
        KLCTop* r = f(node_at(arguments_, i));
        zs_barrier(arguments_, r);
        arguments_->_replaceElementAtIndex(i, r);
    }
}

KLCTop* KLCUnvocation::resolveInContext(KLCMeta* meta) {
    mapOperands([meta](KLCTop* e) { return e->resolveInContext(meta); });
    return this;
}

KLCTop* KLCUnvocation::oldsEliminated() {
    mapOperands([](KLCTop* e) { return e->oldsEliminated(); });
    return this;
}

// The answer is this same node with its operands replaced, not a second unvocation.
KLCTop* KLCUnvocation::conditionCopyFor(KLCMethod* method) {
    mapOperands([method](KLCTop* e) { return e->conditionCopyFor(method); });
    return this;
}

ZSString* KLCUnvocation::exprName() { return ZSString::stringWithCString("unvocation"); }

void KLCUnvocation::description(ZSObject* stream) {
    KLCExpr::description(stream);
    formac(stream, " name=%@ args=%@", name_parts_.get(), arguments_.get());
}

// Null while the receiver has no type or when its type is no meta. A self type is read in
// current_meta, not in the context passed to resolveWithExpected.
KLCMeta* KLCUnvocation::receiverMeta() {
    KLCType* t = receiver_->type();
    KLCTop* r = t ? t->actualSelf(klc_meta(current_meta)) : nullptr;
    return r ? r->asMeta() : nullptr;
}

static int argument_count(ZSVector* arguments) { return arguments ? arguments->length() : 0; }

static ZSString* part_at(ZSVector* parts, int j) {
    return static_cast<ZSString*>(parts->_elementAtIndex(j));
}

static KLCType* argument_type(KLCMethod* m, int j, KLCMeta* r, ZSVector* parts) {
    return m->typeForArgumentAtIndex(j, r, part_at(parts, j));
}

static VNKMeta* class_meta(KLCMethod* m) { return m->extension()->structure()->meta(); }

// Offers each argument the union of the types that the eligible methods take there, discarding
// earlier narrowing. The narrowing loop runs it after dropping a method; otherwise an argument
// would still be offered types that only the dropped method took.
void KLCUnvocation::rebuildArgumentTypes(KLCMeta* r) {
    ZSLocal<ZSVector> types(ZSVector::vector());
    for (int j = 0; j < argument_count(arguments_); ++j) {
        ZSLocal<ZSCons> list;
        for (ZSCons* c = eligible_methods_; c; c = next_cell(c))
            list = list_add_unique(
                argument_type(static_cast<KLCMethod*>(c->car.get()), j, r, name_parts_), list);
        // In the order of the methods.
        ZSLocal<ZSCons> ordered;
        // For methods taking int, long and int, the list is (long int) here and becomes (int
        // long).
        for (ZSCons* c = list; c; c = next_cell(c))
            ordered = ZSCons::cons(c->car.get(), ordered);
        types->addElement(ordered);
    }
    possible_arg_types_.set(this, types);
}

// The receiver is typed first, because the methods to choose from depend on its class. False
// leaves possible_arg_types_ null, so a later resolution gathers again. True does not promise a
// candidate: when none fits, the eligible list is empty and resolveWithExpected answers null.
bool KLCUnvocation::collectCandidates(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                      const int* path, int index) {
    resolve_expression_type(receiver_, klc_list(any_reference_type), nullptr, context);
    if (!receiver_->type()) return false;
    KLCMeta* r = receiverMeta();
    ZSLocal<ZSCons> candidates(r ? r->methodsNamed(name_parts_, sender_, super_p, confined_)
                                 : nullptr);
    // A receiver type that is no meta also ends here, so r is not null below.
    if (!candidates) {
        error_at(this, "%s%s%@ never responds to a method",
                 super_p && confined_ ? "indicated " : "", super_p ? "super of " : "",
                 type_description(r ? r : receiver_->type()));
        note_at(this, "%@", arguments_description(name_parts_, arguments_));
        return false;
    }
    std::vector<KLCMethod*> eligible;
    int n = argument_count(arguments_);
    KLCType* castAt = cast ? cast->typeAt(index, path) : nullptr;
    for (ZSCons* c = candidates; c; c = next_cell(c)) {
        KLCMethod* m = static_cast<KLCMethod*>(c->car.get());
        if (!m->fitsInvocationNumArguments(n)) continue;
        KLCType* rt = static_cast<KLCType*>(m->returnType()->actualSelf(r));
        // A dynamic return type is not held against the context; it is settled once the method is
        // chosen. For the others, a cast that has no type at this place rules the method out.
        if (rt != dynamic_type) {
            if (expected && !best_matching_type(rt, expected, context, path, index, true)) continue;
            if (cast && !(castAt && rt->validCastTo(castAt))) continue;
        }
        if (!super_p) {
            bool same = false;
            for (KLCMethod* f : eligible)
                if (m->identical(f, r)) same = true;
            if (same) continue;
        }
        // Among methods of equal name and matching types, the one of the most derived class stays.
        // With C below B below A and the candidates A.f, C.f, B.f, C.f takes the place of A.f and
        // B.f is then dropped.
        VNKMeta* k = class_meta(m);
        bool dropped = false;
        bool placed = false;
        for (size_t i = 0; i < eligible.size(); ++i) {
            KLCMethod* l = eligible[i];
            if (!l->methodName()->equal(m->methodName()) || !m->typesMatch(l)) continue;
            VNKMeta* lk = class_meta(l);
            if (!placed) {
                if (lk == k || k->isProperSub(lk)) {
                    dropped = true;
                    break;
                }
                if (lk->isProperSub(k)) {
                    eligible[i] = m;
                    placed = true;
                }
            } else if (lk->isProperSub(k)) {
                // Further overridden methods go: with Z below both X and Y, Z.f has replaced X.f
                // and now removes Y.f. The next method moves to this index, so i steps back before
                // the loop advances it; it is at least 1 here, as the placed method sits lower.
                eligible.erase(eligible.begin() + long(i--));
            }
        }
        if (!dropped && !placed) eligible.push_back(m);
    }
    ZSLocal<ZSCons> list;
    for (size_t i = eligible.size(); i-- > 0;)
        list = ZSCons::cons(eligible[i], list);
    eligible_methods_.set(this, list);
    rebuildArgumentTypes(r);
    return true;
}

// Keeps the methods of the highest score, in order.
template <class F> static void keep_best(std::vector<KLCMethod*>& methods, F score) {
    std::vector<KLCMethod*> kept;
    // The first method is taken whatever its score, so negative scores work too.
    int best = 0;
    for (KLCMethod* m : methods) {
        int s = score(m);
        if (kept.empty() || s > best) {
            kept.assign(1, m);
            best = s;
        } else if (s == best) {
            kept.push_back(m);
        }
    }
    methods = kept;
}

// Can be called repeatedly with narrower expected types; once type_ is set, only the inherited
// filtering runs. The answer lists the types the call can still have in its context, and null
// means failure.
ZSCons* KLCUnvocation::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                           const int* path, int index) {
    if (type_) return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
    // A cast or a single fully defined expected type settles what is wanted. Only then are
    // candidates compared by return type, and only then does a lone method settle arguments that
    // are still open.
    bool determinate =
        cast || (expected && !next_cell(expected) && type_of(expected)->isFullyDefinedType());
    // Candidates are gathered once; later calls start from the narrowed lists kept in the node.
    if (!possible_arg_types_ && !collectCandidates(expected, cast, context, path, index))
        return nullptr;
    KLCMeta* r = receiverMeta();
    int n = argument_count(arguments_);
    bool typed = true;
    // The arguments and the candidates narrow each other to a fixed point.
    while (eligible_methods_) {
        // Every round that leads to another has dropped a method, so the loop ends. If f(int) and
        // f(String) are eligible and the argument can only be int, its list shrinks from (int
        // String) to (int), f(String) is dropped, and the argument is asked again with the types
        // of f(int).
        bool changed = false;
        typed = true;
        for (int j = 0; j < n; ++j) {
            ZSCons* given = static_cast<ZSCons*>(possible_arg_types_->_elementAtIndex(j));
            ZSLocal<ZSCons> answer(
                node_at(arguments_, j)->resolveWithExpected(given, nullptr, context, nullptr, -1));
            if (!answer) return nullptr;
            if (!type_lists_equal(answer, given, this)) {
                zs_barrier(possible_arg_types_, answer);
                possible_arg_types_->_replaceElementAtIndex(j, answer);
                changed = true;
            }
            if (!node_at(arguments_, j)->type()) typed = false;
        }
        if (!changed) break;
        ZSLocal<ZSCons> kept;
        bool dropped = false;
        for (ZSCons* c = eligible_methods_; c; c = next_cell(c)) {
            KLCMethod* m = static_cast<KLCMethod*>(c->car.get());
            bool fits = true;
            // A method stays when each of its parameters accepts at least one type its argument
            // can still have.
            for (int j = 0; fits && j < n; ++j)
                fits = best_matching_type(
                    argument_type(m, j, r, name_parts_),
                    static_cast<ZSCons*>(possible_arg_types_->_elementAtIndex(j)), context, nullptr,
                    -1, false);
            if (fits)
                kept = ZSCons::cons(m, kept);
            else
                dropped = true;
        }
        // Consing has turned the order round: (f g h) without g is now (h f). Order matters, as
        // elaborate goes on with the last method when several remain.
        eligible_methods_.set(this, kept);
        if (!kept) return nullptr;
        if (!dropped) break;
        rebuildArgumentTypes(r);
    }
    std::vector<KLCMethod*> left;
    for (ZSCons* c = eligible_methods_; c; c = next_cell(c))
        left.push_back(static_cast<KLCMethod*>(c->car.get()));
    if (left.empty()) return nullptr;
    // While the context is open and some argument untyped, all candidates stay, since a later call
    // may still decide. Otherwise each tie-break sees only what the one before it left, so their
    // sequence is their ranking.
    if (determinate || typed) {
        if (left.size() > 1 && determinate) {
            // The least conversion of the return value to what is wanted.
            KLCType* target =
                cast ? cast->typeAt(index, path) : type_of(expected)->typeAt(index, path);
            KLCType* wanted = target ? static_cast<KLCType*>(target->actualSelf(context)) : nullptr;
            std::vector<KLCMethod*> kept;
            // A bound of -1 says that nothing kept so far converts, so the next method replaces it
            // whatever its own cost. Costs of -1, 2, 1 and 1 keep the last two methods.
            int bound = -1;
            // The path places this node in the expected types; a method's
            // return type is the node's own type, already at that place.
            for (size_t i = 0; i < left.size(); ++i) {
                KLCType* at = static_cast<KLCType*>(left[i]->returnType()->actualSelf(r));
                int d = wanted ? wanted->matchesConvertibly(at) : -1;
                if (i == 0 || bound == -1 || (d >= 0 && d < bound)) {
                    kept.assign(1, left[i]);
                    bound = d;
                } else if (d == bound) {
                    kept.push_back(left[i]);
                }
            }
            left = kept;
        }
        if (left.size() > 1) {
            // The most arguments that need no conversion.
            keep_best(left, [&](KLCMethod* m) {
                int exact = 0;
                // An argument still without a type adds to no method's count.
                for (int j = 0; j < n; ++j) {
                    KLCType* t = node_at(arguments_, j)->type();
                    if (t && argument_type(m, j, r, name_parts_)
                                     ->matchesConvertibly(
                                         static_cast<KLCType*>(t->actualSelf(context))) == 0)
                        ++exact;
                }
                return exact;
            });
        }
        if (left.size() > 1) {
            // The fewest name parts.
            keep_best(left, [](KLCMethod* m) {
                // Negated because keep_best wants the highest score: two parts give -2 and beat
                // three with -3.
                return -(m->nameParts() ? m->nameParts()->length() : 1);
            });
        }
        if (left.size() > 1) {
            // Statically typed methods over dynamically typed ones.
            std::vector<KLCMethod*> statics;
            for (KLCMethod* m : left)
                if (!m->dynamicTyped()) statics.insert(statics.begin(), m);
            // Takes effect only on a mixture of both kinds; the static methods then stand in
            // reverse order.
            if (!statics.empty() && statics.size() < left.size()) left = statics;
        }
        ZSLocal<ZSCons> list;
        for (size_t i = left.size(); i-- > 0;)
            list = ZSCons::cons(left[i], list);
        eligible_methods_.set(this, list);
    }
    // With one method left, its parameter types decide the arguments that are still open. In a
    // context that is not determinate they stay open, and the union at the end is answered
    // instead.
    if (determinate && left.size() == 1 && !typed) {
        for (int j = 0; j < n; ++j)
            if (!node_at(arguments_, j)->type())
                resolve_expression_type(node_at(arguments_, j),
                                        klc_list(argument_type(left[0], j, r, name_parts_)),
                                        nullptr, context);
        typed = true;
    }
    if (typed && left.size() == 1) {
        KLCType* t = static_cast<KLCType*>(left[0]->returnType()->actualSelf(r));
        // A dynamic result becomes the single expected type, or void when nothing is expected.
        // Several expected types give no ground for a choice, so the node stays untyped.
        if (t == dynamic_type) {
            if (expected && next_cell(expected)) {
                error_at(this, "ambiguous context for dynamic type");
                return nullptr;
            }
            if (expected) {
                setType(type_of(expected));
                return expected;
            }
            setType(basic_types[KLC_VOID]);
            return klc_list(basic_types[KLC_VOID]);
        }
        // The node keeps the method's own type, while the answer is the expected type it converts
        // to: an int method where only long is expected sets int and answers (long).
        setType(t);
        if (!expected) return klc_list(t);
        KLCType* best = best_matching_type(t, expected, context, path, index, true);
        return best ? klc_list(best) : nullptr;
    }
    // Still undecided: type_ stays null, and the answer unites what the remaining methods could
    // yield, so that the caller can narrow it and ask again.
    ZSLocal<ZSCons> answer;
    for (KLCMethod* m : left) {
        KLCType* t = static_cast<KLCType*>(m->returnType()->actualSelf(r));
        answer =
            expected ? filter_types_by_conversion(t, answer, expected) : list_add_unique(t, answer);
    }
    return answer;
}

KLCTop* KLCUnvocation::elaborate() {
    // Catches a resolution that left no method and a single method that never got a type. Several
    // remaining methods pass, because they are reported below.
    if (!eligible_methods_ || (!type_ && !next_cell(eligible_methods_)))
        return shared_error_expression;
    KLCMethod* method = nullptr;
    if (next_cell(eligible_methods_)) {
        error_at(this, "invocation wasn't resolved of method %@",
                 arguments_description(name_parts_, arguments_));
        note_at(this, "possible methods are (with declaration line):");
        for (ZSCons* c = eligible_methods_; c; c = next_cell(c)) {
            KLCMethod* m = static_cast<KLCMethod*>(c->car.get());
            // An operator method has no place of its own: it is listed at
            // the invocation.
            note_at(m->filename() ? static_cast<KLCTop*>(m) : this, "%@",
                    method_description(m, true));
        }
    }
    for (ZSCons* c = eligible_methods_; c; c = next_cell(c))
        method = static_cast<KLCMethod*>(c->car.get());
    // Lowering goes on with the last candidate, so that more errors show.
    if (!type_) setType(method->returnType()->actualSelf(receiverMeta()));
    // A super call without a named class must find the one direct super that leads to the method's
    // class, which is known only now that the method is chosen. If that search finds nothing and
    // the class has a posed one, the search is repeated with it.
    if (super_p && !confined_) {
        KLCTop* self = receiver_->type()->actualSelfNonPosing(klc_meta(current_meta));
        KLCMeta* m = self ? self->asMeta() : nullptr;
        VNKMeta* g = class_meta(method);
        ZSLocal<ZSCons> supers(m ? m->structure()->directSuperForProperSuper(g) : nullptr);
        if (!supers && m && g->posed())
            supers = m->structure()->directSuperForProperSuper(g->posed());
        if (supers && next_cell(supers))
            error_at(this, "ambiguous super reference: possible direct supers are %@",
                     supers.get());
        else if (supers)
            confined_.set(this, klc_meta(static_cast<VNKMeta*>(supers->car.get())));
        else
            internal_error("no possible direct supers for %@", type_description(receiver_->type()));
    }
    ZSLocal<ZSVector> actual(method->argumentsForNameParts(name_parts_, arguments_));
    ZSLocal<KLCInvocation> invocation(
        KLCInvocation::invocationWithReceiver(receiver_, super_p ? confined_.get() : nullptr,
                                              method, actual, type_, klc_current_block()));
    // The location is copied before elaborating, so that errors met there point at this call.
    invocation->getLocationFrom(this);
    return invocation->elaborate();
}

void KLCUnvocation::gcReference() {
    // A new reference field of this class must be marked here too, or the collector may free what
    // it holds.
    name_parts_.mark();
    receiver_.mark();
    sender_.mark();
    arguments_.mark();
    eligible_methods_.mark();
    possible_arg_types_.mark();
    confined_.mark();
    Super::gcReference();
}
