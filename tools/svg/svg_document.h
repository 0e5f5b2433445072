// The SVG document of an exchange file: header, style, title line, the
// drawing fitted to the picture with y up, and a scale bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

/// The widths a picture may have, in pixels.
constexpr std::int32_t kMinWidth = 16;
constexpr std::int32_t kMaxWidth = 100000;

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
bool WriteSvgFile(const TGaibuData& g, const SvgOptions& options, const std::u16string& path,
                  platform::FileSystem& files = platform::RealFileSystem());

/// Writes the bytes as the file's whole content, by the same rule as
/// WriteSvgFile; true only when all were written.
bool WriteFileBytes(const std::u16string& path, std::string_view bytes,
                    platform::FileSystem& files = platform::RealFileSystem());

}  // namespace tools
