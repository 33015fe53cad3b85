#include "ui/Unit1.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QMetaMethod>
#include <QScreen>
#include <algorithm>

#include "sequencer/key_table.h"
#include "sequencer/start_tone.h"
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
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3}) {
    label->ensurePolished();
    label->adjustSize();
  }
  WireKeyButtons();
  WireControls();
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
  connect(ui_->Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  connect(ui_->Help1, &QAction::triggered, this, &TForm1::Help1Click);
  // Only the checked radio button is a Tab stop; the two trade places with the check.
  for (QRadioButton* radio : {ui_->RadioButton1, ui_->RadioButton2}) {
    const auto follow_check = [radio](bool checked) {
      radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    follow_check(radio->isChecked());
    connect(radio, &QAbstractButton::toggled, radio, follow_check);
  }
}

// The whole window in the middle of the desktop, never off its top or left edge.
void TForm1::CentreOnDesktop() {
  layout()->activate();
  const QRect desktop = screen()->geometry();
  move(desktop.x() + std::max(0, (desktop.width() - width()) / 2),
       desktop.y() + std::max(0, (desktop.height() - height()) / 2));
}

void TForm1::KeyButtonClick(char32_t key) {
  const SteadyClock::time_point clicked = SteadyClock::now();  // before a long text's update
  port_.SetKeyText(port_.KeyText() + key);
  if (ui_->CheckBox1->isChecked()) StartTone(sound_, key, ToneSet::Long, clicked);
}

void TForm1::Help1Click() {
  const QString text = QString(17, u' ') + QStringLiteral(QUIMBEL_WEB_ADDRESS) + QString(13, u' ');
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                  this);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace quimbel
