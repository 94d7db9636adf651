// Custom methods: the C function, return values, contracts.
#include "tree2_support.h"

namespace tree2 {
namespace {

class Methods : public MethodTest {};

TEST_F(Methods, AddOneRunsAndReads) {
    COutput out;
    KLCCustomMethod* add = custom(foo, {{"add", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(add);
        b.ret(op(KLC_OP_ADD, arg(add, "a0"), num(1)));
    }
    std::string c = out.text();
    EXPECT_EQ(error_count, 0);
    EXPECT_NE(c.find("_label_"), std::string::npos) << c;
    Dispatch d;
    d.record("_md_c_u", "0", {add});
    std::string main = d.text() + "int main (void) { printf (\"%d\\n\", " + str(add->outputName()) +
                       " (0, 0, 41)); return 0; }\n";
    EXPECT_EQ(run_c(c, main), "42\n") << c;
}

} // namespace
} // namespace tree2
