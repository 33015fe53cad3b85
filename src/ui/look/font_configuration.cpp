#include "ui/look/font_configuration.h"

#if QUIMBEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quimbel {

void ReadFontConfiguration() {
#if QUIMBEL_FONTCONFIG
  // Qt asks for the same current configuration, and takes it as it is once loaded.
  FcInit();
#endif
}

}  // namespace quimbel
