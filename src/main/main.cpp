// The program. It reads no arguments.

#include "main/Program.h"

int main(int, char** argv) { return vd::RunProgram(argv[0]); }
