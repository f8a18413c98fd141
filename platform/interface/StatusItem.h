#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/interface/Menu.h"
#include "platform/interface/View.h"
#include "platform/interface/ViewHost.h"

namespace platform {

class StatusBar;

// One item of the status bar: a custom view, as wide as the view when its length is variable,
// and the menu that it pops up. The item does not keep its view alive: whoever made the view
// owns it. Releasing the last reference takes the item off the bar.
class StatusItem : public ViewHost {
 public:
  static constexpr double kVariableLength = -1.0;

  StatusItem(StatusBar& bar, double length);
  ~StatusItem() override;

  StatusBar* statusBar() const { return mBar; }
  double length() const { return mLength; }
  // The width the bar gives the item.
  double width() const;

  void setMenu(std::shared_ptr<Menu> menu) { mMenu = std::move(menu); }
  // Run when a button other than the two main ones is pressed over the item's view.
  void setOtherMouseDownAction(std::function<void()> action) {
    mOtherMouseDownAction = std::move(action);
  }
  // Run when the wheel turns over the item's view.
  void setScrollWheelAction(std::function<void(const ScrollWheelEvent&)> action) {
    mScrollWheelAction = std::move(action);
  }
  // Run with true before the item's menu pops up, and once the pop-up has returned with whether
  // the menu is still open, so that whoever hides the bar can show it for its menu.
  void setMenuTrackingAction(std::function<void(bool open)> action) {
    mMenuTrackingAction = std::move(action);
  }
  std::shared_ptr<Menu> menu() const { return mMenu; }
  // The tool tip's text, asked for each time the tip is about to show, so that it can hold the
  // time as it is then; none (empty) shows no tip.
  void setToolTip(std::function<std::string()> text) { mToolTip = std::move(text); }
  std::string toolTip() const { return mToolTip ? mToolTip() : std::string(); }
  // What a screen reader says of the item beside its name: what the item shows. The host is
  // told of each change.
  void setAccessibilityDescription(std::string description);
  const std::string& accessibilityDescription() const { return mAccessibilityDescription; }
  void setView(const std::shared_ptr<View>& view);
  std::shared_ptr<View> view() const { return mView.lock(); }
  // A click in the middle of the item's view, as a second start or a screen reader asks for;
  // nothing without a view. The view is held for the whole click, and the caller holds the item:
  // a menu the click opens may outlive every other reference to either.
  void performClick();

  // Paints the bar's background over rect, in the selected look when highlight is true.
  void drawStatusBarBackground(GraphicsContext& context, const Rect& rect, bool highlight) const;
  // Shows menu under the item; returns once it has closed.
  void popUpStatusItemMenu(Menu& menu);

  void viewFrameDidChange(View& view) override;
  void viewNeedsDisplay(View& view) override;
  void viewOtherMouseDown(View& view, const MouseEvent& event) override;
  void viewScrollWheel(View& view, const ScrollWheelEvent& event) override;

 private:
  StatusBar* mBar;
  double mLength;
  std::shared_ptr<Menu> mMenu;
  std::weak_ptr<View> mView;
  std::function<void()> mOtherMouseDownAction;
  std::function<void(const ScrollWheelEvent&)> mScrollWheelAction;
  std::function<void(bool)> mMenuTrackingAction;
  std::function<std::string()> mToolTip;
  std::string mAccessibilityDescription;
};

}  // namespace platform
