// Formatting of one command line for the host.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "gaibu/util/myfunc.h"

/// The text without characters below U+0020, so that a text never breaks its
/// command into two lines of the file nor starts a command of its own.
inline std::u16string OneLine(std::u16string_view text) {
  std::u16string line;
  line.reserve(text.size());
  for (const char16_t c : text) {
    if (c >= u' ') line.push_back(c);
  }
  return line;
}

/// One command line: the key, then each value after one blank (a line without
/// key starts with its first value). A value that is not finite spoils the
/// line, which is then not to be sent: the host cannot read NAN or INF.
class TCommandLine {
 public:
  explicit TCommandLine(std::u16string_view key) {
    text_.reserve(48);
    text_.append(key);
  }

  TCommandLine& Num(double value) {
    if (!std::isfinite(value)) finite_ = false;
    Separate();
    AppendFloatText(text_, value);
    return *this;
  }
  TCommandLine& Int(std::int32_t value) {
    Separate();
    text_ += IntToText(value);
    return *this;
  }
  /// A text runs from a blank and a double quote to the end of the line.
  TCommandLine& Text(std::u16string_view text) {
    text_ += u" \"";
    text_ += OneLine(text);
    return *this;
  }

  bool Finite() const { return finite_; }
  const std::u16string& Str() const { return text_; }
  /// Hands the line over; the object is spent afterwards.
  std::u16string Take() { return std::move(text_); }

 private:
  void Separate() {
    if (!text_.empty()) text_ += u' ';
  }

  std::u16string text_;
  bool finite_ = true;
};
