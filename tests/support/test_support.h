// Shared helpers of the unit tests: scratch folders, fixture paths, and a view
// of the exchange object's protected state.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

namespace test {

/// A fresh folder of its own, removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// Full path of a file in the folder.
  std::u16string Path(std::u16string_view name) const;
  /// Writes the bytes as the file's whole content and returns its path.
  std::u16string Write(std::u16string_view name, std::string_view bytes) const;
  /// The names in the folder (UTF-8, sorted), to see what a save left there.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path dir_;
};

/// Where a test writes the files that the native and the Windows build
/// compare: the folder GAIBU_DIGEST_DIR names, or else a scratch folder of
/// the test's own, so that the writers run (and are checked) in every run.
class DigestFolder {
 public:
  DigestFolder();
  ~DigestFolder();
  DigestFolder(const DigestFolder&) = delete;
  DigestFolder& operator=(const DigestFolder&) = delete;

  /// Full path of a file in the folder.
  std::u16string Path(std::u16string_view name) const;

 private:
  std::unique_ptr<ScratchDir> scratch_;
  std::u16string dir_;
};

/// The same stream of numbers on every build, for digests: a 64-bit linear
/// congruential generator and values made from it by exact arithmetic only.
class DigestNumbers {
 public:
  explicit DigestNumbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ >> 11;
  }
  /// A multiple of 2^-20 in (−1, 1), times 2^scale.
  double Value(int scale) {
    return static_cast<double>(static_cast<std::int64_t>(Next() % 2000001) - 1000000) / 1048576.0 *
           std::ldexp(1.0, scale);
  }

 private:
  std::uint64_t state_;
};

#if defined(__linux__)
/// While it lives, this thread does not override file permissions even when
/// it runs as root (the capabilities to override them leave its effective
/// set), so that a file without write permission refuses root as it refuses
/// every user. Dropped() tells whether that succeeded.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  bool Dropped() const { return dropped_; }

 private:
  std::uint32_t savedEffective_[2] = {0, 0};
  bool dropped_ = false;
};
#endif

#if !defined(_WIN32)
/// Limits the size of the files this process writes while it lives, so that a
/// save fails halfway as it would on a full disk. The signal the kernel raises
/// at the limit is ignored, so the write itself reports the failure.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = saved_.rlim_max == RLIM_INFINITY || bytes < saved_.rlim_max ? bytes : saved_.rlim_max;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedAction_);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &savedAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  struct sigaction savedAction_ {};
};
#endif

/// Full path of a committed fixture.
std::u16string Fixture(std::u16string_view name);

/// The bytes of a file, empty when it cannot be read.
std::string ReadBytes(const std::u16string& path);

/// UTF-8 text of a UTF-16 text, for readable failure messages.
std::string U8(std::u16string_view text);

class GaibuProbe;
/// The write-side pen state as S_Init leaves it: all ten flags set and every
/// value at its starting value.
void ExpectPenStateReset(const GaibuProbe& g);

/// The entity order as (kind, index) pairs.
using Order = std::vector<std::pair<std::int32_t, std::int32_t>>;
Order EntityOrder(const TGaibuData& g);

/// The attributes of the entity at position i of the entity order.
TExEntAttr AttOf(const TGaibuData& g, std::int32_t i);

/// The exchange object with its reader and pen state in reach of the tests.
class GaibuProbe : public TGaibuData {
 public:
  using TGaibuData::ConvCol;
  using TGaibuData::ConvLtp;
  using TGaibuData::ReadTempLine;
  using TGaibuData::w_Attr;
  using TGaibuData::w_Col;
  using TGaibuData::w_CrvFl;
  using TGaibuData::w_CrvNo;
  using TGaibuData::w_DimFl;
  using TGaibuData::w_FlgCol;
  using TGaibuData::w_FlgFont;
  using TGaibuData::w_FlgLay;
  using TGaibuData::w_FlgLGrp;
  using TGaibuData::w_FlgLtp;
  using TGaibuData::w_FlgMbs;
  using TGaibuData::w_FlgMjs;
  using TGaibuData::w_FlgPCol;
  using TGaibuData::w_FlgSCol;
  using TGaibuData::w_FlgWid;
  using TGaibuData::w_Font;
  using TGaibuData::w_IPNo;
  using TGaibuData::w_Lay;
  using TGaibuData::w_LGrp;
  using TGaibuData::w_Ltp;
  using TGaibuData::w_Mbs;
  using TGaibuData::w_Mjs;
  using TGaibuData::w_MjsC;
  using TGaibuData::w_MjsD;
  using TGaibuData::w_MjsH;
  using TGaibuData::w_MjsW;
  using TGaibuData::w_PtCol;
  using TGaibuData::w_SlCol;
  using TGaibuData::w_Wid;

  /// The buffered command lines, oldest first.
  std::vector<std::u16string> Lines() const;
  /// The buffered command lines joined by " / ", for readable comparisons.
  std::string Joined() const;

  /// Feeds each line of the text (split at LF) to the reader.
  void Read(std::u16string_view lines);
};

/// Every power of ten from 10^lowest to 10^highest and the steps doubles on
/// either side of it: where number texts change their exponent.
std::vector<double> BesidePowersOfTen(int lowest, int highest, int steps);

}  // namespace test
