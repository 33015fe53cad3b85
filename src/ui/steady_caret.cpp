#include "ui/steady_caret.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "ui/key_string_edit.h"

namespace quimbel {

void SteadyCaretForLongText(KeyStringEdit* edit) {
  // The flash time is the application's; the box is the only place with a caret.
  QStyleHints* hints = QGuiApplication::styleHints();
  const int desktop_flash_time = hints->cursorFlashTime();
  const auto follow = [hints, desktop_flash_time](const QString& text) {
    const int wanted = text.size() > kBlinkingCaretLimit ? 0 : desktop_flash_time;
    if (hints->cursorFlashTime() != wanted) hints->setCursorFlashTime(wanted);
  };
  follow(edit->text());
  QObject::connect(edit, &KeyStringEdit::textChanged, edit, follow);
  QObject::connect(edit, &QObject::destroyed, hints,
                   [hints, desktop_flash_time] { hints->setCursorFlashTime(desktop_flash_time); });
}

}  // namespace quimbel
