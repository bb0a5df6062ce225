// Plant actions, the plant form, the delete and backup dialogs, and how a
// dialog is laid over the screen; on a real store.

#include "tui/dialogs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "term/ansi.hpp"
#include "tui/actions.hpp"
#include "tui/dashboard_fixture.hpp"
#include "tui/plants.hpp"

namespace vesk::tui {
namespace {

using testing::splitLines;

// Delivers the whole text as a single paste message instead of one key press per character, so the
// tests can tell the form's paste handling from its typed-key handling.
term::PasteMsg paste(std::u32string text) { return term::PasteMsg{std::move(text)}; }

class DialogTest : public testing::DashboardTest {
 protected:
  // Runs the load commands against the store and feeds each resulting message back through the
  // model, dropping any follow-up commands. Tests that change the database need it, because the
  // model's plant list shows such a change only after a load.
  Model reload(Model m) {
    for (const Msg& msg : testing::runCommands(loadPlants(store_.get())))
      m = send(std::move(m), msg).first;
    return m;
  }

  // The add form filled in: each field cleared and then pasted.
  Model fillForm(Model m, const std::u32string& name, const std::u32string& location,
                 const std::u32string& interval) {
    // Name and location are pasted on top of whatever the fields hold, so the form must have just
    // been opened for adding, with both still empty.
    m = send(std::move(m), paste(name)).first;
    m = press(std::move(m), "tab");
    m = send(std::move(m), paste(location)).first;
    m = press(std::move(m), "tab");
    // Three backspaces empty an interval of up to three digits, and presses on an already empty
    // field do no harm. An empty interval paste afterwards leaves the field blank.
    for (int i = 0; i < 3; ++i) m = press(std::move(m), "backspace");
    return send(std::move(m), paste(interval)).first;
  }

