#include "tree_support.h"

using namespace tree_test;

namespace {
class Node : public TreeTest {};

TEST_F(Node, Starts) { EXPECT_EQ(str(basic(KLC_INT)->typeName()), "int"); }
} // namespace
