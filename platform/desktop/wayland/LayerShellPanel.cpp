#include "platform/desktop/wayland/LayerShellPanel.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QColor>

#include "platform/desktop/wayland/StripArea.h"
#include "platform/interface/MouseEvent.h"

namespace platform {

namespace {

QColor toQColor(const Color& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

// For start-up measurements: the wall-clock time once the first frame has been drawn.
void traceFirstFrame() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::fprintf(stderr, "lyrabar: first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
               now.tv_nsec);
}

void roundTripDone(void* data, wl_callback*, std::uint32_t) {
  *static_cast<bool*>(data) = true;
}

// The compositor hands the strip the keyboard on the surface's next commit, and no longer once
// a menu's grab has begun: commit now, and wait until the compositor has handled it. A queue of
// our own keeps GDK's events for GDK.
void commitAndWait(GtkWidget* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  if (gdkWindow == nullptr || !GDK_IS_WAYLAND_WINDOW(gdkWindow)) return;
  wl_surface* surface = gdk_wayland_window_get_wl_surface(gdkWindow);
  wl_display* display = gdk_wayland_display_get_wl_display(gdk_window_get_display(gdkWindow));
  if (surface == nullptr || display == nullptr) return;
  wl_surface_commit(surface);
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_callback* callback = wl_display_sync(wrapper);
  bool done = false;
  static const wl_callback_listener listener = {.done = &roundTripDone};
  wl_callback_add_listener(callback, &listener, &done);
  while (!done && wl_display_dispatch_queue(display, queue) >= 0) {
  }
  wl_callback_destroy(callback);
  wl_proxy_wrapper_destroy(wrapper);
  wl_event_queue_destroy(queue);
}

}  // namespace

LayerShellPanel::LayerShellPanel(StatusBar& bar, RunLoop& runLoop)
    : mBar(bar),
      mMenus(runLoop),
      mWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      mArea(StripArea::make([this] {
        // Posted: the menu runs until it closes, and the screen reader's call must be answered
        // first.
        QMetaObject::invokeMethod(
            &mPosted, [this] { pressNewestItem(); }, Qt::QueuedConnection);
      })),
      mTraceFirstFrame(qEnvironmentVariableIsSet("LYRABAR_TRACE_FIRST_PAINT")),
      mOutputs(std::make_unique<OutputKeeper>(mWindow)) {
  GtkWindow* window = GTK_WINDOW(mWindow);
  gtk_window_set_title(window, "Lyrabar");
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, "lyrabar");
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, TRUE);
  gtk_layer_set_exclusive_zone(window, kThickness);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);

  gtk_widget_set_size_request(mArea, -1, kThickness);
  gtk_widget_add_events(mArea, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  gtk_container_add(GTK_CONTAINER(mWindow), mArea);
  gtk_widget_show(mArea);
  g_signal_connect(mArea, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(mArea, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(mArea, "scroll-event", G_CALLBACK(onScroll), this);
  gtk_widget_set_has_tooltip(mArea, TRUE);
  g_signal_connect(mArea, "query-tooltip", G_CALLBACK(onQueryTooltip), this);
  g_signal_connect(mArea, "notify::scale-factor", G_CALLBACK(onScaleChanged), this);
  g_signal_connect(mArea, "unmap", G_CALLBACK(onUnmap), this);
  mGlobals = SubsurfaceGlobals::bind(gtk_widget_get_display(mWindow));

  mBar.setHost(this);
  // Items are painted once the loop has nothing else to do, so a step's requests share one
  // frame, and no event is posted for them.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    mAboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                     [this] { paintPendingItems(); });
  }
}

LayerShellPanel::~LayerShellPanel() {
  QObject::disconnect(mAboutToBlock);
  mOutputs.reset();
  if (mBar.host() == this) mBar.setHost(nullptr);
  gtk_widget_destroy(mWindow);
}

void LayerShellPanel::showOnScreen() {
  mOutputs->start();
}

std::vector<LayerShellPanel::Slot> LayerShellPanel::layout() const {
  return ItemPlaces::arrange(mBar, gtk_widget_get_allocated_width(mArea), kThickness);
}

QRect LayerShellPanel::rectOf(const StatusItem& item) const {
  return ItemPlaces::rectOf(layout(), item);
}

int LayerShellPanel::ratio() const {
  return std::max(1, gtk_widget_get_scale_factor(mArea));
}

ItemSurface& LayerShellPanel::surfaceOf(const std::shared_ptr<StatusItem>& item) {
  for (auto& [owner, surface] : mSurfaces) {
    if (owner.lock() == item) return *surface;
  }
  mSurfaces.emplace_back(item, std::make_unique<ItemSurface>());
  return *mSurfaces.back().second;
}

ItemSubsurface& LayerShellPanel::subsurfaceOf(const std::shared_ptr<StatusItem>& item) {
  for (auto& [owner, subsurface] : mSubsurfaces) {
    if (owner.lock() == item) return *subsurface;
  }
  mSubsurfaces.emplace_back(item, std::make_unique<ItemSubsurface>(*mGlobals));
  return *mSubsurfaces.back().second;
}

wl_surface* LayerShellPanel::stripSurface() const {
  if (!mGlobals || !gtk_widget_get_mapped(mArea)) return nullptr;
  GdkWindow* window = gtk_widget_get_window(mWindow);
  if (window == nullptr || !GDK_IS_WAYLAND_WINDOW(window)) return nullptr;
  return gdk_wayland_window_get_wl_surface(window);
}

void LayerShellPanel::statusItemsDidChange() {
  std::erase_if(mSurfaces, [](const auto& entry) { return entry.first.expired(); });
  // A subsurface stays on screen while it lives: it goes once its item has no place.
  const std::vector<Slot> slots = layout();
  std::erase_if(mSubsurfaces, [&slots](const auto& entry) {
    const std::shared_ptr<StatusItem> item = entry.first.lock();
    return std::none_of(slots.begin(), slots.end(), [&item](const Slot& slot) {
      return slot.item == item && !slot.rect.isEmpty();
    });
  });
  // The others are kept, and repainted in place, so that no item blinks out meanwhile.
  if (mGlobals) {
    for (const Slot& slot : slots) statusItemNeedsDisplay(*slot.item);
  }
  // A new view or a new width: every picture is painted afresh with the whole strip.
  for (auto& entry : mSurfaces) entry.second = std::make_unique<ItemSurface>();
  gtk_widget_queue_draw(mArea);
  // The newest item may be another, described before the strip was its host.
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  StripArea::describe(mArea,
                      items.empty() ? std::string() : items.back()->accessibilityDescription());
}

void LayerShellPanel::statusItemNeedsDisplay(StatusItem& item) {
  if (std::find(mPendingItems.begin(), mPendingItems.end(), &item) == mPendingItems.end()) {
    mPendingItems.push_back(&item);
  }
}

void LayerShellPanel::paintPendingItems() {
  if (mPendingItems.empty()) return;
  if (!gtk_widget_get_mapped(mArea)) {
    // Off screen: their pictures are let go, and painted afresh when the strip is next drawn.
    std::erase_if(mSurfaces, [this](const auto& entry) {
      const std::shared_ptr<StatusItem> item = entry.first.lock();
      return std::find(mPendingItems.begin(), mPendingItems.end(), item.get()) !=
             mPendingItems.end();
    });
    mPendingItems.clear();
    return;
  }
  const QColor background = toQColor(mBar.appearance().background);
  wl_surface* strip = stripSurface();
  for (const Slot& slot : layout()) {
    const bool pending = std::find(mPendingItems.begin(), mPendingItems.end(), slot.item.get()) !=
                         mPendingItems.end();
    if (!pending || slot.rect.isEmpty()) continue;
    if (strip != nullptr) {
      subsurfaceOf(slot.item).show(strip, slot.rect.topLeft(), slot.item->view().get(),
                                   slot.rect.size(), background, ratio());
      continue;
    }
    const QRect changed =
        surfaceOf(slot.item).update(slot.item->view().get(), slot.rect.size(), background, ratio());
    if (changed.isEmpty()) continue;
    gtk_widget_queue_draw_area(mArea, slot.rect.left() + changed.left(), changed.top(),
                               changed.width(), changed.height());
  }
  mPendingItems.clear();
}

void LayerShellPanel::draw(cairo_t* context) {
  GdkRectangle clip;
  if (!gdk_cairo_get_clip_rectangle(context, &clip)) return;
  const QRect area(clip.x, clip.y, clip.width, clip.height);
  const QColor background = toQColor(mBar.appearance().background);
  cairo_set_source_rgba(context, background.redF(), background.greenF(), background.blueF(),
                        background.alphaF());
  cairo_paint(context);
  wl_surface* strip = stripSurface();
  for (const Slot& slot : layout()) {
    if (slot.rect.isEmpty() || !slot.rect.intersects(area)) continue;
    if (strip != nullptr) {
      // Its own surface covers it; this is only its first showing or a move.
      ItemSubsurface& subsurface = subsurfaceOf(slot.item);
      if (!subsurface.fits(strip, slot.rect.topLeft(), slot.rect.size(), ratio())) {
        subsurface.show(strip, slot.rect.topLeft(), slot.item->view().get(), slot.rect.size(),
                        background, ratio());
      }
      continue;
    }
    ItemSurface& surface = surfaceOf(slot.item);
    if (!surface.fits(slot.rect.size(), ratio())) {
      surface.update(slot.item->view().get(), slot.rect.size(), background, ratio());
    }
    surface.draw(context, slot.rect.topLeft());
  }
  if (mTraceFirstFrame) {
    mTraceFirstFrame = false;
    traceFirstFrame();
  }
}

void LayerShellPanel::press(const GdkEventButton& event) {
  // A double click arrives as two presses and then this; the presses were enough.
  if (event.type != GDK_BUTTON_PRESS) return;
  for (const Slot& slot : layout()) {
    if (event.x < slot.rect.left() || event.x >= slot.rect.left() + slot.rect.width()) continue;
    // Held for the whole click: a menu opened from it may outlive other references.
    const std::shared_ptr<View> view = slot.item->view();
    const std::shared_ptr<StatusItem> item = slot.item;
    if (!view) return;
    const MouseButton button = event.button == GDK_BUTTON_SECONDARY ? MouseButton::Right
                               : event.button == GDK_BUTTON_MIDDLE  ? MouseButton::Other
                                                                    : MouseButton::Left;
    const MouseEvent mouse{button,
                           Point{event.x - slot.rect.left(), StatusBar::kThickness - event.y}};
    // The side buttons stay unused: on many mice they are thumb keys meant for going back.
    if (event.button == GDK_BUTTON_PRIMARY) {
      view->mouseDown(mouse);
    } else if (event.button == GDK_BUTTON_SECONDARY) {
      view->rightMouseDown(mouse);
    } else if (event.button == GDK_BUTTON_MIDDLE) {
      view->otherMouseDown(mouse);
    }
    return;
  }
}

void LayerShellPanel::scroll(GdkEventScroll& event) {
  // With smooth scrolling asked for, GDK sends every turn as deltas, a whole frame's notches
  // together; it counts a wheel's notch (15 units from the compositor) as 1.5.
  constexpr double kNotch = 1.5;
  ScrollWheelEvent wheel;
  if (event.direction == GDK_SCROLL_SMOOTH) {
    double dx = 0;
    double dy = 0;
    if (!gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(&event), &dx, &dy)) return;
    // GDK counts downwards as positive.
    wheel = ScrollWheelEvent{dx / kNotch, -dy / kNotch};
  } else if (gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(&event))) {
    return;
  } else {
    wheel = ScrollWheelEvent{event.direction == GDK_SCROLL_RIGHT  ? 1.0
                             : event.direction == GDK_SCROLL_LEFT ? -1.0
                                                                  : 0.0,
                             event.direction == GDK_SCROLL_UP     ? 1.0
                             : event.direction == GDK_SCROLL_DOWN ? -1.0
                                                                  : 0.0};
  }
  if (wheel.deltaX == 0 && wheel.deltaY == 0) return;
  for (const Slot& slot : layout()) {
    if (event.x < slot.rect.left() || event.x >= slot.rect.left() + slot.rect.width()) continue;
    if (const std::shared_ptr<View> view = slot.item->view()) view->scrollWheel(wheel);
    return;
  }
}

