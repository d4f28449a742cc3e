#include "tools/kdj/output/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Creates `path` for writing, failing if anything of that name exists, so that
// the temporary never follows a link planted in its place.
int CreateNew(const std::filesystem::path& path) {
#if defined(_WIN32)
    int descriptor = -1;
    _wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    return descriptor;
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

bool WriteAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        const unsigned chunk = contents.size() > (1U << 30) ? (1U << 30) : static_cast<unsigned>(contents.size());
#if defined(_WIN32)
        const int written = _write(descriptor, contents.data(), chunk);
#else
        const ssize_t written = write(descriptor, contents.data(), chunk);
#endif
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool CloseFile(int descriptor) {
#if defined(_WIN32)
    return _close(descriptor) == 0;
#else
    return close(descriptor) == 0;
#endif
}

bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(_WIN32)
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    errno = EACCES;  // the reason is in GetLastError, which strerror does not read
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path temporary = target;
    temporary += fmt::format(".{:016x}.partial", random());
    return temporary;
}

// Writes straight into a device or pipe, which cannot be replaced by a file.
void WriteInPlace(const std::string& path, std::string_view contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int error = errno;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", path, std::strerror(error)));
    }
}

}  // namespace

void WriteFileWhole(const std::string& path, std::string_view contents) {
    std::filesystem::path target(path);
    std::error_code ignored;
    // A link stays a link: the file it leads to is replaced, beside itself.
    if (std::filesystem::is_symlink(target, ignored)) {
        std::error_code unresolved;
        const std::filesystem::path resolved = std::filesystem::canonical(target, unresolved);
        if (unresolved) {
            WriteInPlace(path, contents);
            return;
        }
        target = resolved;
    }
    if (std::filesystem::exists(target, ignored) && !std::filesystem::is_regular_file(target, ignored) &&
        !std::filesystem::is_directory(target, ignored)) {
        WriteInPlace(target.string(), contents);
        return;
    }
    std::filesystem::path temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        temporary = TemporaryBeside(target);
        descriptor = CreateNew(temporary);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
    }
    const bool written = WriteAll(descriptor, contents);
    const int writeError = errno;
    const bool closed = CloseFile(descriptor);
    if (!written || !closed || !Replace(temporary, target)) {
        const int error = !written ? writeError : errno;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(fmt::format("cannot write {}: {}", path, std::strerror(error)));
    }
}

void WriteStandardOutput(std::string_view contents) {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (std::fwrite(contents.data(), 1, contents.size(), stdout) != contents.size() || std::fflush(stdout) != 0) {
        throw std::runtime_error(fmt::format("cannot write standard output: {}", std::strerror(errno)));
    }
}
