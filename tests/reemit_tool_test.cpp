// The command line of exchange_reemit, run in-process: its options, and the
// files it writes against what the library writes when called directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "faulty_file_system.h"
#include "test_support.h"
#include "tool_stream.h"
#include "exchange_reemit.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using test::Stream;
using tools::Overrides;
using tools::ParseOutcome;
using tools::ReemitOptions;

// Each case states all eight overrides, so a value stored in a neighbouring slot fails as surely
// as a missing one. The second case passes 1 to 8 in slot order for that purpose.
TEST(ReemitOptions, OptionsBecomeTheOverrides) {
  // -1 leaves an attribute as the entity has it. The slots run layer group, layer, colour, line
  // type, width, text colour, cc, solid colour, which is the parameter order of S_EntAll and
  // S_EntAllp.
  const Overrides keep = {-1, -1, -1, -1, -1, -1, -1, -1};
  const struct {
    std::vector<std::u16string> args;
    Overrides overrides;
    bool polylines;
  } cases[] = {
      {{u"in", u"out"}, keep, false},
      {{u"--layer-group", u"1", u"--layer", u"2", u"--colour", u"3", u"--line-type", u"4", u"--width", u"5",
        u"--text-colour", u"6", u"--cc", u"7", u"--solid-colour", u"8", u"in", u"out"},
       {1, 2, 3, 4, 5, 6, 7, 8},
       false},
      // Options after the files, the = form, negative values, the last one winning.
      {{u"in", u"out", u"--solid-colour=16711935", u"--colour", u"-1", u"--layer=15", u"--layer", u"0", u"--polylines"},
       {-1, 0, -1, -1, -1, -1, -1, 16711935},
       true},
      {{u"--width", u"2147483647", u"--cc", u"-2147483648", u"in", u"out"},
       {-1, -1, -1, -1, 2147483647, -1, INT32_MIN, -1},
       false},
      // "--" ends the options, so a file may begin with a dash.
      {{u"--", u"-in", u"--out"}, keep, false},
  };
  for (const auto& c : cases) {
    // Fresh options for each case: a value left over from the case before could otherwise hide an
    // option that was not stored.
    ReemitOptions options;
    std::string problem;
    ASSERT_EQ(tools::ParseReemitArgs(c.args, options, problem), ParseOutcome::kRun) << problem;
    EXPECT_EQ(options.overrides, c.overrides) << test::U8(c.args[0]);
    EXPECT_EQ(options.polylines, c.polylines);
    EXPECT_FALSE(options.overwrite);
  }
  ReemitOptions options;
  std::string problem;
  // The table compares only overrides and flags, so the file names behind "--" are checked here,
  // where "--out" must arrive as OUTPUT and not as an unknown option.
  ASSERT_EQ(tools::ParseReemitArgs({u"--", u"-in", u"--out"}, options, problem), ParseOutcome::kRun);
  EXPECT_EQ(options.input, u"-in");
  EXPECT_EQ(options.output, u"--out");
  // Help wins even though OUTPUT is missing; without that precedence this call would be refused
  // like the lone "in" in the next test.
  EXPECT_EQ(tools::ParseReemitArgs({u"in", u"--help"}, options, problem), ParseOutcome::kHelp);
}

