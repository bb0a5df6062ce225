// The care the user records on the plants tab: a watering entered
// afterwards, journal entries, marked plants watered at once, and undo; on a
// real store, compared row for row.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/dump.hpp"
#include "model/engine.hpp"
#include "tui/actions.hpp"
#include "tui/calendar.hpp"
#include "tui/carelog.hpp"
#include "tui/dashboard_fixture.hpp"
#include "tui/dialogs.hpp"
#include "tui/plants.hpp"

namespace vesk::tui {
namespace {

// Drives the real dashboard by key names against a database file, then checks the stored rows,
// either by a single query or by comparing a full dump taken before and after. A case prepares its
// rows with SQL, builds the model with start(), moves the cursor with focus() and presses keys
// with keys(), which also handles the messages of each key's commands. All of this hangs on now_,
// the one clock shared by test and dashboard. freshStore() replaces the store and reads now_
// again, so a model has to be built after it, not before.
term::PasteMsg paste(std::u32string text) { return term::PasteMsg{std::move(text)}; }

class CareTest : public testing::DashboardTest {
 protected:
  // The base set-up comes first because exec needs the database file it creates. freshStore()
  // calls SetUp virtually, so these changes to the sample rows are repeated for each case of a
  // loop.
  void SetUp() override {
    DashboardTest::SetUp();
    now_ = model::Time::Now();
    // Old enough plants with no watering of their own, so the dates the
    // dialog offers are all allowed unless a case says otherwise.
    exec("UPDATE plants SET created_at = '2020-01-01T00:00:00Z'");
    // Later queries read the first 'watered' row or count them, so a sample watering left here
    // would be taken for the one the test made.
    exec("DELETE FROM care_log WHERE event_type = 'watered'");
  }

  Model start() {
    Model m = loadedModel();
    // The lambda holds the fixture, not a copy of the time: a test that assigns now_ afterwards
    // moves this model's clock too. m.now beside it is a plain copy.
    m.services.clock = [this] { return now_; };
    m.now = now_;
    return m;
  }

  // Reads through the file's path, not through the model, so a comparison shows what was really
  // stored.
  std::string dump() { return db::testing::dumpTables((dir_ / "data.db").string()); }
  // Styles are stripped because an escape sequence in the middle of a phrase would defeat a plain
  // text search.
  std::string dialogText(const Model& m) { return term::ansi::Strip(renderOverlay(m)); }

