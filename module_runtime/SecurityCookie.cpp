// The stack cookie that /GS code checks on return, and the check itself; a
// mismatch goes to the C++ runtime's report, which ends the process. Built
// without /GS: these functions are what such code calls.
#include <intrin.h>

#include <cstdint>

#include "module_runtime/Startup.h"

extern "C" {

std::uintptr_t __security_cookie = 0x00002B992DDFA232u;

[[noreturn]] __declspec(dllimport) void __cdecl __report_gsfailure(std::uintptr_t cookie);

void __cdecl __security_check_cookie(std::uintptr_t cookie) {
    if (cookie != __security_cookie) {
        __report_gsfailure(cookie);
    }
}

}  // extern "C"

// A cookie of the process's own, made before any /GS frame of the module is
// live: from the entry point.
void InitSecurityCookie() {
    std::uintptr_t cookie = __rdtsc();
    cookie ^= reinterpret_cast<std::uintptr_t>(&cookie);
    cookie &= 0x0000FFFFFFFFFFFFu;  // as the runtime keeps it: the top 16 bits clear
    __security_cookie = cookie == 0x00002B992DDFA232u || cookie == 0 ? cookie + 1 : cookie;
}
