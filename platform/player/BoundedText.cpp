#include "platform/player/BoundedText.h"

namespace platform {

std::optional<std::string> BoundedText::from(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  qsizetype units = 0;
  qsizetype codePoints = 0;
  while (units < text.size() && codePoints < kMaxCodePoints) {
    const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                      text.at(units + 1).isLowSurrogate();
    units += pair ? 2 : 1;
    ++codePoints;
  }
  const QByteArray utf8 = text.left(units).toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}

}  // namespace platform
