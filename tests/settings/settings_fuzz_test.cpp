// Random and mutated settings files into the reader: every call ends, and
// gives either a record whose values the rules hold or an error.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "db/settings.hpp"
#include "db/settings_toml.hpp"

namespace vesk::db {
namespace {

// Feeds generated text to the settings reader, partly random characters from this alphabet and
// partly the rendered default file damaged by mutate. Text that is refused must come with a
// message. Text that is accepted is turned into settings, checked against the limits, then
// rendered, read and rendered again to show that nothing shifts. The generator has a fixed seed,
// so a failure can be repeated.
const std::string kAlphabet =
    "[]{}='\"\\.,#\n\t 0123456789eE+-_:TZabcdefilnrstu\x01\x7f\xff\xc3\xa9";
// Values that strain type and range handling: 9223372036854775808 is one more than a signed 64-bit
// integer holds, 400 is valid TOML but above the 365-day limit, and TOML forbids the leading zero
// in 07.
const char* const kValues[] = {"1e999",       "nan",
                               "-inf",        "9223372036854775808",
                               "0x7fffffff",  "'text'",
                               "true",        "[1, [2, [3]]]",
                               "{ a = 1 }",   "1979-05-27T07:32:00Z",
                               "\"\\uD800\"", "-0",
                               "400",         "07"};

// Applies 1 to 8 random edits. It stops early once the text is empty, because taking a remainder
// by a size of zero is undefined.
std::string mutate(std::string text, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    size_t at = rng() % text.size();
    switch (rng() % 5) {
      case 0: text[at] = kAlphabet[rng() % kAlphabet.size()]; break;
      case 1: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
      case 2: text.erase(at, 1 + rng() % 16); break;
      case 3:
        text.insert(at, text.substr(rng() % text.size(), rng() % 64));  // a repeated piece
        break;
      default: {
        // Swaps the value of the next assignment. With at = 0 in "fast_boot = false\n", eq is 9
        // and end is 17, so the 5 characters from 12 are replaced. If no full assignment follows,
        // the edit is spent without a change.
        size_t eq = text.find(" = ", at);
        if (eq == std::string::npos) break;
        size_t end = text.find('\n', eq);
        if (end == std::string::npos) break;
        text.replace(eq + 3, end - eq - 3, kValues[rng() % std::size(kValues)]);
      }
    }
  }
  return text;
}

TEST(SettingsReaderFuzz, RandomAndMutatedFilesGiveNormalisedSettingsOrAnError) {
  std::mt19937 rng(1215);
  const std::string base = renderSettingsFile(fileFromSettings(defaultAppSettings()));
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // One round in four, 750 of the 3000, is pure noise; the others start from a valid file and so
    // get deeper into the reader.
    if (round % 4 == 0) {
      size_t len = rng() % 300;
      for (size_t i = 0; i < len; ++i) text += kAlphabet[rng() % kAlphabet.size()];
    } else {
      text = mutate(base, rng);
    }
    Result<settingsFile> parsed = decodeSettingsTOML(text, "fuzz.toml");
    if (!parsed) {
      EXPECT_FALSE(parsed.error().message().empty());
      continue;
    }
    ++decoded;
    AppSettings s = settingsFromFile(*parsed);
    EXPECT_TRUE(s.DefaultIntervalDays >= 1 && s.DefaultIntervalDays <= 365) << text;
    EXPECT_TRUE(s.WeatherRefreshMinutes >= 1 && s.WeatherRefreshMinutes <= 1440) << text;
    EXPECT_TRUE(s.Language == model::Language::English || s.Language == model::Language::Russian)
        << text;
    // What was read writes out again and reads back the same.
    std::string again = renderSettingsFile(fileFromSettings(s));
    Result<settingsFile> reread = decodeSettingsTOML(again, "again.toml");
    ASSERT_TRUE(reread.has_value()) << reread.error().message() << "\n" << text;
    EXPECT_EQ(renderSettingsFile(fileFromSettings(settingsFromFile(*reread))), again);
    // Stops at the first bad input instead of reporting thousands.
    if (HasFailure()) return;
  }
  // Without this, a reader that refused everything would pass.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace vesk::db
