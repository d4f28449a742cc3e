#include "kdj/output/OutputPlace.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kdj_cli {

namespace {

// Links followed further than this are a loop, as the system counts them.
constexpr int MostLinks = 40;

// A descriptor closed when it goes.
class Handle {
public:
    explicit Handle(int descriptor) : descriptor_(descriptor) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        return *this;
    }
    int Get() const { return descriptor_; }

private:
    void Close() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int descriptor_;
};

// Puts the names of `text` before those still to be walked. A trailing "/"
// or "." is kept as a last "." so that the path is taken for a folder.
void PutFirst(std::deque<std::string>& names, std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    if (text.back() == '/' || text.ends_with("/.") || text == ".") {
        parts.emplace_back(".");
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whoever may write to a sticky folder that anyone may write to can plant a
// link there; only the user's own links and the folder owner's are trusted.
bool MayFollow(const struct stat& folder, const struct stat& link) {
    const bool open = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !open || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// A link of /proc (/dev/stdout leads to /proc/self/fd/1) stands for an open
// file, not for a name: a pipe's reads "pipe:[...]".
bool InProc(int folder) {
    struct statfs system {};
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Puts the names that `link` holds before those still to be walked, from the
// root on for an absolute one; 0, or errno. The very link looked at is read,
// through its handle.
int FollowText(const Handle& link, std::deque<std::string>& names, Handle& folder, std::string& shown) {
    char target[PATH_MAX];
    const ssize_t length = readlinkat(link.Get(), "", target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) {
        return length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
    }
    const std::string_view to(target, static_cast<std::size_t>(length));
    PutFirst(names, to);
    if (to.front() == '/') {
        folder = Handle(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0) {
            return errno;
        }
        shown.assign(1, '/');  // not = "/": g++ 12 warns falsely of an overlap
    }
    return 0;
}

OutputPlace Failed(int error) {
    OutputPlace place;
    place.Error = error;
    return place;
}

}  // namespace

OutputPlace FindOutputPlace(const std::string& path) {
    if (path.empty()) {
        return Failed(ENOENT);
    }
    // The longest path the system itself takes.
    if (path.size() >= PATH_MAX) {
        return Failed(ENAMETOOLONG);
    }
    std::deque<std::string> names;
    PutFirst(names, path);
    const bool fromRoot = path.front() == '/';
    Handle folder(open(fromRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        return Failed(errno);
    }
    std::string shown = fromRoot ? "/" : "";
    OutputPlace place;
    for (int links = 0;;) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if ((name == "." || name == "..") && last) {
            return Failed(EISDIR);
        }
        if (name == ".") {
            continue;
        }
        Handle at(openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (at.Get() < 0 || fstat(at.Get(), &status) != 0) {
            if (errno == ENOENT && last) {
                place.Name = name;
                break;
            }
            return Failed(errno);
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat holder {};
            if (++links > MostLinks) {
                return Failed(ELOOP);
            }
            if (fstat(folder.Get(), &holder) != 0) {
                return Failed(errno);
            }
            if (!MayFollow(holder, status)) {
                place.RefusedLink = Joined(shown, name);
                return place;
            }
            if (InProc(folder.Get())) {
                Handle object(openat(folder.Get(), name.c_str(), O_PATH | O_CLOEXEC));
                struct stat standsFor {};
                if (object.Get() < 0 || fstat(object.Get(), &standsFor) != 0) {
                    return Failed(errno);
                }
                if (S_ISDIR(standsFor.st_mode) && !last) {
                    folder = std::move(object);
                    shown = Joined(shown, name);
                    continue;
                }
                if (last && !S_ISDIR(standsFor.st_mode) && !S_ISREG(standsFor.st_mode)) {
                    place.Name = name;
                    place.Exists = true;
                    place.Status = standsFor;
                    place.OpenFileLink = true;
                    break;
                }
            }
            if (const int error = FollowText(at, names, folder, shown); error != 0) {
                return Failed(error);
            }
            continue;
        }
        if (!last) {
            if (!S_ISDIR(status.st_mode)) {
                return Failed(ENOTDIR);
            }
            folder = std::move(at);
            shown = Joined(shown, name);
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            return Failed(EISDIR);
        }
        place.Name = name;
        place.Exists = true;
        place.Status = status;
        break;
    }
    place.Folder = openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (place.Folder < 0) {
        return Failed(errno);
    }
    return place;
}

}  // namespace kdj_cli
