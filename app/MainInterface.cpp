#include "app/MainInterface.h"

#include "app/DisplayCommand.h"

namespace {

constexpr const char* kTerminateCommand = "terminate:";

std::shared_ptr<platform::MenuItem> addItem(platform::Menu& menu, std::string title,
                                            std::string action, platform::MenuTarget* target) {
  auto item = std::make_shared<platform::MenuItem>(std::move(title), std::move(action));
  item->setTarget(target);
  menu.addItem(item);
  return item;
}

std::shared_ptr<platform::MenuItem> addItem(platform::Menu& menu, std::string title,
                                            const DisplayCommand& command,
                                            DisplayOptions* options) {
  return addItem(menu, std::move(title), std::string(command.action), options);
}

}  // namespace

MainInterface::MainInterface(platform::Platform& platform)
    : mPlatform(platform),
      mMenu(std::make_shared<platform::Menu>()),
      mLaunchAtLoginController(std::make_unique<LaunchAtLoginController>(platform)),
      mPlaybackControls(platform),
      mPlayerIgnoreList(platform),
      mPlayerChooser(platform, mPlayerIgnoreList.menu()),
      mPlayerStatusLine(platform, mPlayerChooser.menu()),
      mTrackNotifier(platform),
      mWheelActions(platform),
      mPanelPlacement(platform),
      mDelegate(std::make_unique<LyrabarAppDelegate>(platform)) {
  const platform::Bundle& bundle = platform.mainBundle;
  LyrabarAppDelegate* controller = mDelegate.get();

  LyrabarAppDelegate::Outlets outlets;
  outlets.menu = mMenu;
  // The track lines only inform: they send no command, yet they are the words most worth
  // reading, so they are not dimmed.
  outlets.nameMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.artistMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.albumMenuItem = addItem(*mMenu, "", "", nullptr);
  outlets.streamTitleMenuItem = addItem(*mMenu, "", "", nullptr);
  for (const auto& line : {outlets.nameMenuItem, outlets.artistMenuItem, outlets.albumMenuItem,
                           outlets.streamTitleMenuItem}) {
    line->setInformational(true);
  }
  mCoverArt = std::make_unique<CoverArt>(platform, outlets.nameMenuItem);
  // Titled, shown and enabled by validation after what the player says it can do.
  addItem(*mMenu, bundle.localizedString("Play"), PlaybackControls::kPlayPauseCommand,
          &mPlaybackControls);
  addItem(*mMenu, bundle.localizedString("Previous"), PlaybackControls::kPreviousCommand,
          &mPlaybackControls);
  addItem(*mMenu, bundle.localizedString("Next"), PlaybackControls::kNextCommand,
          &mPlaybackControls);
  // Shown only while no player is followed, when all above is hidden: the menu's first line.
  mMenu->addItem(mPlayerStatusLine.item());
  mMenu->addItem(mPlayerStatusLine.choiceItem());
  mMenu->addItem(platform::MenuItem::separatorItem());
  outlets.timeMenuItem = addItem(*mMenu, bundle.localizedString("Not Playing"),
                                 LyrabarAppDelegate::kTrackElapsedTimeCommand, controller);
  // Validated, so that it counts while the menu is open, yet read as the track lines are.
  outlets.timeMenuItem->setInformational(true);
  mMenu->addItem(platform::MenuItem::separatorItem());

  auto options = std::make_shared<platform::MenuItem>(bundle.localizedString("Options"), "");
  options->setSubmenu(makeOptionsMenu());
  mMenu->addItem(options);
  // Titled by validation after the player it finds.
  addItem(*mMenu, bundle.localizedString("Launch Music Player"),
          LyrabarAppDelegate::kLaunchPlayerCommand, controller);
  mMenu->addItem(platform::MenuItem::separatorItem());

  outlets.versionMenuItem = addItem(*mMenu, "Lyrabar", "", nullptr);
  addItem(*mMenu, bundle.localizedString("Quit Lyrabar"), kTerminateCommand, this);
  outlets.launchAtLoginController = mLaunchAtLoginController.get();
  mDelegate->connect(outlets);
}

