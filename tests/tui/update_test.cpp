// The dashboard's state and loop: start-up commands, key dispatch, load and
// weather results, timers.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "model/engine.hpp"
#include "term/ansi.hpp"
#include "term/width.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::find;
using testing::isQuit;
using testing::key;
using testing::leaves;
using testing::runCommands;
using testing::splitLines;
using testing::ticks;

// The stored values are checked one by one: an interval of 400 days is refused and 7 is used in
// its place, while a refresh of 5 minutes passes unchanged. The second argument of New sets
// m.transparent, and setUpTheme carries it to the global flag that transparentMode() reads.
TEST_F(DashboardTest, NewReadsTheSettings) {
  writeSettings("Oslo", "default_interval_days = 400\nweather_refresh_minutes = 5\n");
  Model m = New({.store = store_.get(), .weather = weather_}, true);
  setUpTheme(m);
  EXPECT_EQ(m.lang, model::Language::English);
  EXPECT_TRUE(m.transparent);
  EXPECT_TRUE(transparentMode());
  EXPECT_EQ(m.defaultIntervalDays, 7);
  EXPECT_EQ(m.weatherRefreshMinutes, 5);
  EXPECT_EQ(m.weatherCity.Name, "Oslo");
  EXPECT_EQ(m.settings.cityInput, "Oslo");
  // A stored city marks the weather as loading at once, before Init has sent a request. The
  // refresh loop starts at sequence 1, the number Init's first refresh tick has to carry.
  EXPECT_TRUE(m.weatherLoading);
  EXPECT_EQ(m.weatherRefreshSeq, 1);
  EXPECT_TRUE(m.splashDone());
  EXPECT_EQ(m.grid.visCols, 3);
  EXPECT_EQ(m.grid.visRows, 2);
  EXPECT_EQ(m.mainWidth, 72);
}

// runCommands returns the messages of the commands that finish at once, and ticks lists the timers
// of the same command with their delay and message, so no test waits for a real minute.
TEST_F(DashboardTest, InitLoadsAndStartsWeatherOnlyWithACity) {
  Model withCity = newModel("Oslo");
  Cmd cmd = Init(withCity);
  std::vector<Msg> msgs = runCommands(cmd);
  ASSERT_NE(find<plantsLoadedMsg>(msgs), nullptr);
  EXPECT_EQ(find<plantsLoadedMsg>(msgs)->plants.size(), 9u);
  ASSERT_NE(find<careLogLoadedMsg>(msgs), nullptr);
  ASSERT_NE(find<weatherLoadedMsg>(msgs), nullptr);
  EXPECT_DOUBLE_EQ(find<weatherLoadedMsg>(msgs)->cond.TemperatureC, 21.5);
  ASSERT_NE(find<weatherCityLocalizedMsg>(msgs), nullptr);
  // The second call looks the saved city up again in the interface language, asking for 10
  // results. Its answer arrives as weatherCityLocalizedMsg and may rename the city.
  EXPECT_EQ(weather_->calls(), (std::vector<std::string>{"current Oslo", "search Oslo en 10"}));

  auto armed = ticks(cmd);
  ASSERT_EQ(armed.size(), 3u);
  EXPECT_EQ(armed[0].first, std::chrono::seconds(60));
  EXPECT_TRUE(std::holds_alternative<dayProgressTickMsg>(armed[0].second));
  EXPECT_EQ(armed[1].first, std::chrono::seconds(1));
  EXPECT_TRUE(std::holds_alternative<storeWatchTickMsg>(armed[1].second));
  EXPECT_EQ(armed[2].first, std::chrono::minutes(10));
  // The tick carries the model's current sequence number. With any other number the update would
  // drop it and the weather would never refresh.
  EXPECT_EQ(std::get<weatherRefreshTickMsg>(armed[2].second).seq, 1);

  Model noCity = newModel("");
  EXPECT_FALSE(noCity.weatherLoading);
  Cmd quiet = Init(noCity);
  EXPECT_EQ(leaves(quiet).size(), 4u);  // two loads, the day tick and the watch tick
  EXPECT_EQ(ticks(quiet).size(), 2u);
}

TEST_F(DashboardTest, SplashTakesOnlyEnterAndQuit) {
  Model m = newModel();
  // A model from newModel() takes keys straight away in the other tests, so the splash phase has
  // to be set by hand here.
  m.splash.splashPhase = SplashPhase::Reveal;

  auto [ignored, none] = send(m, key("x"));
  EXPECT_EQ(ignored.splash.splashPhase, SplashPhase::Reveal);
  EXPECT_FALSE(none);
  EXPECT_TRUE(isQuit(send(m, key("q")).second));
  EXPECT_TRUE(isQuit(send(m, key("ctrl+c")).second));
  EXPECT_EQ(send(m, key("1")).first.tab, Tab::Plants);

  Model dismissed = press(m, "enter");
  EXPECT_TRUE(dismissed.splashDone());
  // A tick still on its way changes nothing and ends its chain.
  auto [late, noTick] = send(dismissed, splashRevealTickMsg{});
  EXPECT_TRUE(late.splashDone());
  EXPECT_FALSE(noTick);
}

