// The form logic with a view that records what the window would show.
#include "form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "headless_view.h"
#include "parabola.h"
#include "alloc_failure.h"
#include "faulty_file_system.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

namespace {

using test::U8;

const std::u16string kPaperUnit = u"\u56F3\u5BF8mm";
const std::u16string kRealUnit = u"\u5B9F\u5BF8mm";

// Records the status line's texts, and what the exchange file held when each
// was shown.
class RecordingView : public THeadlessView {
 public:
  explicit RecordingView(std::u16string exchangeFile) : exchangeFile_(std::move(exchangeFile)) {}
  void SetLabelMText(const std::u16string& text) override {
    THeadlessView::SetLabelMText(text);
    statuses.push_back(text);
    fileAtStatus.push_back(test::ReadBytes(exchangeFile_));
  }
  void DestroyWindow() override {
    THeadlessView::DestroyWindow();
    ++destroyed;
  }
  std::vector<std::u16string> statuses;
  std::vector<std::string> fileAtStatus;
  int destroyed = 0;

 private:
  std::u16string exchangeFile_;
};

// A folder with the tool's executable path, its exchange file and settings file.
class FormTest : public testing::Test {
 protected:
  std::u16string Exe() const { return dir_.Path(u"tool.exe"); }
  std::u16string Exchange() const { return dir_.Path(u"JWC_TEMP.TXT"); }
  std::u16string Settings() const { return dir_.Path(u"tool.dat"); }
  void WriteExchange(std::string_view bytes) { dir_.Write(u"JWC_TEMP.TXT", bytes); }
  void WriteSettings(std::string_view bytes) { dir_.Write(u"tool.dat", bytes); }

  test::ScratchDir dir_;
};

// The road's lines of the settings file as a form without them stores them:
// by length, 100 m, no exaggeration, no labels, no station or elevation, no
// pegs, no design speed; then those of the offsets and the focus: no offset,
// outside, no closing lines, no focus.
const char kRoadLines[] = "0\r\n100\r\n1\r\n0\r\n\r\n\r\n0\r\n0\r\n";
const char kShapeLines[] = "0\r\n0\r\n0\r\n0\r\n";
const std::string kRoadDefaults = std::string(kRoadLines) + kShapeLines;

const char kHostFile[] = "hp1 0 0\r\nhp2 -10 10\r\nhp3 10 10\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n";

// The reply the construction writes for a host file, saved as OK saves it.
struct GaibuProbeFor {
  explicit GaibuProbeFor(const std::string& host) {
    const std::u16string path = dir.Write(u"JWC_TEMP.TXT", host);
    g.OpenTempFile(path);
    g.S_Init();
  }
  std::string Reply() {
    g.SaveTempFile(dir.Path(u"JWC_TEMP.TXT"));
    return test::ReadBytes(dir.Path(u"JWC_TEMP.TXT"));
  }
  test::ScratchDir dir;
  TGaibuData g;
};

}  // namespace

TEST_F(FormTest, ShowsTheDefaultsWithoutSettingsFile) {
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  EXPECT_EQ(U8(form.AppDir), U8(dir_.Path(u"")));
  EXPECT_EQ(U8(form.DatFile), U8(Settings()));
  EXPECT_EQ(view.WindowLeft(), 50);
  EXPECT_EQ(view.WindowTop(), 50);
  EXPECT_EQ(view.Edit1Text(), u"7");
  EXPECT_TRUE(view.CheckBox1Checked());
  EXPECT_EQ(view.Edit2Text(), u"100");
  EXPECT_EQ(view.LabelBText(), kRealUnit);
  EXPECT_EQ(view.LabelMText(), u"");
  ASSERT_TRUE(form.GD);
  EXPECT_FALSE(form.OKflag);
}

TEST_F(FormTest, ReadsTheSettingsFileLineByLine) {
  struct Case {
    const char* file;
    int left, top;
    const char16_t* divisions;
    bool axis;
    const char16_t* length;
  };
  const Case cases[] = {
      {"10\r\n20\r\n12\r\n", 10, 20, u"12", true, u"100"},
      {"\xEF\xBB\xBF"
       "1\n2\n3\n0\n2.5\nignored\n",
       1, 2, u"3", false, u"2.5"},
      {"1\r2\r12 \rTRUE\r-5", 1, 2, u"0", true, u"-5"},
      {"-3000\n-4000\n123456\non\n", -3000, -4000, u"123456", true, u"100"},
      {"\xEF\xBB\xBF"
       "x\ny\n7\n\xE2\x97\x8B\n1e300\n",
       0, 0, u"7", true, u"1E300"},
      {"1\n2\n3\n\x81\x9B\n", 1, 2, u"3", true, u"100"},  // the white circle in code page 932
      {"50\n50\n7\nyes\nabc\n", 50, 50, u"7", false, u"0"},
      {"", 50, 50, u"7", true, u"100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSettings(c.file);
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    EXPECT_EQ(view.WindowLeft(), c.left);
    EXPECT_EQ(view.WindowTop(), c.top);
    EXPECT_EQ(U8(view.Edit1Text()), U8(c.divisions));
    EXPECT_EQ(view.CheckBox1Checked(), c.axis);
    EXPECT_EQ(U8(view.Edit2Text()), U8(c.length));
  }
}

TEST_F(FormTest, OkClampsTheBoxes) {
  struct Case {
    const char16_t* divisions;
    const char16_t* length;
    std::int32_t sep;
    double xlL;
  };
  const Case cases[] = {
      {u"", u"-250", 3, 250},
      {u"0", u"0", 3, 0.001},
      {u"-5", u"0.0005", 3, 0.001},
      {u"99999", u"abc", 10000, 0.001},
      {u"12 ", u"0,5", 3, 0.001},
      {u"  12", u"12.5", 12, 12.5},
      {u"123456", u"1e300", 10000, 1e300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.divisions));
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    view.SetEdit1Text(c.divisions);
    view.SetEdit2Text(c.length);
    view.SetCheckBox1Checked(false);
    form.Button1Click();
    EXPECT_EQ(form.sep, c.sep);
    EXPECT_EQ(form.xlL, c.xlL);
    EXPECT_FALSE(form.xln);
    EXPECT_TRUE(form.OKflag);
    // The boxes are not rewritten with the clamped values.
    EXPECT_EQ(view.Edit1Text(), c.divisions);
    EXPECT_EQ(view.destroyed, 1);
    EXPECT_FALSE(form.GD);
  }
}

