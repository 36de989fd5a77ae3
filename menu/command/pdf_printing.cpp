// Printing the page with the browser.
#include "menu/command/pdf_printing.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "menu/command/child_process.h"

namespace vork::command {
namespace fs = std::filesystem;
namespace {

constexpr std::chrono::seconds kBrowserTimeLimit{60};

// A file's address for the browser: every byte that is not a letter, a digit or one of
// "-._~/" written as %XX, so that no folder name can read as part of the address.
std::string FileUrl(const fs::path& path) {
  std::string url = "file://";
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

std::optional<fs::path> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const fs::path candidate = fs::path(folders.substr(0, colon)) / name;
    if (!folders.substr(0, colon).empty() && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindBrowser() {
  if (const char* named = std::getenv("VORK_BROWSER"); named != nullptr && *named != 0) {
    return fs::path(named);
  }
  if (auto found = OnPath("chromium")) return found;
  return OnPath("chromium-browser");
}

std::string PrintPageToPdf(const fs::path& browser, const fs::path& page, const fs::path& pdf,
                           const fs::path& scratch) {
  std::error_code ec;
  fs::create_directories(scratch / "profile", ec);
  ChildRun run;
  run.program = browser;
  run.arguments = {"--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                   "--disable-background-networking", "--disable-component-update",
                   "--user-data-dir=" + (scratch / "profile").string(), "--no-pdf-header-footer",
                   "--print-to-pdf=" + pdf.string()};
  // The browser's sandbox needs user namespaces that root in a container does not get.
  if (::geteuid() == 0) run.arguments.push_back("--no-sandbox");
  run.arguments.push_back(FileUrl(page));
  run.folder = scratch;
  run.output = scratch / "browser.log";
  run.time_limit = kBrowserTimeLimit;
  const ChildEnd end = RunChild(run);
  if (!end.started) return "CANNOT START THE BROWSER " + browser.string() + ": " + end.failure;
  if (end.timed_out) return "THE BROWSER TOOK LONGER THAN A MINUTE AND WAS ENDED";
  std::FILE* file = std::fopen(pdf.c_str(), "rb");
  char head[5] = {};
  const bool printed = file != nullptr && std::fread(head, 1, 5, file) == 5 &&
                       std::string_view(head, 5) == "%PDF-";
  if (file != nullptr) std::fclose(file);
  if (!printed) {
    return "THE BROWSER ENDED WITH STATUS " + std::to_string(end.exit_status) +
           " AND PRINTED NO PDF";
  }
  return "";
}

}  // namespace vork::command
