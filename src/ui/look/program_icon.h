#pragma once

#include <QIcon>

namespace quimbel {

// The program's icon: a 32 x 32 true-colour image, and the scalable drawing where an
// SVG image plugin is installed.
QIcon ProgramIcon();

}  // namespace quimbel
