// The main window: the keypad, the key string and the player's controls, built from
// the form description Unit1.ui. The window only wires its widgets: the player's
// handlers hand over to SequencePlayer, the key handlers append to the key string.
#pragma once

#include <QMainWindow>
#include <memory>

#include "sequencer/clip_player.h"
#include "sequencer/sequence_player.h"
#include "ui/qt_timer.h"
#include "ui/widget_window_port.h"

namespace Ui {
class TForm1;
}

namespace quimbel {

class TForm1 : public QMainWindow {
  Q_OBJECT

  friend class TForm1TestAccess;

  SteadyStepClock clock_;  // before the timers, which count on it
  // Built stopped, at the form's 75 ms.
  QtTimer Timer1;
  QtTimer Timer2;

 public:
  explicit TForm1(ClipPlayer& sound, QWidget* parent = nullptr);
  ~TForm1() override;

 public slots:
  // The key buttons' clicks, wired by the names in KeyTable's button column.
  void Button0Click() { KeyButtonClick(U'0'); }
  void Button1Click() { KeyButtonClick(U'1'); }
  void Button2Click() { KeyButtonClick(U'2'); }
  void Button3Click() { KeyButtonClick(U'3'); }
  void Button4Click() { KeyButtonClick(U'4'); }
  void Button5Click() { KeyButtonClick(U'5'); }
  void Button6Click() { KeyButtonClick(U'6'); }
  void Button7Click() { KeyButtonClick(U'7'); }
  void Button8Click() { KeyButtonClick(U'8'); }
  void Button9Click() { KeyButtonClick(U'9'); }
  void Button10Click() { KeyButtonClick(U'*'); }
  void Button12Click() { KeyButtonClick(U'#'); }
  void Button13Click() { KeyButtonClick(U'A'); }
  void Button14Click() { KeyButtonClick(U'B'); }
  void Button15Click() { KeyButtonClick(U'C'); }
  void Button16Click() { KeyButtonClick(U'D'); }

  void Button17Click() { player_.Button17Click(); }
  void Button18Click() { player_.Button18Click(); }
  void Timer1Timer() { player_.Timer1Timer(); }
  void Timer2Timer() { player_.Timer2Timer(); }
  void Edit1Change() { player_.Edit1Change(); }
  void Help1Click();

 private:
  // Appends the key at the end, whatever the caret or selection, and sounds it from
  // the 100 ms set if "Sonidos" is ticked.
  void KeyButtonClick(char32_t key);
  void WireKeyButtons();
  void WireControls();
  void CentreOnDesktop();

  std::unique_ptr<Ui::TForm1> ui_;  // before the port, which refers to its widgets
  ClipPlayer& sound_;
  WidgetWindowPort port_;
  SequencePlayer player_;
};

}  // namespace quimbel
