#pragma once
// A dashboard on a real store in a temporary directory, with a weather
// service that answers from memory and remembers what it was asked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "term/ansi.hpp"
#include "term/colorprofile.hpp"
#include "term/input.hpp"
#include "term/width.hpp"
#include "tui/commands.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/theme.hpp"
#include "tui/view.hpp"
#include "weather/service.hpp"

namespace vesk::tui::testing {

class FakeWeather : public weather::Service {
 public:
  Result<weather::Conditions> Current(std::stop_token, weather::Deadline,
                                      const weather::Location& loc) const override {
    std::lock_guard lock(mu_);
    calls_.push_back("current " + loc.Name);
    return current;
  }
  Result<std::vector<weather::Location>> SearchCities(std::stop_token, weather::Deadline,
                                                      std::string_view query,
                                                      std::string_view language,
                                                      int count) const override {
    std::lock_guard lock(mu_);
    calls_.push_back("search " + std::string(query) + " " + std::string(language) + " " +
                     std::to_string(count));
    return cities;
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mu_);
    return calls_;
  }

  Result<weather::Conditions> current;
  Result<std::vector<weather::Location>> cities;

 private:
  mutable std::mutex mu_;
  mutable std::vector<std::string> calls_;
};

inline term::KeyMsg key(std::string_view name) {
  std::optional<term::KeyMsg> k = term::ParseKey(name);
  EXPECT_TRUE(k.has_value()) << name;
  return k.value_or(term::KeyMsg{});
}

// The leaves of a command, batches opened.
inline std::vector<Cmd> leaves(const Cmd& cmd) {
  if (cmd.kind() != Cmd::Kind::Batch) return cmd ? std::vector<Cmd>{cmd} : std::vector<Cmd>{};
  return cmd.commands();
}

// The open dialog of each kind, fresh.
inline Dialog dialogOf(Overlay o) {
  switch (o) {
    case Overlay::None: return NoDialog{};
    case Overlay::AddPlant: return PlantFormDialog{PlantFormDialog::Mode::Add, {}};
    case Overlay::EditPlant: return PlantFormDialog{PlantFormDialog::Mode::Edit, {}};
    case Overlay::DeleteConfirm: return DeleteDialog{};
    case Overlay::BackupConfirm: return BackupDialog{};
    case Overlay::WateredEarlier: return EarlierDialog{};
    case Overlay::JournalEntry: return JournalDialog{};
  }
  return NoDialog{};
}

// Each footer, by tab and open dialog, with the hints on it that take a
// click: the hint's key as drawn (the same in both languages) and the key a
// click on it presses, in footer order.
struct FooterClicks {
  const char* name;
  Tab tab;
  Overlay overlay;
  std::vector<std::pair<std::string, std::string>> clicks;
};
inline const std::vector<FooterClicks>& footerClickCases() {
  static const std::vector<FooterClicks> cases = {
      {"plants",
       Tab::Plants,
       Overlay::None,
       {{"a", "a"},
        {"e", "e"},
        {"w", "w"},
        {"s", "s"},
        {"d", "d"},
        {"q", "q"},
        {"W", "W"},
        {"n", "n"},
        {"m", "m"},
        {"u", "u"},
        {"o", "o"},
        {"?", "?"}}},
      {"calendar",
       Tab::Calendar,
       Overlay::None,
       {{"Enter/Space", "enter"}, {"Space", " "}, {"Esc", "esc"}, {"q", "q"}, {"?", "?"}}},
      {"care log", Tab::CareLog, Overlay::None, {{"q", "q"}, {"?", "?"}}},
      {"settings",
       Tab::Settings,
       Overlay::None,
       {{"Space", " "}, {"b", "b"}, {"q", "q"}, {"?", "?"}}},
      {"about", Tab::About, Overlay::None, {{"q", "q"}, {"?", "?"}}},
      {"backup",
       Tab::Settings,
       Overlay::BackupConfirm,
       {{"Enter/y", "enter"}, {"n/Esc", "n"}, {"?", "?"}}},
      // The form types "?" into its fields: no help hint there.
      {"form", Tab::Plants, Overlay::AddPlant, {{"Esc", "esc"}}},
      {"delete", Tab::Plants, Overlay::DeleteConfirm, {{"Esc", "esc"}, {"?", "?"}}},
      {"earlier",
       Tab::Plants,
       Overlay::WateredEarlier,
       {{"Enter", "enter"}, {"Esc", "esc"}, {"?", "?"}}},
      // The journal opens with its text focused, which types "?".
      {"journal",
       Tab::Plants,
       Overlay::JournalEntry,
       {{"Tab", "tab"}, {"Enter", "enter"}, {"Esc", "esc"}}},
  };
  return cases;
}

inline bool isQuit(const Cmd& cmd) { return cmd.kind() == Cmd::Kind::Quit; }

// The messages of every background command in cmd, run here and now.
inline std::vector<Msg> runCommands(const Cmd& cmd) {
  std::vector<Msg> out;
  for (const Cmd& c : leaves(cmd)) {
    if (c.kind() == Cmd::Kind::Run) out.push_back(c.Call());
  }
  return out;
}

// The ticks in cmd, as (delay, message).
inline std::vector<std::pair<std::chrono::nanoseconds, Msg>> ticks(const Cmd& cmd) {
  std::vector<std::pair<std::chrono::nanoseconds, Msg>> out;
  for (const Cmd& c : leaves(cmd)) {
    if (c.kind() == Cmd::Kind::Tick) out.emplace_back(c.delay(), c.Call());
  }
  return out;
}

template <class T>
const T* find(const std::vector<Msg>& msgs) {
  for (const Msg& m : msgs) {
    if (const T* t = std::get_if<T>(&m)) return t;
  }
  return nullptr;
}

