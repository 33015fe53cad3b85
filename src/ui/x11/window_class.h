#pragma once

class QByteArray;
class QWidget;

namespace quimbel {

// X's WM_CLASS names the program a top-level window belongs to, instance and then
// class; desktops group windows and find the program's desktop entry by it. Qt sets it
// only when both names are non-empty, though empty names are valid.

// Gives `window` the instance and class given, unless it has a WM_CLASS already. Off
// X11, does nothing.
void GiveWindowClass(QWidget& window, const QByteArray& instance, const QByteArray& window_class);

// Gives `window` the WM_CLASS of `owner`, unless it has one already.
void ShareWindowClass(QWidget& window, QWidget& owner);

}  // namespace quimbel
