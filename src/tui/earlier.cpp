// "Watered earlier": the dialog, its checks and the watering it records.
#include "tui/earlier.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <tuple>

#include "model/engine.hpp"
#include "model/events.hpp"
#include "tui/change.hpp"
#include "tui/commands.hpp"
#include "tui/dialogs.hpp"
#include "tui/keys.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/undo.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Lets the user enter a watering that took place in the past and stores it together with its later
// effects. openEarlierWatering puts a dialog into m.dialog, keys and pasted characters change its
// choice and date, and Enter turns these into a moment with earlierMoment. settleEarlier then
// checks that moment against the day the plant was added, and once more inside the store
// transaction against the newest watering. A refusal is written into the dialog, which stays open
// for another try; success waters the plant, logs it and reloads the care logs.
enum class EarlierRefusal { BadDate, Future, BeforeAdded, BeforeWatering };

Cmd submitEarlierWatering(Model& m);

constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
constexpr int kChoices = 4;
// Below this the clock cannot count; no plant was added that long ago.
constexpr int kEarliestYear = 1678;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool parseNumber(std::string_view s, int& out) {
  // The whole of s has to be used up: from_chars stops at the first character it can't use, so
  // "1x" leaves end short of the last byte. It does take a leading minus, so callers still check
  // the range.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Dashes come by themselves after the year and the month, so "20261214"
// types "2026-12-14"; one typed there is taken, anywhere else it is not.
void appendDateRune(std::string& date, char32_t r) {
  if (date.size() >= kDateLength) return;
  // With 4 characters ("2026") or 7 ("2026-12") typed, the next place belongs to a dash. A digit
  // typed there adds two characters, going from 4 to 6 or from 7 to 9, so the limit of 10 holds.
  const bool dashPlace = date.size() == 4 || date.size() == 7;
  if (r == U'-') {
    if (dashPlace) date += '-';
    return;
  }
  if (r < U'0' || r > U'9') return;
  if (dashPlace) date += '-';
  date += static_cast<char>(r);
}

EarlierDialog* openDialog(Model& m) { return std::get_if<EarlierDialog>(&m.dialog); }

model::Plant* plantOf(Model& m, int64_t id) {
  for (model::Plant& p : m.plants) {
    if (p.ID == id) return &p;
  }
  return nullptr;
}

std::string refusalText(const i18n::Catalog& cat, EarlierRefusal r) {
  switch (r) {
    case EarlierRefusal::BadDate: return cat.EarlierBadDate();
    case EarlierRefusal::Future: return cat.EarlierFuture();
    case EarlierRefusal::BeforeAdded: return cat.EarlierBeforeAdded();
    case EarlierRefusal::BeforeWatering: return cat.EarlierBeforeWatering();
  }
  return {};
}

// The moment the dialog names at `now`: the same clock time that many
// calendar days back, or on the typed date (a typed today is now).
std::variant<model::Time, EarlierRefusal> earlierMoment(const EarlierDialog& d,
                                                        const model::Time& now) {
  switch (d.choice) {
    case EarlierDialog::Choice::Today: return now;
    case EarlierDialog::Choice::Yesterday: return now.AddDays(-1);
    case EarlierDialog::Choice::TwoDaysAgo: return now.AddDays(-2);
    case EarlierDialog::Choice::Date: break;
  }
  const std::string& s = d.date;
  int y = 0, mo = 0, day = 0;
  // The tests run left to right and lean on each other: the length comes first so that s[4], s[7]
  // and the substr calls stay in range, and the month is checked before daysInMonth uses it as an
  // index. "2026-02-29" parses but fails the last test, as that February has 28 days.
  if (s.size() != kDateLength || s[4] != '-' || s[7] != '-' ||
      !parseNumber(std::string_view(s).substr(0, 4), y) ||
      !parseNumber(std::string_view(s).substr(5, 2), mo) ||
      !parseNumber(std::string_view(s).substr(8, 2), day) || y < 1 || mo < 1 || mo > 12 ||
      day < 1 || day > daysInMonth(y, mo)) {
    return EarlierRefusal::BadDate;
  }
  const model::CivilTime today = now.Civil();
  const auto asked = std::tuple(y, mo, day);
  const auto todays = std::tuple(today.year, today.month, today.day);
  if (asked > todays) return EarlierRefusal::Future;
  if (asked == todays) return now;
  if (y < kEarliestYear) return EarlierRefusal::BeforeAdded;
  return model::Time::Date(y, mo, day, today.hour, today.minute, today.second, 0, now.zone());
}

// The local calendar day of `t`, as the user counts days at `now`.
std::tuple<int, int, int> localDay(const model::Time& t, const model::Time& now) {
  const model::CivilTime c = t.In(now.zone()).Civil();
  return {c.year, c.month, c.day};
}

// A watering at `at` for a plant added at `created` whose newest watering is
// `newestWatering`: days are compared, not moments, so the day the plant was
// added and the day of its newest watering are taken, the watering stamped
// just after that event (never after now).
std::variant<model::Time, EarlierRefusal> settleEarlier(
    const model::Time& at, const model::Time& now, const model::Time& created,
    const std::optional<model::Time>& newestWatering) {
  constexpr auto kJustAfter = std::chrono::seconds(1);
  model::Time out = at;
  if (!created.IsZero()) {
    if (localDay(at, now) < localDay(created, now)) return EarlierRefusal::BeforeAdded;
    // The day test has passed, so just the time of day may be too early. Added on the 10th at
    // 18:00 and asked for 12:00 that day, the watering moves to 18:00:01.
    if (out <= created) out = created.Add(kJustAfter);
  }
  if (newestWatering) {
    if (localDay(at, now) < localDay(*newestWatering, now)) return EarlierRefusal::BeforeWatering;
    if (out <= *newestWatering) out = newestWatering->Add(kJustAfter);
  }
  // A plant watered at this very moment and asked for today would be stamped one second after now;
  // the cut brings it back to now.
  return std::min(out, now);
}

// Watered at `at`, then the loss from `at` to `now`.
void waterPlantEarlier(model::Plant& p, const model::Time& at, const model::Time& now,
                       const model::ModelConfig& cfg, std::optional<double> liveTempC) {
  // The loss has to come second: it runs from the state the watering leaves at that moment up to
  // now.
  model::WaterPlant(p, at);
  model::ApplyElapsedDegradationWithConfig(p, at, now, cfg, liveTempC);
}

}  // namespace

