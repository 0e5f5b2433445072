#include "tokenizer.h"

#include <cstdint>
#include <utility>

namespace {

// Characters below "@" that join the current token while blanks still separate
// tokens: all printable ones but the blank, the double quote and the equals
// sign. From "@" on every character joins, whatever it is, so a surrogate
// pair stays whole without a test of its own, and so does a lone surrogate.
constexpr std::uint64_t kOrdinaryBelow64 = ~std::uint64_t{0} << 33 & ~(std::uint64_t{1} << '"') &
                                           ~(std::uint64_t{1} << '=');

bool IsOrdinary(char16_t c) { return c >= 64 || ((kOrdinaryBelow64 >> c) & 1) != 0; }

// The text of a token this long is taken over from the line's own storage
// rather than copied, so that a huge text is held once.
constexpr std::size_t kTakeOverSize = 1 << 16;

}  // namespace

void TTokenizer::Split(std::u16string_view line) {
  own_.assign(line);
  Split(own_.data(), own_.size());
}

void TTokenizer::Split(char16_t* line, std::size_t size) {
  // Each token is a view into the line. A dropped character inside a token
  // moves the token's later characters up, so writing never overtakes reading;
  // most lines drop nothing and are only read.
  line_ = line;
  char16_t* const p = line;
  const std::size_t n = size;
  std::size_t i = 0;
  std::int32_t index = 0;  // the current token
  bool begun = false;      // whether the current token has a character
  std::size_t w = 0;       // where the current token's next character goes
  starts_[0] = ends_[0] = 0;
  // Appends characters from to end of the line to the current token.
  auto keep = [&](std::size_t from, std::size_t end) {
    if (!begun) {
      begun = true;
      starts_[index] = w = from;
    }
    if (w != from) {
      for (std::size_t k = from; k < end; ++k) p[w++] = p[k];
    } else {
      w = end;
    }
  };

  // While blanks separate tokens.
  bool splitting = true;
  while (i < n && splitting) {
    const char16_t c = p[i];
    if (IsOrdinary(c)) {
      std::size_t end = i + 1;
      while (end < n && IsOrdinary(p[end])) ++end;
      keep(i, end);
      i = end;
      continue;
    }
    if (c == u'"') {
      splitting = false;
    } else if (c == u'=') {
      keep(i, i + 1);
      splitting = false;
    } else if ((c == u' ' || c == u'\t') && begun) {
      ends_[index] = w;
      // A full table ignores the rest of the line.
      if (++index == kMaxTokens) {
        count_ = kMaxTokens;
        return;
      }
      begun = false;
      starts_[index] = ends_[index] = w;
    }
    // Every other control character is dropped.
    ++i;
  }

  // After the first double quote or equals sign the rest of the line is one
  // token, without its control characters.
  while (i < n) {
    std::size_t end = i;
    while (end < n && p[end] >= u' ') ++end;
    if (end > i) keep(i, end);
    i = end;
    while (i < n && p[i] < u' ') ++i;
  }

  if (begun) ends_[index] = w;
  count_ = index + 1;
}

std::u16string TTokenizer::TakeLast(std::int32_t k, std::u16string* storage) const {
  const std::u16string_view token = (*this)[k];
  if (storage == nullptr || k != count_ - 1 || token.size() < kTakeOverSize || storage->data() != line_) {
    return std::u16string(token);
  }
  storage->resize(ends_[k]);
  storage->erase(0, starts_[k]);
  return std::move(*storage);
}