// Numbers are taken strictly: an optional minus and ASCII digits within 32 bits. 2147483647 and
// -2147483648 pass in the test above, and one step beyond either end is refused here. An empty
// value counts as a bad integer, while an option with nothing after it counts as a missing value.
TEST(ReemitOptions, BadArgumentsAreRefused) {
  const struct {
    std::vector<std::u16string> args;
    const char* problem;
  } cases[] = {
      {{}, "expected INPUT and OUTPUT"},
      {{u"in"}, "expected INPUT and OUTPUT"},
      {{u"in", u"out", u"more"}, "expected INPUT and OUTPUT"},
      {{u"--color", u"3", u"in", u"out"}, "unknown option --color"},
      {{u"-c", u"3", u"in", u"out"}, "unknown option -c"},
      {{u"--polylines=1", u"in", u"out"}, "unknown option --polylines=1"},
      {{u"in", u"out", u"--width"}, "missing value after --width"},
      {{u"--width", u"1.5", u"in", u"out"}, "--width needs an integer"},
      {{u"--width", u"", u"in", u"out"}, "--width needs an integer"},
      {{u"--width=", u"in", u"out"}, "--width needs an integer"},
      {{u"--layer", u"+3", u"in", u"out"}, "--layer needs an integer"},
      {{u"--layer", u" 3", u"in", u"out"}, "--layer needs an integer"},
      {{u"--layer", u"3x", u"in", u"out"}, "--layer needs an integer"},
      {{u"--layer", u"０", u"in", u"out"}, "--layer needs an integer"},
      {{u"--cc", u"2147483648", u"in", u"out"}, "--cc needs an integer"},
      {{u"--cc", u"-2147483649", u"in", u"out"}, "--cc needs an integer"},
      {{u"", u"out"}, "must not be empty"},
  };
  for (const auto& c : cases) {
    ReemitOptions options;
    std::string problem;
    EXPECT_EQ(tools::ParseReemitArgs(c.args, options, problem), ParseOutcome::kBadArguments) << c.problem;
    // The table holds fragments, so the wording around them may change without breaking the test.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// Run drives the tool and Direct yields the bytes to compare with; both work in the same scratch
// folder, which is new for each test because gtest builds a new fixture object every time.
class ReemitCli : public ::testing::Test {
 protected:
  // Tests use the real disk unless they pass their own file system, as the fault test at the end
  // does.
  int Run(const std::vector<std::u16string>& args, platform::FileSystem& files = platform::RealFileSystem()) {
    Stream out, err;
    const int code = tools::RunReemit(args, out.get(), err.get(), files);
    // Both texts are replaced on every run, so a check on them must come before the next call of
    // Run.
    errText = err.Text();
    outText = out.Text();
    return code;
  }

  // What the library writes for the file when called directly.
  std::string Direct(const std::u16string& input, const Overrides& a, bool polylines) {
    TGaibuData g;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void
    // and this one returns the bytes.
    EXPECT_TRUE(g.OpenTempFile(input));
    g.S_Init();
    if (polylines) {
      g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    } else {
      g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    // This leaves direct.txt in the scratch folder, so a test that lists the folder after calling
    // Direct has to expect that name.
    const std::u16string path = dir.Path(u"direct.txt");
    EXPECT_TRUE(g.SaveTempFile(path));
    return test::ReadBytes(path);
  }

  test::ScratchDir dir;
  std::string outText, errText;
};

TEST_F(ReemitCli, WritesWhatTheLibraryWritesForTheOptions) {
  const std::u16string input = test::Fixture(u"every_kind.txt");
  const std::u16string output = dir.Path(u"out.txt");
  const Overrides keep = {-1, -1, -1, -1, -1, -1, -1, -1};
  // Values that each change the output, so a value passed in the wrong place shows.
  const Overrides all = {7, 9, 10, 3, 2, 5, 4, 255};
  const struct {
    std::vector<std::u16string> options;
    Overrides overrides;
    bool polylines;
  } cases[] = {
      {{}, keep, false},
      {{u"--polylines"}, keep, true},
      {{u"--layer-group", u"7", u"--layer", u"9", u"--colour", u"10", u"--line-type", u"3", u"--width", u"2",
        u"--text-colour", u"5", u"--cc", u"4", u"--solid-colour", u"255"},
       all,
       false},
      {{u"--polylines", u"--colour", u"6", u"--layer-group", u"16"}, {16, -1, 6, -1, -1, -1, -1, -1}, true},
  };
  // The baseline without overrides. If an option had no effect on this fixture, tool and library
  // would agree even with the option ignored, so each case with options must also differ from
  // this.
  const std::string plain = Direct(input, keep, false);
  for (const auto& c : cases) {
    std::vector<std::u16string> args = c.options;
    args.push_back(input);
    // The same output path serves every case, so from the second case on the tool replaces an
    // existing OUTPUT without needing --overwrite.
    args.push_back(output);
    ASSERT_EQ(Run(args), 0) << errText;
    EXPECT_EQ(errText, "");
    const std::string written = test::ReadBytes(output);
    EXPECT_EQ(written, Direct(input, c.overrides, c.polylines));
    if (!c.options.empty()) {
      EXPECT_NE(written, plain);
    }
  }
  // A spot check that does not lean on the library: the overrides are in the commands.
  ASSERT_EQ(Run({u"--layer-group", u"7", u"--colour", u"5", input, output}), 0);
  const std::string written = test::ReadBytes(output);
  EXPECT_NE(written.find("lg7\r\n"), std::string::npos);
  EXPECT_NE(written.find("lc5\r\n"), std::string::npos);
  // With colour 5 forced on everything, an lc3 line would be an entity's own colour slipping past
  // the override.
  EXPECT_EQ(written.find("lc3\r\n"), std::string::npos);
}

TEST_F(ReemitCli, OutputEncodingFollowsTheInput) {
  const std::string mark = "\xef\xbb\xbf";
  const struct {
    const char16_t* fixture;
    bool utf8;
  } cases[] = {
      {u"every_kind.txt", true},
      {u"sample_utf8.txt", true},
      {u"sample_cp932.txt", false},
      {u"sample_utf16le.txt", false},  // not UTF-8: the ANSI code page, as the library saves
  };
  for (const auto& c : cases) {
    const std::u16string output = dir.Path(u"out.txt");
    ASSERT_EQ(Run({test::Fixture(c.fixture), output}), 0) << errText;
    const std::string written = test::ReadBytes(output);
    // The byte order mark at the start tells the two encodings apart. compare() shortens the range
    // for a file under three bytes, so an empty output counts as unmarked.
    EXPECT_EQ(written.compare(0, mark.size(), mark) == 0, c.utf8) << test::U8(c.fixture);
  }
  // The sample's text comes out in code page 932: 日本 is 93 fa 96 7b there.
  ASSERT_EQ(Run({test::Fixture(u"sample_cp932.txt"), dir.Path(u"out.txt")}), 0);
  EXPECT_NE(test::ReadBytes(dir.Path(u"out.txt")).find("\x93\xfa\x96\x7b"), std::string::npos);
}

TEST_F(ReemitCli, KeepsTheInputUnlessToldAndReportsFailures) {
  const std::string original = test::ReadBytes(test::Fixture(u"every_kind.txt"));
  // A copy, because the test overwrites its input and the fixture must stay as it is for the
  // others.
  const std::u16string input = dir.Write(u"in.txt", original);
  // The folder gives the path "sub/../in.txt" something to pass through, and later stands in for
  // INPUT and OUTPUT in the failure cases.
  std::filesystem::create_directory(std::filesystem::path(dir.Path(u"sub")));

  // The same file, spelt the same or otherwise: refused as a usage error.
  for (const std::u16string& output : {input, dir.Path(u"sub/../in.txt"), dir.Path(u"./in.txt")}) {
    // Exit code 2 is for wrong usage, 1 for files that cannot be read or written, as the table
    // below shows.
    EXPECT_EQ(Run({input, output}), 2) << test::U8(output);
    EXPECT_NE(errText.find("--overwrite"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(input), original);
  }
  // Allowed with --overwrite.
  ASSERT_EQ(Run({u"--overwrite", input, input}), 0) << errText;
  const std::string replaced = test::ReadBytes(input);
  EXPECT_NE(replaced, original);
  // The expected bytes come from the fixture, since in.txt no longer holds the original commands.
  EXPECT_EQ(replaced, Direct(test::Fixture(u"every_kind.txt"), {-1, -1, -1, -1, -1, -1, -1, -1}, false));

  const struct {
    std::vector<std::u16string> args;
    int code;
    const char* message;
  } cases[] = {
      {{dir.Path(u"missing.txt"), dir.Path(u"out.txt")}, 1, "no such file"},
      {{dir.Path(u"sub"), dir.Path(u"out.txt")}, 1, "is a folder"},
      {{input, dir.Path(u"no-such-folder/out.txt")}, 1, "cannot be written"},
      {{input, dir.Path(u"sub")}, 1, "cannot be written"},
      {{u"--help"}, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.message;
    // An empty message is found in any text, so for --help the loop checks only the exit code.
    EXPECT_NE(errText.find(c.message), std::string::npos) << errText;
  }
  EXPECT_TRUE(platform::RealFileSystem().FolderExists(dir.Path(u"sub")));
  // outText belongs to the last run, so the --help case must stay at the end of the table.
  EXPECT_NE(outText.find("usage: exchange_reemit"), std::string::npos);
}

#if !defined(_WIN32)
// OUTPUT is replaced only when written whole, through a link the link stays,
// and a link to INPUT is INPUT.
TEST_F(ReemitCli, OutputIsReplacedWholeAndALinkStays) {
  const std::string original = test::ReadBytes(test::Fixture(u"every_kind.txt"));
  const std::u16string input = dir.Write(u"in.txt", original);
  const std::string expected = Direct(input, {-1, -1, -1, -1, -1, -1, -1, -1}, false);
  const auto native = [](const std::u16string& path) { return platform::ToUtf8(path); };
  ASSERT_EQ(::symlink("in.txt", native(dir.Path(u"to-input")).c_str()), 0);
  // Link targets are relative to the link's own folder. out.txt does not exist yet, so the first
  // run through this link has to create its target.
  ASSERT_EQ(::symlink("out.txt", native(dir.Path(u"link")).c_str()), 0);

  EXPECT_EQ(Run({input, dir.Path(u"to-input")}), 2);
  EXPECT_NE(errText.find("--overwrite"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(input), original);

  ASSERT_EQ(Run({input, dir.Path(u"link")}), 0) << errText;
  EXPECT_EQ(test::ReadBytes(dir.Path(u"out.txt")), expected);
  char text[64] = {};
  // readlink returns the length of the target, 7 for "out.txt", and -1 if the link had been
  // replaced by an ordinary file.
  EXPECT_EQ(::readlink(native(dir.Path(u"link")).c_str(), text, sizeof text - 1), 7) << "the link stays";

  dir.Write(u"out.txt", "earlier");
  {
    // Less than the commands, more than the message.
    const test::FileSizeLimit limit(256);
    EXPECT_EQ(Run({input, dir.Path(u"link")}), 1);
  }
  EXPECT_NE(errText.find("cannot be written"), std::string::npos) << errText;
  EXPECT_EQ(test::ReadBytes(dir.Path(u"out.txt")), "earlier");
  // The exact list shows that the failed run left no partial file behind; direct.txt comes from
  // Direct above.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"direct.txt", "in.txt", "link", "out.txt", "to-input"}));
}
#endif

// Every fault of the disk at every step of writing the commands: the tool
// says so and fails, and an earlier file stays whole with nothing beside it.
TEST_F(ReemitCli, AFailedWriteKeepsTheEarlierFile) {
  std::string drawing = "hp1 0 0\r\n";
  // 100000 lines of 9 to 14 bytes make an input of about 1.29 MB.
  for (int i = 0; i < 100000; ++i) drawing += "0 0 " + std::to_string(i + 1) + " 5\r\n";
  const std::u16string input = dir.Write(u"in.txt", drawing);
  const std::u16string output = dir.Path(u"out.txt");
  ASSERT_EQ(Run({input, output}), 0) << errText;
  const std::string whole = test::ReadBytes(output);
  test::ForEveryFault(
      [&](platform::FileSystem& files) {
        // Put back before every attempt, and not through the faulty file system, so that faults
        // strike only the tool's own work.
        dir.Write(u"out.txt", "earlier");
        return Run({input, output}, files) == 0;
      },
      [&](bool written, bool struck) {
        // The run must succeed exactly when no fault struck: success despite a fault is as wrong
        // as failure without one.
        EXPECT_EQ(written, !struck);
        EXPECT_EQ(errText.find("cannot be written") != std::string::npos, struck) << errText;
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing both large files.
        EXPECT_TRUE(test::ReadBytes(output) == (written ? whole : "earlier"));
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "out.txt"}));
      });
}

}  // namespace
