#pragma once

namespace platform::bench {

// The flooding player, in a child process: org.mpris.MediaPlayer2.flood on the session bus,
// playing; once a byte arrives on fd, it sends rate signals a second for seconds, PropertiesChanged
// with a new title and Seeked in turn, then stays quiet until it is ended. The exit status.
int floodFromPipe(int argc, char** argv, int fd, int rate, double seconds);

}  // namespace platform::bench
