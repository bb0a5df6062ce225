#include "files/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vesk::files {

Error osError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return Error::New(fmt::format("{} {}: {}", op, path, reason),
                    errnum == ENOENT ? Error::Code::NotFound : Error::Code::Generic);
}

Error writeAll(int fd, std::string_view data, std::string_view path) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return osError("write", path, errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

namespace {

// How long a writer waits for another one holding the same temporary name.
constexpr auto kLockWait = std::chrono::seconds(10);

// Makes the rename itself durable; a directory that refuses fsync is not worth failing for.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Error notRegular(std::string_view op, std::string_view path) {
  return Error::New(fmt::format("{} {}: not a regular file", op, path));
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock on an open temporary without waiting, and checks the name
// still leads to this very file (a writer before us may have renamed it
// into place, or a sweeper removed it).
enum class Hold { Held, Busy, Gone, Failed };
Hold holdTemporary(int fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Hold::Busy : Hold::Failed;
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 || !sameFile(opened, named)) {
    return Hold::Gone;
  }
  return Hold::Held;
}

// SQLite's rollback journal beside a temporary that a backup writes into.
std::string journalOf(const std::string& temporary) { return temporary + "-journal"; }

// Removes the temporary at path when nobody holds it, with the journal a
// copy into it may have left.
void removeIfUnheld(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // No temporary, so no writer: a journal on its own is a leftover.
    if (errno == ENOENT) ::unlink(journalOf(path).c_str());
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && holdTemporary(fd, path) == Hold::Held) {
    ::unlink(journalOf(path).c_str());
    ::unlink(path.c_str());
  }
  ::close(fd);
}

// "<base>.tmp-PID-N" of a process that no longer runs.
bool isDeadWritersTemporary(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + 5 || name.substr(0, base.size()) != base) return false;
  std::string_view rest = name.substr(base.size());
  if (rest.substr(0, 5) != ".tmp-") return false;
  rest.remove_prefix(5);
  long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (ec != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-')
    return false;
  std::string_view counter(end + 1, static_cast<size_t>(rest.data() + rest.size() - end - 1));
  if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string directoryOf(std::string_view path) {
  std::filesystem::path p(path);
  std::filesystem::path parent = p.parent_path();
  if (parent.empty()) return ".";
  return parent.string();
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  return (std::filesystem::path(dir) / name).string();
}

Error makeDirectories(const std::string& dir) {
  if (dir.empty()) return {};
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return osError("mkdir", dir, ENOTDIR);
  }
  std::filesystem::path parent = std::filesystem::path(dir).parent_path();
  if (!parent.empty() && parent != std::filesystem::path(dir)) {
    if (Error e = makeDirectories(parent.string())) return e;
  }
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return osError("mkdir", dir, errno);
  return {};
}

Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  // Looked at before opening: opening a device can have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return osError("open", path, errno);
  if (!S_ISREG(st.st_mode)) return notRegular("read", path);

  // Non-blocking, should a FIFO have taken the file's place in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return osError("open", path, errno);
  auto fail = [&](Error e) -> Result<std::string> {
    ::close(fd);
    return e;
  };
  auto tooLarge = [&] {
    return Error::New(fmt::format("read {}: larger than {} KiB", path, maxBytes / 1024));
  };
  if (::fstat(fd, &st) != 0) return fail(osError("stat", path, errno));
  if (!S_ISREG(st.st_mode)) return fail(notRegular("read", path));
  if (static_cast<std::size_t>(st.st_size) > maxBytes) return fail(tooLarge());

  std::string data;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(osError("read", path, errno));
    }
    if (n == 0) break;
    // A file that grows while we read is still held to the limit.
    if (data.size() + static_cast<size_t>(n) > maxBytes) return fail(tooLarge());
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

Result<std::string> replaceTarget(const std::string& path, Link link) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;
    return osError("stat", path, errno);
  }
  if (S_ISREG(st.st_mode)) return path;
  if (!S_ISLNK(st.st_mode)) return notRegular("replace", path);
  // The rename lands on the name, never where a link there leads.
  if (link == Link::Replace) return path;

  // A settings file kept elsewhere through a link stays a link; its new
  // contents go where the link leads, and only to a regular file.
  std::error_code ec;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  if (ec || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Error::New(fmt::format("replace {}: the link does not lead to a regular file", path));
  }
  return target.string();
}

std::string temporaryPathFor(std::string_view target) { return std::string(target) + ".tmp"; }

