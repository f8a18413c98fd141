/*
 * Draws fills and text given in a view's upward coordinates through a QPainter whose y grows
 * downward, using the fill, shadow and font smoothing on top of a stack of states. A mask clip
 * opens an off-screen layer, and drawing goes to the newest open layer until it is finished.
 * Restoring a state finishes the layers opened since its save, newest first, each into the one
 * below or into the caller's painter. The destructor finishes those still open, so the caller's
 * painter must stay active for as long as the context lives.
 */
#include "platform/PainterGraphicsContext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/TextLayout.h"

namespace platform {

struct PainterGraphicsContext::State {
  Color fill = Color::black();
  std::optional<Shadow> shadow;
  bool smoothFonts = true;
  std::size_t layers = 0;  // layers open when the state was saved
};

// Everything drawn while a mask clip is in force lands here first; the mask cuts it when the
// state that set the clip is restored.
struct PainterGraphicsContext::Layer {
  QImage image;
  QImage mask;  // Grayscale8, one byte per physical pixel of image
  QPainter painter;
};

namespace {

QColor qcolor(const Color& c, double alphaScale = 1.0) {
  return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue),
                          float(std::clamp(c.alpha * alphaScale, 0.0, 1.0)));
}

}  // namespace

// The base state is never popped, so the other methods can use mStates.back() without a check.
PainterGraphicsContext::PainterGraphicsContext(QPainter& painter, double viewHeight)
    : mPainter(painter), mViewHeight(viewHeight) {
  mStates.push_back(State{});
}

PainterGraphicsContext::~PainterGraphicsContext() {
  while (!mLayers.empty()) finishLayer();
}

QPainter& PainterGraphicsContext::currentPainter() {
  return mLayers.empty() ? mPainter : mLayers.back()->painter;
}

// Colour, shadow and smoothing carry over into the new state; only the layer count is taken
// afresh.
void PainterGraphicsContext::saveGraphicsState() {
  State copy = mStates.back();
  copy.layers = mLayers.size();
  mStates.push_back(copy);
}

void PainterGraphicsContext::restoreGraphicsState() {
  // A restore without a matching save does nothing, so a clip set in the base state lasts until
  // the destructor.
  if (mStates.size() <= 1) return;
  // Read before the pop discards it. With one layer open at the save and two clips since, keep is
  // 1 and two of the three layers are finished.
  const std::size_t keep = mStates.back().layers;
  mStates.pop_back();
  while (mLayers.size() > keep) finishLayer();
}

void PainterGraphicsContext::setShouldSmoothFonts(bool smooth) {
  mStates.back().smoothFonts = smooth;
}

void PainterGraphicsContext::setShadow(const Shadow& shadow) {
  mStates.back().shadow = shadow;
}

void PainterGraphicsContext::setFillColor(const Color& color) {
  mStates.back().fill = color;
}

void PainterGraphicsContext::fillRect(const Rect& rect) {
  const State& state = mStates.back();
  QPainter& painter = currentPainter();
  // The rectangle's upper edge becomes its top: in a view 22 high, y 4 and height 10 give 22 - 14
  // = 8.
  const QRectF target(rect.origin.x, mViewHeight - rect.maxY(), rect.size.width, rect.size.height);
  // The shadow goes first so that the shape covers it. Its upward offset is negated for the
  // painter, and its opacity is multiplied by the fill's: 0.5 under a fill of 0.5 is drawn at
  // 0.25.
  if (state.shadow) {
    // A blur of zero is a sharp copy; larger radii are drawn sharp as well.
    const QPointF offset(state.shadow->shadowOffset.width, -state.shadow->shadowOffset.height);
    painter.fillRect(target.translated(offset),
                     qcolor(state.shadow->shadowColor, state.fill.alpha));
  }
  painter.fillRect(target, qcolor(state.fill));
}

void PainterGraphicsContext::drawAttributedString(const AttributedString& text, Point point) {
  const State& state = mStates.back();
  QPainter& painter = currentPainter();
  const TextLayout& layout = text.layout(state.smoothFonts);
  // The point is the lower-left corner of the text's box, while TextLayout draws from the
  // upper-left one.
  const QPointF topLeft(point.x, mViewHeight - point.y - text.size().height);
  if (state.shadow) {
    const QPointF offset(state.shadow->shadowOffset.width, -state.shadow->shadowOffset.height);
    layout.draw(painter, topLeft + offset, state.shadow->shadowColor);
  }
  layout.draw(painter, topLeft, std::nullopt);
}

