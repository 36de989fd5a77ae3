// Laying out the node diagram (plan or schematic), placing its labels and drawing its tiles.
#include "menu/report/network_diagram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "menu/common/own_thread.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/report/report_figures.h"

namespace vork::menu {
namespace {

constexpr double kSprinklerRadius = 3;  // open sprinkler: a filled disc
constexpr double kNodeRadius = 2;       // any other node: a ring
constexpr double kSourceHalf = 4;       // a source: a square
constexpr double kArrowLength = 6, kArrowHalfWidth = 2.6;
constexpr double kShortestArrowedRun = 14;  // points of element on the drawing
constexpr double kTileInset = 1;
// Elements and nodes a tile's drawing writes in one piece at the least; the most pieces.
constexpr size_t kDiagramItemsPerPiece = 4000;
constexpr size_t kMostDiagramPieces = 4;

// Schematic cells: a node at its layer's column and its row, the cell's size tried from the
// first; the plan's scale from the one that fits a sheet, then larger.
struct CellSize {
  double width, height;
};
constexpr CellSize kCellSizes[] = {{52, 24}, {64, 28}, {80, 36}};
constexpr double kPlanScales[] = {1, 1.5, 2, 3, 4};
constexpr double kPlanMargin = 24;  // points around the plan's extent

int Whole(float value) { return static_cast<int>(std::lround(value)); }

bool IsSourceNode(const ResultsHeader& header, int node) {
  for (const float supply : header.supply_nodes) {
    if (supply != 0 && Whole(supply) == node) return true;
  }
  return false;
}

// The drawn course of an element: a straight run, or in the schematic a run out of its node,
// down its column's gap and into the next node.
struct Course {
  std::vector<std::pair<double, double>> points;
};

// A node's place in the layout's list, by its number: looked up for every end of every element
// as the diagram is laid out.
using NodePlaces = std::unordered_map<int, size_t>;

struct Network {
  std::vector<DiagramNode> nodes;
  NodePlaces index;  // node number to its place
  std::vector<DiagramElement> elements;
};

Network NetworkOf(const DiagramInput& in) {
  Network net;
  std::map<int, const SprinklerCheck*> sprinklers;
  for (const SprinklerCheck& s : in.check->sprinklers) sprinklers[s.node] = &s;
  const auto nodes = in.nodes ? in.nodes
                              : std::make_shared<const std::map<int, NodeResult>>(
                                    NodeResults(*in.results, in.project));
  const auto pipes = in.pipes ? in.pipes
                              : std::make_shared<const std::vector<PipeResult>>(
                                    PipeResults(*in.results, *in.project));
  net.index.reserve(nodes->size());
  net.nodes.reserve(nodes->size());
  net.elements.reserve(pipes->size());
  for (const auto& [number, result] : *nodes) {
    DiagramNode node;
    node.number = number;
    node.pressure = result.pressure;
    node.source = IsSourceNode(in.results->header, number) || result.role == "SUPPLY" ||
                  result.role == "TEST CURVE";
    if (const auto s = sprinklers.find(number); s != sprinklers.end()) {
      node.open_sprinkler = true;
      const double over = static_cast<double>(s->second->pressure) - s->second->required.pressure;
      node.band = !s->second->Meets()                         ? MarginBand::kShort
                  : over < 0.1 * s->second->required.pressure ? MarginBand::kNear
                                                              : MarginBand::kAmple;
    }
    if (const auto m = in.node_marks.find(number); m != in.node_marks.end()) node.marks = m->second;
    net.index[number] = net.nodes.size();
    net.nodes.push_back(node);
  }
  for (const PipeResult& p : *pipes) {
    if (net.index.count(p.from) == 0 || net.index.count(p.to) == 0) continue;
    DiagramElement e;
    e.element = p.element;
    e.from = p.from;
    e.to = p.to;
    e.kind = p.kind;
    e.flow = p.flow;
    if (const auto m = in.element_marks.find(p.element); m != in.element_marks.end()) {
      e.marks = m->second;
    }
    net.elements.push_back(e);
  }
  return net;
}

std::string NodeFirstLine(const DiagramNode& n) {
  return std::to_string(n.number) + (n.marks.empty() ? "" : " " + n.marks);
}

std::string FlowLine(const DiagramElement& e) {
  std::string text = FlowText(e.flow);
  if (e.kind == ElementKind::kPump) text = "PUMP " + text;
  if (e.kind == ElementKind::kMeter) text = "METER " + text;
  if (e.kind == ElementKind::kSupplyCurve) text = "TEST CURVE " + text;
  return e.marks.empty() ? text : text + " " + e.marks;
}

// The labels' places: the first candidate of each that lies within one tile and clear of
// every box placed before it. False where a label finds no place.
class Placer {
 public:
  Placer(DiagramLayout& layout, double font) : layout_(layout), font_(font) {}

