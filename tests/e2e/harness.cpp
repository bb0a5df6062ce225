#include "e2e/harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/time.hpp"
#include "term/width.hpp"

namespace vesk::e2e {

namespace {

using namespace std::chrono_literals;

// Generous: a loaded 2-core machine can be slow, and these limits only stop a
// hang.
constexpr auto kWaitLimit = 20s;
// A poll that looks at the screen starts a tmux process, so this also limits how many processes a
// long wait creates.
constexpr auto kPollEvery = 40ms;

// Inside single quotes the shell takes everything literally except a single quote. That one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Together with the process id this gives each session its own tmux socket name, also when several
// live in one process.
std::atomic<int> sessionCounter{0};

}  // namespace

// A file that cannot be opened reads as an empty string, which TerminalProblems relies on to
// notice a missing record.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a program to its end and returns its exit status with stdout and stderr mixed in one
// string. The output is drained before waitpid, since a child blocked on a full pipe would never
// exit.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env) {
  ProcessResult result;
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copies that dup2 makes as
  // 1 and 2 lose the flag and stay open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  // Nothing of the test process (server sockets, pipes) leaks into tmux.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  // The program is looked up in this process's PATH, not in the one passed in env. The error comes
  // back as the return value.
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    result.output = "cannot start " + argv[0];
    return result;
  }
  char buf[4096];
  // Read reports the end only when every write end is closed, so the parent had to close its own
  // copy first. An interrupted read is tried again.
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      result.output.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit code, so status keeps its initial value.
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  return result;
}

// ---------------------------------------------------------------- weather

WeatherServer::WeatherServer() {
  // One request per connection: a lingering keep-alive would hold stop().
  server_.set_keep_alive_max_count(1);
  // One handler takes every GET path and leaves the routing to serve, so requests to unexpected
  // paths are counted too.
  server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    serve(req, res, req.path);
  });
  // The system picks a free port, so servers of several sessions can run side by side.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) ADD_FAILURE() << "the weather server cannot listen on 127.0.0.1";
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() before the loop runs would be lost and the join would hang.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  // Nobody can ask for the URL before the constructor returns, so setting the bodies after the
  // server is up is early enough.
  SetForecast(18.5, 2);
  SetSearchBody(R"({"results":[]})");
}