void openEarlierWatering(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    m.status = m.catalog().StatusNoPlantSelected();
    return;
  }
  // Yesterday when that day can be taken, else today: the newest day that can.
  std::optional<model::Time> newest;
  // The scan keeps the latest moment whatever order the entries are in, and a finished task counts
  // as a watering too.
  for (const model::CareLogEntry& e : m.detailLog) {
    const bool watering = e.EventType == model::EventWatered || e.EventType == model::EventTaskDone;
    if (e.PlantID == p->ID && watering && (!newest || e.CreatedAt > *newest)) newest = e.CreatedAt;
  }
  // Just whether this day is taken matters here; the moment itself is dropped, since Enter works
  // it out again from m.now and the stored data.
  const auto yesterday = settleEarlier(m.now.AddDays(-1), m.now, p->CreatedAt, newest);
  const bool yesterdayTaken = std::get_if<model::Time>(&yesterday) != nullptr;
  m.dialog = EarlierDialog{
      .plantID = p->ID,
      .choice = yesterdayTaken ? EarlierDialog::Choice::Yesterday : EarlierDialog::Choice::Today};
  m.status.clear();
}

Cmd handleEarlierKey(Model& m, const term::KeyMsg& key) {
  EarlierDialog* d = openDialog(m);
  if (d == nullptr) return {};
  const std::string name = key.String();
  int choice = static_cast<int>(d->choice);
  if (name == keys::Up || name == keys::K) {
    choice = std::max(choice - 1, 0);
  } else if (name == keys::Down || name == keys::J) {
    choice = std::min(choice + 1, kChoices - 1);
  } else if (name == keys::Enter) {
    // Returns at once: submitting may replace m.dialog, which ends the life of what d points at,
    // and it may set a refusal that the lines below would clear.
    return submitEarlierWatering(m);
  } else if (name == keys::Esc) {
    return closeOverlayCancelled(m);
  } else if (name == keys::Backspace || name == keys::CtrlH) {
    d->date = trimLastRune(d->date);
  } else if (key.IsText()) {
    return handleEarlierPaste(m, key.runes);
  } else {
    return {};
  }
  d->choice = static_cast<EarlierDialog::Choice>(choice);
  d->refusal.clear();
  return {};
}

Cmd handleEarlierPaste(Model& m, std::u32string_view runes) {
  EarlierDialog* d = openDialog(m);
  if (d == nullptr) return {};
  for (char32_t r : runes) {
    // A digit starts the date, whatever was chosen.
    if ((r >= U'0' && r <= U'9') || (r == U'-' && d->choice == EarlierDialog::Choice::Date)) {
      // Once the first digit has chosen the date, dashes count as well. Pasting "2026/12/14" also
      // works: the slashes are skipped and appendDateRune adds the dashes.
      d->choice = EarlierDialog::Choice::Date;
      appendDateRune(d->date, r);
      d->refusal.clear();
    }
  }
  return {};
}

