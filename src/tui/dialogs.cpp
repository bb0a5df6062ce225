// Modal dialogs: the plant form, the delete and backup confirmations, and
// how a dialog is laid over the screen.
#include "tui/dialogs.hpp"

#include <algorithm>

#include "base/overloaded.hpp"
#include "db/store.hpp"
#include "files/files.hpp"
#include "term/ansi.hpp"
#include "term/layout.hpp"
#include "term/width.hpp"
#include "tui/actions.hpp"
#include "tui/change.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/textfield.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Declared ahead because handleOverlayKey and executeBackup's caller come before the definitions,
// which stand further down beside the code they belong to.
Cmd handlePlantFormKey(Model& m, const term::KeyMsg& key);
Cmd handleDeleteConfirmKey(Model& m, const term::KeyMsg& key);
Cmd handleBackupConfirmKey(Model& m, const term::KeyMsg& key);
void executeBackup(Model& m);

// Limits in bytes, not characters: a name with accented letters reaches 40 sooner than 40 letters.
// The interval holds digits alone, so 3 bytes mean 999 at most.
constexpr std::size_t kMaxFieldBytes = 40;
constexpr std::size_t kMaxIntervalBytes = 3;
// Must equal the number of PlantForm::Field values, since stepField wraps by it; a field added to
// the enum but not here could not be reached with Tab.
constexpr int kFieldCount = 4;

// Tab and the arrows walk the fields round.
PlantForm::Field stepField(PlantForm::Field f, int step) {
  // Adding kFieldCount keeps the sum from going negative: back from Name is (0 - 1 + 4) % 4 = 3,
  // Outdoor, and forward from Outdoor is (3 + 1 + 4) % 4 = 0, Name.
  return static_cast<PlantForm::Field>((static_cast<int>(f) + step + kFieldCount) % kFieldCount);
}

// The lines of a block as strings of their own, to be spliced in place.
std::vector<std::string> splitBlock(std::string_view s) {
  const std::vector<std::string_view> lines = splitLines(s);
  return {lines.begin(), lines.end()};
}

std::string joinBlock(const std::vector<std::string>& lines, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// Dialog lines spliced over `lines` (already h long) centred, stopping at
// the first row off the screen.
std::string centreOver(std::vector<std::string> lines, std::string_view dialog, int w, int h) {
  const std::vector<std::string> box = splitBlock(dialog);
  const int dw = term::BlockWidth(dialog);
  const int n = static_cast<int>(box.size());
  // A box 54 wide and 10 high on an 80 by 24 screen starts at column 13 and row 7. One wider than
  // the screen starts at column 0.
  const int x = std::max((w - dw) / 2, 0);
  const int y = (h - n) / 2;
  for (int j = 0; j < n; ++j) {
    const int row = y + j;
    if (row < 0 || row >= h) break;
    lines[static_cast<std::size_t>(row)] =
        overlayLine(lines[static_cast<std::size_t>(row)], box[static_cast<std::size_t>(j)], x);
  }
  // Exactly the first h lines are joined, so a base that is longer than the screen is cut to its
  // height.
  return joinBlock(lines, static_cast<std::size_t>(h));
}

}  // namespace

Overlay overlayOf(const Dialog& d) {
  // There is no catch-all branch here or in the other visits of the dialog, so a new dialog kind
  // does not compile until each of them has an answer for it.
  return std::visit(overloaded{
                        [](const NoDialog&) { return Overlay::None; },
                        [](const PlantFormDialog& f) {
                          // Adding and editing share one dialog type; the mode alone splits them
                          // into two overlay numbers.
                          return f.mode == PlantFormDialog::Mode::Add ? Overlay::AddPlant
                                                                      : Overlay::EditPlant;
                        },
                        [](const DeleteDialog&) { return Overlay::DeleteConfirm; },
                        [](const BackupDialog&) { return Overlay::BackupConfirm; },
                        [](const EarlierDialog&) { return Overlay::WateredEarlier; },
                        [](const JournalDialog&) { return Overlay::JournalEntry; },
                    },
                    d);
}

// ---- the form's fields

void PlantForm::appendRune(char32_t rune) { appendText(std::u32string_view(&rune, 1)); }

