// The disk's files on Linux and other POSIX systems, opened by the bytes of
// their names.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "native.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/native_text.h"

namespace platform {
namespace {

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
    target.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
                  : S_ISDIR(info.st_mode) ? FileKind::kFolder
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

bool SameFile(const std::u16string& a, const std::u16string& b) {
  const std::string first = NativePath(a), second = NativePath(b);
  struct stat x, y;
  return !first.empty() && !second.empty() && ::stat(first.c_str(), &x) == 0 && ::stat(second.c_str(), &y) == 0 &&
         x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace native
}  // namespace platform
