// The settings tab: every setting as a row, the city search, the weather
// line of the header.
#include "tui/settings.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "db/settings.hpp"
#include "db/store.hpp"
#include "i18n/week.hpp"
#include "model/text.hpp"
#include "term/width.hpp"
#include "tui/commands.hpp"
#include "tui/dialogs.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/textfield.hpp"
#include "tui/theme.hpp"
#include "tui/upkeep.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Turns keys on the settings tab into changes of the model, saves those changes through the store,
// and draws the tab from the model. A key goes to one of two key tables, chosen by citySelecting;
// the row handlers find the row under the cursor and call a setter, which changes the model first,
// saves next and sets the status last. During a city search, edits of cityInput start searches
// whose answers arrive later in onCitySearchLoaded and count only while they still match the
// input. Confirming passes the highlighted location to chooseWeatherCity, while cancelling puts
// the current city's name back. The drawing functions only read the model.
Error toggleLanguage(Model& m);
Error toggleAutoBackup(Model& m);
Error toggleTransparent(Model& m);
Error toggleFastBoot(Model& m);
Error toggleWeekStart(Model& m);
Error shiftWeatherRefreshMinutes(Model& m, int step);
Error shiftDefaultIntervalDays(Model& m, int step);
Error shiftFallbackTempC(Model& m, int step);
Cmd beginCitySearch(Model& m);
Cmd handleCitySearchKey(Model& m, const term::KeyMsg& key);
Cmd confirmCitySelection(Model& m);

// Counted in runes, not bytes: a single Cyrillic letter takes two bytes in UTF-8 and would pass a
// byte test.
constexpr std::size_t kMinCityQueryRunes = 2;
// No place name comes near this; a runaway paste is cut here instead of
// becoming a megabyte-long query.
constexpr std::size_t kMaxCityInputBytes = 100;

// Runs a setter's save; the model already holds the change. A settings file
// that does not read takes none: the change stays for this run.
Error save(Model& m, auto&& setter) {
  // Without a store the save counts as done, so the setter goes on to its status message.
  db::Store* store = m.services.store;
  if (store == nullptr) return {};
  Error e = setter(*store);
  // A true answer turns the error into success: the setter carries on to its status and
  // reportFailure sees nothing. Other errors go back to the setter unchanged.
  if (settingsFileUnread(m, e)) return {};
  return e;
}

// The key handlers report a failed save; the setters only return it.
bool reportFailure(Model& m, Error e) {
  // True means the save failed, and shiftRow uses that to skip the command that would follow. On
  // success an earlier m.err is left as it is.
  if (!e) return false;
  m.err = std::move(e);
  return true;
}

// The language code is read when the command is built, so a later language switch does not alter a
// search already under way.
Cmd searchFor(const Model& m, std::string query) {
  return searchCities(m.services.weather, std::move(query), m.cityLanguageCode());
}

// After an edit of the input: a search once there is enough to go on.
Cmd afterCityInputEdit(Model& m) {
  SettingsView& s = m.settings;
  // The highlight belonged to the list for the previous text, so it starts again from the first
  // entry.
  s.cityCursor = 0;
  // Too short an input starts no search, so no answer will come to replace the list and it is
  // cleared here. With enough runes the old list stays up until the new answer arrives. Erasing
  // "Ri" to "R" empties the list at once.
  if (utf8::CountRunes(s.cityInput) < kMinCityQueryRunes) {
    s.cityCandidates.clear();
    return {};
  }
  return searchFor(m, s.cityInput);
}

// Left/right on a row: -1, +1, or 0 for any other key.
int settingsKeyDirection(std::string_view name) {
  if (name == keys::H || name == keys::Left) return -1;
  if (name == keys::L || name == keys::Right) return +1;
  // kSettingsKeys binds settingsShift to the four names above only, so 0 does not reach the
  // setters from there. shiftFallbackTempC relies on this, since it takes any step that is not
  // positive as a step down.
  return 0;
}

