#pragma once
// Libraries opened when first needed rather than at start-up: a command that
// never uses one does not pay for loading and relocating it.

#include <dlfcn.h>

#include <string>

namespace vesk::library {

// The library by its versioned name; null, with "cannot load <what>: ..." in
// why, when it cannot be had.
inline void* Open(const char* soname, const std::string& what, std::string& why) {
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* e = dlerror();
    why = "cannot load " + what + ": " + (e != nullptr ? e : "unknown error");
  }
  return lib;
}

// Points slot at the library's function of that name; false when it has none.
template <class F>
bool Bind(void* lib, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  return slot != nullptr;
}

}  // namespace vesk::library
