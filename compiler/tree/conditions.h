// Blocks that install condition handlers, catch thrown values and protect
// their exit, through records on the run-time library's condition chain.
#pragma once

#include "compiler/tree/statements.h"

class KLCBind final : public KLCCompound {
    ZS_CLASS(KLCBind, KLCCompound)
public:
    ZSRef<ZSVector> handlers_;

    static KLCBind* bindWithContainer(KLCTop* container);
    void setHandlers(ZSCons* handlers);
    ZSVector* handlers() const { return handlers_; }
    KLCTop* precompile() override;
    void compileCondition(bool epilogue) override;
    void compileExit() override;
    bool hasExit() const override { return true; }
    void gcReference() override;
};

class KLCCatch final : public KLCCompound {
    ZS_CLASS(KLCCatch, KLCCompound)
public:
    ZSRef<KLCTop> tag_;

    static KLCCatch* catchWithTag(KLCTop* tag, KLCTop* container);
    KLCTop* precompile() override;
    void compileCondition(bool epilogue) override;
    void compileExit() override;
    bool hasExit() const override { return true; }
    void gcReference() override;

private:
    ZSString* valueLetters();
};

class KLCUnwind final : public KLCCompound {
    ZS_CLASS(KLCUnwind, KLCCompound)
public:
    ZSRef<KLCCompound> protection_;

    static KLCUnwind* unwindWithProtection(KLCCompound* protection, KLCTop* container);
    KLCTop* precompile() override;
    void compileCondition(bool epilogue) override;
    void compileExit() override;
    bool hasExit() const override { return true; }
    void gcReference() override;
};

// The argument-type descriptors that catches use, in order of first use,
// for the info file (the resolver defines them).
ZSVector* klc_catch_argument_types();
// Their info-file entry: "(argument-types" and one "\n %#" per letter list,
// then ")", after a newline like every item; nothing when no catch was
// compiled.
void klc_dump_catch_argument_types(ZSObject* stream);
// Forgets what the catches and bind handlers of a run used: a new run in the
// same process starts without them.
void klc_reset_conditions();
