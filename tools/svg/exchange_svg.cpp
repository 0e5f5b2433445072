// The command line of exchange_svg: arguments, the input and output rules.
#include "exchange_svg.h"

#include <string_view>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "output_guard.h"
#include "svg_document.h"

namespace tools {

// The last four characters decide: "PLAN.SVG" gives "PLAN.SVG.svg", while "plan.dat" goes through
// ChangeFileExt. An input shorter than four characters leaves the tail empty, so it takes that
// second way too.
std::u16string DefaultOutputPath(const std::u16string& input) {
  std::u16string tail = input.size() >= 4 ? input.substr(input.size() - 4) : std::u16string();
  // Only the copy in tail is lowered, and only its ASCII letters, so the returned path keeps the
  // spelling of the input.
  for (char16_t& c : tail) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (tail == u".svg") return input + u".svg";
  return platform::ChangeFileExt(input, u".svg");
}

namespace {

// The start of the message about a file that could not be read.
const char* ReadFailureText(const TGaibuData& g) {
  return g.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory ? "not enough memory to read" : "cannot read";
}

const char kUsage[] =
    "usage: exchange_svg [--width PX] [--points FILE] INPUT [OUTPUT]\n"
    "\n"
    "Reads the exchange file INPUT and writes an SVG picture of it: every entity\n"
    "in its pen colour and line type, the indicated points as numbered markers,\n"
    "a scale bar, and a title line with the file's name and the entities per kind.\n"
    "\n"
    "  OUTPUT      the picture; by default INPUT with its extension replaced by\n"
    "              .svg (appended when it has none or already is .svg)\n"
    "  --width PX  width of the picture in pixels, 16 to 100000 (default 1000);\n"
    "              the height follows the drawing\n"
    "  --points FILE\n"
    "              mark the indicated points of the exchange file FILE in place\n"
    "              of INPUT's own, e.g. the host's file beside the tool's reply\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit code 0 when written (a file without entities gives an empty picture\n"
    "with a note), 1 when INPUT cannot be read or OUTPUT cannot be written,\n"
    "2 for bad arguments.\n";

// An empty problem means that help was asked for: the text goes to out with code 0. Otherwise the
// problem comes first on err, with code 2. Callers return the result at once, so nothing is read
// or written after it.
int Usage(const std::string& problem, std::string& out, std::string& err) {
  if (problem.empty()) {
    out += kUsage;
    return 0;
  }
  err += "exchange_svg: " + problem + "\n\n" + kUsage;
  return 2;
}

bool ParseWidth(std::u16string_view text, std::int32_t& width) {
  // Six characters are enough for the upper limit and keep v at 999999 or less, so the sum below
  // cannot overflow. Leading zeros count as characters: "000016" is taken as 16, "0000016" is
  // refused.
  if (text.empty() || text.size() > 6) return false;
  std::int32_t v = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  // The width is stored only after the range check, so a refused text leaves the caller's value as
  // it was.
  if (v < kMinWidth || v > kMaxWidth) return false;
  width = v;
  return true;
}

std::u16string FileName(const std::u16string& path) {
  // Both kinds of slash separate folders, whatever the platform. A path that ends in one gives an
  // empty name.
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Goes from arguments to path checks, then reading, then writing, and returns at the first
// failure. The picture is written last, so no earlier failure touches OUTPUT.
int RunSvgTool(const std::vector<std::u16string>& args, std::string& out, std::string& err,
               platform::FileSystem& files) {
  SvgOptions options;
  std::vector<std::u16string> paths;
  std::u16string pointsFile;
  // Options may stand before, between or after the paths, and a repeated option replaces its
  // earlier value. The separate form takes the next argument as its value whatever it looks like,
  // even when it starts with a dash.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    if (a == u"--help" || a == u"-h") return Usage("", out, err);
    if (a == u"--points" || a.rfind(u"--points=", 0) == 0) {
      if (a == u"--points") {
        if (i + 1 >= args.size()) return Usage("--points needs a file", out, err);
        pointsFile = args[++i];
      } else {
        // Nine is the length of "--points=", as eight is that of "--width=" below.
        pointsFile = a.substr(9);
      }
      if (pointsFile.empty()) return Usage("--points needs a file", out, err);
    } else if (a == u"--width" || a.rfind(u"--width=", 0) == 0) {
      std::u16string value;
      if (a == u"--width") {
        if (i + 1 >= args.size()) return Usage("--width needs a number", out, err);
        value = args[++i];
      } else {
        value = a.substr(8);
      }
      if (!ParseWidth(value, options.width)) {
        return Usage("--width must be a whole number from 16 to 100000", out, err);
      }
    } else if (a.size() > 1 && a[0] == u'-') {
      return Usage("unknown option " + platform::DisplayPath(a), out, err);
    } else {
      // A lone "-" arrives here too and counts as a path, and so does an empty argument, which the
      // checks after the loop refuse.
      paths.push_back(a);
    }
  }
  if (paths.empty() || paths.size() > 2) return Usage("expected INPUT and at most one OUTPUT", out, err);
  if (paths[0].empty()) return Usage("INPUT is empty", out, err);
  const std::u16string& input = paths[0];
  const std::u16string output = paths.size() == 2 ? paths[1] : DefaultOutputPath(input);
  if (output.empty()) return Usage("OUTPUT is empty", out, err);
  // The result is the position in the braced list of the file that OUTPUT would replace, so the
  // order of that list and the case numbers must change together.
  switch (InputAtOutput(files, output, {input, pointsFile})) {
    case 0:
      return Usage("OUTPUT would overwrite INPUT", out, err);
    case 1:
      return Usage("OUTPUT would overwrite the --points FILE", out, err);
    default:
      break;
  }

  // Asked separately so that a missing file gets its own message instead of the general one about
  // reading.
  if (!files.FileExists(input)) {
    err += "exchange_svg: cannot read " + platform::DisplayPath(input) + ": no such file\n";
    return 1;
  }
  TGaibuData g;
  if (!g.OpenTempFile(input, files)) {
    err += std::string("exchange_svg: ") + ReadFailureText(g) + " " + platform::DisplayPath(input) + "\n";
    return 1;
  }
  if (!pointsFile.empty()) {
    // The host's file beside the tool's reply: the reply has no indicated points of its own.
    TGaibuData host;
    if (!files.FileExists(pointsFile) || !host.OpenTempFile(pointsFile, files)) {
      err += std::string("exchange_svg: ") + ReadFailureText(host) + " " + platform::DisplayPath(pointsFile) + "\n";
      return 1;
    }
    // The points and their count are taken over together, and before the picture is made, because
    // its title counts the flagged entries of g.IPoints. The entities remain those of INPUT.
    g.IPoints = host.IPoints;
    g.IPointN = host.IPointN;
  }
  options.name = FileName(input);
  if (!WriteSvgFile(g, options, output, files)) {
    err += "exchange_svg: cannot write " + platform::DisplayPath(output) + "\n";
    return 1;
  }
  out += platform::DisplayPath(output) + ": ";
  out += std::to_string(g.EntN) + (g.EntN == 1 ? " entity\n" : " entities\n");
  return 0;
}

}  // namespace tools
