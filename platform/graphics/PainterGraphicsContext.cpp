#include "platform/graphics/PainterGraphicsContext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/MaskLayer.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextRaster.h"

namespace platform {

// A layer over the whole device, its mask mapped pixel by pixel when the clip is set and applied
// pixel by pixel when it ends: the plain way, kept apart from MaskLayer on purpose as the one the
// kept drawing is held to, and used where a kept layer cannot serve.
struct PainterGraphicsContext::PlainLayer {
  QImage image;
  QImage mask;  // Grayscale8, one byte per physical pixel of image
  QPainter painter;

  PlainLayer(QPainter& outer, const Rect& rect, const GreyImage* greyMask, double viewHeight);
  void finish(QPainter& target);
};

namespace {

QColor qcolor(const Color& c, double alphaScale = 1.0) {
  return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue),
                          float(std::clamp(c.alpha * alphaScale, 0.0, 1.0)));
}

// Device pixels this far out are not placed from rasters: their positions would not fit an int.
constexpr double kFarthestRasterPixel = 1 << 24;

}  // namespace

PainterGraphicsContext::PlainLayer::PlainLayer(QPainter& outer, const Rect& rect,
                                               const GreyImage* greyMask, double viewHeight) {
  QPaintDevice* device = outer.device();
  if (device == nullptr) return;  // a painter that is not painting: nothing to gather
  const double ratio = device->devicePixelRatioF();
  const QSize pixels(int(std::ceil(device->width() * ratio)),
                     int(std::ceil(device->height() * ratio)));
  image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  mask = QImage(pixels, QImage::Format_Grayscale8);
  mask.fill(0);

  // Where does each physical pixel fall in the view, and so in the mask? Nearest pixel, no
  // smoothing: the mask's edges stay sharp. Painters here only move and scale, so columns and
  // rows can be mapped separately.
  const QTransform toDevice = outer.worldTransform() * QTransform::fromScale(ratio, ratio);
  bool invertible = false;
  const QTransform toView = toDevice.inverted(&invertible);
  const bool axisAligned = toView.m12() == 0 && toView.m21() == 0;
  if (greyMask != nullptr && invertible && axisAligned && rect.size.width > 0 &&
      rect.size.height > 0 && greyMask->width() > 0 && greyMask->height() > 0) {
    auto maskIndex = [](double along, std::size_t count) -> std::optional<std::size_t> {
      if (!(along >= 0 && along < 1)) return std::nullopt;
      return std::min(count - 1, std::size_t(along * double(count)));
    };
    const int width = pixels.width();
    std::vector<std::optional<std::size_t>> columns(static_cast<std::size_t>(width));
    for (int px = 0; px < width; ++px) {
      const double viewX = toView.map(QPointF(px + 0.5, 0)).x();
      columns[std::size_t(px)] =
          maskIndex((viewX - rect.origin.x) / rect.size.width, greyMask->width());
    }
    for (int py = 0; py < pixels.height(); ++py) {
      const double viewY = viewHeight - toView.map(QPointF(0, py + 0.5)).y();
      const auto my = maskIndex((viewY - rect.origin.y) / rect.size.height, greyMask->height());
      if (!my) continue;
      std::uint8_t* row = mask.scanLine(py);
      for (int px = 0; px < width; ++px) {
        if (const auto& mx = columns[std::size_t(px)]) row[px] = greyMask->pixel(*mx, *my);
      }
    }
  }
  painter.begin(&image);
  painter.setRenderHints(outer.renderHints());
  painter.setWorldTransform(outer.worldTransform());
}

void PainterGraphicsContext::PlainLayer::finish(QPainter& target) {
  if (!painter.isActive()) return;
  painter.end();
  const int width = image.width();
  for (int py = 0; py < image.height(); ++py) {
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(py));
    const std::uint8_t* levels = mask.constScanLine(py);
    for (int px = 0; px < width; ++px) {
      const unsigned level = levels[px];
      if (level == 255) continue;
      const QRgb c = pixels[px];
      pixels[px] = qRgba(qRed(c) * level / 255, qGreen(c) * level / 255, qBlue(c) * level / 255,
                         qAlpha(c) * level / 255);
    }
  }
  target.save();
  target.resetTransform();
  target.drawImage(QPointF(0, 0), image);
  target.restore();
}

