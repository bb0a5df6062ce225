#pragma once
// Drives the built vesk in a real terminal: a tmux pane on a private server,
// a temporary HOME, and a weather service on 127.0.0.1 that the test makes
// answer, fail or hang. Every wait has a limit only so that a broken build
// cannot hang the suite; no test asserts on how long anything takes.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vesk::e2e {

namespace fs = std::filesystem;

// Result of a child process: its exit status (-1 when it did not exit
// normally) and everything it wrote to standard output and error.
struct ProcessResult {
  int status = -1;
  std::string output;
};

// The whole file, bytes as they are; empty when it cannot be read.
std::string readFile(const fs::path& path);

// Runs argv with exactly the given environment (nothing is inherited).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// The weather service's two endpoints on 127.0.0.1, on a free port.
class WeatherServer {
 public:
  enum class Mode {
    Answer,  // 200 with the configured bodies
    Fail,    // 503 Service Unavailable on every path
    Hang,    // never answers until the mode changes or the server stops
  };

  WeatherServer();
  ~WeatherServer();
  WeatherServer(const WeatherServer&) = delete;
  WeatherServer& operator=(const WeatherServer&) = delete;

  std::string URL() const;  // http://127.0.0.1:PORT

  void SetMode(Mode mode);
  // Current conditions, and yesterday's rain dated in the zone `timezone`.
  void SetForecast(double temperatureC, int weatherCode, double prevDayMM = 0,
                   const std::string& timezone = "Europe/Moscow");
  void SetForecastBody(std::string body);
  // Body of every city search; by default no results.
  void SetSearchBody(std::string body);

