/*
 * Reads and replaces whole files and prepares the directories they sit in, reporting system
 * failures as Error values worded by osError. replaceFile writes a temporary beside the target,
 * syncs it and renames it into place, so the target holds either the old content or the new. It
 * does not create the directory, so makeDirectories has to run first where that may not exist.
 */
#include "db/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace vesk::db {

// Takes the error number as an argument so that a caller can save errno before cleaning up. ENOENT
// alone becomes NotFound, which lets callers tell an absent file from other failures.
Error osError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return Error::New(fmt::format("{} {}: {}", op, path, reason),
                    errnum == ENOENT ? Error::Code::NotFound : Error::Code::Generic);
}

namespace {

// write may take only part of the data, so the loop drops what was written and goes on with the
// rest.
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

// Makes the rename itself durable; a directory that refuses fsync is not worth failing for.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string directoryOf(std::string_view path) {
  std::filesystem::path p(path);
  std::filesystem::path parent = p.parent_path();
  // A bare file name has no parent; "." keeps the result usable as a directory to open.
  if (parent.empty()) return ".";
  return parent.string();
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  return (std::filesystem::path(dir) / name).string();
}

// Creates parents first by recursion, which ends at an existing directory, an empty parent or the
// root, whose parent is itself.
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
  // EEXIST is accepted because another process may have made the directory since the stat, and
  // because of trailing slashes: for "a/b/" the parent is "a/b", already made by the recursion.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return osError("mkdir", dir, errno);
  return {};
}

Result<std::string> readWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return osError("open", path, errno);
  std::string data;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may overwrite errno, so the cause of the failed read is kept first.
      int saved = errno;
      ::close(fd);
      return osError("read", path, saved);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

Error replaceFile(const std::string& requested, std::string_view data, mode_t newFileMode) {
  // A settings file kept elsewhere through a link stays a link.
  std::string path = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(requested, ec)) {
    std::filesystem::path target = std::filesystem::read_symlink(requested, ec);
    if (!ec) {
      // A relative link target counts from the link's own directory, not from the working
      // directory.
      if (target.is_relative()) target = std::filesystem::path(directoryOf(requested)) / target;
      path = target.lexically_normal().string();
    }
  }

  struct stat old {};
  // Only a regular file's permissions are carried over to the replacement.
  bool hadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Same directory as the target, so the rename stays within one file system. The process id and
    // the counter keep names apart between processes and threads; O_EXCL detects a leftover, and
    // the next number is tried.
    tmp = fmt::format("{}.tmp-{}-{}", path, ::getpid(), counter.fetch_add(1));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (fd < 0 && errno != EEXIST) return osError("open", tmp, errno);
  }
  if (fd < 0) return osError("open", tmp, EEXIST);

  Error err = writeAll(fd, data, tmp);
  // fchmod is not subject to the umask, unlike the mode given to open, so the old permissions are
  // restored exactly.
  if (!err && hadOld && ::fchmod(fd, old.st_mode & 07777) != 0) err = osError("chmod", tmp, errno);
  // Syncing before the rename keeps a crash from leaving the final name on incomplete data.
  if (!err && ::fsync(fd) != 0) err = osError("sync", tmp, errno);
  // Runs even after an earlier error so the descriptor is released, but does not replace that
  // error.
  if (::close(fd) != 0 && !err) err = osError("close", tmp, errno);
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = osError("rename", path, errno);
  // The target has not been touched on any path to here, so removing the temporary is enough.
  if (err) {
    ::unlink(tmp.c_str());
    return err;
  }
  syncDirectory(directoryOf(path));
  return {};
}

}  // namespace vesk::db
