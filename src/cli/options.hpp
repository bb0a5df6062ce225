#pragma once
// Boolean command-line options, in the classic single-dash style:
//   -name, --name, -name=true, -name=false (also 1/0, t/f and upper-case forms).
// No argument without a dash is taken: a word ("status", "-" alone, anything
// after "--") is an error, with a hint when it names an option.
// -h and -help ask for the usage unless an option of that name is registered.
//
// Options with a value (AddString) take it after an equals sign or as the next
// argument, whatever it looks like: -import FILE, -import=FILE, --import -.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::cli {

struct ParseResult {
  enum class Status { Ok, Help, Bad };
  Status status = Status::Ok;
  std::string error;              // why parsing failed, for Status::Bad
  std::vector<std::string> rest;  // always empty: every argument must be an option

  // The value of a registered option; unknown names read as false.
  bool Get(std::string_view name) const;

  // The value of an option with a value; nullopt when it was not given.
  std::optional<std::string> GetString(std::string_view name) const;

 private:
  friend class OptionParser;
  std::vector<std::pair<std::string, bool>> values_;
  std::vector<std::pair<std::string, std::optional<std::string>>> strings_;
};

class OptionParser {
 public:
  explicit OptionParser(std::string program) : program_(std::move(program)) {}

  // Registers a boolean option, false unless given; the usage lists options in
  // the order they were added.
  void AddBool(std::string name, std::string help);

  // Registers an option that takes a value; valueName stands for it in the
  // usage ("-import FILE"). The usage keeps the order of all Add calls.
  void AddString(std::string name, std::string valueName, std::string help);

  // args excludes the program name.
  ParseResult Parse(const std::vector<std::string>& args) const;

  std::string Usage() const;

 private:
  struct Option {
    std::string name;
    std::string help;
    std::string valueName;  // empty for a boolean option
  };
  std::string unexpectedArgument(std::string_view word, std::string_view previous) const;

  std::string program_;
  std::vector<Option> options_;
};

}  // namespace vesk::cli
