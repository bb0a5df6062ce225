#include "cli/errorline.hpp"

#include "term/width.hpp"

namespace vesk::cli {

namespace {

// Outside text is cut where a message quotes it; this holds any line to a
// size a terminal shows whole, whatever a message was handed.
constexpr int kMaxMessageCells = 600;

}  // namespace

std::string ErrorLine(std::string_view prefix, std::string_view message) {
  return term::SanitizeControls(prefix) + ": " +
         term::TruncateTerm(term::SanitizeControls(message), kMaxMessageCells, "…") + "\n";
}

std::string SafeLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (;;) {
    std::size_t end = text.find('\n');
    out += term::SanitizeControls(text.substr(0, end));
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace vesk::cli
