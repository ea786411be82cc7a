#include "estilo.h"

namespace tarvesk::ui {

QString estilo_kit() {
    return QStringLiteral(R"(
QDialog { background: #f3f5f8; }
QFrame#marco { background: #f3f5f8; border: 1px solid #9aa8b8; }
QLabel { color: #1f2933; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3e8ef);
    border: 1px solid #a9b5c4; border-radius: 5px; padding: 6px 14px; color: #1f2933;
    font-weight: 600;
}
QPushButton:hover { background: #ffffff; border-color: #1d5fc2; }
QPushButton:pressed { background: #d5deea; }
QPushButton:focus { border: 2px solid #1d5fc2; }
QPushButton:disabled { color: #98a2ad; }
QPlainTextEdit, QLineEdit, QTableWidget {
    background: #ffffff; border: 1px solid #b8c3d0; border-radius: 4px; color: #1f2933;
    selection-background-color: #1d5fc2;
}
QLineEdit:disabled, QSpinBox:disabled, QPlainTextEdit:disabled {
    background: #e3e7ec; color: #8a949e; border-color: #d0d7df;
}
QHeaderView::section {
    background: #233a56; color: white; padding: 5px; border: none; font-weight: 600;
}
)");
}

}  // namespace tarvesk::ui