TEST_F(DashboardTest, SplashTimersStepThroughThePhases) {
  Model m = newModel();
  m.splash.splashPhase = SplashPhase::Reveal;

  int revealTicks = 0;
  Cmd cmd;
  while (m.splash.splashPhase == SplashPhase::Reveal) {
    // send returns the new model and the command as a pair. The commands are not run here; each
    // tick message is sent by hand, so the loop steps through the phase without waiting.
    std::tie(m, cmd) = send(m, splashRevealTickMsg{});
    ++revealTicks;
  }
  // The 38th tick both fills the progress to 1 and changes the phase, and its command is the
  // one-second hold timer instead of another reveal tick.
  EXPECT_EQ(revealTicks, 38);
  EXPECT_EQ(m.splash.splashPhase, SplashPhase::Hold);
  EXPECT_DOUBLE_EQ(m.splash.splashRevealProg, 1);
  ASSERT_EQ(ticks(cmd).size(), 1u);
  EXPECT_EQ(ticks(cmd)[0].first, std::chrono::seconds(1));

  EXPECT_FALSE(send(m, splashFadeTickMsg{}).second);  // not fading yet
  std::tie(m, cmd) = send(m, splashHoldDoneMsg{});
  EXPECT_EQ(m.splash.splashPhase, SplashPhase::Fade);
  EXPECT_EQ(ticks(cmd)[0].first, std::chrono::milliseconds(40));

  int fadeTicks = 0;
  while (m.splash.splashPhase == SplashPhase::Fade) {
    std::tie(m, cmd) = send(m, splashFadeTickMsg{});
    ++fadeTicks;
  }
  EXPECT_EQ(fadeTicks, 18);
  EXPECT_TRUE(m.splashDone());
  // The last fade tick arms no successor, and a fog tick that arrives afterwards is dropped too,
  // so no splash timer goes on running behind the dashboard.
  EXPECT_FALSE(cmd);
  EXPECT_FALSE(send(m, splashFogTickMsg{}).second);
}

// In a dialog q means cancel and must not quit: the command stays empty, the dialog returns to
// NoDialog and the status names what was cancelled.
TEST_F(DashboardTest, QuitInADialogCancelsItWithItsOwnMessage) {
  struct Case {
    Overlay overlay;
    std::string want;
  };
  const Case cases[] = {
      {Overlay::AddPlant, "Add plant cancelled"},
      {Overlay::EditPlant, "Edit cancelled"},
      {Overlay::DeleteConfirm, "Deletion cancelled"},
      {Overlay::BackupConfirm, "Backup cancelled."},
  };
  Model base = newModel();
  for (const Case& c : cases) {
    Model m = base;
    m.dialog = testing::dialogOf(c.overlay);
    // On the interval field: in the name and location fields q is a letter.
    if (auto* form = std::get_if<PlantFormDialog>(&m.dialog)) {
      form->plantForm.name = "Fern";
      form->plantForm.focus = PlantForm::Field::Interval;
    }
    // Yes is selected so that q is shown to cancel even when the dialog stands one key away from
    // confirming. An empty command below means no backup was started.
    if (auto* backup = std::get_if<BackupDialog>(&m.dialog))
      backup->confirmBtn = BackupDialog::Button::Yes;
    auto [next, cmd] = send(m, key("q"));
    EXPECT_EQ(next.overlay(), Overlay::None);
    EXPECT_EQ(next.dialog, Dialog{NoDialog{}});
    EXPECT_EQ(next.status, c.want);
    EXPECT_FALSE(cmd);
  }

  Model ru = base;
  ru.lang = model::Language::Russian;
  ru.dialog = testing::dialogOf(Overlay::AddPlant);
  // Outdoor is not a text field, so q cancels from here as well. The status text follows m.lang.
  std::get<PlantFormDialog>(ru.dialog).plantForm.focus = PlantForm::Field::Outdoor;
  EXPECT_EQ(press(ru, "q").status, "Добавление отменено");
}

TEST_F(DashboardTest, DialogKeepsEveryOtherKey) {
  Model m = newModel();
  m.dialog = testing::dialogOf(Overlay::AddPlant);
  std::get<PlantFormDialog>(m.dialog).plantForm.focus =
      PlantForm::Field::Outdoor;  // ctrl+c quits from a text field
  // Outside a dialog these keys quit or change the tab. Here they do neither, and ctrl+c does not
  // close the form either.
  for (const char* name : {"ctrl+c", "1", "5", "tab", "shift+tab"}) {
    auto [next, cmd] = send(m, key(name));
    EXPECT_FALSE(isQuit(cmd)) << name;
    EXPECT_EQ(next.overlay(), Overlay::AddPlant) << name;
    EXPECT_EQ(next.tab, Tab::Plants) << name;
  }
}

