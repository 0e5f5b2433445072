// An SVG picture of an exchange file: every entity kind the reader stores, the
// indicated points, a scale bar and a title line; and the command-line front
// end of exchange_svg, kept here so that tests run it in-process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace exsvg {

struct SvgOptions {
  std::int32_t width = 1000;  ///< picture width in pixels; the height follows the drawing
  std::u16string name;        ///< shown in the title line (as a rule the exchange file's name)
};

/// Appends the SVG document (UTF-8) of everything g holds to out. Entities with
/// a value that is not finite are left out. With no entity and no indicated
/// point the picture is empty but for the title and a note saying so.
void AppendSvg(const TGaibuData& g, const SvgOptions& options, std::string& out);

/// The SVG document as one string (AppendSvg into a fresh string).
std::string RenderSvg(const TGaibuData& g, const SvgOptions& options);

/// Writes the SVG document of g to the file at path (the picture that
/// RenderSvg gives), in pieces of about a megabyte, under a temporary name
/// moved over path only when complete: a failed write leaves an earlier file
/// whole. True only when all of it was written. The tool and the benchmark
/// write pictures with this.
bool WriteSvgFile(const TGaibuData& g, const SvgOptions& options, const std::u16string& path);

/// Appends the text as UTF-8 character data for XML: & < > " ' escaped, and
/// characters that XML 1.0 does not allow (control characters other than tab,
/// LF and CR, lone surrogates, U+FFFE and U+FFFF) dropped.
void AppendXmlEscaped(std::u16string_view text, std::string& out);

/// "#rrggbb" of a display colour (red in the lowest byte, blue in the third).
std::string HexColour(std::int32_t rgb);

/// Writes the bytes as the file's whole content, by the same rule as
/// WriteSvgFile; true only when all were written.
bool WriteFileBytes(const std::u16string& path, std::string_view bytes);

/// Output path used when none is given: the input's extension replaced by
/// ".svg" (appended when it has none), and ".svg" appended to an input that
/// already ends so, so the input is never overwritten.
std::u16string DefaultOutputPath(const std::u16string& input);

/// The command line of exchange_svg without the program name. Messages go to
/// err, the help text to out. Returns the exit code: 0 done (also for a file
/// without entities), 1 input missing or unreadable or output not written,
/// 2 bad arguments, OUTPUT among them when it is INPUT or the --points FILE.
int RunSvgTool(const std::vector<std::u16string>& args, std::string& out, std::string& err);

}  // namespace exsvg