void PlantForm::appendText(std::u32string_view typed) {
  switch (focus) {
    case Field::Name: appendToTextField(name, typed, kMaxFieldBytes); return;
    case Field::Location: appendToTextField(location, typed, kMaxFieldBytes); return;
    case Field::Interval:
      for (char32_t rune : typed) {
        // The limit is tested before each character, so pasting "12345" into an empty interval
        // leaves "123". Characters other than digits are skipped without ending the loop: "1a4"
        // gives "14".
        if (interval.size() >= kMaxIntervalBytes) return;
        if (rune >= U'0' && rune <= U'9') interval += static_cast<char>(rune);
      }
      return;
    // The outdoor line is a switch, not text; handlePlantFormKey flips it on the space key.
    case Field::Outdoor: return;
  }
}

void PlantForm::backspace() {
  switch (focus) {
    case Field::Name: name = trimLastRune(name); return;
    case Field::Location: location = trimLastRune(location); return;
    case Field::Interval: interval = trimLastRune(interval); return;
    // Nothing to erase on the outdoor line, so the switch keeps its value.
    case Field::Outdoor: return;
  }
}

// ---- opening and closing

void openBackupConfirm(Model& m) {
  m.dialog = BackupDialog{};
  m.status.clear();
}

void cancelOverlay(Model& m) {
  // The form's fields and the backup button live in the dialog value.
  m.dialog = NoDialog{};
  m.status.clear();
}

Cmd closeOverlayCancelled(Model& m) {
  const i18n::Catalog cat = m.catalog();
  // The message is chosen while the dialog is still open, because cancelOverlay replaces it with
  // NoDialog and the kind would be lost.
  std::string message =
      std::visit(overloaded{
                     [](const NoDialog&) { return std::string(); },
                     [&](const PlantFormDialog& f) {
                       return f.mode == PlantFormDialog::Mode::Add ? cat.StatusAddCancelled()
                                                                   : cat.StatusEditCancelled();
                     },
                     [&](const DeleteDialog&) { return cat.StatusDeleteCancelled(); },
                     [&](const BackupDialog&) { return cat.SettingsBackupCancelled(); },
                     [&](const EarlierDialog&) { return cat.StatusEarlierCancelled(); },
                     [&](const JournalDialog&) { return cat.StatusJournalCancelled(); },
                 },
                 m.dialog);
  cancelOverlay(m);
  // Must follow cancelOverlay, which empties the status line.
  m.status = std::move(message);
  return {};
}

// ---- keys

Cmd handleOverlayKey(Model& m, const term::KeyMsg& key) {
  // The handlers find their dialog in the model again: they change it, or close it.
  return std::visit(overloaded{
                        [](const NoDialog&) { return Cmd{}; },
                        [&](const PlantFormDialog&) { return handlePlantFormKey(m, key); },
                        [&](const DeleteDialog&) { return handleDeleteConfirmKey(m, key); },
                        [&](const BackupDialog&) { return handleBackupConfirmKey(m, key); },
                        [&](const EarlierDialog&) { return handleEarlierKey(m, key); },
                        [&](const JournalDialog&) { return handleJournalKey(m, key); },
                    },
                    m.dialog);
}

// Confirmations drop pasted text, so a "y" in the clipboard cannot confirm a deletion or start a
// backup.
Cmd handleOverlayPaste(Model& m, std::u32string_view runes) {
  return std::visit(overloaded{
                        [](const NoDialog&) { return Cmd{}; },
                        [&](const PlantFormDialog&) { return handlePlantFormPaste(m, runes); },
                        [](const DeleteDialog&) { return Cmd{}; },
                        [](const BackupDialog&) { return Cmd{}; },
                        [&](const EarlierDialog&) { return handleEarlierPaste(m, runes); },
                        [&](const JournalDialog&) { return handleJournalPaste(m, runes); },
                    },
                    m.dialog);
}

