// The module's only export and its attach: compiled into the shared library alone.
#include <cstdint>

#include "host/module_entry.h"
#include "platform/platform.h"

namespace {

// Runs when the library is loaded, after the static objects it needs (they are function-local).
struct Attach {
    Attach() { zuva::host::AttachModule(zuva::platform::ModulePath()); }
} Attach;

}  // namespace

#ifdef _WIN32
// Besides the .def file's name: link-time optimisation drops a function only the .def names.
#define ZUVA_EXPORT __declspec(dllexport)
#else
#define ZUVA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" ZUVA_EXPORT std::int32_t Engine(std::uintptr_t* out) {
    return zuva::host::EnterEngine(out);
}
