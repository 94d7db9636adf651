// The expression of several values at once: tuple literals, tuple
// left-hand sides, named return values and the temporaries of tuple results.
#pragma once

#include "compiler/tree/node.h"

#include <functional>

class KLCTuple final : public KLCExpr {
    ZS_CLASS(KLCTuple, KLCExpr)
public:
    ZSRef<ZSVector> elements_;
    ZSRef<ZSVector> results_;
    unsigned temporary : 1 = 0;

    static KLCTuple* tuple();
    static KLCTuple* tupleWithSequence(ZSObject* sequence);
    KLCTuple* addElement(KLCTop* element);
    ZSVector* elements() const { return elements_; }
    ZSVector* tupleElements() override { return elements_; }
    KLCTop* elementAt(int i) const;
    int length() const;
    bool isTuple() override { return true; }
    bool isTemporary() const { return temporary; }
    void setIsTemporary() { temporary = 1; }
    ZSString* exprName() override;
    KLCTop* tupleSingleElement() override;
    int flatElementCount() override;
    ZSObject* result() override;
    ZSObject* result(int index);
    ZSObject* outputReference() override { return result(); }
    KLCTop* lhsInvalid() override;
    bool checkProperArgument(KLCMethod* method) override;
    KLCTop* argumentNumbered(int number);
    void declareReturnArguments(int first) override;
    void compileAddressListWithFirst(ZSObject* first, ZSObject* separator);
    ZSObject* outputDeclaration(ZSObject* stream) override;
    ZSObject* outputDeclaration(ZSObject* stream, ZSObject* separator);
    void compileAssignment(KLCTop* value) override;
    void compileAssignmentToTuple(KLCTop* tuple) override;
    KLCTop* precompile() override;
    KLCTop* oldsEliminated() override;
    KLCTop* conditionCopyFor(KLCMethod* method) override;
    KLCTop* resolveInContext(KLCMeta* meta) override;
    ZSCons* resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context, const int* path,
                                int index) override;
    KLCTop* elaborate() override;
    void compile() override;
    void description(ZSObject* stream) override;
    void gcReference() override;

private:
    template <class F> void mapElements(F f);
};

// Calls f with every element of value that is no tuple, nested tuples
// walked in order; with value itself when it is no tuple.
void klc_each_flat_element(KLCTop* value, const std::function<void(KLCTop*)>& f);