// While a text field has the focus every typed character is text, a burst of
// them too; the other fields and the tabs keep their keys.
TEST_F(DashboardTest, TextFieldsTakeWhatIsTyped) {
  struct Case {
    std::string key;
    std::string name;  // the name field after the key
  };
  Model m = newModel();
  m.dialog = testing::dialogOf(Overlay::AddPlant);
  // The cases build on one another: the model left by one key is the start of the next, so each
  // expected name holds all the text typed before it. Reordering them means rewriting the names.
  for (const Case& c : {Case{"P", "P"}, Case{" ", "P "}, Case{"q", "P q"}, Case{"1", "P q1"},
                        Case{"5", "P q15"}, Case{"?", "P q15?"}, Case{"yqs", "P q15?yqs"}}) {
    auto [next, cmd] = send(m, key(c.key));
    EXPECT_FALSE(cmd) << c.key;
    EXPECT_EQ(next.overlay(), Overlay::AddPlant) << c.key;
    EXPECT_EQ(next.tab, Tab::Plants) << c.key;
    EXPECT_FALSE(next.help.open) << c.key;
    EXPECT_EQ(std::get<PlantFormDialog>(next.dialog).plantForm.name, c.name);
    m = std::move(next);
  }
  EXPECT_TRUE(isQuit(send(m, key("ctrl+c")).second));
  // The name stops at its limit, however much arrives at once.
  term::KeyMsg flood;
  // Over a million two-byte letters arrive as one message. The name already holds the 9 bytes of
  // "P q15?yqs", so the bound of 41 bytes leaves room for at most 16 of them: 9 + 16 * 2 = 41. The
  // size counts bytes, not characters.
  flood.runes = std::u32string(1 << 20, U'ж') + U"q";
  m = send(std::move(m), flood).first;
  EXPECT_LE(std::get<PlantFormDialog>(m.dialog).plantForm.name.size(), 41u);

  // On the interval field digits are typed, a burst's digits too, and q cancels.
  std::get<PlantFormDialog>(m.dialog).plantForm.focus = PlantForm::Field::Interval;
  // The interval field filters character by character: from "4x2" the x is dropped and 42 remains.
  // A lone q is a command here, as no letter can be part of the number.
  m = send(std::move(m), key("4x2")).first;
  EXPECT_EQ(std::get<PlantFormDialog>(m.dialog).plantForm.interval, "42");
  m = send(std::move(m), key(" ")).first;
  EXPECT_EQ(std::get<PlantFormDialog>(m.dialog).plantForm.interval, "42");
  EXPECT_EQ(press(m, "q").overlay(), Overlay::None);

  // Outside a field a burst is no command, and single keys act as ever.
  Model plants = newModel();
  // The status is set beforehand so that a burst taken for a command would show by changing it.
  // Read letter by letter, "q1" would quit.
  plants.status = "earlier";
  for (const char* burst : {"ws", "up", "enter", "q1"}) {
    auto [next, cmd] = send(plants, key(burst));
    EXPECT_FALSE(cmd) << burst;
    EXPECT_EQ(next.status, "earlier") << burst;
    EXPECT_EQ(next.tab, Tab::Plants) << burst;
    EXPECT_EQ(next.dialog, Dialog{NoDialog{}}) << burst;
  }
  EXPECT_TRUE(isQuit(send(plants, key("q")).second));
}

TEST_F(DashboardTest, QuestionMarkShowsTheKeysAndAnyKeyClosesIt) {
  Model m = newModel();
  m = press(std::move(m), "?");
  ASSERT_TRUE(m.help.open);
  // The tables depend on where the user is: those of the current tab come first, then the global
  // keys.
  EXPECT_EQ(helpTables(m), (std::vector<HelpSection>{HelpSection::Plants, HelpSection::Global}));
  const std::string shown = term::ansi::Strip(View(m));
  EXPECT_NE(shown.find("⌨ Keys"), std::string::npos) << shown;
  EXPECT_NE(shown.find("water the plant"), std::string::npos) << shown;
  // Each line of the frame must stay exactly 80 columns wide with the help drawn over it. Width is
  // given the styled line here, so it must not count the escape sequences.
  for (const std::string& line : splitLines(View(m))) EXPECT_EQ(term::Width(line), 80);
  // The key that closes it does nothing else: "q" does not quit, "a" opens no form.
  for (const char* k : {"q", "a", "esc"}) {
    auto [next, cmd] = send(m, key(k));
    EXPECT_FALSE(next.help.open) << k;
    EXPECT_FALSE(cmd) << k;
    EXPECT_EQ(next.dialog, Dialog{NoDialog{}}) << k;
  }

  // Over a dialog: the dialog's keys first, in the interface language.
  m = newModel();
  m.lang = model::Language::Russian;
  m.tab = Tab::Settings;
  m.dialog = testing::dialogOf(Overlay::BackupConfirm);
  m = press(std::move(m), "?");
  ASSERT_TRUE(m.help.open);
  EXPECT_EQ(helpTables(m).front(), HelpSection::BackupConfirm);
  EXPECT_NE(term::ansi::Strip(View(m)).find("⌨ Клавиши"), std::string::npos);
  // Had y reached the dialog below, it would have answered the question there. The help swallows
  // it, and the confirmation is still open.
  m = press(std::move(m), "y");
  EXPECT_EQ(m.overlay(), Overlay::BackupConfirm);  // only the help closed
}

