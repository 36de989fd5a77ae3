// Preparing the hand-off files of a calculation.
#include "menu/session/prepare_calculation.h"

#include "menu/common/own_thread.h"

#include "menu/handoff/calculation_in_memory.h"
#include "menu/area_search/design_areas.h"
#include "menu/results/design_check.h"
#include "menu/handoff/handoff_files.h"
#include "menu/common/menu_error.h"
#include "menu/project/project_cache.h"
#include "menu/project/project_checks.h"
#include "menu/project/project_description.h"
#include "menu/session/result_set.h"
#include "menu/common/text.h"
#include "menu/handoff/start_estimates.h"
#include "menu/project/supply_curve.h"

namespace vork::menu {
namespace {

// The stamp of the project file as the preparation left it.
constexpr char kProjectStampFile[] = "C:VORKPRJ.STP";
// The project as the preparation read it from the description, in the calculation's folder.
constexpr char kProjectReadFile[] = "PROJECT.BIN";

// Whether the folder keeps the calculation's files apart, where the project read can be kept
// for the hand-back; tools that only prepare a calculation keep nothing beside what they make.
bool KeepsProjectRead(const WorkFolder& folder) { return folder.calculation_drive() != 'C'; }

// Lays the project read down in the calculation's folder, without flushing it to the disk: a
// file torn by a power cut serves no project, and the description is read again.
void KeepProjectRead(const WorkFolder& folder, const std::string& bytes) {
  const std::filesystem::path path = folder.CalculationFolder() / kProjectReadFile;
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) return;  // not kept: the hand-back reads the description
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !whole) std::filesystem::remove(path);
}

std::string ReadDescriptionText(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw MenuError("CANNOT READ THE PROJECT DESCRIPTION");
  // Room for the whole file and a byte more, so that one read takes it all and finds its end;
  // more room where the file grew meanwhile, or has no size to go by.
  std::error_code no_size;
  const std::uintmax_t size = std::filesystem::file_size(path, no_size);
  std::string text(no_size ? 4096 : static_cast<size_t>(size) + 1, '\0');
  size_t got = 0;
  while ((got += std::fread(text.data() + got, 1, text.size() - got, file)) == text.size()) {
    text.resize(2 * text.size());
  }
  std::fclose(file);
  text.resize(got);
  return text;
}

}  // namespace

std::string ProjectFileName(const Project& project) { return project.name + ".VRK"; }
std::string ResultsFileName(const Project& project) { return project.name + ".OUT"; }

