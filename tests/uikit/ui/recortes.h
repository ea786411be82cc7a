#pragma once
// Texts that do not fit where they are drawn. Every visible label, button,
// check box, option, group title and list of a window is measured with its
// own font (QFontMetrics) against the room its style gives the text, so a
// text cut at 125 % or 150 % is named, not only seen in a picture.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include "uikit/ui/salida2.h"

namespace tarvesk::ui {

namespace recorte {

inline QString nombre(const QWidget* w) {
    QString n = w->objectName();
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()),
                                        n.isEmpty() ? QStringLiteral("-") : n);
}

// What a mnemonic text shows: "&1. Reportes" reads "1. Reportes".
inline QString sin_atajo(QString t) {
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove('&');
    t.replace(QChar(0x01), '&');
    return t;
}

// The size the text needs on one or more lines, without wrapping.
inline QSize tamano(const QFontMetrics& fm, const QString& texto) {
    const QStringList lineas = texto.split('\n');
    int ancho = 0;
    for (const QString& l : lineas) ancho = std::max(ancho, fm.horizontalAdvance(l));
    return {ancho, static_cast<int>(lineas.size()) * fm.height()};
}

// One pixel of slack: antialiased edges and rounding of fractional advances.
inline bool cabe(QSize necesita, QSize tiene) {
    return necesita.width() <= tiene.width() + 1 && necesita.height() <= tiene.height() + 1;
}

inline QString falta(const QWidget* w, const QString& texto, QSize necesita, QSize tiene) {
    return QStringLiteral("%1 \"%2\" necesita %3x%4, tiene %5x%6")
        .arg(nombre(w), texto)
        .arg(necesita.width())
        .arg(necesita.height())
        .arg(tiene.width())
        .arg(tiene.height());
}

inline void etiqueta(const QLabel* l, QStringList& fuera) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    if (l->inherits("tarvesk::ui::LetreroVertical")) {
        // Written bottom to top over the whole label.
        QSize necesita = tamano(QFontMetrics(l->font()), l->text());
        QSize tiene(l->height(), l->width());
        if (!cabe(necesita, tiene)) fuera << falta(l, l->text(), necesita, tiene);
        return;
    }
    QRect zona = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int sangria = l->indent() > 0 ? l->indent() : 0;
    if (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)) zona.setWidth(zona.width() - sangria);
    const QFontMetrics fm(l->font());
    QString texto = l->buddy() ? sin_atajo(l->text()) : l->text();
    QSize necesita;
    if (Qt::mightBeRichText(texto) && l->textFormat() != Qt::PlainText) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setDocumentMargin(0);
        d.setHtml(texto);
        if (l->wordWrap()) d.setTextWidth(zona.width());
        necesita = d.size().toSize();
        if (l->wordWrap()) necesita.setWidth(std::min(necesita.width(), zona.width()));
    } else if (l->wordWrap()) {
        // Wrapped: every word must fit the width, and the lines the height.
        for (const QString& p :
             texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(p) > zona.width() + 1)
                fuera << falta(l, p, {fm.horizontalAdvance(p), fm.height()}, zona.size());
        necesita =
            fm.boundingRect(QRect(0, 0, std::max(1, zona.width()), 100000), Qt::TextWordWrap, texto)
                .size();
        necesita.setWidth(std::min(necesita.width(), zona.width()));
    } else {
        necesita = tamano(fm, texto);
    }
    if (!cabe(necesita, zona.size())) fuera << falta(l, texto, necesita, zona.size());
}

inline void boton(QAbstractButton* b, QStringList& fuera) {
    const QString texto = sin_atajo(b->text());
    if (texto.isEmpty()) return;
    const QFontMetrics fm(b->font());
    QSize necesita = tamano(fm, texto);
    QRect zona;
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        // The text may run into the padding, never past the border.
        zona = p->rect().adjusted(2, 2, -2, -2);
        if (!p->icon().isNull()) necesita.rwidth() += p->iconSize().width() + 4;
    } else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        bool caja = qobject_cast<QCheckBox*>(b);
        zona = b->style()->subElementRect(
            caja ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &o, b);
    } else if (auto* t = qobject_cast<QToolButton*>(b)) {
        // Tool buttons take what their style asks for text, icon and frame.
        QSize pide = t->sizeHint();
        if (t->width() + 1 < pide.width() || t->height() + 1 < pide.height())
            fuera << falta(t, texto, pide, t->size());
        return;
    } else {
        zona = b->contentsRect();
    }
    if (!cabe(necesita, zona.size())) fuera << falta(b, texto, necesita, zona.size());
}

