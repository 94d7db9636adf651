// The seam between error: and the condition system: the message of an error
// is signalled as the condition `error` with the message as its datum.
#pragma once

class ZSObject;

// Signals the condition `error`; does not return.
[[noreturn]] void zs_signal_error(ZSObject* message);

// Registers a function that runs before an error that nothing handles ends
// the run (newest first, once each; the exit status is then 1). Programs
// remove half-written outputs there.
void zs_at_fatal_exit(void (*fn)());

// Runs the registered functions (as for a fatal error) and ends the run with
// the status: how a program stops early without leaving outputs behind.
[[noreturn]] void zs_exit(int status);
