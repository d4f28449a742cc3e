/*
 * Loads a plug-in library at run time and resolves its "Execute" entry, with one set of file-local
 * helpers for Windows and another for systems with dlopen. The class code below the helpers is
 * shared, so both sets must offer the same functions and constants. The constructor opens the
 * library, finds the entry and then asks the loader which file it took; the destructor closes the
 * handle. BesideExecutable only builds a path, which a caller can pass to the constructor.
 */
#include "host_application/PluginLibrary.h"

#include <stdexcept>
#include <string>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <link.h>

#  include <filesystem>
#  include <system_error>
#endif

namespace {

#if defined(_WIN32)
// Paths travel as UTF-8; Windows takes them as UTF-16.
std::wstring Wide(const std::string& text) {
    const int size = static_cast<int>(text.size());
    // The first call, given no buffer, only returns the length needed. As the size is passed
    // explicitly, no terminating NUL is counted, and an empty text gives an empty result.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}
std::string Narrow(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    return text;
}
// The colon counts too: "C:KDJ.dll" names a drive and so is not bare, while "KDJ.dll" is.
bool IsBareName(const std::string& path) { return path.find_first_of("/\\:") == std::string::npos; }
// A bare name is looked for in the program's folder and the system's, never
// in the current one.
void* Open(const std::string& path) {
    return LoadLibraryExW(Wide(path).c_str(), nullptr, IsBareName(path) ? LOAD_LIBRARY_SEARCH_DEFAULT_DIRS : 0);
}
std::string LoadedPath(void* handle, const std::string& path) {
    std::wstring loaded(32768, L'\0');
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(handle), loaded.data(), static_cast<DWORD>(loaded.size()));
    // A path that does not fit is cut and the buffer's full size returned, so a length equal to
    // the size means failure here.
    if (length == 0 || length >= loaded.size()) {
        return path;
    }
    loaded.resize(length);
    return Narrow(loaded);
}
void* Find(void* handle) { return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), "Execute")); }
void Close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LastError() { return "error " + std::to_string(GetLastError()); }
std::string ExecutablePath() {
    // The buffer grows until the whole path fits: paths may be longer than MAX_PATH.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::string();
        }
        // Only a length below the buffer's size proves the path whole; otherwise the buffer
        // doubles, from 260 characters to 520, then 1040.
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}
constexpr const char* PluginFile = "KDJ.dll";
constexpr const char* ProgramLocation = "GetModuleFileName";
#else
// RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
std::string LoadedPath(void* handle, const std::string& path) {
    link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr && *map->l_name
               ? std::string(map->l_name)
               : path;
}
void* Find(void* handle) { return dlsym(handle, "Execute"); }
void Close(void* handle) { dlclose(handle); }
std::string LastError() {
    // dlerror clears the message it returns, so read it once per failure; null must not reach
    // std::string.
    const char* text = dlerror();
    return text ? text : "unknown error";
}
std::string ExecutablePath() {
    std::error_code error;
    // With the error code passed, a failed read gives an empty path instead of throwing.
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
constexpr const char* PluginFile = "KDJ.so";
constexpr const char* ProgramLocation = "/proc/self/exe";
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
    path_ = LoadedPath(handle_, path);
}

PluginLibrary::~PluginLibrary() { Close(handle_); }

std::string PluginLibrary::ProgramPath() { return ExecutablePath(); }

std::string PluginLibrary::BesideExecutable() {
    const std::string executable = ExecutablePath();
    // For "/opt/app/run" the last slash is at 8, and the first 9 characters, "/opt/app/", are
    // kept. An empty path has no slash and throws.
    const std::size_t slash = executable.find_last_of("/\\");
    // Never the current folder instead: what is there is not what was built.
    if (slash == std::string::npos) {
        throw std::runtime_error(std::string("cannot find the plug-in beside the program: the system does not tell "
                                             "where the program is (") +
                                 ProgramLocation + " cannot be read); name the plug-in's file");
    }
    // The folder keeps the executable's own separator.
    return executable.substr(0, slash + 1) + PluginFile;
}
