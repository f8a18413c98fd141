/*
 * Fills whatever area Qt asks to repaint with transparency and passes button presses to an
 * optional callback.
 */
#include "platform/desktop/x11/ClearWindow.h"

#include <utility>

#include <QPaintEvent>
#include <QPainter>

namespace platform {

ClearWindow::ClearWindow(Qt::WindowFlags flags, std::function<void()> pressed)
    : QWidget(nullptr, flags), mPressed(std::move(pressed)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void ClearWindow::mousePressEvent(QMouseEvent*) {
  if (mPressed) mPressed();
}

void ClearWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Blending a transparent color over old pixels would leave them as they are; Source overwrites
  // them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(event->rect(), Qt::transparent);
}

}  // namespace platform
