#pragma once
// Serial ports of an installation: "COMn" names as the tables keep them,
// and the device each one is on, from the installation's small map in
// tarvesk.ini ("com3=/dev/ttyUSB0"), so nobody sets environment variables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comun/estado.h"

namespace tarvesk {

// The serial ports an installation may name: COM1 to COM99.
inline constexpr int ultimo_puerto = 99;

// The port number of "COMn" (1 to ultimo_puerto, blanks and case ignored);
// 0 when it is no such name.
int numero_de_puerto(std::string_view puerto);

// "COM1" ... "COM99", as the forms offer them.
std::vector<std::string> nombres_de_puertos();

// The key of port n in tarvesk.ini: "com3".
std::string clave_de_puerto(int n);

// The device the installation maps `puerto` to; nullopt when none.
std::optional<std::string> dispositivo_de(const Estado& e, std::string_view puerto);

// Before the printer library opens `puerto`: points the library's
// DN_COM<n> at the mapped device. Without a mapping the environment is left
// as it is. The port number as the library takes it ("12"), "" when
// `puerto` is no COMn name.
std::string prepara_puerto(const Estado& e, std::string_view puerto);

}  // namespace tarvesk