// The preview and its readout follow the boxes as OK reads them: the same
// conversions and clamps, the same construction.
TEST_F(FormTest, ThePreviewShowsWhatOkWrites) {
  WriteExchange(std::string("bz\r\n") + kHostFile);
  THeadlessView view;
  TForm1 form(view, Exe());
  form.FormShow();
  // The stored values at the start: 7 divisions cross the vertex, 8 lines.
  EXPECT_EQ(U8(view.ReadoutText()), "\u7DDA\u6570 8\u3000\u6700\u5927\u8AA4\u5DEE 0.1772 \u56F3\u5BF8mm");
  EXPECT_TRUE(view.Preview().message.empty());
  struct Case {
    const char16_t* divisions;
    std::int32_t sep;
  };
  for (const Case& c : {Case{u"12x", 3}, Case{u"99999", 10000}, Case{u"", 3}, Case{u"20", 20}}) {
    SCOPED_TRACE(U8(c.divisions));
    view.SetEdit1Text(c.divisions);
    view.SetEdit2Text(u"-40");
    view.SetCheckBox1Checked(c.sep % 2 == 0);
    form.Edit1Change();
    TGaibuData g;
    g.OpenTempFile(Exchange());
    const TParabola expected = ConstructParabola(
        g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, c.sep}, c.sep % 2 == 0, 40, {}, {}, false});
    const TParabola& shown = view.Preview().parabola;
    ASSERT_EQ(shown.curve.size(), expected.curve.size());
    ASSERT_EQ(shown.auxiliary.size(), expected.auxiliary.size());
    if (!expected.auxiliary.empty()) {
      EXPECT_EQ(shown.auxiliary[0].to.x, expected.auxiliary[0].to.x);
    }
    EXPECT_EQ(shown.curve.back().to.x, expected.curve.back().to.x);
    EXPECT_EQ(shown.curve.back().to.y, expected.curve.back().to.y);
    const std::string readout = U8(view.ReadoutText());
    EXPECT_EQ(readout.substr(0, readout.find("\u3000")), "\u7DDA\u6570 " + std::to_string(WrittenLineCount(expected)));
  }
  // The values OK then takes are the ones shown.
  form.Button1Click();
  EXPECT_EQ(form.sep, 20);
  EXPECT_EQ(form.xlL, 40);
}

TEST_F(FormTest, ThePreviewSaysWhenThePointsAreMissing) {
  struct Case {
    const char* file;
    bool missing;
  };
  for (const Case& c : {Case{"", true}, Case{"hp1 0 0\r\nhp2 -10 10\r\n", true}, Case{kHostFile, false}}) {
    SCOPED_TRACE(c.file);
    WriteExchange(c.file);
    THeadlessView view;
    TForm1 form(view, Exe());
    form.FormShow();
    EXPECT_EQ(view.Preview().message.empty(), !c.missing);
    if (c.missing) {
      EXPECT_EQ(
          U8(view.Preview().message),
          "\u6307\u793A\u70B9\uFF08\u9802\u70B9\u30FB\u59CB\u70B9\u30FB\u7D42\u70B9\uFF09\u304C\u3042\u308A\u307E\u305B\u3093");
    }
    EXPECT_FALSE(view.ReadoutText().empty());
  }
}

TEST_F(FormTest, OkWritesTheReplyThenTheSettings) {
  WriteExchange(std::string("bz\r\n") + kHostFile);
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  EXPECT_EQ(view.LabelBText(), kPaperUnit);
  view.SetWindowPosition(123, -45);  // the user moved the window
  form.Button1Click();

  // The status line says what runs; the file is written after the second text.
  ASSERT_EQ(view.statuses.size(), 3u);
  EXPECT_EQ(U8(view.statuses[1]), U8(u"\u51E6\u7406\u4E2D\u3067\u3059"));
  EXPECT_EQ(U8(view.statuses[2]), U8(u"\u30D5\u30A1\u30A4\u30EB\u751F\u6210\u4E2D\u3067\u3059"));
  EXPECT_EQ(view.fileAtStatus[2], std::string("bz\r\n") + kHostFile);
  const std::string reply = test::ReadBytes(Exchange());
  EXPECT_EQ(reply.substr(0, 24), "bz\r\nlg1\r\nly2\r\nlt4\r\nlc9\r\n");
  EXPECT_EQ(test::ReadBytes(Settings()), std::string("\xEF\xBB\xBF"
                                                     "123\r\n-45\r\n7\r\n1\r\n100\r\n0\r\n0\r\n0.01\r\n") +
                                             kRoadDefaults);
}

