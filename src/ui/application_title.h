#pragma once

#include <QString>

namespace quimbel {

// The application title, taken from the program's file name: the name after the last
// '/', cut at its first dot, with every character after the first lower-cased, so
// "/opt/QUIMBEL.x86_64" gives "Quimbel" and "/opt/.quimbel" an empty title. It captions
// the "Web " box. On X11 a taskbar shows the window caption instead; the title is also
// the class in WM_CLASS, which docks use to group windows and match the desktop file.
QString ApplicationTitle(const QString& program_path);

// The full path of the running program's file, links resolved.
QString RunningProgramPath();

}  // namespace quimbel