// Number keys keep the status, while tab and shift+tab clear it and wrap around at both ends:
// About goes on to Plants, and Plants goes back to About. Arriving at About starts its animation,
// also when 5 is pressed on About itself.
TEST_F(DashboardTest, GlobalKeysSwitchTabsAndQuit) {
  struct Case {
    Tab from;
    std::string key;
    Tab want;
    bool clearsStatus;
    bool aboutTick;
  };
  const Case cases[] = {
      {Tab::Plants, "1", Tab::Plants, false, false},
      {Tab::Plants, "2", Tab::Calendar, false, false},
      {Tab::Plants, "3", Tab::CareLog, false, false},
      {Tab::Plants, "4", Tab::Settings, false, false},
      {Tab::Plants, "5", Tab::About, false, true},
      {Tab::About, "5", Tab::About, false, true},
      {Tab::Plants, "tab", Tab::Calendar, true, false},
      {Tab::Settings, "tab", Tab::About, true, true},
      {Tab::About, "tab", Tab::Plants, true, false},
      {Tab::Plants, "shift+tab", Tab::About, true, true},
      {Tab::Calendar, "shift+tab", Tab::Plants, true, false},
  };
  Model base = newModel();
  // All cases start with a status, so that keeping it and clearing it can be told apart.
  base.status = "earlier";
  for (const Case& c : cases) {
    Model m = base;
    m.tab = c.from;
    auto [next, cmd] = send(m, key(c.key));
    SCOPED_TRACE(c.key + " from " + std::to_string(static_cast<int>(c.from)));
    EXPECT_EQ(next.tab, c.want);
    EXPECT_EQ(next.status, c.clearsStatus ? "" : "earlier");
    auto armed = ticks(cmd);
    if (c.aboutTick) {
      ASSERT_EQ(armed.size(), 1u);
      // A thirtieth of a second in nanoseconds: 1,000,000,000 / 30 = 33,333,333, or about 30
      // frames a second.
      EXPECT_EQ(armed[0].first, std::chrono::nanoseconds(33'333'333));
      EXPECT_TRUE(std::holds_alternative<aboutFogTickMsg>(armed[0].second));
    } else {
      EXPECT_FALSE(cmd);
    }
  }

  Model calendar = base;
  // Opening the calendar starts afresh: the focus returns to the grid and the task cursor goes
  // from 3 to 0, so it cannot point at a task of an earlier visit.
  calendar.calendar.calFocus = CalFocus::Tasks;
  calendar.calendar.taskCursor = 3;
  calendar = press(calendar, "2");
  EXPECT_EQ(calendar.calendar.calFocus, CalFocus::Grid);
  EXPECT_EQ(calendar.calendar.taskCursor, 0);

  for (Tab t : {Tab::Plants, Tab::Settings, Tab::About}) {
    Model m = base;
    m.tab = t;
    EXPECT_TRUE(isQuit(send(m, key("q")).second));
    EXPECT_TRUE(isQuit(send(m, key("ctrl+c")).second));
  }
}

TEST_F(DashboardTest, EnteringTheCareLogClampsItsOffset) {
  Model m = newModel();
  // The entries are left blank, as only their number matters for the clamp.
  m.careLog.resize(15);
  m.careLogView.careLogOffset = 40;
  EXPECT_EQ(press(m, "3").careLogView.careLogOffset, 4);  // 15 entries, 11 visible
  // The tab key leads from the calendar to the log, so this way in has to clamp too. m still holds
  // the offset 40, because press returned a changed copy.
  m.tab = Tab::Calendar;
  EXPECT_EQ(press(m, "tab").careLogView.careLogOffset, 4);
}

TEST_F(DashboardTest, AboutTicksRunOnlyOnTheAboutTab) {
  Model m = newModel();
  m.tab = Tab::About;
  auto [advanced, again] = send(m, aboutFogTickMsg{});
  // One handled tick moves the animation on by 0.03 and arms the next one. The chain lives on this
  // re-arming alone.
  EXPECT_DOUBLE_EQ(advanced.about.aboutFogTime, 0.03);
  EXPECT_EQ(ticks(again).size(), 1u);

  // A tick that arrives after the user has left the tab neither moves the animation nor arms
  // another, and the chain ends there. Entering About starts a new one.
  advanced.tab = Tab::Plants;
  auto [stopped, none] = send(advanced, aboutFogTickMsg{});
  EXPECT_DOUBLE_EQ(stopped.about.aboutFogTime, 0.03);
  EXPECT_FALSE(none);
}

TEST_F(DashboardTest, PasteIsNeverAShortcut) {
  Model m = newModel();
  // Typed as keys, these would quit, open About and go to the next tab. A paste comes as a message
  // type of its own and must not pass through the key dispatch.
  for (const char32_t* text : {U"q", U"5", U"\t"}) {
    auto [next, cmd] = send(m, term::PasteMsg{text});
    EXPECT_FALSE(isQuit(cmd));
    EXPECT_EQ(next.tab, Tab::Plants);
  }
}