TEST_F(FormTest, CancelEscAndCloseWriteNothing) {
  WriteExchange(kHostFile);
  WriteSettings("10\r\n20\r\n5\r\n0\r\n3\r\n");
  for (int way = 0; way < 2; ++way) {
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    view.SetEdit1Text(u"9");
    view.SetWindowPosition(1, 1);
    if (way == 0) {
      form.Button2Click();  // the Cancel button and Esc
    } else {
      form.Close();  // the title bar's close button and Alt+F4
    }
    EXPECT_FALSE(form.OKflag);
    EXPECT_FALSE(form.GD);
    EXPECT_EQ(view.destroyed, 1);
    EXPECT_EQ(test::ReadBytes(Exchange()), kHostFile);
    EXPECT_EQ(test::ReadBytes(Settings()), "10\r\n20\r\n5\r\n0\r\n3\r\n");
  }
}

TEST_F(FormTest, ClosesOnlyOnce) {
  WriteExchange(kHostFile);
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  form.Button1Click();
  const std::string reply = test::ReadBytes(Exchange());
  form.Close();
  form.Button1Click();
  EXPECT_EQ(view.destroyed, 1);
  EXPECT_EQ(test::ReadBytes(Exchange()), reply);
}

TEST_F(FormTest, AMissingExchangeFileStillGetsAReply) {
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  form.Button1Click();
  // All points at (0, 0): no segment, only the pen settings.
  EXPECT_EQ(test::ReadBytes(Exchange()).substr(0, 9), "lg0\r\nly0\r");
}

// OK with every fault of the disk at every step of both saves: the reply is
// whole or deleted, so that the host never reads its own request back; the
// settings are the earlier ones or the new ones, whole; no temporary file is
// left.
TEST_F(FormTest, OkWithEveryDiskFaultRepliesWholeOrNothing) {
  const std::string earlier =
      "\xEF\xBB\xBF"
      "10\r\n20\r\n5\r\n0\r\n3\r\n";
  const std::string updated =
      "\xEF\xBB\xBF"
      "123\r\n-45\r\n5\r\n0\r\n3\r\n0\r\n0\r\n0.01\r\n" +
      std::string(kRoadDefaults);
  auto pressOk = [this, &earlier](platform::FileSystem& files) {
    WriteExchange(kHostFile);
    WriteSettings(earlier);
    RecordingView view(Exchange());
    TForm1 form(view, Exe(), files);
    form.FormShow();
    view.SetWindowPosition(123, -45);
    form.Button1Click();
    return SafeFileExists(Exchange(), platform::RealFileSystem());
  };
  ASSERT_TRUE(pressOk(platform::RealFileSystem()));
  const std::string whole = test::ReadBytes(Exchange());
  ASSERT_GT(whole.size(), 50u);
  ASSERT_EQ(test::ReadBytes(Settings()), updated);

  int deleted = 0;
  test::ForEveryFault(pressOk, [&](bool replied, bool struck) {
    if (replied) {
      EXPECT_EQ(test::ReadBytes(Exchange()), whole);
    } else {
      ++deleted;
    }
    const std::string settings = test::ReadBytes(Settings());
    EXPECT_TRUE(settings == earlier || settings == updated) << settings;
    const std::vector<std::string> names =
        replied ? std::vector<std::string>{"JWC_TEMP.TXT", "tool.dat"} : std::vector<std::string>{"tool.dat"};
    EXPECT_EQ(dir_.Names(), names);
    if (!struck) {
      EXPECT_TRUE(replied && settings == updated);
    }
  });
  EXPECT_GT(deleted, 0) << "no fault struck the reply";
}

