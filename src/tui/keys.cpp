// The top-level key dispatch and pasted text.
#include "tui/keys.hpp"

#include "tui/about.hpp"
#include "tui/calendar.hpp"
#include "tui/carelog.hpp"
#include "tui/dialogs.hpp"
#include "tui/help.hpp"
#include "tui/keytable.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/splash.hpp"
#include "tui/text.hpp"
#include "tui/textfield.hpp"

namespace vesk::tui {

namespace keys {
namespace {
std::optional<tui::Tab> tabOfDigit(std::string_view name);
}  // namespace
}  // namespace keys

namespace {

Cmd switchTab(Model& m, Tab next);
extern const std::array<KeyRow, 5> kGlobalKeys;
Cmd typeIntoTextField(Model& m, const term::KeyMsg& key);

// "q" or ctrl+c.
bool isQuitKey(std::string_view name) { return name == keys::Quit || name == keys::CtrlC; }

}  // namespace

Cmd handleKey(Model& m, const term::KeyMsg& key) {
  const std::string name = key.String();

  // The error screen answers only to quitting.
  if (m.err) return isQuitKey(name) ? Cmd::Quit() : Cmd{};

  if (!m.splashDone()) {
    if (name == keys::Enter) {
      dismissSplash(m);
      return {};
    }
    if (isQuitKey(name)) return Cmd::Quit();
    return {};
  }

  // The key help closes on any key, and that key does nothing else.
  if (m.help.open) {
    closeHelp(m);
    return {};
  }

  // A focused text field takes what is typed before any shortcut sees it;
  // ctrl+c still quits from there.
  if (textFieldFocused(m)) {
    if (typesIntoTextField(key)) return typeIntoTextField(m, key);
    if (name == keys::CtrlC) return Cmd::Quit();
  }
  // Characters that arrived together are text; outside a field they are no
  // command (a fast "up" is not the arrow key). The plant form's interval
  // field and the typed date of a watering still take the digits among them.
  if (key.IsBurst() && !overlayTakesBursts(m.dialog)) return {};

  if (name == keys::Help) {
    openHelp(m);
    return {};
  }
  if (m.dialogOpen()) return dispatchRoomKey(m, key);
  if (std::optional<Cmd> global = dispatchKeyTable(kGlobalKeys, m, name)) return std::move(*global);
  return dispatchRoomKey(m, key);
}

namespace {

Cmd switchTabKey(Model& m, std::string_view name) {
  const int t = static_cast<int>(m.tab);
  const int step = name == keys::Tab ? 1 : kTabCount - 1;
  return switchTab(m, static_cast<Tab>((t + step) % kTabCount));
}

// The digits leave the status line as it is.
Cmd jumpToTabKey(Model& m, std::string_view name) {
  return jumpToTab(m, keys::tabOfDigit(name).value_or(m.tab));
}

Cmd quitKey(Model& /*m*/, std::string_view /*name*/) { return Cmd::Quit(); }

const std::array<KeyRow, 5> kGlobalKeys = {
    KeyRow{.names = {keys::Tab, keys::ShiftTab},
           .run = switchTabKey,
           .help = {"Tab/⇧Tab", "next / previous tab", "следующая / предыдущая вкладка"}},
    KeyRow{.names = {"1", "2", "3", "4", "5"},
           .run = jumpToTabKey,
           .help = {"1–5", "jump to a tab", "перейти к вкладке"}},
    KeyRow{
        .names = {keys::Help}, .run = opens<openHelp>, .help = {"?", "this help", "эта справка"}},
    // The terminal runtime suspends; the row only tells.
    KeyRow{.help = {"Ctrl+Z", "suspend (fg to return)", "приостановить (fg — вернуться)"}},
    KeyRow{
        .names = {keys::Quit, keys::CtrlC}, .run = quitKey, .help = {"q, Ctrl+C", "quit", "выход"}},
};
static_assert(kTabCount == 5, "the digit row names one key per tab");

}  // namespace

KeyTable globalKeys() { return kGlobalKeys; }

KeyTable tabKeys(Tab tab) {
  switch (tab) {
    case Tab::Plants: return plantsKeys();
    case Tab::Calendar: return calendarKeys();
    case Tab::CareLog: return careLogKeys();
    case Tab::Settings: return settingsKeys();
    case Tab::About: return aboutKeys();
  }
  return {};
}

Cmd dispatchRoomKey(Model& m, const term::KeyMsg& key) {
  const std::string name = key.String();
  // A dialog takes every key but "q", which cancels it; so ctrl+c does not
  // quit from inside a dialog, and the form receives digits.
  if (m.dialogOpen()) {
    if (name == keys::Quit) return closeOverlayCancelled(m);
    return handleOverlayKey(m, key);
  }
  // Clicks arrive here too: a clicked "q" quits, a digit never switches tabs.
  if (isQuitKey(name)) return Cmd::Quit();
  // The city search takes typed text before any table sees it.
  if (m.tab == Tab::Settings) return handleSettingsKey(m, key);
  return dispatchKeyTable(tabKeys(m.tab), m, name).value_or(Cmd{});
}

namespace keys {
bool isYes(std::string_view name) { return name == "y" || name == "Y"; }
bool isNo(std::string_view name) { return name == "n" || name == "N"; }

namespace {

// "1"…"5": the tab of that number.
std::optional<tui::Tab> tabOfDigit(std::string_view name) {
  if (name.size() != 1 || name[0] < '1' || name[0] - '1' >= kTabCount) return std::nullopt;
  return static_cast<tui::Tab>(name[0] - '1');
}

}  // namespace

}  // namespace keys

namespace {
// Whatever way a tab is entered: the care log's offset fits its list, and the
// About tab starts its animation.
Cmd enterTab(Model& m, Tab tab) {
  m.tab = tab;
  if (tab == Tab::CareLog) clampCareLogOffset(m);
  return aboutTabCmd(m);
}
}  // namespace

namespace {

// "tab"/"shift+tab": the next tab, status cleared.
Cmd switchTab(Model& m, Tab next) {
  m.status.clear();
  return enterTab(m, next);
}

}  // namespace

Cmd jumpToTab(Model& m, Tab tab) {
  if (tab == Tab::Calendar) resetCalendarFocus(m);
  return enterTab(m, tab);
}

Cmd handlePaste(Model& m, const term::PasteMsg& paste) {
  // Pasted text is only ever text: it goes to the one text field that is
  // open and never acts as a shortcut. Line breaks and other controls in it
  // are dropped, since no field here holds more than one line.
  if (m.err || !m.splashDone()) return {};
  std::u32string runes;
  for (char32_t r : paste.runes) {
    if (!isControlRune(r)) runes.push_back(r);
  }
  if (runes.empty()) return {};
  if (m.dialogOpen()) return handleOverlayPaste(m, runes);
  if (m.tab == Tab::Settings && m.settings.citySelecting) return appendCityInput(m, runes);
  return {};
}

// ---- typing into text fields

bool textFieldFocused(const Model& m) {
  // One line per text field of a dialog; a dialog without one takes no text.
  if (const auto* form = std::get_if<PlantFormDialog>(&m.dialog))
    return form->plantForm.textFieldFocused();
  if (const auto* journal = std::get_if<JournalDialog>(&m.dialog))
    return journal->focus == JournalDialog::Focus::Text;
  if (m.dialogOpen()) return false;
  return m.tab == Tab::Settings && m.settings.citySelecting;
}

namespace {

// Typed text to the focused field's room.
Cmd typeIntoTextField(Model& m, const term::KeyMsg& key) {
  if (m.dialogOpen()) return handleOverlayKey(m, key);
  if (m.tab == Tab::Settings) return handleSettingsKey(m, key);
  return {};
}

}  // namespace

}  // namespace vesk::tui
