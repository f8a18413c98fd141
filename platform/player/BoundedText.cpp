/*
 * Copies text one code point at a time, folding each run of breaks into one space, until the limit
 * is reached.
 */
#include "platform/player/BoundedText.h"

namespace platform {

namespace {

bool breaksTheLine(QChar c) {
  switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string BoundedText::from(const QString& text) {
  QString shown;
  qsizetype codePoints = 0;
  bool afterBreak = false;
  // Reads only as far as the cut, however long the text.
  for (qsizetype i = 0; i < text.size() && codePoints < kMaxCodePoints; ++i) {
    const QChar c = text.at(i);
    if (breaksTheLine(c)) {
      if (!afterBreak) {
        // For "a\r\n\tb" the \r adds the space and the \n and \t add nothing, giving "a b", three
        // code points.
        shown.append(u' ');
        ++codePoints;
      }
      afterBreak = true;
      continue;
    }
    afterBreak = false;
    shown.append(c);
    // A surrogate pair is two QChars but one code point; taking both together keeps the cut from
    // splitting it.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      shown.append(text.at(++i));
    }
    ++codePoints;
  }
  const QByteArray utf8 = shown.toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}

}  // namespace platform
