// The headless front end: runs the dialog's show, OK and close on a folder,
// with the dialog's three values given on the command line, for scripts and
// batch runs on machines without a display.
//
//   parabola_cli FOLDER DIVISIONS AXIS LENGTH
#include <cstdio>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/headless_view.h"
#include "gaibu/platform/platform.h"
#include "gaibu/util/myfunc.h"

namespace {

// The dialog's executable, whose place the front end takes: its settings file
// and exchange file lie beside it in the folder.
const std::u16string kDialogExecutable = u"parabola.exe";

const char kUsage[] =
    "usage: parabola_cli FOLDER DIVISIONS AXIS LENGTH\n"
    "\n"
    "Does what the dialog does when OK is pressed: reads FOLDER/JWC_TEMP.TXT (the\n"
    "host's exchange file with the indicated points 1 vertex, 2 start, 3 end),\n"
    "writes the parabola's commands over it, and stores the values in\n"
    "FOLDER/parabola.dat, the dialog's settings file.\n"
    "\n"
    "  DIVISIONS  number of segments, 3 to 10000; read as the dialog reads its box:\n"
    "             other numbers are clamped, a text that is no number gives 3\n"
    "  AXIS       1 or 0: draw the horizontal axis through the vertex or not\n"
    "  LENGTH     length of the axis: its absolute value, at least 0.001\n"
    "\n"
    "--help shows this text, --version the version. Exit code 0 when done, 1 when\n"
    "there is not enough memory to read JWC_TEMP.TXT (nothing is written then),\n"
    "2 for bad arguments.\n";

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "parabola_cli: %s\n\n", problem);
  std::fputs(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

int Run(const std::vector<std::u16string>& args) {
  if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) return Usage(nullptr);
  if (args.size() != 4) return Usage("expected four arguments");
  std::u16string folder = args[0];
  if (folder.empty() || !platform::FolderExists(folder)) return Usage("FOLDER is not a folder");
  if (args[2] != u"0" && args[2] != u"1") return Usage("AXIS is neither 1 nor 0");

  const char16_t separator = platform::PathSeparator();
  if (folder.back() != separator && folder.back() != u'/') folder.push_back(separator);
  THeadlessView view;
  TForm1 form(view, folder + kDialogExecutable);
  form.FormShow();
  if (form.GD && form.GD->LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory) {
    // Nothing is written: the exchange file stays as the host left it.
    std::fprintf(stderr, "parabola_cli: not enough memory to read %s\n",
                 platform::DisplayPath(folder + u"JWC_TEMP.TXT").c_str());
    form.Button2Click();
    return 1;
  }
  // The values go into the boxes as the user would type them.
  view.SetEdit1Text(args[1]);
  view.SetCheckBox1Checked(args[2] == u"1");
  view.SetEdit2Text(args[3]);
  form.Button1Click();
  return 0;
}

}  // namespace

GAIBU_MAIN("parabola_cli", Run)