WeatherServer::~WeatherServer() {
  {
    // Requests held by Mode::Hang wait on changed_. They must see stopping_ and finish, or
    // stopping the server and joining its thread would wait for them forever.
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string WeatherServer::URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

void WeatherServer::SetMode(Mode mode) {
  {
    std::lock_guard lock(mu_);
    mode_ = mode;
  }
  // Wakes held requests, which then answer by the new mode and with the body set at that moment. A
  // test can therefore change the forecast while a request hangs.
  changed_.notify_all();
}

void WeatherServer::SetForecast(double temperatureC, int weatherCode, double prevDayMM,
                                const std::string& timezone) {
  // Today is taken in the forecast's own time zone, since near midnight the UTC date can differ. A
  // zone that fails to load falls back to UTC dates.
  model::Zone zone = model::Zone::UTC();
  if (auto loaded = model::Zone::Load(timezone); loaded.has_value()) zone = *loaded;
  model::Time today = model::Time::Now().In(zone);
  // Doubled braces are fmt's escape for one brace. The daily arrays run in parallel: if today is
  // 2026-01-05 and prevDayMM is 12, the dates are 2026-01-04 and 2026-01-05 with rain 12 and 0.
  SetForecastBody(fmt::format(
      R"({{"latitude":55.75,"longitude":37.62,"timezone":"{}",)"
      R"("current":{{"time":"{}T12:00","temperature_2m":{},"precipitation":0,"weather_code":{}}},)"
      R"("daily":{{"time":["{}","{}"],"precipitation_sum":[{},0]}}}})",
      timezone, today.DateString(), temperatureC, weatherCode, today.AddDays(-1).DateString(),
      today.DateString(), prevDayMM));
}

void WeatherServer::SetForecastBody(std::string body) {
  std::lock_guard lock(mu_);
  forecastBody_ = std::move(body);
}

void WeatherServer::SetSearchBody(std::string body) {
  std::lock_guard lock(mu_);
  searchBody_ = std::move(body);
}

// Counts requests since the server started, including those that failed or still hang.
int WeatherServer::Requests(const std::string& path) const {
  std::lock_guard lock(mu_);
  auto it = requests_.find(path);
  return it == requests_.end() ? 0 : it->second;
}

bool WeatherServer::WaitForRequests(const std::string& path, int n,
                                    std::chrono::milliseconds limit) {
  // The count is a total, so n requests that came before this call satisfy it at once.
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, limit, [&] {
    auto it = requests_.find(path);
    return it != requests_.end() && it->second >= n;
  });
}

void WeatherServer::serve(const httplib::Request& req, httplib::Response& res,
                          const std::string& path) {
  std::unique_lock lock(mu_);
  // The request is recorded before it may block, so a test can see that a hanging request has
  // arrived.
  ++requests_[path];
  if (path == "/v1/search" && req.has_param("name"))
    searchNames_.push_back(req.get_param_value("name"));
  changed_.notify_all();
  // Waiting releases the mutex; otherwise SetMode could never take it to end the hang.
  changed_.wait(lock, [&] { return mode_ != Mode::Hang || stopping_; });
  if (stopping_ || mode_ == Mode::Fail) {
    res.status = 503;
    res.set_content(R"({"error":true,"reason":"down for the test"})", "application/json");
    return;
  }
  if (path == "/v1/forecast") {
    res.set_content(forecastBody_, "application/json");
  } else if (path == "/v1/search") {
    res.set_content(searchBody_, "application/json");
  } else {
    res.status = 404;
  }
}

std::vector<std::string> WeatherServer::SearchNames() const {
  std::lock_guard lock(mu_);
  return searchNames_;
}

std::string SettingsTOML(const std::string& weatherURL, bool fastBoot, const std::string& extra,
                         const std::string& language) {
  std::string out = "language = '" + language + "'\n";
  out += fmt::format("fast_boot = {}\n", fastBoot ? "true" : "false");
  // The extra lines must come before the table header: in TOML, a key such as week_start written
  // after [weather_api] would belong to that table.
  out += extra;
  if (!extra.empty() && extra.back() != '\n') out += '\n';
  out += "\n[weather_api]\n";
  // Both services share one base address, and the server tells them apart by the request path.
  out += "geocoding_url = '" + weatherURL + "'\n";
  out += "forecast_url = '" + weatherURL + "'\n";
  return out;
}

// ---------------------------------------------------------------- session

Session::Session(SessionOptions options)
    : width_(options.width), height_(options.height), options_(std::move(options)) {
  // mkdtemp replaces the X characters in place, so afterwards the string holds the real directory
  // name.
  std::string pattern = (fs::temp_directory_path() / "vesk-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  root_ = pattern;
  // A home given by the caller is not under root_ and outlives the session. Its settings count as
  // written, so the defaults never overwrite them.
  home_ = options_.home.empty() ? root_ / "home" : options_.home;
  settingsWritten_ = !options_.home.empty();
  run_ = root_ / "run";
  fs::create_directories(home_);
  fs::create_directories(run_);
  socket_ = fmt::format("vesk-e2e-{}-{}", ::getpid(), sessionCounter++);

  // Bound but never listening: connections to it are refused.
  closedPortFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, which lets the system choose one; getsockname then tells which it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(closedPortFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    ::getsockname(closedPortFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    closedPort_ = ntohs(addr.sin_port);
  }
}

Session::~Session() {
  // The server goes first, so the program is not left running in a directory that is being
  // removed.
  if (started_) tmux({"kill-server"});
  if (closedPortFd_ >= 0) ::close(closedPortFd_);
  // With an error code, remove_all reports a failed removal without throwing out of the
  // destructor.
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

ProcessResult Session::tmux(std::vector<std::string> args) {
  // The empty config and the private socket keep the user's tmux settings and running sessions out
  // of the test; -u makes tmux treat the terminal as UTF-8.
  std::vector<std::string> argv = {"tmux", "-u", "-f", "/dev/null", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home_.string(),
                           "LANG=" + options_.lang, "TMUX_TMPDIR=" + run_.string()});
}

void Session::WriteSettings(const std::string& toml) {
  fs::create_directories(DataDir());
  writeFile(SettingsPath(), toml);
  settingsWritten_ = true;
}

std::string Session::ReadSettings() const { return readFile(SettingsPath()); }

ProcessResult Session::SQL(const std::string& sql) {
  // sqlite3 creates a missing database file but not its directory.
  fs::create_directories(DataDir());
  return RunProcess({"sqlite3", "-batch", DBPath().string(), sql},
                    {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home_.string()});
}

std::string Session::binary() {
  if (!options_.binary.empty()) return options_.binary;
  const char* fromEnv = std::getenv("VESK_BINARY");
  if (fromEnv == nullptr || *fromEnv == '\0') {
    ADD_FAILURE() << "VESK_BINARY is not set";
    return "";
  }
  return fromEnv;
}

bool Session::settingsAreLocal() {
  // Default settings are written only if the test wrote none, so WriteSettings has to come before
  // the first run to take effect there.
  if (!settingsWritten_) WriteSettings(SettingsTOML(weather_.URL()));
  std::string settings = ReadSettings();
  // This compares text, not parsed TOML: the addresses must be in single quotes and spelled as
  // SettingsTOML writes them.
  if (settings.find("[weather_api]") == std::string::npos ||
      settings.find("geocoding_url = 'http://127.0.0.1:") == std::string::npos ||
      settings.find("forecast_url = 'http://127.0.0.1:") == std::string::npos) {
    ADD_FAILURE() << "the settings must point the weather service at 127.0.0.1:\n" << settings;
    return false;
  }
  return true;
}

std::vector<std::string> Session::environment() const {
  // Any proxy lookup lands on a port nobody listens on, so a build that
  // ignored the configured service would still stay offline.
  std::string proxy = fmt::format("http://127.0.0.1:{}", closedPort_);
  // NO_PROXY exempts the loopback address, so the test's own weather server is still reached
  // directly.
  std::vector<std::string> env = {"HOME=" + home_.string(), "LANG=" + options_.lang,
                                  "TERM=" + options_.term,  "PATH=/usr/local/bin:/usr/bin:/bin",
                                  "http_proxy=" + proxy,    "https_proxy=" + proxy,
                                  "ALL_PROXY=" + proxy,     "NO_PROXY=127.0.0.1,localhost"};
  if (!options_.colorterm.empty()) env.push_back("COLORTERM=" + options_.colorterm);
  return env;
}

ProcessResult Session::RunVesk(const std::vector<std::string>& args) {
  std::string program = binary();
  if (program.empty() || !settingsAreLocal()) return {};
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, environment());
}

bool Session::Start() {
  std::string program = binary();
  if (program.empty() || !settingsAreLocal()) return false;

  // The shell records the terminal settings around the run and the exit
  // status (written whole, so a reader never sees half of it), then keeps
  // the pane alive: tmux hides the cursor of a dead pane.
  std::string script =
      "stty -g > \"$0/stty.before\"; \"$@\"; s=$?; stty -g > \"$0/stty.after\"; "
      "echo $s > \"$0/status.tmp\"; mv \"$0/status.tmp\" \"$0/status\"; exec sleep 3600";
  // With set -m the program is a job of its own. A stop by Ctrl+Z returns 128 plus the signal
  // number, 148 for SIGTSTP on Linux; the shell then prints its notice, waits for Enter, resumes
  // the job with fg and takes the status again.
  if (options_.jobControl) {
    script =
        "set -m; stty -g > \"$0/stty.before\"; \"$@\"; s=$?; if [ $s -ge 128 ]; then echo '[vesk "
        "stopped]'; "
        "read line; fg; s=$?; fi; stty -g > \"$0/stty.after\"; "
        "echo $s > \"$0/status.tmp\"; mv \"$0/status.tmp\" \"$0/status\"; exec sleep 3600";
  }
  // env -i drops what tmux would add, so the program sees exactly the variables of environment().
  std::string command = "exec env -i";
  for (const auto& e : environment()) command += " " + shellQuote(e);
  // The word after the script becomes $0, here the run directory; the program and its arguments
  // become "$@". Each is quoted because tmux hands the whole command to a shell.
  command += std::string(options_.jobControl ? " /bin/bash" : " /bin/sh") + " -c " +
             shellQuote(script) + " " + shellQuote(run_.string()) + " " + shellQuote(program);
  for (const auto& a : options_.args) command += " " + shellQuote(a);

  // remain-on-exit is set before the pane exists, so even a shell that dies
  // at once leaves its screen to read.
  ProcessResult r = tmux({"start-server", ";", "set-option", "-g", "remain-on-exit", "on", ";",
                          "new-session", "-d", "-s", "vesk", "-c", home_.string(), "-x",
                          std::to_string(width_), "-y", std::to_string(height_), command});
  // Set before the check: the tmux server may be up even if the session was not created, and the
  // destructor must end it.
  started_ = true;
  if (r.status != 0) {
    ADD_FAILURE() << "tmux did not start: " << r.output;
    return false;
  }
  // True means only that the pane was launched; the caller still waits for the program's screen.
  return true;
}

void Session::Keys(const std::vector<std::string>& names) {
  // Different characters that reach vesk in one read are typed text, never
  // commands (as when pasted), and no pause between two of them holds on a
  // slow machine. So a character different from the one before it (in this
  // call, or sent last with no wait since) is refused: the test waits for
  // the first one's effect on screen before it sends the second.
  auto character = [](const std::string& n) { return n.size() == 1 || n == "Space"; };
  // Starting from the last call's character catches pairs split over two calls. "j" then "j"
  // passes, "j" then "m" is refused, and "Tab" then "l" passes because a named key clears the
  // memory.
  std::string previous = unseenCharacter_;
  for (const std::string& name : names) {
    if (character(name) && !previous.empty() && name != previous) {
      ADD_FAILURE() << "key \"" << name << "\" sent right after \"" << previous
                    << "\": wait for the effect of \"" << previous
                    << "\" first, or the two may arrive as one burst of text";
      return;
    }
    previous = character(name) ? name : "";
  }
  // The whole list is checked before anything is sent, so a refused call sends no key at all.
  std::vector<std::string> args = {"send-keys", "-t", "vesk"};
  args.insert(args.end(), names.begin(), names.end());
  tmux(args);
  unseenCharacter_ = previous;
}

void Session::Type(const std::string& literal) {
  unseenCharacter_.clear();  // typed text is one burst on purpose
  // With -l tmux takes no key names, so "Enter" would arrive as five letters.
  tmux({"send-keys", "-t", "vesk", "-l", literal});
}

void Session::SendHex(const std::string& hexBytes) {
  unseenCharacter_.clear();  // an escape sequence ends any run of characters
  // The bytes come as hex pairs separated by spaces, such as "1b 5b 41".
  std::vector<std::string> args = {"send-keys", "-t", "vesk", "-H"};
  std::istringstream in(hexBytes);
  std::string byte;
  while (in >> byte) args.push_back(byte);
  tmux(args);
}

void Session::Mouse(int button, int x, int y, bool release) {
  // SGR mouse reports count from 1 while x and y count from 0: button 0 at the top left cell is
  // ESC[<0;1;1M. A release is the same report ending in a small m.
  std::string bytes = fmt::format("\x1b[<{};{};{}M", button, x + 1, y + 1);
  if (release) bytes += fmt::format("\x1b[<{};{};{}m", button, x + 1, y + 1);
  std::string hex;
  for (char c : bytes) hex += fmt::format("{:02x} ", static_cast<unsigned char>(c));
  SendHex(hex);
}

void Session::Resize(int width, int height) {
  tmux({"resize-window", "-t", "vesk", "-x", std::to_string(width), "-y", std::to_string(height)});
  // The new size applies to Rows and the frame check at once, though the program redraws later, so
  // callers wait before they read.
  width_ = width;
  height_ = height;
}

std::string Session::capture(bool colors) {
  // -N keeps trailing spaces, and -e keeps the colour sequences that are otherwise dropped.
  std::vector<std::string> args = {"capture-pane", "-p", "-N", "-t", "vesk"};
  if (colors) args.push_back("-e");
  return tmux(args).output;
}

std::vector<std::string> Session::Rows() {
  std::vector<std::string> rows = splitLines(capture(false));
  // Callers index rows by screen line, so there are exactly height_ of them: missing ones become
  // blank and extra ones are cut.
  rows.resize(static_cast<size_t>(height_));
  // Cells never written or erased come back as nothing; they are blanks.
  for (auto& row : rows) {
    // Measured in terminal cells, not bytes: a drop emoji has four bytes but fills two cells.
    int w = RowWidth(row);
    if (w < width_) row.append(static_cast<size_t>(width_ - w), ' ');
  }
  return rows;
}

std::string Session::Screen() {
  std::string out;
  for (const auto& row : Rows()) out += row + "\n";
  return out;
}

std::string Session::ScreenWithColors() { return capture(true); }

bool Session::WaitUntil(const std::function<bool()>& done) {
  // Every wait ends up here, and each one allows a different character to follow in Keys.
  unseenCharacter_.clear();
  auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollEvery);
  }
  // One more look after the deadline, for a condition that came true during the last sleep.
  return done();
}