TEST_F(DashboardTest, CitySearchAnswersForOlderInputAreDropped) {
  Model m = newModel();
  // An answer counts as current if its query equals the input once the outer spaces are gone: "Osl
  // " matches " Osl" and "Osl", but "Os" was asked for an earlier input.
  m.settings.cityInput = "Osl ";
  weather::Location oslo{"Oslo", "", "Norway", 59.9, 10.7, "Europe/Oslo"};

  auto [stale, none] = send(m, citySearchLoadedMsg{"Os", {oslo}, {}});
  EXPECT_TRUE(stale.settings.cityCandidates.empty());
  EXPECT_FALSE(none);

  // A cursor beyond the new list goes back to the first entry, not to the last: 4 with two
  // candidates becomes 0. A cursor that still fits, such as 1, stays where it is.
  m.settings.cityCursor = 4;
  Model fresh = send(m, citySearchLoadedMsg{" Osl", {oslo, oslo}, {}}).first;
  EXPECT_EQ(fresh.settings.cityCandidates.size(), 2u);
  EXPECT_EQ(fresh.settings.cityCursor, 0);
  fresh.settings.cityCursor = 1;
  EXPECT_EQ(send(fresh, citySearchLoadedMsg{"Osl", {oslo, oslo}, {}}).first.settings.cityCursor, 1);

  Model failed = send(fresh, citySearchLoadedMsg{"Osl", {}, Error::New("offline")}).first;
  EXPECT_EQ(failed.status, "City search failed. Check internet connection.");
  EXPECT_TRUE(failed.settings.cityCandidates.empty());
  EXPECT_EQ(failed.settings.cityCursor, 0);
  // A failed search is reported in the status line. Setting err instead would replace the whole
  // screen.
  EXPECT_FALSE(failed.err);
}

TEST_F(DashboardTest, SearchCommandSendsTheQueryAsTyped) {
  Cmd cmd = searchCities(weather_, " Berg", "ru");
  std::vector<Msg> msgs = runCommands(cmd);
  ASSERT_NE(find<citySearchLoadedMsg>(msgs), nullptr);
  EXPECT_EQ(find<citySearchLoadedMsg>(msgs)->query, " Berg");
  // The two spaces are intended: one separates the words of the call record and the other belongs
  // to the query. The query goes out untrimmed and comes back so in the message; the update
  // ignores the spaces when it compares. This search asks for 8 results.
  EXPECT_EQ(weather_->calls(), std::vector<std::string>{"search  Berg ru 8"});
}

TEST_F(DashboardTest, WeatherErrorDropsTheLiveConditions) {
  Model m = newModel("Oslo");
  weather::Conditions sunny{18, 0, 0, false, 0};
  auto [ok, cmd] = send(m, weatherLoadedMsg{m.weatherCity, sunny, {}});
  ASSERT_TRUE(ok.liveWeather);
  EXPECT_FALSE(ok.weatherLoading);
  EXPECT_DOUBLE_EQ(ok.liveWeather->TemperatureC, 18);

  // The flag is raised by hand so that the check below shows the failure lowering it. Left raised,
  // it would make the refresh ticks skip their requests.
  ok.weatherLoading = true;
  Model failed = send(ok, weatherLoadedMsg{ok.weatherCity, {}, Error::New("timeout")}).first;
  // Old conditions are not kept after an error: liveWeather becomes empty. As with the city
  // search, err stays unset and the dashboard remains usable.
  EXPECT_FALSE(failed.liveWeather);
  EXPECT_FALSE(failed.weatherLoading);
  EXPECT_EQ(failed.status, "Unable to load weather right now.");
  EXPECT_FALSE(failed.err);
}

// Unlike weather and city failures, a failed read of the plants or of either care log sets err,
// which puts the error screen in place of the dashboard.
TEST_F(DashboardTest, LoadErrorsReplaceTheScreen) {
  Model m = newModel();
  EXPECT_EQ(send(m, plantsLoadedMsg{{}, Error::New("disk I/O error")}).first.err.message(),
            "disk I/O error");
  EXPECT_TRUE(send(m, careLogLoadedMsg{{}, Error::New("locked")}).first.err);
  EXPECT_TRUE(send(m, plantCareLogMsg{1, {}, Error::New("locked")}).first.err);

  // The error stays, and keys still work: the user can quit.
  Model broken = send(m, careLogLoadedMsg{{}, Error::New("locked")}).first;
  EXPECT_TRUE(isQuit(send(broken, key("q")).second));
}

// A click anywhere or a paste never reaches the frame hidden behind the
// error screen: no tab switch, no dialog, no write.
TEST_F(DashboardTest, TheErrorScreenTakesNoClickOrPaste) {
  Model m = send(newModel(), term::WindowSizeMsg{100, 30}).first;
  m = send(std::move(m), plantsLoadedMsg{store_->ListPlants().value(), {}}).first;
  m = press(std::move(m), "a");  // the add form, open under the error
  ASSERT_TRUE(m.dialogOpen());
  // The error is set last, over loaded plants and an open form, so that the hidden frame has
  // something a click could hit.
  m.err = Error::New("locked");
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 100; ++x) {
      auto [next, cmd] = send(m, term::MouseMsg{.x = x, .y = y, .button = term::MouseButton::Left});
      // ASSERT ends the test at the first cell that reacts. With 100 * 30 = 3,000 cells, EXPECT
      // could repeat one failure thousands of times.
      ASSERT_FALSE(cmd) << x << "," << y;
      ASSERT_EQ(next.tab, m.tab) << x << "," << y;
      ASSERT_EQ(next.dialog.index(), m.dialog.index()) << x << "," << y;
    }
  }
  Model pasted = send(m, term::PasteMsg{U"Fern"}).first;
  EXPECT_EQ(std::get<PlantFormDialog>(pasted.dialog).plantForm.name, "");
}

