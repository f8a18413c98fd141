#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace platform {

// The program's command line, read with Qt's parser before any display, bus or application
// object exists: the help and the version are answered at once, and anything it does not know
// is refused. It knows no option that changes how the strip runs.
class CommandLine {
 public:
  enum class Request { Run, Help, Version, Invalid };

  CommandLine(int argc, char** argv);
  explicit CommandLine(const QStringList& arguments);

  Request request() const { return mRequest; }
  // What was refused, in words, for Request::Invalid.
  const QString& error() const { return mError; }

  // Answers a request that needs no strip, on out or err; the exit status then, absent when the
  // program is to run.
  std::optional<int> answer(std::FILE* out, std::FILE* err) const;

  static QString usage();

 private:
  Request mRequest = Request::Run;
  QString mError;
};

}  // namespace platform