  int TileOf(const Box& box) const {
    for (size_t t = 0; t < layout_.tiles.size(); ++t) {
      Box inner = layout_.tiles[t].area;
      inner.x0 += kTileInset, inner.y0 += kTileInset, inner.x1 -= kTileInset,
          inner.y1 -= kTileInset;
      if (box.Inside(inner)) return static_cast<int>(t);
    }
    return -1;
  }

  // Markers first: two places whose markers meet cannot both be read.
  bool PlaceMarkers() {
    std::vector<Box> distinct;
    for (DiagramNode& n : layout_.nodes) {
      const double r = n.source ? kSourceHalf : n.open_sprinkler ? kSprinklerRadius : kNodeRadius;
      n.marker = {n.x - r - 0.5, n.y - r - 0.5, n.x + r + 0.5, n.y + r + 0.5};
      const auto key = std::make_pair(std::lround(n.x * 2), std::lround(n.y * 2));
      if (!places_.insert(key).second) continue;  // stacked over another node (a riser)
      if (!field_.Free(n.marker)) return false;
      field_.Add(n.marker);
    }
    return true;
  }

  // An arrow at the middle of the element's longest run, or near it.
  bool PlaceArrow(DiagramElement& e, const Course& course) {
    size_t longest = 0;
    double length = 0;
    for (size_t i = 0; i + 1 < course.points.size(); ++i) {
      const double l = std::hypot(course.points[i + 1].first - course.points[i].first,
                                  course.points[i + 1].second - course.points[i].second);
      if (l > length) length = l, longest = i;
    }
    if (length < kShortestArrowedRun) return true;  // a stacked pair: the label tells the way
    const auto [x0, y0] = course.points[longest];
    const auto [x1, y1] = course.points[longest + 1];
    const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    for (const double t : {0.5, 0.35, 0.65, 0.25, 0.75}) {
      const double tx = x0 + (x1 - x0) * t + dx * kArrowLength / 2;
      const double ty = y0 + (y1 - y0) * t + dy * kArrowLength / 2;
      // The triangle's corners, and a quarter point round them.
      const double bx = tx - dx * kArrowLength, by = ty - dy * kArrowLength;
      const double px = -dy * kArrowHalfWidth, py = dx * kArrowHalfWidth;
      const Box box{
          std::min({tx, bx + px, bx - px}) - 0.25, std::min({ty, by + py, by - py}) - 0.25,
          std::max({tx, bx + px, bx - px}) + 0.25, std::max({ty, by + py, by - py}) + 0.25};
      if (!field_.Free(box)) continue;
      field_.Add(box);
      e.arrow = true;
      e.arrow_x = tx, e.arrow_y = ty, e.arrow_dx = dx, e.arrow_dy = dy;
      e.arrow_box = box;
      return true;
    }
    return false;
  }

  // Two lines (number over pressure) in the first free place round the marker, nearest first;
  // else one line, the number and the pressure side by side.
  bool PlaceNodeLabel(const DiagramNode& n) {
    const double r = (n.marker.x1 - n.marker.x0) / 2 + 0.5;
    // Off the diagonals first, clear of the runs that leave the node straight.
    const double kWays[][2] = {{1, 1},   {1, -1},   {-1, 1},   {-1, -1},   {0, 1}, {0, -1},
                               {1, 0.6}, {1, -0.6}, {-1, 0.6}, {-1, -0.6}, {1, 0}, {-1, 0}};
    for (const bool stacked : {true, false}) {
      DiagramLabel label{
          NodeFirstLine(n), PressureText(n.pressure), true, false, "node-label", {}, 0};
      double w = std::max(TextWidth(label.first, font_, true), TextWidth(label.second, font_)) + 1;
      double h = 2 * LineHeight(font_);
      if (!stacked) {
        label.first += " ";
        w = TextWidth(label.first, font_, true) + TextWidth(label.second, font_) + 1;
        h = LineHeight(font_);
        label.one_line = true;
      }
      for (const double reach : {r, r + 5, r + 11, r + 18}) {
        for (const auto& way : kWays) {
          const double cx = n.x + way[0] * (reach + w / 2), cy = n.y + way[1] * (reach + h / 2);
          if (Try(label, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2})) return true;
        }
      }
    }
    return false;
  }

