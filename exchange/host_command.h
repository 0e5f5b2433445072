// Formatting of one command line for the host.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "gaibu/util/myfunc.h"

// The exchange library's own names, out of the way of a tool author's.
namespace exchange {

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
///
/// The line is built in the object itself and becomes a string of its exact
/// length when it is taken; only a line longer than that room (a long text)
/// is built in a string.
class TCommandLine {
 public:
  explicit TCommandLine(std::u16string_view key) { Append(key); }

  TCommandLine& Num(double value) {
    if (!std::isfinite(value)) finite_ = false;
    Separate();
    Commit(WriteFloatText(value, Room(kFloatTextRoom)));
    return *this;
  }
  TCommandLine& Int(std::int32_t value) {
    Separate();
    Commit(WriteIntText(value, Room(kIntRoom)));
    return *this;
  }
  /// A text runs from a blank and a double quote to the end of the line.
  TCommandLine& Text(std::u16string_view text) {
    Append(u" \"");
    char16_t* const room = Room(text.size());
    std::size_t n = 0;
    for (const char16_t c : text) {
      if (c >= u' ') room[n++] = c;  // as OneLine
    }
    Commit(n);
    return *this;
  }

  bool Finite() const { return finite_; }
  std::u16string_view Str() const {
    return spilled_ ? std::u16string_view(spill_) : std::u16string_view(inline_, size_);
  }
  /// Hands the line over; the object is spent afterwards.
  std::u16string Take() { return spilled_ ? std::move(spill_) : std::u16string(inline_, size_); }

 private:
  static constexpr std::size_t kInline = 160;
  static constexpr std::size_t kIntRoom = 11;

  // Room for count more units after the line; Commit says how many of them
  // were written.
  char16_t* Room(std::size_t count) {
    if (!spilled_ && count <= kInline - size_) return inline_ + size_;
    if (!spilled_) {
      spill_.assign(inline_, size_);
      spilled_ = true;
    }
    spill_.resize(size_ + count);
    return &spill_[size_];
  }
  void Commit(std::size_t written) {
    size_ += written;
    if (spilled_) spill_.resize(size_);
  }
  void Append(std::u16string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size() * sizeof(char16_t));
    Commit(text.size());
  }
  void Separate() {
    if (size_ != 0) Append(u" ");
  }

  char16_t inline_[kInline];
  std::size_t size_ = 0;
  std::u16string spill_;  // the line once it outgrows inline_
  bool spilled_ = false;
  bool finite_ = true;
};

}  // namespace exchange
