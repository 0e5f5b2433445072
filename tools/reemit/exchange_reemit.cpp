// Re-emission of the entities read, with the command line of exchange_reemit.
#include "exchange_reemit.h"

#include <charconv>
#include <string_view>

#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/escape_key.h"
#include "command_line.h"
#include "output_guard.h"

namespace tools {

namespace {

// A 32-bit integer written as an optional minus and decimal digits, nothing else.
bool ParseInt32(std::u16string_view text, std::int32_t& value) {
  // The length limit still leaves room for leading zeros; the range itself is checked by
  // from_chars.
  if (text.empty() || text.size() > 16) return false;
  std::string narrow;
  for (const char16_t c : text) {
    // Must come before the cast, which keeps only the low byte: U+0131 would otherwise turn into
    // 0x31, the digit 1.
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  const char* end = narrow.data() + narrow.size();
  const auto result = std::from_chars(narrow.data(), end, value);
  // The error code catches values out of range, such as 2147483648, and the end pointer catches
  // trailing text, as in "12x". A leading plus fails too, since from_chars does not accept one.
  return result.ec == std::errc() && result.ptr == end;
}

const char kReemitUsage[] =
    "usage: exchange_reemit [options] INPUT OUTPUT\n"
    "\n"
    "Reads the exchange file INPUT and writes every entity in it back as drawing\n"
    "commands into OUTPUT, in UTF-8 when INPUT was UTF-8 and in the ANSI code\n"
    "page otherwise. Blocks are not written. The options override a setting for\n"
    "all entities at once; -1 (the default) keeps each entity's own value.\n"
    "\n"
    "  --layer-group N   layer group 0 to 15 (other values keep the own one)\n"
    "  --layer N         layer 0 to 15 (other values keep the own one)\n"
    "  --colour N        colour code; points and marks take it as point colour;\n"
    "                    10 gives solids the solid colour of --solid-colour\n"
    "  --line-type N     line-type code\n"
    "  --width N         width (written only when INPUT carried a width)\n"
    "  --text-colour N   makes every text free-size in colour N, keeping its sizes\n"
    "  --cc N            the texts' \"cc\" code 0 to 8\n"
    "  --solid-colour N  RGB value of solids, used with --colour 10\n"
    "  --polylines       writes the lines of each polyline together as one polyline\n"
    "  --overwrite       allows OUTPUT to be INPUT\n"
    "  --help            shows this text\n"
    "  --version         shows the version\n"
    "\n"
    "Values may also be given as --option=N. Exit code 0 when done, 1 when INPUT\n"
    "cannot be read or OUTPUT cannot be written, 2 for bad arguments.\n";

struct OverrideOption {
  std::u16string_view name;
  std::size_t position;  // in Overrides
};

// The positions follow the argument order of S_EntAll and S_EntAllp, to which ReemitEntities
// passes the overrides by index. Changing a number here sends the value to a different setting.
const OverrideOption kOverrideOptions[] = {
    {u"--layer-group", 0}, {u"--layer", 1},       {u"--colour", 2}, {u"--line-type", 3},
    {u"--width", 4},       {u"--text-colour", 5}, {u"--cc", 6},     {u"--solid-colour", 7},
};

}  // namespace

// Goes through the arguments once from left to right and checks the file names afterwards. The
// first bad option or help request ends the parse, so options may be partly filled unless the
// outcome is kRun. The problem text is set only with kBadArguments.
ParseOutcome ParseReemitArgs(const std::vector<std::u16string>& args, ReemitOptions& options, std::string& problem,
                             platform::FileSystem& disk) {
  std::vector<std::u16string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    // After "--" every argument is a file name, even one that looks like an option.
    if (optionsEnded || !IsOption(arg)) {
      files.push_back(arg);
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == u"--help" || arg == u"-h") return ParseOutcome::kHelp;
    if (arg == u"--polylines") {
      options.polylines = true;
      continue;
    }
    if (arg == u"--overwrite") {
      options.overwrite = true;
      continue;
    }
    // The switches above are compared whole, so "--polylines=1" gets this far and is refused as
    // unknown.
    const std::size_t equals = arg.find(u'=');
    // Without an equals sign, find gives npos and substr keeps the whole argument. "--layer=3"
    // splits into "--layer" and "3"; "--layer=" leaves an empty value, which ParseInt32 refuses.
    const std::u16string_view name = std::u16string_view(arg).substr(0, equals);
    const OverrideOption* option = nullptr;
    for (const OverrideOption& candidate : kOverrideOptions) {
      if (candidate.name == name) option = &candidate;
    }
    if (!option) {
      problem = "unknown option " + platform::DisplayPath(arg);
      return ParseOutcome::kBadArguments;
    }
    std::u16string_view value;
    if (equals != std::u16string::npos) {
      value = std::u16string_view(arg).substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "--layer -1" works; the increment
      // keeps it from being parsed again as an option.
      value = args[++i];
    } else {
      problem = "missing value after " + platform::DisplayPath(name);
      return ParseOutcome::kBadArguments;
    }
    // Only the form of the number is checked here, not its range for the setting. When an option
    // is repeated, the last value wins.
    if (!ParseInt32(value, options.overrides[option->position])) {
      problem = platform::DisplayPath(name) + " needs an integer, not \"" + platform::DisplayPath(value) + "\"";
      return ParseOutcome::kBadArguments;
    }
  }
  if (files.size() != 2) {
    problem = "expected INPUT and OUTPUT";
    return ParseOutcome::kBadArguments;
  }
  options.input = files[0];
  options.output = files[1];
  if (options.input.empty() || options.output.empty()) {
    problem = "INPUT and OUTPUT must not be empty";
    return ParseOutcome::kBadArguments;
  }
  // With a single input, a match has index 0 and no match gives -1. The comparison is skipped
  // altogether under --overwrite.
  if (!options.overwrite && InputAtOutput(disk, options.output, {options.input}) >= 0) {
    problem = "OUTPUT is INPUT; give --overwrite to replace it";
    return ParseOutcome::kBadArguments;
  }
  return ParseOutcome::kRun;
}

void ReemitEntities(TGaibuData& g, const ReemitOptions& options) {
  const Overrides& a = options.overrides;
  g.S_Init();
  if (options.polylines) {
    g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else {
    g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  }
}

int RunReemit(const std::vector<std::u16string>& args, std::FILE* out, std::FILE* err, platform::FileSystem& files) {
  static const char kProgram[] = "exchange_reemit";
  ReemitOptions options;
  std::string problem;
  switch (ParseReemitArgs(args, options, problem, files)) {
    case ParseOutcome::kHelp:
      std::fputs(kReemitUsage, out);
      return 0;
    case ParseOutcome::kBadArguments:
      return Usage(kProgram, kReemitUsage, problem, err);
    case ParseOutcome::kRun:
      break;
  }
  TGaibuData g;
  // A batch tool must not be aborted by an Esc pressed in some other window,
  // which is what re-emission would take the key's state to mean.
  g.UseEscapeKey(platform::UnpressedEscapeKey());
  // Reading comes before the save below, an order that --overwrite depends on when both paths name
  // the same file.
  if (!ReadInput(kProgram, options.input, g, err, files)) return 1;
  ReemitEntities(g, options);
  // MojiCode, kept from reading, makes the save follow the input's encoding.
  if (!g.SaveCommandFile(options.output, files)) {
    std::fprintf(err, "%s: %s: cannot be written\n", kProgram, platform::DisplayPath(options.output).c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
