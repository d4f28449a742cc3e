#include "kdj/output/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "kdj/output/OutputPlace.h"
#include "kdj/output/RemovedOnSignal.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kdj_cli {

std::filesystem::path Destination(const std::filesystem::path& path) {
    const OutputPlace place = FindOutputPlace(path.string());
    if (place.Folder < 0) {
        return place.Error == ELOOP ? std::filesystem::path() : path;
    }
    std::error_code unknown;
    const std::filesystem::path folder =
        std::filesystem::read_symlink(fmt::format("/proc/self/fd/{}", place.Folder), unknown);
    close(place.Folder);
    return unknown ? path : folder / place.Name;
}

namespace {

constexpr std::size_t LongestName = NAME_MAX;

// `name.<hex>.partial`, the name cut (at a character's start) to leave room
// for the ending, so that a target of the longest name still has one.
std::string TemporaryName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::string ending = fmt::format(".{:016x}.partial", random());
    std::size_t kept = std::min(name.size(), LongestName - ending.size());
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
        --kept;
    }
    return name.substr(0, kept) + ending;
}

bool WriteAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        const unsigned chunk = contents.size() > (1U << 30) ? (1U << 30) : static_cast<unsigned>(contents.size());
        const ssize_t written = write(descriptor, contents.data(), chunk);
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

// An unnamed file in `folder`, or -1 with errno set; EOPNOTSUPP where the
// file system cannot make one, or where it could not be named afterwards
// (the name is given through /proc/self/fd).
int CreateUnnamed(int folder) {
    if (access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Creates the file, failing if anything of that name exists, so that it
// never follows a link planted in its place.
int CreateNamed(int folder, const std::string& name) {
    return openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (path_ == StandardOutputName) {
        direct_ = stdout;
        return;
    }
    const OutputPlace place = FindOutputPlace(path_);
    if (!place.RefusedLink.empty()) {
        Refuse(fmt::format("the link {} is another user's, in a sticky folder that anyone may write to; kdj "
                           "follows such a link only when it is yours or the folder owner's",
                           price_reader::Printable(place.RefusedLink)));
    }
    if (place.Folder < 0) {
        Fail(place.Error);
    }
    folder_ = place.Folder;
    name_ = place.Name;
    try {
        if (place.Exists && !S_ISREG(place.Status.st_mode)) {
            OpenDirectly(place);
        } else {
            OpenBeside(place);
        }
    } catch (...) {
        Release();
        throw;
    }
}

void OutputFile::StartWriteBack(std::size_t written) {
    // The disk starts on what is written while the rest is made, so that the
    // flush before the rename has little left to wait for.
    constexpr std::size_t Stretch = std::size_t{8} << 20;
    written_ += written;
    if (written_ - writtenBack_ >= Stretch) {
        sync_file_range(descriptor_, static_cast<off_t>(writtenBack_), static_cast<off_t>(written_ - writtenBack_),
                        SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
}

void OutputFile::OpenDirectly(const OutputPlace& place) {
    // O_NOFOLLOW: a link put in its place since it was looked at is not followed.
    const int follow = place.OpenFileLink ? 0 : O_NOFOLLOW;
    const int descriptor = openat(folder_, name_.c_str(), O_WRONLY | follow | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        Fail(errno);
    }
    direct_ = fdopen(descriptor, "wb");
    if (direct_ == nullptr) {
        const int error = errno;
        close(descriptor);
        Fail(error);
    }
}

void OutputFile::OpenBeside(const OutputPlace& place) {
    // As the shell refuses `> FILE`: by the user's own rights, not by what
    // the folder would let a new file replace.
    if (place.Exists && faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        Fail(errno);
    }
    descriptor_ = CreateUnnamed(folder_);
    unnamed_ = descriptor_ >= 0;
    if (!unnamed_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        Fail(errno);
    }
    for (int attempt = 0; attempt < 16 && descriptor_ < 0; ++attempt) {
        temporary_ = TemporaryName(name_);
        descriptor_ = CreateNamed(folder_, temporary_);
        if (descriptor_ >= 0) {
            guard_ = RemoveOnSignal(folder_, temporary_.c_str());
        } else if (errno != EEXIST) {
            Fail(errno);
        }
    }
    if (descriptor_ < 0) {
        Fail(EEXIST);
    }
    if (place.Exists) {
        // Another owner needs privileges: without them the file is the
        // user's, with the target's bits all the same.
        if (fchown(descriptor_, place.Status.st_uid, place.Status.st_gid) != 0) {
            errno = 0;
        }
        fchmod(descriptor_, place.Status.st_mode & 07777);
    }
}

void OutputFile::PutInPlace() {
    if (fsync(descriptor_) != 0) {
        Fail(errno);
    }
    const std::string descriptorPath = fmt::format("/proc/self/fd/{}", descriptor_);
    for (int attempt = 0; unnamed_ && attempt < 16; ++attempt) {
        temporary_ = TemporaryName(name_);
        guard_ = RemoveOnSignal(folder_, temporary_.c_str());
        if (linkat(AT_FDCWD, descriptorPath.c_str(), folder_, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            unnamed_ = false;
        } else {
            const int error = errno;
            Forget(guard_);
            guard_ = -1;
            temporary_.clear();
            if (error != EEXIST) {
                Fail(error);
            }
        }
    }
    if (unnamed_ ||
        renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        Fail(unnamed_ ? EEXIST : errno);
    }
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    fsync(folder_);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) {
        Fail(errno);
    }
}

void OutputFile::Release() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    if (!temporary_.empty()) {
        unlinkat(folder_, temporary_.c_str(), 0);
    }
    Forget(guard_);
    if (folder_ >= 0) {
        close(folder_);
    }
    if (direct_ != nullptr && direct_ != stdout) {
        std::fclose(direct_);
    }
}

OutputFile::~OutputFile() { Release(); }

void OutputFile::Fail(int error) { Refuse(std::strerror(error)); }

void OutputFile::Refuse(const std::string& reason) {
    const std::string what =
        path_ == StandardOutputName ? std::string("standard output") : price_reader::NameExcerpt(path_);
    throw std::runtime_error(fmt::format("cannot write {}: {}", what, reason));
}

void OutputFile::Write(std::string_view contents) {
    if (direct_ != nullptr) {
        if (std::fwrite(contents.data(), 1, contents.size(), direct_) != contents.size()) {
            Fail(errno);
        }
    } else if (!WriteAll(descriptor_, contents)) {
        Fail(errno);
    } else {
        StartWriteBack(contents.size());
    }
}

void OutputFile::Flush() {
    if (direct_ != nullptr && std::fflush(direct_) != 0) {
        Fail(errno);
    }
}

void OutputFile::Commit() {
    if (direct_ == nullptr) {
        PutInPlace();
        return;
    }
    Flush();
    std::FILE* file = direct_;
    direct_ = nullptr;
    if (file != stdout && std::fclose(file) != 0) {
        Fail(errno);
    }
}

void WriteFileWhole(const std::string& path, std::string_view contents) {
    OutputFile file(path);
    file.Write(contents);
    file.Commit();
}

}  // namespace kdj_cli