namespace {

Cmd submitEarlierWatering(Model& m) {
  EarlierDialog* d = openDialog(m);
  if (d == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  model::Plant* stored = plantOf(m, d->plantID);
  if (stored == nullptr) {
    cancelOverlay(m);
    return {};
  }
  const model::Time now = m.now;
  const std::variant<model::Time, EarlierRefusal> moment = earlierMoment(*d, now);
  if (const auto* r = std::get_if<EarlierRefusal>(&moment)) {
    d->refusal = refusalText(cat, *r);
    return {};
  }
  const model::Time asked = std::get<model::Time>(moment);
  // The newest watering is left out here, so this first pass can refuse just for the day the plant
  // was added; no store access is needed for that.
  const auto settled = settleEarlier(asked, now, stored->CreatedAt, std::nullopt);
  if (const auto* r = std::get_if<EarlierRefusal>(&settled)) {
    d->refusal = refusalText(cat, *r);
    return {};
  }
  // The newest watering is read in the same transaction as the write, so no
  // other vesk can slip a later one in between.
  std::optional<EarlierRefusal> refused;
  model::Time at = asked;
  const std::string name = stored->Name;
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Water, name}, {*stored},
      [&](db::StoreTx& tx, std::vector<model::Plant>& plants) -> Result<TxEnd> {
        model::Plant& p = plants[0];
        Result<std::optional<model::Time>> newest = tx.NewestWatering(p.ID);
        if (!newest) return newest.error();
        // Starts from asked, not from the first pass's result, and uses the creation time of the
        // plant handed to the callback.
        const auto settled = settleEarlier(asked, now, p.CreatedAt, *newest);
        if (const auto* r = std::get_if<EarlierRefusal>(&settled)) {
          refused = *r;
          return TxEnd::Rollback;
        }
        at = std::get<model::Time>(settled);
        waterPlantEarlier(p, at, now, m.effectiveModelCfg(), m.liveTempC());
        // Logged at the settled moment, not at now. The log entry and the plant are written in the
        // same transaction, and an error from either returns before Commit is reached.
        if (Error le = tx.AddCareLog(p.ID, model::EventWatered, cat.LogWateredNormal(), at))
          return le;
        if (Error ue = tx.UpdatePlant(p)) return ue;
        return TxEnd::Commit;
      });
  // A refusal found in the transaction keeps the dialog and its input, so the user can pick
  // another day; other failures close it below.
  if (change.end == ChangeEnd::Declined && refused) {
    openDialog(m)->refusal = refusalText(cat, *refused);
    return {};
  }
  if (change.end != ChangeEnd::Done) {
    m.dialog = NoDialog{};  // the status says why
    return std::move(change.reload);
  }
  cancelOverlay(m);
  m.status = cat.StatusWateredEarlier(name, at);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

}  // namespace

std::string renderEarlierDialog(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  const auto* d = std::get_if<EarlierDialog>(&m.dialog);
  static const EarlierDialog kNone;
  const EarlierDialog& dialog = d != nullptr ? *d : kNone;
  std::string name;
  for (const model::Plant& p : m.plants) {
    if (p.ID == dialog.plantID) name = safeText(p.Name);
  }
  std::vector<std::string> lines;
  lines.push_back(modalOpaque(titleStyle()).Render(truncateTerm(cat.EarlierTitle(name), t)));
  lines.emplace_back();
  // The order must match the numbers of Choice, because the loop compares the index with the
  // chosen value.
  const std::string labels[kChoices] = {cat.EarlierToday(), cat.EarlierYesterday(),
                                        cat.EarlierTwoDaysAgo(), cat.EarlierDate()};
  for (int i = 0; i < kChoices; ++i) {
    const bool chosen = static_cast<int>(dialog.choice) == i;
    std::string text = (chosen ? "● " : "○ ") + labels[i];
    // A half-typed date stays visible after moving to another choice; the cursor shows only while
    // the date is chosen.
    if (i == static_cast<int>(EarlierDialog::Choice::Date) && (chosen || !dialog.date.empty())) {
      text += " " + dialog.date + (chosen ? "▌" : "");
    }
    const term::Style style = modalOpaque(chosen ? formFocusStyle() : textStyle());
    lines.push_back(modalPadLine(style.Render(truncateTerm(text, t)), t));
  }
  if (!dialog.refusal.empty()) {
    lines.emplace_back();
    lines.push_back(modalStyleWrapped(dialog.refusal, t, statusStyle()));
  }
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(cat.EarlierHint(), t, mutedStyle()));
  return renderModal(m, lines);
}

}  // namespace vesk::tui
