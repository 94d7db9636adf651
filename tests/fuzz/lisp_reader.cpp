// Fuzz target of the s-expression reader: every datum of the input is read,
// then printed. Malformed text ends in the condition `error', taken here by
// a handler as a program's condition-case takes it; text the grammar oracle
// refuses must never be read to its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/reader_oracle.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

ZSObject* input;   // the input as a string while it is read
bool read_to_end;  // every datum was read
ZSObject* body;    // ((fuzz-read))
ZSObject* handler; // ((error nil))

// Reads every datum of the input, with a collection step after each as
// eval-string's evaluation makes them, then prints them.
ZSObject* subr_fuzz_read(ZSObject* const*, int, ZSObject*) {
    ZSLocal<ZSLLex> lex(ZSLLex::lexerWithString(input));
    ZSLocal<ZSObject> head;
    ZSLocal<ZSCons> tail;
    for (;;) {
        ZSObject* datum = lex->read();
        if (datum == static_cast<ZSObject*>(zsl_lex_eof)) break;
        ZSLocal<ZSObject> keep(datum);
        zs_append_cell(head, tail, datum);
        zsgc_hooks.step(20);
    }
    read_to_end = true;
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    for (ZSCons* c = zs_cast<ZSCons>(head.get()); c; c = zs_cast<ZSCons>(c->cdr.get()))
        formac(out, "%# ", c->car.get());
    return nullptr;
}

const zs_subdef subroutines[] = {
    {nullptr, "fuzz-read", subr_fuzz_read, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

fuzz::StartupSymbols startup_symbols;

// The one datum of the text.
ZSObject* datum(const char* text) {
    return ZSLLex::lexerWithString(ZSString::stringWithCString(text))->read();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zs_init();
    ZSLSubroutine::registerSubroutines(subroutines);
    body = datum("((fuzz-read))");
    body->gcLock();
    handler = datum("((error nil))");
    handler->gcLock();
    // No backtrace of each signalled error.
    zs_standard_err = nullptr;
    startup_symbols.remember();
    fuzz::start_heap_bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        ZSLocal<ZSObject> in(ZSString::stringWithCString(text.data(), int(text.size())));
        input = in;
        read_to_end = false;
        ZSLTag::protectSymbolHandlers(body, nullptr, handler);
        input = nullptr;
    }
    if (read_to_end && fuzz::certainly_malformed(text)) {
        fprintf(stderr, "malformed text read without an error\n");
        abort();
    }
    startup_symbols.forgetNew();
    fuzz::bound_heap();
    return 0;
}
