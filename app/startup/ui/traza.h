#pragma once
// With TARVESK_TRAZA set, the program writes one line to the error output at
// each step of its start ("tarvesk: seguridad 6123 ms"), counted from the
// process start, so start-up times can be measured from outside.
namespace tarvesk::ui {

void traza_arranque(const char* paso);

}  // namespace tarvesk::ui
