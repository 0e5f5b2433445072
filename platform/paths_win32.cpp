// File names on Windows: the separator.
#include "gaibu/platform/system.h"

namespace platform {

char16_t PathSeparator() { return u'\\'; }

}  // namespace platform
