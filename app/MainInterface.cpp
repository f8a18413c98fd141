#include "app/MainInterface.h"

namespace {

std::shared_ptr<platform::MenuItem> addItem(platform::Menu& menu, std::string title,
                                            std::string action, platform::MenuTarget* target) {
  auto item = std::make_shared<platform::MenuItem>(std::move(title), std::move(action));
  item->setTarget(target);
  menu.addItem(item);
  return item;
}

}  // namespace

MainInterface::MainInterface(platform::Platform& platform)
    : mPlatform(platform),
      mMenu(std::make_shared<platform::Menu>()),
      mDelegate(std::make_unique<LyrabarAppDelegate>(platform)) {
  const platform::Bundle& bundle = platform.mainBundle;
  LyrabarAppDelegate* controller = mDelegate.get();

  LyrabarAppDelegate::Outlets outlets;
  outlets.menu = mMenu;
  // The track lines only inform: they send no command, so the menu shows them disabled.
  outlets.nameMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.artistMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.albumMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.streamTitleMenuItem = addItem(*mMenu, "", "", nullptr);
  mMenu->addItem(platform::MenuItem::separatorItem());
  outlets.timeMenuItem =
      addItem(*mMenu, bundle.localizedString("Not Playing"), "trackElapsedTime:", controller);
  mMenu->addItem(platform::MenuItem::separatorItem());
  outlets.versionMenuItem = addItem(*mMenu, "Lyrabar", "", nullptr);
  addItem(*mMenu, bundle.localizedString("Quit Lyrabar"), "terminate:", this);
  mDelegate->connect(outlets);
}

void MainInterface::awakeFromNib() {
  mDelegate->awakeFromNib();
}

void MainInterface::applicationDidFinishLaunching() {}

bool MainInterface::validateMenuItem(platform::MenuItem&) {
  return true;
}

void MainInterface::performAction(std::string_view action, platform::MenuItem&) {
  if (action == "terminate:" && mPlatform.terminate) mPlatform.terminate();
}