// The rows drawn as a yes/no pair. WeekStart also has two values but is drawn as a list value, so
// settingsSwitch handles it separately. A row added here needs a case in flipSwitch too, whose
// default does nothing.
bool isSwitchRow(SettingsRow row) {
  return row == SettingsRow::AutoBackup || row == SettingsRow::Transparent ||
         row == SettingsRow::FastBoot;
}

// The setters save before they return, so there is no follow-up work and the command is empty on
// success and failure alike.
Cmd flipSwitch(Model& m, SettingsRow row) {
  switch (row) {
    case SettingsRow::AutoBackup: reportFailure(m, toggleAutoBackup(m)); break;
    case SettingsRow::Transparent: reportFailure(m, toggleTransparent(m)); break;
    case SettingsRow::FastBoot: reportFailure(m, toggleFastBoot(m)); break;
    default: break;
  }
  return {};
}

// Only the numeric rows use dir. Language, the switches and the week start have two values each,
// so left and right both flip them. Having no default lets a compiler that checks enum switches
// point out a row without a case.
Cmd shiftRow(Model& m, SettingsRow row, int dir) {
  switch (row) {
    case SettingsRow::Language:
      if (reportFailure(m, toggleLanguage(m))) return {};
      // The saved city is renamed in the new language.
      if (m.weatherCity.Name.empty()) return {};
      // Must come after toggleLanguage, because the language code is taken from the model and has
      // to be that of the new language.
      return localizeWeatherCity(m.services.weather, m.weatherCity, m.cityLanguageCode());
    case SettingsRow::City: return {};
    case SettingsRow::WeatherRefresh:
      if (reportFailure(m, shiftWeatherRefreshMinutes(m, dir))) return {};
      if (m.weatherCity.Name.empty()) return {};
      // The loop is restarted only once the new interval is in the model and its save has not
      // failed. Without a city the interval is stored and no loop is started.
      return restartWeatherRefreshLoop(m);
    case SettingsRow::DefaultInterval:
      reportFailure(m, shiftDefaultIntervalDays(m, dir));
      return {};
    case SettingsRow::FallbackTemp: reportFailure(m, shiftFallbackTempC(m, dir)); return {};
    case SettingsRow::AutoBackup:
    case SettingsRow::Transparent:
    case SettingsRow::FastBoot: return flipSwitch(m, row);
    case SettingsRow::WeekStart: reportFailure(m, toggleWeekStart(m)); return {};
  }
  return {};
}

// Both prefixes are two cells wide, so labels do not shift sideways as the cursor moves.
std::string cursorPrefix(bool selected) { return selected ? "> " : "  "; }

std::string listValue(std::string_view value) { return "< " + std::string(value) + " >"; }

// Label and value share one style here, unlike in renderSettingsBinaryRow, where the two options
// carry styles of their own.
std::string valueRow(bool selected, std::string_view label, std::string_view value) {
  return settingsRowStyle(selected).Render(cursorPrefix(selected) + std::string(label) + ": " +
                                           std::string(value));
}

}  // namespace

// ---------------------------------------------------------------- keys

