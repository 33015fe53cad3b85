#include "ui/Unit1.h"

#include <QApplication>
#include <QLayout>
#include <QMetaMethod>
#include <QScreen>

#include "sequencer/key_table.h"
#include "sequencer/start_tone.h"
#include "ui/counter_accessibility.h"
#include "ui/desktop_placement.h"
#include "ui/keyboard/key_repeat_filter.h"
#include "ui/keyboard/menu_bar_focus.h"
#include "ui/keyboard/radio_group_arrows.h"
#include "ui/look/plain_message_box.h"
#include "ui/look/window_look.h"
#include "ui/x11/frame_extents.h"
#include "ui_Unit1.h"

namespace quimbel {

namespace {

std::unique_ptr<Ui::TForm1> BuildForm(QMainWindow* window) {
  auto ui = std::make_unique<Ui::TForm1>();
  ui->setupUi(window);
  return ui;
}

}  // namespace

TForm1::TForm1(ClipPlayer& sound, QWidget* parent)
    : QMainWindow(parent),
      Timer1(clock_, kFormTimerIntervalMs, [this] { Timer1Timer(); }),
      Timer2(clock_, kFormTimerIntervalMs, [this] { Timer2Timer(); }),
      ui_(BuildForm(this)),
      sound_(sound),
      port_({ui_->Edit1, ui_->Label1, ui_->Label3, ui_->Button18, ui_->CheckBox2, ui_->RadioButton1,
             ui_->RadioButton2},
            Timer1, Timer2, clock_),
      player_(port_, sound) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  ApplyWindowLook(*this);
  // Labels size themselves to their captions, in their final font, so the stored sizes
  // are only a start: a longer number then grows to the right of Left.
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3}) {
    label->ensurePolished();
    label->adjustSize();
  }
  WireKeyButtons();
  WireControls();
  MakeCountersAccessible(ui_->Label1, ui_->Label2, ui_->Label3);
  WorkMenuBarFromKeyboard(ui_->MainMenu1);
  ClickOncePerKeyPress(*this);
  MoveThroughRadioGroupsWithArrows(*this);
  CentreOnDesktop();
}

TForm1::~TForm1() = default;

void TForm1::WireKeyButtons() {
  const QMetaMethod clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
  for (const KeyRow& row : KeyTable) {
    const QByteArray button(row.button.data(), static_cast<qsizetype>(row.button.size()));
    const int handler = metaObject()->indexOfSlot(button + "Click()");
    connect(findChild<QAbstractButton*>(QString::fromLatin1(button)), clicked, this,
            metaObject()->method(handler));
  }
}

void TForm1::WireControls() {
  connect(ui_->Button17, &QAbstractButton::clicked, this, &TForm1::Button17Click);
  connect(ui_->Button18, &QAbstractButton::clicked, this, &TForm1::Button18Click);
  connect(ui_->Edit1, &KeyStringEdit::textChanged, this, &TForm1::Edit1Change);
  connect(ui_->Help1, &QAction::triggered, this, &TForm1::Help1Click);
  // The steps read these choices only when they come; the plan written ahead follows
  // every change at once.
  for (QAbstractButton* choice : {static_cast<QAbstractButton*>(ui_->CheckBox2),
                                  static_cast<QAbstractButton*>(ui_->RadioButton1),
                                  static_cast<QAbstractButton*>(ui_->RadioButton2)}) {
    connect(choice, &QAbstractButton::toggled, this, [this] { player_.ChoiceChanged(); });
  }
  // Only the checked radio button is a Tab stop; the two trade places with the check.
  for (QRadioButton* radio : {ui_->RadioButton1, ui_->RadioButton2}) {
    const auto follow_check = [radio](bool checked) {
      radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    follow_check(radio->isChecked());
    connect(radio, &QAbstractButton::toggled, radio, follow_check);
  }
}

// The whole window, frame included, in the middle of the desktop, placed before it
// first appears so that it never jumps.
void TForm1::CentreOnDesktop() {
  layout()->activate();
  const QMargins frame = ExpectedFrameMargins(*this);
  // Once the manager has announced the frame, Qt places the client area at the point
  // given; without a frame the two are the same.
  move(CentredFrameOrigin(screen()->geometry(), size(), frame) + QPoint(frame.left(), frame.top()));
}

void TForm1::KeyButtonClick(char32_t key) {
  port_.SetKeyText(port_.KeyText() + key);
  if (ui_->CheckBox1->isChecked()) StartTone(sound_, key, ToneSet::Long, kAsSoonAsPossible);
}

void TForm1::Help1Click() {
  // The spaces belong to the message: the box sizes itself to its text, so they give the
  // address room on both sides.
  const QString text = QString(17, u' ') + QStringLiteral(QUIMBEL_WEB_ADDRESS) + QString(13, u' ');
  ShowPlainMessage(this, QApplication::applicationName(), text);
}

}  // namespace quimbel
