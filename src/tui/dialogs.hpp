#pragma once
// Modal dialogs: the plant form, the delete and backup confirmations, and
// how a dialog is laid over the screen. The open dialog is one value, so a
// form's fields or the backup button exist only while that dialog is open.

#include <string>
#include <string_view>
#include <variant>

#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// The add/edit form's fields.
struct PlantForm {
  int focus = 0;  // 0 name, 1 location, 2 interval, 3 outdoor
  std::string name;
  std::string location;
  std::string interval;
  bool outdoor = false;

  void appendRune(char32_t rune);
  void backspace();

  friend bool operator==(const PlantForm&, const PlantForm&) = default;
};

struct NoDialog {
  friend bool operator==(const NoDialog&, const NoDialog&) = default;
};
struct PlantFormDialog {
  enum class Mode { Add, Edit };
  Mode mode = Mode::Add;
  PlantForm plantForm;
  friend bool operator==(const PlantFormDialog&, const PlantFormDialog&) = default;
};
struct DeleteDialog {
  friend bool operator==(const DeleteDialog&, const DeleteDialog&) = default;
};
struct BackupDialog {
  int confirmBtn = 0;  // 0 "No", 1 "Yes"
  friend bool operator==(const BackupDialog&, const BackupDialog&) = default;
};
using Dialog = std::variant<NoDialog, PlantFormDialog, DeleteDialog, BackupDialog>;

// The dialog kinds by number: 0 none, 1 add-plant form, 2 edit-plant form,
// 3 delete confirmation, 4 backup confirmation.
enum class Overlay : int { None = 0, AddPlant = 1, EditPlant = 2, DeleteConfirm = 3, BackupConfirm = 4 };
Overlay overlayOf(const Dialog& d);

// The backup confirmation with "No" highlighted; the settings tab's "b".
void openBackupConfirm(Model& m);

// Closes whatever is open and empties the status line.
void cancelOverlay(Model& m);
// "q" in a dialog: closed with the cancellation status of that dialog.
Cmd closeOverlayCancelled(Model& m);
Cmd handleOverlayKey(Model& m, const term::KeyMsg& key);
std::string renderOverlay(const Model& m);

// The screen with a dialog centred over it.
std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h);

}  // namespace vesk::tui
