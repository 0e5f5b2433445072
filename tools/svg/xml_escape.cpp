/*
 * Escapes text for XML by giving AppendUtf8Escaped two callables, one that picks the characters to
 * treat and one that writes their replacement.
 */
#include "xml_escape.h"

#include "utf8_escape.h"

namespace tools {

void AppendXmlEscaped(std::u16string_view text, std::string& out) {
  AppendUtf8Escaped(
      text, out,
      [](char16_t c) {
        // Must name each character that has a case below.
        return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF || c == u'&' || c == u'<' ||
               c == u'>' || c == u'"' || c == u'\'';
      },
      [](char16_t c, std::string& to) {
        // A picked character without a case vanishes: 0x01 between "a" and "b" leaves "ab".
        switch (c) {
          case u'&':
            to += "&amp;";
            break;
          case u'<':
            to += "&lt;";
            break;
          case u'>':
            to += "&gt;";
            break;
          case u'"':
            to += "&quot;";
            break;
          case u'\'':
            to += "&apos;";
            break;
          default:
            break;  // not allowed in XML: dropped
        }
      });
}

}  // namespace tools