inline void grupo(QGroupBox* g, QStringList& fuera) {
    if (g->title().isEmpty()) return;
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    QSize necesita = tamano(QFontMetrics(g->font()), sin_atajo(g->title()));
    QRect dentro = r.intersected(g->rect());
    if (!cabe(necesita, dentro.size())) fuera << falta(g, g->title(), necesita, dentro.size());
}

inline void lista(QComboBox* c, QStringList& fuera) {
    if (c->isEditable() || c->currentText().isEmpty()) return;
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.currentText = c->currentText();
    QRect r = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    QSize necesita = tamano(QFontMetrics(c->font()), c->currentText());
    if (!cabe(necesita, r.size())) fuera << falta(c, c->currentText(), necesita, r.size());
}

inline void pestanas(QTabBar* t, QStringList& fuera) {
    // A bar too narrow for its tabs elides their captions.
    for (int i = 0; i < t->count(); ++i) {
        QRect r = t->tabRect(i);
        QSize necesita = tamano(QFontMetrics(t->font()), sin_atajo(t->tabText(i)));
        if (necesita.width() > r.width()) fuera << falta(t, t->tabText(i), necesita, r.size());
    }
}

inline void interruptor(Interruptor* s, QStringList& fuera) {
    QRect zona = s->zona_texto();
    QFontMetrics fm(s->letra());
    for (const QString& t : {Interruptor::texto_si(), Interruptor::texto_no()}) {
        QSize necesita = tamano(fm, t);
        if (!cabe(necesita, zona.size())) fuera << falta(s, t, necesita, zona.size());
    }
}

// Each cell against its column and row, as the view draws it (wrapped or
// on one line), and each column's caption against its section.
inline void tabla(QTableView* t, QStringList& fuera) {
    auto* m = t->model();
    if (!m) return;
    const int margen = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const QFontMetrics fm(t->font());
    for (int f = 0; f < m->rowCount(); ++f) {
        if (t->isRowHidden(f)) continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            const QModelIndex i = m->index(f, c);
            const QString texto = i.data(Qt::DisplayRole).toString();
            if (texto.isEmpty()) continue;
            QSize tiene(t->columnWidth(c) - 2 * margen, t->rowHeight(f));
            QSize necesita;
            if (t->wordWrap()) {
                for (const QString& p :
                     texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (fm.horizontalAdvance(p) > tiene.width() + 1)
                        fuera << falta(t, p, {fm.horizontalAdvance(p), fm.height()}, tiene);
                necesita = fm.boundingRect(QRect(0, 0, std::max(1, tiene.width()), 100000),
                                           Qt::TextWordWrap, texto)
                               .size();
                necesita.setWidth(std::min(necesita.width(), tiene.width()));
            } else {
                necesita = tamano(fm, texto);
            }
            if (!cabe(necesita, tiene)) fuera << falta(t, texto, necesita, tiene);
        }
    }
    QHeaderView* h = t->horizontalHeader();
    if (!h->isVisibleTo(t)) return;
    const int hueco = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const QFontMetrics fh(h->font());
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString texto = m->headerData(c, Qt::Horizontal).toString();
        if (texto.isEmpty() || h->isSectionHidden(c)) continue;
        QSize necesita = tamano(fh, texto);
        necesita.rwidth() += hueco;
        QSize tiene(h->sectionSize(c), h->height());
        if (!cabe(necesita, tiene)) fuera << falta(h, texto, necesita, tiene);
    }
}

}  // namespace recorte

// Every visible text of `ventana` that its widget cannot show whole.
inline QStringList textos_cortados(QWidget* ventana) {
    QStringList fuera;
    QList<QWidget*> todos = ventana->findChildren<QWidget*>();
    todos.prepend(ventana);
    for (QWidget* w : todos) {
        if (!w->isVisibleTo(ventana) || w->width() <= 0 || w->height() <= 0) continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            recorte::etiqueta(l, fuera);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            recorte::boton(b, fuera);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            recorte::grupo(g, fuera);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            recorte::lista(c, fuera);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            recorte::pestanas(t, fuera);
        else if (auto* s = qobject_cast<Interruptor*>(w))
            recorte::interruptor(s, fuera);
    }
    return fuera;
}

// Every cell and column caption of the visible tables of `ventana` that its
// column or row cannot show whole; apart from textos_cortados, for the
// windows whose tests check their tables too.
inline QStringList celdas_cortadas(QWidget* ventana) {
    QStringList fuera;
    for (QTableView* t : ventana->findChildren<QTableView*>())
        if (t->isVisibleTo(ventana) && t->width() > 0 && t->height() > 0) recorte::tabla(t, fuera);
    return fuera;
}

}  // namespace tarvesk::ui