// Showing the dialog with every fault of reading at every step: the dialog
// shows the eight stored settings or, when the settings file cannot be read to
// its end, all eight defaults, never some of each; the exchange file is read
// whole or leaves the exchange object at its defaults.
TEST_F(FormTest, ShowWithEveryReadFaultShowsTheStoredSettingsOrTheDefaults) {
  struct Shown {
    int left, top;
    std::u16string divisions;
    bool axis;
    std::u16string length;
    int meaning, way;
    std::u16string tolerance;
    bool operator==(const Shown& o) const {
      return left == o.left && top == o.top && divisions == o.divisions && axis == o.axis && length == o.length &&
             meaning == o.meaning && way == o.way && tolerance == o.tolerance;
    }
  };
  // As the read-mes promise for a missing settings file.
  const Shown defaults{50, 50, u"7", true, u"100", 0, 0, u"0.01"};
  // A ninth line, as a later version may add, long enough that the settings
  // file is read in several pieces.
  WriteSettings(
      "\xEF\xBB\xBF"
      "123\r\n-45\r\n9\r\n0\r\n2.5\r\n1\r\n2\r\n0.5\r\n" +
      std::string(600000, '9') + "\r\n");
  WriteExchange(kHostFile);

  Shown shown = defaults;
  std::int32_t points = 0;
  auto show = [&](platform::FileSystem& files) {
    THeadlessView view;
    TForm1 form(view, Exe(), files);
    form.FormShow();
    shown = Shown{view.WindowLeft(), view.WindowTop(),      view.Edit1Text(),      view.CheckBox1Checked(),
                  view.Edit2Text(),  view.ComboBox1Index(), view.ComboBox2Index(), view.Edit3Text()};
    points = form.GD->IPointN;
    return true;
  };
  show(platform::RealFileSystem());
  const Shown stored = shown;
  ASSERT_FALSE(stored == defaults);
  ASSERT_EQ(points, 3);

  int settingsDefaulted = 0, exchangeDefaulted = 0;
  test::ForEveryFault(test::kReadFaults, show, [&](bool, bool struck) {
    EXPECT_TRUE(shown == stored || shown == defaults) << test::U8(shown.divisions);
    EXPECT_TRUE(points == 3 || points == 0) << points;
    settingsDefaulted += shown == defaults;
    exchangeDefaulted += points == 0;
    // One fault strikes one of the two files, or neither.
    EXPECT_EQ(struck, shown == defaults || points == 0);
    EXPECT_FALSE(shown == defaults && points == 0);
  });
  EXPECT_GT(settingsDefaulted, 0);
  EXPECT_GT(exchangeDefaulted, 0);
}

// OK while memory runs out, at each allocation in turn: the reply is the
// whole construction, "hq" (nothing to draw) or no file at all, never the
// request read back nor a part; the settings are the earlier ones or the new
// ones, whole; no temporary file is left.
TEST_F(FormTest, OkUnderEveryAllocationFailureRepliesWholeOrNothing) {
  const std::string earlierSettings =
      "\xEF\xBB\xBF"
      "10\r\n20\r\n5\r\n0\r\n3\r\n";
  const std::string newSettings =
      "\xEF\xBB\xBF"
      "10\r\n20\r\n9\r\n0\r\n3\r\n0\r\n0\r\n0.01\r\n" +
      std::string(kRoadDefaults);
  auto pressOk = [this, &earlierSettings](std::int64_t failAt) {
    WriteExchange(kHostFile);
    WriteSettings(earlierSettings);
    THeadlessView view;
    TForm1 form(view, Exe());
    form.FormShow();
    view.SetEdit1Text(u"9");
    bool failed = false;
    {
      const test::FailingAllocations failing(failAt);
      form.Button1Click();
      failed = failing.Failed();
    }
    EXPECT_TRUE(view.Destroyed());
    EXPECT_FALSE(form.GD);
    return failed;
  };
  ASSERT_FALSE(pressOk(0));
  const std::string whole = test::ReadBytes(Exchange());
  ASSERT_GT(whole.size(), 100u);
  ASSERT_EQ(test::ReadBytes(Settings()), newSettings);

  int hqReplies = 0;
  for (std::int64_t k = 1; pressOk(k); ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " failed");
    const bool replied = SafeFileExists(Exchange(), platform::RealFileSystem());
    if (replied) {
      const std::string reply = test::ReadBytes(Exchange());
      hqReplies += reply == "hq\r\n";
      if (reply != "hq\r\n") {
        ASSERT_EQ(reply, whole);
      }
    }
    const std::string settings = test::ReadBytes(Settings());
    if (settings != earlierSettings) {
      ASSERT_EQ(settings, newSettings);
    }
    const std::vector<std::string> names =
        replied ? std::vector<std::string>{"JWC_TEMP.TXT", "tool.dat"} : std::vector<std::string>{"tool.dat"};
    ASSERT_EQ(dir_.Names(), names);
  }
  // The construction did run out of memory, and then replied "hq".
  EXPECT_GT(hqReplies, 0);
}

TEST_F(FormTest, AFailedSettingsSaveLeavesNoFile) {
  // The settings path is a folder: the save fails and the folder stays.
  RecordingView view(Exchange());
  std::filesystem::create_directory(std::filesystem::path(Settings()));
  TForm1 form(view, Exe());
  form.FormShow();
  form.Button1Click();
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Settings())));
  EXPECT_TRUE(SafeFileExists(Exchange(), platform::RealFileSystem()));
}