bool LayerShellPanel::fillToolTip(int x, GtkTooltip& tooltip) {
  // The menu says all that the tip would, and the tip would stand over it.
  if (mMenus.isShowing()) return false;
  for (const Slot& slot : layout()) {
    if (x < slot.rect.left() || x >= slot.rect.left() + slot.rect.width()) continue;
    const std::string text = slot.item->toolTip();
    if (text.empty()) return false;
    gtk_tooltip_set_text(&tooltip, text.c_str());
    const GdkRectangle area{slot.rect.left(), slot.rect.top(), slot.rect.width(),
                            slot.rect.height()};
    gtk_tooltip_set_tip_area(&tooltip, &area);
    return true;
  }
  return false;
}

void LayerShellPanel::statusItemDescriptionDidChange(StatusItem& item) {
  // The area speaks for the newest item, the one the program shows.
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  if (!items.empty() && items.back().get() == &item) {
    StripArea::describe(mArea, item.accessibilityDescription());
  }
}

void LayerShellPanel::pressNewestItem() {
  const std::vector<Slot> slots = layout();
  if (slots.empty()) return;
  // Held for the whole click, as a real click holds them.
  const std::shared_ptr<StatusItem> item = slots.back().item;
  const std::shared_ptr<View> view = item->view();
  if (!view) return;
  const Size size = view->frame().size;
  view->mouseDown(MouseEvent{MouseButton::Left, Point{size.width / 2, size.height / 2}});
}