namespace {

// The row the cursor is on, when it is on one.
std::optional<SettingsRow> cursorRow(const Model& m) {
  // The cursor is a plain int, so it is checked before the cast; valid positions are 0 to 8.
  // kSettingsRows has to grow together with SettingsRow, or the new last row could not be reached.
  if (m.settings.cursor < 0 || m.settings.cursor >= kSettingsRows) return std::nullopt;
  return static_cast<SettingsRow>(m.settings.cursor);
}

Cmd settingsVertical(Model& m, std::string_view name) {
  // The table sends only J, Down, K and Up here, so whatever is not one of the first two means up.
  moveSettingsCursor(m, name == keys::J || name == keys::Down ? +1 : -1);
  return {};
}

Cmd settingsShift(Model& m, std::string_view name) {
  const std::optional<SettingsRow> row = cursorRow(m);
  if (!row) return {};
  return shiftRow(m, *row, settingsKeyDirection(name));
}

// Space and Enter do nothing on the language, refresh, interval and temperature rows; those change
// with left and right only.
Cmd settingsSwitch(Model& m, std::string_view /*name*/) {
  const std::optional<SettingsRow> row = cursorRow(m);
  if (!row) return {};
  if (*row == SettingsRow::City) return beginCitySearch(m);
  if (isSwitchRow(*row)) return flipSwitch(m, *row);
  if (*row == SettingsRow::WeekStart) reportFailure(m, toggleWeekStart(m));
  return {};
}

Cmd settingsCitySearch(Model& m, std::string_view /*name*/) {
  // An empty optional is unequal to any row, so a cursor outside the rows returns here as well.
  if (cursorRow(m) != SettingsRow::City) return {};
  return beginCitySearch(m);
}

// One row can serve both directions because run receives the name of the key pressed. Rows without
// names, such as those for Tab and quit, bind nothing in this table and only supply footer text.
const std::array kSettingsKeys = {
    KeyRow{.footer = {"⌨ Tab/⇧Tab", "tabs", "вкладки", "", 0}},
    KeyRow{.names = {keys::J, keys::Down, keys::K, keys::Up},
           .run = settingsVertical,
           .help = {"j/k, ↑↓", "choose a setting", "выбрать настройку"},
           .footer = {"⌨ j/k", "navigate", "навигация", "", 1}},
    KeyRow{.names = {keys::H, keys::Left, keys::L, keys::Right},
           .run = settingsShift,
           .help = {"h/l, ←→", "change the value", "изменить значение"},
           .footer = {"h/l", "change value", "изменить значение", "", 2}},
    KeyRow{.names = {keys::Space, keys::Enter},
           .run = settingsSwitch,
           .help = {"Space/Enter", "switch; search a city", "переключить; искать город"},
           .footer = {"Space", "toggle", "переключить", keys::Space, 3}},
    KeyRow{.names = {keys::C},
           .run = settingsCitySearch,
           .help = {"c", "search a city", "искать город"}},
    KeyRow{.names = {keys::B},
           .run = opens<openBackupConfirm>,
           .help = {"b", "back up now", "сделать бэкап"},
           .footer = {"b", "backup now", "сделать бэкап", keys::B, 4}},
    KeyRow{.footer = {"q", "quit", "выход", keys::Quit, 5}},
};

// The highlight stops at either end of the suggestions, whereas the row cursor in
// moveSettingsCursor wraps round.
Cmd cityCursorUp(Model& m, std::string_view /*name*/) {
  if (m.settings.cityCursor > 0) --m.settings.cityCursor;
  return {};
}

Cmd cityCursorDown(Model& m, std::string_view /*name*/) {
  SettingsView& s = m.settings;
  // The size is made an int before 1 is taken off. For an empty list that gives -1 and the cursor
  // stays put; in unsigned arithmetic it would wrap to a huge number and let the cursor run off
  // the list.
  if (s.cityCursor < static_cast<int>(s.cityCandidates.size()) - 1) ++s.cityCursor;
  return {};
}

Cmd cityErase(Model& m, std::string_view /*name*/) {
  SettingsView& s = m.settings;
  // Removes a whole rune, so a multi-byte letter is never left half erased. On an empty input the
  // call below still runs and merely clears the list and the highlight.
  if (!s.cityInput.empty()) s.cityInput = trimLastRune(s.cityInput);
  return afterCityInputEdit(m);
}

// Putting the city's name back also turns away late answers: one for the abandoned text no longer
// matches the input in onCitySearchLoaded, unless that text was the name itself. Such a list is
// not drawn while citySelecting is false, and beginCitySearch clears it.
Cmd cityCancel(Model& m, std::string_view /*name*/) {
  SettingsView& s = m.settings;
  s.citySelecting = false;
  s.cityCandidates.clear();
  s.cityCursor = 0;
  s.cityInput = m.weatherCity.Name;
  return {};
}

// Typed characters go into the input before this table is asked.
const std::array kCitySearchKeys = {
    KeyRow{.help = {"…", "type the city's name", "введите название города"},
           .footer = {"⌨", "type a city", "введите город", "", 0}},
    KeyRow{.names = {keys::Backspace, keys::CtrlH}, .run = cityErase},
    KeyRow{.names = {keys::Up}, .run = cityCursorUp},
    KeyRow{.names = {keys::Down},
           .run = cityCursorDown,
           .help = {"↑↓", "choose a result", "выбрать город"},
           .footer = {"↑↓", "choose", "выбор", "", 1}},
    KeyRow{.names = {keys::Enter},
           .run = runs<confirmCitySelection>,
           .help = {"Enter", "take the city", "выбрать"},
           .footer = {"Enter", "take", "выбрать", keys::Enter, 2}},
    KeyRow{.names = {keys::Esc},
           .run = cityCancel,
           .help = {"Esc", "cancel the search", "отменить поиск"},
           .footer = {"Esc", "cancel", "отмена", keys::Esc, 3}},
};

}  // namespace

