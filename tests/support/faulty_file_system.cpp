/*
 * Passes file operations on to the real disk and lets one chosen fault break one of them. The file
 * system hands out wrapped input and output files that hold a reference back to it, so opens,
 * reads, writes, flushes and moves share a single countdown in Strikes. ForEveryFault repeats an
 * attempt with a growing countdown, so the fault lands on each operation of its kind in turn until
 * an attempt ends without being struck.
 */
#include "faulty_file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

platform::FileSystem& Disk() { return platform::RealFileSystem(); }

// A file of the disk whose writes and flush go through the fault's countdown.
class FaultyOutputFile final : public platform::OutputFile {
 public:
  FaultyOutputFile(FaultyFileSystem& files, std::unique_ptr<platform::OutputFile> file)
      : files_(files), file_(std::move(file)) {}

  const std::u16string& Path() const override { return file_->Path(); }
  bool Write(const char* data, std::size_t size) override {
    if (files_.Strikes(Fault::kNoSpace)) return false;
    // Each call site asks about its own kinds of fault; Strikes leaves the countdown alone for a
    // kind that was not chosen, so asking about several in a row costs nothing.
    if (files_.Strikes(Fault::kShortWrite)) {
      // A struck write of 5 bytes leaves 2 in the file and still reports failure, so the caller
      // has a partly written file to deal with.
      file_->Write(data, size / 2);
      return false;
    }
    return file_->Write(data, size);
  }
  // A flush uses up the same countdown as the writes: after three writes, a countdown of 3 strikes
  // the flush. A struck flush never reaches the disk.
  bool Flush() override { return !files_.Strikes(Fault::kNoSpace) && file_->Flush(); }
  bool Close() override { return file_->Close(); }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<platform::OutputFile> file_;
};

// A file of the disk whose reads go through the fault's countdown. A short
// read hands over half of what the disk gave (and loses the rest), so that
// it is short also where the disk gave the file's last bytes.
class FaultyInputFile final : public platform::InputFile {
 public:
  FaultyInputFile(FaultyFileSystem& files, std::unique_ptr<platform::InputFile> file)
      : files_(files), file_(std::move(file)) {}

  std::int64_t Size() const override { return file_->Size(); }
  std::int64_t Read(char* buffer, std::size_t size) override {
    // The broken state belongs to this file alone, since Strikes answers true just once for the
    // read faults; without it the read after the short one would succeed.
    if (broken_ || files_.Strikes(Fault::kReadError)) return -1;
    if (ended_) return 0;
    const std::int64_t got = file_->Read(buffer, size);
    // The end of the file and real errors return before the short-read faults are counted, so
    // these strike only a read that gave bytes.
    if (got <= 0) return got;
    if (files_.Strikes(Fault::kShortReadThenError)) {
      broken_ = true;
      // The buffer already holds all that the disk gave; only the reported count is halved, so 100
      // bytes read become 50.
      return got / 2;
    }
    if (files_.Strikes(Fault::kShortReadThenEnd)) {
      ended_ = true;
      return got / 2;
    }
    return got;
  }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<platform::InputFile> file_;
  bool broken_ = false;
  bool ended_ = false;
};

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNoSpace:
      return "no space";
    case Fault::kShortWrite:
      return "a short write";
    case Fault::kNoPermission:
      return "no permission";
    case Fault::kFailedRename:
      return "a failed rename";
    case Fault::kUnopenable:
      return "a file that cannot be opened for reading";
    case Fault::kReadError:
      return "a read error";
    case Fault::kShortReadThenError:
      return "a short read, then an error";
    case Fault::kShortReadThenEnd:
      return "a short read, then the end";
  }
  return "?";
}

bool FaultyFileSystem::Strikes(Fault kind) {
  if (kind != fault_) return false;
  // The other faults strike once, so whatever the caller does afterwards, such as cleaning up or
  // trying again, works normally.
  if (struck_) return kind == Fault::kNoSpace;  // a full disk stays full
  // With a countdown of 2 the calls find 2, 1 and 0: the first two pass and the third strikes.
  if (countdown_-- > 0) return false;
  struck_ = true;
  return true;
}

std::unique_ptr<platform::InputFile> FaultyFileSystem::OpenInput(const std::u16string& path) {
  if (Strikes(Fault::kUnopenable)) return nullptr;
  std::unique_ptr<platform::InputFile> file = Disk().OpenInput(path);
  if (!file) return nullptr;
  // The wrapper keeps a reference to this file system, which must therefore outlive the files it
  // opens.
  return std::make_unique<FaultyInputFile>(*this, std::move(file));
}

bool FaultyFileSystem::FileExists(const std::u16string& path) { return Disk().FileExists(path); }

bool FaultyFileSystem::FolderExists(const std::u16string& path) { return Disk().FolderExists(path); }

bool FaultyFileSystem::RemoveFile(const std::u16string& path) { return Disk().RemoveFile(path); }

platform::SaveTarget FaultyFileSystem::FindSaveTarget(const std::u16string& path) {
  return Disk().FindSaveTarget(path);
}

std::unique_ptr<platform::OutputFile> FaultyFileSystem::OpenOutput(const std::u16string& path,
                                                                   platform::OutputPlacement placement) {
  if (Strikes(Fault::kNoPermission)) return nullptr;
  std::unique_ptr<platform::OutputFile> file = Disk().OpenOutput(path, placement);
  if (!file) return nullptr;
  return std::make_unique<FaultyOutputFile>(*this, std::move(file));
}

bool FaultyFileSystem::MoveOver(const std::u16string& from, const std::u16string& to) {
  return !Strikes(Fault::kFailedRename) && Disk().MoveOver(from, to);
}

bool FaultyFileSystem::SameFile(const std::u16string& a, const std::u16string& b) { return Disk().SameFile(a, b); }

void ForEveryFault(const std::vector<Fault>& faults, const std::function<bool(platform::FileSystem&)>& attempt,
                   const std::function<void(bool succeeded, bool struck)>& check) {
  constexpr int kMostCountdowns = 1000;
  for (const Fault fault : faults) {
    for (int countdown = 0;; ++countdown) {
      SCOPED_TRACE(std::string(FaultName(fault)) + " after " + std::to_string(countdown) + " operations");
      // Bounds the loop for an attempt that is struck at every countdown. The failure recorded is
      // not fatal, so the next fault still gets its turn.
      if (countdown == kMostCountdowns) {
        ADD_FAILURE() << "the fault still strikes";
        break;
      }
      FaultyFileSystem files(fault, countdown);
      const bool saved = attempt(files);
      check(saved, files.Struck());
      // An attempt with three operations of the kind is struck at countdowns 0, 1 and 2 and runs
      // through at 3, so check is called four times, the last time for the unstruck run.
      if (!files.Struck()) break;
    }
  }
}

void ForEveryFault(const std::function<bool(platform::FileSystem&)>& attempt,
                   const std::function<void(bool saved, bool struck)>& check) {
  ForEveryFault(kSaveFaults, attempt, check);
}

}  // namespace test
