/*
 * Runs lists of command-line arguments through a real option parser and compares the status, the
 * exact error text, the option values and the leftover words. Two tests are tables of rows that
 * share one parser per test, so a parse must not depend on the rows before it. The usage checks
 * compare the whole help text, spaces included, so any change to wording, order or column width
 * shows up here. Option values are read only from results with status Ok.
 */
#include "cli/options.hpp"

#include <gtest/gtest.h>

namespace vesk::cli {
namespace {

// Builds a new parser on each call, so the test that adds a string option cannot affect the
// others. The order of these calls matters, because the usage test expects the same order in the
// help text. Help is not registered here, yet -h and -help must work.
OptionParser parser() {
  OptionParser p("vesk");
  p.AddBool("version", "print version");
  p.AddBool("status", "print status table");
  p.AddBool("json", "print data as JSON");
  return p;
}

TEST(OptionParser, ParsesTheBooleanOptionRules) {
  using S = ParseResult::Status;
  // The error defaults to empty and is compared for every row, so a row without one also asserts
  // that an Ok or Help result carries no message.
  struct Case {
    std::vector<std::string> args;
    S status;
    std::vector<std::string> on;  // options that must read true; the rest false
    std::vector<std::string> rest;
    std::string error = "";
  } cases[] = {
      {{}, S::Ok, {}, {}},
      {{"-status"}, S::Ok, {"status"}, {}},
      {{"--status", "-json"}, S::Ok, {"status", "json"}, {}},
      {{"-status=true", "--json=false"}, S::Ok, {"status"}, {}},
      {{"-status", "-status=0"}, S::Ok, {}, {}},  // the last one wins
      {{"-json=T", "-status=1"}, S::Ok, {"json", "status"}, {}},
      // Nothing is taken without a dash; a bool takes no separate value.
      {{"-status", "false", "-json"},
       S::Bad,
       {},
       {},
       "unexpected argument: false (did you mean -status=false?)"},
      {{"--json", "1"}, S::Bad, {}, {}, "unexpected argument: 1 (did you mean --json=1?)"},
      {{"-json=true", "0"}, S::Bad, {}, {}, "unexpected argument: 0"},
      {{"status"}, S::Bad, {}, {}, "unexpected argument: status (did you mean -status?)"},
      {{"-json", "help"}, S::Bad, {}, {}, "unexpected argument: help (did you mean -help?)"},
      {{"word", "-version"}, S::Bad, {}, {}, "unexpected argument: word"},
      {{"-", "-json"}, S::Bad, {}, {}, "unexpected argument: -"},
      {{"--", "-json"}, S::Bad, {}, {}, "unexpected argument: -json"},
      {{"-json", "--"}, S::Ok, {"json"}, {}},
      {{"-h"}, S::Help, {}, {}},
      {{"--help"}, S::Help, {}, {}},
      {{"-status", "-help=false"}, S::Help, {}, {}},
      {{"-stat"}, S::Bad, {}, {}, "unknown option: -stat"},
      {{"--bogus"}, S::Bad, {}, {}, "unknown option: --bogus"},  // as typed
      {{"--bogus=1"}, S::Bad, {}, {}, "unknown option: --bogus"},
      {{"-Status"}, S::Bad, {}, {}, "unknown option: -Status"},
      {{"-json", "-x=1"}, S::Bad, {}, {}, "unknown option: -x"},
      {{"---json"}, S::Bad, {}, {}, "bad option syntax: ---json"},
      {{"-=true"}, S::Bad, {}, {}, "bad option syntax: -=true"},
      {{"-json=yes"}, S::Bad, {}, {}, "invalid value \"yes\" for -json: want true or false"},
      {{"-json="}, S::Bad, {}, {}, "invalid value \"\" for -json: want true or false"},
  };
  // One parser serves all rows, which also checks that values do not carry over: the row with
  // -status=1 turns status on, and the later row with -json and -- must read it as false.
  OptionParser p = parser();
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ParseResult r = p.Parse(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.error);
    // After Bad or Help only the status and the error count, so what those rows list for options
    // and leftover words is never compared.
    if (c.status != S::Ok) continue;
    for (const char* name : {"version", "status", "json"}) {
      // Every registered option is checked, not just those named in the row. For -status -status=0
      // the list is empty, so status must read false although it was first switched on.
      bool want = std::find(c.on.begin(), c.on.end(), name) != c.on.end();
      EXPECT_EQ(r.Get(name), want) << name;
    }
    EXPECT_EQ(r.rest, c.rest);
  }
}

TEST(OptionParser, UsageListsOptionsInRegistrationOrder) {
  // Descriptions line up three spaces after the longest left part. Here that is "-h, -help" with 9
  // characters, so "-version" with 8 gets four spaces.
  EXPECT_EQ(parser().Usage(),
            "Usage: vesk [options]\n"
            "\n"
            "Options:\n"
            "  -version    print version\n"
            "  -status     print status table\n"
            "  -json       print data as JSON\n"
            "  -h, -help   print this help\n");
}

}  // namespace
}  // namespace vesk::cli

namespace vesk::cli {
namespace {

TEST(OptionParser, OptionsWithAValueTakeItInEitherForm) {
  using S = ParseResult::Status;
  // The optional keeps "not given" apart from a given value. Only the Ok rows have file, json and
  // rest compared; in the Bad rows they merely fill the places before the error text.
  struct Case {
    std::vector<std::string> args;
    S status;
    std::optional<std::string> file;
    bool json = false;
    std::vector<std::string> rest = {};
    std::string error = "";
  } cases[] = {
      {{}, S::Ok, std::nullopt},
      {{"-import", "garden.json"}, S::Ok, "garden.json"},
      {{"--import", "garden.json", "-json"}, S::Ok, "garden.json", true},
      {{"-import=garden.json"}, S::Ok, "garden.json"},
      {{"--import=a=b.json"}, S::Ok, "a=b.json"},
      // The next argument is the value whatever it looks like.
      {{"-import", "-"}, S::Ok, "-"},
      {{"-import", "-json"}, S::Ok, "-json"},
      {{"-import", "a", "-import", "b"}, S::Ok, "b"},
      // The value is taken; a word after it is not.
      {{"-import", "a", "word"}, S::Bad, std::nullopt, false, {}, "unexpected argument: word"},
      {{"-import"}, S::Bad, std::nullopt, false, {}, "option needs a value: -import"},
      {{"-json", "--import="}, S::Bad, std::nullopt, false, {}, "option needs a value: -import"},
  };
  OptionParser p = parser();
  // Added after the three booleans and before any parsing, so the rows can mix both kinds and the
  // usage text below has -import last among the registered options.
  p.AddString("import", "FILE", "replace the garden with an exported one");
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ParseResult r = p.Parse(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.error);
    if (c.status != S::Ok) continue;
    EXPECT_EQ(r.GetString("import"), c.file);
    // Shows whether -json was taken as an option or as a value: in -import -json it becomes the
    // file name, so json must stay false.
    EXPECT_EQ(r.Get("json"), c.json);
    EXPECT_EQ(r.rest, c.rest);
  }
  // The longer left part "-import FILE", 12 characters, moves every description to the right:
  // "-version" is now followed by seven spaces. The help line stays last even though -import was
  // registered later.
  EXPECT_EQ(p.Usage(),
            "Usage: vesk [options]\n"
            "\n"
            "Options:\n"
            "  -version       print version\n"
            "  -status        print status table\n"
            "  -json          print data as JSON\n"
            "  -import FILE   replace the garden with an exported one\n"
            "  -h, -help      print this help\n");
}

}  // namespace
}  // namespace vesk::cli
