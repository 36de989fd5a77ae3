// netgen: writes a generated sprinkler network as a project folder of the stand-in menu
// program. Usage:
//   netgen [--layout tree|grid|loop] [--nodes N] [--seed S] [--design-node] [--pumps P]
//          [--meters M] [--name NAME] [--still-branches]
//          [--number-from-supply | --number-at-random] FOLDER
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "network_generator.h"
#include "project_folder.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: netgen [--layout tree|grid|loop] [--nodes N] [--seed S] [--design-node]\n"
               "              [--pumps P] [--meters M] [--name NAME] [--still-branches]\n"
               "              [--number-from-supply | --number-at-random] FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vork::netgen;
  Options options;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--design-node") {
      options.design_node_mode = true;
    } else if (arg == "--still-branches") {
      options.still_branches = true;
    } else if (arg == "--number-from-supply") {
      options.number_from_supply = true;
    } else if (arg == "--number-at-random") {
      options.number_at_random = true;
    } else if (arg == "--layout" && has_value) {
      const std::string layout = argv[++i];
      if (layout == "tree") options.layout = Layout::kTree;
      else if (layout == "grid") options.layout = Layout::kGrid;
      else if (layout == "loop") options.layout = Layout::kLoop;
      else return Usage();
    } else if (arg == "--nodes" && has_value) {
      options.nodes = std::atoi(argv[++i]);
    } else if (arg == "--seed" && has_value) {
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--pumps" && has_value) {
      options.pumps = std::atoi(argv[++i]);
    } else if (arg == "--meters" && has_value) {
      options.meters = std::atoi(argv[++i]);
    } else if (arg == "--name" && has_value) {
      options.name = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && folder == nullptr) {
      folder = argv[i];
    } else {
      return Usage();
    }
  }
  if (folder == nullptr) return Usage();
  try {
    const Network network = Generate(options);
    WriteProjectFolder(network, folder);
    std::printf("%s: %zu nodes, %zu elements\n", folder, network.nodes.size(),
                network.elements.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "netgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
