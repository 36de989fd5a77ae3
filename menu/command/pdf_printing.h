// The report page printed to PDF by headless Chromium, as the engineer's browser would print it
// (Ctrl+P), for `vork calc --pdf`. The browser is VORK_BROWSER, else chromium or
// chromium-browser on PATH; it runs on a profile of its own in a scratch folder, without a
// window, and is ended when it takes longer than a minute.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vork::command {

std::optional<std::filesystem::path> FindBrowser();

// Prints `page` to `pdf`; empty when done, else what went wrong, in words.
std::string PrintPageToPdf(const std::filesystem::path& browser,
                           const std::filesystem::path& page, const std::filesystem::path& pdf,
                           const std::filesystem::path& scratch);

}  // namespace vork::command
