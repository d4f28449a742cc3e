/*
 * Loads a plug-in, looks up its Execute entry and keeps the library open until the object is
 * destroyed. The small functions at the top hide the difference between Windows and the dlopen
 * systems, so the class is written once. BesideExecutable builds the path of a plug-in in the
 * program's own folder.
 */
#include "stand_in_host/PluginLibrary.h"

#include <stdexcept>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
void* Open(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* Find(void* handle) { return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), "Execute")); }
void Close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LastError() { return "error " + std::to_string(GetLastError()); }
std::string ExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}
constexpr const char* PluginFile = "KDJ.dll";
#else
// RTLD_NOW resolves undefined symbols at load, so a plug-in that lacks one fails here and not in
// the middle of a run.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Find(void* handle) { return dlsym(handle, "Execute"); }
void Close(void* handle) { dlclose(handle); }
std::string LastError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}
std::string ExecutablePath() {
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}
constexpr const char* PluginFile = "KDJ.so";
#endif

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
    handle_ = Open(path);
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load plug-in " + path + ": " + LastError());
    }
    void* entry = Find(handle_);
    if (entry == nullptr) {
        // The destructor does not run when the constructor throws, so the handle is released here.
        Close(handle_);
        throw std::runtime_error("plug-in " + path + " has no Execute");
    }
    execute_ = reinterpret_cast<ExecuteFunction>(entry);
}

PluginLibrary::~PluginLibrary() { Close(handle_); }

std::string PluginLibrary::BesideExecutable() {
    const std::string executable = ExecutablePath();
    const std::size_t slash = executable.find_last_of("/\\");
    // With /opt/app/run the result is /opt/app/KDJ.so on the dlopen side; a path without a slash,
    // or an empty one, gives ./KDJ.so.
    const std::string folder = slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
    return folder + "/" + PluginFile;
}
