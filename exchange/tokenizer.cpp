#include "exchange/tokenizer.h"

void TTokenizer::Split(std::u16string_view line) {
  buffer_.clear();
  if (buffer_.capacity() < line.size()) buffer_.reserve(line.size());
  std::int32_t index = 0;  // the current token; kMaxTokens once the table is full
  starts_[0] = 0;
  bool splitting = true;
  auto tokenIsEmpty = [&]() { return buffer_.size() == starts_[index]; };
  auto add = [&](char16_t c) {
    if (index < kMaxTokens) buffer_.push_back(c);
  };
  for (const char16_t c : line) {
    // Characters outside printable ASCII and the half-width katakana join the
    // token as they are; a surrogate pair thus stays whole without a test of
    // its own, and so does a lone surrogate.
    if (c > u'~' && !(c >= 0xFF61 && c <= 0xFF9F)) {
      add(c);
      continue;
    }
    if (splitting) {
      if (c == u'"') {
        splitting = false;
      } else if (c == u'=') {
        add(c);
        splitting = false;
      } else if (c == u' ' || c == u'\t') {
        if (index < kMaxTokens && !tokenIsEmpty()) {
          ++index;
          if (index < kMaxTokens) starts_[index] = buffer_.size();
        }
      } else if (c >= u' ') {
        add(c);
      }
    } else if (c >= u' ') {
      add(c);
    }
  }
  count_ = index < kMaxTokens ? index + 1 : kMaxTokens;
  starts_[count_] = buffer_.size();
}
