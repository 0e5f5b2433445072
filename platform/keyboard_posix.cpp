// The keyboard on Linux and other POSIX systems.
#include "native.h"

namespace platform::native {

// No keyboard of its own here.
bool EscapeKeyDown() { return false; }

}  // namespace platform::native
