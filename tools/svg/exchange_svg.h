// exchange_svg [--width PX] [--points FILE] INPUT [OUTPUT]: an SVG picture of
// an exchange file (tools/svg/svg_document.h). The command line is here so that
// tests run it in-process.
#pragma once

#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"

namespace tools {

/// Output path used when none is given: the input's extension replaced by
/// ".svg" (appended when it has none), and ".svg" appended to an input that
/// already ends so, so the input is never overwritten.
std::u16string DefaultOutputPath(const std::u16string& input);

/// The command line of exchange_svg without the program name. Messages go to
/// err, the help text to out. Returns the exit code: 0 done (also for a file
/// without entities), 1 input missing or unreadable or output not written,
/// 2 bad arguments, OUTPUT among them when it is INPUT or the --points FILE.
int RunSvgTool(const std::vector<std::u16string>& args, std::string& out, std::string& err,
               platform::FileSystem& files = platform::RealFileSystem());

}  // namespace tools
