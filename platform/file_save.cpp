// Saving a file by the rules of SaveMode, the same on every file system; the
// file system gives where a path leads, the files and the move.
#include "native.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"

namespace platform {

namespace native {

std::u16string TemporaryName(const std::u16string& path, std::uint32_t serial) {
  const char16_t separator = PathSeparator();
  std::size_t start = path.size();
  while (start > 0 && path[start - 1] != separator && path[start - 1] != u'/') --start;
  // Short enough that the name stays within the 255 units a file name may
  // have, also in UTF-8; a surrogate pair is not cut in two.
  std::size_t end = path.size();
  if (end - start > 64) {
    end = start + 64;
    if (path[end - 1] >= 0xD800 && path[end - 1] <= 0xDBFF) --end;
  }
  static const char16_t kHex[] = u"0123456789abcdef";
  std::u16string name = path.substr(0, start);
  name += u'.';
  name.append(path, start, end - start);
  name += u'.';
  for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(serial >> shift) & 0xF];
  name += u".tmp";
  return name;
}

}  // namespace native

namespace {

// Hands write a sink into the file. A save that does not finish, also by an
// exception out of write (which then goes on), is undone by undo. finish and
// undo are taken as they are, not as std::function, whose making may
// allocate and so throw once the file exists.
template <typename Finish, typename Undo>
bool WriteTo(OutputFile* file, const std::function<bool(const ByteSink&)>& write, const Finish& finish,
             const Undo& undo) {
  try {
    const ByteSink sink = [file](std::string_view bytes) { return file->Write(bytes.data(), bytes.size()); };
    if (file && write(sink) && finish()) return true;
  } catch (...) {
    undo();
    throw;
  }
  undo();
  return false;
}

// Closes the file when it was opened.
void CloseIfOpen(const std::unique_ptr<OutputFile>& file) {
  if (file) file->Close();
}

}  // namespace

bool FileSystem::SaveFile(const std::u16string& path, SaveMode mode,
                          const std::function<bool(const ByteSink&)>& write) {
  if (path.empty()) return false;
  const SaveTarget target = FindSaveTarget(path);
  switch (target.kind) {
    case FileKind::kFolder:
    case FileKind::kUnknown:
      return false;
    case FileKind::kOther: {
      // A device or a pipe has no content to keep and is no file to put back:
      // it is written as it is and never deleted.
      const std::unique_ptr<OutputFile> file = OpenOutput(target.path, OutputPlacement::kExisting);
      return WriteTo(
          file.get(), write, [&file] { return file->Close(); }, [&file] { CloseIfOpen(file); });
    }
    case FileKind::kMissing:
    case FileKind::kRegular:
      break;
  }

  if (mode == SaveMode::kWholeOrAbsent) {
    const std::unique_ptr<OutputFile> file = OpenOutput(target.path, OutputPlacement::kInPlace);
    return WriteTo(
        file.get(), write, [&file] { return file->Close(); },
        [this, &file, &target] {
          CloseIfOpen(file);
          // What is there now is partial or stale. Only a regular file is
          // deleted: the path may have become something else meanwhile.
          if (FindSaveTarget(target.path).kind == FileKind::kRegular) RemoveFile(target.path);
        });
  }

  if (target.kind == FileKind::kRegular && !target.writable) return false;
  const std::unique_ptr<OutputFile> file = OpenOutput(target.path, OutputPlacement::kBeside);
  if (!file) return false;
  return WriteTo(
      file.get(), write,
      [this, &file, &target] { return file->Flush() && file->Close() && MoveOver(file->Path(), target.path); },
      [this, &file] {
        file->Close();
        RemoveFile(file->Path());
      });
}

bool FileSystem::SaveBytes(const std::u16string& path, std::string_view bytes, SaveMode mode) {
  return SaveFile(path, mode, [bytes](const ByteSink& sink) { return sink(bytes); });
}

}  // namespace platform
