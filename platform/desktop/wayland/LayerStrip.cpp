/*
 * Runs one strip of the bar as a GTK window on a layer surface, and turns GTK's signals into calls
 * on the bar's items, the painter and the owner. Painting has two steps: paint() has the painter
 * renew pending pictures and queues the areas that changed, and GTK then calls draw() for them.
 * Clicks, scrolling, tooltips and painting each work out the item places anew through layout().
 * The flag mDrawn ties showing to drawing: show() and unmapping clear it, and the first draw at a
 * real width sets it and tells the owner.
 */
#include "platform/desktop/wayland/LayerStrip.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <algorithm>
#include <optional>

#include <QColor>

#include "platform/desktop/panel/ItemClick.h"
#include "platform/desktop/panel/QtColor.h"
#include "platform/desktop/wayland/GdkScrollMapping.h"
#include "platform/desktop/wayland/PrivateQueue.h"
#include "platform/desktop/wayland/StripArea.h"
#include "platform/interface/MouseEvent.h"

namespace platform {

namespace {

// The compositor hands the strip the keyboard on the surface's next commit, and no longer once
// a menu's grab has begun: commit now, and wait until the compositor has handled it. A queue of
// our own keeps GDK's events for GDK.
void commitAndWait(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  // A window that has not been realized has no GdkWindow yet, and so no surface to commit.
  if (gdkWindow == nullptr || !GDK_IS_WAYLAND_WINDOW(gdkWindow)) return;
  wl_surface* surface = gdk_wayland_window_get_wl_surface(gdkWindow);
  wl_display* display = gdk_wayland_display_get_wl_display(gdk_window_get_display(gdkWindow));
  if (surface == nullptr || display == nullptr) return;
  wl_surface_commit(surface);
  PrivateQueue(display).roundTrip();
}

}  // namespace

LayerStrip::LayerStrip(StatusBar& bar, Owner& owner, WaylandItemPainter& painter,
                       GdkMonitor* monitor, StatusBarEdge edge)
    : mBar(bar),
      mOwner(owner),
      mPainter(painter),
      mMonitor(monitor),
      mWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      mArea(StripArea::make([this] { mOwner.stripPressedAccessibly(*this); })) {
  // Held, so that a monitor that has gone is never mistaken for a new one at its address.
  if (mMonitor != nullptr) g_object_ref(mMonitor);
  GtkWindow* window = GTK_WINDOW(mWindow);
  gtk_window_set_title(window, "Lyrabar");
  // This must come before the window is realized, since a surface cannot take the layer role once
  // GTK has made it an ordinary window; hence the constructor only prepares the window and show()
  // maps it.
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, "lyrabar");
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
  if (mMonitor != nullptr) gtk_layer_set_monitor(window, mMonitor);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, TRUE);
  setEdge(edge);
  // Reserves the strip's thickness along its edge, so that the compositor keeps maximized windows
  // off it.
  gtk_layer_set_exclusive_zone(window, kThickness);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);

  // Only the height is asked for; the width comes from being anchored to both the left and right
  // edges.
  gtk_widget_set_size_request(mArea, -1, kThickness);
  gtk_widget_add_events(mArea, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  gtk_container_add(GTK_CONTAINER(mWindow), mArea);
  gtk_widget_show(mArea);
  g_signal_connect(mArea, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(mArea, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(mArea, "scroll-event", G_CALLBACK(onScroll), this);
  // GTK emits query-tooltip only for widgets with this property set.
  gtk_widget_set_has_tooltip(mArea, TRUE);
  g_signal_connect(mArea, "query-tooltip", G_CALLBACK(onQueryTooltip), this);
  g_signal_connect(mArea, "notify::scale-factor", G_CALLBACK(onScaleChanged), this);
  g_signal_connect(mArea, "unmap", G_CALLBACK(onUnmap), this);
  g_signal_connect(mWindow, "delete-event", G_CALLBACK(onDelete), this);
}

LayerStrip::~LayerStrip() {
  // The subsurfaces go before the surface they stand on.
  mPainter.stripGone(this);
  // Handlers go before the window does: destroying it unmaps the area, and onUnmap would then run
  // on a strip already being torn down.
  g_signal_handlers_disconnect_by_data(mArea, this);
  g_signal_handlers_disconnect_by_data(mWindow, this);
  gtk_widget_destroy(mWindow);
  if (mMonitor != nullptr) g_object_unref(mMonitor);
}

bool LayerStrip::isShown() const {
  return gtk_widget_get_visible(mWindow) != FALSE;
}

// Being visible is not enough, as the compositor sizes the strip some time after show(). Until
// then GTK reports a width of 1, so a larger width and a finished draw together show that the
// strip has its place.
bool LayerStrip::isPlaced() const {
  return isShown() && mDrawn && gtk_widget_get_allocated_width(mArea) > 1;
}

void LayerStrip::show() {
  mDrawn = false;
  gtk_widget_show(mWindow);
}

void LayerStrip::setEdge(StatusBarEdge edge) {
  // Anchors may change on a live layer surface: the strip moves without being made again.
  GtkWindow* window = GTK_WINDOW(mWindow);
  const bool bottom = edge == StatusBarEdge::Bottom;
  // Just one of the two edges is anchored at a time; with both, the strip would be stretched from
  // top to bottom.
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, bottom ? FALSE : TRUE);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, bottom ? TRUE : FALSE);
}