void LayerShellPanel::popUpMenu(Menu& menu, StatusItem& item) {
  // A request while a menu is open is ignored; the keyboard stays the open menu's.
  if (mMenus.isShowing()) return;
  const QRect rect = rectOf(item);
  GtkWindow* window = GTK_WINDOW(mWindow);
  // The menu's keys reach it only while the strip may have the keyboard.
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  commitAndWait(mWindow);
  mMenus.popUp(menu, mArea, rect.isValid() ? rect : QRect(0, 0, 1, kThickness));
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  statusItemNeedsDisplay(item);
}

int LayerShellPanel::onDraw(GtkWidget*, cairo_t* context, void* panel) {
  static_cast<LayerShellPanel*>(panel)->draw(context);
  return TRUE;
}

int LayerShellPanel::onButtonPress(GtkWidget*, GdkEventButton* event, void* panel) {
  static_cast<LayerShellPanel*>(panel)->press(*event);
  return TRUE;
}

int LayerShellPanel::onScroll(GtkWidget*, GdkEventScroll* event, void* panel) {
  static_cast<LayerShellPanel*>(panel)->scroll(*event);
  return TRUE;
}

int LayerShellPanel::onQueryTooltip(GtkWidget*, int x, int, int, GtkTooltip* tooltip, void* panel) {
  return static_cast<LayerShellPanel*>(panel)->fillToolTip(x, *tooltip) ? TRUE : FALSE;
}

void LayerShellPanel::onScaleChanged(void*, void*, void* panel) {
  auto* self = static_cast<LayerShellPanel*>(panel);
  for (auto& entry : self->mSurfaces) entry.second = std::make_unique<ItemSurface>();
  gtk_widget_queue_draw(self->mArea);
}

void LayerShellPanel::onUnmap(GtkWidget*, void* panel) {
  // The strip's surface may go with it; the items' subsurfaces are made afresh over the next.
  static_cast<LayerShellPanel*>(panel)->mSubsurfaces.clear();
}

}  // namespace platform
