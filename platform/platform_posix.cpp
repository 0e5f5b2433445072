// The platform layer on Linux and other POSIX systems: files by their UTF-8
// paths, code page 932 through iconv, and an Esc key that only tests press.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <cstring>

#include "native.h"
#include "gaibu/platform/platform.h"

namespace platform {
namespace {

// The code page that stands in for the Windows ANSI code page: Windows-31J.
constexpr const char* kAnsiCharset = "CP932";

std::function<bool()>& EscapeProbe() {
  static std::function<bool()> probe;
  return probe;
}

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

bool IsAnsiLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts one run of non-ASCII bytes; bytes that do not decode become U+FFFD.
void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out) {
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

int OpenForRead(const std::u16string& path) {
  const std::string name = ToUtf8(path);
  if (name.empty()) return -1;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

namespace native {

InputFile::InputFile(const std::u16string& path) : handle_(OpenForRead(path)) {}

InputFile::~InputFile() {
  if (IsOpen()) ::close(static_cast<int>(handle_));
}

bool InputFile::IsOpen() const { return handle_ >= 0; }

std::int64_t InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

OutputFile::OutputFile(const std::u16string& path) : handle_(-1) {
  const std::string name = ToUtf8(path);
  if (!name.empty()) handle_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::IsOpen() const { return handle_ >= 0; }

bool OutputFile::Write(const char* data, std::size_t size) {
  if (handle_ < 0) return false;
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(handle_), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool OutputFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  return ::close(fd) == 0;
}

}  // namespace native

void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    if (b[i] < 0x80) {
      i = AppendAsciiRun(b, i, n, out);
      continue;
    }
    // A run of non-ASCII characters; a lead byte takes its trail byte along,
    // which may lie in the ASCII range.
    std::size_t j = i;
    while (j < n && b[j] >= 0x80) j += (IsAnsiLeadByte(b[j]) && j + 1 < n) ? 2 : 1;
    DecodeAnsiRun(bytes.data() + i, j - i, out);
    i = j;
  }
}

void AppendUtf16AsAnsi(std::u16string_view text, std::string& out) {
  Converter& encoder = AnsiEncoder();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (text[i] < 0x80) {
      out.push_back(static_cast<char>(text[i]));
      ++i;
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
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4 &&
                          (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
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

std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
  return args;
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      return FromUtf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

char16_t PathSeparator() { return u'/'; }

bool FileExists(const std::u16string& path) {
  const std::string name = ToUtf8(path);
  if (name.empty()) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::u16string& path) {
  const std::string name = ToUtf8(path);
  struct stat info;
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::u16string& path) {
  const std::string name = ToUtf8(path);
  if (name.empty()) return false;
  return ::unlink(name.c_str()) == 0;
}

bool EscapeKeyDown() {
  const auto& probe = EscapeProbe();
  return probe ? probe() : false;
}

void SetEscapeProbe(std::function<bool()> probe) { EscapeProbe() = std::move(probe); }

std::u16string UpperCase(std::u16string_view text) {
  // The user's locale as the environment gives it, taken once.
  static const locale_t userLocale = [] {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // A locale without Unicode (the plain C locale of a bare environment) knows
    // no casing beyond ASCII; the Unicode C locale stands in for it.
    if (loc != static_cast<locale_t>(0) && std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") != 0) {
      freelocale(loc);
      loc = static_cast<locale_t>(0);
    }
    if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
  }();
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - u'a' + u'A');
    } else if (c >= 0x80 && userLocale != static_cast<locale_t>(0)) {
      const wint_t upper = towupper_l(static_cast<wint_t>(c), userLocale);
      if (upper < 0x10000 && !(upper >= 0xD800 && upper <= 0xDFFF)) c = static_cast<char16_t>(upper);
    }
  }
  return result;
}

}  // namespace platform