// The journal dialog answers false here, yet it still takes pastes through handleOverlayPaste.
bool overlayTakesBursts(const Dialog& d) {
  return std::visit(overloaded{
                        [](const NoDialog&) { return false; },
                        [](const PlantFormDialog&) { return true; },
                        [](const DeleteDialog&) { return false; },
                        [](const BackupDialog&) { return false; },
                        [](const EarlierDialog&) { return true; },
                        [](const JournalDialog&) { return false; },
                    },
                    d);
}

// The answer depends on the kind of dialog alone: the plant form says yes whichever of its fields
// has the focus.
bool overlayTypesQuestionMark(const Dialog& d) {
  return std::visit(overloaded{
                        [](const NoDialog&) { return false; },
                        [](const PlantFormDialog&) { return true; },
                        [](const DeleteDialog&) { return false; },
                        [](const BackupDialog&) { return false; },
                        [](const EarlierDialog&) { return false; },
                        [](const JournalDialog&) { return false; },
                    },
                    d);
}

namespace {

Cmd handlePlantFormKey(Model& m, const term::KeyMsg& key) {
  auto* dialog = std::get_if<PlantFormDialog>(&m.dialog);
  if (dialog == nullptr) return {};
  // A reference into m.dialog: once a submit or a cancel has replaced the dialog it must not be
  // used, which is why those branches return at once.
  PlantForm& form = dialog->plantForm;
  const std::string name = key.String();
  // In the name and location fields every typed character is text; the
  // space key switches "outdoor" only on its own line.
  if (form.textFieldFocused() && typesIntoTextField(key)) {
    form.appendText(key.runes);
    return {};
  }
  // Tested before the general text case: handed to appendText, a space would be ignored on the
  // outdoor line and the switch would never flip. On the interval line the space is swallowed.
  if (name == keys::Space) {
    if (form.focus == PlantForm::Field::Outdoor) form.outdoor = !form.outdoor;
    return {};
  }
  // By now the focus is normally on the interval or the outdoor line. appendText keeps digits for
  // the interval and drops the rest, and returning here keeps a typed letter from acting as a
  // command.
  if (key.IsText()) {
    form.appendText(key.runes);
    return {};
  }
  if (name == keys::Tab || name == keys::Down) {
    form.focus = stepField(form.focus, 1);
  } else if (name == keys::ShiftTab || name == keys::Up) {
    form.focus = stepField(form.focus, -1);
  } else if (name == keys::Backspace || name == keys::CtrlH) {
    form.backspace();
  } else if (name == keys::Enter) {
    return dialog->mode == PlantFormDialog::Mode::Edit ? submitEditPlant(m) : submitAddPlant(m);
  } else if (name == keys::Esc) {
    return closeOverlayCancelled(m);
  }
  return {};
}

}  // namespace

Cmd handlePlantFormPaste(Model& m, std::u32string_view runes) {
  auto* dialog = std::get_if<PlantFormDialog>(&m.dialog);
  if (dialog == nullptr) return {};
  dialog->plantForm.appendText(runes);
  return {};
}

namespace {

Cmd handleDeleteConfirmKey(Model& m, const term::KeyMsg& key) {
  const std::string name = key.String();
  // Enter deletes straight away, as there is no highlighted button in this dialog, unlike in the
  // backup one. Keys that mean neither yes nor no leave the dialog open.
  if (keys::isYes(name) || name == keys::Enter) return deleteSelectedPlant(m);
  if (keys::isNo(name) || name == keys::Esc) return closeOverlayCancelled(m);
  return {};
}

Cmd handleBackupConfirmKey(Model& m, const term::KeyMsg& key) {
  auto* dialog = std::get_if<BackupDialog>(&m.dialog);
  if (dialog == nullptr) return {};
  const std::string name = key.String();
  // Each direction names a fixed button instead of toggling, so pressing Right twice still leaves
  // Yes highlighted. The sides match the drawing in renderConfirmButtons: No on the left, Yes on
  // the right.
  if (name == keys::L || name == keys::Right || name == keys::Down) {
    dialog->confirmBtn = BackupDialog::Button::Yes;
  } else if (name == keys::H || name == keys::Left || name == keys::Up) {
    dialog->confirmBtn = BackupDialog::Button::No;
  } else if (keys::isYes(name) ||
             (name == keys::Enter && dialog->confirmBtn == BackupDialog::Button::Yes)) {
    // The yes key starts the backup whichever button is highlighted, while Enter does so only on
    // Yes. The call closes the dialog, so the dialog pointer is not to be used after it.
    executeBackup(m);
  } else if (name == keys::Enter || keys::isNo(name) || name == keys::Esc) {
    return closeOverlayCancelled(m);
  }
  return {};
}

}  // namespace

