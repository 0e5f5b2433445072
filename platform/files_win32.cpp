// The disk's files on Windows: wide-character file APIs throughout, so that
// folders with Japanese names work.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>

#include "native.h"
#include "gaibu/platform/file_system.h"

namespace platform {
namespace {

// Backs reading, saving and path queries with Win32 calls, handing UTF-16 paths over unchanged
// because wchar_t is 16 bits wide here. The open files keep their HANDLE as an integer, and
// INVALID_HANDLE_VALUE in it means both "could not be opened" and "closed". For a save by
// replacement, FindSaveTarget gives the path at the end of the links, DiskOutputFile writes a new
// file in that folder, and MoveOver puts it in place once it is closed. Path queries go through
// short-lived handles or the attributes alone. Failures come back as false, -1 or an unopened
// object.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what lies at the path for its attributes only, which another
// program's unshared open does not prevent; folders too.
HANDLE OpenForQuery(const std::u16string& path) {
  // Without the backup flag CreateFileW refuses folders. Links are followed, so the handle stands
  // for their target.
  return ::CreateFileW(Wide(path), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// The path of the handle's file at the end of any links; empty when the
// system cannot tell.
std::u16string FinalPath(HANDLE h) {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    // On success the count leaves out the NUL and is below the buffer's size; otherwise it is the
    // size needed. A path of 300 units returns 301 for the first buffer of 260, then 300, and the
    // string is trimmed to that.
    const DWORD got =
        ::GetFinalPathNameByHandleW(h, reinterpret_cast<wchar_t*>(&buffer[0]), static_cast<DWORD>(buffer.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0) return {};
    if (got < buffer.size()) {
      buffer.resize(got);
      return buffer;
    }
    buffer.resize(got);  // the size needed, its terminating NUL included
  }
}

// A start for the serial numbers of temporary names that differs between
// processes and between calls.
std::uint32_t TemporarySeed() {
  static std::atomic<std::uint32_t> calls{0};
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  // The counter fills only the top 12 bits, so its share repeats after 4096 calls; the process
  // number and the clock vary the rest.
  return static_cast<std::uint32_t>(::GetCurrentProcessId()) * 2654435761u ^ static_cast<std::uint32_t>(now.QuadPart) ^
         (calls.fetch_add(1) << 20);
}

// The volume and the file number that tell one file from another.
bool FileIdentity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // The contents of info count only when this returns true.
  if (path.empty()) return false;
  const HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  return known;
}

}  // namespace

namespace native {

DiskInputFile::DiskInputFile(const std::u16string& path)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  if (path.empty()) return;
  HANDLE h = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

DiskInputFile::~DiskInputFile() {
  if (IsOpen()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// CreateFileW returns this same value on failure, so the constructor stores its result unchecked.
bool DiskInputFile::IsOpen() const { return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE; }

std::int64_t DiskInputFile::Size() const {
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER size;
  if (!IsOpen() || ::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size)) return -1;
  return size.QuadPart;
}

std::int64_t DiskInputFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // ReadFile counts in 32 bits. Without the cap a request of exactly 4 GiB would be cut to 0 and
  // look like the end of the file; with it the caller gets at most 1 GiB and asks again.
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr)) return -1;
  return got;
}

SaveTarget FindSaveTarget(const std::u16string& path) {
  SaveTarget target;
  if (path.empty()) return target;
  target.path = path;
  const HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A missing folder counts as a missing file too; such a save fails only when the output is
    // opened.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      target.kind = FileKind::kMissing;
      target.writable = true;
      return target;
    }
    // Something is there but cannot be opened, so its attributes decide. The path stays as given,
    // with no links resolved.
    const DWORD attributes = ::GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return target;
    target.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::kFolder : FileKind::kRegular;
    target.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    return target;
  }
  BY_HANDLE_FILE_INFORMATION info;
  switch (::GetFileType(h)) {
    case FILE_TYPE_DISK:
      // Leaves the kind unknown and the target not writable, but still reaches CloseHandle.
      if (!::GetFileInformationByHandle(h, &info)) break;
      if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        target.kind = FileKind::kFolder;
      } else {
        target.kind = FileKind::kRegular;
        target.writable = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
        // A link stays and its target is replaced: the move goes to where the
        // chain of links ends.
        std::u16string final = FinalPath(h);
        if (!final.empty()) target.path = std::move(final);
      }
      break;
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE:
      target.kind = FileKind::kOther;
      target.writable = true;
      break;
    default:
      break;
  }
  ::CloseHandle(h);
  return target;
}

DiskOutputFile::DiskOutputFile(const std::u16string& path, OutputPlacement placement)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)), path_(path) {
  if (path.empty()) return;
  if (placement != OutputPlacement::kBeside) {
    // CREATE_ALWAYS empties an earlier file, while OPEN_EXISTING never creates one.
    const DWORD disposition = placement == OutputPlacement::kInPlace ? CREATE_ALWAYS : OPEN_EXISTING;
    handle_ = reinterpret_cast<std::intptr_t>(
        ::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    return;
  }
  // The earlier file's hidden and system marks go to the new file (a
  // read-only file is not replaced at all).
  DWORD attributes = ::GetFileAttributesW(Wide(path));
  // Attributes 0x23 (read-only, hidden, archive) become 0x02, hidden alone.
  attributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  std::uint32_t serial = TemporarySeed();
  // The step is odd, so the 100 serials all differ.
  for (int attempt = 0; attempt < 100; ++attempt, serial += 0x9E3779B9u) {
    path_ = TemporaryName(path, serial);
    // CREATE_NEW tests and creates in one step, so no existing file is ever overwritten.
    const HANDLE h = ::CreateFileW(Wide(path_), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    handle_ = reinterpret_cast<std::intptr_t>(h);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    // Only a taken name is worth another try; a missing folder or denied access would fail for the
    // next name as well.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
}

// The result of closing is lost here, so a caller that must know it calls Close first.
DiskOutputFile::~DiskOutputFile() { Close(); }

bool DiskOutputFile::IsOpen() const { return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE; }

bool DiskOutputFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return false;
  while (size > 0) {
    // 2.5 GiB goes out as requests of 1, 1 and 0.5 GiB.
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    // A write that reports success but takes no bytes counts as failure, or the loop would never
    // end.
    if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), data, want, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool DiskOutputFile::Flush() { return IsOpen() && ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != 0; }

bool DiskOutputFile::Close() {
  if (!IsOpen()) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  // Cleared before closing, so that the destructor or a second Close cannot close the handle
  // again.
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  return ::CloseHandle(h) != 0;
}

bool MoveOver(const std::u16string& from, const std::u16string& to) {
  if (from.empty() || to.empty()) return false;
  // Copying is not allowed, so a move to another volume fails instead of turning into a copy that
  // could stop halfway.
  return ::MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FileExists(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The attributes are those of the link itself and exist even when its target is gone.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link counts when its target can be opened.
    HANDLE h = ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
  }
  return true;
}

bool FolderExists(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::u16string& path) {
  if (path.empty()) return false;
  return ::DeleteFileW(Wide(path)) != 0;
}

bool SameFile(const std::u16string& a, const std::u16string& b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  // File numbers are unique only within a volume, so the volume's serial number must match too.
  return FileIdentity(a, x) && FileIdentity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace native
}  // namespace platform
