// Cuts one line of the exchange file into tokens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The exchange library's own names, out of the way of a tool author's.
namespace exchange {

/// The token table of one line. Blanks and tabs separate tokens until the
/// line's first double quote (dropped) or equals sign (kept); from there on the
/// rest of the line is one token. Characters below U+0020 are dropped.
/// The table has 400 entries: a line with more tokens keeps its first 400 and
/// the rest of the line is ignored.
class TTokenizer {
 public:
  static constexpr std::int32_t kMaxTokens = 400;

  /// Splits a copy of the line.
  void Split(std::u16string_view line);
  /// Splits the line in place: the tokens are views into it, and where a
  /// character inside a token is dropped the token's later characters move
  /// up, so the line's characters may change.
  void Split(char16_t* line, std::size_t size);

  /// The token count n: the index of the last token begun plus one.
  std::int32_t Count() const { return count_; }
  /// Token k; the empty text for k at or beyond the count.
  std::u16string_view operator[](std::int32_t k) const {
    if (k < 0 || k >= count_) return {};
    return std::u16string_view(line_ + starts_[k], ends_[k] - starts_[k]);
  }
  /// Token k as a string of its own. When k is the last token, long, and the
  /// line was split in storage's own characters, the storage is taken
  /// instead of copied; no token may be read after that.
  std::u16string TakeLast(std::int32_t k, std::u16string* storage) const;

 private:
#if defined(__SSE2__)
  // Split for a line of 8 to 64 characters that drops none; false, having
  // changed nothing a caller sees, for any other line.
  bool SplitShort(char16_t* line, std::size_t size);
#endif

  std::u16string own_;        // the copy that Split(view) splits
  char16_t* line_ = nullptr;  // the line the tokens lie in
  std::array<std::size_t, kMaxTokens> starts_{};
  std::array<std::size_t, kMaxTokens> ends_{};
  std::int32_t count_ = 0;
};

}  // namespace exchange
