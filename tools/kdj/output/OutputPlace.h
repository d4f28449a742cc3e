#pragma once

#include <string>

#include <sys/stat.h>

namespace kdj_cli {

// The folder and the name in it that a path leads to, for writing: the path
// is walked a name at a time from a handle on each folder, links (whole
// chains of them, the last one dangling too) followed by kdj itself, so that
// nothing it checks can be swapped before it writes.
//
// A link that lies in a sticky folder anyone may write to (/tmp) is followed
// only when it is the user's own (the effective user) or the folder owner's,
// whatever the system's own rule for links is set to: another user could
// have planted it to turn a write onto a file of the user's.
struct OutputPlace {
    int Folder = -1;  // open for reading, the caller's to close; -1 on failure
    std::string Name;  // never a link when it was looked at, but for:
    // a link of the system's that stands for an open pipe, terminal or device
    // (/proc/self/fd/1, where /dev/stdout leads), opened as the system follows it
    bool OpenFileLink = false;
    bool Exists = false;
    struct stat Status {};  // of Name, when it exists
    int Error = 0;          // errno, when the path leads nowhere to write
    std::string RefusedLink;  // the link not followed, as the walk reached it
};

// Where `path` leads. A path that names a folder (a last "." or "..", a
// trailing "/") fails with EISDIR; more than 40 links, ELOOP; a path of
// PATH_MAX bytes or more, ENAMETOOLONG, as the system refuses it.
OutputPlace FindOutputPlace(const std::string& path);

}  // namespace kdj_cli
