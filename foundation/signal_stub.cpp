// Until the condition system exists: an error writes its message on the
// error stream and ends the process with status 1.
#include <cstdio>
#include <cstdlib>

#include "foundation/ZSError.h"
#include "foundation/ZSStream.h"
#include "foundation/formac.h"

void zs_signal_error(ZSObject* message) {
    fflush(stdout);
    formac(zs_standard_err, "%@\n", message);
    if (auto* err = zs_output_stream(zs_standard_err)) err->flushOutput();
    exit(1);
}
