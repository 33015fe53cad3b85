#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "support/recording_clip_player.h"
#include "support/tform1_test_access.h"
#include "ui/Unit1.h"
#include "ui/key_string_box/key_string_edit.h"

namespace quimbel {

// The main window with a recording clip player, shown and active.
struct FormFixture {
  testing::RecordingClipPlayer sound;
  TForm1 form{sound};

  FormFixture() {
    form.show();
    form.activateWindow();
  }

  bool Ready() { return QTest::qWaitForWindowActive(&form); }

  const QtTimer& Timer1() const { return TForm1TestAccess::Timer1(form); }
  const QtTimer& Timer2() const { return TForm1TestAccess::Timer2(form); }
  const SequencerState& State() const { return TForm1TestAccess::State(form); }

  template <class Widget = QWidget>
  Widget* Get(const QString& name) const {
    return form.findChild<Widget*>(name);
  }
  QString Text(const QString& name) const {
    if (auto* label = Get<QLabel>(name)) return label->text();
    if (auto* edit = Get<quimbel::KeyStringEdit>(name)) return edit->text();
    return Get<QAbstractButton>(name)->text();
  }
  // Check boxes and radio buttons are clicked on their indicator: a blank caption
  // leaves nothing else to click.
  void Click(const QString& name) const {
    auto* button = Get<QAbstractButton>(name);
    const bool indicator = button->isCheckable() && !button->inherits("QPushButton");
    QTest::mouseClick(button, Qt::LeftButton, {},
                      indicator ? QPoint(button->height() / 2, button->height() / 2) : QPoint());
  }
};

}  // namespace quimbel
