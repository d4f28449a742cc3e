#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// The name that stands for standard output.
inline constexpr std::string_view StandardOutputName = "-";

// A file written piece by piece through a new file beside its target, which
// replaces the target only when committed, so that a failed or abandoned write
// leaves no partial file (and an earlier file of that name untouched). Through
// a symbolic link the file it leads to is replaced; a device or a pipe is
// written to directly, and "-" is standard output, unaltered on every
// platform. Throws std::runtime_error naming the path.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes the new file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view contents);
    // Makes what was written visible at once (standard output, a device).
    void Flush();
    void Commit();

private:
    [[noreturn]] void Fail(int error);

    std::string path_;
    std::FILE* direct_ = nullptr;  // standard output, a device or a pipe
    int descriptor_ = -1;          // the new file beside the target
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

void WriteFileWhole(const std::string& path, std::string_view contents);
