// How long opening the menu, and its Player and Ignore sub-menus, holds the main loop with 200
// players of each kind of name: plain, 300 characters, 10 kB, 550 combining marks on one letter,
// and right-to-left words mixed with left-to-right ones; and 200 plain ones all ignored, under
// names as long as the bus allows. Each opening is what the desktop does:
// the model validated, the toolkit's menu made from it (Qt's on X11, GTK's on Wayland) and laid
// out as it would be shown, and a sub-menu's model and lines brought up to date as it shows.
//   lyrabar_menu_bench [--benchmark_filter=...]           Qt menus, on Qt's offscreen platform
//   xvfb-run -a env GDK_BACKEND=x11 lyrabar_menu_bench --gtk     GTK menus as well
// The in-memory program of the unit tests stands behind the menus.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <QApplication>
#include <QMenu>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/MainInterface.h"
#include "platform/desktop/panel/ElidedTitleCache.h"
#include "platform/desktop/wayland/GtkMenuMirror.h"
#include "platform/desktop/x11/QtMenuMirror.h"
#include "platform/foundation/MemorySettingsStore.h"
#include "tests/doubles/ManualClock.h"
#include "tests/doubles/MemorySharedFileList.h"
#include "tests/doubles/ScriptedAlertPanel.h"
#include "tests/doubles/ScriptedPlayer.h"
#include "tests/doubles/ScriptedWorkspace.h"

namespace {

constexpr int kPlayers = 200;

// kIgnored: plain players, every one of them ignored under a name as long as a bus name may be.
enum Kind { kPlain, kLong, kHuge, kMarks, kMixed, kIgnored };

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string nameOf(Kind kind, int i) {
  const std::string number = std::to_string(i);
  switch (kind) {
    case kPlain:
      return "Player " + number;
    case kLong:
      return repeated("Long name ", 30).substr(0, 300 - number.size()) + number;
    case kHuge:
      return repeated("Very long name ", 700).substr(0, 10000 - number.size()) + number;
    case kMarks: {
      // Appended, not "a" + ...: g++ 12's optimiser warns of an overlap in that operator+.
      std::string marks = "a";
      marks += repeated("\xCC\x81", 550);
      return marks + number;
    }
    case kMixed:
      return repeated("\xD7\xA0\xD7\x92\xD7\x9F mixed \xD7\xA9\xD7\x99\xD7\xA8 ", 20) + number;
    case kIgnored:
      return "Player " + number;
  }
  return number;
}

class NoLogins : public platform::SharedFileListFactory {
 public:
  std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override {
    return std::make_shared<platform::MemorySharedFileList>();
  }
};

class NoBar : public platform::StatusBarHost {
  void statusItemsDidChange() override {}
  void statusItemNeedsDisplay(platform::StatusItem&) override {}
  void popUpMenu(platform::Menu&, platform::StatusItem&) override {}
};

// The program on in-memory services, with 200 players named after kind, one of them followed.
struct Program {
  explicit Program(Kind kind) {
    bar.setHost(&host);
    std::string ignored;
    for (int i = 0; i < kPlayers; ++i) {
      const std::string number = std::to_string(i);
      const std::string name =
          kind == kIgnored ? std::string(240, char('a' + i % 26)) + number : "p" + number;
      player.players.push_back({name, nameOf(kind, i)});
      ignored += (ignored.empty() ? "" : ",") + name;
    }
    if (kind == kIgnored) defaults.setObject(platform::Value(ignored), "ignoredPlayers");
    player.running = true;
    player.followed = "p0";
    interface = std::make_unique<MainInterface>(platform);
    interface->awakeFromNib();
  }
  platform::Menu& menu() { return *interface->menu(); }
  // Kept from one opening to the next, as the desktops' menu presenters keep them.
  platform::ElidedTitleCache qtTitles, gtkTitles;

  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::UserDefaults defaults{std::make_shared<platform::MemorySettingsStore>()};
  platform::Bundle bundle{
      platform::Dictionary{{"CFBundleShortVersionString", platform::Value("2.1")}}, "/opt/lyrabar",
      nullptr};
  platform::StatusBar bar;
  NoBar host;
  platform::NotificationCenter defaultCenter, distributed, workspace;
  platform::ScriptedPlayer player{"com.apple.iTunes"};
  platform::ScriptedWorkspace launcher;
  platform::ScriptedAlertPanel alerts;
  NoLogins loginItems;
  platform::Platform platform{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                              workspace, player,   launcher, alerts, loginItems,    {}};
  std::unique_ptr<MainInterface> interface;
};

QMenu* qtSubmenu(const QMenu& menu, const char* title) {
  for (QAction* action : menu.actions()) {
    if (action->menu() && action->text() == QLatin1String(title)) return action->menu();
  }
  return nullptr;
}

// Which menu is opened: the menu itself, its Options menu's Player sub-menu, or the Ignore
// sub-menu below that.
enum Depth { kTop, kPlayer, kIgnore };

// A first opening measures every title it shows; a later one, only titles that changed.
void qtOpening(benchmark::State& state, Kind kind, Depth depth, bool first) {
  Program program(kind);
  for (auto _ : state) {
    if (first) program.qtTitles = {};
    // A menu is made for each opening, as the desktop makes one; a sub-menu's opening is timed
    // from the menu above it on screen.
    if (depth != kTop) state.PauseTiming();
    program.menu().willOpen();
    platform::QtMenuMirror mirror(program.menu(), nullptr, &program.qtTitles);
    QMenu* shown = &mirror.qmenu();
    if (depth != kTop) {
      QMenu* options = qtSubmenu(*shown, "Options");
      Q_EMIT options->aboutToShow();
      shown = qtSubmenu(*options, "Player");
      if (depth == kIgnore) {
        Q_EMIT shown->aboutToShow();
        shown = qtSubmenu(*shown, "Ignore");
      }
      if (!shown) {
        state.SkipWithError("no such sub-menu");
        break;
      }
      state.ResumeTiming();
      Q_EMIT shown->aboutToShow();
    }
    benchmark::DoNotOptimize(shown->sizeHint());
    program.menu().didClose();
  }
}

GtkWidget* gtkSubmenu(GtkWidget* menu, const char* title) {
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* child = children; child != nullptr && !found; child = child->next) {
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child->data));
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(child->data));
    if (submenu == nullptr || !GTK_IS_CONTAINER(box)) continue;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* part = parts; part != nullptr; part = part->next) {
      if (GTK_IS_LABEL(part->data) &&
          std::strcmp(gtk_label_get_text(GTK_LABEL(part->data)), title) == 0) {
        found = submenu;
      }
    }
    g_list_free(parts);
  }
  g_list_free(children);
  return found;
}

