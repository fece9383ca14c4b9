// The program's version: the product line of "?", --version of both
// programs, and the package (CMake reads the number from this line).
#pragma once

#define MORVANTILE_VERSION "2.02"
