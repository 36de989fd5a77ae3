// Preparing the hand-off files of a calculation.
#include "prepare_calculation.h"

#include "handoff_files.h"
#include "menu_error.h"
#include "project_checks.h"
#include "project_description.h"
#include "result_set.h"
#include "text.h"
#include "start_estimates.h"
#include "supply_curve.h"

namespace vork::menu {
namespace {

// The stamp of the project file as the preparation left it.
constexpr char kProjectStampFile[] = "C:VORKPRJ.STP";

std::string ReadDescriptionText(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw MenuError("CANNOT READ THE PROJECT DESCRIPTION");
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

}  // namespace

std::string ProjectFileName(const Project& project) { return project.name + ".VRK"; }
std::string ResultsFileName(const Project& project) { return project.name + ".OUT"; }

Project ReadProject(const WorkFolder& folder) {
  return ReadProjectDescriptionFile(folder.DescriptionPath());
}

Project ReadProjectDescriptionFile(const std::filesystem::path& path) {
  return NetworkForCalculation(ReadProjectDescription(ReadDescriptionText(path)));
}

DescriptionReading ReadDescriptionFile(const std::filesystem::path& path) {
  return ReadDescription(ReadDescriptionText(path));
}

ProjectFileState ReadProjectState(const WorkFolder& folder, const Project& project) {
  const auto bytes = folder.Read(folder.InProject(ProjectFileName(project)));
  if (!bytes) return {};
  return ReadProjectFile(*bytes, project.name + ".VRK");
}

ProjectFileState ReadCalculationState(const WorkFolder& folder, const Project& project) {
  const auto bytes = folder.Read(folder.InCalculation(ProjectFileName(project)));
  if (!bytes) return ReadProjectState(folder, project);
  return ReadProjectFile(*bytes, project.name + ".VRK");
}

std::string NewProjectFileText(const Project& project) {
  ProjectFileState state;
  AddMissingEstimates(project, SetUpCalculation(project, state), state.estimates);
  return ProjectFileText(project, state);
}

PreparedCalculation PlanCalculation(Project given, const WorkFolder& folder,
                                    std::string_view date, int design_node, NodeOrder order) {
  PreparedCalculation prepared;
  prepared.project = std::move(given);
  const Project& project = prepared.project;
  prepared.warnings = CheckProject(project, date);
  folder.RequireReplaceable(folder.InProject(ProjectFileName(project)));
  prepared.state = ReadProjectState(folder, project);
  if (design_node != 0) prepared.state.recalculated_design_node = design_node;
  prepared.setup = SetUpCalculation(project, prepared.state);
  AddMissingEstimates(project, prepared.setup, prepared.state.estimates);
  prepared.rows = BuildCalculationRows(project, prepared.setup, prepared.state.estimates,
                                       static_cast<float>(prepared.state.supply_flow), order);
  return prepared;
}

PreparedCalculation PrepareCalculation(const WorkFolder& folder, std::string_view date,
                                       int design_node, NodeOrder order) {
  PreparedCalculation prepared =
      PlanCalculation(ReadProject(folder), folder, date, design_node, order);
  const Project& project = prepared.project;
  // What the calculation reads and writes is laid down afresh, never written into whatever
  // stands under its name; a results file after the hand-back is this calculation's.
  folder.LayCalculationFolder();
  const std::string project_file = folder.InCalculation(ProjectFileName(project));
  folder.Write(project_file, ProjectFileText(project, prepared.state));
  folder.Write(kProjectStampFile, folder.Stamp(project_file).value_or(""));
  folder.Remove(folder.InCalculation(ResultsFileName(project)));
  folder.Write("C:VORK.TMP", CalcParametersText(project, prepared.setup, prepared.rows,
                                                folder.calculation_drive()));
  folder.Write("C:VORK.CAL", NetworkFileText(project, prepared.rows));
  folder.WriteHandoffText(InboundHandoffText());
  return prepared;
}

std::vector<std::string> PreparationLines(const PreparedCalculation& prepared) {
  const Project& project = prepared.project;
  std::vector<std::string> lines = {"PROJECT " + project.name + ": " + project.title};
  if (prepared.setup.kind == CalcKind::kDesignNode) {
    lines.push_back("DESIGN-NODE CALCULATION, DESIGN NODE " +
                    std::to_string(prepared.setup.design_node) + " AT " +
                    Plain(prepared.setup.design_pressure) + " PSI");
  } else {
    bool curve = false;
    for (const Supply& supply : project.supplies) curve = curve || supply.curve_of != 0;
    lines.push_back(curve ? "PLAIN CALCULATION: THE WATER SUPPLY AT ITS TEST CURVE"
                          : "PLAIN CALCULATION FROM THE SUPPLY PRESSURE");
  }
  lines.push_back(std::to_string(project.nodes.size()) + " NODES, " +
                  std::to_string(project.elements.size()) + " ELEMENTS, " +
                  std::to_string(prepared.rows.rows.size()) +
                  " ELEMENT ROWS; STARTING THE CALCULATION");
  lines.insert(lines.end(), prepared.warnings.begin(), prepared.warnings.end());
  return lines;
}

bool ProjectFileUntouched(const WorkFolder& folder, const Project& project) {
  const auto stamp = folder.Read(kProjectStampFile);
  return stamp && !stamp->empty() &&
         folder.Stamp(folder.InCalculation(ProjectFileName(project))) == *stamp;
}

}  // namespace vork::menu