void PainterGraphicsContext::clipToMask(const Rect& rect, const GreyImage* mask) {
  QPainter& outer = currentPainter();
  QPaintDevice* device = outer.device();
  const double ratio = device->devicePixelRatioF();
  const QSize pixels(int(std::ceil(device->width() * ratio)),
                     int(std::ceil(device->height() * ratio)));

  auto layer = std::make_unique<Layer>();
  layer->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  layer->image.setDevicePixelRatio(ratio);
  layer->image.fill(Qt::transparent);
  layer->mask = QImage(pixels, QImage::Format_Grayscale8);
  // Zero hides a pixel. With no mask, an empty rect or a transform that turns or cannot be
  // inverted, the mask stays zero and nothing drawn in the layer shows.
  layer->mask.fill(0);

  // Where does each physical pixel fall in the view, and so in the mask? Nearest pixel, no
  // smoothing: the mask's edges stay sharp. Painters here only move and scale, so columns and
  // rows can be mapped separately.
  const QTransform toDevice = outer.worldTransform() * QTransform::fromScale(ratio, ratio);
  bool invertible = false;
  const QTransform toView = toDevice.inverted(&invertible);
  const bool axisAligned = toView.m12() == 0 && toView.m21() == 0;
  if (mask != nullptr && invertible && axisAligned && rect.size.width > 0 && rect.size.height > 0) {
    // Turns a fraction of the rect into a mask index: 0.6 across 4 pixels is 2.4, so index 2. The
    // negated test also turns away NaN, and min() guards against rounding up to count.
    auto maskIndex = [](double along, std::size_t count) -> std::optional<std::size_t> {
      if (!(along >= 0 && along < 1)) return std::nullopt;
      return std::min(count - 1, std::size_t(along * double(count)));
    };
    std::vector<std::optional<std::size_t>> columns(std::size_t(pixels.width()));
    for (int px = 0; px < pixels.width(); ++px) {
      // Samples at the pixel's centre: at ratio 2 with no offset, pixel 3 lies at 3.5 / 2 = 1.75
      // in the view.
      const double viewX = toView.map(QPointF(px + 0.5, 0)).x();
      columns[std::size_t(px)] =
          maskIndex((viewX - rect.origin.x) / rect.size.width, mask->width());
    }
    for (int py = 0; py < pixels.height(); ++py) {
      // Flipped back to upward y, so mask row 0 lies along the rect's lower edge.
      const double viewY = mViewHeight - toView.map(QPointF(0, py + 0.5)).y();
      const auto my = maskIndex((viewY - rect.origin.y) / rect.size.height, mask->height());
      if (!my) continue;
      std::uint8_t* row = layer->mask.scanLine(py);
      for (int px = 0; px < pixels.width(); ++px) {
        if (const auto& mx = columns[std::size_t(px)]) row[px] = mask->pixel(*mx, *my);
      }
    }
  }
  // The painter holds a pointer to the image, which stays put because the layer is on the heap and
  // only its unique_ptr moves.
  layer->painter.begin(&layer->image);
  layer->painter.setRenderHints(outer.renderHints());
  layer->painter.setWorldTransform(outer.worldTransform());
  mLayers.push_back(std::move(layer));
}

// The layer leaves the stack first, so currentPainter() below yields the target under it, and its
// painter ends before the pixels are touched.
void PainterGraphicsContext::finishLayer() {
  std::unique_ptr<Layer> layer = std::move(mLayers.back());
  mLayers.pop_back();
  layer->painter.end();
  QImage& image = layer->image;
  for (int py = 0; py < image.height(); ++py) {
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(py));
    const std::uint8_t* levels = layer->mask.constScanLine(py);
    for (int px = 0; px < image.width(); ++px) {
      const unsigned level = levels[px];
      if (level == 255) continue;
      const QRgb c = pixels[px];
      // The pixels are premultiplied, so colour and alpha scale alike: 200 at level 128 becomes
      // 100, rounded down.
      pixels[px] = qRgba(qRed(c) * level / 255, qGreen(c) * level / 255, qBlue(c) * level / 255,
                         qAlpha(c) * level / 255);
    }
  }
  QPainter& target = currentPainter();
  target.save();
  // The layer was drawn with the transform already applied, so applying it again would displace
  // the picture.
  target.resetTransform();
  target.drawImage(QPointF(0, 0), image);
  target.restore();
}

}  // namespace platform
