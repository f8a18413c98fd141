/*
 * Mirrors a tree of model menus as a tree of Levels, each pairing a model menu with the QMenu that
 * shows it. build() makes one level's actions from nothing, refresh() copies an item's present
 * state onto its action, and prepare() and sync() pass them to MenuMirrorLevels as callbacks. When
 * a sub-menu is about to show, its model is updated, then the tree is synced, and only then is its
 * level prepared. A chosen action is traced back to its item by searching the same tree.
 */
#include "platform/desktop/x11/QtMenuMirror.h"

#include <QAction>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QVariant>

#include "platform/desktop/panel/MenuLineElider.h"
#include "platform/desktop/panel/MenuMirrorLevels.h"
#include "platform/desktop/x11/SubmenuPlacingMenu.h"

namespace platform {

namespace {

// A lone '&' would mark a keyboard mnemonic and vanish from the title. A title that begins
// right-to-left is laid out right-to-left, as the strip lays it out, though the menu's own
// direction is left-to-right: isolated, so that it stays at the line's start.
QString actionText(const std::string& title) {
  // "Save & Quit" becomes "Save && Quit", which Qt draws with a single ampersand.
  QString text = QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
  // U+2067 opens a right-to-left isolate and U+2069 closes it.
  if (text.isRightToLeft()) text = QChar(0x2067) + text + QChar(0x2069);
  return text;
}

QIcon iconOf(const std::shared_ptr<const Image>& image) {
  if (!image || image->width() <= 0 || image->height() <= 0) return QIcon();
  // The stride of width * 4 expects rows without padding: 16 pixels across make 64 bytes a row.
  const QImage picture(reinterpret_cast<const uchar*>(image->pixels().data()), image->width(),
                       image->height(), image->width() * 4, QImage::Format_ARGB32_Premultiplied);
  // A deep copy: the icon must not point into the model's pixels.
  return QIcon(QPixmap::fromImage(picture.copy()));
}

}  // namespace

// mRoot is declared before mTop, so mRoot.get() is valid when mTop is made. A cache passed in is
// kept by reference and must outlive the mirror.
QtMenuMirror::QtMenuMirror(Menu& menu, const QScreen* screen, ElidedTitleCache* titles)
    : mRoot(std::make_unique<SubmenuPlacingMenu>()),
      mTitles(titles ? *titles : mOwnTitles),
      mTop{&menu, mRoot.get(), {}, {}, {}} {
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Without a screen, as wide as a small one.
  const double screenWidth = screen ? screen->availableGeometry().width() : 1024;
  // Needed before prepare(), since refresh() fits titles to this width.
  mTextWidth = MenuLineElider::textWidthFor(screenWidth, QFontMetricsF(mRoot->font()).height());
  prepare(mTop);
}

QtMenuMirror::~QtMenuMirror() = default;

void QtMenuMirror::build(Level& level) {
  level.built = true;
  level.qmenu->setToolTipsVisible(true);
  // clear() deletes the menu's own actions, so the entries holding raw pointers to them are
  // dropped as well.
  level.qmenu->clear();
  level.entries.clear();
  level.children.clear();
  level.submenus.clear();
  for (const std::shared_ptr<MenuItem>& item : level.model->items()) {
    if (item->isSeparatorItem()) {
      level.entries.push_back({item, nullptr, level.qmenu->addSeparator(), {}});
      continue;
    }
    std::shared_ptr<Menu> submenu = item->submenu();
    if (!submenu) {
      level.entries.push_back({item, nullptr, level.qmenu->addAction(QString()), {}});
      refresh(level.entries.back(), *level.qmenu);
      continue;
    }
    // The sub-menu has no Qt parent: level.submenus alone owns it, and its address stays the same
    // when that vector grows.
    auto& qsubmenu = static_cast<SubmenuPlacingMenu&>(
        *level.submenus.emplace_back(std::make_unique<SubmenuPlacingMenu>()));
    qsubmenu.setParentMenu(level.qmenu);
    level.entries.push_back({item, submenu, level.qmenu->addMenu(&qsubmenu), {}});
    refresh(level.entries.back(), *level.qmenu);
    // The shared_ptr in the entry just added keeps this model alive for the raw pointers in the
    // handler and the child level.
    Menu* model = submenu.get();
    QMenu* shown = &qsubmenu;
    QObject::connect(&qsubmenu, &QMenu::aboutToShow, [this, model, shown] {
      model->update();
      sync();
      // Looked up again: the update may have made the menus above it anew.
      if (Level* showing = levelShowing(mTop, shown)) prepare(*showing);
    });
    level.children.emplace_back(std::make_unique<Level>(Level{model, &qsubmenu, {}, {}, {}}));
  }
}

void QtMenuMirror::prepare(Level& level) {
  MenuMirrorLevels::prepare(level, [this](Level& each) { build(each); });
}

QtMenuMirror::Level* QtMenuMirror::levelShowing(Level& level, const QMenu* qmenu) {
  return MenuMirrorLevels::find(level, [qmenu](const Level& each) { return each.qmenu == qmenu; });
}

void QtMenuMirror::sync() {
  sync(mTop);
}

void QtMenuMirror::sync(Level& level) {
  MenuMirrorLevels::sync(
      level, [this](Level& each) { build(each); },
      [this](Level& each, Entry& entry) { refresh(entry, *each.qmenu); },
      [](const MenuItem&, const Entry&) { return true; });
}

void QtMenuMirror::refresh(Entry& entry, const QMenu& qmenu) {
  const MenuItem& item = *entry.item;
  QAction& action = *entry.action;
  // Set ahead of the early return, so that separators can be hidden too.
  action.setVisible(!item.isHidden());
  if (item.isSeparatorItem()) return;
  // A new entry has no shownTitle, which differs even from an empty title, so the first refresh
  // sets the text in every case.
  if (entry.shownTitle != item.title()) {
    const QFontMetricsF metrics(qmenu.font());
    const std::string& shown =
        mTitles.elided(item.title(), mTextWidth, [&metrics](std::string_view text) {
          return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
        });
    action.setText(actionText(shown));
    // Left empty, the tooltip is the text itself and the menu shows none.
    action.setToolTip(shown == item.title() ? QString() : QString::fromStdString(item.title()));
    entry.shownTitle = item.title();
  }
  action.setEnabled(item.isEnabled() && !item.isInformational());
  action.setProperty(SubmenuPlacingMenu::kInformational, item.isInformational());
  action.setIcon(iconOf(item.image()));
  const bool on = item.state() == MenuItemState::On;
  // An uncheckable action has no check box, so a state other than On leaves no empty box. Qt
  // toggles a checkable action when it is chosen; the next refresh puts the item's own state back.
  action.setCheckable(on);
  action.setChecked(on);
}

// Searches depth first, comparing addresses. Separators and actions that open a sub-menu yield an
// empty Choice, as does a null action.
QtMenuMirror::Choice QtMenuMirror::find(const Level& level, const QAction* action) {
  for (const Entry& entry : level.entries) {
    if (entry.action == action && !entry.submenu && !entry.item->isSeparatorItem()) {
      return {level.model, entry.item};
    }
  }
  for (const auto& child : level.children) {
    if (Choice choice = find(*child, action); choice.menu) return choice;
  }
  return {};
}

QtMenuMirror::Choice QtMenuMirror::choiceFor(const QAction* action) const {
  return find(mTop, action);
}

}  // namespace platform