  bool PlaceFlowLabel(const DiagramElement& e, const Course& course) {
    DiagramLabel label{FlowLine(e), "", false, false, "flow-label", {}, 0};
    const double w = TextWidth(label.first, font_) + 1, h = LineHeight(font_);
    // Along each run of the course from its last, on either side of it.
    for (size_t i = course.points.size() - 1; i >= 1; --i) {
      const auto [x0, y0] = course.points[i - 1];
      const auto [x1, y1] = course.points[i];
      const double length = std::hypot(x1 - x0, y1 - y0);
      if (length < 1) continue;
      const double nx = -(y1 - y0) / length, ny = (x1 - x0) / length;
      for (const double t : {0.5, 0.3, 0.7, 0.15, 0.85}) {
        for (const double side : {-1.0, 1.0}) {
          const double px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
          // Off the run by half the box across the run's direction, clear of its arrow.
          const double off = std::fabs(nx) * (w / 2) + std::fabs(ny) * (h / 2) + kArrowHalfWidth;
          const double cx = px + side * nx * off, cy = py + side * ny * off;
          if (Try(label, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2})) return true;
        }
      }
    }
    // A stacked pair (a riser on the plan), or no room along the run: round the run's middle.
    const auto [ax, ay] = course.points.front();
    const auto [bx, by] = course.points.back();
    const double x = (ax + bx) / 2, y = (ay + by) / 2;
    for (const double reach : {4.0, 9.0, 16.0, 26.0}) {
      for (int k = 0; k < 12; ++k) {
        const double a = k * 0.5236;  // every 30 degrees
        const double cx = x + std::cos(a) * (reach + w / 2), cy = y + std::sin(a) * (reach + h / 2);
        if (Try(label, {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2})) return true;
      }
    }
    return false;
  }

 private:
  bool Try(DiagramLabel& label, const Box& box) {
    const int tile = TileOf(box);
    if (tile < 0 || !field_.Free(box)) return false;
    field_.Add(box);
    label.box = box;
    label.tile = tile;
    layout_.labels.push_back(label);
    return true;
  }

  DiagramLayout& layout_;
  double font_;
  BoxField field_;
  std::set<std::pair<long, long>> places_;
};

// Tiles of kTileWidth by kTileHeight over the drawing (tile_width narrower where columns must
// not be cut), row by row.
void CutIntoTiles(DiagramLayout& layout, double width, double height, double tile_width,
                  double tile_height) {
  const int across = std::max(1, static_cast<int>(std::ceil(width / tile_width - 1e-9)));
  const int down = std::max(1, static_cast<int>(std::ceil(height / tile_height - 1e-9)));
  layout.tiles.clear();
  // Tiles that hold nothing are dropped once the labels are placed; more than this many could
  // never come down to kMostDiagramTiles sheets of a readable diagram.
  if (static_cast<long>(across) * down > 16L * kMostDiagramTiles) return;
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      layout.tiles.push_back(
          {{i * tile_width, j * tile_height, (i + 1) * tile_width, (j + 1) * tile_height}});
    }
  }
}

std::vector<Course> StraightCourses(const DiagramLayout& layout, const NodePlaces& at) {
  std::vector<Course> courses;
  for (const DiagramElement& e : layout.elements) {
    const DiagramNode& a = layout.nodes[at.at(e.from)];
    const DiagramNode& b = layout.nodes[at.at(e.to)];
    courses.push_back({{{a.x, a.y}, {b.x, b.y}}});
  }
  return courses;
}

// Tiles with no node and no label are left out, the labels' tiles counted anew; false where
// more than kMostDiagramTiles remain.
bool DropEmptyTiles(DiagramLayout& layout) {
  std::vector<int> kept(layout.tiles.size(), -1);
  std::vector<DiagramTile> tiles;
  for (size_t t = 0; t < layout.tiles.size(); ++t) {
    const Box& area = layout.tiles[t].area;
    const bool used =
        std::any_of(layout.nodes.begin(), layout.nodes.end(),
                    [&](const DiagramNode& n) { return n.marker.Overlaps(area); }) ||
        std::any_of(layout.labels.begin(), layout.labels.end(),
                    [&](const DiagramLabel& l) { return l.tile == static_cast<int>(t); });
    if (!used) continue;
    kept[t] = static_cast<int>(tiles.size());
    tiles.push_back(layout.tiles[t]);
  }
  if (tiles.size() > static_cast<size_t>(kMostDiagramTiles)) return false;
  for (DiagramLabel& l : layout.labels) l.tile = kept[static_cast<size_t>(l.tile)];
  layout.tiles = std::move(tiles);
  return true;
}

