#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace platform {

// The program's command line, read with Qt's parser before any display, bus or application
// object exists: the help and the version are answered at once, a command for the running
// instance is named, as is following it (--watch), and anything it does not know is refused. It
// knows no option that changes how the strip runs.
class CommandLine {
 public:
  enum class Request { Run, Help, Version, Remote, Watch, Invalid };

  CommandLine(int argc, char** argv);
  explicit CommandLine(const QStringList& arguments);

  Request request() const { return mRequest; }
  // What was refused, in words, for Request::Invalid.
  const QString& error() const { return mError; }
  // The method of the running instance to call, for Request::Remote.
  const QString& remoteMethod() const { return mRemoteMethod; }
  // For Request::Watch: one JSON object a line rather than plain text.
  bool json() const { return mJson; }

  // Answers a request that needs neither strip nor bus, on out or err; the exit status then,
  // absent when the program is to run or to call the running instance.
  std::optional<int> answer(std::FILE* out, std::FILE* err) const;

  static QString usage();

 private:
  Request mRequest = Request::Run;
  QString mError;
  QString mRemoteMethod;
  bool mJson = false;
};

}  // namespace platform
