// The behaviour every object shares: the default printed forms, and the
// messages of error: and warning:.
#include "foundation/ZSError.h"
#include "foundation/ZSObject.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/formac.h"

void ZSObject::print(ZSObject* stream, bool) { formac(stream, "#<%s %p>", zsClass()->name, this); }

void ZSObject::printListElement(ZSObject* stream, bool quoted) {
    formac(stream, " . ");
    print_object(this, stream, quoted);
    formac(stream, ")");
}

void ZSClass::print(ZSObject* stream, bool) { formac(stream, "#<class %s>", name); }

ZSObject* ZSClass::equal(ZSObject* other) {
    if (other != this) return nullptr;
    return zs_t ? zs_t : this;
}

// The message of an error or a warning: the receiver (the class name in
// double quotes, the address and, for an object, its quoted printed form)
// and the text formatted from the caller's arguments.
static ZSString* root_message(ZSObject* self, const char* fmt, ZSFmtArgs args, bool warning) {
    ZSLocal<ZSString> format(ZSString::stringWithCString(fmt));
    ZSLocal<ZSObject> text(vformac(nullptr, format.get(), args));
    if (ZSClass* cls = zs_cast<ZSClass>(self)) {
        ZSLocal<ZSString> name(ZSString::stringWithCString(cls->name));
        return ZSString::stringWithFormat(warning ? "#<class %# %p>: %@\n" : "#<class %# %p>: %@",
                                          name.get(), self, text.get());
    }
    ZSLocal<ZSString> name(ZSString::stringWithCString(self->zsClass()->name));
    return ZSString::stringWithFormat(warning ? "#<%# %p %#>: %@\n" : "#<%# %p %#>: %@", name.get(),
                                      self, self, text.get());
}

void ZSObject::errorv(const char* fmt, ZSFmtArgs args) {
    ZSLocal<ZSString> message(root_message(this, fmt, args, false));
    zs_signal_error(message);
}

ZSObject* ZSObject::warningv(const char* fmt, ZSFmtArgs args) {
    ZSLocal<ZSString> message(root_message(this, fmt, args, true));
    formac(zs_standard_err, "%@", message.get());
    return this;
}
