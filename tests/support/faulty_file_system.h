// The disk with one fault on a countdown, for proving the rules of saving and
// reading on every build: the fault strikes the operation of its kind that
// the countdown names, and the files stay real, so that a test sees what a
// failed save leaves behind and what a failed read leaves in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"

namespace test {

enum class Fault {
  kNoSpace,             ///< a write or a flush fails, nothing more is written, and every later one fails too
  kShortWrite,          ///< a write puts half of its bytes into the file, then fails
  kNoPermission,        ///< a file cannot be opened for writing
  kFailedRename,        ///< the move of a finished file over the earlier one fails
  kUnopenable,          ///< a file cannot be opened for reading
  kReadError,           ///< a read fails
  kShortReadThenError,  ///< a read that gives bytes hands over half of them; the next read fails
  kShortReadThenEnd,    ///< a read that gives bytes hands over half of them; the file then ends
};

/// The faults of saving and of reading, for loops.
inline const std::vector<Fault> kSaveFaults = {Fault::kNoSpace, Fault::kShortWrite, Fault::kNoPermission,
                                               Fault::kFailedRename};
inline const std::vector<Fault> kReadFaults = {Fault::kUnopenable, Fault::kReadError, Fault::kShortReadThenError,
                                               Fault::kShortReadThenEnd};

/// The fault's name, for messages.
const char* FaultName(Fault fault);

class FaultyFileSystem final : public platform::FileSystem {
 public:
  /// The first `countdown` operations of the fault's kind succeed; the next fails.
  FaultyFileSystem(Fault fault, int countdown) : fault_(fault), countdown_(countdown) {}

  /// Whether the fault has struck.
  bool Struck() const { return struck_; }

  std::unique_ptr<platform::InputFile> OpenInput(const std::u16string& path) override;
  bool FileExists(const std::u16string& path) override;
  bool FolderExists(const std::u16string& path) override;
  bool RemoveFile(const std::u16string& path) override;
  platform::SaveTarget FindSaveTarget(const std::u16string& path) override;
  std::unique_ptr<platform::OutputFile> OpenOutput(const std::u16string& path,
                                                   platform::OutputPlacement placement) override;
  bool MoveOver(const std::u16string& from, const std::u16string& to) override;
  bool SameFile(const std::u16string& a, const std::u16string& b) override;

  /// Counts an operation of kind; true when the fault strikes it (or, for
  /// no space, struck before it).
  bool Strikes(Fault kind);

 private:
  Fault fault_;
  int countdown_;
  bool struck_ = false;
};

/// Runs attempt on a fresh FaultyFileSystem for every one of faults and every
/// countdown from 0 on, until the fault no longer strikes (a run that
/// succeeds); check is called after each attempt with its result and whether
/// the fault struck. Fails the test when a fault still strikes after many
/// countdowns.
void ForEveryFault(const std::vector<Fault>& faults, const std::function<bool(platform::FileSystem&)>& attempt,
                   const std::function<void(bool succeeded, bool struck)>& check);
/// The same for every fault of saving.
void ForEveryFault(const std::function<bool(platform::FileSystem&)>& attempt,
                   const std::function<void(bool saved, bool struck)>& check);

}  // namespace test
