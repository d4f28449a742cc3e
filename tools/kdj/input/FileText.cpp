/*
 * Loads a file and offers it as one UTF-8 view. text_ points into the mapping when the bytes can
 * be used as they stand, or into owned_ when they were read or converted; both last as long as the
 * object, and the destructor gives the mapping back. Where no mapping came about, ReadBytes
 * supplies the bytes.
 */
#include "tools/kdj/input/FileText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "tools/kdj/input/InputError.h"
#include "tools/kdj/input/TextEncoding.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string ReadBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw InputError(path, 0, 0, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    std::string bytes;
    char piece[1 << 16];
    for (std::size_t got = 0; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
        bytes.append(piece, got);
    }
    // The loop ends with 0 both at the end of the file and on a read error; ferror tells them
    // apart and has to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        throw InputError(path, 0, 0, "cannot read");
    }
    return bytes;
}

}  // namespace

FileText::FileText(const std::string& path, const std::string& encoding) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw InputError(path, 0, 0, "cannot read: it is a folder");
    }
#if !defined(_WIN32)
    // A regular file is mapped: its pages come straight from the system's cache.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw InputError(path, 0, 0, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    struct stat status {};
    // A mapping of length zero fails, so an empty file goes through ReadBytes, as do pipes and
    // files that mmap refuses.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* bytes = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (bytes != MAP_FAILED) {
            mapped_ = bytes;
            mappedSize_ = static_cast<std::size_t>(status.st_size);
            madvise(mapped_, mappedSize_, MADV_SEQUENTIAL);
        }
    }
    // The mapping stays valid after its descriptor is closed.
    close(descriptor);
#endif
    const std::string_view raw = mapped_ != nullptr ? std::string_view(static_cast<const char*>(mapped_), mappedSize_)
                                                    : std::string_view();
    if (!encoding.empty()) {
        // The string from ReadBytes lives until the end of this statement, so the view of it holds
        // during the conversion.
        owned_ = ConvertToUtf8(mapped_ != nullptr ? raw : ReadBytes(path), encoding, path);
        text_ = owned_;
    } else if (mapped_ == nullptr) {
        owned_ = Utf8Text(ReadBytes(path), path);
        text_ = owned_;
    } else if (StartsUtf16(raw)) {
        owned_ = Utf8Text(std::string(raw), path);
        text_ = owned_;
    } else {
        // Just the view moves past the mark; mapped_ keeps the start address that munmap needs.
        text_ = raw.substr(Utf8MarkLength(raw));
    }
    RequireUtf8(text_, path);
}

FileText::~FileText() {
#if !defined(_WIN32)
    if (mapped_ != nullptr) {
        munmap(mapped_, mappedSize_);
    }
#endif
}
