// Preparing the hand-off files of a calculation.
#include "prepare_calculation.h"

#include "handoff_files.h"
#include "menu_error.h"
#include "project_checks.h"
#include "project_description.h"
#include "report_page.h"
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

std::string ProjectFileName(const Project& project) { return ProjectPath(project) + ".VRK"; }
std::string ResultsFileName(const Project& project) { return ProjectPath(project) + ".OUT"; }

Project ReadProject(const WorkFolder& folder) {
  return NetworkForCalculation(
      ReadProjectDescription(ReadDescriptionText(folder.DescriptionPath())));
}

ProjectFileState ReadProjectState(const WorkFolder& folder, const Project& project) {
  const auto bytes = folder.Read(ProjectFileName(project));
  if (!bytes) return {};
  return ReadProjectFile(*bytes, project.name + ".VRK");
}

std::string NewProjectFileText(const Project& project) {
  ProjectFileState state;
  AddMissingEstimates(project, SetUpCalculation(project, state), state.estimates);
  return ProjectFileText(project, state);
}

PreparedCalculation PrepareCalculation(const WorkFolder& folder, std::string_view date) {
  PreparedCalculation prepared;
  prepared.project = ReadProject(folder);
  const Project& project = prepared.project;
  prepared.warnings = CheckProject(project, date);
  prepared.state = ReadProjectState(folder, project);
  prepared.setup = SetUpCalculation(project, prepared.state);
  AddMissingEstimates(project, prepared.setup, prepared.state.estimates);
  prepared.rows = BuildCalculationRows(project, prepared.setup, prepared.state.estimates,
                                       static_cast<float>(prepared.state.supply_flow));

  folder.Write(ProjectFileName(project), ProjectFileText(project, prepared.state));
  folder.Write(kProjectStampFile, folder.Stamp(ProjectFileName(project)).value_or(""));
  folder.Remove(ResultsFileName(project));
  folder.Remove(ReportFileName(project));
  folder.Write("C:VORK.TMP", CalcParametersText(project, prepared.setup, prepared.rows));
  folder.Write("C:VORK.CAL", NetworkFileText(project, prepared.rows));
  folder.WriteHandoffText(InboundHandoffText());
  return prepared;
}

bool ProjectFileUntouched(const WorkFolder& folder, const Project& project) {
  const auto stamp = folder.Read(kProjectStampFile);
  return stamp && !stamp->empty() && folder.Stamp(ProjectFileName(project)) == *stamp;
}

void AskForRecalculation(const WorkFolder& folder, int node) {
  const Project project = ReadProject(folder);
  ProjectFileState state = ReadProjectState(folder, project);
  state.recalculated_design_node = node;
  folder.Write(ProjectFileName(project), ProjectFileText(project, state));
}

}  // namespace vork::menu
