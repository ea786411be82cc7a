/*
 * Runs the program's main window: a menu, a printer status panel and a set of clock pulses that
 * poll for documents to print. A printer check comes first and starts the polling; each poll runs
 * one monitor tick, feeds its result to the line watcher and redraws the status panel. Losing the
 * focus stops the polling and raises a cover over the window; regaining it removes the cover step
 * by step and resumes. Polling needs a printer session and the folder lock, and the lock is tried
 * again while another monitor holds it. Leaving goes through swsalir in the shared state, and a
 * close is refused until that flag is set.
 */
#include "inicio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>

#include "documentos.h"
#include "menu.h"
#include "monitor/candado.h"
#include "monitor/carpeta_vigilada.h"
#include "monitor/verifica.h"
#include "printing/familia.h"
#include "printing/ui/imprimir_ticket.h"
#include "startup/ui/usuarios.h"
#include "textos_inicio.h"
#include "uikit/ui/dibujos.h"
#include "uikit/ui/estilo.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

namespace {

// The minimum window size doubles as the background's size while the window has none, and
// ancho_min is the width from which the "alineado" layout word measures its shift.
constexpr int ancho_min = 980, alto_min = 660;
// The centre panel's height where the window has room for it.
constexpr int alto_centro = 596;

// The printing form opened by the monitor's tick: it appears with the run's
// first text and closes when the tick is over.
class PantallaVentana : public Pantalla {
  public:
    PantallaVentana(Kit& kit, QWidget* padre) : kit_(kit), padre_(padre) {}
    ~PantallaVentana() override { cierra(); }
    void titulo(const std::string& t) override { abre()->titulo(t); }
    void estado(const std::string& t) override { abre()->estado(t); }
    void contador(const std::string& t) override { abre()->contador(t); }
    void ayuda(const std::string& t) override { abre()->ayuda(t); }
    void tira(const Tira& l) override { abre()->tira(l); }
    // Goes to stderr without calling abre(), so a tick that merely notes something opens no form
    // and does not count as a printing run in tic_espera().
    void anota(const std::string& t) override {
        std::fprintf(stderr, "%s\n", utf8_de_1252(t).c_str());
    }
    // Can be called repeatedly: deleting null does nothing, and the reset makes the next text
    // build a new form. Pointers taken from forma() are dead after this.
    void cierra() {
        delete f_;
        f_ = nullptr;
    }
    // Null until the first text after a cierra(). tic_espera() reads this to learn whether the
    // tick had anything to show.
    imprimir_ticket* forma() const { return f_; }

  private:
    // Builds the form on the first text and returns the same one until cierra(). User input is
    // held back while the first events run, so a click or key cannot start another action in the
    // middle of a tick. Timers still fire there, which is why tic_espera() guards itself with
    // en_tic_.
    imprimir_ticket* abre() {
        if (f_) return f_;
        f_ = new imprimir_ticket(kit_, padre_);
        f_->show();
        // Its first picture: waits only repaint what is already on screen.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return f_;
    }
    Kit& kit_;
    QWidget* padre_;
    // Owned here although padre_ is its Qt parent as well: deleting a child also removes it from
    // its parent, so it is not deleted twice.
    imprimir_ticket* f_ = nullptr;
};

// The background: a deep blue field with soft diagonal light.
QPixmap fondo_dibujado(QSize tam) {
    // An empty size would give a null pixmap, on which QPainter cannot paint.
    QPixmap p(tam.isEmpty() ? QSize(ancho_min, alto_min) : tam);
    QPainter g(&p);
    QLinearGradient lg(0, 0, p.width(), p.height());
    lg.setColorAt(0, QColor(0x12, 0x2a, 0x4a));
    lg.setColorAt(0.6, QColor(0x1c, 0x4f, 0x7c));
    lg.setColorAt(1, QColor(0x0f, 0x6b, 0x78));
    g.fillRect(p.rect(), lg);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // The opacity grows from 10 to 25 out of 255 across the six bands, so the light gets
        // stronger towards the right.
        g.setBrush(QColor(255, 255, 255, 10 + i * 3));
        int x = p.width() * (i + 1) / 7;
        QPolygon franja;
        // Each band is 90 pixels wide and leans 200 to the left on its way down. In a 980 wide
        // window the first starts at x = 140 on top and ends between -150 and -60 at the bottom;
        // the painter clips what falls outside.
        franja << QPoint(x, 0) << QPoint(x + 90, 0) << QPoint(x - 200, p.height())
               << QPoint(x - 290, p.height());
        g.drawPolygon(franja);
    }
    return p;
}

QString hex(const QColor& c) {
    return c.name();
}

}  // namespace

