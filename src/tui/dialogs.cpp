// Modal dialogs: the plant form, the delete and backup confirmations, and
// how a dialog is laid over the screen.
#include "tui/dialogs.hpp"

#include "tui/model.hpp"
#include "base/overloaded.hpp"

namespace vesk::tui {

Overlay overlayOf(const Dialog& d) {
  return std::visit(overloaded{
                        [](const NoDialog&) { return Overlay::None; },
                        [](const PlantFormDialog& f) {
                          return f.mode == PlantFormDialog::Mode::Add ? Overlay::AddPlant : Overlay::EditPlant;
                        },
                        [](const DeleteDialog&) { return Overlay::DeleteConfirm; },
                        [](const BackupDialog&) { return Overlay::BackupConfirm; },
                    },
                    d);
}

void openBackupConfirm(Model& m) {
  m.dialog = BackupDialog{};
  m.status.clear();
}

void cancelOverlay(Model& m) {
  m.dialog = NoDialog{};
  m.status.clear();
}

Cmd closeOverlayCancelled(Model& m) {
  const i18n::Catalog cat = m.catalog();
  std::string message;
  switch (m.overlay()) {
    case Overlay::AddPlant: message = cat.StatusAddCancelled(); break;
    case Overlay::EditPlant: message = cat.StatusEditCancelled(); break;
    case Overlay::DeleteConfirm: message = cat.StatusDeleteCancelled(); break;
    case Overlay::BackupConfirm: message = cat.SettingsBackupCancelled(); break;
    case Overlay::None: break;
  }
  cancelOverlay(m);
  m.status = std::move(message);
  return {};
}

Cmd handleOverlayKey(Model& m, const term::KeyMsg& key) {
  // The dialogs' keys arrive with the dialogs themselves.
  return {};
}

std::string renderOverlay(const Model& m) { return {}; }

std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h) {
  // Until dialogs are drawn, the screen below shows as it is.
  return std::string(base);
}

// Typing into the form arrives with the form itself.
void PlantForm::appendRune(char32_t rune) {}

void PlantForm::backspace() {}

}  // namespace vesk::tui