void LayerStrip::takeKeyboard(bool take) {
  gtk_layer_set_keyboard_mode(GTK_WINDOW(mWindow), take ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                        : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  // Only taking the keyboard has to be settled before the caller goes on to open a menu; giving it
  // back can wait for the next ordinary commit.
  if (take) commitAndWait(mWindow);
}

// Nothing is cached, so a change of width or items shows in the next call, and input is matched
// against the same places that are painted.
std::vector<PlacedItem> LayerStrip::layout() const {
  return ItemPlaces::arrange(mBar, gtk_widget_get_allocated_width(mArea), kThickness);
}

QRect LayerStrip::rectOf(const StatusItem& item) const {
  return ItemPlaces::rectOf(layout(), item);
}

WaylandItemPainter::Strip LayerStrip::painted() const {
  return {this, stripSurface(), gtk_widget_get_scale_factor(mArea), layout()};
}

// Gives the surface only while the area is mapped, because GTK may drop it on unmapping. Callers
// must take null as a normal answer, and should not keep the pointer.
wl_surface* LayerStrip::stripSurface() const {
  if (!mPainter.onSubsurfaces() || !gtk_widget_get_mapped(mArea)) return nullptr;
  GdkWindow* window = gtk_widget_get_window(mWindow);
  if (window == nullptr || !GDK_IS_WAYLAND_WINDOW(window)) return nullptr;
  return gdk_wayland_window_get_wl_surface(window);
}

void LayerStrip::itemsChanged() {
  mPainter.stripItemsChanged(this, layout());
  // The whole area is redrawn, since one item's new width can move others and uncover background
  // where they stood.
  gtk_widget_queue_draw(mArea);
}

void LayerStrip::paint(const std::vector<const StatusItem*>& pending) {
  // An unmapped strip has no picture on screen to renew, so the painter is only told which items
  // are out of date.
  if (!gtk_widget_get_mapped(mArea)) {
    mPainter.forgetPictures(this, pending);
    return;
  }
  for (const QRect& changed : mPainter.paint(painted(), pending)) {
    gtk_widget_queue_draw_area(mArea, changed.x(), changed.y(), changed.width(), changed.height());
  }
}

void LayerStrip::describe(const std::string& description) {
  StripArea::describe(mArea, description);
}

void LayerStrip::draw(cairo_t* context) {
  GdkRectangle clip;
  // False means the clip is empty: nothing would be visible, and such a call does not count as the
  // first draw.
  if (!gdk_cairo_get_clip_rectangle(context, &clip)) return;
  const QRect area(clip.x, clip.y, clip.width, clip.height);
  const QColor background = QtColor::from(mBar.appearance().background);
  cairo_set_source_rgba(context, background.redF(), background.greenF(), background.blueF(),
                        background.alphaF());
  // Despite its name this fills only the clip, so a small queued area costs a small fill.
  cairo_paint(context);
  mPainter.draw(painted(), context, area);
  if (!mDrawn && gtk_widget_get_allocated_width(mArea) > 1) {
    // Set before the owner is told, so that isPlaced() already holds inside the callback, and so
    // that each showing is reported once.
    mDrawn = true;
    mOwner.stripDrawn(*this);
  }
}

void LayerStrip::press(const GdkEventButton& event) {
  // A double click arrives as two presses and then this; the presses were enough.
  if (event.type != GDK_BUTTON_PRESS) return;
  // The owner learns of the strip before the click is dispatched, because the click may open a
  // menu and the panel prefers the strip pressed last.
  mOwner.stripPressed(*this);
  const std::optional<MouseButton> button =
      event.button == GDK_BUTTON_PRIMARY     ? std::optional(MouseButton::Left)
      : event.button == GDK_BUTTON_SECONDARY ? std::optional(MouseButton::Right)
      : event.button == GDK_BUTTON_MIDDLE    ? std::optional(MouseButton::Other)
                                             : std::nullopt;
  // Buttons other than these three are still passed on, with no button named.
  ItemClick::dispatch(layout(), event.x, event.y, button);
}

void LayerStrip::scroll(GdkEventScroll& event) {
  const std::optional<ScrollWheelEvent> wheel = GdkScrollMapping::wheelEvent(event);
  if (!wheel) return;
  for (const PlacedItem& slot : layout()) {
    // The left edge is included and the right one is not: an item at 100 with width 24 takes 123.5
    // but leaves 124 to its neighbour.
    if (event.x < slot.rect.left() || event.x >= slot.rect.left() + slot.rect.width()) continue;
    // The local pointer keeps the view alive through the call, even if its handler gives the item
    // another view.
    if (const std::shared_ptr<View> view = slot.item->view()) view->scrollWheel(*wheel);
    return;
  }
}

// Returning false tells GTK to show no tooltip, which is the answer while a menu is open, between
// items, and for an item with no text.
bool LayerStrip::fillToolTip(int x, GtkTooltip& tooltip) {
  if (mOwner.menuIsShowing()) return false;
  for (const PlacedItem& slot : layout()) {
    if (x < slot.rect.left() || x >= slot.rect.left() + slot.rect.width()) continue;
    const std::string text = slot.item->toolTip();
    if (text.empty()) return false;
    gtk_tooltip_set_text(&tooltip, text.c_str());
    const GdkRectangle area{slot.rect.left(), slot.rect.top(), slot.rect.width(),
                            slot.rect.height()};
    // Ties the tip to this item's rectangle, so that GTK asks again when the pointer moves on to
    // the next item.
    gtk_tooltip_set_tip_area(&tooltip, &area);
    return true;
  }
  return false;
}

int LayerStrip::onDraw(GtkWidget*, cairo_t* context, void* strip) {
  static_cast<LayerStrip*>(strip)->draw(context);
  // TRUE ends the signal here, so GTK's own drawing of the area does not run after ours.
  return TRUE;
}

int LayerStrip::onButtonPress(GtkWidget*, GdkEventButton* event, void* strip) {
  static_cast<LayerStrip*>(strip)->press(*event);
  return TRUE;
}

int LayerStrip::onScroll(GtkWidget*, GdkEventScroll* event, void* strip) {
  static_cast<LayerStrip*>(strip)->scroll(*event);
  return TRUE;
}

int LayerStrip::onQueryTooltip(GtkWidget*, int x, int, int, GtkTooltip* tooltip, void* strip) {
  return static_cast<LayerStrip*>(strip)->fillToolTip(x, *tooltip) ? TRUE : FALSE;
}

void LayerStrip::onScaleChanged(void*, void*, void* strip) {
  auto* self = static_cast<LayerStrip*>(strip);
  self->mPainter.scaleChanged(self);
  // Every picture now has the wrong number of pixels, so the whole area is drawn again and not
  // just the pending items.
  gtk_widget_queue_draw(self->mArea);
}

void LayerStrip::onUnmap(GtkWidget*, void* strip) {
  // The strip's surface may go with it; the items' subsurfaces are made afresh over the next.
  auto* self = static_cast<LayerStrip*>(strip);
  self->mPainter.stripUnmapped(self);
  // From here isPlaced() is false until the strip is drawn again, which keeps menus from being
  // hung on a surface that may be gone.
  self->mDrawn = false;
}

int LayerStrip::onDelete(GtkWidget*, void*, void* strip) {
  // Kept, hidden: its owner decides whether it shows again or goes.
  auto* self = static_cast<LayerStrip*>(strip);
  // Hidden first, so that isShown() is already false when the owner hears of the closing.
  gtk_widget_hide(self->mWindow);
  self->mOwner.stripClosed(*self);
  // TRUE stops GTK's default answer to a close request, which would destroy the window while
  // mWindow still points to it.
  return TRUE;
}

}  // namespace platform