bool Session::WaitFor(const std::string& text) {
  // A timeout records a failure with the screen but does not stop the test; the caller's
  // ASSERT_TRUE on the result does that.
  if (WaitUntil([&] { return Screen().find(text) != std::string::npos; })) return true;
  ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << Numbered(Rows());
  return false;
}

bool Session::WaitForGone(const std::string& text) {
  if (WaitUntil([&] { return Screen().find(text) == std::string::npos; })) return true;
  ADD_FAILURE() << "the screen kept showing \"" << text << "\":\n" << Numbered(Rows());
  return false;
}

bool Session::WaitStable() {
  // Stable means two captures in a row are equal, at least 80 ms apart. Colours are compared too,
  // so a change of highlight alone counts as movement.
  std::string last = ScreenWithColors();
  bool stable = WaitUntil([&] {
    std::this_thread::sleep_for(2 * kPollEvery);
    std::string now = ScreenWithColors();
    bool same = now == last;
    last = std::move(now);
    return same;
  });
  if (!stable) ADD_FAILURE() << "the screen never settled:\n" << Numbered(Rows());
  return stable;
}

bool Session::WaitForExactFrame() {
  std::vector<std::string> problems;
  if (WaitUntil([&] {
        // Replaced on every poll, so a failure lists what was wrong with the last screen only.
        problems = FrameProblems(Rows(), width_, height_);
        return problems.empty();
      })) {
    return true;
  }
  std::string list;
  for (const auto& p : problems) list += "  " + p + "\n";
  ADD_FAILURE() << "the frame never fit " << width_ << "x" << height_ << ":\n"
                << list << Numbered(Rows());
  return false;
}