TEST_F(DashboardTest, PlantsLoadAsksForTheFocusedPlantsLog) {
  Model m = newModel();
  auto loaded = store_->ListPlants();
  ASSERT_TRUE(loaded.has_value());
  auto [next, cmd] = send(m, plantsLoadedMsg{*loaded, {}});
  ASSERT_EQ(next.plants.size(), 9u);
  std::vector<Msg> msgs = runCommands(cmd);
  ASSERT_NE(find<plantCareLogMsg>(msgs), nullptr);
  // The focus is on the first plant. The message names the plant it belongs to, and sending it
  // back to the model fills detailLog.
  EXPECT_EQ(find<plantCareLogMsg>(msgs)->plantID, next.plants[0].ID);

  Model logged = send(next, *find<plantCareLogMsg>(msgs)).first;
  EXPECT_FALSE(logged.detailLog.empty());

  // No plants: nothing is focused, so nothing to ask for.
  EXPECT_FALSE(send(m, plantsLoadedMsg{{}, {}}).second);
}

TEST_F(DashboardTest, ElapsedLossIsStoredOnlyWhenWorthIt) {
  removeSamplePlants();
  const model::Time start = model::Time::Now();
  auto save = [&](std::string name, model::Time last) {
    model::Plant p;
    p.Name = std::move(name);
    p.Location = "office";
    p.BaseIntervalDays = 7;
    p.WaterLevel = 80;
    p.State = model::PlantState::Normal;
    p.LastUpdatedAt = last;
    // SavePlant fills in p.ID, which the checks below use to read the row again. It returns an
    // Error that is false on success. EXPECT is needed because ASSERT cannot be used in a lambda
    // that returns a value.
    EXPECT_FALSE(store_->SavePlant(p));
    p.LastUpdatedAt = last;  // an unset stamp cannot be stored, only loaded
    return p;
  };
  std::vector<model::Plant> plants = {
      save("Unset", model::Time()),
      save("HourOld", start.Add(-std::chrono::hours(1))),
      save("Fresh", start.Add(-std::chrono::minutes(1))),
  };

  Model m = newModel();
  model::Time clock = start;
  // The clock is captured by reference, so assigning to it later moves the time for m and for the
  // models copied from it. It has to outlive them all.
  m.services.clock = [&clock] { return clock; };
  Model next = send(m, plantsLoadedMsg{plants, {}}).first;
  ASSERT_FALSE(next.err) << next.err.message();

  auto stored = [&](int64_t id) { return store_->GetPlant(id).value(); };
  // A plant without a stamp has no elapsed time to work out, so it takes the current time as its
  // starting point.
  EXPECT_EQ(next.plants[0].LastUpdatedAt, start);
  EXPECT_LT(stored(plants[1].ID).WaterLevel, 80);  // an hour back: stored
  EXPECT_LT(next.plants[2].WaterLevel, 80);        // a minute: kept in memory only
  EXPECT_DOUBLE_EQ(stored(plants[2].ID).WaterLevel, 80);

  // The next minute moves the hour-old plant by far less than half a point.
  const double storedLevel = stored(plants[1].ID).WaterLevel;
  // One more minute lowers the level in memory, but the row keeps the level written at load. The
  // day tick then arms itself again for 60 seconds.
  clock = start.Add(std::chrono::minutes(1));
  auto [later, cmd] = send(next, dayProgressTickMsg{});
  EXPECT_LT(later.plants[1].WaterLevel, next.plants[1].WaterLevel);
  EXPECT_DOUBLE_EQ(stored(plants[1].ID).WaterLevel, storedLevel);
  auto armed = ticks(cmd);
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_EQ(armed[0].first, std::chrono::seconds(60));
}

