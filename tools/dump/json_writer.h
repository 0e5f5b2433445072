// JSON text for the dump: strings, numbers, and a writer that keeps the text in
// a buffer handed to a file in large chunks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace tools {

/// Appends the text as a JSON string literal, quotes included, in UTF-8.
/// '"', '\' and every character below U+0020 are escaped (the latter as
/// \u00XX); a surrogate that is not half of a pair is written as its own
/// \uXXXX escape, so that the UTF-16 text is kept exactly.
void AppendJsonString(std::u16string_view text, std::string& out);
/// Appends the shortest decimal form that reads back to the same double
/// (-0 stays -0); null for NaN and infinities.
void AppendJsonNumber(double value, std::string& out);
/// Appends the integer in decimal.
void AppendJsonInt(std::int64_t value, std::string& out);

/// Builds one JSON document. With a file, whatever has grown past a megabyte
/// goes to it at MaybeFlush, and the rest at Flush: few large writes, and
/// memory that does not grow with the number of entities.
///
/// The text is written through a pointer into storage kept larger than it,
/// so that a key or a value costs one test for room rather than one per
/// character run.
class JsonWriter {
 public:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  /// file may be null: then everything stays in the writer until Take.
  explicit JsonWriter(std::FILE* file);

  /// Opens an object; the first Key of it writes no comma.
  void Open() {
    Raw('{');
    first_ = true;
  }
  void Close() {
    Raw('}');
    first_ = false;
  }
  void Key(std::string_view key) {
    char* p = Room(key.size() + 5);
    if (!first_) *p++ = ',';
    if (break_) *p++ = '\n';
    first_ = false;
    break_ = false;
    *p++ = '"';
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    *p++ = ':';
    used_ = static_cast<std::size_t>(p - text_.data());
  }
  /// Starts the next key on a new line.
  void Break() { break_ = true; }
  /// Separates the members of an array written by hand.
  void Separator(bool first) {
    if (!first) Raw(',');
  }

  void Int(std::string_view key, std::int64_t value) {
    Key(key);
    RawInt(value);
  }
  void Num(std::string_view key, double value) {
    Key(key);
    RawNumber(value);
  }
  void Bool(std::string_view key, bool value) {
    Key(key);
    Raw(value ? "true" : "false");
  }
  void Str(std::string_view key, std::u16string_view value) {
    Key(key);
    RawString(value);
  }
  /// Starts a nested object as the value of key.
  void OpenObject(std::string_view key) {
    Key(key);
    Open();
  }

  /// Text and values written as they are, for arrays and the document's frame.
  void Raw(char c) {
    *Room(1) = c;
    ++used_;
  }
  void Raw(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void RawInt(std::int64_t value);
  void RawNumber(double value);
  void RawString(std::u16string_view value);

  void MaybeFlush() {
    if (file_ && used_ >= kChunk) Flush();
  }
  /// Hands the text to the file; false when this or an earlier write failed.
  bool Flush();
  /// The text written since the last flush; the writer is empty afterwards.
  std::string Take();

 private:
  // Room for count more bytes after the text.
  char* Room(std::size_t count) {
    if (text_.size() - used_ < count) Grow(count);
    return text_.data() + used_;
  }
  void Grow(std::size_t count);

  std::string text_;  // the text in [0, used_), the rest room
  std::size_t used_ = 0;
  std::string scratch_;  // a string value being escaped
  std::FILE* file_;
  bool first_ = true;
  bool break_ = false;
  bool ok_ = true;
};

}  // namespace tools
