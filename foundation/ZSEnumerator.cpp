#include "foundation/ZSEnumerator.h"

ZS_DEFINE_ABSTRACT_CLASS(ZSEnumerator);

// An object that is no sequence has nothing to enumerate.
ZSEnumerator* ZSObject::enumerator() { return nullptr; }
