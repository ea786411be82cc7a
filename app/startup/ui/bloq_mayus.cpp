#include "bloq_mayus.h"

#include <QGuiApplication>

#ifdef TARVESK_X11
#include <X11/XKBlib.h>
#endif

namespace tarvesk::ui {

void enciende_mayusculas() {
#ifdef TARVESK_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    XkbLockModifiers(x11->display(), XkbUseCoreKbd, LockMask, LockMask);
    XFlush(x11->display());
#endif
}

}  // namespace tarvesk::ui
