// Built only by the test that expects it not to build: a text Windows-1252
// cannot hold.
#include "comun/cp1252.h"

using tarvesk::operator""_1252;

const char* fuera = "Total: 5 ₿"_1252;