// The shell renames the finished file into place, so once it exists it is complete. Before the
// first exit, and also before Start, this returns true.
bool Session::Running() const { return !fs::exists(run_ / "status"); }

std::optional<int> Session::WaitForExit() {
  if (!WaitUntil([&] { return !Running(); })) {
    ADD_FAILURE() << "vesk did not exit:\n" << Numbered(Rows());
    return std::nullopt;
  }
  std::string text = readFile(run_ / "status");
  try {
    return std::stoi(text);
  } catch (...) {
    ADD_FAILURE() << "unreadable exit status \"" << text << "\"";
    return std::nullopt;
  }
}

std::string Session::PaneFormat(const std::string& format) {
  // tmux ends the text with a newline, which is removed so that callers can compare with "1"
  // directly.
  std::string out = tmux({"display-message", "-p", "-t", "vesk", format}).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Session::TerminalProblems() {
  std::string problems;
  std::string modes = PaneFormat(
      "alt=#{alternate_on} cursor=#{cursor_flag} "
      "mouse=#{mouse_any_flag}#{mouse_button_flag}#{mouse_all_flag}#{mouse_standard_flag}");
  // Expected after exit: the normal screen, a visible cursor and no mouse reporting.
  if (modes != "alt=0 cursor=1 mouse=0000")
    problems += "terminal modes after exit: " + modes + "\n";
  std::string before = readFile(run_ / "stty.before");
  std::string after = readFile(run_ / "stty.after");
  // If neither file was written, both strings are empty and equal, so the empty case is tested on
  // its own.
  if (before.empty() || before != after) {
    problems += "terminal settings before \"" + before + "\" and after \"" + after + "\"\n";
  }
  return problems;
}

// ---------------------------------------------------------------- screen

std::vector<std::string> Cells(std::string_view row) {
  // The index of a cell is its screen column. A wide character fills its first cell and leaves
  // empty strings for the rest: a drop emoji followed by "a" gives the emoji, "" and "a".
  std::vector<std::string> cells;
  while (!row.empty()) {
    term::Cluster c = term::FirstCluster(row);
    // A cluster of size zero would remove nothing from the row, and the loop would never end.
    if (c.size == 0) break;
    cells.emplace_back(row.substr(0, c.size));
    for (int i = 1; i < c.term_width; ++i) cells.emplace_back();
    // A zero-width cluster (a stray mark) shares the cell before it.
    if (c.term_width == 0 && cells.size() > 1) {
      cells[cells.size() - 2] += cells.back();
      cells.pop_back();
    }
    row.remove_prefix(c.size);
  }
  return cells;
}

std::string Slice(std::string_view row, int from, int to) {
  std::vector<std::string> cells = Cells(row);
  std::string out;
  // The range excludes to and is cut to the row. A slice that starts in the second half of a wide
  // character leaves that character out, since its text sits in the first cell.
  for (int x = std::max(from, 0); x < to && x < static_cast<int>(cells.size()); ++x) {
    out += cells[static_cast<size_t>(x)];
  }
  return out;
}

int RowWidth(std::string_view row) { return term::TermWidth(row); }

std::vector<std::string> FrameProblems(const std::vector<std::string>& rows, int width,
                                       int height) {
  std::vector<std::string> problems;
  if (static_cast<int>(rows.size()) != height) {
    // The loop below reads one row for each line of the height, so a wrong count must end the
    // check here.
    problems.push_back(fmt::format("{} rows instead of {}", rows.size(), height));
    return problems;
  }
  // The border has a blank column outside it: at width 80 it stands in columns 1 and 78, and with
  // two padding columns on each side the text runs from 4 to 75.
  int right = width - 2;
  for (int y = 0; y < height; ++y) {
    const std::string& row = rows[static_cast<size_t>(y)];
    if (RowWidth(row) != width) {
      problems.push_back(fmt::format("row {} is {} cells wide", y, RowWidth(row)));
      continue;
    }
    std::vector<std::string> cells = Cells(row);
    // The checks below index cells up to width - 1, so a row with another number of cells cannot
    // go on.
    if (static_cast<int>(cells.size()) != width) {
      problems.push_back(fmt::format("row {} splits into {} cells", y, cells.size()));
      continue;
    }
    bool rowBad = false;  // one problem per row is enough to read
    auto expect = [&](int x, std::string_view want) {
      if (!rowBad && cells[static_cast<size_t>(x)] != want) {
        rowBad = true;
        problems.push_back(fmt::format("row {} column {}: \"{}\" instead of \"{}\"", y, x,
                                       cells[static_cast<size_t>(x)], want));
      }
    };
    expect(0, " ");
    expect(width - 1, " ");
    if (y == 0 || y == height - 1) {
      expect(1, y == 0 ? "╭" : "╰");
      expect(right, y == 0 ? "╮" : "╯");
      for (int x = 2; x < right; ++x) expect(x, "─");
    } else {
      expect(1, "│");
      expect(right, "│");
      // The frame's padding columns stay clear of content.
      expect(2, " ");
      expect(3, " ");
      expect(right - 2, " ");
      expect(right - 1, " ");
    }
  }
  return problems;
}

std::vector<std::string> BackgroundSequences(std::string_view screen) {
  std::vector<std::string> found;
  size_t at = 0;
  // Finds each escape sequence, reads its digits and separators up to the final byte, and examines
  // it only if that byte is m, which sets colours and styles.
  while ((at = screen.find("\x1b[", at)) != std::string_view::npos) {
    size_t end = at + 2;
    while (end < screen.size() && (std::isdigit(static_cast<unsigned char>(screen[end])) ||
                                   screen[end] == ';' || screen[end] == ':')) {
      ++end;
    }
    if (end >= screen.size()) break;
    if (screen[end] == 'm') {
      std::string params(screen.substr(at + 2, end - at - 2));
      std::vector<int> numbers;
      std::istringstream in(params);
      std::string part;
      while (std::getline(in, part, ';')) {
        // An empty parameter means 0, as in ESC[;1m.
        numbers.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      }
      for (size_t i = 0; i < numbers.size(); ++i) {
        int n = numbers[i];
        // These are the eight normal and eight bright backgrounds and 48, the extended one. 49
        // restores the default background, so it is not counted.
        if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 48) {
          found.push_back("\\e[" + params + "m");
          // One entry for each sequence is enough, even if it sets a background twice.
          break;
        }
        // Skip the arguments of an extended foreground or underline colour.
        if ((n == 38 || n == 58) && i + 1 < numbers.size()) {
          // 38;5;n has two arguments and 38;2;r;g;b has four. Without the skip, the 44 in 38;5;44
          // would be taken for a background.
          i += numbers[i + 1] == 5 ? 2 : numbers[i + 1] == 2 ? 4 : 1;
        }
      }
    }
    // The search resumes at the final byte, not after it, because a broken sequence may stop right
    // where the next escape begins.
    at = end;
  }
  return found;
}

std::string Numbered(const std::vector<std::string>& rows) {
  // The bars around each row make trailing blanks visible in a failure message, and the numbers
  // match the row indexes used in the tests.
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) out += fmt::format("{:2}|{}|\n", i, rows[i]);
  return out;
}

}  // namespace vesk::e2e
