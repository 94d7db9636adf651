// zslisp: reads every s-expression of each file (or of the standard input),
// evaluates it and prints its value re-readably, one per line. An error that
// nothing handles ends the run with the library's message and status 1.
#include <pthread.h>

#include <cstdio>

#include "foundation/ZSLEval.h"
#include "foundation/ZSLLex.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"
#include "foundation/startup.h"

namespace {

int num_files;
char** files;

// Evaluates every datum the stream holds.
void run_stream(ZSObject* stream) {
    ZSLocal<ZSLLex> lex(ZSLLex::lexerWithStream(stream));
    for (;;) {
        ZSObject* form = lex->read();
        if (form == zsl_lex_eof) return;
        ZSLocal<ZSObject> value(zs_eval(form));
        formac(zs_standard_out, "%#\n", value.get());
    }
}

void* run(void* status) {
    if (num_files == 0) run_stream(zs_standard_in);
    for (int i = 0; i < num_files; i++) {
        ZSLocal<ZSObject> stream(
            ZSFILEStream::streamWithFileNamed(ZSString::stringWithCString(files[i])));
        if (!stream) {
            *static_cast<int*>(status) = 1;
            return nullptr;
        }
        run_stream(stream);
        zs_stream(stream)->close();
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    zs_init();
    num_files = argc - 1;
    files = argv + 1;
    // Deep evaluation runs on a large stack of its own.
    int status = 0;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t(32) << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, run, &status) != 0)
        run(&status);
    else
        pthread_join(thread, nullptr);
    // A value that could not be written is a failure.
    ZSOutputStream* out = zs_output_stream(zs_standard_out);
    if (out && !out->flushOutput()) status = 1;
    return status;
}
