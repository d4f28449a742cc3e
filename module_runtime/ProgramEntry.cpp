// The entry point of the project's console programs: the process's start-up
// through the shared C runtime, then main, whose status exit() returns after
// flushing the streams. Built without /GS, as it sets the cookie.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "module_runtime/Startup.h"

int main(int argc, char** argv);

// The entry point is the one caller of main.
#pragma clang diagnostic ignored "-Wmain"

extern "C" int mainCRTStartup() {
    InitSecurityCookie();
    _set_app_type(_crt_console_app);
    _configure_narrow_argv(_crt_argv_unexpanded_arguments);
    _initialize_narrow_environment();
    RunInitializers();
    exit(main(*__p___argc(), *__p___argv()));
}