// What point 1 stands for: stored as the settings file's sixth line, given
// at the start in place of the stored one, and shown by the list, the check
// box's caption and the length box.
TEST_F(FormTest, TheMeaningOfPointOneIsStoredAndShown) {
  struct Case {
    const char* settings;
    std::optional<TPointsMeaning> atStart;
    int shown;
    const char* caption;
    bool lengthUsed;
  };
  const char* const kAxis = "\u6C34\u5E73\u8EF8\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09";
  const char* const kTangents = "\u63A5\u7DDA\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09";
  const char* const kLevel = "\u9802\u70B9\u306E\u6C34\u5E73\u7DDA\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09";
  const Case cases[] = {
      {"1\r\n2\r\n7\r\n1\r\n100\r\n", std::nullopt, 0, kAxis, true},  // a file of the earlier version
      {"1\r\n2\r\n7\r\n1\r\n100\r\n1\r\n", std::nullopt, 1, kTangents, false},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n2\r\n", std::nullopt, 2, kLevel, true},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n3\r\n", std::nullopt, 3, kTangents, false},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n4\r\n", std::nullopt, 0, kAxis, true},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n-1\r\n", std::nullopt, 0, kAxis, true},
      {"1\r\n2\r\n7\r\n1\r\n100\r\ntangents\r\n", std::nullopt, 0, kAxis, true},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n2\r\n", TPointsMeaning::kTangents, 1, kTangents, false},
      {"1\r\n2\r\n7\r\n1\r\n100\r\n1\r\n", TPointsMeaning::kVertex, 0, kAxis, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.atStart ? " with a meaning at the start" : ""));
    WriteSettings(c.settings);
    WriteExchange("hp1 60 1.2\r\nhp2 0 0\r\nhp3 120 -2.4\r\n");
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.StartMeaning = c.atStart;
    form.FormShow();
    EXPECT_EQ(view.ComboBox1Index(), c.shown);
    EXPECT_EQ(U8(view.CheckBox1Caption()), c.caption);
    EXPECT_EQ(view.Edit2Enabled(), c.lengthUsed);
    EXPECT_EQ(static_cast<int>(view.Preview().parabola.meaning), c.shown);
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Settings()),
              "\xEF\xBB\xBF"
              "1\r\n2\r\n7\r\n1\r\n100\r\n" +
                  std::to_string(c.shown) + "\r\n0\r\n0.01\r\n" + kRoadDefaults);
  }
}

// Choosing another meaning redraws the preview and the readout, and OK
// writes what the preview showed, as the construction of that meaning writes it.
TEST_F(FormTest, EachMeaningWritesWhatItsPreviewShows) {
  const std::string host = "hp1 60 1.2\r\nhp2 0 0\r\nhp3 120 -2.4\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n";
  for (const int index : {0, 1, 2}) {
    SCOPED_TRACE(index);
    WriteExchange(host);
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    const std::u16string vertexReadout = view.ReadoutText();
    view.SetComboBox1Index(index);
    form.ComboBox1Change();
    const auto meaning = static_cast<TPointsMeaning>(index);
    EXPECT_EQ(view.Preview().parabola.meaning, meaning);
    EXPECT_EQ(view.ReadoutText() == vertexReadout, index == 0);
    EXPECT_TRUE(view.Button1Enabled());

    GaibuProbeFor expected(host);
    const TParabola built =
        ConstructParabola(expected.g, {meaning, {TFitWay::kDivisions, 7}, true, 100, {}, {}, false});
    AppendParabolaCommands(expected.g, built);
    ASSERT_EQ(view.Preview().parabola.curve.size(), built.curve.size());
    EXPECT_EQ(view.Preview().parabola.curve.back().to.y, built.curve.back().to.y);
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Exchange()), expected.Reply());
  }
}

// Where no parabola of the meaning passes the points, the preview says why,
// OK is greyed and does nothing (Enter included); another meaning gives it
// back, and Cancel still closes without writing anything.
TEST_F(FormTest, ARefusedTripleGreysOk) {
  // Three points on one line: no tangents meet at point 1.
  const std::string host = "hp1 5 5\r\nhp2 0 0\r\nhp3 10 10\r\n";
  WriteExchange(host);
  WriteSettings("1\r\n2\r\n7\r\n1\r\n100\r\n1\r\n");
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  EXPECT_FALSE(view.Button1Enabled());
  EXPECT_EQ(U8(view.Preview().message), U8(RefusalText(TRefusal::kCollinear, TPointsMeaning::kTangents)));
  EXPECT_TRUE(view.Preview().parabola.curve.empty());
  EXPECT_EQ(view.ReadoutText(), u"");
  form.Button1Click();
  EXPECT_EQ(view.destroyed, 0);
  EXPECT_FALSE(form.OKflag);

  view.SetComboBox1Index(0);
  form.ComboBox1Change();
  EXPECT_TRUE(view.Button1Enabled());
  EXPECT_TRUE(view.Preview().message.empty());
  view.SetComboBox1Index(2);  // through: point 1 lies between in x, on the line: a straight curve
  form.ComboBox1Change();
  EXPECT_TRUE(view.Button1Enabled());
  view.SetComboBox1Index(1);
  form.ComboBox1Change();
  EXPECT_FALSE(view.Button1Enabled());
  form.Button2Click();
  EXPECT_EQ(view.destroyed, 1);
  EXPECT_EQ(test::ReadBytes(Exchange()), host);
  EXPECT_EQ(test::ReadBytes(Settings()), "1\r\n2\r\n7\r\n1\r\n100\r\n1\r\n");
}

