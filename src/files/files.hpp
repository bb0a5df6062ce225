#pragma once
// The small file-system steps the settings, the backups and the store share:
// paths, directories, whole-file reads and atomic replacement.
//
// Files we read or replace must be regular files: a FIFO, a device or a
// directory where one is expected is refused with an error, never opened
// for a blocking read or renamed over. A symbolic link is followed only when
// it leads to a regular file, and a replacement follows it only when asked
// to (see Link).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vesk::files {

// The directory part of a path as a shell user reads it: "." for a bare name.
std::string directoryOf(std::string_view path);
// dir joined with name; a "." directory gives the bare name.
std::string joinPath(std::string_view dir, std::string_view name);

// "op path: reason" for a failed system call; ENOENT gives Code::NotFound.
Error osError(std::string_view op, std::string_view path, int errnum);

// All of data to the open file fd (path names it in an error), through short writes.
Error writeAll(int fd, std::string_view data, std::string_view path);

// Creates dir and its missing parents with permission bits 0755.
Error makeDirectories(const std::string& dir);

// The settings and their copies are a few kilobytes; a file far beyond that
// is not one of ours, and must not be read into memory whole.
inline constexpr std::size_t kMaxReadBytes = std::size_t{1} << 20;

// The whole of a regular file (through a link to one). Anything else is
// refused without blocking, and so is a file above maxBytes. A missing file
// gives an Error with Code::NotFound.
Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// What a replacement does with a symbolic link in the file's place. A file
// the user keeps elsewhere through a link (settings.toml in a dotfiles
// folder) is followed to it; a disposable file (a cache, the reminder's
// memory) is not the user's to point anywhere, so its link is replaced by
// the new file and nothing is written where it led.
enum class Link { Follow, Replace };

// The file a replacement of path lands on: path itself when it is a regular
// file or missing; for a symbolic link, the regular file it leads to
// (Follow; a link to anything else, or to nothing, is refused) or path
// itself (Replace). Anything else in the place is refused.
Result<std::string> replaceTarget(const std::string& path, Link link = Link::Follow);

// Who a file is and when it last changed: a replacement by rename makes a
// new inode, an edit in place a new time or size.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modifiedNanos = 0;
  off_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file at path (through a link); none when there is none.
std::optional<FileStamp> stampOf(const std::string& path);

// The one temporary name a replacement of target is written under. Writers
// take it under an exclusive advisory lock, so concurrent writers wait for
// each other, and one left by a writer that died is reused or removed.
std::string temporaryPathFor(std::string_view target);

// The temporary file of target, created empty and locked. Dropping it
// without Commit removes it.
class LockedTemporary {
 public:
  LockedTemporary() = default;
  LockedTemporary(LockedTemporary&& other) noexcept;
  LockedTemporary& operator=(LockedTemporary&& other) noexcept;
  LockedTemporary(const LockedTemporary&) = delete;
  LockedTemporary& operator=(const LockedTemporary&) = delete;
  ~LockedTemporary();

  // Waits (a bounded time) while another writer holds the name.
  static Result<LockedTemporary> Acquire(const std::string& target, mode_t mode);

  int fd() const { return fd_; }
  // What target will be once this is committed.
  std::optional<FileStamp> stamp() const;
  const std::string& path() const { return path_; }
  // Flushes the file to disk and renames it over target.
  Error Commit(const std::string& target);

 private:
  void release();
  int fd_ = -1;
  std::string path_;
};

// Removes what interrupted writers left of replacements of these paths: each
// one's temporary when no live writer holds it, and files named by the older
// "<target>.tmp-PID-N" scheme whose process is gone. One pass over each
// directory, since every start runs it. Best effort.
void removeStaleTemporaries(const std::vector<std::string>& paths);

// Writes data beside path under the temporary name, flushes it to disk and
// renames it over path, so readers see the old file or the new one, never a
// part. An existing file keeps its permission bits; a new one gets newFileMode
// (less the umask).
// A symbolic link at path is followed to its regular file or replaced, as
// link says.
Error replaceFile(const std::string& path, std::string_view data, mode_t newFileMode = 0644,
                  Link link = Link::Follow);

// A read, a change and a replacement of path as one step: all of it under
// the lock every replacement of path takes, so no other writer's change can
// come between the read and the write. change gets the file's text (or why
// it could not be read; a missing file gives Code::NotFound) and answers the
// new text, none to leave the file as it is, or an error that does the same.
struct FileUpdate {
  std::optional<FileStamp> before;  // the file as read; none when missing
  std::optional<FileStamp> after;   // the file as written (as read, when left)
};
using FileChange =
    std::function<Result<std::optional<std::string>>(const Result<std::string>& current)>;
Result<FileUpdate> updateFile(const std::string& path, const FileChange& change,
                              mode_t newFileMode = 0644);

}  // namespace vesk::files
