#include "tokenizer.h"

namespace {

// A character that joins the current token while blanks still separate tokens.
// Characters beyond "~" are ordinary whatever they are, so a surrogate pair
// stays whole without a test of its own, and so does a lone surrogate.
bool IsOrdinary(char16_t c) { return c > u' ' && c != u'"' && c != u'='; }

}  // namespace

void TTokenizer::Split(std::u16string_view line) {
  buffer_.clear();
  if (buffer_.capacity() < line.size()) buffer_.reserve(line.size());
  const char16_t* p = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
  std::int32_t index = 0;  // the current token; kMaxTokens once the table is full
  starts_[0] = 0;

  // While blanks separate tokens.
  bool splitting = true;
  while (i < n && splitting) {
    const char16_t c = p[i];
    if (IsOrdinary(c)) {
      std::size_t end = i + 1;
      while (end < n && IsOrdinary(p[end])) ++end;
      if (index < kMaxTokens) buffer_.append(p + i, end - i);
      i = end;
      continue;
    }
    if (c == u'"') {
      splitting = false;
    } else if (c == u'=') {
      if (index < kMaxTokens) buffer_.push_back(c);
      splitting = false;
    } else if (c == u' ' || c == u'\t') {
      if (index < kMaxTokens && buffer_.size() != starts_[index]) {
        ++index;
        if (index < kMaxTokens) starts_[index] = buffer_.size();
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
      buffer_.append(p + i, end - i);
      i = end;
      while (i < n && p[i] < u' ') ++i;
    }
  }

  count_ = index < kMaxTokens ? index + 1 : kMaxTokens;
  starts_[count_] = buffer_.size();
}
