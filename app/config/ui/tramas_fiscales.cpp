#include "tramas_fiscales.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "comun/cp1252.h"
#include "config/celda_trama.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/qtexto.h"
#include "zreports/ui/icono.h"

namespace tarvesk::ui {

namespace {

boton_cmd_img* boton_imagen(const QString& signo, const QString& etiqueta, const QString& titulo,
                            const char* nombre, QWidget* padre) {
    OpcionesBoton op;
    auto* b = new boton_cmd_img(icono_hoja(56, signo, QColor(0x1d, 0x5f, 0xc2)), etiqueta, titulo,
                                op, padre);
    b->setObjectName(nombre);
    b->setMinimumSize(96, 86);
    return b;
}

QTableWidget* rejilla(const QStringList& columnas, const char* nombre, QWidget* padre) {
    auto* t = new QTableWidget(0, columnas.size(), padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels(columnas);
    t->horizontalHeader()->setSectionsMovable(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setColumnWidth(0, 190);
    for (int c = 1; c + 1 < columnas.size(); ++c) t->setColumnWidth(c, 74);
    t->verticalHeader()->setDefaultSectionSize(21);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

QTableWidgetItem* celda(const QString& texto, bool editable) {
    auto* i = new QTableWidgetItem(texto);
    if (!editable) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

}  // namespace

tramas_fiscales::tramas_fiscales(Entorno& en, QWidget* padre)
    : QWidget(padre), en_(en), editor_(en.kit.estado, en.tablas) {
    setObjectName("tramas_fiscales");
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(10, 10, 10, 10);
    capas->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Nombre de la Trama de Trabajo"), this));
    nombre_ = new QComboBox(this);
    nombre_->setObjectName("nombre_trama");
    nombre_->setEditable(true);
    nombre_->setInsertPolicy(QComboBox::NoInsert);
    nombre_->lineEdit()->setMaxLength(15);
    nombre_->setMinimumWidth(200);
    arriba->addWidget(nombre_);
    arriba->addStretch(1);
    capas->addLayout(arriba);

    auto* medio = new QHBoxLayout;
    auto* caja_trama = new QGroupBox(QStringLiteral("  TRAMA  "), this);
    auto* ct = new QVBoxLayout(caja_trama);
    trama_ = new QPlainTextEdit(caja_trama);
    trama_->setObjectName("trama");
    trama_->setReadOnly(true);
    trama_->setContextMenuPolicy(Qt::NoContextMenu);
    trama_->setMinimumHeight(90);
    trama_->viewport()->installEventFilter(this);
    auto* pista = new QLabel(QStringLiteral("  Seleccione un valor, luego Click Derecho 2 veces "
                                            "sobre la Trama para Copiar la Selección  "),
                             caja_trama);
    pista->setStyleSheet("color: #5b6775; font-style: italic;");
    ct->addWidget(trama_);
    ct->addWidget(pista);
    medio->addWidget(caja_trama, 1);
    auto* zeta = boton_imagen("Z", QStringLiteral("Zeta"),
                              QStringLiteral("Obtener Archivo Reporte Z"), "zeta", this);
    medio->addWidget(zeta);
    capas->addLayout(medio);

    capas->addWidget(panel_busqueda());
    capas->addWidget(rejillas(), 1);

    connect(nombre_->lineEdit(), &QLineEdit::editingFinished, this, &tramas_fiscales::sale_nombre);
    connect(nombre_, &QComboBox::activated, this, [this] { sale_nombre(); });
    connect(zeta, &boton_cmd_img::clicked, this, &tramas_fiscales::elige_muestra);

    editor_.llena_lista();
    for (const auto& n : editor_.nombres()) nombre_->addItem(qs(n));
    nombre_->setCurrentText(qs(editor_.activa()));
    llena_campos();
    llenando_ = true;
    longitud_numeros_->setValue(hay_trama() ? editor_.longitud_inicial() : 13);
    llenando_ = false;
    refresca();
}

bool tramas_fiscales::hay_trama() const {
    std::error_code ec;
    return !editor_.activa().empty() &&
           std::filesystem::exists(en_.tablas.ruta_de("ztrama" + editor_.activa()), ec);
}

QWidget* tramas_fiscales::panel_busqueda() {
    auto* caja = new QGroupBox(QStringLiteral("Buscar un valor en la Trama Fiscal"), this);
    auto* g = new QGridLayout(caja);
    g->addWidget(new QLabel(QStringLiteral("  Valor"), caja), 0, 0);
    valor_ = new QLineEdit(caja);
    valor_->setObjectName("valor");
    g->addWidget(valor_, 0, 1);
    auto* pegar = new QToolButton(caja);
    pegar->setObjectName("pegar");
    pegar->setText(QStringLiteral("Pegar"));
    pegar->setToolTip(QStringLiteral("Pega el Valor copiado de la Trama"));
    g->addWidget(pegar, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("  Campo"), caja), 0, 3);
    campo_ = new QComboBox(caja);
    campo_->setObjectName("campo");
    campo_->setMinimumWidth(180);
    g->addWidget(campo_, 0, 4);
    g->addWidget(new QLabel(QStringLiteral(" Longitud del valor a buscar"), caja), 1, 0, 1, 2);
    longitud_ = new QSpinBox(caja);
    longitud_->setObjectName("longitud");
    longitud_->setRange(1, 99);
    longitud_->setValue(13);
    g->addWidget(longitud_, 1, 2);
    auto* buscar = new QPushButton(QStringLiteral("Buscar Ubicación en la Trama"), caja);
    buscar->setObjectName("buscar");
    g->addWidget(buscar, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("  Resultado de Ubicación"), caja), 2, 0, 1, 2);
    ubicacion_ = new QLineEdit(QStringLiteral("0"), caja);
    ubicacion_->setObjectName("ubicacion");
    ubicacion_->setReadOnly(true);
    ubicacion_->setMaximumWidth(80);
    g->addWidget(ubicacion_, 2, 2);
    auto* asignar = new QPushButton(QStringLiteral("Asignar Valores al Campo Seleccionado"), caja);
    asignar->setObjectName("asignar");
    g->addWidget(asignar, 2, 3, 1, 2);
    for (QPushButton* b : {buscar, asignar}) b->setAutoDefault(false);

    connect(valor_, &QLineEdit::editingFinished, this,
            [this] { valor_->setText(qs(solo_digitos(cp(valor_->text())))); });
    connect(pegar, &QToolButton::clicked, this,
            [this] { valor_->setText(QApplication::clipboard()->text()); });
    connect(buscar, &QPushButton::clicked, this, &tramas_fiscales::busca);
    connect(asignar, &QPushButton::clicked, this, &tramas_fiscales::asigna);
    return caja;
}

QWidget* tramas_fiscales::rejillas() {
    auto* zona = new QWidget(this);
    auto* fila = new QHBoxLayout(zona);
    fila->setContentsMargins(0, 0, 0, 0);
    interior_ = new QTabWidget(zona);
    interior_->setObjectName("interior");
    cadena_ = rejilla({QStringLiteral("Campo"), QStringLiteral("Inicio"),
                       QStringLiteral("Longitud"), QStringLiteral("Resultados")},
                      "cadena", interior_);
    separador_ =
        rejilla({QStringLiteral("Campo"), QStringLiteral("Posición"), QStringLiteral("Resultados")},
                "separador", interior_);
    interior_->addTab(cadena_, QStringLiteral("Valores de la Cadena"));
    interior_->addTab(separador_, QStringLiteral("Valores con separador"));
    fila->addWidget(interior_, 1);

    auto* lado = new QVBoxLayout;
    panel_longitud_ =
        new QGroupBox(QStringLiteral("Cambiar la longitud de los campos numéricos"), zona);
    panel_longitud_->setObjectName("panel_longitud");
    auto* pl = new QHBoxLayout(panel_longitud_);
    longitud_numeros_ = new QSpinBox(panel_longitud_);
    longitud_numeros_->setObjectName("longitud_numeros");
    longitud_numeros_->setRange(1, 99);
    longitud_numeros_->setValue(13);
    pl->addWidget(longitud_numeros_);
    lado->addWidget(panel_longitud_);
    auto* actualiza = boton_imagen(QStringLiteral("↻"), QStringLiteral("Actualiza"),
                                   QStringLiteral("Actualizar Resultados"), "actualiza", zona);
    auto* origen = boton_imagen(QStringLiteral("↺"), QStringLiteral("Origen"),
                                QStringLiteral("Reponer Valores"), "origen", zona);
    lado->addWidget(actualiza, 0, Qt::AlignHCenter);
    lado->addWidget(origen, 0, Qt::AlignHCenter);
    lado->addStretch(1);
    fila->addLayout(lado);

    connect(interior_, &QTabWidget::currentChanged, this,
            [this](int i) { panel_longitud_->setVisible(i == 0); });
    connect(longitud_numeros_, &QSpinBox::valueChanged, this, [this](int v) {
        if (llenando_ || !hay_trama()) return;
        editor_.cambia_longitud(v);
        refresca();
    });
    connect(actualiza, &boton_cmd_img::clicked, this, [this] {
        if (hay_trama()) editor_.actualiza();
        refresca();
    });
    connect(origen, &boton_cmd_img::clicked, this, [this] {
        if (hay_trama()) editor_.repone();
        refresca();
    });
    connect(cadena_, &QTableWidget::cellChanged, this,
            [this](int f, int c) { celda_cambiada(cadena_, f, c); });
    connect(separador_, &QTableWidget::cellChanged, this,
            [this](int f, int c) { celda_cambiada(separador_, f, c); });
    return zona;
}

void tramas_fiscales::sale_nombre() {
    std::string entrada = cp(nombre_->currentText());
    auto eleccion = editor_.sale_nombre(recorta(entrada));
    if (eleccion == EditorTrama::Eleccion::rechazada) {
        nombre_->setFocus();
        return;
    }
    if (eleccion == EditorTrama::Eleccion::ignorada) return;
    nombre_->blockSignals(true);
    nombre_->clear();
    for (const auto& n : editor_.nombres()) nombre_->addItem(qs(n));
    nombre_->setCurrentText(qs(editor_.activa()));
    nombre_->blockSignals(false);
    llena_campos();
    refresca();
}

void tramas_fiscales::elige_muestra() {
    QFileDialog d(this, QStringLiteral("Obtener Archivo Reporte Z"),
                  QString::fromStdString(en_.tablas.carpeta_trabajo().string()),
                  QStringLiteral("Archivos de texto (*.txt *.TXT)"));
    d.setObjectName("elige_archivo");
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setWindowFlag(Qt::WindowStaysOnTopHint);
    std::filesystem::path archivo;
    if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
        archivo = d.selectedFiles().front().toStdString();
    editor_.elige_muestra(archivo);
    trama_->setPlainText(qs(editor_.muestra()));
    if (hay_trama()) editor_.actualiza();
    refresca();
}

bool tramas_fiscales::eventFilter(QObject* o, QEvent* e) {
    if (o == trama_->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // Two right-clicks copy: the first may land by accident.
        if (++clics_derechos_ >= 2) {
            clics_derechos_ = 0;
            copia_seleccion();
        }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void tramas_fiscales::copia_seleccion() {
    QString sel = trama_->textCursor().selectedText();
    QApplication::clipboard()->setText(sel);
    QString copiado = QApplication::clipboard()->text();
    if (!copiado.isEmpty()) valor_->setText(qs(solo_digitos(cp(copiado))));
}

void tramas_fiscales::busca() {
    if (editor_.muestra().empty()) return;
    int r = editor_.busca(cp(valor_->text()), longitud_->value());
    ubicacion_->setText(QString::number(r));
}

void tramas_fiscales::asigna() {
    if (editor_.ubicacion() == 0 || campo_->currentIndex() < 0 || !hay_trama()) return;
    editor_.asigna(campo_->currentData().toInt(), longitud_->value());
    refresca();
}

void tramas_fiscales::llena_campos() {
    campo_->clear();
    if (!hay_trama()) return;
    auto regs = editor_.registros();
    for (int n : editor_.numericos()) campo_->addItem(qs(recorta(regs[n - 1].nombre)), n);
}

void tramas_fiscales::refresca() {
    llenando_ = true;
    auto regs = hay_trama() ? editor_.registros() : std::vector<RegistroTrama>{};
    cadena_->setRowCount(static_cast<int>(regs.size()));
    separador_->setRowCount(static_cast<int>(regs.size()));
    for (int i = 0; i < static_cast<int>(regs.size()); ++i) {
        const auto& r = regs[i];
        QString nombre = qs(recorta(r.nombre)), res = qs(recorta_der(r.resultado));
        cadena_->setItem(i, 0, celda(nombre, false));
        cadena_->setItem(i, 1, celda(QString::number(r.inicio), true));
        cadena_->setItem(i, 2, celda(QString::number(r.largo), true));
        cadena_->setItem(i, 3, celda(res, false));
        separador_->setItem(i, 0, celda(nombre, false));
        separador_->setItem(i, 1, celda(QString::number(r.vector), true));
        separador_->setItem(i, 2, celda(res, false));
    }
    if (!regs.empty()) {
        cadena_->setCurrentCell(0, 0);
        separador_->setCurrentCell(0, 0);
    }
    llenando_ = false;
}

void tramas_fiscales::celda_cambiada(QTableWidget* t, int fila, int columna) {
    if (llenando_) return;
    ColumnaTrama c = t == separador_ ? ColumnaTrama::vector
                     : columna == 1  ? ColumnaTrama::inicio
                                     : ColumnaTrama::largo;
    bool ok = false;
    long long v = t->item(fila, columna)->text().trimmed().toLongLong(&ok);
    if (!ok || !pon_celda_trama(en_.tablas, "ztrama" + editor_.activa(), fila + 1, c, v)) {
        en_.kit.avisos.aviso(en_.kit.estado.c_aviso,
                             c == ColumnaTrama::largo
                                 ? "La longitud debe estar entre 1 y 99."
                                 : "La posición debe estar entre 0 y 999."_1252,
                             Icono::advertencia);
    }
    // The edited item is still in use while this signal runs.
    QTimer::singleShot(0, this, &tramas_fiscales::refresca);
}

}  // namespace tarvesk::ui
