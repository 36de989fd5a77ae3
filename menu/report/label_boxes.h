// Boxes of the labels and markers of a drawing (the node diagram, the supply graph), so that
// no two stand on one another: a field of the boxes placed so far answers whether a new one is
// free, and each label takes the first of its candidate places that is. The boxes are in the
// drawing's own units, points on the printed sheet; text widths are measured on the widest
// glyphs of the sheet's sans-serif face, so that a box holds its text whatever face prints it.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

namespace vork::menu {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, top, right, bottom

  bool Overlaps(const Box& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
  bool Inside(const Box& outer) const {
    return x0 >= outer.x0 && y0 >= outer.y0 && x1 <= outer.x1 && y1 <= outer.y1;
  }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
};

// The box of a text of `size` points whose middle is at (x, y).
Box TextBox(std::string_view text, double size, double x, double y, bool bold = false);
double TextWidth(std::string_view text, double size, bool bold = false);
// The height of one line of text of `size` points, its ascent and descent.
inline double LineHeight(double size) { return 1.2 * size; }

// Boxes placed so far, kept in square cells of the drawing so that a test looks at the boxes
// near it only.
class BoxField {
 public:
  explicit BoxField(double cell = 48) : cell_(cell) {}
  bool Free(const Box& box) const;
  void Add(const Box& box);
  const std::vector<Box>& Boxes() const { return boxes_; }

 private:
  bool Large(const Box& box) const;
  template <typename Visit>
  void Cells(const Box& box, Visit visit) const;
  double cell_;
  std::vector<Box> boxes_;
  std::vector<size_t> large_;  // boxes across many cells, or far out: tested against every box
  std::unordered_map<long long, std::vector<size_t>> cells_;
};

// Whether any two of the boxes overlap: the check of a finished drawing.
bool AnyOverlap(const std::vector<Box>& boxes);

}  // namespace vork::menu
