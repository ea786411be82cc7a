#include "mensaje01.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "dibujos.h"
#include "qtexto.h"

namespace tarvesk::ui {

mensaje01::mensaje01(Kit& kit, const std::string& texto, QWidget* padre)
    : Dialogo(QStringLiteral("Aviso del Sistema - Leer atentamente"), padre, Barra::sin_entrada) {
    setObjectName("mensaje01");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(18, 16, 18, 14);
    capas->setSpacing(12);

    auto* arriba = new QHBoxLayout;
    auto* dibujo = new QLabel(cuerpo());
    dibujo->setPixmap(dibujo::informacion(48));
    dibujo->setAlignment(Qt::AlignTop);
    auto* caja = new QTextEdit(cuerpo());
    caja->setObjectName("mensaje");
    caja->setReadOnly(true);
    caja->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    caja->setPlainText(qs(texto) + QStringLiteral("\n\npresione Aceptar para continuar..."));
    QFont f = caja->font();
    f.setPointSizeF(f.pointSizeF() + 1.5);
    caja->setFont(f);
    caja->setMinimumSize(500, 190);
    arriba->addWidget(dibujo);
    arriba->addWidget(caja, 1);
    capas->addLayout(arriba);

    auto* fila = new QHBoxLayout;
    auto* soporte = new QPushButton(QStringLiteral("Centro de Soporte"), cuerpo());
    soporte->setObjectName("soporte");
    soporte->setAutoDefault(false);
    soporte->setIcon(QIcon(dibujo::soporte(32)));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), cuerpo());
    aceptar->setObjectName("aceptar");
    aceptar->setDefault(true);
    aceptar->setMinimumWidth(130);
    fila->addWidget(soporte);
    fila->addStretch(1);
    fila->addWidget(aceptar);
    capas->addLayout(fila);

    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(soporte, &QPushButton::clicked, this, [&kit] { abre_contacto(kit); });
    aceptar->setFocus();
}

}  // namespace tarvesk::ui
