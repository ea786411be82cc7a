#include "documentos.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QUrl>
#include <QVBoxLayout>

#include "comun/cp1252.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

namespace {

QString estado_visible(EstadoDoc e) {
    switch (e) {
        case EstadoDoc::interrumpido:
            return QStringLiteral("Interrumpido");
        case EstadoDoc::incompleto:
            return QStringLiteral("Incompleto");
        case EstadoDoc::rechazado:
            return QStringLiteral("Rechazado");
        default:
            return QString::fromLatin1(nombre_estado(e));
    }
}

}  // namespace

documentos_pendientes::documentos_pendientes(Kit& kit, Monitor& monitor, QWidget* padre)
    : Dialogo(QStringLiteral("Documentos pendientes"), padre), kit_(kit), m_(monitor) {
    setObjectName("documentos_pendientes");
    auto* v = new QVBoxLayout(cuerpo());
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(10);
    auto* guia = new QLabel(
        QStringLiteral("Documentos que esperan su decisión. Mientras uno esté interrumpido o "
                       "incompleto, la cola no toma otro."),
        cuerpo());
    guia->setWordWrap(true);
    v->addWidget(guia);

    lista_ = new QTableWidget(0, 3, cuerpo());
    lista_->setObjectName("lista");
    lista_->setHorizontalHeaderLabels(
        {QStringLiteral("Documento"), QStringLiteral("Estado"), QStringLiteral("Desde")});
    lista_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lista_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lista_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lista_->verticalHeader()->hide();
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setMinimumHeight(150);
    v->addWidget(lista_);

    detalle_ = new QPlainTextEdit(cuerpo());
    detalle_->setObjectName("detalle");
    detalle_->setReadOnly(true);
    detalle_->setMinimumHeight(110);
    v->addWidget(detalle_);

    // The refused lines, each whole: long texts wrap inside their cell and
    // the row grows to hold them.
    titulo_rechazos_ = new QLabel(QStringLiteral("Líneas rechazadas:"), cuerpo());
    titulo_rechazos_->setObjectName("titulo_rechazadas");
    v->addWidget(titulo_rechazos_);
    rechazos_ = new QTableWidget(0, 3, cuerpo());
    rechazos_->setObjectName("rechazadas");
    rechazos_->setHorizontalHeaderLabels(
        {QStringLiteral("Línea"), QStringLiteral("Texto de la línea"), QStringLiteral("Motivo")});
    auto* cabecera = rechazos_->horizontalHeader();
    cabecera->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    cabecera->setSectionResizeMode(1, QHeaderView::Stretch);
    cabecera->setSectionResizeMode(2, QHeaderView::Stretch);
    rechazos_->verticalHeader()->hide();
    rechazos_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rechazos_->setWordWrap(true);
    rechazos_->setTextElideMode(Qt::ElideNone);
    rechazos_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rechazos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rechazos_->setSelectionMode(QAbstractItemView::NoSelection);
    rechazos_->setFocusPolicy(Qt::NoFocus);
    rechazos_->setMinimumHeight(110);
    v->addWidget(rechazos_);

    auto* fila = new QHBoxLayout;
    auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, cuerpo());
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        fila->addWidget(b);
        return b;
    };
    reimprimir_ = boton("reimprimir", QStringLiteral("&Reimprimir"));
    apartar_ = boton("apartar", QStringLiteral("A&partar"));
    anular_ = boton("anular", QStringLiteral("A&nular el abierto en la impresora"));
    carpeta_ = boton("carpeta", QStringLiteral("Abrir &carpeta"));
    v->addLayout(fila);

    connect(lista_, &QTableWidget::itemSelectionChanged, this,
            &documentos_pendientes::muestra_elegido);
    connect(reimprimir_, &QPushButton::clicked, this, [this] { decide(Decision::reimprimir); });
    connect(apartar_, &QPushButton::clicked, this, [this] { decide(Decision::apartar); });
    connect(anular_, &QPushButton::clicked, this, [this] { decide(Decision::anular); });
    connect(carpeta_, &QPushButton::clicked, this, &documentos_pendientes::abre_carpeta);
    llena();
    resize(820, 640);
}