PainterGraphicsContext::PainterGraphicsContext(QPainter& painter, double viewHeight, Reuse reuse,
                                               KeptFill* keptFill)
    : mPainter(painter), mViewHeight(viewHeight), mReuse(reuse), mFills(painter, keptFill) {
  mStates.push(State{});
}

PainterGraphicsContext::~PainterGraphicsContext() {
  while (!mLayers.empty()) finishLayer();
  drawBackground();
  mFills.finish();
}

void PainterGraphicsContext::fillBackground(const QRectF& rect, const QColor& colour) {
  drawBackground();
  mBackground = Background{rect, colour};
}

void PainterGraphicsContext::drawBackground() {
  if (!mBackground) return;
  // Drawn as it would have been before the context drew anything: nothing here knows of it.
  mFills.willDraw(mFills.reach(mBackground->rect));
  mPainter.fillRect(mBackground->rect, mBackground->colour);
  mBackground.reset();
}

QPainter& PainterGraphicsContext::currentPainter() {
  if (mLayers.empty()) return mPainter;
  Layer& layer = mLayers.back();
  return layer.kept ? layer.kept->painter() : layer.plain->painter;
}

MaskLayer* PainterGraphicsContext::currentMaskLayer() {
  return mLayers.empty() ? nullptr : mLayers.back().kept.get();
}

void PainterGraphicsContext::saveGraphicsState() {
  State copy = mStates.back();
  copy.layers = mLayers.size();
  mStates.push(copy);
}

void PainterGraphicsContext::restoreGraphicsState() {
  if (mStates.size() <= 1) return;
  const std::size_t keep = mStates.pop().layers;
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
  const QRectF target(rect.origin.x, mViewHeight - rect.maxY(), rect.size.width, rect.size.height);
  if (mBackground) {
    // Straight onto the picture, opaque, in the normal mode and over all of the background:
    // the fill leaves the same pixels whether the background was there or not.
    const bool hidesBackground =
        mLayers.empty() && !state.shadow && state.fill.alpha >= 1 && mPainter.opacity() >= 1 &&
        !mPainter.hasClipping() &&
        mPainter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        target.contains(mBackground->rect);
    if (hidesBackground) {
      mBackground.reset();
    } else {
      drawBackground();
    }
  }
  MaskLayer* layer = currentMaskLayer();
  if (state.shadow) {
    // A blur of zero is a sharp copy; larger radii are drawn sharp as well.
    const QPointF offset(state.shadow->shadowOffset.width, -state.shadow->shadowOffset.height);
    if (mLayers.empty()) mFills.willDraw(mFills.reach(target.translated(offset)));
    painter.fillRect(target.translated(offset),
                     qcolor(state.shadow->shadowColor, state.fill.alpha));
    if (mLayers.empty()) mFills.noteDrawnOutside(target.translated(offset));
  }
  const bool keptFill = mLayers.empty() && !state.shadow && state.fill.alpha >= 1 &&
                        mFills.fillFromKept(target, qcolor(state.fill));
  if (!keptFill) {
    if (mLayers.empty()) mFills.willDraw(mFills.reach(target));
    painter.fillRect(target, qcolor(state.fill));
  }
  if (layer != nullptr) layer->didDrawAnywhere();
  if (mLayers.empty()) mFills.noteFill(target, qcolor(state.fill), state.fill.alpha >= 1);
}

