// The keyboard on Windows: the Esc key as it stands.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "native.h"

namespace platform::native {

bool EscapeKeyDown() { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

}  // namespace platform::native