// The pulses receive their interval and action here and are started elsewhere with arranca(). The
// order in the body matters: construye() makes the labels that later lines write to, and the
// session and the printing screen must exist before toma_monitor() hands them to the monitor.
inicio::inicio(Kit& kit, Tablas& tablas, const DatosSoporte& soporte, AtajoCalculadora* atajo,
               const Formularios& formularios, std::unique_ptr<SesionImpresora> sesion)
    : kit_(kit),
      t_(tablas),
      soporte_(soporte),
      atajo_(atajo),
      formularios_(formularios),
      avisos_verifica_(this),
      avisos_monitor_(this),
      sesion_(std::move(sesion)),
      espera_factura_(
          kit.reloj, 1000ms, [this] { tic_espera(); }, this),
      verificacion_(
          kit.reloj, 300ms, [this] { verifica(); }, this),
      parpadeo_(
          kit.reloj, 1000ms, [this] { parpadeo(); }, this),
      rotacion_(
          kit.reloj, 3000ms, [this] { rotacion(); }, this),
      reloj_pulso_(
          kit.reloj, 1000ms, [this] { reloj(); }, this),
      cubierta_pulso_(
          kit.reloj, 30ms, [this] { paso_cubierta(); }, this),
      fecha_pulso_(
          kit.reloj, 200ms, [this] { paso_fecha(); }, this),
      recupera_foco_(
          kit.reloj, 200ms, [this] { recupera_foco(); }, this),
      pie_pulso_(
          kit.reloj, 5000ms,
          [this] {
              // Stopped before the contact form opens, so resting on the footer opens it once and
              // not again every five seconds.
              pie_pulso_.para();
              abre_contacto(kit_);
          },
          this) {
    setObjectName("inicio");
    Estado& e = kit_.estado;
    // Creation.
    e.swactivar = e.swsalida = e.swsalir = e.swimpreso = false;
    e.swexclusivo = true;
    // Position in the rotating status line. It runs from 1 to 6 and rotacion() wraps it.
    c_edosis_ = 1;
    setWindowTitle(qs(e.mi_programa + e.mi_version));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMinimumSize(ancho_min, alto_min);
    setStyleSheet(estilo_kit());
    // Two separate routes for messages: those of the printer check go to the status panel, those
    // of the monitor to the connection line below it.
    avisos_verifica_.al_estado = [this](const std::string& t) { estado_impresora(t); };
    avisos_monitor_.al_estado = [this](const std::string& t) { estadoconecta_->setText(qs(t)); };
    construye();
    // Measured now because diseno() later hides the panel by giving it no size; paso_fecha()
    // restores it from this value.
    tam_fecha_ = panel_fecha_->sizeHint();
    // A session supplied by the caller is kept. The result may still be null, and the code below
    // tests for that before using the printer.
    if (!sesion_) sesion_ = vincula(e, kit_.avisos);
    if (e.c_impresora_de_prueba)
        titulo_->setText(titulo_->text() + " - " + marca_impresora_de_prueba);
    // Kept in a member because the monitor works with a reference to it for as long as it runs.
    auto pantalla = std::make_unique<PantallaVentana>(kit_, this);
    pantalla_ = std::move(pantalla);
    toma_monitor();
    // The menu borrows the session as a plain pointer, which is null when there is none; the
    // window remains its owner.
    menu_ = std::make_unique<MenuPrincipal>(MenuPrincipal{kit_, t_, sesion_.get(),
                                                          [this] { imprime_formulario(); },
                                                          [this] { abre_usuarios(kit_, t_); }});
}

inicio::~inicio() = default;

// The window monitors the folder only while no `vigilar` does: two monitors
// would share the fiscal and salida tables and take each other's claims.
// Tried again at each poll, so the window takes over once the other stops.
void inicio::toma_monitor() {
    // Does nothing once a monitor exists, which lets every poll call it, and nothing without a
    // session, since the monitor needs one.
    if (monitor_ || !sesion_) return;
    Estado& e = kit_.estado;
    auto candado = std::make_unique<Candado>(e.zubica.empty() ? "." : e.zubica);
    // With the lock taken elsewhere monitor_ stays null, and the text left in otro_monitor_ is
    // what muestra_carpeta() shows as an error.
    if (!candado->tomado()) {
        otro_monitor_ = "Ya hay un monitor vigilando desde " + e.zubica +
                        ": esta ventana no toma documentos mientras siga";
        return;
    }
    // The old warning goes and the lock moves into the window, so that it is held beyond this
    // call, for as long as the monitor may work.
    otro_monitor_.reset();
    candado_ = std::move(candado);
    monitor_ = std::make_unique<Monitor>(e, t_, *sesion_, kit_.reloj, avisos_monitor_, *pantalla_);
    monitor_->recupera();
    // Created together with monitor_, so code that has found a monitor can use sondeo_ without a
    // test of its own.
    sondeo_ = std::make_unique<Sondeo>(e, *sesion_, kit_.reloj);
    // Files refused before this start are no news; unfinished ones are.
    for (const auto& d : documentos_operador(*monitor_, e))
        if (d.estado == EstadoDoc::rechazado) conocidos_.insert(d.nombre + "|" + d.desde);
    // The hook reads menu_ when it is called, not now. On the constructor's own call to
    // toma_monitor() the menu does not exist yet, so the hook must not run before construction
    // ends.
    monitor_->antes_de_importar([this] { return formularios_.z_al_dia(*menu_); });
}