// The garden read before the loop is brought to date as a loaded one: the
// plants shown and the rows stored are the same.
TEST_F(DashboardTest, APreloadedGardenIsBroughtToDateAsALoadedOneIs) {
  // The rows below take their values from remainders of i with different divisors, so the
  // properties mix. Row 27, for example, gets interval 27 % 12 = 3, is outdoors, has level 27 and
  // state new, and is 1 day and 27 * 17 = 459 minutes old. An interval of 0 makes a plant
  // unconfigured.
  removeSamplePlants();
  // Ages from minutes to days, some unconfigured, some dry, some outdoors.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
      "INSERT INTO plants (name, location, base_interval_days, is_outdoor, water_level, "
      "consecutive_postpones, state, next_action, last_updated_at, created_at) "
      "SELECT 'P' || i, 'office', i % 12, i % 2, i % 101, 0, "
      "CASE i % 9 WHEN 0 THEN 'new' WHEN 1 THEN 'water_now' ELSE 'normal' END, '', "
      "strftime('%Y-%m-%dT%H:%M:%SZ', 'now', '-' || (i % 13) || ' days', "
      "'-' || ((i % 50) * 17) || ' minutes'), '2026-11-01T10:00:00+03:00' FROM n");
  // Read before either model runs, since both write to the same store. It is the input of the
  // second run and the baseline for the last check.
  const std::vector<model::Plant> asStored = store_->ListPlants().value();
  // Both models get the same fixed instant, otherwise their levels would differ by the time
  // between the runs. Five seconds ahead keeps it later than the stamps SQLite has just taken from
  // its own clock.
  const model::Time start = model::Time::Now().Add(std::chrono::seconds(5));
  auto startingModel = [&] {
    Model m = newModel();
    m.services.clock = [start] { return start; };
    return m;
  };
  auto summary = [](const std::vector<model::Plant>& plants) {
    std::vector<std::string> out;
    for (const model::Plant& p : plants) {
      out.push_back(fmt::format("{} {} {} {} {}", p.ID, p.WaterLevel, model::StateText(p.State),
                                p.NextAction, p.LastUpdatedAt.FormatRFC3339()));
    }
    return out;
  };

  Model preloaded = startingModel();
  // PreloadGarden returns the messages ready made. They go through the ordinary update in their
  // order, each on the model the one before it left.
  for (Msg& msg : PreloadGarden(preloaded)) preloaded = send(std::move(preloaded), msg).first;
  ASSERT_FALSE(preloaded.err) << preloaded.err.message();
  // Taken now, because the second run writes to the same rows.
  const std::vector<std::string> storedByPreload = summary(store_->ListPlants().value());

  // The same garden loaded: its writes change nothing the preload left.
  Model loaded = send(startingModel(), plantsLoadedMsg{asStored, {}}).first;
  ASSERT_FALSE(loaded.err) << loaded.err.message();
  EXPECT_EQ(summary(preloaded.plants), summary(loaded.plants));
  EXPECT_EQ(storedByPreload, summary(store_->ListPlants().value()));
  // Guards the comparisons above: if bringing the garden to date had stored nothing, they would
  // hold without proving anything.
  EXPECT_NE(storedByPreload, summary(asStored));
}

