// Preloaded into a program under test: counts its writes to files (not to
// standard output or error) and its renames, and kills the process with
// SIGKILL just before the Nth one (VESK_KILL_AT=N). At a normal exit the count
// goes to the file VESK_KILL_COUNT names, so a test knows every point to try.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static long killAt = -1;
static long seen = 0;

__attribute__((constructor)) static void readTarget(void) {
  const char* at = getenv("VESK_KILL_AT");
  if (at != NULL) killAt = atol(at);
}

__attribute__((destructor)) static void reportCount(void) {
  const char* path = getenv("VESK_KILL_COUNT");
  if (path == NULL) return;
  FILE* out = fopen(path, "w");
  if (out == NULL) return;
  fprintf(out, "%ld\n", __atomic_load_n(&seen, __ATOMIC_SEQ_CST));
  fclose(out);
}

static void point(void) {
  if (__atomic_add_fetch(&seen, 1, __ATOMIC_SEQ_CST) == killAt) raise(SIGKILL);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t n) {
  if (fd > 2) point();
  return NEXT(write)(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  point();
  return NEXT(pwrite)(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  point();
  return NEXT(pwrite64)(fd, buf, n, at);
}

int rename(const char* from, const char* to) {
  point();
  return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  point();
  return NEXT(renameat)(fromDir, from, toDir, to);
}