void gtkOpening(benchmark::State& state, Kind kind, Depth depth, bool first) {
  Program program(kind);
  for (auto _ : state) {
    if (first) program.gtkTitles = {};
    if (depth != kTop) state.PauseTiming();
    program.menu().willOpen();
    platform::GtkMenuMirror mirror(program.menu(), &program.gtkTitles);
    GtkWidget* shown = mirror.gtkMenu();
    if (depth != kTop) {
      GtkWidget* options = gtkSubmenu(shown, "Options");
      g_signal_emit_by_name(options, "show");
      shown = gtkSubmenu(options, "Player");
      if (depth == kIgnore) {
        g_signal_emit_by_name(shown, "show");
        shown = gtkSubmenu(shown, "Ignore");
      }
      if (!shown) {
        state.SkipWithError("no such sub-menu");
        break;
      }
      state.ResumeTiming();
      g_signal_emit_by_name(shown, "show");
    }
    GtkRequisition natural;
    gtk_widget_get_preferred_size(shown, nullptr, &natural);
    benchmark::DoNotOptimize(natural);
    program.menu().didClose();
  }
}

void registerAll(bool gtk) {
  const struct {
    Kind kind;
    const char* name;
  } kinds[] = {{kPlain, "plain"},    {kLong, "300chars"},  {kHuge, "10kB"},
               {kMarks, "550marks"}, {kMixed, "mixedRTL"}, {kIgnored, "allIgnored"}};
  const struct {
    Depth depth;
    const char* name;
  } depths[] = {{kTop, "Menu"}, {kPlayer, "Player"}, {kIgnore, "Ignore"}};
  for (const auto& kind : kinds) {
    for (const auto& depth : depths) {
      for (const bool first : {true, false}) {
        const std::string name =
            std::string(first ? "/First" : "/Later") + depth.name + "/" + kind.name;
        benchmark::RegisterBenchmark(("Qt" + name).c_str(), qtOpening, kind.kind, depth.depth,
                                     first)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        if (gtk) {
          benchmark::RegisterBenchmark(("Gtk" + name).c_str(), gtkOpening, kind.kind, depth.depth,
                                       first)
              ->Unit(benchmark::kMillisecond)
              ->MinTime(0.2);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool gtk = false;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtk") == 0) {
      gtk = true;
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int count = int(arguments.size());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(count, arguments.data());
  if (gtk && gtk_init_check(nullptr, nullptr) == FALSE) {
    std::fprintf(stderr, "GTK found no display: run under xvfb-run with GDK_BACKEND=x11\n");
    return 1;
  }
  registerAll(gtk);
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
