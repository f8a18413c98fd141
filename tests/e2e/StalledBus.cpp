// A session bus that takes connections and does not answer, for the end-to-end tests:
//   lyrabar_e2e_stalled_bus SOCKET
//     listens on the Unix socket SOCKET, reads whatever its clients send and never writes
//   lyrabar_e2e_stalled_bus SOCKET REAL_SOCKET [--later-silent | --first-only | --hello-only]
//     the same until SIGUSR1; then every client, held or new, is joined to a fresh connection
//     to the bus at REAL_SOCKET, with what it sent so far, and the two talk through this one.
//     With --later-silent only the clients held until then are joined: later ones get silence.
//     With --first-only the first client is joined at once, and every later one gets silence.
//     With --hello-only every client is joined at once, but only its first message (the
//     greeting) reaches the bus: the bus answers Hello, and nothing after it.
// Prints a line for each client it takes ("held", "joined" or "silenced"), so that a test can
// tell how far its client has gone. Ends on SIGTERM or SIGINT; removes SOCKET then. Exits 2 on
// bad use, 1 when it cannot listen.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

int gSignalPipe[2] = {-1, -1};

void onSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

std::optional<sockaddr_un> unixAddress(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return std::nullopt;
  std::strcpy(address.sun_path, path);
  return address;
}

int listenOn(const char* path) {
  const auto address = unixAddress(path);
  if (!address) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connectTo(const char* path) {
  const auto address = unixAddress(path);
  if (!address) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// One client; until the bus is joined, what it sends is kept.
struct Client {
  int fd = -1;
  int bus = -1;
  std::string held;
  // --hello-only: what has come since the last whole step (the login lines, then the greeting),
  // and how far the client has got.
  std::string unsent;
  enum class Stage { Login, Greeting, Muted } stage = Stage::Login;
};

void closeClient(Client& client) {
  ::close(client.fd);
  if (client.bus >= 0) ::close(client.bus);
  client.fd = -1;
}

bool join(Client& client, const char* busPath) {
  client.bus = connectTo(busPath);
  if (client.bus < 0) return false;
  const bool sent = writeAll(client.bus, client.held.data(), client.held.size());
  client.held.clear();
  return sent;
}

// Moves what is waiting on from to to; false when either side is gone.
bool pass(int from, int to) {
  char buffer[65536];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  return to < 0 || writeAll(to, buffer, static_cast<size_t>(got));
}

// The size of the D-Bus message at the start of data, once all of its header is there.
std::optional<size_t> messageSize(const std::string& data) {
  if (data.size() < 16) return std::nullopt;
  const auto word = [&](size_t at) {
    const auto byte = [&](size_t index) {
      return static_cast<uint32_t>(uint8_t(data[at + index]));
    };
    return data[0] == 'l' ? byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24
                          : byte(3) | byte(2) << 8 | byte(1) << 16 | byte(0) << 24;
  };
  const size_t fields = (size_t{word(12)} + 7) / 8 * 8;
  return 16 + fields + word(4);
}

// --hello-only: passes the login and the first message on to the bus, and drops the rest.
bool passGreetingOnly(Client& client) {
  char buffer[65536];
  const ssize_t got = ::read(client.fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  if (client.stage == Client::Stage::Muted) return true;
  client.unsent.append(buffer, static_cast<size_t>(got));
  // The login is a conversation: each line goes on as it comes, up to the one that ends it.
  while (client.stage == Client::Stage::Login) {
    const size_t end = client.unsent.find("\r\n");
    if (end == std::string::npos) return true;
    const bool last = client.unsent.compare(0, end, "BEGIN") == 0;
    if (!writeAll(client.bus, client.unsent.data(), end + 2)) return false;
    client.unsent.erase(0, end + 2);
    if (last) client.stage = Client::Stage::Greeting;
  }
  const std::optional<size_t> size = messageSize(client.unsent);
  if (!size || client.unsent.size() < *size) return true;
  client.stage = Client::Stage::Muted;
  const bool sent = writeAll(client.bus, client.unsent.data(), *size);
  client.unsent.clear();
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  const auto option = [&](const char* name) {
    return argc == 4 && std::strcmp(argv[3], name) == 0;
  };
  const bool firstOnly = option("--first-only");
  const bool laterSilent = firstOnly || option("--later-silent");
  const bool helloOnly = option("--hello-only");
  if (argc != 2 && argc != 3 && !laterSilent && !helloOnly) {
    std::fprintf(stderr,
                 "usage: %s SOCKET [REAL_SOCKET [--later-silent | --first-only | --hello-only]]\n",
                 argv[0]);
    return 2;
  }
  const char* socketPath = argv[1];
  const char* busPath = argc >= 3 ? argv[2] : nullptr;
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGUSR1}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  const int listener = listenOn(socketPath);
  if (listener < 0) {
    std::perror("lyrabar_e2e_stalled_bus: listen");
    return 1;
  }

  std::vector<Client> clients;
  bool released = helloOnly;
  bool firstTaken = false;
  for (;;) {
    std::vector<pollfd> fds{{gSignalPipe[0], POLLIN, 0}, {listener, POLLIN, 0}};
    for (const Client& client : clients) {
      fds.push_back({client.fd, POLLIN, 0});
      if (client.bus >= 0) fds.push_back({client.bus, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;

    if (fds[0].revents & POLLIN) {
      char signal = 0;
      bool stop = false;
      while (::read(gSignalPipe[0], &signal, 1) == 1) {
        if (signal == SIGUSR1 && busPath && !released) {
          released = true;
          for (Client& client : clients) {
            if (join(client, busPath)) {
              std::printf("joined\n");
            } else {
              closeClient(client);
            }
          }
          std::fflush(stdout);
        } else if (signal != SIGUSR1) {
          stop = true;
        }
      }
      if (stop) break;
    }
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        Client client;
        client.fd = fd;
        const bool joinNow = (released && !laterSilent) || (firstOnly && !firstTaken);
        firstTaken = true;
        if (firstOnly) released = true;
        if (joinNow && !join(client, busPath)) {
          closeClient(client);
        } else {
          std::printf("%s\n", joinNow ? "joined" : released ? "silenced" : "held");
          std::fflush(stdout);
          clients.push_back(std::move(client));
        }
      }
    }
    for (size_t index = 2; index < fds.size(); ++index) {
      if (fds[index].revents == 0) continue;
      for (Client& client : clients) {
        if (client.fd < 0) continue;
        bool alive = true;
        if (fds[index].fd == client.fd) {
          if (client.bus >= 0) {
            alive = helloOnly ? passGreetingOnly(client) : pass(client.fd, client.bus);
          } else {
            char buffer[4096];
            const ssize_t got = ::read(client.fd, buffer, sizeof buffer);
            alive = got > 0;
            // Kept only while it may still be joined, so a silenced client cannot fill the memory.
            if (alive && busPath && !released) client.held.append(buffer, static_cast<size_t>(got));
          }
        } else if (fds[index].fd == client.bus) {
          alive = pass(client.bus, client.fd);
        } else {
          continue;
        }
        if (!alive) closeClient(client);
        break;
      }
    }
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
  }
  for (Client& client : clients) closeClient(client);
  ::close(listener);
  ::unlink(socketPath);
  return 0;
}
