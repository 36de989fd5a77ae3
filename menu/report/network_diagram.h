// The node diagram of a calculated network: every node with its number and pressure, every
// element with its flow and an arrow the way the water runs, the open sprinklers marked and
// coloured by their margin over the pressure they need, the reasons and warnings marked where
// they stand. Drawn as a plan to scale where the description places every node (x and y, ft),
// else as a schematic laid out in layers from the supply. The drawing is laid out once, in
// points on the printed sheet, and cut into tiles of a sheet each where it does not fit one;
// no label stands on another label or on a marker. A sheet that draws something more on the
// diagram (the remote area's outline, say) takes the layout and its plan scale from here.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/results/design_check.h"
#include "menu/report/label_boxes.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/project/project.h"
#include "menu/results/results_reader.h"

namespace vork::menu {

// Networks beyond this many nodes are drawn as a schematic without labels: on a sheet their
// labels would be too small to read.
inline constexpr size_t kMostLabelledNodes = 300;
// Sheets one diagram may take before a plan gives way to the schematic.
inline constexpr int kMostDiagramTiles = 16;  // the tiles that hold something

// The drawing area of a sheet, points.
inline constexpr double kTileWidth = 518;   // 7.2 in
inline constexpr double kTileHeight = 590;  // 8.2 in: the sheet's heading and legend beside it

enum class MarginBand { kNone, kAmple, kNear, kShort };  // over the needed pressure

struct DiagramNode {
  int number = 0;
  double x = 0, y = 0;  // points in the whole drawing
  double pressure = 0;
  bool open_sprinkler = false;
  bool source = false;
  MarginBand band = MarginBand::kNone;
  std::string marks;  // "R1 W2"
  Box marker;
};

struct DiagramElement {
  int element = 0;
  int from = 0, to = 0;  // the way the water runs
  ElementKind kind = ElementKind::kPipe;
  double flow = 0;
  std::string marks;
  std::vector<std::pair<double, double>> course;  // the drawn run, points, from `from` to `to`
  bool arrow = false;  // drawn where the element is long enough on the drawing
  double arrow_x = 0, arrow_y = 0, arrow_dx = 0, arrow_dy = 0;  // tip and unit direction
  Box arrow_box;
};

// A label: one or two lines of text centred in its box.
struct DiagramLabel {
  std::string first, second;  // the node number and its pressure, or the flow and nothing
  bool bold_first = false;
  bool one_line = false;  // the number and the pressure side by side
  std::string css_class;  // "node-label", "flow-label"
  Box box;
  int tile = 0;
};

struct DiagramTile {
  Box area;  // of the whole drawing
};

struct DiagramLayout {
  bool plan = false;                  // a plan to scale; else a schematic
  bool labelled = true;               // false beyond kMostLabelledNodes
  std::string note;                   // why the diagram is drawn as it is, where that needs saying
  double points_per_foot = 0;         // the plan's scale
  double origin_x = 0, origin_y = 0;  // ft at the drawing's left and top edges (plan)
  double font = 6;                    // points
  std::vector<DiagramNode> nodes;
  std::vector<DiagramElement> elements;
  std::vector<DiagramLabel> labels;
  std::vector<DiagramTile> tiles;

  // A plan position (ft) on the drawing, points; meaningful for a plan only.
  double X(double feet_east) const { return (feet_east - origin_x) * points_per_foot; }
  double Y(double feet_north) const { return (origin_y - feet_north) * points_per_foot; }
  // Every box that must stand free of the others: labels, markers of different places, arrows.
  std::vector<Box> FreeBoxes() const;
};

struct DiagramInput {
  const Project* project = nullptr;  // as calculated (the test curve's node included)
  const ResultsFile* results = nullptr;
  const DesignCheck* check = nullptr;
  std::map<int, std::string> node_marks, element_marks;  // "R1 W2" where they stand
  // The results' node and element tables where they are made already (else made here).
  std::shared_ptr<const std::map<int, NodeResult>> nodes;
  std::shared_ptr<const std::vector<PipeResult>> pipes;
};

DiagramLayout LayOutDiagram(const DiagramInput& input);

// One tile of the diagram as SVG, `overlay` (SVG in the drawing's points) drawn over it.
std::string DiagramTileSvg(const DiagramLayout& layout, size_t tile,
                           const std::string& overlay = "");

}  // namespace vork::menu