std::shared_ptr<platform::Menu> MainInterface::makeOptionsMenu() {
  const platform::Bundle& bundle = mPlatform.mainBundle;
  LyrabarAppDelegate* controller = mDelegate.get();
  auto menu = std::make_shared<platform::Menu>(bundle.localizedString("Options"));
  DisplayOptions* options = &mDelegate->displayOptions();
  auto add = [&](std::string title, const DisplayCommand& command) {
    addItem(*menu, std::move(title), command, options);
  };

  add(bundle.localizedString("Show Artist"), DisplayCommand::toggleShowArtist);
  add(bundle.localizedString("Show Album"), DisplayCommand::toggleShowAlbum);
  // TRANSLATORS: the title in one row, artist and album in a second one below it.
  add(bundle.localizedString("Two Rows"), DisplayCommand::toggleTwoLineDisplay);
  menu->addItem(platform::MenuItem::separatorItem());
  add(bundle.localizedString("Title Only"), DisplayCommand::setTitleOnly);
  add(bundle.localizedString("Title and Artist"), DisplayCommand::setTitleAndArtist);
  add(bundle.localizedString("Title, Artist and Album"), DisplayCommand::setTitleArtistAlbum);
  // TRANSLATORS: two rows, the title above the artist.
  add(bundle.localizedString("Title over Artist"), DisplayCommand::setTitleAndArtistStacked);
  add(bundle.localizedString("Title over Artist and Album"),
      DisplayCommand::setTitleArtistAlbumStacked);
  menu->addItem(platform::MenuItem::separatorItem());
  // TRANSLATORS: the widest of the three widths the bar item may take.
  add(bundle.localizedString("Large Width"), DisplayCommand::setLargeViewWidth);
  add(bundle.localizedString("Medium Width"), DisplayCommand::setMediumViewWidth);
  add(bundle.localizedString("Small Width"), DisplayCommand::setSmallViewWidth);
  menu->addItem(platform::MenuItem::separatorItem());
  add(bundle.localizedString("Scroll Long Text"), DisplayCommand::toggleScrollLongText);
  // TRANSLATORS: whether long text goes on scrolling while the player is paused.
  add(bundle.localizedString("Scroll While Paused"), DisplayCommand::toggleScrollWhilePaused);
  // TRANSLATORS: a desktop notification each time another track starts playing.
  addItem(*menu, bundle.localizedString("Notify on New Track"), TrackNotifier::kToggleCommand,
          &mTrackNotifier);
  menu->addItem(platform::MenuItem::separatorItem());
  auto player = std::make_shared<platform::MenuItem>(bundle.localizedString("Player"), "");
  player->setSubmenu(mPlayerChooser.menu());
  menu->addItem(player);
  // TRANSLATORS: the sub-menu that says what the mouse wheel does over the bar item.
  auto wheel = std::make_shared<platform::MenuItem>(bundle.localizedString("Wheel"), "");
  wheel->setSubmenu(mWheelActions.menu());
  menu->addItem(wheel);
  menu->addItem(platform::MenuItem::separatorItem());
  // TRANSLATORS: the sub-menu that says along which edge of the screen the strip lies.
  auto position = std::make_shared<platform::MenuItem>(bundle.localizedString("Position"), "");
  position->setSubmenu(mPanelPlacement.positionMenu());
  menu->addItem(position);
  // TRANSLATORS: the sub-menu that says on which screens the strip shows.
  auto screens = std::make_shared<platform::MenuItem>(bundle.localizedString("Screens"), "");
  screens->setSubmenu(mPanelPlacement.screensMenu());
  menu->addItem(screens);
  // TRANSLATORS: the strip goes, giving its room to the windows, while no track plays.
  addItem(*menu, bundle.localizedString("Hide When Nothing Plays"),
          PanelPlacement::kToggleHideAction, &mPanelPlacement);
  menu->addItem(platform::MenuItem::separatorItem());
  addItem(*menu, bundle.localizedString("Launch at Login"),
          LyrabarAppDelegate::kToggleLaunchAtLoginCommand, controller);
  return menu;
}

void MainInterface::awakeFromNib() {
  // Before the first query, so that it already asks the chosen player.
  mPlayerIgnoreList.applyStoredList();
  mPlayerChooser.applyStoredChoice();
  mTrackNotifier.registerDefaults();
  mTrackNotifier.notePlayerAtStart();
  mWheelActions.registerDefaults();
  mPanelPlacement.registerDefaults();
  mDelegate->awakeFromNib();
  // Placed before the strip first shows, and kept hidden while it shows nothing but its note.
  mPanelPlacement.setIdle(mDelegate->statusView()->showsNoteOnly());
  mDelegate->setViewUpdateHandler([this] {
    mPanelPlacement.setIdle(mDelegate->statusView()->showsNoteOnly());
    // Every change of what the strip shows, or of the player, recomposes the rows.
    if (mRemoteCommands) mRemoteCommands->shownValuesMayHaveChanged();
  });
  mDelegate->statusItem()->setMenuTrackingAction(
      [this](bool open) { mPanelPlacement.setMenuOpen(open); });
  // Once the controller has made the view whose title it tells.
  mRemoteCommands =
      std::make_unique<RemoteCommands>(mPlatform, mPlaybackControls, mPlayerChooser, *mDelegate);
  mRemoteCommands->install();
  mDelegate->statusItem()->setOtherMouseDownAction(
      [this] { mPlaybackControls.playPause(nullptr); });
  mDelegate->statusItem()->setScrollWheelAction(
      [this](const platform::ScrollWheelEvent& event) { mWheelActions.scrollWheel(event); });
}

void MainInterface::applicationDidFinishLaunching() {
  mDelegate->applicationDidFinishLaunching();
}

bool MainInterface::validateMenuItem(platform::MenuItem&) {
  return true;
}

void MainInterface::performAction(std::string_view action, platform::MenuItem&) {
  if (action == kTerminateCommand && mPlatform.terminate) mPlatform.terminate();
}
