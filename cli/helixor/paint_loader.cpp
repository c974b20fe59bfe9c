#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "paint_calls.h"

#ifndef HELIXOR_PAINT_MODULE
#define HELIXOR_PAINT_MODULE "helixor-cli-paint.so"
#endif
#ifndef HELIXOR_PAINT_MODULE_DIR
#define HELIXOR_PAINT_MODULE_DIR "../lib/helixor-cli"
#endif

namespace helixor_cli {

const PaintCalls* LoadPaintCalls(std::string& error) {
  static const PaintCalls* calls = nullptr;
  if (calls) return calls;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program's own folder: " + ec.message();
    return nullptr;
  }
  // Beside the program in a build; in the library folder of an installed copy. Only these
  // two places, never a search path, so no other file can stand in for the module.
  const std::filesystem::path places[] = {exe.parent_path() / HELIXOR_PAINT_MODULE,
                                          exe.parent_path() / HELIXOR_PAINT_MODULE_DIR / HELIXOR_PAINT_MODULE};
  std::string tried;
  for (const auto& place : places) {
    if (!std::filesystem::exists(place, ec)) {
      tried += (tried.empty() ? "" : ", ") + place.lexically_normal().string();
      continue;
    }
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      error = "cannot load " + place.string() + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    using Entry = const PaintCalls* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "helixor_cli_paint_calls"));
    const PaintCalls* found = entry ? entry() : nullptr;
    if (!found || found->version != kPaintCallsVersion) {
      error = place.string() + " is not the painting module of this helixor-cli";
      return nullptr;
    }
    calls = found;
    return calls;
  }
  error = "the painting module is missing (looked for " + tried + ")";
  return nullptr;
}

}  // namespace helixor_cli