TEST_F(DashboardTest, ElapsedLossIsStoredForTheWholeGardenOrNotAtAll) {
  removeSamplePlants();
  const model::Time start = model::Time::Now();
  // More than a day of loss is well past the point where it is worth storing, so all three plants
  // are due for a write.
  const model::Time dayOld = start.Add(-std::chrono::hours(25));
  std::vector<model::Plant> plants;
  for (const char* name : {"Fern", "Ivy", "Moss"}) {
    model::Plant p;
    p.Name = name;
    p.Location = "office";
    p.BaseIntervalDays = 7;
    p.WaterLevel = 80;
    p.LastUpdatedAt = dayOld;
    ASSERT_FALSE(store_->SavePlant(p));
    plants.push_back(p);
  }
  // The stamps are read from the database, not from the model. A row that was written carries the
  // new time, so they show which plants were stored.
  auto storedStamps = [&] {
    std::vector<std::string> stamps;
    for (const model::Plant& p : plants) {
      stamps.push_back(store_->GetPlant(p.ID).value().LastUpdatedAt.FormatRFC3339());
    }
    return stamps;
  };
  const std::vector<std::string> before = storedStamps();

  // A write the database refuses for the last plant: the others must not
  // be stored without it.
  {
    // A trigger belongs to the database file, so one created over this second connection also
    // fires for the store's own writes. The block lets go of the connection before the model runs.
    auto conn = db::Connection::Open(store_->DBPath());
    ASSERT_TRUE(conn.has_value());
    ASSERT_FALSE(
        (*conn)->ExecScript("CREATE TRIGGER refuse BEFORE UPDATE ON plants WHEN NEW.name = 'Moss' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  }
  Model m = newModel();
  m.services.clock = [start] { return start; };
  Model refused = send(m, plantsLoadedMsg{plants, {}}).first;
  EXPECT_TRUE(refused.err);
  // RAISE(ABORT) undoes just the statement that failed. Fern and Ivy keep their old stamps only if
  // the writes made before Moss are rolled back with it.
  EXPECT_EQ(storedStamps(), before);

  {
    auto conn = db::Connection::Open(store_->DBPath());
    ASSERT_TRUE(conn.has_value());
    ASSERT_FALSE((*conn)->ExecScript("DROP TRIGGER refuse;"));
  }
  // m was not changed by the refused load, so the same message can be sent again and now stores
  // all three plants with one stamp.
  Model stored = send(m, plantsLoadedMsg{plants, {}}).first;
  ASSERT_FALSE(stored.err) << stored.err.message();
  EXPECT_EQ(storedStamps(), std::vector<std::string>(3, start.FormatRFC3339()));
}

TEST_F(DashboardTest, RefreshTicksOfAReplacedLoopAreDropped) {
  Model m = newModel("Oslo");
  // A model with a city starts out loading, and a tick would then send no request. Clearing the
  // flag lets the tick below fetch.
  m.weatherLoading = false;

  // A timer on its way cannot be called back, so a restart raises the number from 1 to 2 instead.
  // The old tick still arrives with 1 and is dropped; otherwise two loops would run side by side.
  Cmd restart = restartWeatherRefreshLoop(m);
  EXPECT_EQ(m.weatherRefreshSeq, 2);
  EXPECT_EQ(std::get<weatherRefreshTickMsg>(ticks(restart)[0].second).seq, 2);
  EXPECT_FALSE(send(m, weatherRefreshTickMsg{1}).second);

  auto [fetching, cmd] = send(m, weatherRefreshTickMsg{2});
  EXPECT_TRUE(fetching.weatherLoading);
  EXPECT_NE(find<weatherLoadedMsg>(runCommands(cmd)), nullptr);
  EXPECT_EQ(ticks(cmd).size(), 1u);

  // A request still out: the loop only waits for the next round.
  auto [waiting, rearm] = send(fetching, weatherRefreshTickMsg{2});
  EXPECT_TRUE(runCommands(rearm).empty());
  EXPECT_EQ(ticks(rearm).size(), 1u);

  // Without a city the loop ends and arms nothing. This is not due to the request still out, as
  // the case above did arm a timer.
  fetching.weatherCity = {};
  EXPECT_FALSE(send(fetching, weatherRefreshTickMsg{2}).second);
}

TEST_F(DashboardTest, LocalizedCityIsTakenOnlyAtTheSamePlace) {
  Model m = newModel("Oslo");
  weather::Location renamed = m.weatherCity;
  renamed.Name = "Осло";
  // The limit lies between the two offsets tested: 0.04 degrees of latitude is still the same
  // place, 0.06 is another one.
  renamed.Latitude += 0.04;

  Model taken = send(m, weatherCityLocalizedMsg{renamed, {}}).first;
  EXPECT_EQ(taken.weatherCity.Name, "Осло");
  EXPECT_EQ(taken.settings.cityInput, "Осло");
  // The new name is also written to the settings, so the next start shows it at once.
  EXPECT_EQ(store_->LoadSettings().values.WeatherCity.Name, "Осло");

  weather::Location elsewhere = renamed;
  elsewhere.Name = "Bergen";
  // Counted from the model's city, not from renamed, which is already 0.04 away; adding to that
  // would give 0.10 and test a point far from the limit.
  elsewhere.Latitude = m.weatherCity.Latitude + 0.06;
  EXPECT_EQ(send(m, weatherCityLocalizedMsg{elsewhere, {}}).first.weatherCity.Name, "Oslo");
  // The location here is the one accepted above, so it is the error alone that keeps the old name.
  EXPECT_EQ(send(m, weatherCityLocalizedMsg{renamed, Error::New("offline")}).first.weatherCity.Name,
            "Oslo");
}

TEST_F(DashboardTest, ResizeKeepsTheFocusedPlant) {
  Model m = newModel();
  m.plants.resize(10);
  m = send(m, term::WindowSizeMsg{100, 40}).first;
  ASSERT_EQ(m.grid.visRows, 3);
  m.grid.cursorCol = 2;
  m.grid.cursorRow = 1;
  // Plants fill the grid column by column, so the index is column * rows + row: 2 * 3 + 1 = 7.
  ASSERT_EQ(m.grid.flatIndex(), 7);

  m = send(m, term::WindowSizeMsg{100, 24}).first;
  EXPECT_EQ(m.grid.visRows, 2);
  // With two rows the same index lies elsewhere: 7 = 3 * 2 + 1, column 3 and row 1. Keeping column
  // 2 and row 1 would have moved the focus to plant 5.
  EXPECT_EQ(m.grid.flatIndex(), 7);
  EXPECT_EQ(m.grid.cursorCol, 3);
  EXPECT_EQ(m.grid.viewportCol, 1);  // the focused column is scrolled into view

  m.plants.resize(5);  // fewer plants than the focus: back to the last one
  recalcLayout(m);
  EXPECT_EQ(m.grid.flatIndex(), 4);
  // selectedPlant returns a pointer into m.plants, not a copy, so it must not be kept across a
  // change of that vector.
  EXPECT_EQ(selectedPlant(m), &m.plants[4]);
}

TEST_F(DashboardTest, EffectiveConfigFallsBackToDefaultsWhenNeverFilled) {
  Model m = newModel();
  m.modelCfg = model::ModelConfig{};
  // WaterSoonPercent is not one of the fields that mark a config as filled. Setting it alone
  // leaves the config counted as never filled, and the defaults are used whole.
  m.modelCfg.WaterSoonPercent = 55;  // ignored: the three markers are zero
  EXPECT_DOUBLE_EQ(m.effectiveModelCfg().WaterSoonPercent, model::DefaultConfig().WaterSoonPercent);

  m.modelCfg = model::DefaultConfig();
  // A filled config is used, but passes through NormalizeModelConfig first. The expected value
  // comes from the same function, so the test does not depend on its exact limits.
  m.modelCfg.FallbackTempC = 400;
  EXPECT_DOUBLE_EQ(m.effectiveModelCfg().FallbackTempC,
                   model::NormalizeModelConfig(m.modelCfg).FallbackTempC);
}

}  // namespace
}  // namespace vesk::tui
