// The entry point of the project's DLLs: the module's start-up on process
// attach, nothing else. Built without /GS, as it sets the cookie.
#include "module_runtime/Startup.h"

namespace {

constexpr unsigned long ProcessAttach = 1;

}  // namespace

extern "C" int __stdcall _DllMainCRTStartup(void*, unsigned long reason, void*) {
    if (reason == ProcessAttach) {
        InitSecurityCookie();
        RunInitializers();
    }
    return 1;
}