  // The focused plant stored with these values.
  Model withFocused(Model m, int interval, int postpones) {
    // Works on a copy and goes through the store, so that database and model agree once reloaded.
    // A plant has to be selected, since the pointer is dereferenced without a check.
    model::Plant p = *selectedPlant(m);
    p.BaseIntervalDays = interval;
    p.ConsecutivePostpones = postpones;
    // SavePlant returns an error object that converts to false on success, hence EXPECT_FALSE.
    EXPECT_FALSE(store_->SavePlant(p));
    return reload(std::move(m));
  }
};

TEST_F(DialogTest, AddPlantValidatesInOrder) {
  struct Case {
    std::u32string name, location, interval;
    std::string status;  // empty: saved
    int storedInterval = 0;
  };
  // Cases with two mistakes pin the order of the checks: a blank location with interval 0 reports
  // the location, so the interval is looked at last. The bounds are probed from both sides, with 0
  // and 366 refused and 365 stored.
  const Case cases[] = {
      {U"", U"Hall", U"7", "Name is required"},
      {U"   ", U"Hall", U"7", "Name is required"},
      {U"Fern", U" ", U"0", "Location is required"},
      {U"Fern", U"Hall", U"0", "Interval must be 1–365 days"},
      {U"Fern", U"Hall", U"366", "Interval must be 1–365 days"},
      {U"Fern", U"Hall", U"999", "Interval must be 1–365 days"},
      {U"Fern", U"Hall", U"365", "", 365},
      {U"  Fern  ", U"Hall", U"", "", 12},  // the settings' default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(term::PasteMsg{c.name}.String() + " / " + term::PasteMsg{c.interval}.String());
    Model m = loadedModel();
    // Set before the form opens and unlike the other intervals in the table, so a stored 12 can
    // only have come from this default.
    m.defaultIntervalDays = 12;
    m = fillForm(press(std::move(m), "a"), c.name, c.location, c.interval);
    auto [after, cmd] = send(std::move(m), testing::key("enter"));
    if (!c.status.empty()) {
      EXPECT_EQ(after.overlay(), Overlay::AddPlant);
      EXPECT_EQ(after.status, c.status);
      EXPECT_NE(term::ansi::Strip(View(after)).find(c.status),
                std::string::npos);  // inside the form
      // The fixture starts with nine plants, and a refused form must not add a tenth. The form
      // also stays open, so the user can correct the entry.
      EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 9);
      continue;
    }
    EXPECT_EQ(after.overlay(), Overlay::None);
    EXPECT_EQ(after.status, "Plant added: Fern");
    // Looking the row up by the exact name 'Fern' also proves that the spaces around "  Fern  "
    // were trimmed before saving.
    EXPECT_EQ(count("SELECT base_interval_days FROM plants WHERE name = 'Fern'"), c.storedInterval);
    EXPECT_EQ(queryText("SELECT event_type FROM care_log WHERE plant_id = (SELECT id FROM plants "
                        "WHERE name = 'Fern')"),
              "added");
    after = reload(std::move(after));
    EXPECT_EQ(after.plants.size(), 10u);
    // All cases share one store. Without this delete the next accepted case would find two plants
    // named Fern and eleven plants in total, and a refused one would no longer count nine.
    exec("DELETE FROM plants WHERE name = 'Fern'");
  }
}

TEST_F(DialogTest, PasteObeysTheTypedRules) {
  Model m = press(loadedModel(), "a");
  // Tab, line feed, carriage return, escape and U+0085 are dropped and the rest is kept, giving
  // "qabcde". The pasted tab does not move the focus, and the leading q is plain text.
  m = send(std::move(m), paste(U"q\tab\ncd\r\x1b\u0085e")).first;
  m = press(std::move(m), "tab");
  // Thirty letters make 60 bytes, of which the field keeps the first 20 letters, or 40 bytes. The
  // cut falls between characters, so no half of a two-byte letter is left at the end.
  m = send(std::move(m), paste(std::u32string(30, U'ж'))).first;  // 2 bytes each
  m = press(std::move(m), "tab");
  // One backspace has to empty the prefilled interval, or its digit would stand in front of the
  // pasted ones. From "1a2b34" the letters are skipped and the fourth digit no longer fits, which
  // leaves "123".
  m = press(std::move(m), "backspace");
  m = send(std::move(m), paste(U"1a2b34")).first;
  m = press(std::move(m), "tab");
  // A typed space toggles the outdoor field, as the next test shows; a pasted one must leave it
  // off.
  m = send(std::move(m), paste(U" ")).first;  // not the space key
  // std::get throws if another dialog or none is open, so this line also checks that the form
  // survived the pastes. The reference points into m, so m must not be moved from while f is in
  // use.
  const PlantForm& f = std::get<PlantFormDialog>(m.dialog).plantForm;
  EXPECT_EQ(f.name, "qabcde");
  EXPECT_EQ(f.location, term::PasteMsg{std::u32string(20, U'ж')}.String());  // 40 bytes
  EXPECT_EQ(f.interval, "123");
  EXPECT_FALSE(f.outdoor);
}

TEST_F(DialogTest, TypedKeysFillTheForm) {
  Model m = press(loadedModel(), "a");
  // The keys walk through all fields: "Fern" loses its last letter, "down" leaves the location for
  // the interval, where x is ignored and 4 is one digit too many, and the space switches outdoor
  // on. Then shift+tab goes back to the interval and "up" to the location.
  for (const char* k : {"F", "e", "r", "n", "backspace", "tab", "H", "down", "backspace",
                        "backspace", "1", "x", "2", "3", "4", "tab", " ", "shift+tab", "up"}) {
    m = press(std::move(m), k);
  }
  const PlantForm& f = std::get<PlantFormDialog>(m.dialog).plantForm;
  EXPECT_EQ(f.name, "Fer");
  EXPECT_EQ(f.location, "H");
  EXPECT_EQ(f.interval, "123");
  EXPECT_TRUE(f.outdoor);
  EXPECT_EQ(f.focus, PlantForm::Field::Location);
  // In a text field q is a letter; on the other fields it cancels the form.
  m = press(std::move(m), "q");
  // Fetched again from the dialog, because the key press moved the model that f referred to.
  EXPECT_EQ(std::get<PlantFormDialog>(m.dialog).plantForm.location, "Hq");
  // "down" goes from the location to the interval, where a letter cannot be typed, so the same q
  // now closes the form.
  m = press(press(std::move(m), "down"), "q");
  EXPECT_EQ(m.overlay(), Overlay::None);
  EXPECT_EQ(m.status, "Add plant cancelled");
}

TEST_F(DialogTest, EditKeepsOrResetsThePostponeStreak) {
  struct Case {
    std::u32string interval;
    int postpones;
  };
  // Each case starts from a 7-day cycle with three postponements. Lengthening the cycle to 8 days
  // clears the streak, while shortening it to 5 or saving the same 7 keeps it at 3.
  for (const Case& c : {Case{U"8", 0}, Case{U"5", 3}, Case{U"7", 3}}) {
    SCOPED_TRACE(term::PasteMsg{c.interval}.String());
    Model m = withFocused(loadedModel(), 7, 3);
    const int64_t id = selectedPlant(m)->ID;
    m = press(std::move(m), "e");
    ASSERT_EQ(m.overlay(), Overlay::EditPlant);
    // Two tabs reach the interval and one backspace removes its single digit, the 7 stored above.
    // A starting interval of two digits would need another backspace here.
    for (const char* k : {"tab", "tab", "backspace"}) m = press(std::move(m), k);
    m = send(std::move(m), paste(c.interval)).first;
    m = press(std::move(m), "enter");
    EXPECT_EQ(m.overlay(), Overlay::None);
    // Read from the store rather than from the model, so the check covers what was saved and not
    // just what is shown.
    auto stored = store_->GetPlant(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->ConsecutivePostpones, c.postpones);
    EXPECT_EQ(queryText("SELECT message FROM care_log WHERE plant_id = " + std::to_string(id) +
                        " ORDER BY id DESC"),
              "Plant settings updated (cycle: " + term::PasteMsg{c.interval}.String() + " days)");
  }
  // esc leaves the plant as it was.
  Model m = press(press(press(loadedModel(), "e"), "x"), "esc");
  EXPECT_EQ(m.status, "Edit cancelled");
}

TEST_F(DialogTest, WaterAndPostponeStoreTheirEntries) {
  // Starts with five postponements, so the one below is the sixth, which is enough for the
  // suggestion to lengthen the cycle from 7 to 8 days.
  Model m = withFocused(loadedModel(), 7, 5);
  const std::string id = std::to_string(selectedPlant(m)->ID);
  // Uses send instead of press because the returned command is needed: running it must give one
  // message for each of the two logs to refresh.
  auto [postponed, cmd] = send(std::move(m), testing::key("s"));
  EXPECT_EQ(postponed.status, "Watering postponed: " + selectedPlant(postponed)->Name);
  EXPECT_EQ(testing::runCommands(cmd).size(), 2u);  // recent log and the plant's log
  // Newest first: the suggestion after the postponement.
  EXPECT_EQ(
      queryText("SELECT group_concat(event_type || ':' || message, '|') FROM (SELECT * FROM "
                "care_log WHERE plant_id = " +
                id + " ORDER BY id DESC LIMIT 2)"),
      "suggestion:Recommendation: increase cycle to 8 days|postponed:Watering postponed (+1 day)");
  EXPECT_EQ(count("SELECT consecutive_postpones FROM plants WHERE id = " + id), 6);

  // Continues from the postponed model without a reload, so the watering has to clear a streak of
  // 6 that this same model has just built up.
  Model watered = press(std::move(postponed), "w");
  EXPECT_EQ(count("SELECT water_level FROM plants WHERE id = " + id), 100);
  EXPECT_EQ(count("SELECT consecutive_postpones FROM plants WHERE id = " + id), 0);
  EXPECT_EQ(queryText("SELECT message FROM care_log WHERE plant_id = " + id + " ORDER BY id DESC"),
            "Normal watering (2L water added)");
}

TEST_F(DialogTest, AnActionIsStoredWholeOrNotAtAll) {
  struct Case {
    std::string name;
    std::string refused;  // the write a trigger stops: the first, or one after it
    std::vector<std::string> keys;
  };
  // The triggers stop different writes of an action. In the second case the log entry has already
  // been inserted when the plant update fails, so the entry must be rolled back as well.
  const Case cases[] = {
      {"water: its entry", "INSERT ON care_log WHEN new.event_type = 'watered'", {"w"}},
      {"water: the plant, after its entry", "UPDATE ON plants", {"w"}},
      {"postpone", "INSERT ON care_log WHEN new.event_type = 'suggestion'", {"s"}},
      {"add", "INSERT ON care_log WHEN new.event_type = 'added'", {"a", "F", "tab", "H", "enter"}},
      {"edit", "INSERT ON care_log WHEN new.event_type = 'updated'", {"e", "X", "enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The streak of five matters for the postpone case: pressing s then also writes a suggestion,
    // and that is the insert its trigger refuses. With no suggestion the trigger would never fire.
    Model m = withFocused(loadedModel(), 7, 5);
    const model::Plant before = *selectedPlant(m);
    // Joins name, water level and streak of every plant into one string, so a change to any of
    // them, or an added plant, shows up in a single comparison.
    const std::string plants =
        queryText("SELECT group_concat(name || water_level || consecutive_postpones) FROM plants");
    const int64_t entries = count("SELECT COUNT(*) FROM care_log");
    // Created only after the setup and the snapshots, because withFocused saves a plant itself and
    // the trigger on plant updates would refuse that too.
    exec("CREATE TRIGGER refuse BEFORE " + c.refused +
         " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    for (const std::string& k : c.keys) m = press(std::move(m), k);
    // Dropped before the assertions, so the next case can create a trigger of the same name.
    exec("DROP TRIGGER refuse");

    ASSERT_TRUE(m.err);
    EXPECT_NE(m.err.message().find("disk is full"), std::string::npos);
    EXPECT_EQ(
        queryText("SELECT group_concat(name || water_level || consecutive_postpones) FROM plants"),
        plants);
    EXPECT_EQ(count("SELECT COUNT(*) FROM care_log"), entries);
    // The model must not run ahead of the database: after the refused write it still holds the
    // streak and name it had before the keys were pressed.
    EXPECT_EQ(selectedPlant(m)->ConsecutivePostpones,
              before.ConsecutivePostpones);  // memory as stored
    EXPECT_EQ(selectedPlant(m)->Name, before.Name);
    EXPECT_NE(term::ansi::Strip(View(m)).find("Error: disk is full"), std::string::npos);
    // The error takes over the screen, and q must still leave the program from there, even when
    // the error came from a form in which q would be typed text.
    EXPECT_TRUE(testing::isQuit(send(std::move(m), testing::key("q")).second));
  }
}

TEST_F(DialogTest, DeleteConfirmationKeys) {
  struct Case {
    std::string key;
    bool deletes;
  };
  // Deletions last from one case to the next, as the store is shared. Each case therefore loads a
  // new model and takes whichever plant is selected then.
  for (Case c : {Case{"y", true}, Case{"Y", true}, Case{"enter", true}, Case{"n", false},
                 Case{"N", false}, Case{"esc", false}, Case{"q", false}}) {
    SCOPED_TRACE(c.key);
    Model m = press(loadedModel(), "d");
    ASSERT_EQ(m.overlay(), Overlay::DeleteConfirm);
    const model::Plant p = *selectedPlant(m);
    EXPECT_NE(term::ansi::Strip(View(m)).find("Delete plant \"" + p.Name + "\"?"),
              std::string::npos);
    m = press(std::move(m), "x");  // ignored
    ASSERT_EQ(m.overlay(), Overlay::DeleteConfirm);
    m = press(std::move(m), c.key);
    EXPECT_EQ(m.overlay(), Overlay::None);
    EXPECT_EQ(m.status, c.deletes ? "Plant deleted: " + p.Name : "Deletion cancelled");
    // The plant must be gone from the store exactly when the key was a confirming one.
    EXPECT_EQ(store_->GetPlant(p.ID).has_value(), !c.deletes);
    if (c.deletes) {
      // The focus stays at the same place in the list: the next plant.
      const std::size_t before = m.plants.size();
      m = reload(std::move(m));
      EXPECT_EQ(m.plants.size(), before - 1);
      EXPECT_EQ(m.grid.flatIndex(), 0);
    }
  }
}

TEST_F(DialogTest, NoPlantSelectedOpensNothing) {
  // Has to come before loadedModel, which would otherwise load the sample plants and select one.
  removeSamplePlants();
  Model m = loadedModel();
  for (const char* k : {"e", "d"}) {
    m = press(std::move(m), k);
    EXPECT_EQ(m.overlay(), Overlay::None);
    EXPECT_EQ(m.status, "No plant selected");
  }
  // Watering with nothing selected opens no dialog, so the check is that it does nothing and
  // raises no error.
  m = press(std::move(m), "w");
  EXPECT_FALSE(m.err);
}

TEST_F(DialogTest, DialogGeometry) {
  struct Case {
    int width;
    int box;
  };
  // The box is four columns narrower than the screen, up to 54: a width of 40 gives 36, while 80
  // and 200 both give 54. The text inside is six columns narrower still, here 30 or 48.
  for (Case c : {Case{40, 36}, Case{80, 54}, Case{200, 54}}) {
    SCOPED_TRACE(c.width);
    Model m = loadedModel(c.width, 30);
    EXPECT_EQ(modalTextWidth(m), c.box - 6);
    for (Overlay o :
         {Overlay::AddPlant, Overlay::EditPlant, Overlay::DeleteConfirm, Overlay::BackupConfirm}) {
      m.dialog = testing::dialogOf(o);
      // Too long even for the widest box, so the dialogs that show the name have to cut it; an
      // uncut name would break the equal line widths checked below.
      m.plants[0].Name = "A name far too long to fit into any dialog box title at all, really";
      const std::vector<std::string> lines = splitLines(renderOverlay(m));
      // Every drawn line is two columns wider than the box, which at 40 columns makes 38 and still
      // fits the screen.
      for (const std::string& line : lines)
        EXPECT_EQ(term::Width(line), c.box + 2) << term::ansi::Strip(line);
      for (const std::string& line : splitLines(View(m))) EXPECT_EQ(term::Width(line), c.width);
    }
  }
}

TEST_F(DialogTest, OverlayLineKeepsTheColoursAroundTheSplice) {
  const std::string red = term::Style().Foreground(term::Color("#ff0000")).Render("aaaa");
  const std::string blue = term::Style().Foreground(term::Color("#0000ff")).Render("bbbb");
  // The splice covers columns 3 and 4, the last red a and the first blue b. The remaining b's lose
  // the start of their colour sequence with it, so the colour has to be set again after the XX.
  const std::string line = overlayLine(red + blue, "XX", 3);
  EXPECT_EQ(term::ansi::Strip(line), "aaaXXbbb");
  const std::size_t at = line.find("XX");
  EXPECT_NE(line.substr(0, at).find("38;2;255;0;0"), std::string::npos) << line;
  EXPECT_NE(line.substr(at).find("38;2;0;0;255"), std::string::npos) << line;
  EXPECT_EQ(overlayLine("abc", "XX", 3), "abc");              // past the end
  // The X lands on the right half of the first wide character, which fills columns 2 and 3. Its
  // left half has to become a blank, or the line would shrink from 7 columns to 6.
  EXPECT_EQ(term::Width(overlayLine("ab羊羊c", "X", 3)), 7);  // a cut wide character
}

TEST_F(DialogTest, ATallDialogIsNotDrawnButItsKeysWork) {
  std::string base;
  for (int i = 0; i < 10; ++i) base += (i ? "\n" : "") + std::string(40, '.');
  std::string dialog;
  for (int i = 0; i < 14; ++i) dialog += (i ? "\n" : "") + std::string(10, 'D');
  // Fourteen rows cannot fit on a ten-row screen, and the result must then hold nothing of the
  // dialog at all.
  EXPECT_EQ(overlayCenter(base, dialog, 40, 10).find('D'), std::string::npos);
  // One line taller than the screen loses only its last line.
  const std::string eleven = dialog.substr(0, 11 * 11 - 1);
  const std::string cut = overlayCenter(base, eleven, 40, 10);
  EXPECT_EQ(std::count(cut.begin(), cut.end(), 'D'), 100);

  // 40 by 10 is the smallest screen that is drawn at all. The form does not fit on it, yet it has
  // the focus and must take every key up to the final enter.
  Model m = press(loadedModel(40, 10), "a");
  EXPECT_EQ(term::ansi::Strip(View(m)).find("ADD PLANT"), std::string::npos);
  m = fillForm(std::move(m), U"Fern", U"Hall", U"9");
  m = press(std::move(m), "enter");
  EXPECT_EQ(m.status, "Plant added: Fern");
}

TEST_F(DialogTest, BackupConfirmation) {
  const std::filesystem::path dbBak = dir_ / "data.db.bak",
                              settingsBak = dir_ / "settings.toml.bak";
  Model m = loadedModel();
  m.status = "old";
  // Opening the dialog also clears an old status, so in the loop below each "Backup cancelled."
  // must come from the key just pressed and not from the round before.
  openBackupConfirm(m);
  EXPECT_EQ(m.status, "");
  EXPECT_NE(term::ansi::Strip(View(m)).find("● No  ○ Yes"), std::string::npos);
  m = press(std::move(m), "enter");  // "No" is the default
  EXPECT_EQ(m.overlay(), Overlay::None);
  EXPECT_EQ(m.status, "Backup cancelled.");
  EXPECT_FALSE(std::filesystem::exists(dbBak));

  for (const char* k : {"q", "n", "esc"}) {
    openBackupConfirm(m);
    m = press(press(std::move(m), "x"), k);
    EXPECT_EQ(m.status, "Backup cancelled.") << k;
  }

  openBackupConfirm(m);
  // Moves to Yes, back to No and to Yes again, so both directions and the arrow key are covered
  // before enter confirms.
  m = press(press(press(std::move(m), "l"), "h"), "right");
  EXPECT_NE(term::ansi::Strip(renderConfirmButtons(m)).find("○ No  ● Yes"), std::string::npos);
  m = press(std::move(m), "enter");
  EXPECT_EQ(m.overlay(), Overlay::None);
  EXPECT_EQ(m.status, "Backup saved to " + dir_.string() + " (data.db.bak, settings.toml.bak)");
  EXPECT_TRUE(std::filesystem::is_regular_file(dbBak));
  EXPECT_TRUE(std::filesystem::is_regular_file(settingsBak));
}

TEST_F(DialogTest, TransparentModeKeepsTheDialogOpaqueButNotItsButtons) {
  Model m = loadedModel();
  ApplyTransparentMode(true);
  openBackupConfirm(m);
  const std::string box = renderBackupConfirm(m);
  // 48;2;r;g;b is the terminal sequence for a true-colour background. The box must still paint its
  // own in transparent mode, so the screen behind it does not show through.
  EXPECT_NE(box.find("48;2;39;46;51"), std::string::npos);
  // No background sequence at all may appear in the buttons, whichever one is chosen.
  EXPECT_EQ(renderConfirmButtons(m).find("48;"), std::string::npos);
  EXPECT_EQ(overlayCenter("base", "box", 20, 3).find("48;"),
            std::string::npos);  // no backdrop painted
}

}  // namespace
}  // namespace vesk::tui
