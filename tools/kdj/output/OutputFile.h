#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kdj_cli {

struct OutputPlace;

// The name that stands for standard output.
inline constexpr std::string_view StandardOutputName = "-";

// A file written piece by piece that replaces its target whole, and only when
// committed: a failed, abandoned or killed write leaves no partial file beside
// the target, and an earlier file of that name as it was.
//
// The new file is made when the OutputFile is, so that a target that cannot be
// written (a missing or read-only folder, a file the user may not write, a
// folder) is refused before any work is done. On Linux it is an unnamed file
// in the target's folder (O_TMPFILE), named only at the commit for the moment
// before it is renamed over the target, so that even SIGKILL leaves nothing;
// where the file system cannot, and on Windows, a named file beside the
// target, removed on SIGINT, SIGTERM and SIGHUP (POSIX). It reaches the disk
// before the rename; a replaced file keeps its permission bits (and its owner,
// where the user may keep it). Through symbolic links, dangling ones too, the
// file they lead to is written, but not through another user's link in a
// sticky folder (see OutputPlace); a device or a pipe is written to directly,
// and "-" is standard output, unaltered on every platform. Throws
// std::runtime_error naming the path.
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
    [[noreturn]] void Refuse(const std::string& reason);
    void OpenDirectly(const OutputPlace& place);
    void OpenBeside(const OutputPlace& place);
    void PutInPlace();
    void Release();  // closes and removes what is still open
    void StartWriteBack(std::size_t written);

    std::string path_;
    std::FILE* direct_ = nullptr;  // standard output, a device or a pipe
    int descriptor_ = -1;          // the new file
    bool unnamed_ = false;         // made with O_TMPFILE
    int folder_ = -1;              // the target's folder (POSIX)
    std::string name_;             // the target's name in it
    std::string temporary_;        // the new file's name in it, while it has one
    int guard_ = -1;                   // its slot for removal on a signal
    std::size_t written_ = 0;          // bytes written to the new file
    std::size_t writtenBack_ = 0;      // of them, those the disk was asked to take
};

void WriteFileWhole(const std::string& path, std::string_view contents);

// The file that `path` leads to through symbolic links, the last one dangling
// too, as OutputFile would write it; it need not exist. Empty for a loop of
// links, `path` itself where it leads nowhere OutputFile would write.
std::filesystem::path Destination(const std::filesystem::path& path);

}  // namespace kdj_cli
