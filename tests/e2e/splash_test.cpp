// The start-up splash and the About screen as a user meets them in a real
// terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

const std::string kTitle = "Панель статуса растений";
const std::string kPlantsFooter = "a добавить";
const std::string kAboutFooter = "перейти к вкладке";

bool startWithSplash(Session& s) {
  s.WriteSettings(SettingsTOML(s.Weather().URL(), /*fastBoot=*/false));
  return s.Start();
}

TEST(Splash, PlaysThenGivesWayToThePlantsTabAndIgnoresOtherKeys) {
  Session s;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(startWithSplash(s));
  ASSERT_TRUE(s.WaitFor(kTitle));
  EXPECT_EQ(s.Screen().find(kPlantsFooter), std::string::npos);
  // Keys that would switch tabs or open a dialog do nothing meanwhile (the
  // letters apart, each after a key that is not one, so none is read as text).
  s.Keys({"a", "Tab", "5", "Tab", "3"});
  ASSERT_TRUE(s.WaitFor(kPlantsFooter));
  ASSERT_TRUE(s.WaitForGone(kTitle));
  // For the record only (about 3.3 s expected), never asserted.
  RecordProperty("splash_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count()));
  ASSERT_TRUE(s.WaitForExactFrame());
  EXPECT_EQ(s.Screen().find(kAboutFooter), std::string::npos);
  EXPECT_TRUE(s.Running());
}

TEST(Splash, EnterSkipsItAndKeysWorkAtOnce) {
  Session s;
  ASSERT_TRUE(startWithSplash(s));
  ASSERT_TRUE(s.WaitFor(kTitle));
  // "5" right behind Enter is ignored unless Enter ended the splash first.
  s.Keys({"Enter", "5"});
  ASSERT_TRUE(s.WaitFor(kAboutFooter));
}

TEST(Splash, QuitWorksDuringIt) {
  Session s;
  ASSERT_TRUE(startWithSplash(s));
  ASSERT_TRUE(s.WaitFor(kTitle));
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(About, ShowsTheVersionOverAMovingPattern) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor(kPlantsFooter));
  s.Key("5");
  ASSERT_TRUE(s.WaitFor("vesk (v0.1.1)"));
  ASSERT_TRUE(s.WaitFor(kAboutFooter));
  const std::vector<std::string> first = s.Rows();
  EXPECT_TRUE(s.WaitUntil([&] { return s.Rows()[0] != first[0]; })) << Numbered(first);
  // Back on the plants tab the pattern is gone and the screen holds still.
  s.Key("1");
  ASSERT_TRUE(s.WaitFor(kPlantsFooter));
  ASSERT_TRUE(s.WaitForExactFrame());
}

}  // namespace
}  // namespace vesk::e2e
