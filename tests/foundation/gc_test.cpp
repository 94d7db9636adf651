#include <gtest/gtest.h>

#include "foundation/ZSObject.h"
#include "foundation/ZSVector.h"
TEST(Gc, Smoke) {
    ZSObject::initialize();
    ZSObject::init();
    ZSVector* v = ZSVector::vector();
    v->gcLock();
    ZSObject::gc();
    EXPECT_EQ(v->_zsobject_colour, ZS_WHITE);
}