inline std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = s.find('\n', start);
    out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

// No escape sequence but colour changes, no control character.
inline bool onlySGR(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b') {
      const std::size_t n = term::EscapeLength(std::string_view(s).substr(i));
      if (!term::ansi::IsSGR(std::string_view(s).substr(i, n))) return false;
      i += n;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
    ++i;
  }
  return true;
}

class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term::SetEastAsianAmbiguous(false);
    term::SetColorProfileDetector([](int) { return term::ColorProfile::TrueColor; });
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-dashboard-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    auto opened = db::Store::Open((dir_ / "data.db").string());
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    store_ = std::move(*opened);
    weather_ = std::make_shared<FakeWeather>();
    weather_->current = weather::Conditions{21.5, 0, 0, false, 3};
  }

  void TearDown() override {
    store_.reset();
    term::SetColorProfileDetector({});
    ApplyTransparentMode(false);
    term::SetEastAsianAmbiguous(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

  // The sample garden again, for a loop whose cases each need it; call as
  // ASSERT_NO_FATAL_FAILURE(freshStore()) so that a store that fails to
  // reopen ends the test instead of leaving the next case a null one.
  void freshStore() {
    TearDown();
    SetUp();
    ASSERT_NE(store_, nullptr);
  }

  // Settings in English with fast boot on and the given [weather_city] name.
  void writeSettings(const std::string& city, const std::string& extra = "") {
    std::ofstream(dir_ / "settings.toml") << "language = \"en\"\nfast_boot = true\n"
                                          << extra << "\n[weather_city]\nname = \"" << city
                                          << "\"\nlatitude = 59.9127\nlongitude = 10.7461\n";
  }

  // The settings file always names a city (its default when none is
  // written), so "" clears it after start-up.
  Model newModel(const std::string& city = "") {
    writeSettings(city);
    Model m = New({.store = store_.get(), .weather = weather_}, false);
    setUpTheme(m);
    if (city.empty()) {
      m.weatherCity = {};
      m.settings.cityInput.clear();
      m.weatherLoading = false;
    }
    return m;
  }

  // The sample garden loaded into a w x h window, in English.
  Model loadedModel(int w = 80, int h = 24) {
    Model m = newModel();
    m = send(std::move(m), term::WindowSizeMsg{w, h}).first;
    for (const Msg& msg : runCommands(loadPlants(store_.get()))) m = send(std::move(m), msg).first;
    return m;
  }

  void removeSamplePlants() {
    auto plants = store_->ListPlants();
    ASSERT_TRUE(plants.has_value());
    for (const auto& p : *plants) ASSERT_FALSE(store_->DeletePlant(p.ID));
  }

  // Raw SQL on the store's file through a connection of its own, for what
  // the store has no call for (triggers that refuse a write, counts); a
  // failing statement fails the test.
  void exec(const std::string& sql) {
    auto conn = db::Connection::Open((dir_ / "data.db").string());
    ASSERT_TRUE(conn.has_value()) << conn.error().message();
    auto r = (*conn)->Exec(sql);
    ASSERT_TRUE(r.has_value()) << sql << ": " << r.error().message();
  }
  // Hands the first row of sql to read; no row or a failure fails the test.
  void firstRow(const std::string& sql, const std::function<void(const db::Row&)>& read) {
    auto conn = db::Connection::Open((dir_ / "data.db").string());
    ASSERT_TRUE(conn.has_value()) << conn.error().message();
    Error err = (*conn)->QueryRow(sql, {}, [&](const db::Row& row) {
      read(row);
      return Error{};
    });
    EXPECT_FALSE(err) << sql << ": " << err.message();
  }
  // The first column of the first row as text ("" for NULL, and on failure).
  std::string queryText(const std::string& sql) {
    std::string out;
    firstRow(sql, [&](const db::Row& row) { out = row.Text(0); });
    return out;
  }
  // The first column of the first row as an integer (-1 on failure).
  int64_t count(const std::string& sql) {
    int64_t n = -1;
    firstRow(sql, [&](const db::Row& row) { n = row.Int64(0); });
    return n;
  }

  static std::pair<Model, Cmd> send(Model m, const Msg& msg) { return Update(std::move(m), msg); }
  // Every command's message handled, and theirs, as the loop would.
  static Model settle(Model m, const Cmd& cmd) {
    std::vector<Msg> msgs = runCommands(cmd);
    for (int round = 0; round < 4 && !msgs.empty(); ++round) {
      std::vector<Msg> next;
      for (const Msg& msg : msgs) {
        auto [after, more] = send(std::move(m), msg);
        m = std::move(after);
        for (Msg& x : runCommands(more)) next.push_back(std::move(x));
      }
      msgs = std::move(next);
    }
    return m;
  }
  // Each key pressed and settled.
  static Model keys(Model m, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      auto [after, cmd] = send(std::move(m), key(name));
      m = settle(std::move(after), cmd);
    }
    return m;
  }
  // The plant with this id takes the focus.
  static Model focus(Model m, int64_t plantID) {
    for (std::size_t i = 0; i < m.plants.size(); ++i) {
      if (m.plants[i].ID != plantID) continue;
      m.grid.cursorRow = static_cast<int>(i) % m.grid.rows();
      m.grid.cursorCol = static_cast<int>(i) / m.grid.rows();
    }
    return m;
  }
  static Model press(Model m, std::string_view name) {
    return Update(std::move(m), key(name)).first;
  }

  std::filesystem::path dir_;
  std::unique_ptr<db::Store> store_;
  std::shared_ptr<FakeWeather> weather_;
};

}  // namespace vesk::tui::testing
