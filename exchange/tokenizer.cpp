#include "tokenizer.h"

#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {

namespace {

// Characters below "@" that join the current token while blanks still separate
// tokens: all printable ones but the blank, the double quote and the equals
// sign. From "@" on every character joins, whatever it is, so a surrogate
// pair stays whole without a test of its own, and so does a lone surrogate.
constexpr std::uint64_t kOrdinaryBelow64 =
    ~std::uint64_t{0} << 33 & ~(std::uint64_t{1} << '"') & ~(std::uint64_t{1} << '=');

bool IsOrdinary(char16_t c) { return c >= 64 || ((kOrdinaryBelow64 >> c) & 1) != 0; }

// The text of a token this long is taken over from the line's own storage
// rather than copied, so that a huge text is held once.
constexpr std::size_t kTakeOverSize = 1 << 16;

#if defined(__SSE2__)

// The characters of a line up to 64 long by their class, one bit each.
struct LineClasses {
  std::uint64_t ordinary = 0;
  std::uint64_t blank = 0;    // blank or tab
  std::uint64_t control = 0;  // below U+0020, tab included
};

// Adds the classes of the eight characters at p, which lie at place at.
void ClassifyEight(const char16_t* p, std::size_t at, LineClasses& classes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  const __m128i upToBlank = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x20)), zero);
  const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x1F)), zero);
  const __m128i quoteOrEquals =
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')), _mm_cmpeq_epi16(v, _mm_set1_epi16(u'=')));
  const __m128i blank =
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')), _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\t')));
  // One byte per character: the low eight say "not ordinary", the high eight "blank".
  const auto both =
      static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(_mm_or_si128(upToBlank, quoteOrEquals), blank)));
  classes.ordinary |= (~both & 0xFF) << at;
  classes.blank |= (both >> 8) << at;
  classes.control |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(control, zero))) << at;
}

std::uint64_t BitsBelow(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

#endif

}  // namespace

#if defined(__SSE2__)

bool TTokenizer::SplitShort(char16_t* line, std::size_t n) {
  // Eight characters at a time; the last eight overlap the ones before when
  // the length is no multiple of eight, which gives the same bits again.
  LineClasses classes;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) ClassifyEight(line + i, i, classes);
  if (i < n) ClassifyEight(line + n - 8, n - 8, classes);
  const std::uint64_t all = BitsBelow(n);
  const std::uint64_t special = all & ~classes.ordinary & ~classes.blank;

  // Where blanks stop separating tokens: the first double quote or equals
  // sign. A line that drops a character anywhere, or whose rest would move up
  // over a double quote that ends a token, goes the general way.
  std::size_t stop = n;
  if (special != 0) {
    stop = static_cast<std::size_t>(__builtin_ctzll(special));
    const char16_t mark = line[stop];
    if (mark != u'"' && mark != u'=') return false;
    if ((classes.control & all & ~BitsBelow(stop + 1)) != 0) return false;
    if (mark == u'"' && stop > 0 && ((classes.ordinary >> (stop - 1)) & 1) != 0) return false;
  }

  // Before the stop every character is ordinary or a blank, so the tokens
  // are the runs of ordinary characters.
  line_ = line;
  std::int32_t index = 0;
  bool begun = false;
  starts_[0] = ends_[0] = 0;
  std::uint64_t runs = classes.ordinary & BitsBelow(stop);
  while (runs != 0) {
    const auto start = static_cast<std::size_t>(__builtin_ctzll(runs));
    const std::uint64_t from = ~(runs >> start);
    const std::size_t end = start + (from == 0 ? 64 - start : static_cast<std::size_t>(__builtin_ctzll(from)));
    starts_[index] = start;
    ends_[index] = end;
    begun = end == stop;
    if (!begun) {
      // A blank ends the token and opens the next, empty until a character comes.
      ++index;
      starts_[index] = ends_[index] = end;
    }
    runs &= ~BitsBelow(end);
  }

  // From the stop on the rest of the line is one token, the double quote left out.
  if (stop < n) {
    const std::size_t rest = line[stop] == u'"' ? stop + 1 : stop;
    if (rest < n) {
      if (!begun) starts_[index] = rest;
      ends_[index] = n;
    }
  }
  count_ = index + 1;
  return true;
}

#endif

void TTokenizer::Split(std::u16string_view line) {
  own_.assign(line);
  Split(own_.data(), own_.size());
}

void TTokenizer::Split(char16_t* line, std::size_t size) {
  // Each token is a view into the line. A dropped character inside a token
  // moves the token's later characters up, so writing never overtakes reading;
  // most lines drop nothing and are only read.
#if defined(__SSE2__)
  // Most lines are short numbers and names between blanks: classified a few
  // characters at a time.
  if (size >= 8 && size <= 64 && SplitShort(line, size)) return;
#endif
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

}  // namespace exchange
