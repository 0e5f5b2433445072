#include "tokenizer.h"

#include <utility>

namespace {

// A character that joins the current token while blanks still separate tokens.
// Characters beyond "~" are ordinary whatever they are, so a surrogate pair
// stays whole without a test of its own, and so does a lone surrogate.
bool IsOrdinary(char16_t c) { return c > u' ' && c != u'"' && c != u'='; }

// The text of a token this long is taken over from the line's own storage
// rather than copied, so that a huge text is held once.
constexpr std::size_t kTakeOverSize = 1 << 16;

}  // namespace

void TTokenizer::Split(std::u16string_view line) {
  own_.assign(line);
  Split(own_.data(), own_.size());
}

void TTokenizer::Split(char16_t* line, std::size_t size) {
  // The tokens are gathered at the front of the line itself: what is dropped
  // only ever shortens it, so writing never overtakes reading.
  line_ = line;
  char16_t* const p = line;
  const std::size_t n = size;
  std::size_t i = 0;
  std::size_t w = 0;
  std::int32_t index = 0;  // the current token; kMaxTokens once the table is full
  starts_[0] = 0;
  auto keep = [&](std::size_t from, std::size_t end) {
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
      if (index < kMaxTokens) keep(i, end);
      i = end;
      continue;
    }
    if (c == u'"') {
      splitting = false;
    } else if (c == u'=') {
      if (index < kMaxTokens) p[w++] = c;
      splitting = false;
    } else if (c == u' ' || c == u'\t') {
      if (index < kMaxTokens && w != starts_[index]) {
        ++index;
        if (index < kMaxTokens) starts_[index] = w;
      }
    }
    // Every other control character is dropped.
    ++i;
  }

  // After the first double quote or equals sign the rest of the line is one
  // token, without its control characters.
  if (index < kMaxTokens) {
    while (i < n) {
      std::size_t end = i;
      while (end < n && p[end] >= u' ') ++end;
      keep(i, end);
      i = end;
      while (i < n && p[i] < u' ') ++i;
    }
  }

  count_ = index < kMaxTokens ? index + 1 : kMaxTokens;
  starts_[count_] = w;
}

std::u16string TTokenizer::TakeLast(std::int32_t k, std::u16string* storage) const {
  const std::u16string_view token = (*this)[k];
  if (storage == nullptr || k != count_ - 1 || token.size() < kTakeOverSize || storage->data() != line_) {
    return std::u16string(token);
  }
  const std::size_t start = starts_[k];
  const std::size_t length = token.size();
  storage->erase(0, start);
  storage->resize(length);
  return std::move(*storage);
}
