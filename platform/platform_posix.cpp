// The platform layer on Linux and other POSIX systems: files by their UTF-8
// paths, code page 932 through iconv, and no keyboard of its own.
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <atomic>
#include <cstring>

#include "native.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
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

// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;

// The text of a symbolic link; false when it cannot be read or is empty.
bool ReadLink(const std::string& name, std::string& text) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(name.c_str(), buffer.data(), buffer.size());
    if (got <= 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      text = std::move(buffer);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// A start for the serial numbers of temporary names that differs between
// processes and between calls.
std::uint32_t TemporarySeed() {
  static std::atomic<std::uint32_t> calls{0};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint32_t>(::getpid()) * 2654435761u ^ static_cast<std::uint32_t>(now.tv_nsec) ^
         (calls.fetch_add(1) << 20);
}

int OpenForRead(const std::u16string& path) {
  const std::string name = NativePath(path);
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

// File names are bytes here, mostly UTF-8 but not always (names unpacked from
// archives made elsewhere keep their code page). A byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC00 + byte, which no valid text
// holds, so that every name comes back to the same bytes.
std::u16string PathFromNative(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (b[i] < 0x80) {
      out.push_back(b[i++]);
      continue;
    }
    const std::size_t before = out.size();
    std::u16string one;
    std::size_t length = b[i] >= 0xF0 ? 4 : b[i] >= 0xE0 ? 3 : 2;
    if (i + length <= n) AppendUtf8AsUtf16(bytes.substr(i, length), one);
    // Valid only when the sequence decodes whole to one character (which may
    // be U+FFFD itself, EF BF BD).
    const bool replacement = one == u"\uFFFD" && bytes.substr(i, length) == "\xEF\xBF\xBD";
    const bool valid = b[i] >= 0xC2 && b[i] <= 0xF4 && i + length <= n && !one.empty() &&
                       (replacement || one.find(u'\uFFFD') == std::u16string::npos) &&
                       (one.size() == 2) == (length == 4);
    if (valid) {
      out += one;
      i += length;
    } else {
      out.resize(before);
      out.push_back(static_cast<char16_t>(0xDC00 + b[i++]));
    }
  }
  return out;
}

std::string NativePath(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    const bool escaped = c >= 0xDC80 && c <= 0xDCFF && (i == 0 || path[i - 1] < 0xD800 || path[i - 1] > 0xDBFF);
    if (escaped) {
      AppendUtf16AsUtf8(path.substr(start, i - start), out);
      out.push_back(static_cast<char>(c - 0xDC00));
      start = i + 1;
    }
  }
  AppendUtf16AsUtf8(path.substr(start), out);
  return out;
}

namespace native {

DiskInputFile::DiskInputFile(const std::u16string& path) : handle_(OpenForRead(path)) {}

DiskInputFile::~DiskInputFile() {
  if (IsOpen()) ::close(static_cast<int>(handle_));
}

bool DiskInputFile::IsOpen() const { return handle_ >= 0; }

std::int64_t DiskInputFile::Size() const {
  struct stat info;
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

// Code page 932 stands in for the ANSI code page here.
bool IsAnsiLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::int64_t DiskInputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

SaveTarget FindSaveTarget(const std::u16string& path) {
  SaveTarget target;
  std::string name = NativePath(path);
  if (name.empty()) return target;
  // The chain of links is followed by hand rather than by realpath, so that a
  // link to a file not yet there leads to where the file will be.
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno == ENOENT) {
        target.kind = FileKind::kMissing;
        target.writable = true;
        target.path = PathFromNative(name);
      }
      return target;
    }
    if (S_ISLNK(info.st_mode)) {
      std::string text;
      if (hops == kMaxLinks || !ReadLink(name, text)) return target;
      const std::size_t slash = name.rfind('/');
      name = text[0] == '/' || slash == std::string::npos ? text : name.substr(0, slash + 1) + text;
      continue;
    }
    target.path = PathFromNative(name);
    target.kind = S_ISREG(info.st_mode) ? FileKind::kRegular : S_ISDIR(info.st_mode) ? FileKind::kFolder
                                                                                    : FileKind::kOther;
    target.writable = ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
    return target;
  }
  return target;
}

DiskOutputFile::DiskOutputFile(const std::u16string& path, OutputPlacement placement) : handle_(-1), path_(path) {
  const std::string name = NativePath(path);
  if (name.empty()) return;
  switch (placement) {
    case OutputPlacement::kInPlace:
      handle_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      return;
    case OutputPlacement::kExisting:
      handle_ = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      return;
    case OutputPlacement::kBeside:
      break;
  }
  struct stat earlier;
  const bool keep = ::stat(name.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode);
  std::uint32_t serial = TemporarySeed();
  std::string temporary;
  for (int attempt = 0; attempt < 100; ++attempt, serial += 0x9E3779B9u) {
    path_ = TemporaryName(path, serial);
    temporary = NativePath(path_);
    // Mode 0666 less the umask, as every new file gets.
    handle_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle_ >= 0 || errno != EEXIST) break;
  }
  if (handle_ < 0 || !keep) return;
  const int fd = static_cast<int>(handle_);
  // The earlier owner only where this process may give it (as root); the
  // permission bits always, after the owner, whose change clears set-id bits.
  if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    // Not this process's to give: the file stays its own.
  }
  if (::fchmod(fd, earlier.st_mode & 07777) != 0) {
    ::close(fd);
    ::unlink(temporary.c_str());
    handle_ = -1;
  }
}

DiskOutputFile::~DiskOutputFile() { Close(); }

bool DiskOutputFile::IsOpen() const { return handle_ >= 0; }

bool DiskOutputFile::Write(const char* data, std::size_t size) {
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

bool DiskOutputFile::Flush() {
  if (handle_ < 0) return false;
  for (;;) {
    if (::fsync(static_cast<int>(handle_)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool DiskOutputFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  return ::close(fd) == 0;
}

bool MoveOver(const std::u16string& from, const std::u16string& to) {
  const std::string source = NativePath(from), target = NativePath(to);
  if (source.empty() || target.empty() || ::rename(source.c_str(), target.c_str()) != 0) return false;
  // The new entry of the folder is made durable as well; a folder that cannot
  // be synchronised leaves the file in place all the same.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out) { DecodeRunWithIconv(data, size, out); }

bool FileExists(const std::u16string& path) {
  const std::string name = NativePath(path);
  if (name.empty()) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::u16string& path) {
  const std::string name = NativePath(path);
  struct stat info;
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::u16string& path) {
  const std::string name = NativePath(path);
  if (name.empty()) return false;
  return ::unlink(name.c_str()) == 0;
}

// No keyboard of its own here.
bool EscapeKeyDown() { return false; }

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
  for (int i = 1; i < argc; ++i) args.push_back(PathFromNative(argv[i]));
  return args;
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      return PathFromNative(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

char16_t PathSeparator() { return u'/'; }

bool native::SameFile(const std::u16string& a, const std::u16string& b) {
  const std::string first = NativePath(a), second = NativePath(b);
  struct stat x, y;
  return !first.empty() && !second.empty() && ::stat(first.c_str(), &x) == 0 &&
         ::stat(second.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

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
