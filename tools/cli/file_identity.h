#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace quorb {

/// What names one file: its device and inode when it exists, else the path it will have.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;        ///< for a file not made yet: absolute, its folders resolved
    bool shareable = false;  ///< a character device (a terminal, /dev/null): nothing to lose
    /// The same file: the same device and inode, or for files not made yet the same path.
    bool operator==(const FileIdentity& other) const;
};

/// The identity of the file at path, links followed.
FileIdentity identityOfPath(const std::string& path);

/// The identity of the file open as fd, or nothing when fd is not open.
std::optional<FileIdentity> identityOfDescriptor(int fd);

/// Whether writing to one would destroy the other: the same file, and not a shareable one.
bool cannotShare(const FileIdentity& one, const FileIdentity& other);

}  // namespace quorb
