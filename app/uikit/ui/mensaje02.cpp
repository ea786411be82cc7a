#include "mensaje02.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QUrl>
#include <cmath>
#include <filesystem>

#include "dibujos.h"
#include "estilo.h"
#include "qtexto.h"
#include "uikit/animacion.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

namespace {

constexpr int margen = 24;
constexpr int icono = 56;

// The sound named by "<AUDIO ": a file of the audio folder of the working
// folder, names matched without regard to case; "" when there is none.
QString busca_audio(const Estado& e, const std::string& nombre) {
    if (nombre.empty()) return {};
    std::filesystem::path carpeta =
        e.zubica.empty() ? std::filesystem::current_path() : std::filesystem::path(e.zubica);
    auto sub = busca_sin_caso(carpeta, "audio");
    if (!sub) return {};
    auto f = busca_sin_caso(*sub, nombre);
    return f ? QString::fromStdString(f->string()) : QString();
}

}  // namespace

DialogoMensaje::DialogoMensaje(Kit& kit, const MensajeEtiquetado& m, double segundos, bool amplio,
                               QWidget* padre)
    : Dialogo(qs(m.titulo), padre, Barra::sin_entrada),
      kit_(kit),
      amplio_(amplio),
      entrada_(
          kit.reloj, 10ms, [this] { paso_entrada(); }, this),
      repeticion_(
          kit.reloj, 20s, [this] { entra(20ms); }, this),
      cierre_(
          kit.reloj, std::chrono::milliseconds(std::llround(std::max(segundos, 0.0) * 1000)),
          [this] { accept(); }, this),
      vigilancia_(
          kit.reloj, 1s, [this] { vigila_audio(); }, this) {
    setObjectName(amplio ? "mensaje_amplio" : "mensaje02");
    if (!m.con_titulo) barra()->pon_color(color::barra_azul);

    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    panel_ = new QFrame(cuerpo());
    panel_->setObjectName("panel");
    panel_->setStyleSheet("QFrame#panel { background: white; }");
    int ancho = amplio ? 760 : 540;
    int alto = m.con_titulo ? (amplio ? 340 : 240) : 300;
    panel_->setFixedSize(ancho, alto);
    capas->addWidget(panel_);

    auto* dibujo = new QLabel(panel_);
    dibujo->setPixmap(dibujo::informacion(icono));
    dibujo->setGeometry(margen, amplio ? 25 : (alto - icono) / 2, icono, icono);

    QFont letra = font();
    letra.setPointSizeF(m.tama_letra > 0 ? m.tama_letra : letra.pointSizeF() + 2);
    int x = margen * 2 + icono, w = ancho - x - margen;
    if (amplio) {
        auto* caja = new QPlainTextEdit(panel_);
        caja->setPlainText(qs(m.mensaje));
        caja->setReadOnly(true);
        caja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        caja->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        caja->setFrameShape(QFrame::NoFrame);
        caja->setStyleSheet("QPlainTextEdit { border: none; background: transparent; }");
        caja->setFont(letra);
        caja->setGeometry(x, alto, w, alto - 25 - margen);
        mensaje_ = caja;
    } else {
        auto* etiqueta = new QLabel(qs(m.mensaje), panel_);
        etiqueta->setWordWrap(true);
        etiqueta->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        etiqueta->setFont(letra);
        int h = std::min(etiqueta->heightForWidth(w), alto - 2 * margen);
        etiqueta->setGeometry(x, alto, w, std::max(h, 20));
        mensaje_ = etiqueta;
    }
    mensaje_->setObjectName("mensaje");

    auto* pie = new QWidget(cuerpo());
    pie->setObjectName("pie");
    auto* fila = new QHBoxLayout(pie);
    fila->setContentsMargins(16, 10, 16, 12);
    archivo_audio_ = busca_audio(kit.estado, m.audio);
    if (!m.audio.empty()) {
        audio_ = new QPushButton(pie);
        audio_->setObjectName("audio");
        connect(audio_, &QPushButton::clicked, this, &DialogoMensaje::audio_pulsado);
        pon_boton_audio(false);
        fila->addWidget(audio_);
    }
    fila->addStretch(1);
    if (m.con_titulo) {
        auto* seguir = new QPushButton(QStringLiteral("Continuar"), pie);
        seguir->setObjectName("continuar");
        seguir->setDefault(true);
        seguir->setMinimumWidth(130);
        connect(seguir, &QPushButton::clicked, this, &QDialog::accept);
        fila->addWidget(seguir);
    }
    pie->setVisible(audio_ || m.con_titulo);
    capas->addWidget(pie);

    if (segundos > 0) cierre_.arranca();
}

DialogoMensaje::~DialogoMensaje() {
    if (reproductor_) reproductor_->stop();
}

int DialogoMensaje::top_final() const {
    return amplio_ ? 25 : (panel_->height() - mensaje_->height()) / 2;
}

void DialogoMensaje::showEvent(QShowEvent* e) {
    Dialogo::showEvent(e);
    // The message comes up from below as the dialog takes the focus.
    if (!entrado_) {
        entrado_ = true;
        entra(10ms);
        if (!cierre_.activo()) repeticion_.arranca();
    }
}

// The message drops below the panel and rises again.
void DialogoMensaje::entra(std::chrono::milliseconds cada) {
    mensaje_->move(mensaje_->x(), panel_->height());
    entrada_.arranca(cada);
}

void DialogoMensaje::paso_entrada() {
    int destino = top_final();
    int top = sube(mensaje_->y(), destino, 2);
    if (top <= destino) {
        entrada_.para();
        if (!amplio_) top = destino;  // the label sits exactly in the centre
    }
    mensaje_->move(mensaje_->x(), top);
}

void DialogoMensaje::pon_boton_audio(bool sonando) {
    audio_->setText(sonando ? QString::fromUtf8("\u25A0  Detener")
                            : QString::fromUtf8("\u25B6  Escuchar"));
    audio_->setProperty("sonando", sonando);
}

void DialogoMensaje::audio_pulsado() {
    if (audio_->property("sonando").toBool()) {
        if (reproductor_) reproductor_->pause();
        pon_boton_audio(false);
        return;
    }
    pon_boton_audio(true);
    vigilancia_.arranca();
    if (archivo_audio_.isEmpty()) return;  // nothing to play: the next check turns it back
    if (!reproductor_) {
        reproductor_ = new QMediaPlayer(this);
        salida_audio_ = new QAudioOutput(this);
        reproductor_->setAudioOutput(salida_audio_);
        reproductor_->setSource(QUrl::fromLocalFile(archivo_audio_));
    }
    reproductor_->play();
}

// Once a second: a sound that ended (or never started) gives back the play button.
void DialogoMensaje::vigila_audio() {
    bool sonando = reproductor_ && reproductor_->playbackState() == QMediaPlayer::PlayingState;
    if (!sonando) {
        pon_boton_audio(false);
        vigilancia_.para();
    }
}

}  // namespace tarvesk::ui