// The rows given out here are the ones handleSettingsKey dispatches on, so a binding and its help
// text are changed in one place.
KeyTable settingsKeys() { return kSettingsKeys; }
KeyTable citySearchKeys() { return kCitySearchKeys; }

// The search is asked first, so that j, c or b typed into a city's name does not act on the tab. A
// key no row takes becomes an empty command.
Cmd handleSettingsKey(Model& m, const term::KeyMsg& key) {
  if (m.settings.citySelecting) return handleCitySearchKey(m, key);
  return dispatchKeyTable(kSettingsKeys, m, key.String()).value_or(Cmd{});
}

void moveSettingsCursor(Model& m, int step) {
  // The remainder of a negative number is negative in C++, hence the second addition and
  // remainder. From row 0 a step of -1 gives -1 % 9 = -1, then 8, so the cursor lands on the last
  // row; from row 8 a step of +1 gives 9 % 9 = 0.
  m.settings.cursor = ((m.settings.cursor + step) % kSettingsRows + kSettingsRows) % kSettingsRows;
}

// ---------------------------------------------------------------- setters

namespace {

// Each changes one setting in the model, then saves it; the store's error,
// if any, is returned and the status is left alone. The model keeps the
// change even when saving failed.
Error toggleLanguage(Model& m) {
  m.lang = model::OtherLanguage(m.lang);
  if (Error e = save(m, [&](db::Store& s) { return s.SetLanguage(m.lang); })) return e;
  // The catalog is fetched after the switch, so the message already appears in the new language.
  m.status = m.catalog().LanguageChanged();
  return {};
}

Error toggleAutoBackup(Model& m) {
  m.autoBackup = !m.autoBackup;
  if (Error e = save(m, [&](db::Store& s) { return s.SetAutoBackup(m.autoBackup); })) return e;
  const i18n::Catalog cat = m.catalog();
  // Chosen by the value after the flip, so the message names the new state.
  m.status = m.autoBackup ? cat.SettingsAutoBackupEnabled() : cat.SettingsAutoBackupDisabled();
  return {};
}

Error toggleTransparent(Model& m) {
  m.transparent = !m.transparent;
  // Applied before the save, so the look agrees with the model even when the save fails.
  ApplyTransparentMode(m.transparent);
  if (Error e = save(m, [&](db::Store& s) { return s.SetTransparentMode(m.transparent); }))
    return e;
  const i18n::Catalog cat = m.catalog();
  m.status = m.transparent ? cat.SettingsTransparentEnabled() : cat.SettingsTransparentDisabled();
  return {};
}

// Only the flag and its saved copy change; unlike toggleTransparent, nothing is applied to the
// running session here.
Error toggleFastBoot(Model& m) {
  m.fastBoot = !m.fastBoot;
  if (Error e = save(m, [&](db::Store& s) { return s.SetFastBoot(m.fastBoot); })) return e;
  const i18n::Catalog cat = m.catalog();
  m.status = m.fastBoot ? cat.SettingsFastBootEnabled() : cat.SettingsFastBootDisabled();
  return {};
}

Error toggleWeekStart(Model& m) {
  // Tests for Sunday alone, so any other value would become Sunday.
  m.weekStart =
      m.weekStart == model::WeekStart::Sunday ? model::WeekStart::Monday : model::WeekStart::Sunday;
  if (Error e = save(m, [&](db::Store& s) { return s.SetWeekStart(m.weekStart); })) return e;
  m.status = i18n::SettingsWeekStartChanged(m.catalog(), m.weekStart);
  return {};
}

Error shiftWeatherRefreshMinutes(Model& m, int step) {
  // Clamped before the step as well as after it. If the model held a value far beyond a limit, a
  // step back would otherwise be clamped to that same limit and seem to do nothing.
  const int current = db::ClampWeatherRefreshMinutes(m.weatherRefreshMinutes);
  m.weatherRefreshMinutes = db::ClampWeatherRefreshMinutes(current + step);
  if (Error e = save(
          m, [&](db::Store& s) { return s.SetWeatherRefreshMinutes(m.weatherRefreshMinutes); }))
    return e;
  m.status = m.catalog().SettingsWeatherRefreshChanged(m.weatherRefreshMinutes);
  return {};
}

Error shiftDefaultIntervalDays(Model& m, int step) {
  const int current = db::NormalizeDefaultIntervalDays(m.defaultIntervalDays);
  // Stays within 1 to 365 days: a step down from 1 gives 0, which becomes 1 again. At a limit the
  // unchanged value is still saved and reported.
  m.defaultIntervalDays = std::clamp(current + step, 1, 365);
  if (Error e =
          save(m, [&](db::Store& s) { return s.SetDefaultIntervalDays(m.defaultIntervalDays); }))
    return e;
  m.status = m.catalog().SettingsDefaultIntervalChanged(m.defaultIntervalDays);
  return {};
}

Error shiftFallbackTempC(Model& m, int step) {
  model::ModelConfig& cfg = m.modelCfg;
  // cfg refers to the model's own configuration. An unset one is filled with all the defaults
  // first, so that changing the temperature does not leave the other fields unset.
  if (m.modelCfgUnset()) cfg = model::DefaultConfig();
  // The finite test below is needed for NaN: it compares false with both bounds, and std::clamp
  // would pass it through.
  double t = cfg.FallbackTempC;
  // A value the file could not have meant (out of range, or not a number at
  // all) restarts from the usual room temperature.
  if (!std::isfinite(t) || t < 1 || t > 40) t = 22;
  // Only the sign of step counts, and a fraction survives the step: 21.5 goes up to 22.5, while
  // 39.5 would reach 40.5 and is held at 40. An unusable value starts from 22 and so becomes 23 or
  // 21.
  cfg.FallbackTempC = std::clamp(t + (step > 0 ? 1.0 : -1.0), 1.0, 40.0);
  if (Error e = save(m, [&](db::Store& s) { return s.SetFallbackTempC(cfg.FallbackTempC); }))
    return e;
  // Read through effectiveModelCfg, as the row itself is, so the status and the row show the same
  // number.
  m.status = m.catalog().SettingsFallbackTempChanged(m.effectiveModelCfg().FallbackTempC);
  return {};
}

}  // namespace

