/*
 * Turns one entry of the entity order into a JSON object. The entry gives the kind and index, then
 * VisitEntity hands the typed record to a generic lambda, which writes the attributes and lets
 * overload resolution on the record's type pick the matching WriteFields. Records with corners or
 * a centre share helpers, so that like fields get the same keys. All functions append to the
 * caller's JsonWriter, so the order of the calls is the order of the keys in the output.
 */
#include "dump_entities.h"

#include <initializer_list>
#include <string_view>

namespace tools {

namespace {

void WriteAttr(JsonWriter& w, const TExEntAttr& a) {
  w.OpenObject("att");
  w.Int("IPNo", a.IPNo);
  w.Int("LGrp", a.LGrp);
  w.Int("Lay", a.Lay);
  w.Int("Col", a.Col);
  w.Int("Ltp", a.Ltp);
  w.Int("Wid", a.Wid);
  w.Int("Attr", a.Attr);
  w.Close();
}

// The corners of a record, "x1", "y1", "x2", "y2" and on, from values in that order.
void WriteCorners(JsonWriter& w, std::initializer_list<double> xy) {
  // Names go out by position, so four values end at "y2" and six at "y3". Eight is the most a
  // caller may pass, as k is not checked against the table.
  static const char* const kNames[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
  std::size_t k = 0;
  for (const double v : xy) w.Num(kNames[k++], v);
}

// The centre and radius of a circular record.
template <typename T>
void WriteCentre(JsonWriter& w, const T& e) {
  w.Num("cx", e.cx);
  w.Num("cy", e.cy);
  w.Num("cr", e.cr);
}

void WriteFields(JsonWriter& w, const TExEntLine& e) {
  w.Int("CrvNo", e.CrvNo);
  WriteCorners(w, {e.x1, e.y1, e.x2, e.y2});
}

void WriteFields(JsonWriter& w, const TExEntCircle& e) { WriteCentre(w, e); }

void WriteFields(JsonWriter& w, const TExEntArc& e) {
  WriteCentre(w, e);
  w.Num("sa", e.sa);
  w.Num("ea", e.ea);
  w.Num("he", e.he);
  w.Num("ka", e.ka);
}

void WriteFields(JsonWriter& w, const TExEntText& e) {
  w.Int("no", e.no);
  w.Int("cc", e.cc);
  w.Int("cn", e.cn);
  w.Num("mw", e.mw);
  w.Num("mh", e.mh);
  w.Num("md", e.md);
  WriteCorners(w, {e.x1, e.y1, e.x2, e.y2});
  w.Str("fo", e.fo);
  w.Str("st", e.st);
}

void WriteFields(JsonWriter& w, const TExEntPnt& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
}

void WriteFields(JsonWriter& w, const TExEntMark& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
  w.Num("bai", e.bai);
  w.Num("ang", e.ang);
  w.Int("cod", e.cod);
}

// A record nested in another, with its own attributes.
template <typename T>
void WriteNested(JsonWriter& w, std::string_view key, const T& e) {
  w.OpenObject(key);
  WriteAttr(w, e.att);
  WriteFields(w, e);
  w.Close();
}

// WriteNested is a template, and its call of WriteFields finds only overloads declared above it,
// since argument-dependent lookup does not search an unnamed namespace. The line and text
// overloads must therefore stay above WriteNested.
void WriteFields(JsonWriter& w, const TExEntDim& e) {
  WriteNested(w, "lin", e.lin);
  WriteNested(w, "txt", e.txt);
}

void WriteFields(JsonWriter& w, const TExEntBlk& e) {
  w.Num("px", e.px);
  w.Num("py", e.py);
  w.Str("nam", e.nam);
}

void WriteFields(JsonWriter& w, const TExEntSld2& e) {
  w.Int("Color", e.Color);
  WriteCorners(w, {e.x1, e.y1, e.x2, e.y2});
}

void WriteFields(JsonWriter& w, const TExEntSld3& e) {
  w.Int("Color", e.Color);
  WriteCorners(w, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3});
}

void WriteFields(JsonWriter& w, const TExEntSld4& e) {
  w.Int("Color", e.Color);
  WriteCorners(w, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
}

// The fields that both kinds of circular solid have, in their order.
template <typename Solid>
void WriteCircularSolid(JsonWriter& w, const Solid& e) {
  w.Int("Color", e.Color);
  WriteCentre(w, e);
  w.Num("he", e.he);
  w.Num("ka", e.ka);
  w.Num("sa", e.sa);
  w.Num("da", e.da);
}

// The shared fields come first and the one field of this kind last, so both circular solids have
// the same keys up to that point.
void WriteFields(JsonWriter& w, const TExEntSldC& e) {
  WriteCircularSolid(w, e);
  w.Int("fl", e.fl);
}

void WriteFields(JsonWriter& w, const TExEntSldD& e) {
  WriteCircularSolid(w, e);
  w.Num("ri", e.ri);
}

}  // namespace

void WriteEntityJson(JsonWriter& w, const TGaibuData& g, std::int32_t i) {
  const TExEntNo& entry = g.EntNo[i];
  w.Open();
  // Both values come from the entry, before the visit, so they appear even when no record is
  // visited. "index" is entry.no, not the position i, which must be a valid index of EntNo.
  w.Int("kind", entry.yn);
  w.Int("index", entry.no);
  g.VisitEntity(i, [&w](std::int32_t, const auto& e) {
    WriteAttr(w, e.att);
    WriteFields(w, e);
  });
  w.Close();
}

}  // namespace tools
