/*
 * Gives tests throwaway folders, paths and raw file bytes, and feeds text to the exchange object
 * line by line. A ScratchDir owns its folder from constructor to destructor, so the paths it hands
 * out are of use only while it lives.
 */
#include "tests/test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/platform.h"

namespace test {

ScratchDir::ScratchDir() {
  static std::atomic<int> serial{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    dir_ = base / ("gaibu-test-" + std::to_string(std::random_device{}()) + "-" +
                   std::to_string(serial++));
    // create_directory returns false when the folder already exists, so a name in use leads to
    // another try and no two tests share a folder.
    if (std::filesystem::create_directory(dir_)) break;
  }
}

ScratchDir::~ScratchDir() {
  // With an error code, a folder that cannot be removed does not throw out of the destructor,
  // which would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::u16string ScratchDir::Path(std::u16string_view name) const {
  return (dir_ / std::filesystem::path(std::u16string(name))).u16string();
}

std::u16string ScratchDir::Write(std::u16string_view name, std::string_view bytes) const {
  const std::u16string path = Path(name);
  // Binary mode keeps each LF as it is on Windows too; the stream closes on return, so the caller
  // finds the file complete.
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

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
  // The bound includes the size, so a text ending in LF feeds one last empty line: "a" and LF
  // gives "a", then "". An empty text feeds one empty line.
  while (start <= lines.size()) {
    const std::size_t end = lines.find(u'\n', start);
    const std::size_t stop = end == std::u16string_view::npos ? lines.size() : end;
    ReadTempLine(lines.substr(start, stop - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace test
