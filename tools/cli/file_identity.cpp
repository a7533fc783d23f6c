/*
 * Finds out whether two names lead to one file, so that writing to one is not done at the cost of
 * the other. Paths go through stat and descriptors through fstat into the same conversion; a path
 * that stat cannot reach is identified by its resolved text instead.
 */
#include "cli/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace quorb {

namespace {

FileIdentity fromStat(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.shareable = S_ISCHR(info.st_mode);
    return identity;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return exists == other.exists &&
           (exists ? device == other.device && inode == other.inode : path == other.path);
}

FileIdentity identityOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return fromStat(info);
    }
    FileIdentity identity;
    std::error_code error;
    // Resolves the folders that exist and keeps the missing end, so ./missing and sub/../missing
    // give one path.
    identity.path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error).string();
    return identity;
}

std::optional<FileIdentity> identityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return fromStat(info);
}

bool cannotShare(const FileIdentity& one, const FileIdentity& other) {
    return !one.shareable && one == other;
}

}  // namespace quorb
