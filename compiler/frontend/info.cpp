// The info file: what the resolver needs of one compiled source file, as one
// s-expression. The extensions write their own entries.
#include "compiler/frontend/frontend.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/types.h"
#include "foundation/ZSDate.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

// The parenthesis opened by the first write is closed only by the last one, so the entries written
// by the registry and by the extensions land inside the same list.
void write_info_file(ZSObject* stream) {
    formac(stream, "((file-version %d)\n(kelc-version \"%s\")", 1, kelc_release);
    ZSLocal<ZSString> date(vnk_format("%@", ZSDate::now()));
    formac(stream, "\n(compile-date %#)\n", date.get());
    formac(stream, "(selectors");
    ZSLocal<ZSEnumerator> e(VNKSelector::selectors());
    // A selector with no type list on one side passes null in that column instead of dropping it,
    // so the name, in-arguments and out-arguments keep their positions.
    while (VNKSelector* s = static_cast<VNKSelector*>(e->nextObject()))
        formac(stream, "\n (%# %# %#)", s->vnkName()->internal(),
               s->inArgumentTypes() ? s->inArgumentTypes()->args() : nullptr,
               s->outArgumentTypes() ? s->outArgumentTypes()->args() : nullptr);
    formac(stream, ")\n");
    KLCDynamicType::dumpRegistry(stream);
    formac(stream, "(strings");
    // The table may be null. The list is opened and closed outside this test, so the entry is
    // still written, just without elements.
    if (string_constant_table) {
        e = string_constant_table->valueEnumerator();
        while (VNKStringCST* c = static_cast<VNKStringCST*>(e->nextObject()))
            formac(stream, "\n (%# %#)", c->string(), c->vnkName()->internal());
    }
    formac(stream, ")");
    // No null test here: the set must exist before this call, even if it is empty.
    e = info_extensions->enumerator();
    while (KLCExtension* x = static_cast<KLCExtension*>(e->nextObject()))
        x->dumpInfo(stream);
    formac(stream, ")\n");
}