  // Number of requests that reached `path` ("/v1/forecast", "/v1/search").
  int Requests(const std::string& path) const;
  // Every city searched for, in order (the "name" parameter as decoded).
  std::vector<std::string> SearchNames() const;
  // Blocks until `path` has had at least n requests (false at the limit).
  bool WaitForRequests(const std::string& path, int n,
                       std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  void serve(const httplib::Request& req, httplib::Response& res, const std::string& path);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  Mode mode_ = Mode::Answer;
  bool stopping_ = false;
  std::string forecastBody_;
  std::string searchBody_;
  std::map<std::string, int> requests_;
  std::vector<std::string> searchNames_;
};

// The settings file the tests start from: fast boot on, Russian unless
// `language` says otherwise, the weather service at `weatherURL`. `extra`
// lines go into the top-level table.
std::string SettingsTOML(const std::string& weatherURL, bool fastBoot = true,
                         const std::string& extra = "", const std::string& language = "ru");

struct SessionOptions {
  std::string binary;  // empty: $VESK_BINARY
  int width = 80;
  int height = 24;
  std::string term = "xterm-256color";
  std::string colorterm = "truecolor";  // empty: not set
  std::string lang = "C.UTF-8";
  std::vector<std::string> args;  // vesk's command-line arguments
  // Run under a job-control shell: when vesk stops (ctrl+z) the shell prints
  // "[vesk stopped]" and waits for a line (Enter), then brings it back with fg.
  bool jobControl = false;
  // Empty: a temporary home of the session's own. Else this one, another
  // session's, so two vesks share one garden; its settings are already there.
  fs::path home;
};

// One run of vesk in its own tmux server. The destructor kills the server
// and removes the temporary directory, also after a failed assertion.
class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const fs::path& Home() const { return home_; }
  fs::path DataDir() const { return home_ / ".config" / "vesk"; }
  fs::path SettingsPath() const { return DataDir() / "settings.toml"; }
  fs::path DBPath() const { return DataDir() / "data.db"; }
  WeatherServer& Weather() { return weather_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes settings.toml (creating the data directory). Start refuses a file
  // whose weather service is not on 127.0.0.1, so no test reaches the internet.
  void WriteSettings(const std::string& toml);
  std::string ReadSettings() const;
  // Runs the sqlite3 shell on data.db with the given SQL; its output.
  ProcessResult SQL(const std::string& sql);

  // Runs vesk without a terminal (reports, preparing the data directory),
  // with the same HOME and environment as Start.
  ProcessResult RunVesk(const std::vector<std::string>& args);

  // Starts vesk; writes the default settings first if none were written.
  // False (with a failure recorded) when tmux does not start.
  bool Start();

  // Key names as tmux knows them: "Tab", "BTab", "C-c", "Enter", "q", ...
  // sent in one write. A character right after a different one (here, or
  // the last one sent when no wait came since) is a test failure and is not
  // sent: two characters read together are text, not keys, so the test
  // waits for the first one's effect (WaitFor, ...) before the next.
  void Keys(const std::vector<std::string>& names);
  void Key(const std::string& name) { Keys({name}); }
  void Type(const std::string& literal);      // typed text, sent as is
  void SendHex(const std::string& hexBytes);  // raw bytes: "1b 5b 41"
  // An SGR mouse report of a press at a 0-based cell and, for a click, its
  // release; button 0 is the left button, 64 and 65 the wheel.
  void Mouse(int button, int x, int y, bool release = true);
  void Resize(int width, int height);

  // The screen's rows as text, each filled out with blanks to Width() cells;
  // exactly Height() rows.
  std::vector<std::string> Rows();
  std::string Screen();            // the rows joined with "\n"
  std::string ScreenWithColors();  // with the SGR sequences tmux keeps

  // Waits until the screen shows `text` (false, with a failure recorded, at
  // the limit).
  bool WaitFor(const std::string& text);
  // Waits until the screen no longer shows `text`.
  bool WaitForGone(const std::string& text);
  // Waits until consecutive captures some tens of ms apart are equal.
  bool WaitStable();
  // Waits until `done` holds (false at the limit; the caller reports).
  bool WaitUntil(const std::function<bool()>& done);
  // Waits until the dashboard's frame fits the terminal exactly (see
  // FrameProblems); at the limit records the problems and the screen.
  bool WaitForExactFrame();
  // Waits until vesk has exited; its exit status.
  std::optional<int> WaitForExit();
  // Whether vesk is still running (its exit status not yet written).
  bool Running() const;

  // A tmux format about the pane, e.g. "#{alternate_on}".
  std::string PaneFormat(const std::string& format);
  // After exit: normal screen, visible cursor, no mouse reporting, and the
  // same terminal settings as before the start. Empty when all is well.
  std::string TerminalProblems();

 private:
  ProcessResult tmux(std::vector<std::string> args);
  std::string capture(bool colors);
  std::string binary();
  bool settingsAreLocal();
  std::vector<std::string> environment() const;

  fs::path root_;
  fs::path home_;
  fs::path run_;
  std::string socket_;
  int width_;
  int height_;
  SessionOptions options_;
  WeatherServer weather_;
  int closedPortFd_ = -1;  // an unused port that stands in for any proxy
  int closedPort_ = 0;
  bool started_ = false;
  bool settingsWritten_ = false;
  // The last key sent when it was a character no wait has seen the effect of.
  std::string unseenCharacter_;
};

// ---- reading the screen

// The cells of one captured row: one entry per terminal cell; the cell
// behind a wide character holds "".
std::vector<std::string> Cells(std::string_view row);
// The text of cells [from, to) of a captured row.
std::string Slice(std::string_view row, int from, int to);
// Display width of a captured row in terminal cells.
int RowWidth(std::string_view row);
// What is wrong with the dashboard's frame on the screen `rows` of a
// width x height terminal: border glyphs, outer padding, row widths, the
// footer's place. Empty when the frame is exact.
std::vector<std::string> FrameProblems(const std::vector<std::string>& rows, int width, int height);
// The background-colour SGR parameters found in a capture with colours
// (40-47, 48;..., 100-107), as text, for a readable failure.
std::vector<std::string> BackgroundSequences(std::string_view screen);
// The rows joined with "\n", numbered, for failure messages.
std::string Numbered(const std::vector<std::string>& rows);

}  // namespace vesk::e2e
