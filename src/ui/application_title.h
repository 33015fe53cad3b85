#pragma once

#include <QString>

namespace quimbel {

// The title the program shows for itself (message box, taskbar), taken from its file
// name: the name after the last '/', cut at its first dot, with every character after
// the first lower-cased, so "/opt/QUIMBEL.x86_64" gives "Quimbel".
QString ApplicationTitle(const QString& program_path);

}  // namespace quimbel
