#pragma once

namespace platform {

// The program's loaded interface: the objects it creates and connects, told when loading is
// complete and when the application has finished launching. Destroyed when the program ends.
class InterfaceFile {
 public:
  virtual ~InterfaceFile() = default;
  virtual void awakeFromNib() = 0;
  virtual void applicationDidFinishLaunching() = 0;
};

}  // namespace platform
