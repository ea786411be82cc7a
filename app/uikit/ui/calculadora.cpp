#include "calculadora.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <map>

#include "boton_cmd_img.h"
#include "dibujos.h"
#include "his_calculo.h"
#include "qtexto.h"

namespace tarvesk::ui {

namespace {

const char* estilo_calculadora = R"(
QLineEdit#expresion { font-size: 15px; color: #46525f; background: #eef3ea; border-color: #9fb59a; }
QLineEdit#resultado { font-size: 26px; font-weight: bold; color: #14301a; background: #dcebd7;
                      border-color: #9fb59a; }
QPushButton { font-size: 16px; min-height: 40px; padding: 4px; }
QPushButton[clase="op"] { background: #dfe7f2; color: #1d5fc2; }
QPushButton[clase="mem"] { background: #e9e4f3; color: #4b3a82; font-size: 13px; }
QPushButton[clase="borra"] { background: #f6e2df; color: #b3261e; }
QPushButton#bigual { background: #f0a22b; color: white; border-color: #c77f12; font-size: 20px; }
QPushButton#bigual:focus { border: 2px solid #7a4a00; }
QPushButton#bmr[resaltado="true"] { background: #4b3a82; color: white; }
QPushButton#copiar { background: #233a56; color: white; font-size: 14px; }
)";

}  // namespace

calculadora::calculadora(Kit& kit, QWidget* padre)
    : Dialogo(QStringLiteral("CALCULADORA"), padre),
      kit_(kit),
      calc_(kit.historial, kit.estado.xpic1) {
    setObjectName("calculadora");
    cuerpo()->setStyleSheet(estilo_calculadora);
    auto* rejilla = new QGridLayout(cuerpo());
    rejilla->setContentsMargins(14, 12, 14, 14);
    rejilla->setSpacing(6);

    auto* ver = new boton_cmd_img(dibujo::calculadora(60), {}, QStringLiteral("Historial"),
                                  {.con_etiqueta = false, .titulo_al_pasar = false}, cuerpo());
    ver->setObjectName("historial");
    ver->boton()->setToolTip(QStringLiteral("Ver Historial de Calculos"));
    ver->setFixedSize(64, 74);
    connect(ver, &boton_cmd_img::clicked, this, &calculadora::historial);

    expresion_ = new QLineEdit(cuerpo());
    expresion_->setObjectName("expresion");
    resultado_ = new QLineEdit(cuerpo());
    resultado_->setObjectName("resultado");
    for (auto* caja : {expresion_, resultado_}) {
        caja->setReadOnly(true);
        caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caja->setFocusPolicy(Qt::NoFocus);
    }
    rejilla->addWidget(ver, 0, 0, 2, 1);
    rejilla->addWidget(expresion_, 0, 1, 1, 4);
    rejilla->addWidget(resultado_, 1, 1, 1, 4);

    // Memory row, then the keypad, each row as the user reads it.
    const struct {
        const char* caption;
        const char* nombre;
        const char* clase;
        int fila, col;
    } teclas[] = {
        {"MC", "bmc", "mem", 2, 0},   {"MR", "bmr", "mem", 2, 1}, {"M-", "bmmenos", "mem", 2, 2},
        {"M+", "bmmas", "mem", 2, 3}, {"C", "bC", "borra", 2, 4}, {"7", "b7", "", 3, 0},
        {"8", "b8", "", 3, 1},        {"9", "b9", "", 3, 2},      {"/", "bentre", "op", 3, 3},
        {"B", "bB", "borra", 3, 4},   {"4", "b4", "", 4, 0},      {"5", "b5", "", 4, 1},
        {"6", "b6", "", 4, 2},        {"*", "bpor", "op", 4, 3},  {"1", "b1", "", 5, 0},
        {"2", "b2", "", 5, 1},        {"3", "b3", "", 5, 2},      {"-", "bmenos", "op", 5, 3},
        {"0", "b0", "", 6, 0},        {"00", "b00", "", 6, 1},    {".", "bpunto", "", 6, 2},
        {"+", "bmas", "op", 6, 3},
    };
    // Keys that act on the calculator rather than type; the rest type their caption.
    using Accion = void (Calculadora::*)();
    const std::map<std::string, Accion> acciones = {{"B", &Calculadora::borra},
                                                    {"C", &Calculadora::limpia},
                                                    {"M+", &Calculadora::m_mas},
                                                    {"M-", &Calculadora::m_menos},
                                                    {"MC", &Calculadora::mc}};
    for (const auto& t : teclas) {
        auto* b = tecla(QString::fromLatin1(t.caption), QString::fromLatin1(t.nombre),
                        QString::fromLatin1(t.clase));
        rejilla->addWidget(b, t.fila, t.col);
        std::string c = t.caption;
        if (auto a = acciones.find(c); a != acciones.end()) {
            connect(b, &QPushButton::clicked, this, [this, f = a->second] {
                (calc_.*f)();
                tras_tecla();
            });
        } else if (c == "MR") {
            mr_ = b;
            connect(b, &QPushButton::clicked, this, [this] {
                calc_.mr();
                muestra();
                igual_->setFocus();
            });
        } else {
            connect(b, &QPushButton::clicked, this, [this, c] {
                calc_.agrega(c);
                tras_tecla();
            });
        }
    }
    igual_ = tecla(QStringLiteral("="), QStringLiteral("bigual"), {});
    igual_->setDefault(true);
    igual_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    rejilla->addWidget(igual_, 4, 4, 3, 1);
    connect(igual_, &QPushButton::clicked, this, [this] {
        calc_.igual();
        muestra();
        igual_->setFocus();
    });
    auto* copiar = new QPushButton(QStringLiteral("Copiar &Total"), cuerpo());
    copiar->setObjectName("copiar");
    copiar->setAutoDefault(false);
    copiar->setFocusPolicy(Qt::NoFocus);
    rejilla->addWidget(copiar, 7, 0, 1, 5);
    connect(copiar, &QPushButton::clicked, this, &calculadora::copia_total);

    for (int c = 0; c < 5; ++c) rejilla->setColumnMinimumWidth(c, 62);
    muestra();
    igual_->setFocus();
}

QPushButton* calculadora::tecla(const QString& caption, const QString& nombre,
                                const QString& clase) {
    auto* b = new QPushButton(caption, cuerpo());
    b->setObjectName(nombre);
    b->setProperty("clase", clase);
    b->setAutoDefault(false);
    b->setFocusPolicy(nombre == "bigual" ? Qt::StrongFocus : Qt::NoFocus);
    if (caption.size() == 1) por_caracter_[caption[0]] = b;
    return b;
}

void calculadora::tras_tecla() {
    muestra();
    igual_->setFocus();
}

void calculadora::muestra() {
    expresion_->setText(qs(calc_.expresion()).trimmed());
    resultado_->setText(qs(calc_.resultado()).trimmed());
    bool resaltado = calc_.mr_resaltado();
    if (mr_->property("resaltado").toBool() != resaltado) {
        mr_->setProperty("resaltado", resaltado);
        mr_->style()->unpolish(mr_);
        mr_->style()->polish(mr_);
    }
}

void calculadora::copia_total() {
    QApplication::clipboard()->setText(resultado_->text());
    accept();
}

void calculadora::historial() {
    if (!kit_.historial) return;
    his_calculo h(kit_, this);
    h.exec();
    if (!h.elegido().isEmpty()) {
        calc_.pon_expresion(cp(h.elegido()));
        muestra();
    }
    igual_->setFocus();
}

// Typing a key's own character presses it; Backspace is "B"; T copies the total.
void calculadora::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) {
        por_caracter_['B']->click();
        return;
    }
    QString t = e->text();
    if (t.size() == 1) {
        QChar c = t[0];
        if (c == 'b') c = 'B';
        if (c == 'c') c = 'C';
        if (c == 't' || c == 'T') {
            copia_total();
            return;
        }
        if (auto* b = por_caracter_.value(c)) {
            b->click();
            return;
        }
    }
    Dialogo::keyPressEvent(e);
}

}  // namespace tarvesk::ui
