/*
 * Picks start tags out of SVG text by plain searching, without building a tree. Elements cuts each
 * tag into name, first class word and raw attribute text; ClassCounts and DrawingView work on that
 * list, and Attr and Numbers take the attribute text further apart.
 */
#include "svg_scan.h"

#include <gtest/gtest.h>

#include <charconv>

namespace test {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::vector<Element> Elements(const std::string& svg) {
  std::vector<Element> elements;
  for (std::size_t open = svg.find('<'); open != std::string::npos; open = svg.find('<', open + 1)) {
    std::size_t end = open + 1;
    while (end < svg.size() && IsLetter(svg[end])) ++end;
    // No letter follows the bracket in end tags, comments and declarations, so they are passed
    // over.
    if (end == open + 1) continue;
    const std::size_t close = svg.find('>', end);
    if (close == std::string::npos) break;
    Element e{svg.substr(open + 1, end - open - 1), "", svg.substr(end, close - end)};
    const std::string cls = Attr(e.attrs, "class");
    // For a single word find gives npos, and substr then keeps the whole value.
    e.cls = cls.substr(0, cls.find(' '));
    elements.push_back(e);
  }
  return elements;
}

std::map<std::string, int> ClassCounts(const std::string& svg) {
  std::map<std::string, int> counts;
  for (const Element& e : Elements(svg)) {
    if (!e.cls.empty()) ++counts[e.cls];
  }
  return counts;
}

std::string Attr(const std::string& attrs, const std::string& name) {
  // The leading space keeps a search for x from matching inside cx.
  const std::string key = " " + name + "=\"";
  const std::size_t start = attrs.find(key);
  if (start == std::string::npos) return {};
  const std::size_t from = start + key.size();
  const std::size_t to = attrs.find('"', from);
  return to == std::string::npos ? std::string() : attrs.substr(from, to - from);
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> values;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    double v;
    const auto r = std::from_chars(p, end, v);
    if (r.ec == std::errc()) {
      values.push_back(v);
      p = r.ptr;
    } else {
      // Whatever does not start a number is skipped one character at a time, so "M10-5" gives 10
      // and -5.
      ++p;
    }
  }
  return values;
}

View DrawingView(const std::string& svg) {
  for (const Element& e : Elements(svg)) {
    if (e.name == "svg" && Attr(e.attrs, "id") == "drawing") {
      const std::vector<double> v = Numbers(Attr(e.attrs, "viewBox"));
      if (v.size() == 4) return {v[0], v[1], v[2], v[3]};
    }
  }
  ADD_FAILURE() << "no drawing view";
  return {0, 0, 0, 0};
}

}  // namespace test
