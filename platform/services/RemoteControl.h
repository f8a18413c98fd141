#pragma once

#include <functional>
#include <string>

namespace platform {

// What the program offers other programs of the session, which the desktop publishes on the
// session bus: a few commands and the values of what the strip shows. The program sets the
// handler once its interface is up and takes it away before it goes; without one, calls find
// nobody. It tells valuesMayHaveChanged() whenever what it shows may have changed, as often as
// it likes: the desktop compares, and tells others only of values that did change.
class RemoteControl {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void playPause() = 0;
    virtual void nextTrack() = 0;
    virtual void previousTrack() = 0;
    // The choice of player moves on to the next running one, as the Player sub-menu lists them.
    virtual void nextPlayer() = 0;
    // The followed player's name, as the choice of player knows it; empty for none.
    virtual std::string followedPlayer() const = 0;
    // The title the strip shows; empty for none.
    virtual std::string shownTitle() const = 0;
    // The artist and the album as the strip knows them (a stream's station as its album),
    // whether or not it shows them; empty for none.
    virtual std::string shownArtist() const { return {}; }
    virtual std::string shownAlbum() const { return {}; }
    // What the strip shows in one line: the title, then the artist and the album where they
    // are shown, apart by dashes; empty while it shows only the note.
    virtual std::string shownText() const { return shownTitle(); }
    // "Playing", "Paused" or "Stopped" for the followed player; empty for none.
    virtual std::string playbackState() const { return {}; }
  };

  void setHandler(Handler* handler) {
    mHandler = handler;
    valuesMayHaveChanged();
  }
  Handler* handler() const { return mHandler; }

  // Who is told of a possible change: the desktop's side, while it publishes the values.
  void setChangeListener(std::function<void()> listener) { mChangeListener = std::move(listener); }
  void valuesMayHaveChanged() const {
    if (mChangeListener) mChangeListener();
  }

 private:
  Handler* mHandler = nullptr;
  std::function<void()> mChangeListener;
};

}  // namespace platform