// ---- backup

namespace {

// The directory the backups were written to.
Result<std::string> backupDatabase(const Model& m) {
  if (m.services.store == nullptr) return Error::New("no database is open");
  // Beside the database this run has open, which is the default one in
  // normal use.
  const std::string target = m.services.store->BackupFilePath();
  // An Error converts to true when it holds a failure, so this returns early only when the copy
  // did not succeed.
  if (Error e = m.services.store->BackupTo(target)) return e;
  return files::directoryOf(target);
}

// Copies the database and the settings file beside it; closes the dialog.
void executeBackup(Model& m) {
  // Runs directly in the key handler and not as a command, so the loop waits until the copy is
  // finished.
  Result<std::string> dir = backupDatabase(m);
  // The dialog closes on success and on failure alike. This comes before the result is reported
  // because cancelOverlay clears the status that the last line sets.
  cancelOverlay(m);
  if (!dir) {
    m.err = dir.error();
    return;
  }
  m.status = m.catalog().SettingsBackupDone(*dir);
}

}  // namespace

// ---- dialog building

namespace {

// The box's width inside its border.
int modalBoxWidth(const Model& m) { return std::clamp(termWidth(m) - 8, 36, 54); }

}  // namespace

// The box is 8 narrower than the terminal but kept within 36 to 54, and the text 6 narrower than
// the box. A terminal of 80 gives 54 and 48, one of 50 gives 42 and 36, one of 40 gives 36 and 30.
int modalTextWidth(const Model& m) { return modalBoxWidth(m) - 6; }

// Dialogs are opaque whatever the background policy.
term::Style modalOpaque(const term::Style& style) {
  return style.Background(term::Color(palette::surface));
}

std::string modalPad(int n) {
  // A line that already fills its width asks for zero or fewer spaces. Without this test a
  // negative count would turn into a huge unsigned length in the cast below.
  if (n <= 0) return {};
  return modalFillStyle().Render(std::string(static_cast<std::size_t>(n), ' '));
}

std::string modalPadLine(std::string_view line, int width) {
  if (line.empty()) return modalPad(width);
  std::string out(line);
  // The line is already styled, so its width is measured with styledTermWidth and not taken from
  // its byte count. A line wider than width comes back uncut: callers truncate or wrap first.
  out += modalPad(width - styledTermWidth(line));
  return out;
}

namespace {

std::string joinModalLines(const std::vector<std::string>& lines, int width) {
  std::string out;
  bool first = true;
  for (const std::string& element : lines) {
    // One element may be a wrapped block of several lines. Each is padded by itself, otherwise
    // only the end of the block would reach the full width.
    for (std::string_view line : splitLines(element)) {
      if (!first) out += '\n';
      first = false;
      out += modalPadLine(line, width);
    }
  }
  return out;
}

}  // namespace

std::string modalStyleWrapped(std::string_view text, int width, const term::Style& style) {
  const term::Style opaque = modalOpaque(style);
  std::vector<std::string> out;
  // Wrapped as plain text first and styled line by line after, so no styling runs across a line
  // break and each line can be padded on its own.
  const std::string wrapped = wrapBlockTerm(text, width);
  for (std::string_view line : splitLines(wrapped)) {
    out.push_back(modalPadLine(line.empty() ? std::string() : opaque.Render(line), width));
  }
  return joinBlock(out, out.size());
}

std::string renderModal(const Model& m, const std::vector<std::string>& content) {
  // The lines are padded to the text width before the style puts its frame round them at the box
  // width, 48 inside 54 on a wide terminal.
  return modalStyle().Width(modalBoxWidth(m)).Render(joinModalLines(content, modalTextWidth(m)));
}