// ---------------------------------------------------------------- city search

namespace {

// The city search: opened on the city row, closed by choosing a suggestion
// or by Esc.
Cmd beginCitySearch(Model& m) {
  SettingsView& s = m.settings;
  s.citySelecting = true;
  // Text already in the input is kept; the current city's name is only the starting value for an
  // empty one.
  if (s.cityInput.empty()) s.cityInput = m.weatherCity.Name;
  s.cityCandidates.clear();
  s.cityCursor = 0;
  const std::string_view query = model::TrimSpace(s.cityInput);
  // Text already present is searched at once, so suggestions can appear before the user types.
  // Blanks around it do not count towards the minimum.
  if (utf8::CountRunes(query) < kMinCityQueryRunes) return {};
  // query is only a view, so the command gets a string of its own that later edits of cityInput
  // cannot touch.
  return searchFor(m, std::string(query));
}

}  // namespace

Cmd appendCityInput(Model& m, std::u32string_view runes) {
  // When nothing was added, no search is sent for the same text and the highlight keeps its place.
  if (!appendToTextField(m.settings.cityInput, runes, kMaxCityInputBytes)) return {};
  return afterCityInputEdit(m);
}

namespace {

Cmd handleCitySearchKey(Model& m, const term::KeyMsg& key) {
  // Every typed character is text here: "New York" has a space, "Iqaluit" a q.
  if (typesIntoTextField(key)) return appendCityInput(m, key.runes);
  // Only keys that are not text get this far, so j and k are letters of the name and the highlight
  // moves with the arrows alone.
  return dispatchKeyTable(kCitySearchKeys, m, key.String()).value_or(Cmd{});
}

// The highlighted suggestion becomes the weather city; nothing without
// suggestions.
Cmd confirmCitySelection(Model& m) {
  SettingsView& s = m.settings;
  // Enter leaves the search open here, so the user can go on typing or wait for an answer.
  if (s.cityCandidates.empty()) return {};
  const int n = static_cast<int>(s.cityCandidates.size());
  // Taken as a copy because the list is cleared before the location is used; a reference would
  // dangle. A highlight outside the list falls back to the first suggestion.
  const model::Location chosen =
      s.cityCandidates[s.cityCursor >= 0 && s.cityCursor < n ? s.cityCursor : 0];
  s.citySelecting = false;
  s.cityCandidates.clear();
  s.cityCursor = 0;
  return chooseWeatherCity(m, chosen);
}

}  // namespace