// Markers, arrows, node labels, flow labels: false where one finds no place.
bool PlaceEverything(DiagramLayout& layout, const std::vector<Course>& courses) {
  layout.labels.clear();
  if (layout.tiles.empty()) return false;
  Placer placer(layout, layout.font);
  if (!placer.PlaceMarkers()) return false;
  for (size_t i = 0; i < layout.elements.size(); ++i) {
    if (!placer.PlaceArrow(layout.elements[i], courses[i])) return false;
  }
  for (const DiagramNode& n : layout.nodes) {
    if (!placer.PlaceNodeLabel(n)) return false;
  }
  for (size_t i = 0; i < layout.elements.size(); ++i) {
    if (!placer.PlaceFlowLabel(layout.elements[i], courses[i])) return false;
  }
  return DropEmptyTiles(layout);
}

// The plan: every node at its x and y; a node the description does not place (the test
// curve's) at the node it joins.
bool PlacedOnPlan(const DiagramInput& in, DiagramLayout& layout,
                  std::map<int, std::pair<double, double>>& feet) {
  for (const ProjectNode& n : in.project->nodes) {
    if (n.placed) feet[n.number] = {n.x, n.y};
  }
  if (feet.empty()) return false;
  for (const DiagramNode& n : layout.nodes) {
    if (feet.count(n.number) != 0) continue;
    for (const DiagramElement& e : layout.elements) {
      const int other = e.from == n.number ? e.to : e.to == n.number ? e.from : 0;
      if (other != 0 && feet.count(other) != 0) {
        feet[n.number] = feet[other];
        break;
      }
    }
    if (feet.count(n.number) == 0) return false;
  }
  return true;
}

bool LayOutPlan(const DiagramInput& in, DiagramLayout& layout, std::vector<Course>& courses,
                const NodePlaces& at) {
  std::map<int, std::pair<double, double>> feet;
  if (!PlacedOnPlan(in, layout, feet)) return false;
  double west = std::numeric_limits<double>::infinity(), east = -west, south = west, north = -west;
  for (const auto& [number, place] : feet) {
    west = std::min(west, place.first), east = std::max(east, place.first);
    south = std::min(south, place.second), north = std::max(north, place.second);
  }
  const double span_x = std::max(east - west, 1.0), span_y = std::max(north - south, 1.0);
  const double fit =
      std::min((kTileWidth - 2 * kPlanMargin) / span_x, (kTileHeight - 2 * kPlanMargin) / span_y);
  for (const double scale : kPlanScales) {
    layout.points_per_foot = fit * scale;
    layout.origin_x = west - kPlanMargin / layout.points_per_foot;
    layout.origin_y = north + kPlanMargin / layout.points_per_foot;
    for (DiagramNode& n : layout.nodes) {
      n.x = layout.X(feet[n.number].first);
      n.y = layout.Y(feet[n.number].second);
    }
    CutIntoTiles(layout, span_x * layout.points_per_foot + 2 * kPlanMargin,
                 span_y * layout.points_per_foot + 2 * kPlanMargin, kTileWidth, kTileHeight);
    courses = StraightCourses(layout, at);
    if (PlaceEverything(layout, courses)) return true;
  }
  return false;
}

// The schematic's layers: each node's distance in elements from the nearest source, each
// node's row from a walk that keeps a node's deepest branch in its own row and puts each
// further branch in the rows below the branches before it.
struct Layers {
  std::vector<int> column, row, parent;  // by place in layout.nodes; parent -1 at a root
  int columns = 0, rows = 0;
};

