#pragma once
// Modal dialogs: the plant form, the delete and backup confirmations, the
// watering entered afterwards and the journal entry (their rooms are
// earlier.hpp and journal.hpp), and how a dialog is laid over the screen. The
// open dialog is one value, so a form's fields or the backup button exist
// only while that dialog is open.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "term/input.hpp"
#include "term/style.hpp"
#include "tui/earlier.hpp"
#include "tui/journal.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// The add/edit form's fields.
struct PlantForm {
  // In the order Tab walks them.
  enum class Field { Name, Location, Interval, Outdoor };
  Field focus = Field::Name;
  std::string name;
  std::string location;
  std::string interval;
  bool outdoor = false;

  // Typed or pasted characters: text fields stop taking them once they hold
  // 40 bytes, the interval takes up to three digits; control characters and
  // non-characters are dropped.
  void appendRune(char32_t rune);
  // Typed text into the focused field, as appendRune for each character.
  void appendText(std::u32string_view typed);
  void backspace();
  // Name or location: typed characters (space, q, digits) are text there.
  bool textFieldFocused() const { return focus == Field::Name || focus == Field::Location; }

  friend bool operator==(const PlantForm&, const PlantForm&) = default;
};

struct NoDialog {
  friend bool operator==(const NoDialog&, const NoDialog&) = default;
};
struct PlantFormDialog {
  enum class Mode { Add, Edit };
  Mode mode = Mode::Add;
  PlantForm plantForm;
  // Editing: the plant, and its fields as the form opened with them. Only
  // what the user changed is written, so another vesk's change to the rest
  // stays.
  int64_t plantID = 0;
  PlantForm opened;
  friend bool operator==(const PlantFormDialog&, const PlantFormDialog&) = default;
};
struct DeleteDialog {
  int64_t plantID = 0;  // the plant asked about, wherever the focus goes meanwhile
  friend bool operator==(const DeleteDialog&, const DeleteDialog&) = default;
};
struct BackupDialog {
  enum class Button { No, Yes };
  Button confirmBtn = Button::No;
  friend bool operator==(const BackupDialog&, const BackupDialog&) = default;
};
using Dialog = std::variant<NoDialog, PlantFormDialog, DeleteDialog, BackupDialog,
                            // The care the user records (earlier.hpp, journal.hpp).
                            EarlierDialog, JournalDialog>;

// The dialog kinds by number: 0 none, 1 add-plant form, 2 edit-plant form,
// 3 delete confirmation, 4 backup confirmation, 5 watered earlier, 6 journal entry.
// For tables and tests that list them; code acting on the open dialog visits it.
enum class Overlay : int {
  None = 0,
  AddPlant = 1,
  EditPlant = 2,
  DeleteConfirm = 3,
  BackupConfirm = 4,
  WateredEarlier = 5,
  JournalEntry = 6,
};
Overlay overlayOf(const Dialog& d);

// The backup confirmation with "No" highlighted; the settings tab's "b".
void openBackupConfirm(Model& m);

// Closes whatever is open and empties the status line.
void cancelOverlay(Model& m);
// "q" in a dialog: closed with the cancellation status of that dialog.
Cmd closeOverlayCancelled(Model& m);
Cmd handleOverlayKey(Model& m, const term::KeyMsg& key);
// Pasted text to the open dialog's focused field; none when it has none.
Cmd handleOverlayPaste(Model& m, std::u32string_view runes);
// Whether the open dialog takes characters that arrived together (digits of
// the interval, a typed date); outside a dialog and elsewhere they are no command.
bool overlayTakesBursts(const Dialog& d);
// Whether the open dialog types "?" into a field instead of opening the help.
bool overlayTypesQuestionMark(const Dialog& d);
// Pasted text goes into the focused field character by character, as if
// typed; it never acts as a key (a pasted space does not switch "outdoor").
Cmd handlePlantFormPaste(Model& m, std::u32string_view runes);

// The open dialog's box; empty when none is open.
std::string renderOverlay(const Model& m);
std::string renderBackupConfirm(const Model& m);
std::string renderConfirmButtons(const Model& m);

// Dialog geometry: the width of the text inside the box.
int modalTextWidth(const Model& m);

// Building a dialog box: every line exactly the text width, on the dialog's
// own background whatever the background policy.
term::Style modalOpaque(const term::Style& style);
std::string modalPad(int n);
std::string modalPadLine(std::string_view line, int width);
std::string modalStyleWrapped(std::string_view text, int width, const term::Style& style);
std::string renderModal(const Model& m, const std::vector<std::string>& content);

// Laying one block over another, cell-exactly: the cells around the overlay
// keep their text and colours. w and h are the screen size.
// The screen dimmed behind a dialog centred over it.
std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h);
// overlay spliced into one line at column x; nothing when x is past its end.
std::string overlayLine(std::string_view baseLine, std::string_view overlay, int x);

}  // namespace vesk::tui
