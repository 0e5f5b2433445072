// The disk and the keyboard as the programs reach them: the file system and
// the Esc key of the platform, behind their interfaces.
#include "native.h"
#include "gaibu/platform/escape_key.h"
#include "gaibu/platform/file_system.h"

namespace platform {
namespace {

// Holds no state: each override passes its call to the platform's native functions.
// FileSystem::SaveFile works through these overrides to find the target, write the file and move
// it into place.
class DiskFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenInput(const std::u16string& path) override {
    auto file = std::make_unique<native::DiskInputFile>(path);
    // A file that did not open is dropped here, so a caller tests the pointer and not IsOpen.
    if (!file->IsOpen()) return nullptr;
    return file;
  }
  bool FileExists(const std::u16string& path) override { return native::FileExists(path); }
  bool FolderExists(const std::u16string& path) override { return native::FolderExists(path); }
  bool RemoveFile(const std::u16string& path) override { return native::RemoveFile(path); }
  SaveTarget FindSaveTarget(const std::u16string& path) override { return native::FindSaveTarget(path); }
  std::unique_ptr<OutputFile> OpenOutput(const std::u16string& path, OutputPlacement placement) override {
    auto file = std::make_unique<native::DiskOutputFile>(path, placement);
    // SaveFile relies on this null: WriteTo then skips the writing, and a save beside the target
    // ends before there is anything to undo.
    if (!file->IsOpen()) return nullptr;
    return file;
  }
  bool MoveOver(const std::u16string& from, const std::u16string& to) override { return native::MoveOver(from, to); }
  bool SameFile(const std::u16string& a, const std::u16string& b) override { return native::SameFile(a, b); }
};

class KeyboardKey final : public EscapeKey {
 public:
  bool Pressed() override { return native::EscapeKeyDown(); }
};

// Answers no without asking the keyboard, for code that takes an EscapeKey where no key press
// should count.
class NobodysKey final : public EscapeKey {
 public:
  bool Pressed() override { return false; }
};

}  // namespace

FileSystem& RealFileSystem() {
  // Built on the first call and shared by all callers, who get a reference and must not delete it.
  static DiskFileSystem disk;
  return disk;
}

EscapeKey& KeyboardEscapeKey() {
  static KeyboardKey key;
  return key;
}

EscapeKey& UnpressedEscapeKey() {
  static NobodysKey key;
  return key;
}

}  // namespace platform
