#define _GNU_SOURCE
#include <time.h>
#include <stdlib.h>
#include <dlfcn.h>
// Pins the wall clock at PIN_EPOCH seconds; other clocks pass through.
// Preloaded by same_output.sh.
int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*);
  if (!real) real = dlsym(RTLD_NEXT, "clock_gettime");
  if (id == CLOCK_REALTIME) {
    ts->tv_sec = atol(getenv("PIN_EPOCH"));
    ts->tv_nsec = 0;
    return 0;
  }
  return real(id, ts);
}
