#pragma once

#include <string>

#include "host/CQZBaseData.h"

// A plug-in library loaded the way the platform loads one: by file name at run
// time, its entry resolved by the plain name "Execute".
class PluginLibrary {
public:
    using ExecuteFunction = void (*)(CQZBaseData*);

    // Throws std::runtime_error naming the path when the library cannot be
    // loaded or has no Execute.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void Execute(CQZBaseData* record) const { execute_(record); }
    ExecuteFunction Entry() const { return execute_; }

    // The plug-in built beside the running program: KDJ.so, or KDJ.dll on
    // Windows, in the folder of the executable.
    static std::string BesideExecutable();

private:
    void* handle_ = nullptr;
    ExecuteFunction execute_ = nullptr;
};