void documentos_pendientes::llena() {
    QString antes = elegido() ? qs(elegido()->nombre) : QString();
    docs_ = documentos_operador(m_, kit_.estado);
    lista_->setRowCount(static_cast<int>(docs_.size()));
    int fila = docs_.empty() ? -1 : 0;
    for (int i = 0; i < static_cast<int>(docs_.size()); ++i) {
        const auto& d = docs_[static_cast<std::size_t>(i)];
        lista_->setItem(i, 0, new QTableWidgetItem(qs(d.nombre)));
        lista_->setItem(i, 1, new QTableWidgetItem(estado_visible(d.estado)));
        lista_->setItem(i, 2, new QTableWidgetItem(qs(d.desde)));
        if (qs(d.nombre) == antes) fila = i;
    }
    if (fila >= 0) lista_->selectRow(fila);
    muestra_elegido();
}

const DocumentoOperador* documentos_pendientes::elegido() const {
    int f = lista_->currentRow();
    if (f < 0 || f >= static_cast<int>(docs_.size()) || lista_->selectedItems().isEmpty())
        return nullptr;
    return &docs_[static_cast<std::size_t>(f)];
}

void documentos_pendientes::muestra_elegido() {
    const DocumentoOperador* d = elegido();
    bool pendiente = d && d->estado != EstadoDoc::rechazado;
    reimprimir_->setEnabled(pendiente);
    apartar_->setEnabled(pendiente);
    anular_->setEnabled(pendiente);
    carpeta_->setEnabled(d != nullptr);
    muestra_rechazos(d ? d->rechazos : std::vector<Reparo>{});
    if (!d) {
        detalle_->setPlainText(QStringLiteral("No hay documentos que esperen al operador."));
        return;
    }
    std::string t = d->que_paso;
    if (!d->impresora.empty()) t += "\r\rRespuesta de la impresora: " + d->impresora;
    t += "\r\rArchivo: " + d->ruta.string();
    detalle_->setPlainText(qs(t));
}

void documentos_pendientes::muestra_rechazos(const std::vector<Reparo>& v) {
    titulo_rechazos_->setVisible(!v.empty());
    rechazos_->setVisible(!v.empty());
    rechazos_->setRowCount(static_cast<int>(v.size()));
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
        const Reparo& r = v[static_cast<std::size_t>(i)];
        auto* n = new QTableWidgetItem(r.linea ? QString::number(r.linea) : QStringLiteral("-"));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rechazos_->setItem(i, 0, n);
        rechazos_->setItem(i, 1, new QTableWidgetItem(qs(r.texto)));
        rechazos_->setItem(i, 2, new QTableWidgetItem(qs(r.motivo)));
    }
    rechazos_->resizeRowsToContents();
}

// Every decision first asks the printer what became of the document, shows
// that, and asks once; the monitor then carries it out or says why not.
void documentos_pendientes::decide(Decision decision) {
    const DocumentoOperador* d = elegido();
    if (!d) return;
    const std::string nombre = d->nombre;
    std::string error;
    auto c = m_.concilia(nombre, error);
    if (!c) {
        kit_.avisos.aviso(kit_.estado.c_aviso1, error, Icono::advertencia);
        llena();
        return;
    }
    const char* accion = decision == Decision::reimprimir ? "¿Reimprimir "_1252
                         : decision == Decision::apartar
                             ? "¿Apartar "_1252
                             : "¿Anular en la impresora el documento abierto de "_1252;
    if (!kit_.avisos.pregunta(kit_.estado.c_aviso1,
                              c->explicacion + "\r\r" + accion + nombre + "?")) {
        llena();
        return;
    }
    std::string informe;
    bool hecho = m_.decide(nombre, decision, informe);
    kit_.avisos.aviso(kit_.estado.c_aviso1, informe,
                      hecho ? Icono::informacion : Icono::advertencia);
    llena();
}

void documentos_pendientes::abre_carpeta() {
    const DocumentoOperador* d = elegido();
    if (!d) return;
    QString carpeta = qs(d->ruta.parent_path().string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(carpeta)))
        kit_.avisos.aviso(kit_.estado.c_aviso1,
                          "No se pudo abrir la carpeta " + d->ruta.parent_path().string(),
                          Icono::advertencia);
}

void abre_documentos(Kit& kit, Monitor& monitor, QWidget* padre) {
    documentos_pendientes f(kit, monitor, padre);
    f.exec();
}

}  // namespace tarvesk::ui
