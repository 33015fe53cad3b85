#include "ui/plain_message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/window_fonts.h"

namespace quimbel {

namespace {

class CentredMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // The box knows its size only now, and Qt would centre it on its owner.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // The whole box, frame included where it is known already.
    const QRect screen = parentWidget()->screen()->geometry();
    const QSize size = frameGeometry().size();
    move(screen.x() + std::max(0, (screen.width() - size.width()) / 2),
         screen.y() + std::max(0, (screen.height() - size.height()) / 2));
  }
};

}  // namespace

void ShowPlainMessage(QWidget* owner, const QString& title, const QString& text) {
  CentredMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.setFont(WindowFont(kWindowFontPixels));
  // A button of our own: a standard one may carry the desktop theme's icon and text.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace quimbel