Project ReadProject(const WorkFolder& folder) {
  std::string text = ReadDescriptionText(folder.DescriptionPath());
  if (KeepsProjectRead(folder)) {
    // The menu program started again at the hand-back takes the project the preparation read,
    // as long as the description is still the one it was read from.
    if (const auto kept = folder.Read(folder.InCalculation(kProjectReadFile))) {
      if (auto project = ProjectFromCache(*kept, text)) return std::move(*project);
    }
  }
  return NetworkForCalculation(ReadProjectDescription(text));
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

std::string NewProjectFileText(const Project& given) {
  // A design node the area search is to choose: the estimates rise from the sprinkler farthest
  // from the supply.
  const Project project = WithProvisionalDesignNode(given);
  ProjectFileState state;
  AddMissingEstimates(project, SetUpCalculation(project, state), state.estimates);
  return ProjectFileText(project, state);
}

namespace {

// The rest of the plan once the project is checked: the project file's estimates completed,
// the rows ordered, and the project file the calculation starts from made beside the rows.
void PlanChecked(const WorkFolder& folder, PreparedCalculation& prepared, NodeOrder order) {
  const Project& project = prepared.project;
  folder.RequireReplaceable(folder.InProject(ProjectFileName(project)));
  prepared.setup = SetUpCalculation(project, prepared.state);
  AddMissingEstimates(project, prepared.setup, prepared.state.estimates);
  // The rows only read the estimates: the project file's text is made on a thread meanwhile.
  const auto project_file = [&prepared] {
    return ProjectFileText(prepared.project, prepared.state);
  };
  std::future<std::string> made = OnOwnThread(project_file);
  prepared.rows = BuildCalculationRows(project, prepared.setup, prepared.state.estimates,
                                       static_cast<float>(prepared.state.supply_flow), order);
  prepared.project_file = MadeOrMake(made, project_file);
}

PreparedCalculation PlanDescribed(Project given, const WorkFolder& folder, std::string_view date,
                                  int design_node, NodeOrder order) {
  PreparedCalculation prepared;
  prepared.project = std::move(given);
  // The project file is read while the project is checked: each reads the project alone. A
  // fault of the project file is told before any of the checks, as when one came after the
  // other.
  const auto checks = [&prepared, date] { return CheckProject(prepared.project, date); };
  std::future<std::vector<std::string>> checked = OnOwnThread(checks);
  prepared.state = ReadProjectState(folder, prepared.project);
  if (design_node != 0) prepared.state.recalculated_design_node = design_node;
  prepared.warnings = MadeOrMake(checked, checks);
  PlanChecked(folder, prepared, order);
  return prepared;
}

// The calculation of the chosen place, worked in memory as it will run, and its figures.
void CalculateChosenPlace(const PreparedCalculation& prepared, AreaCandidate& chosen) {
  const Project& project = prepared.project;
  const CalculationInMemory run = CalculateInMemory(project, prepared.setup, prepared.rows,
                                                    prepared.project_file, ProjectPath(project));
  if (!run.converged) {
    throw MenuError("THE AREA SEARCH'S CHOICE, THE DESIGN AREA AT NODES " +
                    NodeRuns(chosen.sprinklers) + ", DOES NOT CONVERGE: " + run.failure);
  }
  const DesignCheck check =
      CheckDesign(project, ReadResultsFile(run.results_file, ResultsFileName(project)), "");
  TakeFigures(check, chosen);
  chosen.iterations = run.iterations;
}

// The place a search chose, planned as an ordinary calculation of the project with that
// place open: from the project file's estimates, any design node it recorded set aside (the
// search chose one). A design node found short there moves to the sprinkler found, as the
// search itself moves it.
PreparedCalculation PlanChosenPlace(const Project& project, const WorkFolder& folder,
                                    std::string_view date, AreaSearch& search, NodeOrder order) {
  AreaCandidate& chosen = search.ranked.front();
  for (int move = 0;; ++move) {
    PreparedCalculation prepared;
    prepared.project = WithDesignArea(project, chosen.sprinklers, chosen.design_node);
    prepared.state = ReadProjectState(folder, prepared.project);
    prepared.state.recalculated_design_node = 0;
    PlanFromState(folder, date, prepared, order);
    CalculateChosenPlace(prepared, chosen);
    const int shorter = search.design_node ? chosen.short_node : 0;
    if (shorter == 0 || move >= 3) {
      prepared.area_search = search;
      return prepared;
    }
    chosen.design_node = shorter;
  }
}

}  // namespace

void PlanFromState(const WorkFolder& folder, std::string_view date,
                   PreparedCalculation& prepared, NodeOrder order) {
  prepared.warnings = CheckProject(prepared.project, date);
  PlanChecked(folder, prepared, order);
}

std::optional<AreaSearch> ReadAreaSearch(const WorkFolder& folder) {
  const auto record = folder.Read(kAreaSearchRecordFile);
  if (!record) return std::nullopt;
  return ReadAreaSearchRecord(*record);
}

Project ReadCalculatedProject(const WorkFolder& folder) {
  Project project = ReadProject(folder);
  if (const auto search = ReadAreaSearch(folder)) {
    const AreaCandidate& chosen = search->chosen();
    project = WithDesignArea(std::move(project), chosen.sprinklers, chosen.design_node);
  }
  return project;
}

PreparedCalculation PlanCalculation(Project described, const WorkFolder& folder,
                                    std::string_view date, int design_node, NodeOrder order,
                                    bool area_search) {
  if (!area_search && !described.design.area_search) {
    return PlanDescribed(std::move(described), folder, date, design_node, order);
  }
  if (const auto last = design_node != 0 ? ReadAreaSearch(folder) : std::nullopt) {
    // The recalculation the demand-node check asked for: the same place, the node it found.
    AreaSearch search = *last;
    search.ranked.front().design_node = design_node;
    return PlanChosenPlace(described, folder, date, search, order);
  }
  AreaSearch search = SearchDesignArea(described, ReadProjectState(folder, described));
  return PlanChosenPlace(described, folder, date, search, order);
}

PreparedCalculation PrepareCalculation(const WorkFolder& folder, std::string_view date,
                                       int design_node, NodeOrder order, bool area_search) {
  return PrepareCalculation(ReadProject(folder), folder, date, design_node, order, area_search);
}

PreparedCalculation PrepareCalculation(Project read, const WorkFolder& folder,
                                       std::string_view date, int design_node, NodeOrder order,
                                       bool area_search) {
  // The project kept for the hand-back is the one read, before a search opens its chosen
  // place; the plan of a calculation without a search leaves the project as it was read.
  const bool searched = area_search || read.design.area_search;
  const bool keep = KeepsProjectRead(folder);
  const std::string read_bytes = keep && searched ? ProjectCacheBytes(read) : "";
  PreparedCalculation prepared =
      PlanCalculation(std::move(read), folder, date, design_node, order, area_search);
  const Project& project = prepared.project;
  const auto kept_bytes = [&project] { return ProjectCacheBytes(project); };
  std::future<std::string> kept;
  if (keep && !searched) kept = OnOwnThread(kept_bytes);
  // The network file's text, the largest of the hand-off files (some 2 MB at 10,000 nodes),
  // is made on a thread of its own while the files before it are written.
  const auto network_text = [&project, &prepared] {
    return NetworkFileText(project, prepared.rows);
  };
  std::future<std::string> network = OnOwnThread(network_text);
  // What the calculation reads and writes is laid down afresh, never written into whatever
  // stands under its name; a results file after the hand-back is this calculation's.
  folder.LayCalculationFolder();
  const std::string project_file = folder.InCalculation(ProjectFileName(project));
  folder.Write(project_file, prepared.project_file);
  folder.Write(kProjectStampFile, folder.Stamp(project_file).value_or(""));
  folder.Remove(folder.InCalculation(ResultsFileName(project)));
  folder.Write("C:VORK.TMP", CalcParametersText(project, prepared.setup, prepared.rows,
                                                folder.calculation_drive()));
  folder.Write("C:VORK.CAL", MadeOrMake(network, network_text));
  if (prepared.area_search) {
    folder.Write(kAreaSearchRecordFile, AreaSearchRecordText(*prepared.area_search));
  } else {
    folder.Remove(kAreaSearchRecordFile);
  }
  if (keep) KeepProjectRead(folder, searched ? read_bytes : MadeOrMake(kept, kept_bytes));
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
  if (const auto& search = prepared.area_search) {
    for (std::string& line : AreaSearchLines(*search)) lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), prepared.warnings.begin(), prepared.warnings.end());
  return lines;
}

bool ProjectFileUntouched(const WorkFolder& folder, const Project& project) {
  const auto stamp = folder.Read(kProjectStampFile);
  return stamp && !stamp->empty() &&
         folder.Stamp(folder.InCalculation(ProjectFileName(project))) == *stamp;
}

}  // namespace vork::menu
