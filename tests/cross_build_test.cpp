// Writes a digest of what the conversions, the geometry and the reader compute,
// so that the native and the Windows build can be compared byte for byte.
// The folder comes from GAIBU_DIGEST_DIR; without it the test is skipped.
// CrossBuild.SameAsTheOtherBuild then compares what this build writes with
// what the other build wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

namespace {

std::string Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, bits);
  return buffer;
}

// A deterministic stream of doubles over many magnitudes, with exact
// integers, halves and special values mixed in.
class Values {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t r = state_ >> 11;
    switch (state_ % 7) {
      case 0:
        return static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000);
      case 1:
        return static_cast<double>(static_cast<std::int64_t>(r % 2001) - 1000) / 8;
      default: {
        const double mantissa = static_cast<double>(r) / 9007199254740992.0 * 10;
        const int exponent = static_cast<int>((state_ >> 5) % 40) - 20;
        // Powers of ten by repeated exact IEEE operations: the C libraries'
        // pow differs between the builds in the last bit.
        double scale = 1;
        for (int e = 0; e < exponent; ++e) scale *= 10;
        for (int e = 0; e > exponent; --e) scale /= 10;
        return ((state_ >> 4) & 1 ? -1 : 1) * mantissa * scale;
      }
    }
  }

 private:
  std::uint64_t state_ = 20261215;
};

void DigestNumbers(std::ostream& out) {
  Values values;
  for (int i = 0; i < 5000; ++i) {
    const double v = values.Next();
    const std::u16string text = FloatToText(v);
    out << Bits(v) << ' ' << test::U8(text) << ' ' << Bits(TextToFloat(text)) << '\n';
  }
  for (int i = 0; i < 3000; ++i) {
    const double x = values.Next(), y = values.Next(), cx = values.Next(), cy = values.Next();
    const double angle = values.Next();
    const TPointD r = RotatePoint(x, y, cx, cy, angle);
    out << Bits(r.x) << ' ' << Bits(r.y) << ' ' << Bits(PointDistance(x, y, cx, cy)) << '\n';
  }
  for (int degrees = -720; degrees <= 720; ++degrees) {
    const TPointD r = RotatePoint(1, 0, 0, 0, degrees);
    out << degrees << ' ' << Bits(r.x) << ' ' << Bits(r.y) << '\n';
  }
  for (const char16_t* text :
       {u"12", u"-0x7fffffff", u"$ABCDEF01", u"1e308", u"1e309", u" .5e-3", u"true", u"On", u"\u00E9"}) {
    out << test::U8(text) << ' ' << TextToInt(text) << ' ' << Bits(TextToFloat(text)) << ' ' << TextToBool(text)
        << '\n';
  }
}

void DigestFile(std::ostream& out, const std::u16string& path) {
  TGaibuData data;
  out << data.OpenTempFile(path) << ' ' << data.MojiCode << ' ' << test::U8(data.ZumenFile) << '\n';
  for (std::int32_t i = 0; i < data.EntN; ++i) out << data.EntNo[i].yn << ':' << data.EntNo[i].no << ' ';
  out << '\n';
  for (std::int32_t k = 1; k <= 3; ++k) {
    out << Bits(data.IPoints[k].x) << ' ' << Bits(data.IPoints[k].y) << ' ' << data.IPoints[k].sta << '\n';
  }
  for (std::int32_t i = 0; i < data.EntTextN; ++i) out << test::U8(data.EntText[i].st) << '\n';
}

}  // namespace

TEST(CrossBuild, WritesTheDigest) {
  const test::DigestFolder folder;
  const std::u16string path = folder.Path(u"digest.txt");
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out.good()) << test::U8(path);
  DigestNumbers(out);
  for (const char16_t* fixture :
       {u"sample_utf8.txt", u"sample_utf16le.txt", u"sample_utf16be.txt", u"sample_cp932.txt"}) {
    DigestFile(out, test::Fixture(fixture));
    // The reply written for the fixture's entities, as a file of its own.
    TGaibuData data;
    data.OpenTempFile(test::Fixture(fixture));
    data.A_Arc(1.5, -2.25, 1e-3, 0, 270.5, 0.75, 33.3);
    data.A_Text(3, 1, 2, 0.70710678118654757, 0.70710678118654746, u"日本 abc");
    data.A_Dim(0, 0, 1.0 / 3.0, 2.0 / 3.0, 0, 1, 1, 0, u"");
    data.S_Init();
    data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    data.S_Comment(u"コメント");
    data.S_Area();
    EXPECT_TRUE(data.SaveTempFile(folder.Path(u"reply_" + std::u16string(fixture))));
  }
  out.close();
  EXPECT_TRUE(out.good());
}

