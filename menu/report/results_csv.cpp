// Writing the node and pipe tables as CSV. Reals are written as the shortest decimal that
// reads back as the value the results hold, as in NAME.json; a value that does not apply (the
// K-factor of a node without a sprinkler, the diameter of a pump) is an empty field. Every
// field is a number or one of a few fixed words, so none needs quoting.
#include "menu/report/results_csv.h"

#include <initializer_list>

#include "menu/handoff/handoff_files.h"
#include "menu/results/node_results.h"
#include "menu/results/pipe_results.h"
#include "menu/common/text.h"

namespace vork::menu {
namespace {

std::string Row(std::initializer_list<std::string> fields) {
  std::string row;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) row += ",";
    row += field;
    first = false;
  }
  return row + "\r\n";
}

std::string Real(float value, bool given = true) { return given ? ShortestDecimal(value) : ""; }
std::string Whole(int value, bool given = true) { return given ? std::to_string(value) : ""; }

// The kinds of the flags at a node or an element, joined by ";".
std::string FlagsAt(const std::vector<ResultFlag>& flags, int node, int element) {
  std::string kinds;
  for (const ResultFlag& flag : flags) {
    if ((node != 0 && flag.node == node) || (element != 0 && flag.element == element)) {
      if (!kinds.empty()) kinds += ";";
      kinds += FlagKindName(flag.kind);
    }
  }
  return kinds;
}

}  // namespace

std::string NodeTableCsv(const ReportInput& in) {
  std::string csv = Row({"node", "elevation_ft", "pressure_psi", "k_factor", "sprinkler_gpm",
                         "outflow_gpm", "role", "flags"});
  const auto node_table = NodeTable(in);
  for (const auto& [number, node] : *node_table) {
    csv += Row({Whole(number), Real(node.elevation), Real(node.pressure),
                Real(node.k_factor, node.k_factor != 0), Real(node.sprinkler), Real(node.outflow),
                RoleName(node), FlagsAt(in.flags, number, 0)});
  }
  return csv;
}

std::string PipeTableCsv(const ReportInput& in) {
  std::string csv = Row({"element", "kind", "from", "to", "flow_gpm", "nominal_in", "schedule",
                         "diameter_in", "length_ft", "fittings_ft", "equivalent_ft", "c_factor",
                         "velocity_ft_s", "friction_loss_psi", "loss_psi_per_ft", "flags"});
  const auto pipe_table = PipeTable(in);
  for (const PipeResult& p : *pipe_table) {
    const bool pipe = p.kind == ElementKind::kPipe;
    const bool curve = p.kind == ElementKind::kSupplyCurve;  // its loss is the supply's
    csv += Row({Whole(p.element), ElementKindName(p.kind), Whole(p.from), Whole(p.to), Real(p.flow),
                Real(p.nominal, pipe && p.nominal != 0), Whole(p.schedule, pipe && p.schedule != 0),
                Real(p.diameter, pipe), Real(p.length, pipe), Real(p.fittings_length, pipe),
                Real(p.equivalent_length, pipe), Whole(p.c_factor, pipe), Real(p.velocity, pipe),
                Real(p.friction_loss, pipe || curve), Real(p.loss_per_foot, pipe),
                FlagsAt(in.flags, 0, p.element)});
  }
  return csv;
}

std::string NodeTableCsvFileName(const Project& project) {
  return project.name + "-nodes.csv";
}
std::string PipeTableCsvFileName(const Project& project) {
  return project.name + "-pipes.csv";
}

}  // namespace vork::menu
