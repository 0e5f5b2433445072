// Entity commands: one line (three for a dimension) per entity, nothing for
// degenerate geometry.
#include <algorithm>
#include <cmath>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

#include "geometry_tests.h"
#include "host_command.h"
#include "pen_rules.h"

using namespace exchange;

// Tells beforehand whether S_Line has a line to write for these ends: all four coordinates finite
// and the ends not coinciding. It changes no state and notes no omission.
bool TGaibuData::WritesLine(double x1, double y1, double x2, double y2) {
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && !Coincide(x1, y1, x2, y2);
}

void TGaibuData::S_Line(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // With an empty key the line starts directly with x1, as the blank is added only after existing
  // text.
  TCommandLine line(u"");
  SendEntityLine(line.Num(x1).Num(y1).Num(x2).Num(y2));
}

void TGaibuData::S_PLineStart() { SendMem(u"pl"); }

void TGaibuData::S_PLineEnd() { SendMem(u"#"); }

void TGaibuData::S_PLine() {
  if (t_PLineN <= 0) return;
  // The counter and the vector are separate members, so the smaller one limits the loop: a counter
  // of 5 with three stored segments sends three.
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(t_PLineN), t_PLine.size());
  // A single segment goes out as a plain line, without the pl and # lines around it.
  if (count == 1) {
    S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
    return;
  }
  S_PLineStart();
  // The segments stay stored after sending, so a second call sends them again unless S_PLineReset
  // comes between.
  for (std::size_t i = 0; i < count; ++i) S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
  S_PLineEnd();
}

void TGaibuData::S_PLineReset() {
  t_PLineN = 0;
  // Swapping with an empty temporary also releases the memory, which clear() would keep.
  std::vector<TExPLine>().swap(t_PLine);
}

void TGaibuData::S_PLineSet(double px1, double py1, double px2, double py2) {
  // Keeps the size within 32 bits, so that the cast below cannot overflow; further segments are
  // ignored.
  if (t_PLineN == INT32_MAX) return;
  t_PLine.push_back(TExPLine{px1, py1, px2, py2});
  t_PLineN = static_cast<std::int32_t>(t_PLine.size());
}

void TGaibuData::S_Ten(double x, double y) {
  TCommandLine line(u"pt");
  SendEntityLine(line.Num(x).Num(y));
}

void TGaibuData::S_Mark(double x, double y, double bai, double ang, std::int32_t cod) {
  TCommandLine line(u"pt");
  // Shares the key pt with S_Ten; the scale, angle and code after the position set a mark apart
  // from a plain point.
  SendEntityLine(line.Num(x).Num(y).Num(MarkScale(bai)).Num(ang).Int(MarkCode(cod)));
}

void TGaibuData::S_Circle(double x, double y, double r) {
  if (NotPositive(r)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"ci");
  SendEntityLine(line.Num(x).Num(y).Num(r));
}

void TGaibuData::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  // An arc also carries the ratio h, so both values are tested, where S_Circle needs only the
  // radius.
  if (!IsEllipse(r, h)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"ci");
  // Seven values follow the key ci here, against three for a full circle. Their order is fixed, as
  // nothing in the line names them.
  SendEntityLine(line.Num(x).Num(y).Num(r).Num(sa).Num(ea).Num(h).Num(ka));
}

void TGaibuData::S_Text(std::int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (NoDirection(x2, y2) || IsBlankText(m)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(TextKeyword(no));
  SendEntityLine(line.Num(x1).Num(y1).Num(x2).Num(y2).Text(m));
}

void TGaibuData::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                       std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2) || NoDirection(tx2, ty2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  const std::u16string text = DimensionText(m, lx1, ly1, lx2, ly2);
  // Both lines are complete before anything is sent, because a line already handed to SendMem is
  // not taken back here.
  TCommandLine dimensionLine(u"");
  dimensionLine.Num(lx1).Num(ly1).Num(lx2).Num(ly2);
  TCommandLine textLine(TextKeyword(kDimensionTextKind));
  textLine.Num(tx1).Num(ty1).Num(tx2).Num(ty2).Text(text);
  // The three lines go together or not at all.
  if (!dimensionLine.Finite() || !textLine.Finite()) {
    LeaveOut(&TLeftOut::notFinite);
    return;
  }
  SendMem(u"msg");
  // SendMem is used directly because Finite was tested above for both lines.
  SendMem(dimensionLine.Str());
  SendMem(textLine.Str());
}

void TGaibuData::S_Solid2(double x1, double y1, double x2, double y2) {
  if (Coincide(x1, y1, x2, y2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"sl");
  SendEntityLine(line.Num(x1).Num(y1).Num(x2).Num(y2));
}

void TGaibuData::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (Solid3Collapses(x1, y1, x2, y2, x3, y3)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"sl");
  SendEntityLine(line.Num(x1).Num(y1).Num(x2).Num(y2).Num(x3).Num(y3));
}

void TGaibuData::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  const TSolidCorners c = ReduceSolid4(x1, y1, x2, y2, x3, y3, x4, y4);
  // S_Solid3 repeats the collapse test and notes an omission itself, so returning at once keeps it
  // from being counted twice.
  if (c.count == 3) return S_Solid3(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2]);
  if (c.count != 4) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"sl");
  // Sends the corners as ReduceSolid4 returned them, x before y for each, not the raw arguments.
  for (std::int32_t k = 0; k < 4; ++k) line.Num(c.x[k]).Num(c.y[k]);
  SendEntityLine(line);
}

void TGaibuData::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, std::int32_t cod) {
  if (!IsEllipse(r, h) || !IsSolidCCode(cod)) {
    // The ellipse is judged first: a bad radius with a bad code counts as degenerate, a bad code
    // alone as outOfRange.
    LeaveOut(IsEllipse(r, h) ? &TLeftOut::outOfRange : &TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"sc");
  SendEntityLine(line.Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Int(cod));
}

void TGaibuData::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, std::int32_t cod) {
  // The same steps as S_SolidC, but the codes allowed for se have a test of their own.
  if (!IsEllipse(r, h) || !IsSolidECode(cod)) {
    LeaveOut(IsEllipse(r, h) ? &TLeftOut::outOfRange : &TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"se");
  SendEntityLine(line.Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Int(cod));
}

void TGaibuData::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!IsRing(r, h, ri)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  TCommandLine line(u"so");
  // The last value is the second radius, a decimal number, where sc and se end in an integer code.
  SendEntityLine(line.Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Num(ri));
}

void TGaibuData::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
  if (!IsRing(r, h, ri)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // Takes the same test and value order as S_SolidO; only the key tells the two apart.
  TCommandLine line(u"sg");
  SendEntityLine(line.Num(x).Num(y).Num(r).Num(h).Num(ka).Num(sa).Num(da).Num(ri));
}