namespace {

std::string renderBackupModal(const Model& m, const std::vector<std::string>& content) {
  return backupModalStyle()
      .Width(modalBoxWidth(m))
      .Render(joinModalLines(content, modalTextWidth(m)));
}

std::string renderFormField(std::string_view label, std::string_view value, bool focused,
                            int width) {
  // The value is what the user typed or pasted, so it passes through safeText before it is drawn.
  // The cursor bar of a focused field is added before truncation, which keeps the whole line
  // within width.
  const std::string shown = safeText(value);
  std::string head(label);
  head += ": ";
  if (focused)
    return modalPadLine(
        modalOpaque(formFocusStyle()).Render(truncateTerm(head + shown + "▌", width)), width);
  if (!shown.empty())
    return modalPadLine(modalOpaque(textStyle()).Render(truncateTerm(head + shown, width)), width);
  // Cut one short so the placeholder still fits.
  return modalPadLine(modalOpaque(textStyle()).Render(truncateTerm(head, width - 1)) +
                          modalOpaque(mutedStyle()).Render(std::string(kEllipsis)),
                      width);
}

std::string renderFormOutdoor(const Model& m, std::string_view label, bool on, bool focused,
                              int width) {
  const i18n::Catalog cat = m.catalog();
  std::string text(label);
  text += ": ";
  text += on ? cat.Yes() : cat.No();
  // Focus shows through the style alone; there is no cursor bar because nothing can be typed on
  // this line.
  const term::Style style = modalOpaque(focused ? formFocusStyle() : textStyle());
  return modalPadLine(style.Render(truncateTerm(text, width)), width);
}

std::string renderPlantForm(const Model& m, bool isEdit, std::string_view plantName) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  const auto* dialog = std::get_if<PlantFormDialog>(&m.dialog);
  // An empty form to draw from when no plant form is open; being static, it outlives the reference
  // taken to it.
  static const PlantForm kNoForm;
  const PlantForm& form = dialog != nullptr ? dialog->plantForm : kNoForm;
  const std::string title = isEdit ? cat.EditPlantTitle(safeText(plantName)) : cat.AddPlantTitle();
  std::vector<std::string> lines;
  lines.push_back(modalOpaque(titleStyle()).Render(truncateTerm(title, t)));
  lines.push_back(
      renderFormField(cat.FieldName(), form.name, form.focus == PlantForm::Field::Name, t));
  lines.push_back(renderFormField(cat.FieldLocation(), form.location,
                                  form.focus == PlantForm::Field::Location, t));
  lines.push_back(renderFormField(cat.FieldInterval(), form.interval,
                                  form.focus == PlantForm::Field::Interval, t));
  lines.push_back(renderFormOutdoor(m, cat.FieldOutdoor(), form.outdoor,
                                    form.focus == PlantForm::Field::Outdoor, t));
  // The status is repeated inside the box, so a message set while the form stays open can be read
  // there.
  if (!m.status.empty()) {
    lines.emplace_back();
    lines.push_back(modalStyleWrapped(safeText(m.status), t, statusStyle()));
  }
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.AddPlantHint(), t, mutedStyle()));
  return renderModal(m, lines);
}

std::string renderDeleteConfirm(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  const auto* d = std::get_if<DeleteDialog>(&m.dialog);
  // Looked up by the ID kept in the dialog, not by the current selection. When the plant is no
  // longer in memory, the title is drawn with an empty name.
  const model::Plant* p = d != nullptr ? plantWithID(m, d->plantID) : nullptr;
  const std::string name = p != nullptr ? safeText(p->Name) : std::string();
  std::vector<std::string> lines;
  lines.push_back(modalOpaque(dangerStyle()).Render(truncateTerm(cat.DeleteConfirmTitle(name), t)));
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.DeleteConfirmBody(), t, textStyle()));
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.DeleteConfirmHint(), t, mutedStyle()));
  return renderModal(m, lines);
}

}  // namespace

std::string renderConfirmButtons(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const auto* dialog = std::get_if<BackupDialog>(&m.dialog);
  // Without an open backup dialog No is drawn as chosen, the same as the dialog's default.
  const bool yes = dialog != nullptr && dialog->confirmBtn == BackupDialog::Button::Yes;
  return renderToggleOption(!yes, cat.No()) + fillSpaces(2) + renderToggleOption(yes, cat.Yes());
}

