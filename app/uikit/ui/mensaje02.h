#pragma once
// The tagged message dialogs behind f_mmm: `mensaje02` shows the message as a
// label centred in its panel, `mensaje_amplio` a long one in a read-only box.
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "dialogo.h"
#include "kit.h"
#include "pulso.h"

class QMediaPlayer;
class QAudioOutput;

namespace tarvesk::ui {

class DialogoMensaje : public Dialogo {
    Q_OBJECT
  public:
    DialogoMensaje(Kit& kit, const MensajeEtiquetado& m, double segundos, bool amplio,
                   QWidget* padre);
    ~DialogoMensaje() override;

    QWidget* mensaje() const { return mensaje_; }
    int top_final() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void entra(std::chrono::milliseconds cada);
    void paso_entrada();
    void audio_pulsado();
    void vigila_audio();
    void pon_boton_audio(bool sonando);

    Kit& kit_;
    bool amplio_;
    QFrame* panel_;
    QWidget* mensaje_;
    QPushButton* audio_ = nullptr;
    QString archivo_audio_;
    QMediaPlayer* reproductor_ = nullptr;
    QAudioOutput* salida_audio_ = nullptr;
    Pulso entrada_;
    Pulso repeticion_;
    Pulso cierre_;
    Pulso vigilancia_;
    bool entrado_ = false;
};

class mensaje02 : public DialogoMensaje {
    Q_OBJECT
  public:
    mensaje02(Kit& kit, const MensajeEtiquetado& m, double segundos, QWidget* padre = nullptr)
        : DialogoMensaje(kit, m, segundos, false, padre) {}
};

class mensaje_amplio : public DialogoMensaje {
    Q_OBJECT
  public:
    mensaje_amplio(Kit& kit, const MensajeEtiquetado& m, double segundos, QWidget* padre = nullptr)
        : DialogoMensaje(kit, m, segundos, true, padre) {}
};

}  // namespace tarvesk::ui
