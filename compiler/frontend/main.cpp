// kelc: compiles one source file of a unit into C and an info file.
#include "compiler/frontend/frontend.h"

int main(int argc, char** argv) { return compiler_main(argc, argv); }