// Creates the direct children of the window. Their "tag" property holds dash-separated layout
// words that diseno() turns into a position and size, so a child added here without a tag is not
// placed by that loop.
void inicio::construye() {
    fondo_ = new QLabel(this);
    fondo_->setObjectName("fondo");
    fondo_->setScaledContents(true);
    fondo_->setProperty("tag", "alto-ancho");

    barra_ = barra_titulo();
    barra_->setProperty("tag", "ancho");

    empresa_ = new QLabel(this);
    empresa_->setObjectName("empresa");
    empresa_->setStyleSheet(
        "color: white; font-size: 22px; font-weight: bold; padding-left: 18px;"
        "background: transparent;");
    empresa_->setProperty("tag", "ancho-izquierda");

    // panel_central() returns a plain widget pointer, but the object it builds is a QFrame, so the
    // cast holds as long as that stays true.
    centro_ = static_cast<QFrame*>(panel_central());
    centro_->setProperty("tag", "centro");

    reloj_ = new QLabel(this);
    reloj_->setObjectName("reloj");
    reloj_->setStyleSheet(
        "color: white; font-size: 30px; font-weight: bold; background: rgba(0,0,0,70);"
        "border-radius: 6px; padding: 4px 12px;");
    reloj_->setProperty("tag", "izquierda-abajo");
    reloj_->installEventFilter(this);

    panel_fecha_ = new QFrame(this);
    panel_fecha_->setObjectName("panel_fecha");
    panel_fecha_->setStyleSheet(
        "#panel_fecha { background: rgba(255,255,255,235); border: 1px solid #9aa8b8;"
        " border-radius: 6px; }");
    auto* vf = new QVBoxLayout(panel_fecha_);
    fecha_ = new QLabel(panel_fecha_);
    fecha_->setObjectName("fecha");
    fecha_->setStyleSheet("font-size: 15px; color: #1f2933;");
    vf->addWidget(fecha_);
    auto* pista = new QLabel(QStringLiteral("F3=Calculadora, (ESC)=Salir"), panel_fecha_);
    pista->setStyleSheet("color: #5b6670;");
    vf->addWidget(pista);
    panel_fecha_->setProperty("tag", "centro");

    pie_ = new QLabel(qs(soporte_.credito), this);
    pie_->setObjectName("pie");
    pie_->setAlignment(Qt::AlignCenter);
    pie_->setCursor(Qt::PointingHandCursor);
    pie_->setStyleSheet(
        "color: white; background: rgba(10,20,35,200); padding: 6px; font-size: 13px;");
    pie_->setProperty("tag", "ancho-abajo-centro");
    pie_->installEventFilter(this);

    // Carries no tag because diseno() and the cover steps size it themselves. It is filled from
    // its palette, and that is the colour pierde_foco() and paso_cubierta() change.
    cubierta_ = new QWidget(this);
    cubierta_->setObjectName("cubierta");
    cubierta_->setAutoFillBackground(true);
    cubierta_->hide();
}

QWidget* inicio::barra_titulo() {
    auto* b = new QWidget(this);
    b->setObjectName("barra");
    b->setAttribute(Qt::WA_StyledBackground);
    b->setStyleSheet(QStringLiteral("#barra { background: %1; } QLabel { color: white; }"
                                    "QToolButton { color: white; border: none; font-size: 15px;"
                                    " padding: 2px 10px; }"
                                    "QToolButton:hover { background: white; color: #233a56; }")
                         .arg(hex(color::barra)));
    b->setFixedHeight(30);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(10, 0, 0, 0);
    titulo_ = new QLabel(qs(kit_.estado.mi_programa + " " + kit_.estado.mi_version), b);
    titulo_->setObjectName("titulo");
    titulo_->setStyleSheet("font-weight: bold;");
    h->addWidget(titulo_, 1);
    // Makes one title bar button and records it in botones_barra_, which the focus handlers use to
    // show and hide them together. Without focus of their own, the buttons do not take the
    // keyboard from the menu.
    auto boton = [&](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* t = new QToolButton(b);
        t->setObjectName(nombre);
        t->setText(texto);
        t->setToolTip(ayuda);
        t->setFocusPolicy(Qt::NoFocus);
        h->addWidget(t);
        botones_barra_ << t;
        return t;
    };
    connect(boton("vendedor", QStringLiteral("\u2302 Web"),
                  QStringLiteral("Visite nuestra p\u00e1gina")),
            &QToolButton::clicked, this, &inicio::vendedor);
    connect(boton("minimiza", QStringLiteral("\u2013"), QStringLiteral("Minimizar")),
            &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(boton("restaura", QStringLiteral("\u2750"), QStringLiteral("Restaurar")),
            &QToolButton::clicked, this, &QWidget::showNormal);
    connect(boton("maximiza", QStringLiteral("\u25a1"), QStringLiteral("Maximizar")),
            &QToolButton::clicked, this, &QWidget::showMaximized);
    // Goes through salir() so the exit question is asked before the window closes.
    connect(boton("cierra", QStringLiteral("\u2715"), QStringLiteral("Cerrar")),
            &QToolButton::clicked, this, &inicio::salir);
    // Lets eventFilter() see presses and moves on the bar, since a frameless window has no system
    // title bar to drag.
    b->installEventFilter(this);
    return b;
}

// Created without a parent; adding it to the panel's layout gives it one, and with it an owner.
QPushButton* inicio::boton_menu(const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        "QPushButton { text-align: left; padding: 6px 14px; font-size: 15px;"
        " background: #e4ebf3; border: 1px solid #9aa8b8; border-radius: 4px; }"
        "QPushButton:hover { background: white; }");
    return b;
}