void PainterGraphicsContext::drawAttributedString(const AttributedString& text, Point point) {
  drawBackground();
  const State& state = mStates.back();
  const TextLayout& layout = text.layout(state.smoothFonts);
  const QPointF topLeft(point.x, mViewHeight - point.y - text.size().height);
  MaskLayer* layer = currentMaskLayer();
  if (layer != nullptr && layer->takesRasters() && placeRaster(*layer, layout, topLeft)) return;

  QPainter& painter = currentPainter();
  // Where the glyphs land cannot be told beforehand.
  if (mLayers.empty()) mFills.willDraw(std::nullopt);
  if (state.shadow) {
    const QPointF offset(state.shadow->shadowOffset.width, -state.shadow->shadowOffset.height);
    layout.draw(painter, topLeft + offset, state.shadow->shadowColor);
  }
  layout.draw(painter, topLeft, std::nullopt);
  if (layer != nullptr) layer->didDrawAnywhere();
  // Glyphs may reach anywhere past their box.
  if (mLayers.empty()) mFills.forgetFilled();
}

bool PainterGraphicsContext::placeRaster(MaskLayer& layer, const TextLayout& layout,
                                         QPointF topLeft) {
  const State& state = mStates.back();
  // The layer's painter only moves, so the box's corner in layer pixels is a sum, scaled.
  const int ratio = layer.ratio();
  const QPointF corner = (topLeft + layer.translation()) * ratio;
  const QPointF whole(std::floor(corner.x()), std::floor(corner.y()));
  if (!(std::abs(whole.x()) < kFarthestRasterPixel && std::abs(whole.y()) < kFarthestRasterPixel)) {
    return false;
  }
  TextRaster::Key key;
  key.phaseX = corner.x() - whole.x();
  key.phaseY = corner.y() - whole.y();
  key.ratio = ratio;
  if (state.shadow) {
    key.shadow = true;
    key.shadowX = state.shadow->shadowOffset.width;
    key.shadowY = -state.shadow->shadowOffset.height;
    key.shadowColor = state.shadow->shadowColor;
  }
  key.hints = layer.hints();
  const TextRaster* raster = layout.raster(key);
  return raster != nullptr &&
         layer.place(*raster, QPoint(int(whole.x()), int(whole.y())) + raster->offset());
}

void PainterGraphicsContext::clipToMask(const Rect& rect, const GreyImage* mask) {
  drawBackground();
  QPainter& outer = currentPainter();
  if (mReuse == Reuse::Kept && mask != nullptr) {
    std::shared_ptr<MaskLayer> kept = mask->maskLayer();
    if (!kept || !kept->inUse()) {
      const MaskLayer::Geometry geometry = MaskLayer::Geometry::of(outer, rect);
      if (!kept || !(kept->geometry() == geometry)) {
        kept = MaskLayer::make(*mask, geometry, mViewHeight);
        mask->keepMaskLayer(kept);
      }
      if (kept) {
        kept->begin(outer);
        mLayers.push(Layer{std::move(kept), nullptr});
        return;
      }
    }
  }
  mLayers.push(Layer{nullptr, std::make_unique<PlainLayer>(outer, rect, mask, mViewHeight)});
}

void PainterGraphicsContext::finishLayer() {
  Layer layer = mLayers.pop();
  // What the layer holds lands on whatever it was drawn over.
  QPainter& target = currentPainter();
  const bool onPicture = mLayers.empty();
  if (layer.kept) {
    if (onPicture) {
      std::optional<QRect> pixels;
      if (mFills.knowsPicturePixels()) pixels = layer.kept->reach();
      QRegion outright;
      if (pixels && mFills.awaitsRestoring(*pixels))
        outright = layer.kept->coveredOutright(target, mFills.filled());
      mFills.willDraw(pixels, outright);
    }
    layer.kept->finish(target, onPicture ? mFills.filled() : std::nullopt);
  } else {
    if (onPicture) mFills.willDraw(std::nullopt);
    layer.plain->finish(target);
  }
  if (onPicture) mFills.forgetFilled();
  if (MaskLayer* outer = currentMaskLayer()) outer->didDrawAnywhere();
}

}  // namespace platform
