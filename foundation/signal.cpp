// The seam between error: and the conditions: an error signals the condition
// `error` with its message as the datum.
#include "foundation/ZSError.h"
#include "foundation/ZSLTag.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSSymbol.h"
#include "foundation/formac.h"

void zs_signal_error(ZSObject* message) {
    if (!zsl_error_symbol) {
        // Before the foundation start-up there is no interpreter and no tag:
        // the same text, without the symbols.
        if (zs_standard_err) formac(zs_standard_err, "no tags to signal (error . %#)", message);
        zs_fatal("", nullptr);
    }
    subr_signal(zsl_error_symbol, message);
}