void onCitySearchLoaded(Model& m, const citySearchLoadedMsg& msg) {
  // Both sides are trimmed before comparing because beginCitySearch sends trimmed text while
  // afterCityInputEdit sends the input as typed.
  SettingsView& s = m.settings;
  // An answer to an older input: the user has typed on since.
  if (model::TrimSpace(msg.query) != model::TrimSpace(s.cityInput)) return;
  // Looked at only after the query has matched, so the failure of an outdated search cannot wipe
  // the list of a newer one.
  if (msg.err) {
    m.status = m.catalog().SettingsCitySearchFailed();
    s.cityCandidates.clear();
    s.cityCursor = 0;
    return;
  }
  s.cityCandidates = msg.items;
  // The highlight may have moved over the old list while the search ran. With the cursor on 4 and
  // three new items it returns to 0; an empty list also gives 0.
  if (s.cityCursor >= static_cast<int>(s.cityCandidates.size())) s.cityCursor = 0;
}

// ---------------------------------------------------------------- drawing

term::Style settingsRowStyle(bool selected) {
  if (selected) return term::Style().Foreground(term::Color(palette::green)).Bold();
  return term::Style().Foreground(term::Color(palette::muted));
}

namespace {

// Each language is named in itself and not through the catalog, so a reader can find their own
// whichever language is active.
std::string renderSettingsLanguageRow(const Model& m, bool selected) {
  return valueRow(selected, m.catalog().SettingsOptionLanguage(),
                  listValue(m.lang == model::Language::Russian ? "Русский" : "English"));
}

std::string renderSettingsCityRow(const Model& m, bool selected) {
  const i18n::Catalog cat = m.catalog();
  std::string value;
  // While searching, the row doubles as the input field and shows the typed text, or the
  // placeholder when that is empty or blank. Otherwise it shows the saved city.
  if (m.settings.citySelecting) {
    value = model::TrimSpace(m.settings.cityInput).empty() ? cat.SettingsCityInputPlaceholder()
                                                           : safeText(m.settings.cityInput);
  } else {
    value = m.weatherCity.Name.empty() ? cat.SettingsCityNotSelected()
                                       : safeText(m.weatherCity.DisplayName());
  }
  return valueRow(selected, cat.SettingsOptionCity(), value);
}

std::string renderSettingsWeatherRefreshRow(const Model& m, bool selected) {
  const i18n::Catalog cat = m.catalog();
  return valueRow(selected, cat.SettingsOptionWeatherRefresh(),
                  listValue(cat.SettingsWeatherRefreshValue(m.weatherRefreshMinutes)));
}

std::string renderSettingsDefaultIntervalRow(const Model& m, bool selected) {
  const i18n::Catalog cat = m.catalog();
  return valueRow(selected, cat.SettingsOptionDefaultInterval(),
                  listValue(cat.SettingsDefaultIntervalValue(m.defaultIntervalDays)));
}

std::string renderSettingsFallbackTempRow(const Model& m, bool selected) {
  const i18n::Catalog cat = m.catalog();
  // The effective configuration is shown, so an unset one does not appear as a raw empty value.
  return valueRow(selected, cat.SettingsOptionFallbackTemp(),
                  listValue(cat.SettingsFallbackTempValue(m.effectiveModelCfg().FallbackTempC)));
}

std::string renderSettingsBinaryRow(const Model& m, bool selected, std::string_view label,
                                    bool value) {
  const i18n::Catalog cat = m.catalog();
  // The two options receive opposite flags, so one of them is always drawn as the active choice.
  return settingsRowStyle(selected).Render(cursorPrefix(selected) + std::string(label) + ": ") +
         renderToggleOption(value, cat.SettingsYes()) + fillSpaces(2) +
         renderToggleOption(!value, cat.SettingsNo());
}

std::string renderSettingsWeekStartRow(const Model& m, bool selected) {
  const i18n::Catalog cat = m.catalog();
  return valueRow(selected, i18n::SettingsOptionWeekStart(cat),
                  listValue(i18n::SettingsWeekStartValue(cat, m.weekStart)));
}

// The line break goes before each name, so the text ends without one and the caller adds its own.
// Both markers are two cells wide, which keeps the names aligned.
std::string renderCitySuggestions(const Model& m) {
  const SettingsView& s = m.settings;
  std::string out = mutedStyle().Render(m.catalog().SettingsCityResults());
  for (int i = 0; i < static_cast<int>(s.cityCandidates.size()); ++i) {
    out += '\n';
    // Names come from the weather service.
    const std::string name = safeText(s.cityCandidates[i].DisplayName());
    out += i == s.cityCursor ? optionActiveStyle().Render("› " + name)
                             : optionInactiveStyle().Render("  " + name);
  }
  return out;
}

// The selected row's description; empty when no row is selected.
std::string settingsOptionDescription(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  if (m.settings.cursor < 0 || m.settings.cursor >= kSettingsRows) return {};
  switch (static_cast<SettingsRow>(m.settings.cursor)) {
    case SettingsRow::Language: return cat.SettingsDescLanguage();
    case SettingsRow::City: return cat.SettingsDescCity();
    case SettingsRow::WeatherRefresh: return cat.SettingsDescWeatherRefresh();
    case SettingsRow::DefaultInterval: return cat.SettingsDescDefaultInterval();
    case SettingsRow::FallbackTemp: return cat.SettingsDescFallbackTemp();
    case SettingsRow::AutoBackup: return cat.SettingsDescAutoBackup();
    case SettingsRow::Transparent: return cat.SettingsDescTransparent();
    case SettingsRow::FastBoot: return cat.SettingsDescFastBoot();
    case SettingsRow::WeekStart: return i18n::SettingsDescWeekStart(cat);
  }
  return {};
}

}  // namespace