// Builds the centre panel from top to bottom. The fixed height is just a start: ajusta_centro()
// sets it again on every resize and whenever the status text changes.
QWidget* inicio::panel_central() {
    auto* c = new QFrame(this);
    c->setObjectName("centro");
    c->setFixedSize(640, alto_centro);
    c->setStyleSheet(
        "#centro { background: rgba(243,245,248,240); border: 1px solid #9aa8b8;"
        " border-radius: 8px; }");
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(26, 10, 26, 10);
    v->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Men\u00fa Principal"), c);
    titulo->setObjectName("menu_principal");
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("font-size: 24px; font-weight: bold; color: #233a56;");
    v->addWidget(titulo);
    auto* cap = new QLabel(QStringLiteral("ESTADO DE LA IMPRESORA FISCAL"), c);
    cap->setAlignment(Qt::AlignCenter);
    cap->setStyleSheet("font-weight: bold; color: #5b6670;");
    v->addWidget(cap);
    panel_estado_ = new QFrame(c);
    panel_estado_->setObjectName("panel_estado");
    panel_estado_->setMinimumHeight(104);
    auto* ve = new QVBoxLayout(panel_estado_);
    ve->setContentsMargins(8, 6, 8, 6);
    ve->setSpacing(2);
    estado_impresora_ = new QLabel(panel_estado_);
    estado_impresora_->setObjectName("estado_impresora");
    estado_impresora_->setAlignment(Qt::AlignCenter);
    estado_impresora_->setWordWrap(true);
    estado_impresora_->setStyleSheet("font-size: 15px;");
    ve->addWidget(estado_impresora_);
    cuentas_ = new QLabel(panel_estado_);
    cuentas_->setObjectName("cuentas");
    cuentas_->setAlignment(Qt::AlignCenter);
    cuentas_->setStyleSheet("font-size: 13px; color: #ffe27a; font-weight: bold;");
    // Hidden until muestra_tablero() has counts to show, which takes a monitor.
    cuentas_->hide();
    ve->addWidget(cuentas_);
    v->addWidget(panel_estado_);
    estado_impresora("Verificando Impresora\rEspera un momento por favor...");
    panel_estado_->setStyleSheet("#panel_estado { background: #ffe27a; border-radius: 6px; }");
    estadoconecta_ = new QLabel(QStringLiteral("Verificando conexi\u00f3n impresora..."), c);
    estadoconecta_->setObjectName("estadoconecta");
    estadoconecta_->setAlignment(Qt::AlignCenter);
    estadoconecta_->setWordWrap(true);
    estadoconecta_->setStyleSheet("font-size: 14px; font-weight: bold; color: #1d5fc2;");
    v->addWidget(estadoconecta_);
    estadoespera_ = new QLabel(QStringLiteral("Verificando Sistema..."), c);
    estadoespera_->setObjectName("estadoespera");
    estadoespera_->setAlignment(Qt::AlignCenter);
    estadoespera_->setStyleSheet("color: #5b6670;");
    v->addWidget(estadoespera_);
    estacion_ = new QLabel(qs(etiqueta_estacion(kit_.estado)), c);
    estacion_->setObjectName("estacion");
    estacion_->setAlignment(Qt::AlignCenter);
    estacion_->setStyleSheet("color: #233a56; font-weight: bold;");
    v->addWidget(estacion_);
    // The ampersand makes the digit a shortcut: Alt+1 to Alt+5 press these buttons.
    auto* m1 = boton_menu(QStringLiteral("&1. Reportes Fiscales"), "menu1");
    auto* m2 = boton_menu(QStringLiteral("&2. Obtener Datos Z de la Impresora Fiscal"), "menu2");
    auto* m3 =
        boton_menu(QStringLiteral("&3. Verificar la conexi\u00f3n de la impresora"), "menu3");
    auto* m4 = boton_menu(QStringLiteral("&4. Opciones y par\u00e1metros del Sistema"), "menu4");
    auto* m5 = boton_menu(QStringLiteral("&5. Documentos pendientes"), "menu5");
    for (auto* b : {m1, m2, m3, m4, m5}) v->addWidget(b);
    // Needs no focus recovery here, as abre_documentos_operador() starts it by itself.
    connect(m5, &QPushButton::clicked, this, &inicio::abre_documentos_operador);
    // After each form the focus comes back here, given back if need be.
    connect(m1, &QPushButton::clicked, this, [this] {
        formularios_.reportes(*menu_);
        recupera_foco_.arranca();
    });
    connect(m2, &QPushButton::clicked, this, [this] {
        formularios_.obtener_z(*menu_);
        recupera_foco_.arranca();
    });
    connect(m3, &QPushButton::clicked, this, &inicio::verifica_de_nuevo);
    connect(m4, &QPushButton::clicked, this, [this] {
        formularios_.opciones(*menu_);
        recupera_foco_.arranca();
    });
    salir_ = new QPushButton(QStringLiteral("SALIR"), c);
    salir_->setObjectName("salir");
    salir_->setIcon(QIcon(dibujo::salida(22)));
    salir_->setStyleSheet(
        "QPushButton { padding: 8px; font-size: 15px; font-weight: bold; color: white;"
        " background: #b3382c; border-radius: 4px; } QPushButton:hover { background: #d24a3c; }");
    connect(salir_, &QPushButton::clicked, this, &inicio::salir);
    v->addSpacing(6);
    v->addWidget(salir_);
    return c;
}

