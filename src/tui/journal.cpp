// The journal entry dialog and what it stores.
#include "tui/journal.hpp"

#include <algorithm>
#include <iterator>

#include "base/utf8.hpp"
#include "model/text.hpp"
#include "tui/change.hpp"
#include "tui/commands.hpp"
#include "tui/dialogs.hpp"
#include "tui/keys.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/textfield.hpp"
#include "tui/undo.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Lets the user write a care note on the selected plant and stores it in the care log.
// openJournalEntry places a fresh dialog in m.dialog, and the key and paste handlers change its
// text or kind depending on the focus. Enter goes to submitJournalEntry, which closes the dialog
// whatever the outcome: on success the status names the saved entry and the care logs are
// reloaded, on failure the reload that came with the change is passed on.
Cmd submitJournalEntry(Model& m);

constexpr int kKinds = static_cast<int>(std::size(model::kJournalKinds));

// Surrogates (D800 to DFFF) and values above 10FFFF are refused because UTF-8 has no valid
// encoding for them.
bool isCharacter(char32_t r) {
  return !isControlRune(r) && !(r >= 0xd800 && r <= 0xdfff) && r <= 0x10ffff;
}

JournalDialog* openDialog(Model& m) { return std::get_if<JournalDialog>(&m.dialog); }

model::JournalKind stepKind(model::JournalKind kind, int step) {
  // Adding kKinds keeps the sum from going below zero when stepping left: with four kinds, 0 - 1 +
  // 4 = 3 is the last one. This needs the enum values to match the positions in kJournalKinds.
  const int i = (static_cast<int>(kind) + step + kKinds) % kKinds;
  return model::kJournalKinds[i];
}

}  // namespace

std::string_view journalIcon(model::JournalKind kind) {
  switch (kind) {
    case model::JournalKind::Note: return "📝";
    case model::JournalKind::Fertilized: return "🧪";
    case model::JournalKind::Repotted: return "🌱";
    case model::JournalKind::Pruned: return "🍂";
  }
  return "📝";
}

void JournalDialog::appendText(std::u32string_view typed) {
  // Counted once and stopped at the limit, so a huge burst costs nothing.
  std::size_t count = utf8::CountRunes(text);
  for (char32_t rune : typed) {
    if (count >= kJournalMaxChars) return;
    // A dropped character does not use up the limit: with 198 stored, "a", a tab and "b" give 200.
    if (!isCharacter(rune)) continue;
    utf8::AppendRune(text, rune);
    ++count;
  }
}

void JournalDialog::backspace() { text = trimLastRune(text); }

void openJournalEntry(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    m.status = m.catalog().StatusNoPlantSelected();
    return;
  }
  m.dialog = JournalDialog{.plantID = p->ID};
  m.status.clear();
}

Cmd handleJournalKey(Model& m, const term::KeyMsg& key) {
  JournalDialog* d = openDialog(m);
  if (d == nullptr) return {};
  const std::string name = key.String();
  if (name == keys::Enter) return submitJournalEntry(m);
  if (name == keys::Esc) return closeOverlayCancelled(m);
  if (name == keys::Tab || name == keys::ShiftTab) {
    d->focus = d->focus == JournalDialog::Focus::Text ? JournalDialog::Focus::Kind
                                                      : JournalDialog::Focus::Text;
    return {};
  }
  // While the kind has the focus, h and l step through it and other keys reaching this point do
  // nothing, so a stray letter can't end up in the text.
  if (d->focus == JournalDialog::Focus::Kind) {
    if (name == keys::H || name == keys::Left) d->kind = stepKind(d->kind, -1);
    if (name == keys::L || name == keys::Right) d->kind = stepKind(d->kind, +1);
    return {};
  }
  // The text field takes keys by the rules of every text field.
  if (typesIntoTextField(key)) {
    d->appendText(key.runes);
    return {};
  }
  if (name == keys::Backspace || name == keys::CtrlH) d->backspace();
  return {};
}

Cmd handleJournalPaste(Model& m, std::u32string_view runes) {
  JournalDialog* d = openDialog(m);
  // Pasted text is dropped while the kind has the focus, as typed text is.
  if (d == nullptr || d->focus != JournalDialog::Focus::Text) return {};
  d->appendText(runes);
  return {};
}

namespace {

Cmd submitJournalEntry(Model& m) {
  JournalDialog* d = openDialog(m);
  if (d == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  const model::Plant* plant = plantWithID(m, d->plantID);
  if (plant == nullptr) {
    cancelOverlay(m);
    return {};
  }
  // These are copied out before the change runs, so neither the callback nor the status line has
  // to read through plant or d.
  const std::string plantName = plant->Name;
  const model::JournalKind kind = d->kind;
  const int64_t id = d->plantID;
  std::string message(model::TrimSpace(d->text));
  // Text of nothing but spaces is trimmed to empty and stored as the label of the kind instead.
  if (message.empty()) message = cat.JournalKindLabel(kind);
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Journal, plantName}, {*plant},
      [&](db::StoreTx& tx, std::vector<model::Plant>& /*stored*/) -> Result<TxEnd> {
        // The plant itself is not changed; the one write is the log entry, stamped with m.now.
        if (Error e = tx.AddCareLog(id, model::EventTypeOf(kind), message, m.now)) return e;
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) {
    m.dialog = NoDialog{};  // the status says why
    return std::move(change.reload);
  }
  cancelOverlay(m);
  m.status = cat.StatusJournalSaved(plantName, kind);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

}  // namespace

std::string renderJournalDialog(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  const auto* d = std::get_if<JournalDialog>(&m.dialog);
  static const JournalDialog kNone;
  const JournalDialog& dialog = d != nullptr ? *d : kNone;
  std::string name;
  for (const model::Plant& p : m.plants) {
    if (p.ID == dialog.plantID) name = safeText(p.Name);
  }
  const bool onText = dialog.focus == JournalDialog::Focus::Text;
  std::vector<std::string> lines;
  lines.push_back(modalOpaque(titleStyle()).Render(truncateTerm(cat.JournalTitle(name), t)));
  lines.emplace_back();
  // The whole text stays in view: up to 200 characters wrap onto a few lines.
  const term::Style textLook = modalOpaque(onText ? formFocusStyle() : textStyle());
  // The cursor is added before wrapping, so it ends up behind the last character on whichever line
  // that falls.
  const std::string field =
      cat.JournalFieldText() + ": " + safeText(dialog.text) + (onText ? "▌" : "");
  const std::string wrapped = wrapBlockTerm(field, t);
  for (std::string_view line : splitLines(wrapped)) {
    lines.push_back(modalPadLine(textLook.Render(line), t));
  }
  const std::string kindLine = cat.JournalFieldKind() + ": ◀ " +
                               std::string(journalIcon(dialog.kind)) + " " +
                               cat.JournalKindLabel(dialog.kind) + " ▶";
  lines.push_back(modalPadLine(
      modalOpaque(onText ? textStyle() : formFocusStyle()).Render(truncateTerm(kindLine, t)), t));
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.JournalHint(), t, mutedStyle()));
  return renderModal(m, lines);
}

}  // namespace vesk::tui