Layers LayersOf(const DiagramLayout& layout, const NodePlaces& at) {
  const size_t n = layout.nodes.size();
  std::vector<std::vector<size_t>> next(n);
  for (const DiagramElement& e : layout.elements) {
    next[at.at(e.from)].push_back(at.at(e.to));
    next[at.at(e.to)].push_back(at.at(e.from));
  }
  Layers layers{std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, -1), 0, 0};
  std::vector<size_t> order;  // breadth first
  std::vector<size_t> roots;
  for (size_t i = 0; i < n; ++i) {
    if (layout.nodes[i].source) roots.push_back(i);
  }
  if (roots.empty() && n > 0) roots.push_back(0);
  // Every root, then whatever is left (a part no source reaches) from its first node.
  for (size_t start = 0; start < n; ++start) {
    std::vector<size_t> seeds;
    if (start == 0) {
      seeds = roots;
    } else if (layers.column[start] < 0) {
      seeds = {start};
    }
    for (const size_t s : seeds) {
      if (layers.column[s] >= 0) continue;
      layers.column[s] = 0;
      order.push_back(s);
    }
    for (size_t k = order.size() - seeds.size(); k < order.size(); ++k) {
      const size_t u = order[k];
      for (const size_t v : next[u]) {
        if (layers.column[v] >= 0) continue;
        layers.column[v] = layers.column[u] + 1;
        layers.parent[v] = static_cast<int>(u);
        order.push_back(v);
      }
    }
  }
  std::vector<std::vector<size_t>> children(n);
  std::vector<int> depth(n, 0);  // layers below a node in its own branch
  for (const size_t v : order) {
    if (layers.parent[v] >= 0) children[static_cast<size_t>(layers.parent[v])].push_back(v);
  }
  for (auto k = order.rbegin(); k != order.rend(); ++k) {
    if (layers.parent[*k] >= 0) {
      int& d = depth[static_cast<size_t>(layers.parent[*k])];
      d = std::max(d, depth[*k] + 1);
    }
  }
  for (std::vector<size_t>& c : children) {
    std::stable_sort(c.begin(), c.end(), [&](size_t a, size_t b) { return depth[a] > depth[b]; });
  }
  // Rows by a walk with an explicit stack: the first child in its parent's row, each other
  // child in the first row below everything laid before it.
  int next_row = 0;
  std::vector<size_t> stack;
  for (const size_t v : order) {
    if (layers.parent[v] >= 0) continue;
    stack.push_back(v);
    while (!stack.empty()) {
      const size_t u = stack.back();
      stack.pop_back();
      const int parent = layers.parent[u];
      const bool first = parent >= 0 && children[static_cast<size_t>(parent)].front() == u;
      layers.row[u] = first ? layers.row[static_cast<size_t>(parent)] : next_row;
      next_row = std::max(next_row, layers.row[u] + 1);
      for (auto c = children[u].rbegin(); c != children[u].rend(); ++c) stack.push_back(*c);
    }
  }
  layers.rows = next_row;
  for (const int c : layers.column) layers.columns = std::max(layers.columns, c + 1);
  return layers;
}

// The schematic's cells: each branch drawn as a straight line of cells, the water's main way
// (a node's deepest branch) straight on, every other branch at right angles to it, on
// alternate sides, pushed out until it clears the branches laid on that side before it: a
// cross main across the sheet, its branch lines up and down from it.
class ChainLayout {
 public:
  ChainLayout(const DiagramLayout& layout, const NodePlaces& at, const Layers& layers)
      : layers_(layers),
        children_(layout.nodes.size()),
        height_(layout.nodes.size(), 0),
        cells_(layout.nodes.size()) {
    (void)at;
    std::vector<size_t> order;
    for (size_t v = 0; v < layout.nodes.size(); ++v) order.push_back(v);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return layers.column[a] > layers.column[b]; });
    for (const size_t v : order) {
      const int parent = layers.parent[v];
      if (parent < 0) continue;
      int& h = height_[static_cast<size_t>(parent)];
      h = std::max(h, height_[v] + 1);
    }
    for (const size_t v : order) {
      if (layers.parent[v] >= 0) children_[static_cast<size_t>(layers.parent[v])].push_back(v);
    }
    for (std::vector<size_t>& c : children_) {
      std::sort(c.begin(), c.end(), [&](size_t x, size_t y) {
        return height_[x] != height_[y] ? height_[x] > height_[y] : x < y;
      });
    }
  }

  // Every root's drawing below the one before; the cells from 0.
  void LayOut() {
    int top = 0;
    for (size_t v = 0; v < cells_.size(); ++v) {
      if (layers_.parent[v] >= 0) continue;
      Piece piece = Chain(v, true);
      for (auto& [node, cell] : piece.cells) {
        cells_[node] = {cell.first - piece.x0, cell.second - piece.y0 + top};
      }
      top += piece.y1 - piece.y0 + 2;
    }
    for (const auto& [x, y] : cells_) {
      columns = std::max(columns, x + 1);
      rows = std::max(rows, y + 1);
    }
  }

  std::pair<int, int> CellOf(size_t node) const { return cells_[node]; }
  int columns = 0, rows = 0;

 private:
  struct Piece {
    std::vector<std::pair<size_t, std::pair<int, int>>> cells;  // node, (column, row)
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;                         // the cells it covers
  };

  // The chain from `start` down its deepest branches, across (horizontal) or down, with the
  // other branches at right angles; `start` at cell (0, 0). The recursion goes one level per
  // turn of the drawing, not per node: a labelled network has at most a few hundred.
  Piece Chain(size_t start, bool horizontal) {
    Piece piece;
    std::vector<size_t> chain;
    for (size_t v = start;; v = children_[v].front()) {
      chain.push_back(v);
      if (children_[v].empty()) break;
    }
    std::map<int, int> reach_plus, reach_minus;  // along the chain: cells taken off each side
    const auto add = [&](size_t node, int x, int y) {
      piece.cells.push_back({node, {x, y}});
      piece.x0 = std::min(piece.x0, x), piece.x1 = std::max(piece.x1, x);
      piece.y0 = std::min(piece.y0, y), piece.y1 = std::max(piece.y1, y);
    };
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
      add(chain[static_cast<size_t>(i)], horizontal ? i : 0, horizontal ? 0 : i);
    }
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
      const std::vector<size_t>& kids = children_[chain[static_cast<size_t>(i)]];
      for (size_t k = 1; k < kids.size(); ++k) {
        const bool plus = k % 2 == 1;
        Piece sub = Chain(kids[k], !horizontal);
        // The branch's extent along this chain and across it (mirrored for the minus side).
        const int along0 = horizontal ? sub.x0 : sub.y0, along1 = horizontal ? sub.x1 : sub.y1;
        int across0 = horizontal ? sub.y0 : sub.x0, across1 = horizontal ? sub.y1 : sub.x1;
        if (!plus) std::swap(across0, across1), across0 = -across0, across1 = -across1;
        std::map<int, int>& reach = plus ? reach_plus : reach_minus;
        int distance = 1;
        for (int a = i + along0; a <= i + along1; ++a) {
          const auto r = reach.find(a);
          const int taken = r == reach.end() ? 0 : r->second;
          distance = std::max(distance, plus ? taken - across0 + 1 : taken + across1 + 1);
        }
        for (int a = i + along0; a <= i + along1; ++a) {
          int& r = reach[a];
          r = std::max(r, plus ? across1 + distance : distance - across0);
        }
        for (const auto& [node, cell] : sub.cells) {
          const int along = (horizontal ? cell.first : cell.second) + i;
          int across = horizontal ? cell.second : cell.first;
          across = plus ? across + distance : -across - distance;
          add(node, horizontal ? along : across, horizontal ? across : along);
        }
      }
    }
    return piece;
  }

  const Layers& layers_;
  std::vector<std::vector<size_t>> children_;
  std::vector<int> height_;
  std::vector<std::pair<int, int>> cells_;
};

