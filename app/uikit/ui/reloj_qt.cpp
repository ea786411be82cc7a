#include "reloj_qt.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <thread>

namespace tarvesk::ui {

void RelojQt::espera(std::chrono::milliseconds ms) {
    using namespace std::chrono;
    const auto fin = steady_clock::now() + ms;
    for (;;) {
        // Only the layouts and repaints already asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        auto ahora = steady_clock::now();
        if (ahora >= fin) return;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(fin - ahora, 15ms));
    }
}

}  // namespace tarvesk::ui
