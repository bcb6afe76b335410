/*
 * Checks a new font size before storing it; zero or less is logged and the old size stays.
 */
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace Platform {

void Text::SetFontSize(int size) {
  if (size <= 0) {
    Log::Error(fmt::format("[UI] Font size {} refused for text '{}': it must be above 0; it stays {}.", size,
                           Name(), _fontSize));
    return;
  }
  _fontSize = size;
}

}  // namespace Platform
