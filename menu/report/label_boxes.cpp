// Text widths and the field of placed boxes.
#include "menu/report/label_boxes.h"

#include <algorithm>
#include <cmath>

namespace vork::menu {
namespace {

// Advance widths in em of the sheet's face (DejaVu Sans, the widest of the faces the style
// names), rounded up: digits and most capitals 0.64 to 0.78, the point and the comma 0.32.
double Advance(char c, bool bold) {
  double em = 0.76;
  if (c >= '0' && c <= '9') em = 0.64;
  if (c == '.' || c == ',' || c == ':' || c == ' ' || c == '\'') em = 0.33;
  if (c == '-') em = 0.37;
  if (c == 'M' || c == 'W' || c == 'm' || c == 'w') em = 0.87;
  if (c == 'I' || c == 'i' || c == 'l' || c == 'j') em = 0.31;
  return bold ? em * 1.12 : em;
}

constexpr long long kRow = 1LL << 32;  // cells keyed by column + row * 2^32
constexpr double kMostCells = 64;      // a box across more cells is kept apart and always tested

}  // namespace

double TextWidth(std::string_view text, double size, bool bold) {
  double em = 0;
  for (const char c : text) em += Advance(c, bold);
  return em * size;
}

Box TextBox(std::string_view text, double size, double x, double y, bool bold) {
  const double half_width = TextWidth(text, size, bold) / 2, half_height = LineHeight(size) / 2;
  return {x - half_width, y - half_height, x + half_width, y + half_height};
}

bool BoxField::Large(const Box& box) const {
  return !(box.Width() / cell_ < kMostCells && box.Height() / cell_ < kMostCells &&
           std::fabs(box.x0) / cell_ < kRow / 4 && std::fabs(box.y0) / cell_ < kRow / 4);
}

template <typename Visit>
void BoxField::Cells(const Box& box, Visit visit) const {
  // Only boxes of a few cells come here: the loops are bounded by kMostCells.
  const auto cell = [&](double v) { return static_cast<long long>(std::floor(v / cell_)); };
  for (long long row = cell(box.y0); row <= cell(box.y1); ++row) {
    for (long long column = cell(box.x0); column <= cell(box.x1); ++column) {
      visit(column + row * kRow);
    }
  }
}

bool BoxField::Free(const Box& box) const {
  for (const size_t i : large_) {
    if (boxes_[i].Overlaps(box)) return false;
  }
  if (Large(box)) {
    return std::none_of(boxes_.begin(), boxes_.end(),
                        [&](const Box& placed) { return placed.Overlaps(box); });
  }
  bool free = true;
  Cells(box, [&](long long key) {
    const auto found = cells_.find(key);
    if (!free || found == cells_.end()) return;
    for (const size_t i : found->second) {
      if (boxes_[i].Overlaps(box)) free = false;
    }
  });
  return free;
}

void BoxField::Add(const Box& box) {
  boxes_.push_back(box);
  if (Large(box)) {
    large_.push_back(boxes_.size() - 1);
    return;
  }
  Cells(box, [&](long long key) { cells_[key].push_back(boxes_.size() - 1); });
}

bool AnyOverlap(const std::vector<Box>& boxes) {
  BoxField field;
  for (const Box& box : boxes) {
    if (!field.Free(box)) return true;
    field.Add(box);
  }
  return false;
}

}  // namespace vork::menu
