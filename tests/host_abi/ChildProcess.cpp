/*
 * Starts a second copy of the running executable with one argument and blocks until it ends, so
 * that an exit or crash there reaches the caller as a number.
 */
#include "tests/host_abi/ChildProcess.h"

#include "test_support/WindowsHeaders.h"

long RunThisProgramWith(const char* argument) {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A path that does not fit is cut off and reported as the full buffer size, so MAX_PATH means
    // failure too.
    if (length == 0 || length == MAX_PATH) {
        return -1;
    }
    // The program is named by its path; the command line is its name and the
    // argument (ASCII), which CreateProcessW may write to.
    wchar_t commandLine[MAX_PATH] = L"host_abi_test ";
    wchar_t* end = commandLine;
    while (*end != L'\0') {
        ++end;
    }
    for (; *argument != L'\0'; ++argument, ++end) {
        // The last slot is kept for the terminator: after the 14 characters of the prefix, 245
        // remain for the argument.
        if (end == commandLine + MAX_PATH - 1) {
            return -1;
        }
        *end = static_cast<wchar_t>(*argument);
    }
    *end = L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        return -1;
    }
    DWORD status = 0;
    const bool waited = WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return waited ? static_cast<long>(status) : -1;
}
