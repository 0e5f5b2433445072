// The command line of exchange_svg, run in-process: arguments, the input and
// output rules, and the files it writes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "faulty_file_system.h"
#include "svg_scan.h"
#include "test_support.h"
#include "exchange_svg.h"
#include "svg_document.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using test::ClassCounts;
using test::DrawingView;

// The refused and failing runs come first and share the folder with the good ones, so the bytes of
// both input files can be checked before a picture is written.
TEST(SvgTool, ArgumentsAndFiles) {
  test::ScratchDir dir;
  const std::u16string input = dir.Write(u"JWC_TEMP.TXT", "hp1 0 0\n0 0 10 5\n");
  const std::u16string missing = dir.Path(u"missing.txt");
  const std::u16string other = dir.Write(u"other.txt", "hp1 1 1\n");

  // Code 2 is for arguments the tool refuses, 1 for a file it cannot read or write, 0 for success.
  // An output that is the input or the points file is refused, also when spelled differently, as
  // ./other.txt for other.txt. With the input missing and the output equal to the points file, 2
  // is expected rather than 1. After --points a lone path is taken as the points file, which
  // leaves no input, hence 2.
  const struct {
    std::vector<std::u16string> args;
    int code;
  } cases[] = {
      {{}, 2},
      {{u"--width"}, 2},
      {{u"--width", u"abc", input}, 2},
      {{u"--width=15", input}, 2},
      {{u"--width", u"100001", input}, 2},
      {{u"--bogus", input}, 2},
      {{input, dir.Path(u"a.svg"), dir.Path(u"b.svg")}, 2},
      {{input, input}, 2},
      {{input, dir.Path(u"./JWC_TEMP.TXT")}, 2},
      {{u"--points", other, input, other}, 2},
      {{u"--points=" + other, input, dir.Path(u"./other.txt")}, 2},
      {{u"--points", input, missing, input}, 2},
      {{missing}, 1},
      {{dir.Path(u"")}, 1},
      {{input, dir.Path(u"no-such-folder/out.svg")}, 1},
      {{u"--points", input}, 2},
      {{u"--points=", input}, 2},
      {{u"--points", missing, input}, 1},
      {{u"--help"}, 0},
  };
  for (const auto& c : cases) {
    std::string out, err;
    // The first case has no arguments, so args[0] may be read for the message only after the check
    // for empty.
    EXPECT_EQ(tools::RunSvgTool(c.args, out, err), c.code) << (c.args.empty() ? "" : test::U8(c.args[0]));
    if (c.code == 0) {
      EXPECT_NE(out.find("usage: exchange_svg"), std::string::npos);
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
  // ReadBytes gives an empty string for an absent file, so this holds when the run on missing.txt
  // left no picture.
  EXPECT_TRUE(test::ReadBytes(dir.Path(u"missing.svg")).empty());
  EXPECT_EQ(test::ReadBytes(input), "hp1 0 0\n0 0 10 5\n");
  EXPECT_EQ(test::ReadBytes(other), "hp1 1 1\n");

  std::string out, err;
  // No output is named, so the picture is expected beside the input, as JWC_TEMP.svg.
  ASSERT_EQ(tools::RunSvgTool({u"--width", u"640", input}, out, err), 0) << err;
  const std::string svg = test::ReadBytes(dir.Path(u"JWC_TEMP.svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"640\""), std::string::npos);
  EXPECT_EQ(ClassCounts(svg).at("ipoint"), 1);

  // A reply has no indicated points: those of the host's file are marked instead.
  const std::u16string host = dir.Write(u"host.txt", "hp1 0 0\nhp2 -50 100\nhp3ln 80 256\n");
  ASSERT_EQ(tools::RunSvgTool({u"--points", host, input, dir.Path(u"reply.svg")}, out, err), 0) << err;
  const std::string reply = test::ReadBytes(dir.Path(u"reply.svg"));
  // The three marks are the host's hp1, hp2 and hp3ln; the input's own hp1 must not add a fourth.
  EXPECT_EQ(ClassCounts(reply).at("ipoint"), 3);
  EXPECT_NE(reply.find(">3ln</text>"), std::string::npos);
  // The input's line ends at 10 5, so the view reaches 80 256 only if the host's points widen it.
  EXPECT_TRUE(DrawingView(reply).Contains(80, 256));

  // A .TXT ending is replaced, and other names get .svg added. The dot in the folder d.v is not
  // taken for an ending, and an input already named .svg gets a second one, so the output never
  // falls on the input.
  const struct {
    std::u16string input, output;
  } names[] = {
      {u"d/JWC_TEMP.TXT", u"d/JWC_TEMP.svg"},
      {u"d.v/file", u"d.v/file.svg"},
      {u"d/picture.SVG", u"d/picture.SVG.svg"},
      {u"d/picture.svg", u"d/picture.svg.svg"},
  };
  for (const auto& n : names) EXPECT_EQ(test::U8(tools::DefaultOutputPath(n.input)), test::U8(n.output));
}

TEST(SvgTool, FileWithoutEntitiesGivesEmptyPicture) {
  test::ScratchDir dir;
  // Neither an empty file nor one with only settings is an error: the tool returns 0 and draws a
  // note.
  for (const char* content : {"", "lc2\nhk 0\nfile=C:\\x.zu\n"}) {
    const std::u16string input = dir.Write(u"empty.txt", content);
    std::string out, err;
    ASSERT_EQ(tools::RunSvgTool({input, dir.Path(u"empty.svg")}, out, err), 0) << err;
    const std::string svg = test::ReadBytes(dir.Path(u"empty.svg"));
    const std::map<std::string, int> counts = ClassCounts(svg);
    EXPECT_EQ(counts.at("note"), 1);
    EXPECT_EQ(counts.size(), 2u) << "title and note only";
    EXPECT_NE(svg.find("no entities"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

// Every fault of the disk at every step of writing a picture: the tool says
// so and fails, and an earlier picture stays whole with nothing beside it.
TEST(SvgTool, AFailedWriteKeepsTheEarlierPicture) {
  test::ScratchDir dir;
  std::string drawing = "hp1 0 0\n";
  // The many lines make the picture large, so that faults can also strike in the middle of its
  // content.
  for (int i = 0; i < 20000; ++i) drawing += std::to_string(i) + " 0 " + std::to_string(i + 1) + " 5\n";
  const std::u16string input = dir.Write(u"in.txt", drawing);
  const std::u16string picture = dir.Path(u"picture.svg");
  std::string out, err;
  ASSERT_EQ(tools::RunSvgTool({input, picture}, out, err), 0) << err;
  const std::string whole = test::ReadBytes(picture);
  test::ForEveryFault(
      [&](platform::FileSystem& files) {
        // Each attempt starts from the same earlier picture. It is written directly and not
        // through the faulty file system, so no fault can hit this step.
        dir.Write(u"picture.svg", "earlier");
        // The check below searches err for this attempt's message, so text from an earlier attempt
        // must not remain.
        err.clear();
        return tools::RunSvgTool({input, picture}, out, err, files) == 0;
      },
      [&](bool written, bool struck) {
        // Success and a struck fault must exclude each other: no fault goes unreported, and no
        // save fails without one.
        EXPECT_EQ(written, !struck);
        EXPECT_EQ(err.find("cannot write") != std::string::npos, struck) << err;
        EXPECT_TRUE(test::ReadBytes(picture) == (written ? whole : "earlier"));
        // The exact list of names shows that no temporary file stays behind, after a failure or a
        // success.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "picture.svg"}));
      });
}

#if !defined(_WIN32)
// A picture replaces an earlier one only when written whole, and through a
// link the link stays.
TEST(SvgTool, APictureIsReplacedOnlyWhenWrittenWhole) {
  test::ScratchDir dir;
  std::string drawing = "hp1 0 0\n";
  for (int i = 0; i < 2000; ++i) drawing += std::to_string(i) + " 0 " + std::to_string(i + 1) + " 5\n";
  const std::u16string input = dir.Write(u"in.txt", drawing);
  const std::u16string picture = dir.Write(u"picture.svg", "earlier");
  // The link's target is relative, so it resolves inside the scratch folder.
  ASSERT_EQ(::symlink("picture.svg", platform::ToUtf8(dir.Path(u"link.svg")).c_str()), 0);
  std::string out, err;
  {
    // The limit holds for the whole process, so it starts after the input is written and ends with
    // this block, before the save that must succeed.
    const test::FileSizeLimit limit(4096);
    EXPECT_EQ(tools::RunSvgTool({input, dir.Path(u"link.svg")}, out, err), 1);
  }
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_EQ(test::ReadBytes(picture), "earlier");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "link.svg", "picture.svg"}));

  ASSERT_EQ(tools::RunSvgTool({input, dir.Path(u"link.svg")}, out, err), 0) << err;
  TGaibuData g;
  ASSERT_TRUE(g.OpenTempFile(input));
  tools::SvgOptions options;
  // The picture's title carries the input's name without its folder, so the expected picture needs
  // the same name.
  options.name = u"in.txt";
  EXPECT_TRUE(test::ReadBytes(picture) == tools::RenderSvg(g, options));
  char text[64] = {};
  // readlink fails on a regular file, so 11, the length of picture.svg, shows that the link is
  // still there and not replaced by the picture.
  EXPECT_EQ(::readlink(platform::ToUtf8(dir.Path(u"link.svg")).c_str(), text, sizeof text - 1), 11);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "link.svg", "picture.svg"}));
}
#endif

}  // namespace