void LayOutSchematic(DiagramLayout& layout, std::vector<Course>& courses,
                     const NodePlaces& at, const ChainLayout& chains, CellSize cell) {
  for (size_t i = 0; i < layout.nodes.size(); ++i) {
    const auto [column, row] = chains.CellOf(i);
    layout.nodes[i].x = (column + 0.5) * cell.width;
    layout.nodes[i].y = (row + 0.5) * cell.height;
  }
  courses = StraightCourses(layout, at);
  const int per_tile_x = std::max(1, static_cast<int>(kTileWidth / cell.width));
  const int per_tile_y = std::max(1, static_cast<int>(kTileHeight / cell.height));
  CutIntoTiles(layout, chains.columns * cell.width, chains.rows * cell.height,
               per_tile_x * cell.width, per_tile_y * cell.height);
}

// Beyond the readable size: the schematic on one sheet, its markers and runs only.
void ShrinkToOneSheet(DiagramLayout& layout, const Layers& layers, const std::string& note) {
  layout.labelled = false;
  layout.labels.clear();
  layout.note = note;
  const double w = kTileWidth / std::max(layers.columns, 1);
  const double h = kTileHeight / std::max(layers.rows, 1);
  for (size_t i = 0; i < layout.nodes.size(); ++i) {
    layout.nodes[i].x = (layers.column[i] + 0.5) * w;
    layout.nodes[i].y = (layers.row[i] + 0.5) * h;
    const double r = std::min({w, h, 4.0}) / 2;
    layout.nodes[i].marker = {layout.nodes[i].x - r, layout.nodes[i].y - r, layout.nodes[i].x + r,
                              layout.nodes[i].y + r};
  }
  std::unordered_map<int, const DiagramNode*> at;
  at.reserve(layout.nodes.size());
  for (const DiagramNode& n : layout.nodes) at[n.number] = &n;
  for (DiagramElement& e : layout.elements) {
    e.arrow = false;
    e.course = {{at.at(e.from)->x, at.at(e.from)->y}, {at.at(e.to)->x, at.at(e.to)->y}};
  }
  layout.tiles = {{{0, 0, kTileWidth, kTileHeight}}};
}

std::string N(double v) { return Fixed(v, 2); }

