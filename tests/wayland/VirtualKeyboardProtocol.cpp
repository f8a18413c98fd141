// The protocol's glue from wayland-scanner, compiled as C++ with the rest of the client: the
// header's extern "C" declarations come first, so that the tables defined after them keep
// external linkage.
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include "virtual-keyboard-unstable-v1-protocol.c"
