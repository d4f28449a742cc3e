/*
 * Loads a shared library with dlopen, looks up its entry once and keeps the handle until
 * destruction, so the entry pointer must not be used after the object is gone. The constructor
 * refuses, opens, looks up and records the path in that order, and throws at the first step that
 * fails. The static functions only work out paths from the program's own location and load
 * nothing.
 */
#include "stand_in_host/application/PluginLibrary.h"

#include "stand_in_host/application/LibrarySearchPath.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace stand_in {

namespace {

// RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL keeps
// the library's symbols from resolving those of libraries loaded later.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
std::string LoadedPath(void* handle, const std::string& path) {
    link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr && *map->l_name
               ? std::string(map->l_name)
               : path;
}
void* Find(void* handle) { return dlsym(handle, "Execute"); }
void Close(void* handle) { dlclose(handle); }
// dlerror clears its text once read, so it is called a single time and before any other dl
// function.
std::string LastError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}
std::string ExecutablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
// The loader looks for a bare name on LD_LIBRARY_PATH before anywhere else,
// and reads an empty or relative element of it from the current folder,
// where anyone may have put a file of that name.
void RefuseCurrentFolderSearch(const std::string& path) {
    const char* searchPath = std::getenv("LD_LIBRARY_PATH");
    // dlopen takes a name with a slash as a path and does not search for it, so the variable
    // matters for bare names alone.
    if (path.find('/') != std::string::npos || searchPath == nullptr || *searchPath == '\0') {
        return;
    }
    if (const auto element = FindCurrentFolderElement(searchPath)) {
        throw std::runtime_error(CurrentFolderRefusal(path, *element));
    }
}
constexpr const char* PluginFile = "KDJ.so";
constexpr const char* ProgramLocation = "/proc/self/exe";

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
    // Comes before the opening because dlopen already runs the library's initialisers.
    RefuseCurrentFolderSearch(path);
    handle_ = Open(path);
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load plug-in " + path + ": " + LastError());
    }
    void* entry = Find(handle_);
    if (entry == nullptr) {
        // A constructor that throws gets no destructor call, so the handle has to be closed here.
        Close(handle_);
        throw std::runtime_error("plug-in " + path + " has no Execute");
    }
    execute_ = reinterpret_cast<ExecuteFunction>(entry);
    path_ = LoadedPath(handle_, path);
}

PluginLibrary::~PluginLibrary() { Close(handle_); }

std::string PluginLibrary::ProgramPath() { return ExecutablePath(); }

std::string PluginLibrary::OfProgram(const std::string& installedFolder) {
    const std::string beside = BesideExecutable();
    std::error_code error;
    // With the error code given, a failed lookup does not throw but counts as absent, and the
    // installed folder is taken.
    if (std::filesystem::exists(beside, error)) {
        return beside;
    }
    const std::filesystem::path folder = std::filesystem::path(beside).parent_path();
    // Normalising works on the text alone: a program in /opt/bin with installedFolder ../lib gives
    // /opt/lib/KDJ.so.
    return (folder / installedFolder / PluginFile).lexically_normal().string();
}

std::string PluginLibrary::BesideExecutable() {
    const std::string executable = ExecutablePath();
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

}  // namespace stand_in
