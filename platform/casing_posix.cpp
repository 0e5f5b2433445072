// Upper-casing by the user's locale on Linux and other POSIX systems.
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "gaibu/platform/native_text.h"

namespace platform {

std::u16string UpperCase(std::u16string_view text) {
  // The user's locale as the environment gives it, taken once.
  static const locale_t userLocale = [] {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // A locale without Unicode (the plain C locale of a bare environment) knows
    // no casing beyond ASCII; the Unicode C locale stands in for it.
    if (loc != static_cast<locale_t>(0) && std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") != 0) {
      freelocale(loc);
      loc = static_cast<locale_t>(0);
    }
    if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
  }();
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - u'a' + u'A');
    } else if (c >= 0x80 && userLocale != static_cast<locale_t>(0)) {
      const wint_t upper = towupper_l(static_cast<wint_t>(c), userLocale);
      if (upper < 0x10000 && !(upper >= 0xD800 && upper <= 0xDFFF)) c = static_cast<char16_t>(upper);
    }
  }
  return result;
}

}  // namespace platform