// Shows the window and runs a local event loop until it is closed, so the caller waits here.
void inicio::ejecuta() {
    showMaximized();
    // Asked for, not waited on: without a window manager nobody else gives it.
    raise();
    activateWindow();
    QEventLoop bucle;
    connect(this, &QObject::destroyed, &bucle, &QEventLoop::quit);
    // Closing a window hides it without necessarily destroying it, so destroyed() alone may not
    // end the loop; visibility is checked every 50 ms as well. A minimised window still counts as
    // visible and keeps the program running.
    auto* vigia = new QTimer(&bucle);
    connect(vigia, &QTimer::timeout, &bucle, [&] {
        if (!isVisible()) bucle.quit();
    });
    vigia->start(50);
    bucle.exec();
}

// Layout words, applied in this order on every resize.
void inicio::diseno() {
    const int w = width(), h = height();
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Whole words are compared, so "centrado" (vertical) does not trigger "centro"
        // (horizontal). A missing tag splits into one empty word, and that child is left alone.
        const QStringList palabras = c->property("tag").toString().split('-');
        auto lleva = [&](const char* p) { return palabras.contains(QLatin1String(p)); };
        if (palabras.size() == 1 && palabras[0].isEmpty()) continue;
        QRect r = c->geometry();
        // Children that have no size yet start from their size hint. The date panel does so each
        // time, because it is hidden by a size of zero.
        if (r.size().isEmpty() || c == panel_fecha_) r.setSize(c->sizeHint());
        // The width is set before the words that compute a position from it. A 640 wide "centro"
        // child in a 1920 wide window lands at (1920 - 640) / 2 = 640.
        if (lleva("ancho")) r.setWidth(w);
        if (lleva("izquierda")) r.moveLeft(0);
        if (lleva("derecha")) r.moveLeft(w - r.width() - 5);
        if (lleva("centro")) r.moveLeft((w - r.width()) / 2);
        if (lleva("abajo")) r.moveTop(h - r.height());
        if (lleva("centrado")) r.moveTop((h - r.height()) / 2);
        if (lleva("alto")) r.setHeight(h);
        // Shifts by half of what the window has beyond its minimum width: 150 pixels in a 1280
        // wide window.
        if (lleva("alineado")) r.moveLeft(r.left() + (w - ancho_min) / 2);
        c->setGeometry(r);
    }
    // The words leave the heights where the window's own rows put them.
    empresa_->move(0, barra_->height() + 6);
    empresa_->resize(w, 34);
    ajusta_centro();
    reloj_->adjustSize();
    // Measured from the footer, which the loop above has just placed.
    reloj_->move(10, pie_->y() - reloj_->height() - 10);
    // The date panel hides again beyond the right edge, with no size.
    panel_fecha_->setGeometry(w, reloj_->y(), 0, 0);
    fecha_entra_ = false;
    cubierta_->setGeometry(rect());
    // Painted anew for each size, then sent below the other children so it does not hide them.
    fondo_->setPixmap(fondo_dibujado(size()));
    fondo_->lower();
}

// Centred, below the company line and above the bottom bar. Where the
// window is short the panel gives up its spare room, never its contents'.
void inicio::ajusta_centro() {
    const int h = height();
    const int arriba = barra_->height() + 40;
    const int sitio = h - pie_->height() - 6 - arriba;
    // For a 30 pixel footer and a 660 high window: 554 pixels are free, so the panel shrinks from
    // 596 to 554 and sits at y = 70. At 1080 high it keeps 596 and is centred at y = 242. If the
    // contents need more than the free room, their minimum wins.
    const int alto = std::max(centro_->minimumSizeHint().height(), std::min(sitio, alto_centro));
    centro_->setFixedHeight(alto);
    const int abajo = h - pie_->height() - alto - 6;
    // The upper limit is applied last, so the panel does not climb over the company line even when
    // it is too tall for the space.
    centro_->move(centro_->x(), std::max(arriba, std::min((h - alto) / 2, abajo)));
}

void inicio::resizeEvent(QResizeEvent*) {
    diseno();
}

void inicio::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Once closing has begun, focus changes are ignored; otherwise the loss caused by closing
    // would raise the cover again.
    if (e->type() != QEvent::ActivationChange || cerrando_) return;
    if (isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            // The gain is handled one turn of the event loop later and checked again, because the
            // focus may have moved on by then. A loss is handled at once.
            if (isActiveWindow()) gana_foco();
        });
    else
        pierde_foco();
}

void inicio::activada() {
    Estado& e = kit_.estado;
    reloj();
    reloj_pulso_.arranca();
    empresa_->setText(qs(e.mi_empresa));
    update();
}

// Takes the cases in order of weight: a confirmed exit closes, a requested exit dialog is shown, a
// raised cover is animated away, and otherwise work resumes. The first case that applies ends the
// call.
void inicio::gana_foco() {
    Estado& e = kit_.estado;
    for (auto* b : botones_barra_) b->show();
    if (e.swsalir) {
        cerrando_ = true;
        close();
        return;
    }
    activada();
    if (e.swsalida) {
        // The exit dialog's own closing gives the focus back: that return
        // does not open it again, the next one does.
        if (tras_salida_ || salida_abierta_) {
            tras_salida_ = false;
            return;
        }
        // Up while the dialog is open, so that the focus loss it causes leaves tras_salida_ alone
        // and a return of the focus meanwhile does not open a second dialog.
        salida_abierta_ = true;
        salida(kit_);
        salida_abierta_ = false;
        tras_salida_ = true;
        if (e.swsalir) {
            cerrando_ = true;
            close();
        }
        return;
    }
    // isHidden() looks at the cover's own flag. The second of the day modulo 7 picks the effect: 0
    // and 1 shrink the cover, the other five values fade its colour. Work resumes from
    // paso_cubierta() once the cover is gone.
    if (!cubierta_->isHidden()) {
        porfondo_ = 95;
        modofondo_ = segundo_del_dia(kit_.reloj.ahora()) % 7;
        cubierta_pulso_.arranca();
        return;
    }
    sigue_foco();
}

