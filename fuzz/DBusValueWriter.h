#pragma once

#include <dbus/dbus.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace platform::fuzz {

// Writes D-Bus values of any type and nesting, as the fuzzer's bytes choose them, into a
// message being built with libdbus. Everything written is valid on the wire (UTF-8 text,
// well-formed paths and signatures, nesting within the protocol's limits), so the receiving
// end reads it rather than dropping the connection. Unix file descriptors are left out.
class DBusValueWriter {
 public:
  explicit DBusValueWriter(FuzzedDataProvider& input) : mInput(input) {}

  void append(DBusMessageIter* into);

 private:
  struct Type {
    char code;  // a D-Bus type code; DBUS_TYPE_DICT_ENTRY stands for a whole "a{..}"
    std::vector<Type> members;
  };

  Type chooseType(int depth, int& budget);
  Type chooseBasicType();
  static std::string signature(const Type& type);
  void write(const Type& type, DBusMessageIter* into, int depth);
  void writeBasic(char code, DBusMessageIter* into);
  std::string text();
  std::string objectPath();
  std::string signatureText();

  FuzzedDataProvider& mInput;
};

}  // namespace platform::fuzz
