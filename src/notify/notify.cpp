/*
 * Finds the plants that need water, leaves out those already announced on the given time's date,
 * and passes the rest as a title and body to an external command. NotifyAt leads the way: it
 * checks the settings, loads the plants, looks at the memory file without a lock, then again under
 * it, runs the command and only after success commits the new memory. RunNotifyCommand spawns the
 * program with its output on a pipe, and awaitCommand drains that pipe until exit or deadline. An
 * empty Error means either that the notification was sent or that there was nothing to announce.
 */
#include "notify/notify.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "files/files.hpp"
#include "reports/report.hpp"
#include "term/width.hpp"

// POSIX leaves this declaration to the program; the spawned command inherits the environment
// unchanged through it.
extern char** environ;

namespace vesk::notify {

using reports::loadPlantsAt;
using reports::plantNeedsWatering;
using reports::Snapshot;
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// What of the command's output is kept for the error line.
constexpr std::size_t kMaxOutput = 4096;
// Counted in terminal cells after blanks are folded, while kMaxOutput counts raw bytes.
constexpr int kOutputShownCells = 200;
// The command's own words, as quoted in an error.
constexpr int kCommandShownCells = 200;
// How often a running command is checked on while it writes nothing.
constexpr auto kPollSlice = std::chrono::milliseconds(10);

// ---- the memory file ------------------------------------------------------

std::set<int64_t> readAnnounced(const std::string& path, std::string_view today) {
  Result<std::string> text = files::readWholeFile(path, NotifyMemoryMaxBytes);
  if (!text) return {};  // missing, not a regular file, too large: nothing announced
  return AnnouncedOn(*text, today);
}

// ---- the command ----------------------------------------------------------

std::string commandLabel(const std::vector<std::string>& words) {
  // Joined with blanks and without quoting, so this text is for messages only; argv is built from
  // the words themselves.
  std::string label;
  for (const auto& w : words) {
    if (!label.empty()) label += ' ';
    label += w;
  }
  return term::TruncateTerm(label, kCommandShownCells, "…");
}

std::string shownWord(std::string_view word) {
  return term::TruncateTerm(word, kCommandShownCells, "…");
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  // The regular-file test matters because a directory with search permission passes X_OK as well.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// execvp's search, done before spawning so that "not found" is told apart
// from a command that ran and failed.
std::optional<std::string> findProgram(const std::string& name) {
  // A name with a slash skips PATH, and a relative one is resolved against the current directory.
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name)) return name;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string_view path = env != nullptr && *env != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // An empty piece of PATH, as in "/bin::/usr/bin" or after a trailing colon, stands for the
    // current directory.
    std::string candidate = files::joinPath(dir.empty() ? "." : dir, name);
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    path.remove_prefix(colon + 1);
  }
}

// Whitespace runs (line breaks included) become one blank, so the output
// fits the one error line.
std::string oneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      // Set only once something was written, which drops leading blanks; trailing ones vanish
      // because the blank waits for a next character. " a \n b " becomes "a b".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return term::TruncateTerm(out, kOutputShownCells, "…");
}

std::string seconds(std::chrono::milliseconds d) {
  // The g format drops needless zeros: 10000 ms reads "10 s", 1500 ms "1.5 s".
  return fmt::format("{:g} s", d.count() / 1000.0);
}

struct Finished {
  int status = 0;  // as waitpid gives it
  bool timedOut = false;
  std::string output;
};

// Reads what the command writes until it exits or the deadline passes; on
// time-out its whole process group is killed, children included.
Finished awaitCommand(pid_t pid, int outFd, Clock::time_point deadline) {
  Finished f;
  bool open = true;
  char buf[4096];
  auto readSome = [&] {
    ssize_t n = ::read(outFd, buf, sizeof buf);
    if (n == 0) open = false;
    // Reading goes on after the limit and the surplus is dropped, since a command facing a full
    // pipe would block and run into the deadline. With 4000 bytes kept, a read of 500 adds 96.
    if (n > 0 && f.output.size() < kMaxOutput) {
      f.output.append(buf, std::min(static_cast<size_t>(n), kMaxOutput - f.output.size()));
    }
    return n;
  };
  for (;;) {
    // Exit is checked before the deadline, so a command that has already ended is not reported as
    // timed out.
    pid_t r = ::waitpid(pid, &f.status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The cast cuts to whole milliseconds, so less than one left counts as none. The negative pid
    // below addresses the process group, whose id equals the child's pid because it was spawned
    // with group 0.
    if (left.count() <= 0) {
      ::kill(-pid, SIGKILL);
      // SIGKILL does not reap the child; this blocking wait does, and starts over when a signal
      // interrupts it.
      while (::waitpid(pid, &f.status, 0) < 0 && errno == EINTR) {
      }
      f.timedOut = true;
      return f;
    }
    int wait = static_cast<int>(std::min(left, std::chrono::milliseconds(kPollSlice)).count());
    pollfd p{outFd, POLLIN, 0};
    // After end of output the pipe is left out and poll merely sleeps for the slice. A closed pipe
    // would report a hang-up at once each time and turn the loop into a busy one while the command
    // still runs.
    int ready = ::poll(open ? &p : nullptr, open ? 1 : 0, wait);
    if (ready > 0) readSome();
  }
  // What it wrote just before it ended; a child it left behind holding the
  // pipe open is not waited for.
  ::fcntl(outFd, F_SETFL, ::fcntl(outFd, F_GETFL) | O_NONBLOCK);
  // Non-blocking, so an empty pipe ends the loop. The bound of 64 reads, 256 KiB at most, ends it
  // even when a surviving child keeps writing.
  for (int i = 0; open && i < 64 && readSome() > 0; ++i) {
  }
  return f;
}

}  // namespace