// The way of making the curve and the tolerance: stored in the seventh and
// eighth lines, shown in the list and the box, the box of the other way
// greyed; files of earlier versions and unknown values read as divisions
// with a tolerance of 0.01.
TEST_F(FormTest, TheWayAndTheToleranceAreStoredAndShown) {
  struct Case {
    const char* tail;  // after the sixth line
    int way;
    const char16_t* tolerance;
    const char* stored;
  };
  const Case cases[] = {
      {"", 0, u"0.01", "0\r\n0.01\r\n"},  // a file of the earlier version
      {"1\r\n0.5\r\n", 1, u"0.5", "1\r\n0.5\r\n"},
      {"2\r\n0.001\r\n", 2, u"0.001", "2\r\n0.001\r\n"},
      {"2\r\n", 2, u"0.01", "2\r\n0.01\r\n"},
      {"3\r\n0.5\r\n", 0, u"0.5", "0\r\n0.5\r\n"},
      {"arcs\r\n-2\r\n", 0, u"0.01", "0\r\n0.01\r\n"},
      {"1\r\nabc\r\n", 1, u"0.01", "1\r\n0.01\r\n"},
      {"1\r\n1e999\r\n", 1, u"0.01", "1\r\n0.01\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    WriteSettings(std::string("1\r\n2\r\n7\r\n1\r\n100\r\n2\r\n") + c.tail);
    WriteExchange("hp1 15 6\r\nhp2 0 0\r\nhp3 30 0\r\n");
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    EXPECT_EQ(view.ComboBox2Index(), c.way);
    EXPECT_EQ(U8(view.Edit3Text()), U8(c.tolerance));
    EXPECT_EQ(view.Edit1Enabled(), c.way == 0);
    EXPECT_EQ(view.Edit3Enabled(), c.way != 0);
    EXPECT_EQ(view.LabelCText(), kRealUnit);
    EXPECT_EQ(view.Preview().parabola.way, static_cast<TFitWay>(c.way));
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Settings()), std::string("\xEF\xBB\xBF"
                                                       "1\r\n2\r\n7\r\n1\r\n100\r\n2\r\n") +
                                               c.stored + kRoadDefaults);
  }
}

// Choosing a way redraws the preview and the readout (線数 or 円弧数), OK
// writes what the construction of that way writes, and a tolerance that
// cannot be held, or is no number, greys OK and says why; by divisions a
// tolerance box that holds no number keeps the stored tolerance.
TEST_F(FormTest, EachWayWritesWhatItsPreviewShows) {
  const std::string host = "hp1 15 6\r\nhp2 0 0\r\nhp3 30 0\r\nlg1\r\nly2\r\nlc3\r\nlt4\r\n";
  for (const int index : {1, 2}) {
    SCOPED_TRACE(index);
    WriteExchange(host);
    WriteSettings("1\r\n2\r\n7\r\n1\r\n10\r\n2\r\n0\r\n0.001\r\n");
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    EXPECT_EQ(U8(view.ReadoutText()).substr(0, 11), "\u7DDA\u6570 8\u3000");  // 線数 8: 7 divisions and the vertex
    view.SetComboBox2Index(index);
    form.ComboBox2Change();
    EXPECT_FALSE(view.Edit1Enabled());
    EXPECT_TRUE(view.Edit3Enabled());
    const auto way = static_cast<TFitWay>(index);
    GaibuProbeFor expected(host);
    const TParabola built =
        ConstructParabola(expected.g, {TPointsMeaning::kThrough, {way, 7, 0.001}, true, 10, {}, {}, false});
    AppendParabolaCommands(expected.g, built);
    const std::string count = index == 2 ? "\u5186\u5F27\u6570 " + std::to_string(built.arcs.size())
                                         : "\u7DDA\u6570 " + std::to_string(built.curve.size());
    EXPECT_EQ(U8(view.ReadoutText()).substr(0, count.size() + 3), count + "\u3000");
    EXPECT_EQ(view.Preview().parabola.arcs.size(), built.arcs.size());

    // Too fine, then no number: OK greyed and Enter does nothing.
    for (const char16_t* bad : {u"1e-300", u"abc"}) {
      view.SetEdit3Text(bad);
      form.Edit3Change();
      EXPECT_FALSE(view.Button1Enabled());
      EXPECT_FALSE(view.Preview().message.empty());
      form.Button1Click();
      EXPECT_EQ(view.destroyed, 0);
    }
    EXPECT_EQ(U8(view.ReadoutText()), "");
    view.SetEdit3Text(u"1e-300");
    form.Edit3Change();
    EXPECT_NE(U8(view.ReadoutText()).find("\u4FDD\u3066\u307E\u305B\u3093"), std::string::npos);  // 保てません
    view.SetEdit3Text(u"0.001");
    form.Edit3Change();
    EXPECT_TRUE(view.Button1Enabled());
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Exchange()), expected.Reply());
    EXPECT_EQ(test::ReadBytes(Settings()),
              "\xEF\xBB\xBF"
              "1\r\n2\r\n7\r\n1\r\n10\r\n2\r\n" +
                  std::to_string(index) + "\r\n0.001\r\n" + kRoadDefaults);
  }
  // By divisions the tolerance box is greyed: what it holds is kept only when
  // it is a tolerance at all.
  WriteExchange(host);
  WriteSettings("1\r\n2\r\n7\r\n1\r\n10\r\n2\r\n0\r\n0.25\r\n");
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  view.SetEdit3Text(u"abc");
  form.Button1Click();
  EXPECT_EQ(test::ReadBytes(Settings()), std::string("\xEF\xBB\xBF"
                                                     "1\r\n2\r\n7\r\n1\r\n10\r\n2\r\n0\r\n0.25\r\n") +
                                             kRoadDefaults);
}

