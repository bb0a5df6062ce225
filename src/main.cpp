// Program entry: options, the store, then one report or the dashboard.
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/errorline.hpp"
#include "cli/options.hpp"
#include "db/store.hpp"
#include "files/files.hpp"
#include "notify/notify.hpp"
#include "reports/ical.hpp"
#include "reports/reports.hpp"
#include "term/program.hpp"
#include "transfer/export.hpp"
#include "transfer/import.hpp"
#include "tui/model.hpp"
#include "weather/cache.hpp"
#include "weather/openmeteo.hpp"

namespace {

constexpr const char* kVersionLine = "vesk v0.1.1";

// Every error line goes through ErrorLine: messages quote rows, paths and
// answers from outside, which must never reach the terminal raw.
int fail(const char* prefix, const vesk::Error& err) {
  std::cerr << vesk::cli::ErrorLine(prefix, err.message());
  return 1;
}

// The start-up backup never stops the program; its messages land on the
// normal screen, where they are still visible after the dashboard ends.
void startupBackup(vesk::db::Store& store, const vesk::db::SettingsRead& settings) {
  if (settings.warning || !settings.values.AutoBackup) return;
  auto path = vesk::db::DefaultBackupPath();
  if (!path) {
    std::cerr << vesk::cli::ErrorLine("backup path error", path.error().message());
    return;
  }
  if (vesk::Error err = store.BackupTo(*path)) {
    std::cerr << vesk::cli::ErrorLine("auto-backup failed", err.message());
  }
}

// The interactive dashboard: weather service, dashboard state and terminal
// runtime. Returns the process status.
int runDashboard(vesk::db::Store& store, bool transparent, const vesk::db::AppSettings& settings) {
  // Empty addresses mean the public hosts; a [weather_api] section points
  // the dashboard at another server.
  // Every answer it gets is shared with the reports through the cache file.
  std::shared_ptr<const vesk::weather::Service> service =
      std::make_shared<vesk::weather::CachingService>(
          vesk::weather::NewOpenMeteo(settings.WeatherGeocodingURL, settings.WeatherForecastURL),
          vesk::files::joinPath(store.CacheDir(), vesk::weather::WeatherCacheFileName));

  vesk::tui::Model model =
      vesk::tui::New({.store = &store, .weather = std::move(service)}, transparent, settings);
  vesk::tui::setUpTheme(model);
  // The garden is read on the connection that is already open, and the
  // first frame shows it.
  std::vector<vesk::tui::Msg> garden = vesk::tui::PreloadGarden(model);
  vesk::term::Program<vesk::tui::Model, vesk::tui::Msg> program(
      std::move(model), {.altScreen = true, .mouseCellMotion = true});
  for (vesk::tui::Msg& msg : garden) program.Send(std::move(msg));
  if (vesk::Error err = program.Run()) return fail("runtime error", err);
  return 0;
}

// The dashboard reads keys from standard input when that is a terminal,
// else from the controlling terminal; a run from cron, a status bar or a
// pipe has neither.
bool terminalAvailable() {
  if (::isatty(STDIN_FILENO) == 1) return true;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using vesk::cli::ParseResult;

  vesk::cli::OptionParser parser("vesk");
  parser.AddBool("version", "print version");
  parser.AddBool("status", "print status table");
  parser.AddBool("summary", "print one-line status summary");
  parser.AddBool("json", "print data as JSON");
  parser.AddBool("transparent", "disable UI background colors (transparent mode)");
  parser.AddBool("notify", "send a desktop notification for plants that need water");
  parser.AddBool("ical", "print the coming waterings as an iCalendar feed");
  parser.AddBool("export", "print the whole garden as JSON");
  parser.AddString("import", "FILE",
                   "replace the garden with an exported one (- reads standard input)");

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseResult options = parser.Parse(args);
  if (options.status == ParseResult::Status::Help) {
    std::cout << parser.Usage();
    return 0;
  }
  if (options.status == ParseResult::Status::Bad) {
    std::cerr << vesk::cli::SafeLines(options.error) << "\n" << parser.Usage();
    return 2;
  }

  if (options.Get("version")) {
    std::cout << kVersionLine << "\n";
    return 0;
  }

  auto path = vesk::db::DefaultDBPath();
  if (!path) return fail("config path error", path.error());

  // Without a home for the cache (XDG_CONFIG_HOME set, HOME not) the
  // disposable files stay beside the database.
  auto cacheDir = vesk::db::DefaultCacheDir();
  // The disposable files are their features' own; the store only clears
  // what a killed writer of one left.
  auto opened = vesk::db::Store::Open(*path, cacheDir.has_value() ? *cacheDir : std::string(),
                                      {std::string(vesk::weather::WeatherCacheFileName),
                                       std::string(vesk::notify::NotifyMemoryFileName)});
  if (!opened) return fail("database error", opened.error());
  vesk::db::Store& store = **opened;

  // First match wins: several report options print only the first.
  struct Report {
    const char* option;
    const char* errorPrefix;
    vesk::Error (*print)(std::ostream&, vesk::db::Store&);
  };
  const Report reports[] = {
      {"status", "status error", vesk::reports::Print},
      {"summary", "summary error", vesk::reports::PrintSummary},
      {"json", "json error", vesk::reports::PrintJSON},
      {"notify", "notify error", vesk::notify::Notify},
      {"ical", "ical error", vesk::reports::PrintICal},
      {"export", "export error", vesk::transfer::PrintExport},
  };
  for (const Report& report : reports) {
    if (!options.Get(report.option)) continue;
    if (vesk::Error err = report.print(std::cout, store)) return fail(report.errorPrefix, err);
    std::cout.flush();
    (void)store.Close();  // every write was committed; closing only tidies the journal
    return 0;
  }

  if (auto file = options.GetString("import")) {
    if (vesk::Error err = vesk::transfer::Import(std::cout, store, *file, std::cin)) {
      return fail("import error", err);
    }
    std::cout.flush();
    (void)store.Close();  // every write was committed; closing only tidies the journal
    return 0;
  }

  bool transparent = options.Get("transparent");
  if (transparent) {
    // Stored first, so it stays on for later runs even if the dashboard fails.
    if (vesk::Error err = store.SetTransparentMode(true)) {
      return fail("transparent mode setting error", err);
    }
  }

  // Read once for the backup and the dashboard; unreadable settings give the
  // defaults, so the dashboard runs on them and uses the public hosts.
  const vesk::db::SettingsRead settings = store.LoadSettings();
  startupBackup(store, settings);

  if (!terminalAvailable()) {
    std::cerr << "vesk: the dashboard needs a terminal; without one, use a report: "
                 "-status, -summary or -json (vesk -help lists them)\n";
    return 1;
  }

  int status = runDashboard(store, transparent, settings.values);
  if (status == 0) (void)store.Close();  // as after a report
  return status;
}
