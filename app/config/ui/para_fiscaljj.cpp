#include "para_fiscaljj.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

namespace {

QTableWidget* rejilla(const QString& cabecera, const char* nombre, QWidget* padre) {
    auto* t = new QTableWidget(0, 1, padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels({cabecera});
    t->horizontalHeader()->setStretchLastSection(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setWordWrap(true);
    t->verticalHeader()->setMinimumSectionSize(22);
    t->setMinimumWidth(420);
    return t;
}

}  // namespace

para_fiscaljj::para_fiscaljj(Tablas& tablas, QWidget* padre)
    : Dialogo(QStringLiteral("Última Impresión"), padre) {
    setObjectName("para_fiscaljj");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(12, 10, 12, 12);
    auto* pestanas = new QTabWidget(cuerpo());
    pestanas->setObjectName("pestanas");
    auto* hoja = new QWidget(pestanas);
    auto* fila = new QHBoxLayout(hoja);
    recibidos_ = rejilla(QStringLiteral("DATOS RECIBIDOS EN EL MONITOR FISCAL"), "recibidos", hoja);
    enviados_ =
        rejilla(QStringLiteral("COMANDOS ENVIADOS A LA IMPRESORA FISCAL"), "enviados", hoja);
    fila->addWidget(recibidos_);
    fila->addWidget(enviados_);
    pestanas->addTab(hoja, QStringLiteral("Ultima Impresión"));
    capas->addWidget(pestanas);
    resize(920, 520);

    if (tablas.abrir("salida")) {
        tablas.actual().recorre([&](dbf::Tabla& s) {
            int n = recibidos_->rowCount();
            recibidos_->insertRow(n);
            enviados_->insertRow(n);
            recibidos_->setItem(n, 0, new QTableWidgetItem(qs(recorta_der(s.texto("recibe")))));
            enviados_->setItem(n, 0, new QTableWidgetItem(qs(recorta_der(s.texto("linea")))));
            return true;
        });
    }
    // One table under both grids: moving in one moves the other.
    auto enlaza = [](QTableWidget* de, QTableWidget* a) {
        connect(de, &QTableWidget::currentCellChanged, a, [a](int fila, int) {
            if (a->currentRow() != fila) a->setCurrentCell(fila, 0);
        });
    };
    enlaza(recibidos_, enviados_);
    enlaza(enviados_, recibidos_);
    // A long line wraps and its row grows, at any scale; the row beside it
    // grows with it so a received line stays level with what it became.
    auto iguala = [this] {
        recibidos_->resizeRowsToContents();
        enviados_->resizeRowsToContents();
        for (int f = 0; f < recibidos_->rowCount(); ++f) {
            int alto = std::max(recibidos_->rowHeight(f), enviados_->rowHeight(f));
            recibidos_->setRowHeight(f, alto);
            enviados_->setRowHeight(f, alto);
        }
    };
    for (auto* t : {recibidos_, enviados_})
        connect(t->horizontalHeader(), &QHeaderView::sectionResized, this, iguala);
    iguala();
    if (recibidos_->rowCount() > 0) recibidos_->setCurrentCell(0, 0);
}

}  // namespace tarvesk::ui
