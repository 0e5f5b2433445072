// Text as XML character data, for the picture's texts, labels and title.
#pragma once

#include <string>
#include <string_view>

namespace tools {

/// Appends the text as UTF-8 character data for XML: & < > " ' escaped, and
/// characters that XML 1.0 does not allow (control characters other than tab,
/// LF and CR, lone surrogates, U+FFFE and U+FFFF) dropped.
void AppendXmlEscaped(std::u16string_view text, std::string& out);

}  // namespace tools
