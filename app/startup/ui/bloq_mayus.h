#pragma once
// Caps Lock on at start, where the desktop lets a program set it (X11);
// elsewhere nothing happens. User names and passwords are typed in capitals.
namespace tarvesk::ui {

void enciende_mayusculas();

}  // namespace tarvesk::ui
