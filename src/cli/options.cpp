/*
 * Turns command-line arguments into a ParseResult, reading them left to right against the options
 * registered with AddBool and AddString, so those calls come before Parse. Parsing stops at the
 * first mistake or request for help, so a caller checks status before it relies on Get or
 * GetString, which look values up by name. Usage is built from the same list of options. Parse
 * leaves the parser unchanged and starts from a fresh result, so one parser can be used again.
 */
#include "cli/options.hpp"

#include <algorithm>

#include "term/width.hpp"

namespace vesk::cli {
namespace {

// An argument quoted in an error is cut to this many terminal cells: the
// system allows 128 KiB in one.
constexpr int kShownCells = 200;

std::string shown(std::string_view arg) { return term::TruncateTerm(arg, kShownCells, "…"); }

// Matches the listed spellings exactly, so "yes", "tRUE" and the empty string are refused. On
// failure out keeps its old value.
bool parseBool(std::string_view text, bool& out) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  if (std::find(std::begin(kTrue), std::end(kTrue), text) != std::end(kTrue)) {
    out = true;
    return true;
  }
  if (std::find(std::begin(kFalse), std::end(kFalse), text) != std::end(kFalse)) {
    out = false;
    return true;
  }
  return false;
}

}  // namespace

// Nothing is taken without a dash: a word there is most often an option
// typed like a command ("vesk status"), and must not end the options
// silently and start the dashboard instead (tests/cli: CommandLineMistakes).
std::string OptionParser::unexpectedArgument(std::string_view word,
                                             std::string_view previous) const {
  std::string error = "unexpected argument: " + shown(word);
  // Only receives parseBool's answer; the hint depends on whether the word reads as a boolean at
  // all.
  bool value = false;
  auto registered = [&](std::string_view name) {
    return std::any_of(options_.begin(), options_.end(),
                       [&](const Option& o) { return o.name == name; });
  };
  // "help" is named apart because Parse handles it without registration. After "--" Parse passes
  // an empty previous, so this is the only hint possible there.
  if (registered(word) || word == "help") {
    error += " (did you mean -" + shown(word) + "?)";
  } else if (size_t start = previous.find_first_not_of('-');
             start != std::string_view::npos && start > 0 &&
             previous.find('=') == std::string_view::npos && registered(previous.substr(start)) &&
             parseBool(word, value)) {
    // "-json false": a value must be joined with "=".
    error += " (did you mean " + shown(previous) + "=" + shown(word) + "?)";
  }
  return error;
}

// Options with a value are in values_ too, with a false that Parse never changes, so Get reads
// false for them even when they were given.
bool ParseResult::Get(std::string_view name) const {
  for (const auto& [key, value] : values_) {
    if (key == name) return value;
  }
  return false;
}

void OptionParser::AddBool(std::string name, std::string help) {
  options_.push_back({std::move(name), std::move(help)});
}

std::optional<std::string> ParseResult::GetString(std::string_view name) const {
  for (const auto& [key, value] : strings_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

void OptionParser::AddString(std::string name, std::string valueName, std::string help) {
  options_.push_back({std::move(name), std::move(help), std::move(valueName)});
}

ParseResult OptionParser::Parse(const std::vector<std::string>& args) const {
  ParseResult result;
  // Each registered name gets an entry up front; a name not found among them later is how Parse
  // recognises an unknown option.
  for (const Option& o : options_) result.values_.emplace_back(o.name, false);

  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The size test catches "" and a lone "-", and keeps arg[1] below in range.
    if (arg.size() < 2 || arg[0] != '-') {
      result.status = ParseResult::Status::Bad;
      result.error =
          unexpectedArgument(arg, i > 0 ? std::string_view(args[i - 1]) : std::string_view());
      return result;
    }
    // At most two dashes are stripped. A third stays in the body and is refused below: "---json"
    // leaves "-json".
    size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) {
      ++i;  // "--" itself is consumed
      if (i < args.size()) {
        result.status = ParseResult::Status::Bad;
        result.error = unexpectedArgument(args[i], {});
        return result;
      }
      break;
    }
    std::string_view body = arg.substr(dashes);
    if (body.empty() || body[0] == '-' || body[0] == '=') {
      result.status = ParseResult::Status::Bad;
      result.error = "bad option syntax: " + shown(arg);
      return result;
    }
    std::string_view name = body;
    std::string_view value;
    bool hasValue = false;
    // Only the first "=" splits, so "-import=a=b" gives the value "a=b". hasValue tells "-json="
    // from "-json", since value is empty in both.
    if (auto eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
      hasValue = true;
    }
    // An option with a value takes the next argument when no "=" gave one,
    // even one starting with a dash: "-import -" reads standard input.
    auto valued = std::find_if(options_.begin(), options_.end(), [&](const Option& o) {
      return !o.valueName.empty() && o.name == name;
    });
    // Must come before the lookup in values_, which holds these names as well and would treat the
    // option as a boolean.
    if (valued != options_.end()) {
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          result.status = ParseResult::Status::Bad;
          result.error = "option needs a value: -" + shown(name);
          return result;
        }
        // Moving i on consumes the argument, so the loop does not read it again as an option.
        value = args[++i];
      }
      // Catches both "-import=" and an empty next argument.
      if (value.empty()) {
        result.status = ParseResult::Status::Bad;
        result.error = "option needs a value: -" + shown(name);
        return result;
      }
      // The last one given wins: "-import a -import b" keeps a single entry holding "b".
      auto stored = std::find_if(result.strings_.begin(), result.strings_.end(),
                                 [&](const auto& kv) { return kv.first == name; });
      if (stored != result.strings_.end()) {
        stored->second = std::string(value);
      } else {
        result.strings_.emplace_back(std::string(name), std::string(value));
      }
      continue;
    }
    auto slot = std::find_if(result.values_.begin(), result.values_.end(),
                             [&](const auto& kv) { return kv.first == name; });
    if (slot == result.values_.end()) {
      // Reached only when no option of that name is registered, so a registered "h" takes
      // precedence. A value is ignored here: "-help=false" still asks for help.
      if (name == "h" || name == "help") {
        result.status = ParseResult::Status::Help;
        return result;
      }
      result.status = ParseResult::Status::Bad;
      // As typed, dashes and all: "-" + name would show --bogus as -bogus.
      result.error = "unknown option: " + shown(arg.substr(0, dashes + name.size()));
      return result;
    }
    // A bare option means true. With "-json=" the empty value goes to parseBool and is refused.
    bool on = true;
    if (hasValue && !parseBool(value, on)) {
      result.status = ParseResult::Status::Bad;
      result.error =
          "invalid value \"" + shown(value) + "\" for -" + shown(name) + ": want true or false";
      return result;
    }
    slot->second = on;
  }
  // Both ways out of the loop leave i at args.size(), so this range is empty.
  result.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return result;
}

std::string OptionParser::Usage() const {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Option& o : options_) {
    rows.emplace_back("-" + o.name + (o.valueName.empty() ? "" : " " + o.valueName), o.help);
  }
  rows.emplace_back("-h, -help", "print this help");
  // The help row is added before measuring, so it counts towards the column width. With "-h,
  // -help" (9) as the longest, "-json" (5) is followed by 9 - 5 + 3 = 7 spaces.
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());

  std::string out = "Usage: " + program_ + " [options]\n\nOptions:\n";
  for (const auto& [left, help] : rows) {
    out += "  ";
    out += left;
    out.append(width - left.size() + 3, ' ');
    out += help;
    out += '\n';
  }
  return out;
}

}  // namespace vesk::cli