// The road's lines after the eighth: shown in the road's boxes and stored
// again by OK; a file without them, or with values that make no curve, reads
// as the defaults; the road's panel is shown by the VIP only.
TEST_F(FormTest, TheRoadValuesAreStoredAndShown) {
  struct Case {
    const char* tail;  // after the eighth line
    TRoadBoxes shown;
    bool labels;
    const char* stored;
  };
  const TRoadBoxes defaults{0, u"100", u"1", u"", u"", false, 0};
  const Case cases[] = {
      {"", defaults, false, kRoadLines},  // a file of the earlier version
      {"1\r\n2400\r\n10\r\n1\r\n160\r\n51.2\r\n1\r\n60\r\n",
       {1, u"2400", u"10", u"160", u"51.2", true, 4},
       true,
       "1\r\n2400\r\n10\r\n1\r\n160\r\n51.2\r\n1\r\n60\r\n"},
      {"0\r\n56\r\n1\r\n0\r\n-5\r\n\r\n0\r\n20\r\n",
       {0, u"56", u"1", u"-5", u"", false, 8},
       false,
       "0\r\n56\r\n1\r\n0\r\n-5\r\n\r\n0\r\n20\r\n"},
      // No positive size or exaggeration, no numbers, a speed not in the table.
      {"7\r\n-5\r\n0\r\n0\r\nabc\r\n1,5\r\n0\r\n55\r\n", defaults, false, kRoadLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    WriteSettings(std::string("1\r\n2\r\n7\r\n1\r\n100\r\n3\r\n0\r\n0.01\r\n") + c.tail);
    WriteExchange("hp1 160000 51200\r\nhp2 40000 48800\r\nhp3 280000 47600\r\n");
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    const TRoadBoxes shown = view.RoadBoxes();
    EXPECT_EQ(shown.sizeBy, c.shown.sizeBy);
    EXPECT_EQ(U8(shown.size), U8(c.shown.size));
    EXPECT_EQ(U8(shown.exaggeration), U8(c.shown.exaggeration));
    EXPECT_EQ(view.ShapeBoxes().labels, c.labels);
    EXPECT_EQ(U8(shown.station), U8(c.shown.station));
    EXPECT_EQ(U8(shown.elevation), U8(c.shown.elevation));
    EXPECT_EQ(shown.pegs, c.shown.pegs);
    EXPECT_EQ(shown.speedIndex, c.shown.speedIndex);
    EXPECT_TRUE(view.RoadBoxesShown());
    EXPECT_FALSE(view.Edit2Enabled());
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Settings()), std::string("\xEF\xBB\xBF"
                                                       "1\r\n2\r\n7\r\n1\r\n100\r\n3\r\n0\r\n0.01\r\n") +
                                               c.stored + kShapeLines);
  }
}

// By the VIP the road's readout says the curve, its stations and elevations
// where the VIP's are known, the standard's verdict and the warning of a
// curve beyond a grade line's point; a refusal greys OK and the readout
// says why; another meaning hides the road's panel and empties it.
TEST_F(FormTest, TheRoadReadoutFollowsTheBoxes) {
  // Real size, V = 10: the VIP at 160 m and 51.2 m, grades +2 % and -3 %.
  WriteExchange("hp1 160000 512000\r\nhp2 40000 488000\r\nhp3 280000 476000\r\n");
  WriteSettings("1\r\n2\r\n7\r\n1\r\n100\r\n3\r\n0\r\n0.01\r\n0\r\n120\r\n10\r\n0\r\n160\r\n51.2\r\n0\r\n60\r\n");
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  EXPECT_EQ(U8(view.RoadReadoutText()),
            "VCL=120.000 VCR=2400 M=0.750 凸形\ni1=+2.000% i2=-3.000%\nBVC STA 100.000 EL 50.000\n"
            "EVC STA 220.000 EL 49.400\n最高点 STA 148.000 EL 50.480\nR=2400 ≧ 1400（凸形・60km/h）\n"
            "L=120.000 ≧ 50（60km/h）");
  TRoadBoxes boxes = view.RoadBoxes();
  boxes.size = u"300";  // longer than the grade lines as indicated: drawn, with the warning
  boxes.pegs = true;
  boxes.speedIndex = 1;  // 120 km/h: R = 6000 < 11000
  view.SetRoadBoxes(boxes);
  form.RoadBoxChange();
  const std::string readout = U8(view.RoadReadoutText());
  EXPECT_NE(readout.find("BVC No.0+10.000 EL 48.200"), std::string::npos) << readout;
  EXPECT_NE(readout.find("R=6000 < 11000（凸形・120km/h）"), std::string::npos) << readout;
  EXPECT_NE(readout.find("L=300.000 ≧ 100（120km/h）"), std::string::npos) << readout;
  EXPECT_EQ(readout.substr(readout.size() - 40), "\n曲線が勾配線の点を越えます");
  EXPECT_TRUE(view.Button1Enabled());
  boxes.size = u"0";
  view.SetRoadBoxes(boxes);
  form.RoadBoxChange();
  EXPECT_FALSE(view.Button1Enabled());
  EXPECT_EQ(U8(view.RoadReadoutText()), "曲線長・曲線半径には正の数を入力してください。");
  EXPECT_EQ(U8(view.Preview().message), "曲線長・曲線半径には正の数を入力してください。");
  view.SetComboBox1Index(1);
  form.ComboBox1Change();
  EXPECT_FALSE(view.RoadBoxesShown());
  EXPECT_EQ(U8(view.RoadReadoutText()), "");
}

