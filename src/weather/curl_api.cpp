#include "weather/curl_api.hpp"

#include <dlfcn.h>

#include <mutex>

namespace vesk::weather {
namespace {

template <class F>
bool bind(void* lib, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  return slot != nullptr;
}

}  // namespace

const CurlAPI* LoadCurl(std::string* why) {
  static std::once_flag once;
  static CurlAPI api{};
  static bool ok = false;
  static std::string reason;
  std::call_once(once, [] {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* e = dlerror();
      reason = std::string("cannot load libcurl: ") + (e != nullptr ? e : "unknown error");
      return;
    }
    bool all = bind(lib, "curl_global_init", api.global_init) &&
               bind(lib, "curl_easy_init", api.easy_init) &&
               bind(lib, "curl_easy_cleanup", api.easy_cleanup) &&
               bind(lib, "curl_easy_setopt", api.easy_setopt) &&
               bind(lib, "curl_easy_getinfo", api.easy_getinfo) &&
               bind(lib, "curl_easy_strerror", api.easy_strerror) &&
               bind(lib, "curl_multi_init", api.multi_init) &&
               bind(lib, "curl_multi_cleanup", api.multi_cleanup) &&
               bind(lib, "curl_multi_add_handle", api.multi_add_handle) &&
               bind(lib, "curl_multi_remove_handle", api.multi_remove_handle) &&
               bind(lib, "curl_multi_perform", api.multi_perform) &&
               bind(lib, "curl_multi_poll", api.multi_poll) &&
               bind(lib, "curl_multi_info_read", api.multi_info_read) &&
               bind(lib, "curl_multi_strerror", api.multi_strerror);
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
