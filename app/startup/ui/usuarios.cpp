#include "usuarios.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "seguridad.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

usuarios::usuarios(Kit& kit, Tablas& t, QWidget* padre)
    : Dialogo(QStringLiteral("Usuarios - Duvuviv Idurar"), padre), kit_(kit), u_(t) {
    setObjectName("usuarios");
    auto* v = new QVBoxLayout(cuerpo());
    v->setContentsMargins(18, 14, 18, 14);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Nombre del usuario:"), cuerpo()), 0, 0);
    nombre_ = new QLineEdit(cuerpo());
    nombre_->setObjectName("nombre");
    nombre_->setMaxLength(30);
    nombre_->installEventFilter(new EnMayusculas(nombre_));
    g->addWidget(nombre_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Clave de acceso:"), cuerpo()), 1, 0);
    clave_ = new QLineEdit(cuerpo());
    clave_->setObjectName("clave");
    clave_->setEchoMode(QLineEdit::Password);
    clave_->setMaxLength(15);
    clave_->installEventFilter(new EnMayusculas(clave_));
    clave_->installEventFilter(this);
    g->addWidget(clave_, 1, 1);
    posicion_ = new QLabel(cuerpo());
    posicion_->setObjectName("posicion");
    posicion_->setStyleSheet("color: #5b6670;");
    g->addWidget(posicion_, 2, 1);
    v->addLayout(g);
    v->addSpacing(6);

    auto* barra = new QHBoxLayout;
    barra->setSpacing(4);
    auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, cuerpo());
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    auto* inicio = boton("inicio", QStringLiteral("Inicio"));
    auto* anterior = boton("anterior", QStringLiteral("Anterior"));
    auto* siguiente = boton("siguiente", QStringLiteral("Siguiente"));
    auto* final = boton("final", QStringLiteral("Final"));
    nuevo_ = boton("nuevo", QStringLiteral("Nuevo"));
    editar_ = boton("editar", QStringLiteral("Editar"));
    auto* borra = boton("borrar", QStringLiteral("Borrar"));
    auto* sale = boton("salir", QStringLiteral("Salir"));
    navegacion_ = {inicio, anterior, siguiente, final, borra, sale};
    v->addLayout(barra);
    connect(inicio, &QPushButton::clicked, this, [this] {
        u_.inicio();
        muestra();
    });
    connect(anterior, &QPushButton::clicked, this, [this] {
        u_.anterior();
        muestra();
    });
    connect(siguiente, &QPushButton::clicked, this, [this] {
        u_.siguiente();
        muestra();
    });
    connect(final, &QPushButton::clicked, this, [this] {
        u_.final();
        muestra();
    });
    connect(nuevo_, &QPushButton::clicked, this, &usuarios::nuevo_grabar);
    connect(editar_, &QPushButton::clicked, this, &usuarios::editar_anular);
    connect(borra, &QPushButton::clicked, this, &usuarios::borrar);
    connect(sale, &QPushButton::clicked, this, &usuarios::reject);

    if (!u_.abre()) QTimer::singleShot(0, this, &QDialog::reject);
    muestra();
    QTimer::singleShot(0, sale, qOverload<>(&QWidget::setFocus));
}

usuarios::~usuarios() {
    u_.cierra();
}

void usuarios::muestra() {
    bool ed = u_.editando();
    if (!ed) nombre_->setText(qs(u_.nombre()));
    posicion_->setText(
        ed && u_.nuevo_en_curso() ? QStringLiteral("Usuario nuevo")
        : u_.cuantos() == 0
            ? QStringLiteral("Sin usuarios")
            : QStringLiteral("Usuario %1 de %2").arg(u_.posicion() + 1).arg(u_.cuantos()));
    clave_->clear();
    nombre_->setReadOnly(!ed);
    clave_->setReadOnly(!ed);
    nuevo_->setText(ed ? QStringLiteral("Grabar") : QStringLiteral("Nuevo"));
    editar_->setText(ed ? QStringLiteral("Anular") : QStringLiteral("Editar"));
    editar_->setEnabled(ed || u_.cuantos() > 0);
    for (auto* b : navegacion_) b->setEnabled(!ed || b->objectName() == "salir");
}

void usuarios::nuevo_grabar() {
    if (!u_.editando()) {
        u_.nuevo();
        nombre_->clear();
        muestra();
        nombre_->setFocus();
        return;
    }
    std::string r = u_.grabar(cp(nombre_->text()), cp(clave_->text()));
    if (!r.empty()) {
        kit_.avisos.aviso(kit_.estado.c_aviso1, r, Icono::advertencia);
        clave_->setFocus();
        return;
    }
    muestra();
}

void usuarios::editar_anular() {
    if (u_.editando())
        u_.anular();
    else
        u_.editar();
    muestra();
    if (u_.editando()) clave_->setFocus();
}

void usuarios::borrar() {
    if (u_.cuantos() == 0) return;
    if (!kit_.avisos.pregunta(kit_.estado.c_aviso1, "Quiere eliminar el registro?")) return;
    if (!u_.borrar())
        kit_.avisos.aviso(kit_.estado.c_aviso1, "No se pudo eliminar el usuario", Icono::alto);
    muestra();
}

bool usuarios::eventFilter(QObject* o, QEvent* e) {
    if (o == clave_ && e->type() == QEvent::KeyPress)
        escape_ = static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    // Leaving an empty password for the next field while editing is refused,
    // except by Escape; "Grabar" refuses it on its own.
    auto razon = e->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(e)->reason()
                                               : Qt::OtherFocusReason;
    if (o == clave_ && e->type() == QEvent::FocusOut && u_.editando() && !escape_ &&
        clave_->text().trimmed().isEmpty() &&
        (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason)) {
        QTimer::singleShot(0, this, [this] {
            if (!u_.editando() || !clave_->text().trimmed().isEmpty()) return;
            kit_.avisos.aviso(kit_.estado.c_aviso1, campo_en_blanco, Icono::advertencia);
            clave_->setFocus();
        });
    }
    return Dialogo::eventFilter(o, e);
}

void usuarios::reject() {
    u_.cierra();
    Dialogo::reject();
}

void abre_usuarios(Kit& kit, Tablas& t) {
    usuarios f(kit, t, kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
