#pragma once
// One step of the dialogs' animations, in pixels. Each step covers a sixth of
// what remains (or of a fixed distance), but never less than a minimum, so an
// animation always ends.
namespace tarvesk {

// From `actual` towards `destino` by a sixth of the distance left, at least
// `minimo`, never beyond `destino`.
int acerca(int actual, int destino, int minimo);

// The message's rise: up by a sixth of `final_top`, at least `minimo`; the
// last step may pass `final_top` (the caller decides whether to snap back).
int sube(int top, int final_top, int minimo);

}  // namespace tarvesk
