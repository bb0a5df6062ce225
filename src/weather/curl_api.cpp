/*
 * Loads libcurl at run time and hands out one shared table of its functions. The first LoadCurl
 * call opens the library, binds each function and initialises it; later calls return the same
 * table or repeat the stored reason.
 */
#include "weather/curl_api.hpp"

#include <mutex>

#include "base/library.hpp"

namespace vesk::weather {

const CurlAPI* LoadCurl(std::string* why) {
  static std::once_flag once;
  static CurlAPI api{};
  static bool ok = false;
  static std::string reason;
  // A failed attempt returns normally, which also uses up the flag, so failure lasts for the whole
  // run. Concurrent callers wait here until the statics are set.
  std::call_once(once, [] {
    void* lib = library::Open("libcurl.so.4", "libcurl", reason);
    if (lib == nullptr) return;
    using library::Bind;
    // Stops at the first function that fails to bind; the half-filled table is never handed out,
    // as ok stays false.
    bool all = Bind(lib, "curl_global_init", api.global_init) &&
               Bind(lib, "curl_easy_init", api.easy_init) &&
               Bind(lib, "curl_easy_cleanup", api.easy_cleanup) &&
               Bind(lib, "curl_easy_setopt", api.easy_setopt) &&
               Bind(lib, "curl_easy_getinfo", api.easy_getinfo) &&
               Bind(lib, "curl_easy_strerror", api.easy_strerror) &&
               Bind(lib, "curl_multi_init", api.multi_init) &&
               Bind(lib, "curl_multi_cleanup", api.multi_cleanup) &&
               Bind(lib, "curl_multi_add_handle", api.multi_add_handle) &&
               Bind(lib, "curl_multi_remove_handle", api.multi_remove_handle) &&
               Bind(lib, "curl_multi_perform", api.multi_perform) &&
               Bind(lib, "curl_multi_poll", api.multi_poll) &&
               Bind(lib, "curl_multi_info_read", api.multi_info_read) &&
               Bind(lib, "curl_multi_strerror", api.multi_strerror);
    if (!all) {
      reason = "cannot load libcurl: a function is missing";
      return;
    }
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      reason = "cannot initialise libcurl";
      return;
    }
    ok = true;
  });
  if (!ok && why != nullptr) *why = reason;
  return ok ? &api : nullptr;
}

}  // namespace vesk::weather
