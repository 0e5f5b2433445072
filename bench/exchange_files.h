// The exchange files the benchmarks read: a mixed file of entity records with
// pen records between them (in UTF-8 with the mark and in code page 932), a
// file of one long text line, and files of polylines. The same entity count
// gives the same files on every run.
#pragma once
#include <cstddef>
#include <string>

namespace bench {

/// The entity count of the mixed file when none is given.
constexpr int kDefaultEntities = 1000000;
/// The characters of the long line's text when no size is given (100 MB).
constexpr std::size_t kDefaultLongLine = 100000000;

/// The names of the files in their folder.
constexpr char16_t kUtf8Name[] = u"bench_utf8.txt";
constexpr char16_t kCodePage932Name[] = u"bench_cp932.txt";
constexpr char16_t kLongLineName[] = u"bench_long_line.txt";

/// The mixed file of entities entity records as UTF-8 text without a mark,
/// CR LF line ends: lines, polylines of four lines, circles, arcs, texts,
/// points, marks, dimensions, solids and blocks, in a fixed pseudo-random order.
std::string MixedExchangeText(int entities);

/// The code page 932 bytes of a UTF-8 text, through the platform layer (on
/// Windows the system's ANSI code page, which the reader takes there).
std::string ToCodePage932(const std::string& utf8);

/// The two mixed files as written into a folder.
struct MixedFiles {
  std::u16string utf8Path;  ///< UTF-8 with the mark
  std::u16string codePage932Path;
  std::size_t utf8Bytes = 0;
  std::size_t codePage932Bytes = 0;
};

/// Writes the mixed file of entities entities into folder twice, as kUtf8Name
/// and kCodePage932Name; false when either cannot be written.
bool WriteMixedFiles(int entities, const std::u16string& folder, MixedFiles& files);

/// Writes a file of one line, a text record whose text is characters
/// letters long, without a line end; false when it cannot be written.
bool WriteLongLineFile(const std::u16string& path, std::size_t characters);
/// The size of that file.
std::size_t LongLineFileBytes(std::size_t characters);

/// Writes polylines polylines of linesEach lines each, in UTF-8 with the
/// mark; false when the file cannot be written.
bool WritePolylineFile(const std::u16string& path, int polylines, int linesEach);

/// A count given on the command line: one to nine digits, above zero; 0 when
/// the text is none.
int CountOf(const std::u16string& text);

/// folder and name joined by the platform's separator.
std::u16string InFolder(const std::u16string& folder, const std::u16string& name);

}  // namespace bench