  model::Time now_;
};

// Ids of the sample garden. The SQL in the tests spells the same numbers out as plant_id = 2, 5
// and 7, so a change here has to be made there as well.
constexpr int64_t kSpiderPlant = 2;  // indoor, every 7 days
constexpr int64_t kBegonia = 5;
constexpr int64_t kCactus = 7;

TEST_F(CareTest, WateredTwoDaysAgoIsTheEnginesWateringThenTheLossToNow) {
  Model m = focus(start(), kSpiderPlant);
  // A copy, taken before any key is pressed; the engine is run on it by hand to get the row the
  // dialog should store.
  model::Plant expected = *selectedPlant(m);
  const model::Time at = now_.AddDays(-2);
  model::WaterPlant(expected, at);
  model::ApplyElapsedDegradationWithConfig(expected, at, now_, m.effectiveModelCfg(), std::nullopt);

  m = keys(std::move(m), {"W"});
  ASSERT_EQ(m.overlay(), Overlay::WateredEarlier);
  EXPECT_NE(dialogText(m).find("● Yesterday"), std::string::npos) << dialogText(m);
  // The dialog stands on yesterday, so one j goes a day further back, to the same moment as at.
  m = keys(std::move(m), {"j", "enter"});
  EXPECT_EQ(m.overlay(), Overlay::None);
  EXPECT_FALSE(m.err) << m.err.message();

  auto stored = store_->GetPlant(kSpiderPlant);
  ASSERT_TRUE(stored.has_value());
  EXPECT_DOUBLE_EQ(stored->WaterLevel, expected.WaterLevel);
  // A check that does not go through the engine: 100 - 2 * 14.29 is about 71.4. Without it, an
  // engine error would change both sides of the comparison above alike and go unseen.
  EXPECT_NEAR(stored->WaterLevel, 100 - 2 * 100.0 / 7, 0.7);  // two days of a 7-day plant
  EXPECT_EQ(model::StateText(stored->State), "normal");
  EXPECT_EQ(stored->ConsecutivePostpones, 0);
  // The stamp is now and not the day of the watering, because the two days of loss are already in
  // the level; an older stamp would have them taken off a second time.
  EXPECT_EQ(model::FormatStamp(stored->LastUpdatedAt), model::FormatStamp(now_));
  EXPECT_EQ(
      queryText("SELECT created_at FROM care_log WHERE plant_id = 2 AND event_type = 'watered'"),
      model::FormatStamp(at));
  // rfind with position 0 matches at the start only, which leaves the date that follows open.
  EXPECT_EQ(m.status.rfind("Watered Spider Plant on ", 0), 0u) << m.status;
}

TEST_F(CareTest, EarlierWateringRefusalsStayInTheDialogAndStoreNothing) {
  const model::Time tomorrow = now_.AddDays(1);
  // Turns a day into key presses, one for each digit and none for the dashes: 2026-05-03 becomes
  // W, 2, 0, 2, 6, 0, 5, 0, 3, enter.
  auto typed = [](const model::Time& day) {
    std::vector<std::string> out{"W"};
    for (char ch : day.DateString()) {
      if (ch != '-') out.emplace_back(1, ch);
    }
    out.emplace_back("enter");
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string setup;  // SQL before the dashboard starts
    std::string message;
  };
  // The typed dates fail in different ways: 20260230 is complete but February has no such day,
  // while 202 breaks off early. In "before it was added" the dialog opens on today, so j picks
  // yesterday, the day before the plant existed. The last case shows that a 'task_done' row counts
  // as a watering.
  const std::vector<Case> cases = {
      {"no such day", {"W", "2", "0", "2", "6", "0", "2", "3", "0", "enter"}, "", "Not a date"},
      {"year zero", {"W", "0", "0", "0", "0", "0", "1", "0", "1", "enter"}, "", "Not a date"},
      {"half a date", {"W", "2", "0", "2", "enter"}, "", "Not a date"},
      {"far future", {"W", "9", "9", "9", "9", "1", "2", "3", "1", "enter"}, "", "in the future"},
      {"tomorrow", typed(tomorrow), "", "in the future"},
      {"before it was added",
       {"W", "j", "enter"},
       "UPDATE plants SET created_at = '" + model::FormatStamp(now_) + "'",
       "added after"},
      {"before its newest watering",
       {"W", "j", "enter"},
       "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (2, 'task_done', "
       "'t', '" +
           model::FormatStamp(now_.AddDays(-1).Add(std::chrono::hours(1))) + "')",
       "watered later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshStore());
    if (!c.setup.empty()) exec(c.setup);
    Model m = focus(start(), kSpiderPlant);
    // Taken after start(), since loading the plants can itself store water loss; an earlier dump
    // would blame that on the refused key.
    const std::string before = dump();
    m = keys(std::move(m), c.keys);
    ASSERT_EQ(m.overlay(), Overlay::WateredEarlier);
    EXPECT_NE(dialogText(m).find(c.message), std::string::npos) << dialogText(m);
    // A refusal is a message within the dialog and leaves m.err empty, unlike a failing database.
    EXPECT_FALSE(m.err);
    EXPECT_EQ(dump(), before);
  }
}

// Days are compared, not moments: the day a plant was added and the day of
// its newest watering are taken, the watering stamped just after that event
// and never after now; the dialog opens on the newest day it can take.
TEST_F(CareTest, EarlierWateringTakesTheDayOfTheEventBeforeIt) {
  // Whole seconds, as stamps are stored.
  now_ = model::Time::ParseRFC3339(model::FormatStamp(now_)).value().In(now_.zone());
  // At 10:00 today, the same time yesterday lies before this event. The day is still accepted, and
  // the stamp moves to 23:59:01, one second after it.
  const model::Time lateYesterday =
      model::Time::Date(now_.AddDays(-1).Year(), now_.AddDays(-1).Month(), now_.AddDays(-1).Day(),
                        23, 59, 0, 0, now_.zone());
  // A tick stamped later today, as a noon tick is all morning.
  const model::Time tickToday =
      model::Time::Date(now_.Year(), now_.Month(), now_.Day(), 23, 59, 0, 0, now_.zone());
  struct Case {
    const char* name;
    std::string setup;
    const char* opensOn;
    model::Time stamped;
  };
  // The expected stamp is one second after the event, capped at now. A plant added at now_ would
  // get a stamp in the future, so now_ itself is stored. With the tick at 23:59 and the time
  // 10:00, 23:59:01 is cut back to 10:00 as well.
  const std::vector<Case> cases = {
      {"added yesterday at 23:59",
       "UPDATE plants SET created_at = '" + model::FormatStamp(lateYesterday) + "' WHERE id = 2",
       "● Yesterday", lateYesterday.Add(std::chrono::seconds(1))},
      {"added just now",
       "UPDATE plants SET created_at = '" + model::FormatStamp(now_) + "' WHERE id = 2", "● Today",
       now_},
      {"ticked on the calendar today",
       "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (2, 'task_done', "
       "'t', '" +
           model::FormatStamp(tickToday) + "')",
       "● Today", std::min(tickToday.Add(std::chrono::seconds(1)), now_)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The SQL and the expected stamps in cases were built from this value, so the clock has to be
    // put back to it before the model starts.
    const model::Time wholeSecond = now_;
    ASSERT_NO_FATAL_FAILURE(freshStore());
    now_ = wholeSecond;  // the fixture's set-up reads the clock again
    exec(c.setup);
    Model m = focus(start(), kSpiderPlant);
    m = settle(std::move(m), reloadPlantCareLog(m));
    m = keys(std::move(m), {"W"});
    ASSERT_EQ(m.overlay(), Overlay::WateredEarlier);
    EXPECT_NE(dialogText(m).find(c.opensOn), std::string::npos) << dialogText(m);
    m = keys(std::move(m), {"enter"});
    EXPECT_EQ(m.overlay(), Overlay::None) << dialogText(m);
    EXPECT_EQ(
        queryText("SELECT created_at FROM care_log WHERE plant_id = 2 AND event_type = 'watered'"),
        model::FormatStamp(c.stamped));
  }
}

TEST_F(CareTest, EachActionIsUndoneRowForRow) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    // A lone tab character is a marker, not text: it presses tab and pastes "Shelf" into the next
    // field.
    std::vector<std::u32string> pasted;  // after the keys, then "enter"
    std::string undone;
  };
  const std::vector<Case> cases = {
      {"water", {"w"}, {}, "Undone: watering of Begonia"},
      {"water earlier", {"W", "enter"}, {}, "Undone: watering of Begonia"},
      {"postpone", {"s"}, {}, "Undone: postponing of Begonia"},
      {"marked", {"m", "j", "m", "w"}, {}, "Undone: watering of 2 plants"},
      {"journal", {"n"}, {U"NPK 5 ml"}, "Undone: journal entry of Begonia"},
      {"edit", {"e", "tab", "tab", "backspace"}, {U"9"}, "Undone: edit of Begonia"},
      {"add", {"a"}, {U"Fern", U"\t"}, "Undone: adding of Fern"},
      {"delete", {"d", "y"}, {}, "Undone: deletion of Begonia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshStore());
    // Begonia's history is long and odd, so that "exactly" means something.
    for (int i = 0; i < 30; ++i) {
      // The month is 1 + i % 9, so i = 8 gives 2025-09 and i = 9 starts again at 2025-01. Dates
      // therefore repeat and do not follow the ids, and the -05:00 offset differs from the Z
      // stamps. An undo that sorted, renumbered or rewrote these rows would show in the dump.
      exec(
          "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (5, 'note', 'n" +
          std::to_string(i) + "', '2025-0" + std::to_string(1 + i % 9) + "-01T10:00:00-05:00')");
    }
    Model m = focus(start(), kBegonia);
    const std::string before = dump();
    m = keys(std::move(m), c.keys);
    for (const std::u32string& text : c.pasted) {
      if (text == U"\t") {
        m = keys(std::move(m), {"tab"});
        m = send(std::move(m), paste(U"Shelf")).first;
        continue;
      }
      m = send(std::move(m), paste(text)).first;
    }
    // Only the cases that paste text still have a dialog to confirm; the others end with their own
    // keys.
    if (!c.pasted.empty()) m = keys(std::move(m), {"enter"});
    ASSERT_EQ(m.overlay(), Overlay::None) << m.status;
    ASSERT_FALSE(m.err) << m.err.message();
    // Proves the action stored something. If the keys did nothing, the last comparison would hold
    // without any undo.
    ASSERT_NE(dump(), before);
    m = keys(std::move(m), {"u"});
    EXPECT_EQ(m.status, c.undone);
    EXPECT_FALSE(m.err) << m.err.message();
    EXPECT_EQ(dump(), before);
  }
}

TEST_F(CareTest, TwentyFiveChangesAreTakenBackOneByOne) {
  Model m = focus(start(), kBegonia);
  const std::string before = dump();
  std::vector<std::string> after;
  for (int i = 0; i < 25; ++i) {
    // Despite its name, after[i] is the state just before change i, so after[0] equals before and
    // undoing change i has to bring back after[i]. The clock stands still between the presses, so
    // no water loss creeps into the dumps.
    after.push_back(dump());
    m = keys(std::move(m), {i % 2 ? "s" : "w"});
  }
  for (int i = 24; i >= 0; --i) {
    m = keys(std::move(m), {"u"});
    ASSERT_EQ(dump(), after[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(dump(), before);
  // A 26th undo finds the history used up: 25 changes are kept, and none of them is recorded
  // twice.
  m = keys(std::move(m), {"u"});
  EXPECT_EQ(m.status, "Nothing to undo");
}

TEST_F(CareTest, UndoOfACalendarTickAndUntickIsExact) {
  // Ficus is full, so ticking its task waters it without moving the task's day.
  Model m = keys(start(), {"2"});
  const model::Plant ficus = *std::find_if(m.plants.begin(), m.plants.end(),
                                           [](const model::Plant& p) { return p.ID == 1; });
  // The due day depends on today's date, so the calendar is set to it directly instead of by a
  // fixed number of key presses.
  const model::CivilTime due = wateringDate(m, ficus).Civil();
  m.calendar.calYear = due.year;
  m.calendar.calMonth = due.month;
  m.calendar.calSelectedDay = due.day;
  m.calendar.calFocus = CalFocus::Tasks;
  const std::vector<CalendarTask> tasks = tasksForDate(m, calSelectedDate(m));
  auto task = std::find_if(tasks.begin(), tasks.end(),
                           [](const CalendarTask& t) { return t.PlantID == 1; });
  ASSERT_NE(task, tasks.end());
  // The cursor is an index into that day's tasks, and other plants may be due on the same day, so
  // the position is looked up and not taken as 0.
  m.calendar.taskCursor = static_cast<int>(task - tasks.begin());

  const std::string before = dump();
  m = keys(std::move(m), {" "});
  // The state between the two toggles. Tick and untick are separate steps, so the first undo has
  // to stop here and the second goes on to before.
  const std::string ticked = dump();
  ASSERT_NE(ticked, before);
  m = keys(std::move(m), {" "});  // unticked: the mark goes, the watering stays
  ASSERT_EQ(m.status, "Task unchecked: Ficus");
  ASSERT_NE(dump(), ticked);
  m = keys(std::move(m), {"u"});
  EXPECT_EQ(m.status, "Undone: unticked task of Ficus");
  EXPECT_EQ(dump(), ticked);
  m = keys(std::move(m), {"u"});
  EXPECT_EQ(m.status, "Undone: ticked task of Ficus");
  EXPECT_EQ(dump(), before);
}

TEST_F(CareTest, UndoIsRefusedWhenTheRowsChangedSince) {
  struct Case {
    const char* name;
    std::string sql;  // another vesk, a report
  };
  const std::vector<Case> cases = {
      {"a report stored the loss", "UPDATE plants SET water_level = 93.5 WHERE id = 5"},
      {"another vesk logged",
       "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (5, 'note', 'x', "
       "'y')"},
      {"another vesk deleted it",
       "DELETE FROM care_log WHERE plant_id = 5; DELETE FROM plants WHERE id = 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshStore());
    Model m = focus(start(), kBegonia);
    m = keys(std::move(m), {"w"});
    // Runs the statements one by one, split at "; ". The last one has no separator: next becomes
    // the size of the text, and at = next + 2 ends the loop.
    for (std::size_t at = 0, next; at < c.sql.size(); at = next + 2) {
      next = c.sql.find("; ", at);
      if (next == std::string::npos) next = c.sql.size();
      exec(c.sql.substr(at, next - at));
    }
    const std::string changed = dump();
    m = keys(std::move(m), {"u"});
    EXPECT_EQ(
        m.status,
        "Cannot undo watering of Begonia: the plant changed since (another vesk or a report)");
    EXPECT_FALSE(m.err);
    EXPECT_EQ(dump(), changed);
    // A refused undo is dropped from the history, so pressing u again does not try it a second
    // time.
    m = keys(std::move(m), {"u"});
    EXPECT_EQ(m.status, "Nothing to undo");
  }
}

TEST_F(CareTest, AfterAnUndoTheNextKeyActsOnTheRestoredPlant) {
  Model m = focus(start(), kBegonia);
  const double before = selectedPlant(m)->WaterLevel;
  m = keys(std::move(m), {"w"});
  // Makes sure the watering reached the model, or the level compared at the end would simply never
  // have changed.
  ASSERT_DOUBLE_EQ(selectedPlant(m)->WaterLevel, 100);
  // No command of the undo has run yet: memory already holds the restored row.
  m = send(std::move(m), testing::key("u")).first;
  EXPECT_EQ(m.status, "Undone: watering of Begonia");
  EXPECT_NEAR(selectedPlant(m)->WaterLevel, before, 0.01);
}

TEST_F(CareTest, TheDashboardsOwnStoredLossDoesNotBlockUndo) {
  // The other plants keep no level, so only Begonia's loss is stored.
  exec("UPDATE plants SET state = 'new' WHERE id != 5");
  Model m = focus(start(), kBegonia);
  const std::string before = dump();
  m = keys(std::move(m), {"w"});
  // Two hours on, the reload stores Begonia's loss itself.
  now_ = now_.Add(std::chrono::hours(2));
  m = settle(std::move(m), loadPlants(store_.get()));
  // Without a loss really stored here, the undo would have no changed row to cope with and the
  // test would prove nothing.
  ASSERT_LT(store_->GetPlant(kBegonia)->WaterLevel, 99.0);
  m = send(std::move(m), testing::key("u")).first;
  EXPECT_EQ(m.status, "Undone: watering of Begonia");
  // The care log is as before; the restored row is brought to date at once,
  // from its own stamp: two hours of loss off the level it had.
  auto logOf = [](const std::string& d) { return d.substr(d.find("care_log:")); };
  EXPECT_EQ(logOf(dump()), logOf(before));
  // The range fits the level from before the watering less two hours. The watered plant, at 100
  // less the same loss, would be far above it.
  const double level = store_->GetPlant(kBegonia)->WaterLevel;
  EXPECT_LT(level, 32.0);
  EXPECT_GT(level, 29.0);
  EXPECT_DOUBLE_EQ(selectedPlant(m)->WaterLevel, level);
}

TEST_F(CareTest, DatabaseFailureStoresNothingOfTheAction) {
  struct Case {
    const char* name;
    // The keys in first run while writes still work: the undo case needs a stored watering, and
    // the marked case needs its marks.
    std::vector<std::string> first, refusedKeys;  // the trigger comes between them
    std::string refused;
  };
  const std::vector<Case> cases = {
      {"earlier", {}, {"W", "enter"}, "INSERT ON care_log"},
      {"journal", {}, {"n", "enter"}, "INSERT ON care_log"},
      {"marked", {"m", "j", "m"}, {"w"}, "UPDATE ON plants"},
      {"undo", {"w"}, {"u"}, "INSERT ON care_log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshStore());
    Model m = keys(focus(start(), kBegonia), c.first);
    // ABORT takes back only the statement that failed. Rows the action wrote before it disappear
    // only if the whole action is one transaction, which the dump below checks. The trigger goes
    // with the database file at the next freshStore().
    exec("CREATE TRIGGER refuse BEFORE " + c.refused +
         " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const std::string before = dump();
    m = keys(std::move(m), c.refusedKeys);
    ASSERT_TRUE(m.err);
    EXPECT_NE(m.err.message().find("disk is full"), std::string::npos) << m.err.message();
    EXPECT_EQ(dump(), before);
  }
}

TEST_F(CareTest, JournalTextIsStoredAsTypedWithoutControlsAndNeverRawOnScreen) {
  Model m = focus(start(), kCactus);
  m = keys(std::move(m), {"n"});
  ASSERT_EQ(m.overlay(), Overlay::JournalEntry);
  // Only the escape and bell characters are dropped. The printable rest of the sequence, "[31m",
  // stays as ordinary text.
  m = send(std::move(m), paste(U"\x1b[31mred\x07 leaf")).first;
  EXPECT_NE(dialogText(m).find("Text: [31mred leaf▌"), std::string::npos) << dialogText(m);
  m = keys(std::move(m), {"enter"});
  EXPECT_EQ(queryText("SELECT message FROM care_log WHERE plant_id = 7 AND event_type = 'note' "
                      "ORDER BY id DESC"),
            "[31mred leaf");
  m.tab = Tab::CareLog;
  const std::string screen = View(m);
  EXPECT_TRUE(testing::onlySGR(screen));
  // A note reads as its text alone.
  EXPECT_NE(term::ansi::Strip(screen).find("  [31mred leaf"), std::string::npos);
  EXPECT_EQ(term::ansi::Strip(screen).find("Note: "), std::string::npos);

  // A kind without text stores its own label; the log shows it once, in the
  // reader's language.
  m.tab = Tab::Plants;
  // Tab leaves the text field, so the two l presses choose the kind instead of being typed.
  m = keys(std::move(m), {"n", "tab", "l", "l", "enter"});
  EXPECT_EQ(
      queryText(
          "SELECT message || '|' || event_type FROM care_log WHERE plant_id = 7 ORDER BY id DESC"),
      "Repotted|repotted");
  // The row was stored with the English label; switching the language afterwards shows that the
  // log translates when it draws.
  m.lang = model::Language::Russian;
  auto repotted =
      std::find_if(m.careLog.begin(), m.careLog.end(),
                   [](const model::CareLogEntry& e) { return e.EventType == "repotted"; });
  ASSERT_NE(repotted, m.careLog.end());
  EXPECT_EQ(careEventText(m, *repotted), "🌱 Пересадка");
  EXPECT_NE(lastLogText(m, {*repotted}).find("🌱 Пересадка"), std::string::npos)
      << lastLogText(m, {*repotted});

  // At most 200 characters.
  m = keys(std::move(m), {"n"});
  m = send(std::move(m), paste(std::u32string(250, U'ж'))).first;
  // The size is in bytes: 200 letters are kept of the 250 pasted, and each takes two bytes in
  // UTF-8.
  EXPECT_EQ(std::get<JournalDialog>(m.dialog).text.size(), 400u);
}

TEST_F(CareTest, MarksShowOnCardsAndEscClearsThem) {
  Model m = focus(start(), kBegonia);
  m = keys(std::move(m), {"m"});
  EXPECT_EQ(m.grid.marked, std::vector<int64_t>{kBegonia});
  EXPECT_NE(term::ansi::Strip(renderGrid(m)).find("✓ 🌿 Begonia"), std::string::npos)
      << term::ansi::Strip(renderGrid(m));
  m = keys(std::move(m), {"esc"});
  EXPECT_TRUE(m.grid.marked.empty());
  EXPECT_EQ(term::ansi::Strip(renderGrid(m)).find("✓"), std::string::npos);

  m = keys(std::move(m), {"m", "j", "m", "w"});
  EXPECT_TRUE(m.grid.marked.empty());
  EXPECT_EQ(m.status, "Watered 2 plants: Begonia, Aloe");
  // Exactly two, as SetUp removed the sample waterings: one row for each marked plant.
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE event_type = 'watered'"), 2);
  EXPECT_EQ(store_->GetPlant(kBegonia)->WaterLevel, 100);
}

}  // namespace
}  // namespace vesk::tui
