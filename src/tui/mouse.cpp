// Mouse input: clicks on tabs, footer hints and plant cards; the wheel.
#include "model/text.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

Cmd Model::handleMouse(const term::MouseMsg& mouse) {
  // Mouse actions arrive with their own change; until then the mouse is
  // reported but does nothing.
  return {};
}

std::string footerHintClickKey(std::string_view hintKey) {
  const std::string_view key = model::TrimSpace(hintKey);
  if (key.starts_with("⌨") || key.find("PgUp") != std::string_view::npos || key == "h/l" ||
      key == "← →" || key == "1–5" || key == "Tab") {
    return {};
  }
  if (key == "n/Esc") return "n";
  if (key == "Enter/y" || key == "Enter/Space") return "enter";
  if (key == "Space") return " ";
  if (key == "Esc") return "esc";
  if (key.size() == 1) return std::string(key);
  return {};
}

}  // namespace vesk::tui
