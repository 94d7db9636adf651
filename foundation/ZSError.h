// The seam between error: and the condition system: the message of an error
// is signalled as the condition `error` with the message as its datum.
#pragma once

class ZSObject;

// Signals the condition `error`; does not return.
[[noreturn]] void zs_signal_error(ZSObject* message);
