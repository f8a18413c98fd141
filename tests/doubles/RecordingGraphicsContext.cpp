/*
 * Turns each drawing call into one line of text appended to a shared list, so that a test can
 * compare whole sequences. The describe() helpers give colours and rectangles the same form in
 * whichever call they appear. State calls are only noted in their place: nothing is applied to the
 * calls that follow.
 */
#include "tests/doubles/RecordingGraphicsContext.h"

#include <sstream>

namespace platform {
namespace {

std::string describe(const Color& c) {
  std::ostringstream out;
  // Default stream formatting applies, so opaque black reads "0 0 0 1" and a half "0.5", without
  // trailing zeros.
  out << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
  return out.str();
}

std::string describe(const Rect& r) {
  std::ostringstream out;
  out << r.origin.x << " " << r.origin.y << " " << r.size.width << " " << r.size.height;
  return out.str();
}

}  // namespace

void RecordingGraphicsContext::saveGraphicsState() {
  mCalls.push_back("save");
}

void RecordingGraphicsContext::restoreGraphicsState() {
  mCalls.push_back("restore");
}

void RecordingGraphicsContext::setShouldSmoothFonts(bool smooth) {
  mCalls.push_back(std::string("smoothFonts ") + (smooth ? "on" : "off"));
}

void RecordingGraphicsContext::setShadow(const Shadow& shadow) {
  std::ostringstream out;
  out << "shadow " << describe(shadow.shadowColor) << " offset " << shadow.shadowOffset.width << " "
      << shadow.shadowOffset.height << " blur " << shadow.shadowBlurRadius;
  mCalls.push_back(out.str());
}

void RecordingGraphicsContext::setFillColor(const Color& color) {
  mCalls.push_back("fillColor " + describe(color));
}

void RecordingGraphicsContext::fillRect(const Rect& rect) {
  mCalls.push_back("fillRect " + describe(rect));
}

void RecordingGraphicsContext::drawAttributedString(const AttributedString& text, Point point) {
  std::ostringstream out;
  // The text goes last because it may hold spaces itself; only its characters are written, not its
  // attributes.
  out << "drawText " << point.x << " " << point.y << " " << text.string();
  mCalls.push_back(out.str());
}

void RecordingGraphicsContext::clipToMask(const Rect& rect, const GreyImage* mask) {
  std::ostringstream out;
  out << "clipToMask " << describe(rect);
  // A null mask is allowed and gets a wording of its own. Of a real one only the size is kept, so
  // two masks of equal size leave the same line.
  if (mask != nullptr) {
    out << " mask " << mask->width() << "x" << mask->height();
  } else {
    out << " no mask";
  }
  mCalls.push_back(out.str());
}

}  // namespace platform
