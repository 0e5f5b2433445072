// The output buffer of command lines and its save over the exchange file.
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/util/myfunc.h"

#include "host_command.h"

using namespace exchange;

void TGaibuData::SendMem(std::u16string_view s) {
  if (t_MemN == INT32_MAX) return;  // the buffer cannot count further
  AppendByGrowthRule(t_Mem, t_MemN).assign(s);
}

void TGaibuData::StopGaibu() {
  t_MemN = 0;
  t_Mem.SetLength(0);
}

void TGaibuData::S_Comment(std::u16string_view s) { SendMem(u"h#" + OneLine(s)); }

void TGaibuData::S_Area() {
  TCommandLine line(u"hn");
  line.Num(AreaX1).Num(AreaY1).Num(AreaX2).Num(AreaY2);
  SendLine(line);
}

void TGaibuData::SendEntityLine(TCommandLine& line) {
  if (!line.Finite()) {
    LeaveOut(&TLeftOut::notFinite);
    return;
  }
  SendLine(line);
}

void TGaibuData::LeaveOut(std::int32_t TLeftOut::*reason) {
  if (leftOut_.*reason < INT32_MAX) ++(leftOut_.*reason);
}

void TGaibuData::SendLine(TCommandLine& line) {
  if (!line.Finite() || t_MemN == INT32_MAX) return;
  // The line moves into the buffer instead of being copied.
  AppendByGrowthRule(t_Mem, t_MemN) = line.Take();
}

namespace {

// The buffered lines, or "hq" when there are none, saved by the rule of mode.
bool SaveBuffer(platform::FileSystem& files, const std::u16string& fn, const TExList<std::u16string>& mem,
                std::int32_t count, bool utf8, platform::SaveMode mode) {
  static const std::u16string kNothing = u"hq";
  const bool empty = count <= 0;
  return files.SaveTextLines(
      fn, empty ? 1 : static_cast<std::size_t>(count),
      [&mem, empty](std::size_t i) {
        return empty ? std::u16string_view(kNothing) : std::u16string_view(mem[static_cast<std::int32_t>(i)]);
      },
      utf8, mode);
}

}  // namespace

bool TGaibuData::SaveTempFile(const std::u16string& fn, platform::FileSystem& files) {
  // In place and deleted when it fails: the host must never read its own
  // request back as the reply.
  return SaveBuffer(files, fn, t_Mem, t_MemN, MojiCode, platform::SaveMode::kWholeOrAbsent);
}

bool TGaibuData::SaveCommandFile(const std::u16string& fn, platform::FileSystem& files) {
  return SaveBuffer(files, fn, t_Mem, t_MemN, MojiCode, platform::SaveMode::kReplace);
}
