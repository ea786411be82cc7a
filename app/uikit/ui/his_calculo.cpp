#include "his_calculo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "boton_cmd_img.h"
#include "comun/cp1252.h"
#include "dibujos.h"
#include "qtexto.h"

namespace tarvesk::ui {

his_calculo::his_calculo(Kit& kit, QWidget* padre)
    : Dialogo(QString::fromUtf8("Hist\u00f3rico Calculadora"), padre), kit_(kit) {
    setObjectName("his_calculo");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(12, 12, 12, 12);
    capas->setSpacing(8);

    grilla_ = new QTableWidget(cuerpo());
    grilla_->setObjectName("grilla");
    grilla_->setColumnCount(1);
    grilla_->setHorizontalHeaderLabels(
        {QString::fromUtf8("Seleccione el C\u00e1lculo (Doble Click / Espacio)")});
    grilla_->horizontalHeader()->setStretchLastSection(true);
    grilla_->verticalHeader()->setDefaultSectionSize(26);
    grilla_->verticalHeader()->setStyleSheet("color: #5b6673;");
    grilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla_->setAlternatingRowColors(true);
    grilla_->setStyleSheet(
        "QTableWidget { alternate-background-color: #f1f4f8; font-size: 14px; }");
    std::vector<std::string> filas =
        kit.historial ? kit.historial->lista() : std::vector<std::string>{};
    grilla_->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < static_cast<int>(filas.size()); ++i)
        grilla_->setItem(i, 0, new QTableWidgetItem(qs(filas[i])));
    grilla_->installEventFilter(this);
    connect(grilla_, &QTableWidget::cellDoubleClicked, this, [this](int f, int) { elige(f); });
    capas->addWidget(grilla_, 1);

    auto* pie = new QHBoxLayout;
    auto* bin = new boton_cmd_img(dibujo::papelera(40), {}, QStringLiteral("Borrar"),
                                  {.con_etiqueta = false, .titulo_al_pasar = false}, cuerpo());
    bin->setObjectName("borrar");
    bin->boton()->setToolTip(QStringLiteral("Eliminar el hist\u00f3rico"));
    bin->setFixedSize(48, 48);
    connect(bin, &boton_cmd_img::clicked, this, &his_calculo::borra_todo);
    auto* cuenta =
        new QLabel(QStringLiteral("%1 c\u00e1lculos guardados").arg(filas.size()), cuerpo());
    cuenta->setStyleSheet("color: #5b6673;");
    pie->addWidget(bin);
    pie->addWidget(cuenta, 1);
    capas->addLayout(pie);

    resize(440, 34 + 12 + 24 + 20 * 26 + 8 + 48 + 12 + 4);
    // The last rows in view, the last one current.
    if (grilla_->rowCount() > 0) {
        grilla_->setCurrentCell(grilla_->rowCount() - 1, 0);
        grilla_->scrollToBottom();
    }
    grilla_->setFocus();
}

void his_calculo::elige(int fila) {
    if (auto* item = grilla_->item(fila, 0)) {
        elegido_ = item->text().trimmed();
        accept();
    }
}

void his_calculo::borra_todo() {
    if (!kit_.avisos.pregunta("Mensaje Sistema", "Desea eliminar e histórico de Calculos?"_1252))
        return;
    if (kit_.historial) kit_.historial->borra_todo();
    grilla_->setRowCount(0);
    reject();
}

bool his_calculo::eventFilter(QObject* o, QEvent* e) {
    if (o == grilla_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        elige(grilla_->currentRow());
        return true;
    }
    return Dialogo::eventFilter(o, e);
}

}  // namespace tarvesk::ui
