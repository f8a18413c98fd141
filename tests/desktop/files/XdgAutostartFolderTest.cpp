/*
 * Checks, against real files in a temporary folder, that a folder of desktop entries works as a
 * list of login items: entries are read, written for a program, removed and watched for changes.
 * The fixture gives paths and file helpers, and the tests build an XdgAutostartFolder over them.
 * Written entries are also loaded and started by GIO, so a reader other than the list judges them.
 * The tests of changes turn two loops together: Qt's, which brings the watcher's report, and a
 * RunLoop on a ManualClock, which calls the observer. That observer, noteSize, records snapshot
 * sizes in a Seen.
 */
#include <gtest/gtest.h>

// GLib before Qt: Qt's keyword macros break GLib's headers.
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/files/XdgAutostartFolder.h"
#include "platform/desktop/files/XdgLoginItemsFactory.h"
#include "platform/foundation/RunLoop.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// Setting up makes only the temporary root, not the autostart folder. That comes from write() or
// from the list under test, so a test can begin without one.
class XdgAutostartFolderTest : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return root.filePath(relative); }
  std::string folderPath() const { return path(QStringLiteral("autostart")).toStdString(); }

  // Makes the missing parent folders first, so writing an entry can also be what creates the
  // autostart folder. An existing file is truncated and rewritten in place, not replaced by a new
  // one. A failed assertion here ends only this helper, not the test that called it.
  void write(const QString& relative, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // A file that cannot be opened gives a marker text instead of an empty array, so a comparison
  // does not take it for an empty file.
  QByteArray read(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  }
  // Hidden names are included so that a temporary file left under a dot name would show up. A
  // missing folder gives an empty list too.
  QStringList entries() const {
    return QDir(path(QStringLiteral("autostart")))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // Keeps the order of the snapshot and does not sort, so comparing the result also checks the
  // order of the list.
  std::vector<std::string> names(const XdgAutostartFolder& list) const {
    std::vector<std::string> result;
    for (const auto& item : list.copySnapshot()) result.push_back(item->identifier());
    return result;
  }

  // Lives as long as the fixture, which gtest makes anew for each test, and deletes its folder
  // with everything in it when destroyed.
  QTemporaryDir root;
};

// An entry that is listed and one that has a location are different things: broken entries keep
// their place in the list but resolve to nothing, while hidden ones are not listed at all.
TEST_F(XdgAutostartFolderTest, EntriesReadInFileNameOrderAndBrokenOnesHaveNoLocation) {
  ASSERT_TRUE(root.isValid());
  struct Case {
    const char* name;
    QByteArray text;
    std::optional<std::string> location;  // absent: not an entry at all, or no location
  };
  // The text begins with a zero byte, so a QByteArray made from the bare pointer would be empty.
  // The length is therefore passed along, less one for the terminator.
  static constexpr char kGarbage[] = "\x00\xff\xfe not a key file\n[[[";
  // The location is the first word of Exec, with its quotes taken off and %% read as one percent
  // sign: "/usr/bin/pct%%sign %f" gives /usr/bin/pct%sign. A lone %f or an empty quoted word
  // leaves no program, while a relative name is returned as it stands.
  const Case cases[] = {
      {"b.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/b --flag %U\n", "/usr/bin/b"},
      {"a.desktop", "[Desktop Entry]\nExec=\"/usr/bin/a\"\nHidden=false\n", "/usr/bin/a"},
      {"Z.desktop", "[Desktop Entry]\nExec=/usr/bin/pct%%sign %f\n", "/usr/bin/pct%sign"},
      {"hidden.desktop", "[Desktop Entry]\nExec=/usr/bin/hidden\nHidden=true\n", std::nullopt},
      {"no-exec.desktop", "[Desktop Entry]\nName=Nothing\n", std::nullopt},
      {"empty-exec.desktop", "[Desktop Entry]\nExec=\n", std::nullopt},
      {"only-code.desktop", "[Desktop Entry]\nExec=%f\n", std::nullopt},
      {"empty-program.desktop", "[Desktop Entry]\nExec=\"\" arg\n", std::nullopt},
      {"unterminated.desktop", "[Desktop Entry]\nExec=\"/usr/bin/open\n", std::nullopt},
      {"other-group.desktop", "[Something Else]\nExec=/usr/bin/other\n", std::nullopt},
      {"garbage.desktop", QByteArray(kGarbage, sizeof kGarbage - 1), std::nullopt},
      {"relative.desktop", "[Desktop Entry]\nExec=lyrabar\n", "lyrabar"},
      {"notes.txt", "[Desktop Entry]\nExec=/usr/bin/notes\n", std::nullopt},
  };
  for (const Case& c : cases) write(QStringLiteral("autostart/") + c.name, c.text);
  // Not a file one can read: a folder, a dangling link and a pipe that nobody writes to.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("autostart/folder.desktop"))));
  ASSERT_TRUE(
      QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("autostart/link.desktop"))));
  // An ordinary open for reading waits until a pipe has a writer, so a list that opened it that
  // way would hang here.
  ASSERT_EQ(
      ::mkfifo(path(QStringLiteral("autostart/pipe.desktop")).toLocal8Bit().constData(), 0600), 0);

  XdgAutostartFolder list(folderPath());
  // The order is by bytes, which puts "Z" before "a". The hidden entry, notes.txt and the folder
  // are missing from the list, while the dangling link and the pipe are in it.
  EXPECT_EQ(names(list),
            (std::vector<std::string>{"Z.desktop", "a.desktop", "b.desktop", "empty-exec.desktop",
                                      "empty-program.desktop", "garbage.desktop", "link.desktop",
                                      "no-exec.desktop", "only-code.desktop", "other-group.desktop",
                                      "pipe.desktop", "relative.desktop", "unterminated.desktop"}));
  for (const auto& item : list.copySnapshot()) {
    // Stays empty for the link and the pipe, which have no row in the table, so they are expected
    // to have no location.
    std::optional<std::string> expected;
    for (const Case& c : cases) {
      if (item->identifier() == c.name) expected = c.location;
    }
    const std::optional<FileURL> location = list.resolveItem(*item);
    EXPECT_EQ(location ? std::optional(location->path()) : std::nullopt, expected)
        << item->identifier();
  }

  // An item of another list names nothing here, even with a name that exists.
  XdgAutostartFolder elsewhere(path(QStringLiteral("elsewhere")).toStdString());
  const SharedFileListItem foreign(elsewhere, "a.desktop");
  EXPECT_FALSE(list.resolveItem(foreign));
  list.removeItem(foreign);
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("autostart/a.desktop"))));
}

