#pragma once
// The dashboard over the sample garden in a data directory of its own, loaded
// and sized as after start-up, in English on a true-colour terminal.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "db/store.hpp"
#include "term/colorprofile.hpp"
#include "term/input.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"

namespace vesk::bench {

struct Dashboard {
  std::filesystem::path dir;
  std::unique_ptr<db::Store> store;
  tui::Model model;

  // `extraLogEntries` watering entries are added to the sample care log first.
  Dashboard(const std::string& name, int width, int height, int extraLogEntries = 0) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("vesk-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.toml") << "language = \"en\"\nfast_boot = true\n";
    store = std::move(db::Store::Open((dir / "data.db").string()).value());
    auto plants = store->ListPlants();
    for (int i = 0; i < extraLogEntries; ++i) {
      // A lost row only thins the log; the benchmarks that need it check its size.
      (void)store->AddCareLog((*plants)[i % plants->size()].ID, "watered",
                              "Полив нормальный (внесено 2л воды)", vesk::model::Time::Now());
    }
    term::SetColorProfileDetector([](int) { return term::ColorProfile::TrueColor; });
    model = tui::New({.store = store.get()}, false);
    tui::setUpTheme(model);
    model.weatherLoading = false;
    auto log = store->AllCareLog(tui::kCareLogLimit);
    model = tui::Update(std::move(model), tui::plantsLoadedMsg{*plants, {}}).first;
    model = tui::Update(std::move(model), tui::careLogLoadedMsg{*log, {}}).first;
    model = tui::Update(std::move(model), term::WindowSizeMsg{width, height}).first;
  }
  ~Dashboard() {
    store.reset();
    std::filesystem::remove_all(dir);
  }
  Dashboard(const Dashboard&) = delete;
  Dashboard& operator=(const Dashboard&) = delete;
};

}  // namespace vesk::bench