std::string renderSettingsDescriptionRow(const Model& m) {
  const std::string text = settingsOptionDescription(m);
  if (text.empty()) return {};
  // Every line keeps the two-space indent, not only the first.
  constexpr std::string_view kIndent = "  ";
  // The indent is taken off the width before wrapping: 80 cells leave 78 for text. On a very
  // narrow screen the result is held at 1, since zero or less is no usable width.
  const std::string wrapped =
      wrapBlock(text, std::max(headerTextWidth(m) - static_cast<int>(kIndent.size()), 1));
  // The lines are views into wrapped, which therefore has to outlive the loop below.
  const std::vector<std::string_view> lines = splitLines(wrapped);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    if (!lines[i].empty()) out += mutedStyle().Render(std::string(kIndent) + std::string(lines[i]));
  }
  return out;
}

std::string renderSettingsInfoPathRow(std::string_view label, std::string_view path, int width) {
  const std::string lead = "  " + std::string(label) + ": ";
  const int p = term::Width(lead);
  // Paths come from the environment (the home directory).
  std::string shown = safeText(path);
  // Cuts only when more than four cells remain for the path. A lead of 12 cells in a width of 80
  // leaves 68 for it; in a width of 16 the test 12 + 4 < 16 fails and the path is shown whole,
  // running past the width.
  if (p + 4 < width) shown = truncateWidth(shown, width - p);
  return mutedStyle().Render(lead + shown);
}