TEST_F(XdgAutostartFolderTest, AMissingOrUnusableFolderHoldsNothing) {
  XdgAutostartFolder missing(folderPath());
  EXPECT_TRUE(missing.copySnapshot().empty());
  // A plain file stands where the folder should be: reading must give an empty list, and inserting
  // must return null.
  write(QStringLiteral("file-not-folder"), "[Desktop Entry]\nExec=/usr/bin/x\n");
  XdgAutostartFolder notAFolder(path(QStringLiteral("file-not-folder")).toStdString());
  EXPECT_TRUE(notAFolder.copySnapshot().empty());
  EXPECT_EQ(notAFolder.insertItemURLBeforeFirst(FileURL::fileURLWithPath("/usr/bin/x")), nullptr);
}

// Every path, however awkward, is written so that the desktop starts exactly that program: each
// one is a script that notes the name it was started by, and GIO launches the written entry.
TEST_F(XdgAutostartFolderTest, WrittenEntriesStartExactlyTheProgram) {
  ASSERT_TRUE(root.isValid());
  // "\\n" in the fifth name is a backslash and an n, not a line break. The literal with hex
  // escapes is split because the "e" would otherwise be read as one more digit of \x9F.
  const char* const programs[] = {
      "plain",
      "with  two spaces",
      "double\"quote",
      "dollar$HOME and ${HOME}",
      "back\\slash\\n and trailing\\",
      "back`tick`",
      "single'quote",
      ("Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x99\xAB"),
      "semi;colon=equals#hash",
      "glob*?[x]~ & | < > ( )",
  };
  const QString marker = path(QStringLiteral("started"));
  XdgAutostartFolder list(folderPath());
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    const QString program = path(QStringLiteral("bin/") + QString::fromUtf8(name));
    // The script writes $0, the path it was started by, without a line break. It writes to a
    // second file and renames that, so the marker never appears half written.
    write(QStringLiteral("bin/") + QString::fromUtf8(name),
          "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.toUtf8() + ".part' && mv '" +
              marker.toUtf8() + ".part' '" + marker.toUtf8() + "'\n");
    // Without the execute permission GIO would treat the TryExec program as missing and refuse to
    // load the entry.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const FileURL url = FileURL::fileURLWithPath(program.toStdString());

    const auto item = list.insertItemURLBeforeFirst(url);
    ASSERT_NE(item, nullptr);
    // The escaping done for the file must be undone on reading, so the item resolves to the very
    // URL that was inserted.
    EXPECT_EQ(list.resolveItem(*item), url);
    const std::string entry = folderPath() + "/" + item->identifier();
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr) << read(QStringLiteral("autostart/") +
                                     QString::fromStdString(item->identifier()))
                                    .toStdString();
    // The marker of the previous round has to go first, or the wait below would end at once on the
    // old note.
    QFile::remove(marker);
    GError* error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    ASSERT_TRUE(launched) << (error ? error->message : "");
    ASSERT_TRUE(test::pollEventLoop([&] { return QFile::exists(marker); }));
    EXPECT_EQ(read(QStringLiteral("started")), program.toUtf8());
    // With the program gone, as after an uninstall, the desktop passes over the entry.
    ASSERT_TRUE(QFile::remove(program));
    // GIO looks for the TryExec program while it loads an entry, so the entry is loaded a second
    // time instead of asking the first object again.
    GDesktopAppInfo* orphan = g_desktop_app_info_new_from_filename(entry.c_str());
    EXPECT_EQ(orphan, nullptr) << "TryExec does not name the program";
    if (orphan) g_object_unref(orphan);
    // Frees the name for the next program and lets the check after the loop expect an empty
    // folder.
    list.removeItem(*item);
  }
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(XdgAutostartFolderTest, AnEntryIsAPlainDesktopEntryUnderAFreeName) {
  // Someone else's entry holds the first name; a hidden entry still holds it.
  write(QStringLiteral("autostart/lyrabar.desktop"),
        "[Desktop Entry]\nExec=/usr/bin/x\nHidden=true\n");
  XdgAutostartFolder list(folderPath());
  const auto item = list.insertItemURLBeforeFirst(FileURL::fileURLWithPath("/opt/a b/c\"d\\e"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->identifier(), "lyrabar-2.desktop");
  EXPECT_EQ(read(QStringLiteral("autostart/lyrabar-2.desktop")),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Lyrabar\n"
            "Comment=Shows the playing track in the panel\n"
            "Comment[de]=Zeigt das laufende Stück in der Leiste\n"
            "Comment[fr]=Affiche le morceau en cours dans le panneau\n"
            "Exec=\"/opt/a b/c\\\\\"d\\\\\\\\e\"\n"
            "TryExec=/opt/a b/c\"d\\\\e\n"
            "Terminal=false\n");
  // The entry that already held the name must keep its exact text, including the Hidden line.
  EXPECT_EQ(read(QStringLiteral("autostart/lyrabar.desktop")),
            "[Desktop Entry]\nExec=/usr/bin/x\nHidden=true\n");
  EXPECT_EQ(entries(), (QStringList{"lyrabar-2.desktop", "lyrabar.desktop"}))
      << "no temporary file is left beside them";
}

TEST_F(XdgAutostartFolderTest, MissingFoldersAreCreatedPrivate) {
  const std::string folder = path(QStringLiteral("config/deep/autostart")).toStdString();
  XdgAutostartFolder list(folder);
  ASSERT_NE(list.insertItemURLBeforeFirst(FileURL::fileURLWithPath("/usr/bin/x")), nullptr);
  // Every level that had to be made is checked, not just the last. With a usual umask of 022,
  // folders made with default permissions would come out as 0755.
  for (const char* created : {"config", "config/deep", "config/deep/autostart"}) {
    struct stat info {};
    ASSERT_EQ(::stat(path(QString::fromLatin1(created)).toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
  }
}

TEST_F(XdgAutostartFolderTest, ProgramsNoEntryCanNameSafelyAreRefused) {
  XdgAutostartFolder list(folderPath());
  // Refused are paths that are empty or not absolute, contain control characters, are not valid
  // UTF-8 or contain a percent sign. The explicit length of 13 keeps the text behind the zero
  // byte: 8 characters, the zero and 4 more. Percent signs are refused even though the list reads
  // %% in entries written by others.
  for (const std::string& program :
       {std::string(), std::string("relative/lyrabar"), std::string("lyrabar"),
        std::string("/opt/new\nline"), std::string("/opt/carriage\rreturn"),
        std::string("/opt/tab\there"), std::string("/opt/delete\x7f"),
        std::string("/opt/nul\0byte", 13), std::string("/opt/bad\xff utf-8"),
        std::string("/opt/percent%f"), std::string("/opt/100%")}) {
    EXPECT_EQ(list.insertItemURLBeforeFirst(FileURL::fileURLWithPath(program)), nullptr) << program;
  }
  // The program must be checked before any folder is made, since a refused insertion may leave no
  // trace.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("autostart")))) << "nothing was written";
}

TEST_F(XdgAutostartFolderTest, RemovingDeletesOnlyThatEntry) {
  const QByteArray other = "[Desktop Entry]\nExec=/usr/bin/other\n";
  write(QStringLiteral("autostart/other.desktop"), other);
  write(QStringLiteral("autostart/alpha.desktop"), other);
  XdgAutostartFolder list(folderPath());
  const auto item = list.insertItemURLBeforeFirst(FileURL::fileURLWithPath("/usr/bin/lyrabar"));
  ASSERT_NE(item, nullptr);
  // Despite the name of the insert method, the new entry does not come first: it is sorted in
  // between alpha and other.
  EXPECT_EQ(names(list),
            (std::vector<std::string>{"alpha.desktop", "lyrabar.desktop", "other.desktop"}))
      << "the new entry takes its place by name";
  list.removeItem(*item);
  // The second removal finds the file already gone and must do nothing, least of all take away
  // another entry.
  list.removeItem(*item);
  EXPECT_EQ(entries(), (QStringList{"alpha.desktop", "other.desktop"}));
  EXPECT_EQ(read(QStringLiteral("autostart/other.desktop")), other);
}

TEST_F(XdgAutostartFolderTest, TheFolderComesFromTheEnvironmentWhenUsable) {
  // An optional keeps a variable that was unset apart from one set to an empty text, so the right
  // state can be put back at the end.
  const std::optional<QByteArray> saved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                              ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                                              : std::nullopt;
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/tester");
  // Only an absolute XDG_CONFIG_HOME counts. Unset, empty and relative values all fall back to
  // .config under HOME.
  const std::pair<std::optional<QByteArray>, std::string> cases[] = {
      {std::nullopt, "/home/tester/.config/autostart"},
      {QByteArray(""), "/home/tester/.config/autostart"},
      {QByteArray("relative/config"), "/home/tester/.config/autostart"},
      {QByteArray("/srv/config"), "/srv/config/autostart"},
  };
  for (const auto& [value, expected] : cases) {
    if (value) {
      qputenv("XDG_CONFIG_HOME", *value);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(XdgAutostartFolder::defaultFolder(), expected);
    const auto made = XdgLoginItemsFactory().createSessionLoginItems();
    ASSERT_NE(made, nullptr);
    // The cast is not checked at run time, so it holds only while the factory makes an
    // XdgAutostartFolder.
    EXPECT_EQ(static_cast<XdgAutostartFolder&>(*made).folder(), expected);
  }
  qputenv("HOME", savedHome);
  if (saved) {
    qputenv("XDG_CONFIG_HOME", *saved);
  } else {
    qunsetenv("XDG_CONFIG_HOME");
  }
}

// What the observer saw of the list each time it was called.
struct Seen {
  std::vector<std::size_t> sizes;
};
// The context is the Seen handed to addObserver. The snapshot is taken inside the call, so the
// recorded size shows what an observer can read at the moment it is told.
void noteSize(SharedFileList& list, void* context) {
  static_cast<Seen*>(context)->sizes.push_back(list.copySnapshot().size());
}

TEST_F(XdgAutostartFolderTest, ChangesByAnyoneReachTheObserverInTheDefaultMode) {
  ManualClock clock;
  RunLoop loop(clock);
  Seen seen;
  XdgAutostartFolder list(folderPath());  // the folder does not exist yet
  list.addObserver(loop, TimerMode::Default, noteSize, &seen);
  // Turns the Qt event loop until the file watcher's report has been delivered and the observer
  // saw the list as expected.
  const auto observerSees = [&](std::size_t size) {
    return test::pollEventLoop([&] {
      // Moves the clock by no time at all, just to let the RunLoop deliver what is waiting.
      // Turning Qt's loop alone would never reach the observer.
      clock.advance(0, loop);
      // Only the last size counts, so further calls on the way to it do no harm. The test for
      // empty must come first because back() needs an element.
      return !seen.sizes.empty() && seen.sizes.back() == size;
    });
  };

  write(QStringLiteral("autostart/one.desktop"), "[Desktop Entry]\nExec=/usr/bin/one\n");
  EXPECT_TRUE(observerSees(1)) << "a folder made later is seen";
  write(QStringLiteral("autostart/two.desktop"), "[Desktop Entry]\nExec=/usr/bin/two\n");
  EXPECT_TRUE(observerSees(2));
  {
    // Rewritten in place: no entry of the folder changes, only the file.
    QFile file(path(QStringLiteral("autostart/two.desktop")));
    // Appending keeps the entry's text, and the added line falls into its [Desktop Entry] group.
    // The entry becomes hidden and the count drops from 2 to 1. The block closes the file, and so
    // writes it out, before the wait begins.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
  }
  EXPECT_TRUE(observerSees(1));

  // Held while a menu is tracked, delivered once the loop is back in the default mode. An
  // observer of the common modes shows when the report has come.
  Seen tracking;
  list.addObserver(loop, TimerMode::Common, noteSize, &tracking);
  loop.setCurrentMode(RunLoopMode::EventTracking);
  // Counted after the mode changed and before the file goes, so any call of the default mode
  // observer during tracking shows as a difference.
  const std::size_t calls = seen.sizes.size();
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("autostart/one.desktop"))));
  ASSERT_TRUE(test::pollEventLoop([&] {
    clock.advance(0, loop);
    // Zero, although two.desktop is still in the folder: it was hidden above, and one.desktop is
    // now removed.
    return !tracking.sizes.empty() && tracking.sizes.back() == 0;
  }));
  EXPECT_EQ(seen.sizes.size(), calls);
  loop.setCurrentMode(RunLoopMode::Default);
  EXPECT_TRUE(observerSees(0));

  ASSERT_TRUE(QDir(path(QStringLiteral("autostart"))).removeRecursively());
  // The list already held nothing, so its size cannot show this change. The number of calls is
  // compared instead.
  const std::size_t beforeRemoval = seen.sizes.size();
  EXPECT_TRUE(test::pollEventLoop([&] {
    clock.advance(0, loop);
    return seen.sizes.size() > beforeRemoval;
  })) << "the folder's going is a change too";
}

// A folder whose parents are missing too is seen once it is made, however many levels at once,
// and an entry put in place by renaming, as editors save, is a change like any other.
TEST_F(XdgAutostartFolderTest, AFolderMadeLevelsBelowAMissingOneIsSeen) {
  ManualClock clock;
  RunLoop loop(clock);
  Seen seen;
  XdgAutostartFolder list(path(QStringLiteral("config/deep/autostart")).toStdString());
  list.addObserver(loop, TimerMode::Default, noteSize, &seen);
  const auto observerSees = [&](std::size_t size) {
    return test::pollEventLoop([&] {
      clock.advance(0, loop);
      return !seen.sizes.empty() && seen.sizes.back() == size;
    });
  };
  // No loop is turned between these steps, so by the time a report is handled all three levels and
  // the entry already exist.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("config"))));
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("config/deep"))));
  write(QStringLiteral("config/deep/autostart/one.desktop"),
        "[Desktop Entry]\nExec=/usr/bin/one\n");
  EXPECT_TRUE(observerSees(1));
  // Written outside the autostart folder, so the entry arrives there complete, by the rename
  // alone.
  write(QStringLiteral("config/two.part"), "[Desktop Entry]\nExec=/usr/bin/two\n");
  ASSERT_TRUE(QFile::rename(path(QStringLiteral("config/two.part")),
                            path(QStringLiteral("config/deep/autostart/two.desktop"))));
  EXPECT_TRUE(observerSees(2));
}