// The lines of the offsets and the focus after the road's: shown in their
// boxes and stored again by OK; a file without them, or with a distance that
// is no positive number, has no offset. The shape's readout follows the
// boxes; an offset that is no number, or an inside one reaching the smallest
// radius of curvature, greys OK and the preview says why, with that radius.
TEST_F(FormTest, TheOffsetsAndTheFocusAreStoredShownAndReadOut) {
  // An arch of span 30 m and rise 6 m through its crown, at real size.
  const char kArch[] = "hp1 0 6000\r\nhp2 -15000 0\r\nhp3 15000 0\r\n";
  const std::string head = std::string("1\r\n2\r\n7\r\n1\r\n100\r\n2\r\n0\r\n0.01\r\n") + kRoadLines;
  struct Case {
    const char* tail;  // after the road's lines
    TShapeBoxes shown;
    const char* stored;
  };
  const Case cases[] = {
      {"", {u"", 0, false, false, false}, kShapeLines},
      {"800\r\n2\r\n1\r\n1\r\n", {u"800", 2, true, true, false}, "800\r\n2\r\n1\r\n1\r\n"},
      {"-3\r\n7\r\nx\r\n0\r\n", {u"", 0, false, false, false}, kShapeLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    WriteSettings(head + c.tail);
    WriteExchange(kArch);
    RecordingView view(Exchange());
    TForm1 form(view, Exe());
    form.FormShow();
    const TShapeBoxes shown = view.ShapeBoxes();
    EXPECT_EQ(U8(shown.offset), U8(c.shown.offset));
    EXPECT_EQ(shown.side, c.shown.side);
    EXPECT_EQ(shown.closing, c.shown.closing);
    EXPECT_EQ(shown.focus, c.shown.focus);
    EXPECT_EQ(U8(view.LabelDText()), "実寸mm");
    form.Button1Click();
    EXPECT_EQ(test::ReadBytes(Settings()), "\xEF\xBB\xBF" + head + c.stored);
  }

  WriteSettings(head);
  WriteExchange(kArch);
  RecordingView view(Exchange());
  TForm1 form(view, Exe());
  form.FormShow();
  // f = 30²/(16·6) m; the length 2·s(15 m) with s(x) = (x/2)√(1 + x²/4f²) +
  // f·asinh(x/2f), and the offsets' d·2·atan(x/2f) longer or shorter.
  EXPECT_EQ(U8(view.ShapeReadoutText()),
            "f=9375.000　ρ=18750.000（頂点）\n頂点 (0.000, 6000.000)　焦点 (0.000, -3375.000)\nL=32946.903（曲線）");
  TShapeBoxes boxes = view.ShapeBoxes();
  boxes.offset = u"800";
  boxes.side = 2;
  view.SetShapeBoxes(boxes);
  form.ShapeBoxChange();
  EXPECT_EQ(U8(view.ShapeReadoutText()),
            "f=9375.000　ρ=18750.000（頂点）\n頂点 (0.000, 6000.000)　焦点 (0.000, -3375.000)\nL=32946.903（曲線）"
            "　L=34026.488（外側）　L=31867.317（内側）");
  EXPECT_TRUE(view.Button1Enabled());
  ASSERT_EQ(view.Preview().parabola.offsets.size(), 2u);
  for (const char16_t* bad : {u"abc", u"-800", u"1,5"}) {
    boxes.offset = bad;
    view.SetShapeBoxes(boxes);
    form.ShapeBoxChange();
    EXPECT_FALSE(view.Button1Enabled());
    EXPECT_EQ(U8(view.Preview().message), "オフセット距離には正の数を入力してください（空欄・0 はオフセットなし）。");
  }
  boxes.offset = u"18750";  // the radius at the crown, the smallest on the span
  view.SetShapeBoxes(boxes);
  form.ShapeBoxChange();
  EXPECT_FALSE(view.Button1Enabled());
  EXPECT_EQ(U8(view.Preview().message),
            "オフセットが曲率半径を超えます（区間の最小曲率半径 18750.000）。内側のオフセットは描けません。");
  EXPECT_EQ(U8(view.ShapeReadoutText()), "");
  boxes.side = 0;  // outside any distance is drawn
  view.SetShapeBoxes(boxes);
  form.ShapeBoxChange();
  EXPECT_TRUE(view.Button1Enabled());
  // By the end tangents the length box is greyed but for the focus's cross
  // and directrix, which take the length.
  view.SetComboBox1Index(1);
  form.ComboBox1Change();
  EXPECT_FALSE(view.Edit2Enabled());
  boxes.focus = true;
  view.SetShapeBoxes(boxes);
  form.ShapeBoxChange();
  EXPECT_TRUE(view.Edit2Enabled());
  view.SetComboBox1Index(2);
  form.ComboBox1Change();
  // A refused offset writes nothing, even by Enter.
  boxes.side = 1;
  view.SetShapeBoxes(boxes);
  form.ShapeBoxChange();
  form.Button1Click();
  EXPECT_FALSE(form.OKflag);
}
