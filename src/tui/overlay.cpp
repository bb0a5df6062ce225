// Modal dialogs: the plant form, the delete and backup confirmations, and
// how a dialog is laid over the screen.
#include "tui/model.hpp"

namespace vesk::tui {

void Model::cancelOverlay() {
  overlay = Overlay::None;
  plantForm = PlantForm{};
  confirmBtn = 0;
  status.clear();
}

Cmd Model::handleOverlayKey(const term::KeyMsg& key) {
  // The dialogs' keys arrive with the dialogs themselves.
  return {};
}

std::string Model::renderOverlay() const { return {}; }

std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h) {
  // Until dialogs are drawn, the screen below shows as it is.
  return std::string(base);
}

// Typing into the form arrives with the form itself.
void PlantForm::appendRune(char32_t rune) {}

void PlantForm::backspace() {}

}  // namespace vesk::tui