LockedTemporary::LockedTemporary(LockedTemporary&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

LockedTemporary& LockedTemporary::operator=(LockedTemporary&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

LockedTemporary::~LockedTemporary() { release(); }

void LockedTemporary::release() {
  if (fd_ < 0) return;
  // Still ours: the lock is held until the close.
  ::unlink(journalOf(path_).c_str());
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

Result<LockedTemporary> LockedTemporary::Acquire(const std::string& target, mode_t mode) {
  const std::string path = temporaryPathFor(target);
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    // A fresh file each time, so it has our mode and nothing of a dead
    // writer's; a name planted as a link is never followed.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    bool created = fd >= 0;
    if (!created) {
      if (errno != EEXIST) return osError("open", path, errno);
      fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 && errno != ENOENT) return osError("open", path, errno);
    }
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular("open", path);
      }
      Hold hold = holdTemporary(fd, path);
      if (hold == Hold::Failed) {
        Error err = osError("lock", path, errno);
        ::close(fd);
        return err;
      }
      if (hold == Hold::Held && created) {
        LockedTemporary t;
        t.fd_ = fd;
        t.path_ = path;
        return t;
      }
      // Held but not ours: a dead writer's leftover, removed so the next
      // round creates a fresh one.
      if (hold == Hold::Held) {
        ::unlink(journalOf(path).c_str());
        ::unlink(path.c_str());
      }
      ::close(fd);
      if (hold == Hold::Busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return Error::New(fmt::format("write {}: another process is writing it", target));
    }
  }
}

Error LockedTemporary::Commit(const std::string& target) {
  if (fd_ < 0) return Error::New(fmt::format("write {}: no temporary file", target));
  if (::fsync(fd_) != 0) return osError("sync", path_, errno);
  if (::rename(path_.c_str(), target.c_str()) != 0) return osError("rename", target, errno);
  // The name now belongs to target; closing lets a waiting writer see that.
  ::close(fd_);
  fd_ = -1;
  syncDirectory(directoryOf(target));
  return {};
}

void removeStaleTemporaries(const std::vector<std::string>& paths) {
  std::map<std::string, std::vector<std::string>> namesByDir;
  for (const std::string& path : paths) {
    Result<std::string> target = replaceTarget(path);
    if (!target) continue;
    namesByDir[directoryOf(*target)].push_back(std::filesystem::path(*target).filename().string());
  }
  // One listing of each folder finds every leftover: the fixed temporary and
  // its journal are looked at only when they are there.
  for (const auto& [dir, names] : namesByDir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) continue;
    std::vector<std::string> fixed, fixedJournal;
    for (const std::string& name : names) {
      fixed.push_back(temporaryPathFor(name));
      fixedJournal.push_back(journalOf(fixed.back()));
    }
    std::vector<bool> temporary(names.size()), journal(names.size());
    while (const dirent* e = ::readdir(d)) {
      const std::string_view entry(e->d_name);
      for (size_t i = 0; i < names.size(); ++i) {
        if (entry == fixed[i]) {
          temporary[i] = true;
          break;
        }
        if (entry == fixedJournal[i]) {
          journal[i] = true;
          break;
        }
        if (isDeadWritersTemporary(entry, names[i])) {
          ::unlink(joinPath(dir, entry).c_str());
          break;
        }
      }
    }
    ::closedir(d);
    for (size_t i = 0; i < names.size(); ++i) {
      if (temporary[i]) {
        removeIfUnheld(joinPath(dir, fixed[i]));
      } else if (journal[i]) {
        // No temporary, so no writer: a journal on its own is a leftover.
        ::unlink(joinPath(dir, fixedJournal[i]).c_str());
      }
    }
  }
}

namespace {

FileStamp stampFrom(const struct stat& st) {
  return FileStamp{st.st_dev, st.st_ino,
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   st.st_size};
}

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<FileStamp> LockedTemporary::stamp() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return stampFrom(st);
}

Result<FileUpdate> updateFile(const std::string& requested, const FileChange& change,
                              mode_t newFileMode) {
  Result<std::string> target = replaceTarget(requested);
  if (!target) return target.error();
  const std::string& path = *target;
  Result<LockedTemporary> tmp = LockedTemporary::Acquire(path, newFileMode);
  if (!tmp) return tmp.error();
  FileUpdate update;
  update.before = stampOf(path);
  struct stat old {};
  const bool hadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  Result<std::optional<std::string>> data = change(readWholeFile(path));
  if (!data) return data.error();
  if (!*data) {
    update.after = update.before;
    return update;
  }
  if (Error err = writeAll(tmp->fd(), **data, tmp->path())) return err;
  if (hadOld && ::fchmod(tmp->fd(), old.st_mode & 07777) != 0) {
    return osError("chmod", tmp->path(), errno);
  }
  update.after = tmp->stamp();
  if (Error err = tmp->Commit(path)) return err;
  return update;
}

Error replaceFile(const std::string& requested, std::string_view data, mode_t newFileMode,
                  Link link) {
  Result<std::string> target = replaceTarget(requested, link);
  if (!target) return target.error();
  const std::string& path = *target;

  // Not through a link: one left in a disposable file's place lends no mode.
  struct stat old {};
  bool hadOld = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  Result<LockedTemporary> tmp = LockedTemporary::Acquire(path, newFileMode);
  if (!tmp) return tmp.error();
  if (Error err = writeAll(tmp->fd(), data, tmp->path())) return err;
  if (hadOld && ::fchmod(tmp->fd(), old.st_mode & 07777) != 0) {
    return osError("chmod", tmp->path(), errno);
  }
  return tmp->Commit(path);
}

}  // namespace vesk::files
