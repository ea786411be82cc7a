#include "para_fiscal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "comun/puertos.h"
#include "comun/texto.h"
#include "config/catalogo.h"
#include "monitor/carpeta_vigilada.h"
#include "printing/familias.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

namespace {

QPushButton* busca(QWidget* padre, const char* nombre) {
    auto* b = new QPushButton(QStringLiteral("Busca"), padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

QWidget* con_boton(QLineEdit* caja, QPushButton* boton, QWidget* padre) {
    auto* w = new QWidget(padre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(caja, 1);
    h->addWidget(boton);
    return w;
}

QWidget* con_unidad(QWidget* control, const QString& unidad, QWidget* padre) {
    auto* w = new QWidget(padre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(control);
    h->addWidget(new QLabel(unidad, w));
    h->addStretch(1);
    return w;
}

QLabel* ayuda(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setStyleSheet("color: #5b6775; font-size: 11px;");
    return l;
}

}  // namespace

para_fiscal::para_fiscal(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Parámetros del Sistema"), padre),
      en_(en),
      p_(en.kit.estado, en.tablas, en.kit.avisos) {
    setObjectName("para_fiscal");
    p_.abre();
    en.tablas.abrir("ztrama" + en.kit.estado.c_latrama);

    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(10, 8, 10, 10);
    pestanas_ = new QTabWidget(cuerpo());
    pestanas_->setObjectName("pestanas");
    pestanas_->setStyleSheet(
        "QTabBar::tab { padding: 6px 14px; }"
        "QTabBar::tab:selected { font-weight: bold; }");
    tramas_ = new tramas_fiscales(en, pestanas_);
    pestanas_->addTab(impresora(), QStringLiteral("Impresora"));
    pestanas_->addTab(tramas_, QStringLiteral("Tramas Fiscales"));
    pestanas_->addTab(estacion(), QStringLiteral("Estación"));
    pestanas_->addTab(valores_imp(), QStringLiteral("Valores IMP"));
    pestanas_->addTab(sistema(), QStringLiteral("Sistema"));
    capas->addWidget(pestanas_);
    connect(pestanas_, &QTabWidget::currentChanged, this, [this](int i) {
        if (pestanas_->widget(i) == tramas_) tramas_->refresca();
    });
    resize(980, 660);
}

// ---- binding of each control to its field ----

QLineEdit* para_fiscal::texto(const Enlace& c, int largo, QWidget* padre, Revision revisa) {
    auto* caja = new QLineEdit(qs(p_.texto(c)), padre);
    caja->setObjectName(c.campo);
    caja->setMaxLength(largo);
    connect(caja, &QLineEdit::editingFinished, this, [this, c, caja, revisa] {
        std::string v = recorta_der(cp(caja->text()));
        if (revisa && !admite(caja, revisa(v))) return;
        p_.guarda(c, v);
    });
    return caja;
}

// A refused value is not stored: the box is marked, the reason told, and
// the focus goes back once the move that left the box is over.
bool para_fiscal::admite(QLineEdit* caja, const std::optional<std::string>& motivo) {
    caja->setProperty("rechazado", motivo.has_value());
    caja->setStyleSheet(motivo ? QStringLiteral("border: 2px solid #b02a2a;") : QString());
    caja->setToolTip(motivo ? qs(*motivo) : QString());
    if (!motivo) return true;
    QTimer::singleShot(0, caja, [caja] { caja->setFocus(); });
    en_.kit.avisos.aviso(en_.kit.estado.c_aviso, *motivo, Icono::advertencia);
    return false;
}

QLineEdit* para_fiscal::numero(const Enlace& c, int digitos, int decimales, QWidget* padre,
                               Revision revisa) {
    double v = p_.numero(c);
    auto* caja = new QLineEdit(qs(con_decimales(v, decimales)), padre);
    caja->setObjectName(c.campo);
    QString patron = QStringLiteral("\\d{0,%1}").arg(digitos);
    if (decimales > 0) patron += QStringLiteral("([.,]\\d{0,%1})?").arg(decimales);
    caja->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), caja));
    caja->setMaximumWidth(90);
    connect(caja, &QLineEdit::editingFinished, this, [this, c, caja, revisa] {
        std::string t = cp(caja->text());
        if (revisa && !admite(caja, revisa(t))) return;
        std::replace(t.begin(), t.end(), ',', '.');
        p_.guarda(c, lee_numero(t).value_or(0));
    });
    return caja;
}

QCheckBox* para_fiscal::logico(const Enlace& c, const QString& texto, QWidget* padre) {
    auto* caja = new QCheckBox(texto, padre);
    caja->setObjectName(c.campo);
    caja->setChecked(p_.logico(c));
    connect(caja, &QCheckBox::toggled, this, [this, c](bool si) { p_.guarda(c, si); });
    return caja;
}

QComboBox* para_fiscal::lista(const Enlace& c, const QStringList& items, bool por_codigo,
                              QWidget* padre) {
    auto* l = new QComboBox(padre);
    l->setObjectName(c.campo);
    l->addItems(items);
    std::string guardado = recorta(p_.texto(c));
    if (por_codigo) {
        l->setCurrentIndex(item_de(guardado, static_cast<int>(items.size())) - 1);
    } else {
        // A port typed by hand in an older installation stays visible.
        if (!guardado.empty() && l->findText(qs(guardado)) < 0) l->addItem(qs(guardado));
        l->setCurrentIndex(std::max(0, l->findText(qs(guardado))));
    }
    connect(l, &QComboBox::activated, this, [this, c, l, por_codigo](int) {
        std::string item = cp(l->currentText());
        p_.guarda(c, por_codigo ? item.substr(0, 1) : item);
    });
    return l;
}

// ---- tabs ----

QWidget* para_fiscal::impresora() {
    auto* hoja = new QWidget(pestanas_);
    auto* fila = new QHBoxLayout(hoja);
    auto* campos = new QWidget(hoja);
    auto* f = new QFormLayout(campos);
    f->setLabelAlignment(Qt::AlignRight);
    const Enlace modelo{"ximpresora", "modelo"};
    auto* l_modelo = lista(modelo, {"1 = PNP", "2 = The Factory", "3 = Dornix"}, true, campos);
    auto* bits32 = logico({"ximpresora", "bits32"}, QStringLiteral("32 bits"), campos);
    auto* modelo_fila = new QWidget(campos);
    auto* mh = new QHBoxLayout(modelo_fila);
    mh->setContentsMargins(0, 0, 0, 0);
    mh->addWidget(l_modelo);
    mh->addWidget(bits32);
    mh->addStretch(1);
    f->addRow(QStringLiteral("Modelo de impresora:"), modelo_fila);
    f->addRow(QStringLiteral("Tipo de conexión:"),
              lista({"ximpresora", "tipo"}, {"1 = USB", "2 = Serial", "3 = IP"}, true, campos));
    QStringList puertos;
    for (const auto& n : nombres_de_puertos()) puertos << qs(n);
    f->addRow(QStringLiteral("Puerto de la Impresora:"),
              lista({"ximpresora", "puerto"}, puertos, false, campos));
    f->addRow(QStringLiteral("Dirección IP:"), texto({"ximpresora", "ip"}, 15, campos));
    f->addRow(QStringLiteral("Puerta de Conexión:"),
              texto({"ximpresora", "puerta"}, 8, campos, revisa_puerta));
    auto* pies = new QWidget(campos);
    auto* pv = new QVBoxLayout(pies);
    pv->setContentsMargins(0, 0, 0, 0);
    for (const char* pie : {"pie1", "pie2", "pie3"}) {
        auto* caja = texto({"ximpresora", pie}, 50, pies);
        caja->setMinimumWidth(380);
        pv->addWidget(caja);
    }
    f->addRow(QStringLiteral("Mensaje pie de Factura:"), pies);

    // "32 bits" only means something for a family whose library has such a build.
    auto muestra_bits = [l_modelo, bits32] {
        bits32->setVisible(admite_32_bits(cp(l_modelo->currentText()).substr(0, 1)));
    };
    muestra_bits();
    connect(l_modelo, &QComboBox::activated, this, [this, l_modelo, muestra_bits] {
        en_.kit.estado.c_nomimpre = nombre_de_modelo(cp(l_modelo->currentText()));
        muestra_bits();
    });
    fila->addWidget(campos, 3);

    auto* importante = new QGroupBox(QStringLiteral("IMPORTANTE"), hoja);
    importante->setObjectName("importante");
    importante->setStyleSheet("QGroupBox { color: #b02a2a; font-weight: 700; }");
    auto* iv = new QVBoxLayout(importante);
    auto* t1 = new QLabel(
        QStringLiteral("Verifique Ios datos con detenimiento, si no tiene el conocimiento para "
                       "alterar esta informacién, Ilame a su asesor de confianza o al soporte del "
                       "sistema."),
        importante);
    auto* t2 = new QLabel(QStringLiteral("SI CAMBIA EL MODELO DE LA IMPRESORA O EL PUERTO DE LA "
                                         "MISMA,\n DEBE SALIR  DEL PROGRAMA Y ABRIRLO NUEVAMENTE."),
                          importante);
    for (QLabel* t : {t1, t2}) {
        t->setWordWrap(true);
        t->setStyleSheet("color: #1f2933; font-weight: 600;");
        iv->addWidget(t);
    }
    t2->setStyleSheet("color: #b02a2a; font-weight: 700;");
    iv->addStretch(1);
    importante->setMaximumWidth(300);
    fila->addWidget(importante, 2);
    return hoja;
}

QWidget* para_fiscal::estacion() {
    auto* hoja = new QWidget(pestanas_);
    auto* v = new QVBoxLayout(hoja);
    auto* es =
        logico({"zestacion", "tipo"}, QStringLiteral("Esta es una estación de Trabajo  "), hoja);
    es->setObjectName("estacion");
    v->addWidget(es);
    auto* valores = new QGroupBox(QStringLiteral("Valores de la Estación de Trabajo"), hoja);
    valores->setObjectName("valores_estacion");
    auto* f = new QFormLayout(valores);
    auto* carpeta = texto({"zestacion", "carpeta"}, 100, valores);
    carpeta->setMinimumWidth(380);
    auto* boton = busca(valores, "busca_carpeta");
    f->addRow(QStringLiteral("Carpeta del Sistema en el Servidor"),
              con_boton(carpeta, boton, valores));
    f->addRow(QStringLiteral("Número de Estación:"),
              numero({"zestacion", "numero"}, 3, 0, valores));
    f->addRow(QStringLiteral("Nombre de la Estación:"),
              texto({"zestacion", "nombre"}, 20, valores));
    v->addWidget(valores);
    v->addStretch(1);

    valores->setVisible(es->isChecked());
    connect(es, &QCheckBox::toggled, valores, &QWidget::setVisible);
    connect(carpeta, &QLineEdit::editingFinished, this,
            [this, carpeta] { sale_carpeta_estacion(carpeta); });
    connect(boton, &QPushButton::clicked, this, [this, carpeta] {
        QString c = elige_carpeta(this, QStringLiteral("Seleccione la Carpeta"),
                                  QStringLiteral("Carpeta"), QStringLiteral("/"));
        if (c.isEmpty()) return;
        carpeta->setText(c);
        p_.guarda({"zestacion", "carpeta"}, cp(c));
        sale_carpeta_estacion(carpeta);
    });
    return hoja;
}

void para_fiscal::sale_carpeta_estacion(QLineEdit* caja) {
    if (!carpeta_con_programa(cp(caja->text()), en_.kit.estado.c_nombre_programa))
        en_.kit.avisos.aviso(en_.kit.estado.c_aviso, msg_sin_sistema, Icono::informacion);
}

void para_fiscal::avisa_carpeta(const std::string& archifis) {
    // Stored all the same: the folder may be made or mounted later.
    if (auto falta = carpeta_vigilada_ausente(en_.kit.estado, archifis))
        en_.kit.avisos.aviso(en_.kit.estado.c_aviso, *falta, Icono::advertencia);
}

QWidget* para_fiscal::valores_imp() {
    auto* hoja = new QWidget(pestanas_);
    auto* v = new QVBoxLayout(hoja);
    auto* titulo =
        new QLabel(QStringLiteral("Valores que afectan el formato de la Impresoras:"), hoja);
    titulo->setStyleSheet("font-weight: 700; color: #233a56;");
    v->addWidget(titulo);

    auto* pnp = new QGroupBox(QStringLiteral("PNP"), hoja);
    auto* fp = new QFormLayout(pnp);
    auto* ffecha = new QLineEdit(qs(p_.texto({"xsistema", "ffecha"})), pnp);
    ffecha->setObjectName("ffecha");
    ffecha->setMaxLength(8);
    ffecha->setMaximumWidth(110);
    auto* fecha_fila = new QWidget(pnp);
    auto* fh = new QHBoxLayout(fecha_fila);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->addWidget(ffecha);
    fh->addWidget(ayuda(QStringLiteral("(DDMMAA - DDMMAAAA - AAAAMMDD - AAMMDD)"), fecha_fila));
    fp->addRow(QStringLiteral("Formato de la Fecha/Devolución:"), fecha_fila);
    fp->addRow(QStringLiteral("Incluir los 2 puntos en la hora Devolución?"),
               logico({"xsistema", "dpuntos"}, QStringLiteral("Si"), pnp));
    v->addWidget(pnp);

    auto* tf = new QGroupBox(QStringLiteral("THE FACTORY"), hoja);
    auto* ft = new QFormLayout(tf);
    for (auto [etiqueta, campo] : {std::pair{"Longitud del Monto:", "tf_lm"},
                                   std::pair{"Longitud de la Cantidad:", "tf_lc"}}) {
        std::string e = etiqueta;
        ft->addRow(QString::fromLatin1(etiqueta),
                   numero({"xsistema", campo}, 3, 0, tf,
                          [e](const std::string& v) { return revisa_ancho_factory(e, v); }));
    }
    v->addWidget(tf);
    v->addStretch(1);

    connect(ffecha, &QLineEdit::textEdited, ffecha, [ffecha](const QString& t) {
        int pos = ffecha->cursorPosition();
        ffecha->setText(t.toUpper());
        ffecha->setCursorPosition(pos);
    });
    connect(ffecha, &QLineEdit::editingFinished, this, [this, ffecha] { sale_ffecha(ffecha); });
    return hoja;
}

void para_fiscal::sale_ffecha(QLineEdit* caja) {
    auto f = formato_fecha(cp(caja->text()));
    caja->setProperty("rechazado", !f.has_value());
    caja->setStyleSheet(f ? QString() : QStringLiteral("border: 2px solid #b02a2a;"));
    if (!f) {
        // Refused: the focus goes back once the move that left the box is over.
        QTimer::singleShot(0, caja, [caja] { caja->setFocus(); });
        return;
    }
    caja->setText(qs(*f));
    p_.guarda({"xsistema", "ffecha"}, *f);
}

QWidget* para_fiscal::sistema() {
    auto* hoja = new QWidget(pestanas_);
    auto* f = new QFormLayout(hoja);
    f->setLabelAlignment(Qt::AlignRight);
    f->addRow(
        QStringLiteral("Tiempo de espera:"),
        con_unidad(numero({"xsistema", "tiempo"}, 3, 0, hoja), QStringLiteral("segundos"), hoja));

    const Enlace archifis{"xsistema", "archifis"};
    auto* archivo = new QLineEdit(qs(p_.texto(archifis)), hoja);
    archivo->setObjectName("archifis");
    archivo->setMaxLength(150);
    auto* b_archivo = busca(hoja, "busca_archifis");
    auto* col = new QWidget(hoja);
    auto* cv = new QVBoxLayout(col);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(con_boton(archivo, b_archivo, col));
    cv->addWidget(ayuda(QStringLiteral("Nombre del archivo que recibe la información fiscal, puede "
                                       "usar comodines (*?) para imprimir en Red"),
                        col));
    f->addRow(QStringLiteral("Archivo Fiscal:"), col);

    const char* etiquetas[] = {"I.V.A. 1 - Ordinario:", "I.V.A. 2 - Reducido:", "I.V.A. 3 - Lujo:",
                               "I.V.A. 4 - Percibido:"};
    const char* campos[] = {"iva1", "iva2", "iva3", "iva4"};
    for (int i = 0; i < 4; ++i)
        f->addRow(QString::fromLatin1(etiquetas[i]), numero({"xsistema", campos[i]}, 3, 2, hoja));

    auto* mensa = texto({"xsistema", "mensa"}, 40, hoja);
    auto* b_mensa = busca(hoja, "busca_mensa");
    auto* colm = new QWidget(hoja);
    auto* cm = new QVBoxLayout(colm);
    cm->setContentsMargins(0, 0, 0, 0);
    cm->addWidget(con_boton(mensa, b_mensa, colm));
    cm->addWidget(ayuda(QStringLiteral("Carpeta para guardar los Mensajes del Sistema"), colm));
    f->addRow(QStringLiteral("Carpeta de Mensajes:"), colm);

    auto* horaz = new QSpinBox(hoja);
    horaz->setObjectName("horaz");
    horaz->setRange(24, 48);
    horaz->setValue(static_cast<int>(p_.numero({"xsistema", "horaz"})));
    f->addRow(QStringLiteral("Aviso Reporte Z cada:"),
              con_unidad(horaz, QStringLiteral("horas"), hoja));
    f->addRow(QString(),
              logico({"xsistema", "minimiza"}, QStringLiteral("Minimizar Automático"), hoja));
    f->addRow(QString(), logico({"xsistema", "autosale"},
                                QStringLiteral("Salida Automática despues de Imprimir"), hoja));
    // The print queue: several stations send their documents to one watched
    // folder, so "Archivo Fiscal" may then hold a pattern.
    auto* caja_cola =
        new QCheckBox(QStringLiteral("Cola de impresión en Red (varias estaciones)"), hoja);
    caja_cola->setObjectName("colaimpre");
    caja_cola->setChecked(cola());
    f->addRow(QString(), caja_cola);

    connect(archivo, &QLineEdit::editingFinished, this, [this, archivo, archifis] {
        std::string v = archivo_fiscal(recorta_der(cp(archivo->text())), cola());
        archivo->setText(qs(v));
        p_.guarda(archifis, v);
        avisa_carpeta(v);
    });
    connect(b_archivo, &QPushButton::clicked, this, [this, archivo, archifis] {
        QString c =
            elige_carpeta(this, QStringLiteral("Carpeta"), QStringLiteral("Seleccione Carpeta"),
                          QString::fromStdString(en_.tablas.carpeta_trabajo().string()));
        std::string v = archivo_fiscal_en(cp(c), cola());
        if (c.isEmpty()) v = v.substr(v.find_last_of('/') + 1);
        archivo->setText(qs(v));
        p_.guarda(archifis, v);
    });
    connect(b_mensa, &QPushButton::clicked, this, [this, mensa] {
        QString c =
            elige_carpeta(this, QStringLiteral("Carpeta"), QStringLiteral("Seleccione Carpeta"),
                          QString::fromStdString(en_.tablas.carpeta_trabajo().string()));
        mensa->setText(c);
        p_.guarda({"xsistema", "mensa"}, cp(c));
    });
    connect(horaz, &QSpinBox::editingFinished, this, [this, horaz] {
        p_.guarda({"xsistema", "horaz"}, static_cast<double>(horaz->value()));
    });
    connect(caja_cola, &QCheckBox::toggled, this, [this](bool si) {
        p_.guarda({"xsistema", "colaimpre"}, si ? 2.0 : 1.0);
    });
    return hoja;
}

void para_fiscal::done(int r) {
    // The control being edited stores its value before the globals are read.
    if (QWidget* w = focusWidget()) w->clearFocus();
    p_.cierra();
    Dialogo::done(r);
}

void abre_para_fiscal(Entorno& en) {
    para_fiscal f(en, en.kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