const char* BandClass(MarginBand band) {
  switch (band) {
    case MarginBand::kAmple:
      return "ample";
    case MarginBand::kNear:
      return "near";
    case MarginBand::kShort:
      return "short";
    case MarginBand::kNone:
      break;
  }
  return "plain";
}

std::string BoxAttribute(const Box& b) {
  return " data-box=\"" + N(b.x0) + " " + N(b.y0) + " " + N(b.x1) + " " + N(b.y1) + "\"";
}

bool Meets(const Box& a, const Box& b) { return a.Overlaps(b) || b.Inside(a); }

}  // namespace

std::vector<Box> DiagramLayout::FreeBoxes() const {
  std::vector<Box> boxes;
  std::set<std::pair<long, long>> places;
  for (const DiagramNode& n : nodes) {
    if (places.insert({std::lround(n.x * 2), std::lround(n.y * 2)}).second) {
      boxes.push_back(n.marker);
    }
  }
  for (const DiagramElement& e : elements) {
    if (e.arrow) boxes.push_back(e.arrow_box);
  }
  for (const DiagramLabel& l : labels) boxes.push_back(l.box);
  return boxes;
}

DiagramLayout LayOutDiagram(const DiagramInput& in) {
  Network net = NetworkOf(in);
  DiagramLayout layout;
  layout.nodes = std::move(net.nodes);
  layout.elements = std::move(net.elements);
  const NodePlaces& at = net.index;
  std::vector<Course> courses;
  const Layers layers = LayersOf(layout, at);
  if (layout.nodes.size() > kMostLabelledNodes) {
    ShrinkToOneSheet(layout, layers,
                     std::to_string(layout.nodes.size()) + " NODES: MORE THAN " +
                         std::to_string(kMostLabelledNodes) +
                         " CANNOT BE LABELLED READABLY ON THE SHEETS. THE SCHEMATIC SHOWS THE "
                         "NETWORK'S SHAPE ONLY; EVERY NODE'S PRESSURE IS IN THE NODE TABLE, "
                         "EVERY FLOW IN THE WORKSHEETS.");
    return layout;
  }
  const auto keep = [&]() {
    for (size_t i = 0; i < layout.elements.size(); ++i)
      layout.elements[i].course = courses[i].points;
    return layout;
  };
  layout.plan = true;
  if (LayOutPlan(in, layout, courses, at)) return keep();
  const bool had_plan = std::any_of(in.project->nodes.begin(), in.project->nodes.end(),
                                    [](const ProjectNode& n) { return n.placed; });
  layout.plan = false;
  layout.points_per_foot = 0;
  if (had_plan) {
    layout.note = "THE PLAN POSITIONS STAND TOO CLOSE TO LABEL EVERY NODE ON " +
                  std::to_string(kMostDiagramTiles) +
                  " SHEETS: THE NETWORK IS DRAWN AS A SCHEMATIC.";
  }
  ChainLayout chains(layout, at, layers);
  chains.LayOut();
  for (const CellSize cell : kCellSizes) {
    LayOutSchematic(layout, courses, at, chains, cell);
    if (PlaceEverything(layout, courses)) return keep();
  }
  ShrinkToOneSheet(layout, layers,
                   "THE LABELS FIND NO PLACE CLEAR OF ONE ANOTHER: THE SCHEMATIC SHOWS THE "
                   "NETWORK'S SHAPE ONLY; EVERY NODE'S PRESSURE IS IN THE NODE TABLE, EVERY FLOW "
                   "IN THE WORKSHEETS.");
  return layout;
}

