#pragma once

#include <string>

namespace platform {

// What the program offers other programs of the session, which the desktop publishes on the
// session bus: a few commands and two values to read. The program sets the handler once its
// interface is up and takes it away before it goes; without one, calls find nobody.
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
  };

  void setHandler(Handler* handler) { mHandler = handler; }
  Handler* handler() const { return mHandler; }

 private:
  Handler* mHandler = nullptr;
};

}  // namespace platform