// Every entry touched at once (as a sync tool or a backup restore does) is one change: the folder
// is read once more, and no turn of the event loop takes long on the way. Watching each report
// by itself took tens of seconds here.
TEST_F(XdgAutostartFolderTest, ABurstOfChangesIsReadOnceAndTheLoopStaysResponsive) {
  constexpr int kEntries = 2000;
  for (int i = 0; i < kEntries; ++i) {
    write(QStringLiteral("autostart/e%1.desktop").arg(i),
          "[Desktop Entry]\nExec=/usr/bin/e" + QByteArray::number(i) + "\n");
  }
  ManualClock clock;
  RunLoop loop(clock);
  Seen seen;
  XdgAutostartFolder list(folderPath());
  list.addObserver(loop, TimerMode::Default, noteSize, &seen);
  ASSERT_EQ(list.copySnapshot().size(), std::size_t(kEntries));
  // Adding the observer and taking the snapshot cost one reading together. The count of 2 expected
  // at the end builds on this.
  ASSERT_EQ(list.folderReads(), 1u);

  // UTIME_NOW in the nanoseconds field asks for the current time. Only the times of the files
  // change, so the list still has 2000 entries afterwards.
  const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  for (int i = 0; i < kEntries; ++i) {
    const QByteArray file = path(QStringLiteral("autostart/e%1.desktop").arg(i)).toLocal8Bit();
    ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), now, 0), 0);
  }
  // Turns the loops until the report has come, and a while after it for any late one.
  qint64 longestTurnMs = 0;
  // Empty until the observer is first called, then 200 ms are allowed for a second report, which
  // would add another size and fail the test. If no report comes, the limit below ends the loop.
  std::optional<QDeadlineTimer> settle;
  const QDeadlineTimer limit(std::chrono::seconds(60));
  QTimer tick;
  // Processing with WaitForMoreEvents sleeps until something happens. The timer wakes it every 10
  // ms, so the RunLoop is turned and the deadlines are looked at even when no file event comes.
  tick.start(10);
  while (!limit.hasExpired() && !(settle && settle->hasExpired())) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    clock.advance(0, loop);
    longestTurnMs = std::max(longestTurnMs, turn.elapsed());
    if (!settle && !seen.sizes.empty()) settle = QDeadlineTimer(std::chrono::milliseconds(200));
  }
  // Exactly one call, which saw all 2000 entries. A call for each file, or one in the middle of
  // the burst with a second after it, would make the vector longer.
  EXPECT_EQ(seen.sizes, (std::vector<std::size_t>{std::size_t(kEntries)}));
  EXPECT_EQ(list.folderReads(), 2u) << "one reading for the whole burst";
  EXPECT_LT(longestTurnMs, 1000) << "the loop was held up";
}