// Until swactivar is set, a return of the focus leads to a printer check, and that check starts
// the polling; afterwards the timers resume directly.
void inicio::sigue_foco() {
    if (!kit_.estado.swactivar)
        verificacion_.arranca(300ms);
    else
        arranca_timers();
}

// After a form or dialog the focus comes back here. A window manager may
// hand it to nobody, or the closed window may still hold it for a moment:
// ask again, for a few seconds, while no other window of the program is up.
void inicio::recupera_foco() {
    QWidget* activa = QApplication::activeWindow();
    // A closed window may still be reported as active, so it counts as another window only while
    // visible.
    bool otra = (activa && activa != this && activa->isVisible()) ||
                QApplication::activeModalWidget() != nullptr;
    // The counter comes last in the test, so it advances only when the focus is really missing.
    // Fifteen requests at 200 ms make three seconds, and stopping resets the count for the next
    // call.
    if (isActiveWindow() || !isVisible() || otra || ++intentos_foco_ > 15) {
        recupera_foco_.para();
        intentos_foco_ = 0;
        return;
    }
    raise();
    activateWindow();
}

void inicio::pierde_foco() {
    for (auto* b : botones_barra_) b->hide();
    // Forgets the "skip one return" mark unless the exit dialog itself took the focus, so a later
    // return asks again.
    if (!salida_abierta_) tras_salida_ = false;
    // When atajo_ reports F3 as the last key, the window stays uncovered and its timers keep
    // running. atajo_ may be null.
    if (atajo_ && atajo_->ultima_fue_f3()) return;
    // Losing the focus withdraws an exit that has not been carried out yet.
    kit_.estado.swsalir = false;
    para_timers();
    cubierta_pulso_.para();
    auto pal = cubierta_->palette();
    pal.setColor(QPalette::Window, color::borde);
    cubierta_->setPalette(pal);
    // Back to the full window, since the last animation may have left the cover shrunken.
    cubierta_->setGeometry(rect());
    cubierta_->show();
    cubierta_->raise();
}

bool inicio::cubierta_visible() const {
    return !cubierta_->isHidden();
}

// One step every 30 ms. porfondo_ starts at 95 and gives seven pictures, from 85 down to 25; the
// eighth step reaches 15, hides the cover and resumes work.
void inicio::paso_cubierta() {
    porfondo_ -= 10;
    if (porfondo_ <= 15) {
        cubierta_pulso_.para();
        cubierta_->hide();
        sigue_foco();
        return;
    }
    QRect r = rect();
    auto pal = cubierta_->palette();
    if (modofondo_ == 0) {
        // At porfondo_ = 55 in an 800 high window the cover is 440 high and starts at y = 180,
        // closing evenly towards the middle.
        int alto = r.height() * porfondo_ / 100;
        r = QRect(0, (height() - alto) / 2, width(), alto);
    } else if (modofondo_ == 1) {
        int ancho = r.width() * porfondo_ / 100;
        r = QRect((width() - ancho) / 2, 0, ancho, height());
    } else {
        // k grows from 15 to 75 while the colour pales from blue towards white. At k = 45 it is
        // (114, 185, 255).
        int k = 100 - porfondo_;
        pal.setColor(QPalette::Window, QColor(255 * k / 100, 128 + 127 * k / 100, 255));
    }
    cubierta_->setPalette(pal);
    cubierta_->setGeometry(r);
}

void inicio::arranca_timers() {
    // An interval of zero turns polling off, while the blinking and the rotating line run
    // regardless.
    auto ms = intervalo_espera(kit_.estado);
    if (kit_.estado.swactivar && ms.count() > 0)
        espera_factura_.arranca(ms);
    else
        espera_factura_.para();
    parpadeo_.arranca();
    rotacion_.arranca();
}

// Leaves the clock and a printer check that is already due running.
void inicio::para_timers() {
    espera_factura_.para();
    parpadeo_.para();
    rotacion_.para();
}

void inicio::estado_impresora(const std::string& texto) {
    estado_impresora_->setText(qs(texto));
}

void inicio::verifica() {
    // Pulses repeat until stopped, so this makes the check run once. Polling stops too, so that no
    // tick comes due while the check is using the session; arranca_timers() starts it again below.
    verificacion_.para();
    espera_factura_.para();
    parpadeo_.para();
    estado_impresora_->show();
    estado_impresora_->setStyleSheet("font-size: 15px; color: #1d5fc2;");
    RevisionImpresora v;
    if (sesion_) v = verifica_impresora(kit_.estado, *sesion_, kit_.reloj, avisos_verifica_);
    panel_estado_->setStyleSheet("#panel_estado { background: black; border-radius: 6px; }");
    estado_impresora_->setStyleSheet("font-size: 15px; color: white;");
    if (!sesion_) {
        // Marks the check as done even without a printer, so that sigue_foco() does not repeat it
        // at each return of the focus.
        kit_.estado.swactivar = true;
        v.resumen = "Modelo: " + kit_.estado.c_nomimpre + "\rEstado: NO DETECTADA";
    }
    // The summary's last line is the printer's state, kept up to date by
    // every tick from now on.
    auto corte = v.resumen.rfind("\rEstado: ");
    // "Modelo: X\rEstado: Y" leaves "Modelo: X", to which muestra_tablero() adds the current
    // state. The search runs from the end, and a summary without that line is kept whole.
    resumen_base_ = corte == std::string::npos ? v.resumen : v.resumen.substr(0, corte);
    vigia_.verificada(kit_.estado.swfiscal, kit_.reloj.ahora());
    if (sondeo_) sondeo_->oida();
    estado_impresora(v.resumen);
    arranca_timers();
    muestra_carpeta();
    muestra_tablero();
}

