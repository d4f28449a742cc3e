#pragma once

#include <string>

#include "host/CQZBaseData.h"

namespace stand_in {

// A plug-in library loaded the way the platform loads one: by file name at run
// time, its entry resolved by the plain name "Execute".
class PluginLibrary {
public:
    using ExecuteFunction = void (*)(CQZBaseData*);

    // Throws std::runtime_error naming the path when the library cannot be
    // loaded or has no Execute, and for a bare name while LD_LIBRARY_PATH
    // has an element that the loader would read from the current folder.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void Execute(CQZBaseData* record) const { execute_(record); }
    ExecuteFunction Entry() const { return execute_; }

    // The file that was loaded: a bare name is found on the system's library
    // search path, never in the current folder.
    const std::string& Path() const { return path_; }

    // The plug-in built beside the running program: KDJ.so in the folder of
    // the executable. Throws std::runtime_error
    // when the system does not tell where the program is.
    static std::string BesideExecutable();
    // The plug-in that comes with the running program: the one beside it
    // where there is one (the build tree), else KDJ.so in installedFolder,
    // a folder relative to the program's (where the install puts it). Throws
    // as BesideExecutable does.
    static std::string OfProgram(const std::string& installedFolder);
    // The running program's file; empty when the system does not tell.
    static std::string ProgramPath();

private:
    std::string path_;
    void* handle_ = nullptr;
    ExecuteFunction execute_ = nullptr;
};

}  // namespace stand_in
