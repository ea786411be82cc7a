// A 32-bit host: loads the library named by its argument as an application
// would, and runs a few commands on DN_COM1. Prints one "name=result" line
// per call; traces of the library go to standard output as well.
#include <dlfcn.h>

#include <cstdio>

using Sin = const char* (*)();
using Uno = const char* (*)(char*);

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::printf("dlopen=%s\n", dlerror());
        return 1;
    }
    std::printf("bits=%d\n", int(sizeof(void*) * 8));
    auto sin = [&](const char* n) { return reinterpret_cast<Sin>(dlsym(lib, n)); };
    auto uno = [&](const char* n) { return reinterpret_cast<Uno>(dlsym(lib, n)); };
    char puerto[] = "1", n[] = "N", linea[] = "Prueba de 32 bits";
    std::printf("PFultimo=%s\n", sin("PFultimo")());
    std::printf("PFabrepuerto=%s\n", uno("PFabrepuerto")(puerto));
    std::printf("PFSerial=%s\n", sin("PFSerial")());
    std::printf("PFultimo=%s\n", sin("PFultimo")());
    std::printf("PFestatus=%s\n", uno("PFestatus")(n));
    std::printf("PFAbreNF=%s\n", sin("PFAbreNF")());
    std::printf("PFLineaNF=%s\n", uno("PFLineaNF")(linea));
    std::printf("PFCierraNF=%s\n", sin("PFCierraNF")());
    std::printf("PFrepz=%s\n", sin("PFrepz")());
    std::printf("PFcierrapuerto=%s\n", sin("PFcierrapuerto")());
    std::printf("PFSerial=%s\n", sin("PFSerial")());
    return 0;
}
