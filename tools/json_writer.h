// JSON text for the dump: strings, numbers, and a writer that keeps the text in
// a buffer handed to a file in large chunks.
#pragma once

#include <cstdint>
#include <cstdio>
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

/// Builds one JSON document in out. With a file, whatever has grown past a
/// megabyte goes to it at MaybeFlush, and the rest at Flush: few large writes,
/// and memory that does not grow with the number of entities.
class JsonWriter {
 public:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  /// file may be null: then everything stays in out.
  explicit JsonWriter(std::FILE* file);

  /// Opens an object; the first Key of it writes no comma.
  void Open() {
    out += '{';
    first_ = true;
  }
  void Close() {
    out += '}';
    first_ = false;
  }
  void Key(std::string_view key);
  /// Starts the next key on a new line.
  void Break() { break_ = true; }
  /// Separates the members of an array written by hand.
  void Separator(bool first) {
    if (!first) out += ',';
  }

  void Int(std::string_view key, std::int64_t value) {
    Key(key);
    AppendJsonInt(value, out);
  }
  void Num(std::string_view key, double value) {
    Key(key);
    AppendJsonNumber(value, out);
  }
  void Bool(std::string_view key, bool value) {
    Key(key);
    out += value ? "true" : "false";
  }
  void Str(std::string_view key, std::u16string_view value) {
    Key(key);
    AppendJsonString(value, out);
  }
  /// Starts a nested object as the value of key.
  void OpenObject(std::string_view key) {
    Key(key);
    Open();
  }

  void MaybeFlush() {
    if (file_ && out.size() >= kChunk) Flush();
  }
  /// Hands out to the file; false when this or an earlier write failed.
  bool Flush();

  std::string out;

 private:
  std::FILE* file_;
  bool first_ = true;
  bool break_ = false;
  bool ok_ = true;
};

}  // namespace tools
