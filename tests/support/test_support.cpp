/*
 * Common ground for the tests: folders and files to work in, a way to run without root's file
 * permissions, and helpers that read drawing data back for comparison. ScratchDir and
 * WithoutPermissionOverride change something outside the test in their constructors and undo it in
 * their destructors, so they are meant to live as local scopes. DigestFolder builds on ScratchDir
 * when the environment names no folder of its own.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "gaibu/platform/system.h"

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace test {

ScratchDir::ScratchDir() {
  // The serial number tells apart folders made within one process, also from several threads; the
  // random number tells apart test programs running at the same time.
  static std::atomic<int> serial{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    dir_ = base / ("gaibu-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(serial++));
    // create_directory returns false when the folder already exists, and another name is then
    // tried. The folder is therefore always new, and removing it later cannot take away files that
    // were there before.
    if (std::filesystem::create_directory(dir_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The overload with an error code is used because an exception thrown from a destructor would
  // end the program.
  std::filesystem::remove_all(dir_, ignored);
}

std::u16string ScratchDir::Path(std::u16string_view name) const {
  return (dir_ / std::filesystem::path(std::u16string(name))).u16string();
}

std::u16string ScratchDir::Write(std::u16string_view name, std::string_view bytes) const {
  const std::u16string path = Path(name);
  // Binary mode keeps line ends as given on systems that would translate them. The stream closes
  // on return, so the caller can open the finished file at once.
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(U8(entry.path().filename().u16string()));
  }
  // A directory iterator promises no order, so the names are sorted to make them comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

DigestFolder::DigestFolder() {
  const char* dir = std::getenv("GAIBU_DIGEST_DIR");
  // Files put in a folder named by the variable stay after the run, while those in the scratch
  // folder vanish with this object. An empty variable counts as unset.
  if (dir != nullptr && *dir != '\0') {
    dir_ = platform::FromUtf8(dir);
  } else {
    scratch_ = std::make_unique<ScratchDir>();
    dir_ = scratch_->Path(u"");
  }
  // Path merely joins strings, so the folder must end in a separator. A slash is accepted too,
  // even where the platform's own separator differs.
  if (!dir_.empty() && dir_.back() != platform::PathSeparator() && dir_.back() != u'/') {
    dir_ += platform::PathSeparator();
  }
}

DigestFolder::~DigestFolder() = default;

std::u16string DigestFolder::Path(std::u16string_view name) const { return dir_ + std::u16string(name); }

#if defined(__linux__)
namespace {

// The capabilities that let root read, write and change any file.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the arrays of
  // two. The 0 stands for the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_data_struct data[2] = {};
  if (!GetCapabilities(data)) return;
  savedEffective_[0] = data[0].effective;
  savedEffective_[1] = data[1].effective;
  // Only the effective set loses the bits. They stay in the permitted set, which is what allows
  // the destructor to raise them again. All three lie in the first word.
  data[0].effective &= ~kOverrides;
  dropped_ = SetCapabilities(data);
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  __user_cap_data_struct data[2] = {};
  // The current sets are read again so that only the effective words are put back and the others
  // are passed on as they are. If nothing was dropped, nothing is restored.
  if (!dropped_ || !GetCapabilities(data)) return;
  data[0].effective = savedEffective_[0];
  data[1].effective = savedEffective_[1];
  SetCapabilities(data);
}
#endif

std::u16string Fixture(std::u16string_view name) {
  return (std::filesystem::path(GAIBU_FIXTURE_DIR) / std::filesystem::path(std::u16string(name))).u16string();
}

std::string ReadBytes(const std::u16string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string U8(std::u16string_view text) { return platform::ToUtf8(text); }

void GaibuProbe::Read(std::u16string_view lines) {
  std::size_t start = 0;
  // The comparison includes the end so that a last empty line counts: "a\n" is read as "a" and an
  // empty line, and an empty text as one empty line.
  while (start <= lines.size()) {
    const std::size_t end = lines.find(u'\n', start);
    const std::size_t stop = end == std::u16string_view::npos ? lines.size() : end;
    ReadTempLine(lines.substr(start, stop - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
}

void ExpectPenStateReset(const GaibuProbe& g) {
  for (bool flag : {g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs, g.w_FlgMbs, g.w_FlgFont,
                    g.w_FlgPCol, g.w_FlgSCol}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(g.w_LGrp, 0);
  EXPECT_EQ(g.w_Lay, 0);
  EXPECT_EQ(g.w_Col, 1);
  EXPECT_EQ(g.w_Ltp, 1);
  EXPECT_EQ(g.w_Wid, 0);
  EXPECT_EQ(g.w_Mjs, 1);
  EXPECT_EQ(g.w_MjsW, 2.0);
  EXPECT_EQ(g.w_MjsH, 2.0);
  EXPECT_EQ(g.w_MjsD, 0.0);
  EXPECT_EQ(g.w_MjsC, 1);
  EXPECT_EQ(g.w_Mbs, 0);
  EXPECT_EQ(U8(g.w_Font), U8(kDefaultFont));
  EXPECT_EQ(g.w_Font.size(), 9u);
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_EQ(g.w_SlCol, 0);
}

Order EntityOrder(const TGaibuData& g) {
  Order order;
  for (std::int32_t k = 0; k < g.EntN; ++k) order.emplace_back(g.EntNo[k].yn, g.EntNo[k].no);
  return order;
}

TExEntAttr AttOf(const TGaibuData& g, std::int32_t i) {
  TExEntAttr att;
  // The generic lambda accepts whichever record type the entity has and copies its att. When the
  // visit fails, the test is marked as failed and att is returned as it was constructed.
  if (!g.VisitEntity(i, [&att](std::int32_t, const auto& record) { att = record.att; })) {
    ADD_FAILURE() << "position " << i << " names no entity";
  }
  return att;
}

std::vector<std::u16string> GaibuProbe::Lines() const {
  std::vector<std::u16string> lines;
  for (std::int32_t i = 0; i < t_MemN; ++i) lines.push_back(t_Mem[i]);
  return lines;
}

std::string GaibuProbe::Joined() const {
  std::string joined;
  for (std::int32_t i = 0; i < t_MemN; ++i) {
    if (i > 0) joined += " / ";
    joined += U8(t_Mem[i]);
  }
  return joined;
}

std::vector<double> BesidePowersOfTen(int lowest, int highest, int steps) {
  std::vector<double> values;
  for (int k = lowest; k <= highest; ++k) {
    const double power = std::pow(10.0, k);
    double below = power, above = power;
    for (int step = 0; step < steps; ++step) {
      // Each step starts from the previous neighbour, so the values move away from the power one
      // double at a time. Twenty steps give 41 values for each power: 20 below, 20 above and the
      // power itself.
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, 1e300));
    }
    values.push_back(power);
  }
  return values;
}

}  // namespace test
