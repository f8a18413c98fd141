#include "platform/desktop/files/DesktopEntryExec.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Inside the double quotes the rules reserve four characters, each written after a backslash; a
// reader that follows them (and not only GIO's, which takes a bare "$" as it stands) must read
// back the program itself.
TEST(DesktopEntryExecTest, EachReservedCharacterIsEscapedInsideTheQuotes) {
  const struct {
    std::string program;
    std::string line;
  } cases[] = {
      {"/opt/pay$day/run", R"("/opt/pay\$day/run")"},  {"/opt/$HOME", R"("/opt/\$HOME")"},
      {"/opt/tick`tock", R"("/opt/tick\`tock")"},      {R"(/opt/say "hi")", R"("/opt/say \"hi\"")"},
      {R"(/opt/back\slash)", R"("/opt/back\\slash")"}, {"/opt/plain name", R"("/opt/plain name")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopEntryExec::lineForProgram(c.program), c.line) << c.program;
    EXPECT_EQ(DesktopEntryExec::programOfLine(c.line), c.program) << c.line;
  }
}

}  // namespace
}  // namespace platform
