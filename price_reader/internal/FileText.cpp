#include "price_reader/internal/FileText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "price_reader/InputError.h"
#include "price_reader/internal/TextEncoding.h"
#include "threads/Parallel.h"

namespace price_reader {

namespace {

struct ClosedFile {
    void operator()(std::FILE* file) const {
        if (file != stdin) {
            std::fclose(file);
        }
    }
};
using File = std::unique_ptr<std::FILE, ClosedFile>;

// The size of a regular file, or nothing for a pipe or a device, and for a
// file that standard input has read a part of already.
std::optional<std::size_t> RegularSize(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
        (file != stdin || lseek(fileno(file), 0, SEEK_CUR) == 0)) {
        return static_cast<std::size_t>(status.st_size);
    }
    return std::nullopt;
}

std::optional<std::int64_t> ModifiedTime(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

// Reads what a pipe or a device has, up to `size` bytes; 0 at its end. With
// a stop flag it waits for bytes in slices of some milliseconds and looks at
// the flag between two, so that a writer who stalls cannot hold a reading
// that is to stop.
std::size_t ReadSome(int descriptor, char* bytes, std::size_t size, const std::string& path, StopFlag stop) {
    constexpr int WaitSliceMilliseconds = 20;
    for (;;) {
        ThrowIfStopped(stop);
        pollfd waiting{descriptor, POLLIN, 0};
        const int ready = poll(&waiting, 1, stop == nullptr ? -1 : WaitSliceMilliseconds);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            continue;
        }
        const ssize_t got = read(descriptor, bytes, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got < 0) {
            throw InputError(path, 0, 0, fmt::format("cannot read: {}", std::strerror(errno)));
        }
        return static_cast<std::size_t>(got);
    }
}

// Reads `size` bytes from the start of a regular file; fewer where it ends
// sooner. Pieces far apart are read by several threads, each then finding
// the pages of its own piece; a piece is read in stretches of some
// milliseconds each, with a look at `stop` before each.
std::size_t ReadWhole(std::FILE* file, char* bytes, std::size_t size, const std::string& path, StopFlag stop) {
    constexpr std::size_t PieceBytes = std::size_t{16} << 20;
    constexpr std::size_t StretchBytes = std::size_t{2} << 20;
    const std::size_t pieces = (size + PieceBytes - 1) / PieceBytes;
    std::vector<std::size_t> got(pieces, 0);
    threads::ForEachInParallel(pieces, [&](std::size_t piece) {
        const std::size_t begin = piece * PieceBytes;
        const std::size_t end = std::min(size, begin + PieceBytes);
        for (std::size_t at = begin; at < end && got[piece] == at - begin; at += StretchBytes) {
            ThrowIfStopped(stop);
            const std::size_t stretch = std::min(StretchBytes, end - at);
            got[piece] += ReadAt(fileno(file), bytes + at, stretch, at, path);
        }
    });
    std::size_t whole = 0;
    for (std::size_t piece = 0; piece < pieces && got[piece] == std::min(PieceBytes, size - piece * PieceBytes);
         ++piece) {
        whole += got[piece];
    }
    return whole;
}

std::string ReadStream(std::FILE* file, const std::string& path, StopFlag stop) {
    std::string bytes;
    char piece[1 << 16];
    for (std::size_t got = 0; (got = ReadSome(fileno(file), piece, sizeof piece, path, stop)) > 0;) {
        if (bytes.size() + got > MostStreamBytes) {
            throw InputError(path, 0, 0,
                             fmt::format("not a regular file, and longer than the {} GiB that kdj reads from a pipe "
                                         "or a device",
                                         MostStreamBytes >> 30));
        }
        bytes.append(piece, got);
    }
    return bytes;
}

}  // namespace

std::size_t ReadAt(int descriptor, char* bytes, std::size_t size, std::uint64_t offset, const std::string& path) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = pread(descriptor, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            throw InputError(path, 0, 0, fmt::format("cannot read: {}", std::strerror(errno)));
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    return got;
}

FileText::FileText(const std::string& path, const std::string& encoding, StopFlag stop) {
    const bool standardInput = path == StandardInputPath;
    const std::string name = FileNameOf(path);
    std::error_code ignored;
    if (!standardInput && std::filesystem::is_directory(path, ignored)) {
        throw InputError(name, 0, 0, "cannot read: it is a folder");
    }
    const File file(standardInput ? stdin : std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        throw InputError(name, 0, 0, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    const std::optional<std::size_t> size = RegularSize(file.get());
    modified_ = standardInput ? std::nullopt : ModifiedTime(file.get());
    std::string_view raw;
    if (!size) {
        owned_ = ReadStream(file.get(), name, stop);
        raw = owned_;
    } else {
        // Left uninitialised: the read fills it.
        bytes_.reset(new char[*size]);
        const std::size_t got = ReadWhole(file.get(), bytes_.get(), *size, name, stop);
        if (got < *size) {
            throw InputError(name, 0, 0,
                             fmt::format("the file was cut short while it was read: it had {} bytes, then {}", *size,
                                         got));
        }
        raw = std::string_view(bytes_.get(), *size);
    }
    text_ = TextOfBytes(raw, encoding, name, converted_, stop);
    if (converted_) {
        bytes_.reset();
        owned_ = {};
    }
}

}  // namespace price_reader