// ---- the memory file ------------------------------------------------------

std::string EncodeNotifyMemory(const NotifyMemory& memory) {
  // The set yields ids in ascending order, giving text such as
  // {"date":"2026-12-14","plants":[3,7]}.
  json j = {{"date", memory.Day}, {"plants", json::array()}};
  for (int64_t id : memory.PlantIDs) j["plants"].push_back(id);
  return j.dump() + "\n";
}

std::set<int64_t> AnnouncedOn(std::string_view text, std::string_view today) {
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, broken JSON parses to a discarded value, which is no object either, so
  // this one test covers both cases.
  if (!j.is_object()) return {};
  auto date = j.find("date");
  auto plants = j.find("plants");
  if (date == j.end() || !date->is_string() || date->get_ref<const std::string&>() != today)
    return {};
  if (plants == j.end() || !plants->is_array()) return {};
  std::set<int64_t> ids;
  for (const json& id : *plants) {
    // One unfit entry discards the whole list instead of keeping a part of it.
    if (!id.is_number_integer()) return {};
    // The parser keeps non-negative integers as unsigned; one above INT64_MAX would turn into a
    // different, negative id when converted.
    if (id.is_number_unsigned() && id.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return {};
    ids.insert(id.get<int64_t>());
  }
  return ids;
}

// ---- the notification -----------------------------------------------------

Notification ComposeNotification(const i18n::Catalog& cat,
                                 const std::vector<model::Plant>& plants) {
  const int count = static_cast<int>(plants.size());
  Notification n;
  n.Title = cat.NotifyTitle(count);
  // When not all fit, the last line goes to the remainder: 5 plants give 5 names, 6 give 4 names
  // and a line counting 2 more, so the body stays within five lines.
  const int listed = count <= NotifyMaxListed ? count : NotifyMaxListed - 1;
  for (int i = 0; i < listed; ++i) {
    const model::Plant& p = plants[static_cast<size_t>(i)];
    // Cleaned before the line is composed and measured, so a line break inside a name cannot add a
    // line to the body.
    std::string line =
        cat.NotifyPlantLine(term::SanitizeControls(p.Name), term::SanitizeControls(p.Location));
    if (i > 0) n.Body += '\n';
    n.Body += term::TruncateTerm(line, NotifyMaxLineWidth, "…");
  }
  if (listed < count) {
    n.Body += '\n';
    n.Body += cat.NotifyMore(count - listed);
  }
  return n;
}

// ---- the command ----------------------------------------------------------

std::optional<std::string> NotifyCommandProblem(const db::AppSettings& settings) {
  if (!settings.NotifyCommandInvalid.empty()) {
    return fmt::format("notify_command must be an array of texts, not {}",
                       term::TruncateTerm(settings.NotifyCommandInvalid, 80, "…"));
  }
  const auto& words = settings.NotifyCommand;
  if (words.empty() || words.front().empty()) return "notify_command names no program";
  for (const auto& w : words) {
    // Arguments reach the program as C strings, so a word would end at its first NUL.
    if (w.find('\0') != std::string::npos) return "notify_command holds a NUL character";
  }
  // Only a name with a slash is a path here; for a bare name findProgram passes over directories
  // while it searches PATH.
  if (words.front().find('/') != std::string::npos && isDirectory(words.front())) {
    return fmt::format("notify_command names a directory: {}", shownWord(words.front()));
  }
  return std::nullopt;
}

Error RunNotifyCommand(const std::vector<std::string>& command,
                       const std::vector<std::string>& extra, std::chrono::milliseconds timeout) {
  // Needed for callers that have not gone through NotifyCommandProblem, as front() on an empty
  // vector is undefined.
  if (command.empty()) return Error::New("notify_command names no program");
  const std::string label = commandLabel(command);
  std::optional<std::string> program = findProgram(command.front());
  if (!program) {
    // The default command's package is named: without it nothing is sent.
    const std::string_view install =
        command.front() == "notify-send" ? "; install libnotify-bin" : "";
    return Error::New(
        fmt::format("command \"{}\": {} not found{}", label, shownWord(command.front()), install));
  }

  std::vector<std::string> words = command;
  words.insert(words.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings of words, so words must neither grow nor change until the
  // spawn is done; that is why the extra arguments are appended first.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps both original ends out of the command; the copies made by dup2 on 1 and 2
  // do not carry the flag and stay open.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return files::osError("pipe", label, errno);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // A group of its own, so a time-out stops whatever it started too; and
  // signals as a fresh program expects them.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // A signal ignored in this process would stay ignored across exec, so these are put back to
  // their default action.
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  ::posix_spawnattr_setflags(
      &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&attr, 0);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);

  // Taken before the spawn, so starting the program counts towards the limit.
  const auto deadline = Clock::now() + timeout;
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno. The path found is what runs, while
  // argv[0] stays as the settings spell it.
  int spawned = ::posix_spawn(&pid, program->c_str(), &actions, &attr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return Error::New(fmt::format("command \"{}\": {}", label, std::strerror(spawned)));
  }
  // The parent's write end must be closed by now, otherwise the pipe would never report end of
  // output.
  Finished f = awaitCommand(pid, pipeFds[0], deadline);
  ::close(pipeFds[0]);

  std::string output = oneLine(f.output);
  std::string said = output.empty() ? "" : ": " + output;
  // Tested first, because a command stopped at the deadline normally also has the status of one
  // killed by a signal.
  if (f.timedOut) {
    return Error::New(fmt::format("command \"{}\" did not finish within {} and was stopped{}",
                                  label, seconds(timeout), said));
  }
  if (WIFSIGNALED(f.status)) {
    return Error::New(
        fmt::format("command \"{}\" was killed by signal {}{}", label, WTERMSIG(f.status), said));
  }
  if (!WIFEXITED(f.status) || WEXITSTATUS(f.status) != 0) {
    return Error::New(fmt::format("command \"{}\" failed with exit status {}{}", label,
                                  WIFEXITED(f.status) ? WEXITSTATUS(f.status) : -1, said));
  }
  return {};
}

// ---- the report -----------------------------------------------------------

Error NotifyAt(db::Store& store, const model::Time& now, std::chrono::milliseconds timeout) {
  auto settings = store.LoadSettings();
  if (settings.warning) return settings.warning;
  if (auto problem = NotifyCommandProblem(settings.values)) {
    return Error::New(fmt::format("{}: {}", store.SettingsFilePath(), *problem));
  }
  auto loaded = loadPlantsAt(store, settings.values, now);
  if (!loaded) return loaded.error();
  const Snapshot s = std::move(*loaded);

  // Points into s.plants, so s has to stay alive and unchanged for the rest of the function.
  std::vector<const model::Plant*> thirsty;
  for (const auto& p : s.plants)
    if (plantNeedsWatering(s, p)) thirsty.push_back(&p);
  if (thirsty.empty()) return {};

  // Read in the zone of now, so plants become due for a new announcement at that zone's midnight.
  const std::string today = now.DateString();
  auto notYet = [&](const std::set<int64_t>& announced) {
    std::vector<model::Plant> fresh;
    for (const model::Plant* p : thirsty)
      if (!announced.count(p->ID)) fresh.push_back(*p);
    return fresh;
  };
  auto anyNew = [&](const std::set<int64_t>& announced) {
    return std::any_of(thirsty.begin(), thirsty.end(),
                       [&](const model::Plant* p) { return !announced.count(p->ID); });
  };
  // A first look without the lock keeps the usual run (nothing new) from writing anything.
  const std::string path = files::joinPath(store.CacheDir(), NotifyMemoryFileName);
  if (!anyNew(readAnnounced(path, today))) return {};

  // Comes after the first look, so a run with nothing new does not create the directory either.
  if (Error err = files::makeDirectories(files::directoryOf(path))) return err;
  // A link in the memory's place is replaced, never written through.
  Result<std::string> target = files::replaceTarget(path, files::Link::Replace);
  if (!target) return target.error();
  // Held from this read to the rename: a run waiting here sees what this one announced.
  Result<files::LockedTemporary> lock = files::LockedTemporary::Acquire(*target, 0644);
  if (!lock) return lock.error();
  // The first look may be out of date: if it found 3 and 7 new and another run announced 3
  // meanwhile, only 7 is left in fresh.
  std::set<int64_t> announced = readAnnounced(*target, today);
  std::vector<model::Plant> fresh = notYet(announced);
  if (fresh.empty()) return {};

  Notification n = ComposeNotification(i18n::Catalog(s.lang), fresh);
  // The lock stays held while the command runs, so a second run may wait about as long as the
  // timeout. Returning on error skips Commit and leaves the old memory in place.
  if (Error err = RunNotifyCommand(settings.values.NotifyCommand, {n.Title, n.Body}, timeout))
    return err;

  // Adds to what was announced earlier today; ids from another day are already gone, since
  // AnnouncedOn returns none for a different date.
  for (const auto& p : fresh) announced.insert(p.ID);
  std::string text = EncodeNotifyMemory({today, announced});
  if (Error err = files::writeAll(lock->fd(), text, lock->path())) return err;
  return lock->Commit(*target);
}

Error Notify(std::ostream& /*out*/, db::Store& store) {
  // The clock is read once, so a run that crosses midnight judges the plants and dates the memory
  // by the same day.
  return NotifyAt(store, model::Time::Now(), NotifyCommandTimeout);
}

}  // namespace vesk::notify