std::string renderSettingsTab(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const SettingsView& s = m.settings;
  // Rows are marked by their enum value but drawn in the order written below. That order has to
  // follow SettingsRow, or the cursor would jump about the screen.
  auto sel = [&](SettingsRow row) { return s.cursor == static_cast<int>(row); };

  std::string box = titleStyle().Render(cat.SettingsTitle());
  box += '\n' + renderSettingsLanguageRow(m, sel(SettingsRow::Language));
  box += '\n' + renderSettingsCityRow(m, sel(SettingsRow::City));
  // The list sits directly under the city row; the extra line break leaves a blank line before the
  // next setting.
  if (s.citySelecting && !s.cityCandidates.empty()) box += '\n' + renderCitySuggestions(m) + '\n';
  box += '\n' + renderSettingsWeatherRefreshRow(m, sel(SettingsRow::WeatherRefresh));
  box += '\n' + renderSettingsDefaultIntervalRow(m, sel(SettingsRow::DefaultInterval));
  box += '\n' + renderSettingsFallbackTempRow(m, sel(SettingsRow::FallbackTemp));
  box += '\n' + renderSettingsBinaryRow(m, sel(SettingsRow::AutoBackup),
                                        cat.SettingsOptionAutoBackup(), m.autoBackup);
  box += '\n' + renderSettingsBinaryRow(m, sel(SettingsRow::Transparent),
                                        cat.SettingsOptionTransparent(), m.transparent);
  box += '\n' + renderSettingsBinaryRow(m, sel(SettingsRow::FastBoot), cat.SettingsOptionFastBoot(),
                                        m.fastBoot);
  box += '\n' + renderSettingsWeekStartRow(m, sel(SettingsRow::WeekStart));

  std::string out = renderSection(m, box);
  out += '\n';
  out += renderSettingsDescriptionRow(m);
  out += "\n\n";

  // Without a store the paths stay empty and the four labels are still drawn.
  std::string dbPath, backupPath, settingsPath, settingsBackupPath;
  if (const db::Store* store = m.services.store) {
    dbPath = store->DBPath();
    backupPath = store->BackupFilePath();
    settingsPath = store->SettingsFilePath();
    settingsBackupPath = store->SettingsBackupFilePath();
  }
  const int w = headerTextWidth(m);
  out += renderSettingsInfoPathRow(cat.SettingsOptionDatabase(), dbPath, w) + '\n';
  out += renderSettingsInfoPathRow(cat.SettingsOptionBackup(), backupPath, w) + '\n';
  out += renderSettingsInfoPathRow(cat.SettingsOptionConfig(), settingsPath, w) + '\n';
  out += renderSettingsInfoPathRow(cat.SettingsOptionConfigBackup(), settingsBackupPath, w);
  return out;
}

std::string weatherHeaderText(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  // The name comes from the settings file or the weather service.
  const std::string city =
      m.weatherCity.Name.empty() ? cat.WeatherHeaderDefaultCity() : safeText(m.weatherCity.Name);
  // Loading is tested first, so during a refresh the header says so even when an earlier reading
  // is still held.
  if (m.weatherLoading) return cat.WeatherLoading(city);
  if (m.liveWeather) {
    return cat.WeatherHeaderLive(city, m.liveWeather->TemperatureC,
                                 cat.WeatherCodeLabel(m.liveWeather->WeatherCode));
  }
  return cat.WeatherUnavailable(city);
}

// ---- the city row set by other rooms (start-up, weather upkeep)

void showWeatherCityName(Model& m) { m.settings.cityInput = m.weatherCity.Name; }

}  // namespace vesk::tui
