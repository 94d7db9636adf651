// The classes declared by the collection tests' shared helpers.
#include "tests/foundation/heap_support.h"

ZS_DEFINE_CLASS(HashedKey);
