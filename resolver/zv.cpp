// The resolver: reads a unit's info files and writes its definition files.
#include "resolver/resolver.h"

int main(int argc, char** argv) { return resolver_main(argc, argv); }