namespace {

namespace fs = std::filesystem;

// The tests that write digests; the comparison runs them in a process of
// their own, so that it does not depend on which tests ran before it.
constexpr char kWriters[] = "--gtest_filter=CrossBuild.*-CrossBuild.SameAsTheOtherBuild";
constexpr int kWritersPatienceSeconds = 600;

// The other build's digests: GAIBU_OTHER_DIGEST_DIR, else the folder where
// scripts/test.sh leaves them.
fs::path OtherDigestDir() {
  const char* dir = std::getenv("GAIBU_OTHER_DIGEST_DIR");
  return fs::path(platform::FromUtf8(dir && *dir ? dir : GAIBU_DEFAULT_OTHER_DIGEST_DIR));
}

#if defined(_WIN32)
// Runs this program again with only the writers, GAIBU_DIGEST_DIR set to
// folder and its output in log. Returns its exit code, or -1 with problem set.
int RunWriters(const fs::path& folder, const fs::path& log, std::string& problem) {
  std::wstring self(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  if (length == 0 || length >= self.size()) {
    problem = "the program's own path is not known";
    return -1;
  }
  self.resize(length);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE out = CreateFileW(log.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    problem = "the log " + test::U8(log.u16string()) + " cannot be written";
    return -1;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  std::wstring command = L"\"" + self + L"\" ";
  for (const char* c = kWriters; *c; ++c) command += static_cast<wchar_t>(*c);
  // The child takes this process's environment, with the folder set in it.
  std::wstring saved(32768, L'\0');
  const DWORD savedLength =
      GetEnvironmentVariableW(L"GAIBU_DIGEST_DIR", saved.data(), static_cast<DWORD>(saved.size()));
  saved.resize(savedLength < saved.size() ? savedLength : 0);
  SetEnvironmentVariableW(L"GAIBU_DIGEST_DIR", folder.wstring().c_str());
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableW(L"GAIBU_DIGEST_DIR", savedLength ? saved.c_str() : nullptr);
  CloseHandle(out);
  if (!started) {
    problem = "the program could not be started again (error " + std::to_string(GetLastError()) + ")";
    return -1;
  }
  CloseHandle(child.hThread);
  int code = -1;
  if (WaitForSingleObject(child.hProcess, kWritersPatienceSeconds * 1000u) == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    code = static_cast<int>(exitCode);
  } else {
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 10000);
    problem = "the writers did not end within " + std::to_string(kWritersPatienceSeconds) + " s";
  }
  CloseHandle(child.hProcess);
  return code;
}
#else
int RunWriters(const fs::path& folder, const fs::path& log, std::string& problem) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "GAIBU_DIGEST_DIR=", 17) != 0) variables.emplace_back(*variable);
  }
  variables.push_back("GAIBU_DIGEST_DIR=" + folder.string());
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string name = "unit_tests", filter = kWriters;
  char* arguments[] = {name.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    problem = std::string("the program could not be started again: ") + std::strerror(error);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWritersPatienceSeconds);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (ended < 0) {
      problem = std::string("waiting for the writers failed: ") + std::strerror(errno);
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      problem = "the writers did not end within " + std::to_string(kWritersPatienceSeconds) + " s";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
#endif

// The plain files of a folder by name.
std::map<std::string, fs::path> FilesIn(const fs::path& dir) {
  std::map<std::string, fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[test::U8(entry.path().filename().u16string())] = entry.path();
  }
  return files;
}

// Where two byte strings first differ, with the line there in each, for the
// failure message; empty when they are equal.
std::string FirstDifference(const std::string& mine, const std::string& theirs) {
  if (mine == theirs) return {};
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(mine.begin(), mine.begin() + std::min(mine.size(), theirs.size()), theirs.begin()).first -
      mine.begin());
  // Both are equal up to at, so the line begins at the same place in both.
  const std::size_t lineStart = at == 0 ? 0 : mine.rfind('\n', at - 1) + 1;
  const auto lineOf = [lineStart](const std::string& bytes) {
    if (lineStart >= bytes.size()) return std::string("(end of file)");
    const std::size_t end = bytes.find('\n', lineStart);
    std::string line = bytes.substr(lineStart, std::min<std::size_t>(end - lineStart, 200));
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
  };
  std::ostringstream message;
  message << "first difference at byte " << at << " (line " << std::count(mine.begin(), mine.begin() + at, '\n') + 1
          << "); sizes " << mine.size() << " and " << theirs.size() << "\n  this build:  " << lineOf(mine)
          << "\n  other build: " << lineOf(theirs);
  return message.str();
}

}  // namespace

// What this build writes now must equal, byte for byte, what the other build
// (native or Windows) wrote into its digest folder. Skipped only while that
// folder holds nothing.
TEST(CrossBuild, SameAsTheOtherBuild) {
  const fs::path other = OtherDigestDir();
  const std::string otherName = test::U8(other.u16string());
  std::error_code error;
  if (!fs::is_directory(other, error) || fs::is_empty(other, error)) {
    GTEST_SKIP() << "no digests of the other build in " << otherName
                 << " (scripts/test.sh writes them; GAIBU_OTHER_DIGEST_DIR names another folder)";
  }

  test::ScratchDir scratch;
  const fs::path mine(scratch.Path(u"digests")), log(scratch.Path(u"writers.log"));
  fs::create_directory(mine);
  std::string problem;
  const int code = RunWriters(mine, log, problem);
  ASSERT_EQ(code, 0) << problem << "\nthe writers' output:\n" << test::ReadBytes(log.u16string());

  const std::map<std::string, fs::path> mineFiles = FilesIn(mine), theirFiles = FilesIn(other);
  ASSERT_FALSE(mineFiles.empty()) << "this build wrote no digest:\n" << test::ReadBytes(log.u16string());
  for (const auto& [name, path] : mineFiles) {
    const auto their = theirFiles.find(name);
    if (their == theirFiles.end()) {
      ADD_FAILURE() << name << " is missing from " << otherName;
      continue;
    }
    const std::string difference =
        FirstDifference(test::ReadBytes(path.u16string()), test::ReadBytes(their->second.u16string()));
    if (!difference.empty()) {
      ADD_FAILURE() << name << " differs from " << test::U8(their->second.u16string()) << ": " << difference;
    }
  }
  for (const auto& [name, path] : theirFiles) {
    if (mineFiles.count(name) == 0) ADD_FAILURE() << name << " in " << otherName << " is not written by this build";
  }
}
