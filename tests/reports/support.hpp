#pragma once
// A data directory of its own with an open store emptied of its sample
// plants, the plants a test adds, and a report run against the store.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "base/error.hpp"
#include "db/store.hpp"
#include "model/time.hpp"
#include "term/width.hpp"

namespace vesk::reports::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-reports-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
    std::filesystem::remove_all(dir_);
    auto opened = db::Store::Open((dir_ / "data.db").string());
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    store_ = std::move(*opened);
    auto plants = store_->ListPlants();
    ASSERT_TRUE(plants.has_value());
    for (const auto& p : *plants) ASSERT_FALSE(store_->DeletePlant(p.ID));
  }
  void TearDown() override {
    store_.reset();
    term::SetEastAsianAmbiguous(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

  // A plant last brought up to date now, stored.
  model::Plant& add(std::string name, double level, int interval, bool outdoor = false,
                    std::string state = "normal", std::string location = "office") {
    model::Plant p;
    p.Name = std::move(name);
    p.Location = std::move(location);
    p.BaseIntervalDays = interval;
    p.IsOutdoor = outdoor;
    p.WaterLevel = level;
    p.State = *model::ParseState(state);
    p.LastUpdatedAt = model::Time::Now();
    EXPECT_FALSE(store_->SavePlant(p));
    saved_.push_back(p);
    return saved_.back();
  }

  // What one of the reports prints for the store.
  std::string run(Error (*report)(std::ostream&, db::Store&)) {
    std::ostringstream out;
    Error err = report(out, *store_);
    EXPECT_FALSE(err) << err.message();
    return out.str();
  }

  std::filesystem::path dir_;
  std::unique_ptr<db::Store> store_;
  std::deque<model::Plant> saved_;  // a deque: add's references stay valid
};

}  // namespace vesk::reports::testing
