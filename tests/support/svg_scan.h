// The pictures' start tags scanned by hand, for the tests of the picture and
// of exchange_svg: elements by class, attributes, numbers, the drawing's view.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test {

struct Element {
  std::string name;
  std::string cls;    // first word of the class attribute
  std::string attrs;  // everything between the name and ">"
};

/// The start tags of the document.
std::vector<Element> Elements(const std::string& svg);
/// How many elements there are of each class.
std::map<std::string, int> ClassCounts(const std::string& svg);
/// The value of the attribute among attrs; empty when it is not there.
std::string Attr(const std::string& attrs, const std::string& name);
/// Every number in the text, in order.
std::vector<double> Numbers(const std::string& text);

struct View {
  double x, y, w, h;
  // A drawing point (y up) inside the view, whose y runs downwards.
  bool Contains(double px, double py) const { return px >= x && px <= x + w && -py >= y && -py <= y + h; }
};

/// The viewBox of the drawing's own svg element.
View DrawingView(const std::string& svg);

}  // namespace test
