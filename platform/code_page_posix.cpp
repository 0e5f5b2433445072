// The ANSI code page on Linux and other POSIX systems: code page 932 through
// iconv.
#include <errno.h>
#include <iconv.h>

#include "native.h"
#include "gaibu/platform/native_text.h"

namespace platform {
namespace {

// The code page that stands in for the Windows ANSI code page: Windows-31J.
constexpr const char* kAnsiCharset = "CP932";

// One conversion descriptor per direction, opened once; iconv keeps no state
// between calls for these stateless encodings once reset.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

Converter& AnsiDecoder() {
  static Converter converter("UTF-16LE", kAnsiCharset);
  return converter;
}

Converter& AnsiEncoder() {
  static Converter converter(kAnsiCharset, "UTF-16LE");
  return converter;
}

// Converts one run of non-ASCII bytes; bytes that do not decode become U+FFFD.
void DecodeRunWithIconv(const char* data, std::size_t size, std::u16string& out) {
  Converter& decoder = AnsiDecoder();
  if (!decoder.Valid()) {
    out.append(size, u'\uFFFD');
    return;
  }
  iconv(decoder.Get(), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(data);
  std::size_t inLeft = size;
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(decoder.Get(), &in, &inLeft, &outPtr, &outLeft);
    const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    const std::size_t produced = sizeof buffer - outLeft;
    for (std::size_t i = 0; i + 1 < produced; i += 2) {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                          (static_cast<unsigned char>(buffer[i + 1]) << 8)));
    }
    if (error == EILSEQ || error == EINVAL) {
      out.push_back(u'\uFFFD');
      ++in;
      --inLeft;
      iconv(decoder.Get(), nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      out.append(inLeft, u'\uFFFD');
      return;
    }
  }
}

}  // namespace

namespace native {

// Code page 932 stands in for the ANSI code page here.
bool IsAnsiLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out) { DecodeRunWithIconv(data, size, out); }

}  // namespace native

void AppendUtf16AsAnsi(std::u16string_view text, std::string& out) {
  Converter& encoder = AnsiEncoder();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (text[i] < 0x80) {
      std::size_t j = i;
      while (j < n && text[j] < 0x80) ++j;
      const std::size_t base = out.size();
      out.resize(base + (j - i));
      char* o = out.data() + base;
      for (; i < j; ++i) *o++ = static_cast<char>(text[i]);
      continue;
    }
    std::size_t j = i;
    while (j < n && text[j] >= 0x80) ++j;
    if (!encoder.Valid()) {
      out.append(j - i, '?');
      i = j;
      continue;
    }
    std::string le;
    le.reserve(2 * (j - i));
    for (std::size_t k = i; k < j; ++k) {
      le.push_back(static_cast<char>(text[k] & 0xFF));
      le.push_back(static_cast<char>(text[k] >> 8));
    }
    iconv(encoder.Get(), nullptr, nullptr, nullptr, nullptr);
    char* in = le.data();
    std::size_t inLeft = le.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(encoder.Get(), &in, &inLeft, &outPtr, &outLeft);
      const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, sizeof buffer - outLeft);
      if (error == EILSEQ || error == EINVAL) {
        // A character the code page lacks, or a lone surrogate: the default character.
        out.push_back('?');
        const auto unit = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
        const bool pair =
            unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4 && (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
        const std::size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
        iconv(encoder.Get(), nullptr, nullptr, nullptr, nullptr);
      } else if (error != 0 && error != E2BIG) {
        out.append(inLeft / 2, '?');
        break;
      }
    }
    i = j;
  }
}

}  // namespace platform
