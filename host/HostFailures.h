#pragma once

// The failures of the host's standard library, raised as that library raises
// them, so that the host catches them by type: std::length_error,
// std::out_of_range and std::bad_alloc. In the host's own ABI the runtime DLL
// of that library raises them; elsewhere the C++ library at hand does.
//
// A storage block that the host's allocation rule did not make is no failure
// to catch but a fault that ends the process: in the host's ABI through the
// shared C runtime's invalid-parameter report, so that a handler the host
// installed sees it first, as with the host's own library; elsewhere by abort.

#if defined(_MSC_VER)

namespace std {
// Exported by the host's C++ runtime (msvcp140.dll) under these names.
[[noreturn]] __declspec(dllimport) void __cdecl _Xbad_alloc();
[[noreturn]] __declspec(dllimport) void __cdecl _Xlength_error(const char* what);
[[noreturn]] __declspec(dllimport) void __cdecl _Xout_of_range(const char* what);
}  // namespace std

// Exported by the shared C runtime (ucrtbase.dll).
extern "C" [[noreturn]] __declspec(dllimport) void __cdecl _invalid_parameter_noinfo_noreturn();

namespace host_std {
[[noreturn]] inline void ReportInvalidStorage() noexcept { _invalid_parameter_noinfo_noreturn(); }
[[noreturn]] inline void RaiseBadAlloc() { std::_Xbad_alloc(); }
[[noreturn]] inline void RaiseLengthError(const char* what) { std::_Xlength_error(what); }
[[noreturn]] inline void RaiseOutOfRange(const char* what) { std::_Xout_of_range(what); }
}  // namespace host_std

#else

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace host_std {
[[noreturn]] inline void ReportInvalidStorage() noexcept { std::abort(); }
[[noreturn]] inline void RaiseBadAlloc() { throw std::bad_alloc(); }
[[noreturn]] inline void RaiseLengthError(const char* what) { throw std::length_error(what); }
[[noreturn]] inline void RaiseOutOfRange(const char* what) { throw std::out_of_range(what); }
}  // namespace host_std

#endif