void inicio::muestra_tablero() {
    if (!monitor_) return;
    const auto documentos = documentos_operador(*monitor_, kit_.estado);
    Tablero t = vigia_.tablero(documentos, kit_.estado, static_cast<int>(kit_.estado.c_tiempo));
    estado_impresora(resumen_base_ + "\r" + t.estado());
    cuentas_->setText(qs(t.cuentas()));
    cuentas_->show();
    ajusta_centro();  // a longer state may need more of the panel
    // A document that needs the operator opens the form by itself, once.
    bool nuevo = false;
    // insert() reports whether the key was new. The |= evaluates it for every document, so all of
    // them are remembered in one pass and share a single opening. The same name with another desde
    // counts as new.
    for (const auto& d : documentos) nuevo |= conocidos_.insert(d.nombre + "|" + d.desde).second;
    // Queued, so the form opens after the current tick or check has finished its own work.
    if (nuevo && !docs_abiertos_) QTimer::singleShot(0, this, &inicio::abre_documentos_operador);
}

// docs_abiertos_ covers the whole call, so neither the menu nor a new document opens a second
// form. The board is read again afterwards, as the operator's decisions may have changed it.
void inicio::abre_documentos_operador() {
    if (!monitor_ || docs_abiertos_) return;
    docs_abiertos_ = true;
    abre_documentos(kit_, *monitor_, this);
    docs_abiertos_ = false;
    muestra_tablero();
    recupera_foco_.arranca();
}

// A watched folder that does not exist is an error the operator must see,
// not an endless "Esperando documento fiscal...".
void inicio::muestra_carpeta() {
    // Another monitor's claim takes precedence over a missing folder, because this window is not
    // watching the folder in that case.
    auto falta = otro_monitor_ ? otro_monitor_ : carpeta_vigilada_ausente(kit_.estado);
    if (falta) estadoconecta_->setText(qs(*falta));
    // Restyles the label just when the error state flips, not at every tick. The property reads as
    // false before it is first set.
    if (falta.has_value() == estadoconecta_->property("error").toBool()) return;
    estadoconecta_->setProperty("error", falta.has_value());
    estadoconecta_->setStyleSheet(
        falta ? QStringLiteral("font-size: 14px; font-weight: bold; color: white;"
                               " background: #b3261e; border-radius: 4px; padding: 4px;")
              : QStringLiteral("font-size: 14px; font-weight: bold; color: #1d5fc2;"));
}

// The check waits 100 ms so that the "Verificando" text can be painted before it starts.
void inicio::verifica_de_nuevo() {
    panel_estado_->setStyleSheet("#panel_estado { background: #ffe27a; border-radius: 6px; }");
    estado_impresora_->setStyleSheet("font-size: 15px; color: #1f2933;");
    estado_impresora("Verificando Impresora\rEspera un momento por favor...");
    verificacion_.arranca(100ms);
}

void inicio::tic_espera() {
    // Opening the printing form runs the event loop inside a tick, and this pulse may come due
    // there; a nested tick would use the monitor and the form halfway through.
    if (en_tic_) return;
    if (!monitor_) {
        toma_monitor();
        muestra_carpeta();
        if (!monitor_) return;
        muestra_tablero();
    }
    en_tic_ = true;
    // The cast holds because the constructor puts nothing but a PantallaVentana in pantalla_.
    auto* p = static_cast<PantallaVentana*>(pantalla_.get());
    Tic t = monitor_->tick(this);
    vigia_.tic(t, kit_.reloj.ahora());
    // Only after a tick that took nothing: a document never waits for it.
    if (auto en_linea = sondeo_->tras_tic(t)) vigia_.verificada(*en_linea, kit_.reloj.ahora());
    // Read before cierra(), which clears the form.
    bool imprimio = p->forma() != nullptr;
    p->cierra();
    en_tic_ = false;
    muestra_carpeta();
    muestra_tablero();
    // A document stops the poll until the window has the focus again (at
    // once when it never left).
    if (!imprimio) return;
    espera_factura_.para();
    // Without the focus nothing restarts here: gana_foco() does it when the focus returns.
    if (isActiveWindow()) sigue_foco();
    // The focus comes back from the closed form. The desktop's own news of
    // the form may still arrive and take it away, and without a window
    // manager nobody would give it back: look again shortly.
    recupera_foco_.arranca();
}

