// The record types of the exchange data: plain values, copied with their strings.
#pragma once

#include <cstdint>
#include <string>

/// One indicated point.
struct TExIndPoint {
  bool flg = false;  ///< the host gave this point
  double x = 0, y = 0;
  std::int32_t sta = 0;  ///< marker after the point's number: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

/// One entry of the entity order: kind code and index in the list of that kind.
struct TExEntNo {
  std::int32_t yn = 0;
  std::int32_t no = 0;
};

/// Attributes that every entity carries.
struct TExEntAttr {
  std::int32_t IPNo = 0;  ///< indicated-point number announced by "hhp", 0 when none
  std::int32_t LGrp = 0;
  std::int32_t Lay = 0;
  std::int32_t Col = 0;
  std::int32_t Ltp = 0;
  std::int32_t Wid = 0;
  std::int32_t Attr = 0;  ///< attribute bits 1, 2, 4, 8, 16
};

struct TExEntLine {
  TExEntAttr att;
  std::int32_t CrvNo = 0;  ///< polyline group number, 0 for a free line
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TExEntCircle {
  TExEntAttr att;
  double cx = 0, cy = 0, cr = 0;
};

struct TExEntArc {
  TExEntAttr att;
  double cx = 0, cy = 0, cr = 0;
  double sa = 0, ea = 0;  ///< the arc's two angles
  double he = 0;          ///< flattening factor
  double ka = 0;          ///< tilt angle
};

struct TExEntText {
  TExEntAttr att;
  std::int32_t no = 0;            ///< text kind 0 to 9 ("ch", "cv", … "c2")
  std::int32_t cc = 0;            ///< the "cc" code in force
  std::int32_t cn = 0;            ///< text type number
  double mw = 0, mh = 0, md = 0;  ///< the text type's width, height and third size value
  double x1 = 0, y1 = 0;          ///< reference point
  double x2 = 0, y2 = 0;          ///< direction vector
  std::u16string fo;              ///< font name
  std::u16string st;              ///< the text
};

struct TExEntPnt {
  TExEntAttr att;
  double px = 0, py = 0;
};

struct TExEntMark {
  TExEntAttr att;
  double px = 0, py = 0;
  double bai = 0;  ///< size factor
  double ang = 0;
  std::int32_t cod = 0;
};

struct TExEntDim {
  TExEntAttr att;
  TExEntLine lin;  ///< the dimension line
  TExEntText txt;  ///< the dimension text
};

struct TExEntBlk {
  TExEntAttr att;
  double px = 0, py = 0;  ///< insertion point
  std::u16string nam;
};

struct TExEntSld2 {
  TExEntAttr att;
  std::int32_t Color = 0;  ///< the solid's colour value
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TExEntSld3 {
  TExEntAttr att;
  std::int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TExEntSld4 {
  TExEntAttr att;
  std::int32_t Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

/// Circular solids "sc" and "se".
struct TExEntSldC {
  TExEntAttr att;
  std::int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  std::int32_t fl = 0;
};

/// Circular solids "so" and "sg".
struct TExEntSldD {
  TExEntAttr att;
  std::int32_t Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0, ri = 0;
};

/// One segment of a polyline that the writer assembles.
struct TExPLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/// One of the host's ten text types.
struct TExMojisyu {
  double W = 0, H = 0, D = 0;
  std::int32_t C = 0;
};