std::string renderBackupConfirm(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  std::vector<std::string> lines;
  lines.push_back(modalOpaque(titleStyle()).Render(truncateTerm(cat.BackupConfirmTitle(), t)));
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.BackupConfirmBody(), t, textStyle()));
  lines.emplace_back();
  // The buttons follow the background policy, unlike the rest of the box:
  // drawn inside it, the box's own background would show through them again.
  // So the box gets a blank line there and the buttons are laid on it after.
  std::size_t buttonRow = 0;
  // Counts rows, not entries, since the body may wrap: a title, a blank, a body of 2 lines and a
  // blank give 5. An empty entry still counts as one row.
  for (const std::string& l : lines) buttonRow += std::max<std::size_t>(splitLines(l).size(), 1);
  // This is the row the buttons are laid on, so it has to be the first one pushed after the count.
  lines.push_back(modalPad(t));
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.BackupConfirmHint(), t, mutedStyle()));
  std::vector<std::string> box = splitBlock(renderBackupModal(m, lines));
  // Steps over the border line and the upper half of the vertical padding. With a total padding of
  // 2, top is 2, and a buttonRow of 5 means row 7 of the finished box, counted from 0.
  const int top = 1 + backupModalStyle().GetVerticalPadding() / 2;
  const int left = 1 + backupModalStyle().GetHorizontalPadding() / 2;
  // If the finished box has fewer rows than reckoned, the buttons are left out instead of writing
  // past its end.
  if (const std::size_t row = buttonRow + static_cast<std::size_t>(top); row < box.size()) {
    box[row] = overlayLine(box[row], renderConfirmButtons(m), left);
  }
  return joinBlock(box, box.size());
}

std::string renderOverlay(const Model& m) {
  return std::visit(overloaded{
                        [](const NoDialog&) { return std::string(); },
                        [&](const PlantFormDialog& f) {
                          if (f.mode == PlantFormDialog::Mode::Add)
                            return renderPlantForm(m, false, {});
                          const model::Plant* p = selectedPlant(m);
                          return renderPlantForm(
                              m, true,
                              p != nullptr ? std::string_view(p->Name) : std::string_view());
                        },
                        [&](const DeleteDialog&) { return renderDeleteConfirm(m); },
                        [&](const BackupDialog&) { return renderBackupConfirm(m); },
                        [&](const EarlierDialog&) { return renderEarlierDialog(m); },
                        [&](const JournalDialog&) { return renderJournalDialog(m); },
                    },
                    m.dialog);
}

// ---- laying over the screen

std::string overlayLine(std::string_view baseLine, std::string_view overlay, int x) {
  const int bw = term::ansi::Width(baseLine);
  // Widths and columns are counted in terminal cells. An overlay that would start beyond the line
  // leaves it as it is.
  if (x >= bw) return std::string(baseLine);
  x = std::max(x, 0);
  const int ow = term::ansi::Width(overlay);
  std::string out = term::ansi::Cut(baseLine, 0, x);
  out += overlay;
  // The base resumes where the overlay ends: 4 cells laid at column 3 of a 10-cell line keep cells
  // 0 to 2 and 7 to 9. An overlay reaching past the end has nothing put back after it, and the
  // line grows.
  if (x + ow < bw) out += term::ansi::Cut(baseLine, x + ow, bw);
  return out;
}

std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h) {
  // A width or height below 1 falls back to 80 by 24, so the placing and centring below work with
  // a usable size.
  if (w < 1) w = 80;
  if (h < 1) h = 24;
  // Placing gives at least h lines, so every row the dialog may take exists.
  std::vector<std::string> lines =
      skipBackgrounds()
          ? splitBlock(term::Place(w, h, term::Left, term::Top, base))
          : splitBlock(term::Place(w, h, term::Left, term::Top, backdropStyle().Render(base),
                                   term::Color(palette::backdrop)));
  // When backgrounds are skipped, the base arrives here in its own colours; otherwise it has been
  // drawn in the backdrop style, with the space added around it filled to match.
  return centreOver(std::move(lines), dialog, w, h);
}

}  // namespace vesk::tui
