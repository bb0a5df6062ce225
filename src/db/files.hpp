#pragma once
// The small file-system steps the settings, the backups and the store share:
// paths, directories, whole-file reads and atomic replacement.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vesk::db {

// The directory part of a path as a shell user reads it: "." for a bare name.
std::string directoryOf(std::string_view path);
// dir joined with name; a "." directory gives the bare name.
std::string joinPath(std::string_view dir, std::string_view name);

// "op path: reason" for a failed system call; ENOENT gives Code::NotFound.
Error osError(std::string_view op, std::string_view path, int errnum);

// Creates dir and its missing parents with permission bits 0755.
Error makeDirectories(const std::string& dir);

// The whole file; a missing file gives an Error with Code::NotFound.
Result<std::string> readWholeFile(const std::string& path);

// Writes data beside path under a temporary name, flushes it to disk and
// renames it over path, so readers see the old file or the new one, never a
// part. An existing file keeps its permission bits; a new one gets newFileMode
// (less the umask). A symbolic link at path is followed, not replaced.
Error replaceFile(const std::string& path, std::string_view data, mode_t newFileMode = 0644);

}  // namespace vesk::db