TEST_F(XdgAutostartFolderTest, AnUnreadableEntryIsReportedOnceAndNotAtEveryChange) {
  write(QStringLiteral("autostart/broken.desktop"), "\xff\xfe[[[ not a key file");
  write(QStringLiteral("autostart/fine.desktop"), "[Desktop Entry]\nExec=/usr/bin/fine\n");
  ManualClock clock;
  RunLoop loop(clock);
  Seen seen;
  XdgAutostartFolder list(folderPath());
  list.addObserver(loop, TimerMode::Default, noteSize, &seen);

  // Capturing must begin before the folder is first read, because the one message is expected from
  // that reading.
  testing::internal::CaptureStderr();
  EXPECT_EQ(list.copySnapshot().size(), 2u);
  for (int change = 0; change < 3; ++change) {
    write(QStringLiteral("autostart/fine.desktop"),
          "[Desktop Entry]\nExec=/usr/bin/fine" + QByteArray::number(change) + "\n");
    // The list has 2 entries after each change, so a new call is the sign that the change arrived.
    // Waiting for it in each round keeps the three changes from being merged into one reading.
    const std::size_t reports = seen.sizes.size();
    ASSERT_TRUE(test::pollEventLoop([&] {
      clock.advance(0, loop);
      return seen.sizes.size() > reports;
    }));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  // The first snapshot and one reading for each of the three changes.
  EXPECT_EQ(list.folderReads(), 4u);
  const std::string line =
      "lyrabar: cannot read the autostart entry " + folderPath() + "/broken.desktop\n";
  // The whole output is compared, so a repeated message or any other line would fail, though the
  // broken entry was there at all four readings.
  EXPECT_EQ(said, line);
}

}  // namespace
}  // namespace platform