void inicio::parpadeo() {
    // A fiscal printer whose line answers shows steady white text; show() undoes a blink that may
    // have left it hidden.
    if (kit_.estado.swfiscal && vigia_.linea() != EnLinea::sin_respuesta) {
        estado_impresora_->setStyleSheet("font-size: 15px; color: white;");
        estado_impresora_->show();
        return;
    }
    // Colour and blink follow the clock, not a counter. Second 14 picks the green but stays
    // hidden, as it divides by 7; second 15 shows cyan.
    int s = segundo_del_dia(kit_.reloj.ahora());
    static const char* colores[] = {"cyan", "orange", "#2e9d4f"};
    estado_impresora_->setStyleSheet(
        QStringLiteral("font-size: 15px; color: %1;").arg(colores[s % 3]));
    estado_impresora_->setVisible(s % 7 != 0);
}

void inicio::rotacion() {
    estadoespera_->setText(qs(linea_rotacion(c_edosis_, soporte_)));
    c_edosis_ = c_edosis_ % 6 + 1;
}

void inicio::reloj() {
    auto t = kit_.reloj.ahora();
    QString hora = qs(hora_12(t));
    // Resized and moved when the text changes, not every second. Its bottom edge stays 10 pixels
    // above the footer.
    if (reloj_->text() != hora) {
        // Sized after its text, which may be wider than the last one.
        reloj_->setText(hora);
        reloj_->adjustSize();
        reloj_->move(10, pie_->y() - reloj_->height() - 10);
    }
    fecha_->setText(qs(fecha_larga(kit_.estado, t) + "\r" + hora_12(t) + " " + am_pm(t)));
}

void inicio::paso_fecha() {
    // In or out by 55 pixels a step, between beyond the right edge and its place.
    const int dentro = width() - tam_fecha_.width() - 10;
    int x = panel_fecha_->x();
    // A width of zero means hidden: the panel first gets its size back, just beyond the right
    // edge.
    if (panel_fecha_->width() == 0) {
        panel_fecha_->setGeometry(width(), height() - pie_->height() - tam_fecha_.height() - 10,
                                  tam_fecha_.width(), tam_fecha_.height());
        x = width();
    }
    // Limiting the step to the target makes the exact comparison below hold, so the pulse is sure
    // to stop.
    x = fecha_entra_ ? std::max(dentro, x - 55) : std::min(width(), x + 55);
    panel_fecha_->move(x, panel_fecha_->y());
    panel_fecha_->raise();
    if (fecha_entra_ ? x == dentro : x >= width()) {
        fecha_pulso_.para();
        if (!fecha_entra_) panel_fecha_->resize(0, 0);
    }
}

bool inicio::eventFilter(QObject* o, QEvent* e) {
    if (o == reloj_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
        // Sets the direction and no more: leaving halfway turns the panel round from where it is.
        fecha_entra_ = e->type() == QEvent::Enter;
        fecha_pulso_.arranca();
    } else if (o == pie_) {
        if (e->type() == QEvent::Enter) {
            pie_->setText(QStringLiteral("Contactanos..."));
            pie_pulso_.arranca();
        } else if (e->type() == QEvent::Leave) {
            pie_->setText(qs(soporte_.credito));
            pie_pulso_.para();
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // A click cancels the five second wait, which would otherwise open the contact form a
            // second time.
            pie_pulso_.para();
            abre_contacto(kit_);
        }
    } else if (o == barra_) {
        // Dragging the title bar moves the window.
        static QPoint agarre;
        // Remembers the pointer's distance from the window corner. Grabbed at (500, 310) with the
        // window at (400, 300) it keeps (100, 10), so a move to (520, 330) puts the window at
        // (420, 320).
        if (e->type() == QEvent::MouseButtonPress)
            agarre = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - pos();
        else if (e->type() == QEvent::MouseMove &&
                 (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
            move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - agarre);
    }
    // The base filter lets the event through, so the watched widgets still handle it themselves.
    return QWidget::eventFilter(o, e);
}

void inicio::keyPressEvent(QKeyEvent* e) {
    // "SALIR" is the window's cancel button.
    if (e->key() == Qt::Key_Escape) {
        salir_->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The answer comes back through swsalir. If the operator stays, the window asks for the focus the
// dialog took.
void inicio::salir() {
    salida(kit_);
    if (kit_.estado.swsalir) {
        cerrando_ = true;
        close();
        return;
    }
    recupera_foco_.arranca();
}

void inicio::vendedor() {
    if (!QDesktopServices::openUrl(QUrl(qs(soporte_.web)))) {
        kit_.avisos.aviso(kit_.estado.c_aviso1, "ERROR No.: " + std::to_string(errno), Icono::alto);
        return;
    }
    // This window stays on top of others, so it is minimised to leave the page in view, and just
    // after the link was opened.
    showMinimized();
}

void inicio::imprime_formulario() {
    if (sesion_) abre_imprimir_ticket(kit_, t_, *sesion_);
}

void inicio::closeEvent(QCloseEvent* e) {
    // Only a confirmed exit closes the main window; anything else asks.
    if (!kit_.estado.swsalir) {
        e->ignore();
        // Asked after this event is over. If the exit is confirmed, salir() calls close() again
        // and the second pass gets beyond this test.
        QTimer::singleShot(0, this, &inicio::salir);
        return;
    }
    cerrando_ = true;
    // Polling stops before the tables close, so no new tick comes due on closed tables.
    para_timers();
    t_.cierra_todas();
    e->accept();
}

}  // namespace tarvesk::ui