std::string DiagramTileSvg(const DiagramLayout& layout, size_t tile, const std::string& overlay) {
  const Box area = layout.tiles.at(tile).area;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"diagram\" viewBox=\"" +
                    N(area.x0) + " " + N(area.y0) + " " + N(area.Width()) + " " + N(area.Height()) +
                    "\" width=\"" + N(area.Width()) + "pt\" height=\"" + N(area.Height()) +
                    "pt\" role=\"img\" aria-label=\"Node diagram\">\n";
  svg += "<rect class=\"frame\" x=\"" + N(area.x0) + "\" y=\"" + N(area.y0) + "\" width=\"" +
         N(area.Width()) + "\" height=\"" + N(area.Height()) + "\"/>\n";
  const std::string stroke = layout.labelled ? "" : " stroke-width=\"0.4\"";
  const auto write_element = [&area, &stroke](const DiagramElement& e, std::string& svg) {
    if (e.course.empty()) return;
    Box extent{e.course[0].first, e.course[0].second, e.course[0].first, e.course[0].second};
    std::string points;
    for (const auto& [x, y] : e.course) {
      extent = {std::min(extent.x0, x), std::min(extent.y0, y), std::max(extent.x1, x),
                std::max(extent.y1, y)};
      points += (points.empty() ? "" : " ") + N(x) + "," + N(y);
    }
    if (!Meets(area, {extent.x0 - 1, extent.y0 - 1, extent.x1 + 1, extent.y1 + 1})) return;
    svg += "<polyline class=\"" + std::string(e.kind == ElementKind::kPipe ? "run" : "run device") +
           "\" data-element=\"" + std::to_string(e.element) + "\" points=\"" + points + "\"" +
           stroke + "/>\n";
    if (e.arrow && Meets(area, e.arrow_box)) {
      // A triangle whose tip points the way the water runs.
      const double bx = e.arrow_x - e.arrow_dx * kArrowLength,
                   by = e.arrow_y - e.arrow_dy * kArrowLength;
      const double px = -e.arrow_dy * kArrowHalfWidth, py = e.arrow_dx * kArrowHalfWidth;
      svg += "<polygon class=\"arrow\"" + BoxAttribute(e.arrow_box) + " points=\"" + N(e.arrow_x) +
             "," + N(e.arrow_y) + " " + N(bx + px) + "," + N(by + py) + " " + N(bx - px) + "," +
             N(by - py) + "\"/>\n";
    }
  };
  const auto write_node = [&layout, &area](const DiagramNode& n, std::string& svg) {
    if (!Meets(area, n.marker)) return;
    const std::string cls =
        std::string(n.open_sprinkler ? "sprinkler " : "node ") + BandClass(n.band);
    const double r = (n.marker.x1 - n.marker.x0) / 2 - (layout.labelled ? 0.5 : 0);
    const std::string common = " class=\"" + cls + "\" data-node=\"" + std::to_string(n.number) +
                               "\"" + BoxAttribute(n.marker);
    if (n.source) {
      svg += "<rect" + common + " x=\"" + N(n.x - r) + "\" y=\"" + N(n.y - r) + "\" width=\"" +
             N(2 * r) + "\" height=\"" + N(2 * r) + "\"/>\n";
    } else {
      svg += "<circle" + common + " cx=\"" + N(n.x) + "\" cy=\"" + N(n.y) + "\" r=\"" + N(r) +
             "\"/>\n";
      // A sprinkler short of its pressure is crossed out as well as red: it reads in black and
      // white too.
      if (n.band == MarginBand::kShort && layout.labelled) {
        const double d = r + 1.5;
        svg += "<path class=\"short-cross\" d=\"M" + N(n.x - d) + " " + N(n.y - d) + " L" +
               N(n.x + d) + " " + N(n.y + d) + " M" + N(n.x - d) + " " + N(n.y + d) + " L" +
               N(n.x + d) + " " + N(n.y - d) + "\"/>\n";
      }
    }
  };
  // The elements, then the nodes: the most of a large network's diagram, written in pieces
  // side by side.
  const size_t elements = layout.elements.size();
  const auto write_items = [&](size_t first, size_t last) {
    std::string items;
    for (size_t i = first; i < last; ++i) {
      if (i < elements) {
        write_element(layout.elements[i], items);
      } else {
        write_node(layout.nodes[i - elements], items);
      }
    }
    return items;
  };
  svg += WrittenInPieces(
      EvenBounds(elements + layout.nodes.size(), kDiagramItemsPerPiece, kMostDiagramPieces),
      write_items);
  for (const DiagramLabel& l : layout.labels) {
    if (l.tile != static_cast<int>(tile)) continue;
    const double cx = (l.box.x0 + l.box.x1) / 2;
    const double line = LineHeight(layout.font);
    const bool two = !l.second.empty() && !l.one_line;
    const double first_y = l.box.y0 + line * 0.8;
    svg += "<text class=\"" + l.css_class + "\"" + BoxAttribute(l.box) + " x=\"" + N(cx) +
           "\" y=\"" + N(first_y) + "\" text-anchor=\"middle\">";
    svg += "<tspan" + std::string(l.bold_first ? " class=\"number\"" : "") + ">" + l.first +
           "</tspan>";
    if (two) {
      svg += "<tspan x=\"" + N(cx) + "\" dy=\"" + N(line) + "\">" + l.second + "</tspan>";
    } else if (l.one_line) {
      svg += "<tspan>" + l.second + "</tspan>";
    }
    svg += "</text>\n";
  }
  svg += overlay;
  svg += "</svg>\n";
  return svg;
}

}  // namespace vork::menu
