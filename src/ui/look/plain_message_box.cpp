#include "ui/look/plain_message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "ui/desktop_placement.h"
#include "ui/look/window_fonts.h"
#include "ui/x11/frame_extents.h"
#include "ui/x11/window_class.h"

namespace quimbel {

namespace {

class CentredMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // The box knows its size only now, and Qt would centre it on its owner. The whole
  // box is centred, its frame and title bar included.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    ShareWindowClass(*this, *parentWidget());
    const QRect screen = parentWidget()->screen()->geometry();
    if (const QMargins frame = ExpectedFrameMargins(*this); !frame.isNull()) {
      // The frame the window manager will draw: Qt places the client area at the point
      // given.
      move(CentredFrameOrigin(screen, size(), frame) + QPoint(frame.left(), frame.top()));
    } else {
      // A frame the platform knows already, if any, is counted by move() itself.
      move(CentredFrameOrigin(screen, frameGeometry().size(), {}));
    }
  }
};

// The look the owner's controls are drawn in; the owner itself may keep the
// application's.
QStyle* LookOf(QWidget* owner) {
  const auto* control = owner->findChild<QWidget*>();
  return control ? control->style() : owner->style();
}

}  // namespace

void ShowPlainMessage(QWidget* owner, const QString& title, const QString& text) {
  // A title bar with a close button only: a message box is neither minimised on its
  // own nor maximised.
  CentredMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner,
                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  box.setFont(WindowFont(kWindowFontPixels));
  // A button of our own: a standard one may carry the desktop theme's icon and text.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // Drawn in the classic look of the window it belongs to.
  QStyle* look = LookOf(owner);
  box.setStyle(look);
  for (QWidget* part : box.findChildren<QWidget*>()) part->setStyle(look);
  box.exec();
}

}  // namespace quimbel
