#include "tools/kdj/output/OutputFile.h"

#include <cerrno>
#include <cstring>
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

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(path_) {
    if (path_ == StandardOutputName) {
#if defined(_WIN32)
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        direct_ = stdout;
        return;
    }
    std::error_code ignored;
    // A link stays a link: the file it leads to is replaced, beside itself.
    if (std::filesystem::is_symlink(target_, ignored)) {
        std::error_code unresolved;
        const std::filesystem::path resolved = std::filesystem::canonical(target_, unresolved);
        target_ = unresolved ? std::filesystem::path() : resolved;
    }
    if (target_.empty() || (std::filesystem::exists(target_, ignored) &&
                            !std::filesystem::is_regular_file(target_, ignored) &&
                            !std::filesystem::is_directory(target_, ignored))) {
        direct_ = std::fopen(target_.empty() ? path_.c_str() : target_.string().c_str(), "wb");
        if (direct_ == nullptr) {
            Fail(errno);
        }
        return;
    }
    for (int attempt = 0; attempt < 16 && descriptor_ < 0; ++attempt) {
        temporary_ = TemporaryBeside(target_);
        descriptor_ = CreateNew(temporary_);
        if (descriptor_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        Fail(errno);
    }
}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) {
        CloseFile(descriptor_);
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    if (direct_ != nullptr && direct_ != stdout) {
        std::fclose(direct_);
    }
}

void OutputFile::Fail(int error) {
    const std::string what = path_ == StandardOutputName ? std::string("standard output") : path_;
    throw std::runtime_error(fmt::format("cannot write {}: {}", what, std::strerror(error)));
}

void OutputFile::Write(std::string_view contents) {
    if (direct_ != nullptr) {
        if (std::fwrite(contents.data(), 1, contents.size(), direct_) != contents.size()) {
            Fail(errno);
        }
    } else if (!WriteAll(descriptor_, contents)) {
        Fail(errno);
    }
}

void OutputFile::Flush() {
    if (direct_ != nullptr && std::fflush(direct_) != 0) {
        Fail(errno);
    }
}

void OutputFile::Commit() {
    if (direct_ != nullptr) {
        Flush();
        std::FILE* file = direct_;
        direct_ = nullptr;
        if (file != stdout && std::fclose(file) != 0) {
            Fail(errno);
        }
        return;
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    const bool closed = CloseFile(descriptor);
    if (!closed || !Replace(temporary_, target_)) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        Fail(error);
    }
}

void WriteFileWhole(const std::string& path, std::string_view contents) {
    OutputFile file(path);
    file.Write(contents);
    file.Commit();
}
