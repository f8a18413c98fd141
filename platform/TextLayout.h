#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <optional>
#include <vector>

#include "platform/AttributedString.h"

namespace platform {

// A styled text laid out once for drawing: each run's font, glyph layout and place. Kept with
// the text, so a row drawn thirty times a second is shaped only once.
class TextLayout {
 public:
  TextLayout(const AttributedString& text, bool smoothFonts);

  // Draws with the box's top-left corner at topLeft (painter coordinates); a shadow colour
  // replaces each run's own colour, keeping the run's opacity.
  void draw(QPainter& painter, QPointF topLeft, const std::optional<Color>& shadowColor) const;

 private:
  struct Run {
    QFont font;
    QStaticText text;
    Color color;
    QPointF offset;  // from the box's top-left corner to the run's top-left corner
  };
  std::vector<Run> mRuns;
};

}  // namespace platform
