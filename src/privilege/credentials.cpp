/*
 * Answers the Credentials interface with the system's own calls. The setters turn the -1 and errno
 * convention into a returned error number, and the two lookups share one pattern: a buffer sized
 * by bufferSize, grown until the entry fits.
 */
#include "privilege/credentials.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorb {

namespace {

// What a lookup needs at most of its buffer, as the system says, or a size that serves.
std::size_t bufferSize(int name) {
    const long size = ::sysconf(name);
    // sysconf gives -1 when the system names no limit.
    return size > 0 ? static_cast<std::size_t>(size) : 16384;
}

}  // namespace

Ids SystemCredentials::userIds() {
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    ::getresuid(&real, &effective, &saved);
    return {real, effective, saved};
}

Ids SystemCredentials::groupIds() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    ::getresgid(&real, &effective, &saved);
    return {real, effective, saved};
}

int SystemCredentials::setGroupIds(const Ids& ids) {
    return ::setresgid(ids.real, ids.effective, ids.saved) == 0 ? 0 : errno;
}

int SystemCredentials::setEffectiveGroup(std::uint32_t group) {
    return ::setegid(group) == 0 ? 0 : errno;
}

std::optional<std::uint32_t> SystemCredentials::groupNamed(std::string_view name) {
    // getgrnam_r needs a terminated string, which a string_view does not promise.
    const std::string wanted(name);
    std::vector<char> buffer(bufferSize(_SC_GETGR_R_SIZE_MAX));
    group entry{};
    group* found = nullptr;
    // ERANGE means the buffer was too small, so it doubles and asks again. Any other error ends
    // the loop with found still null and reads as no such group.
    while (::getgrnam_r(wanted.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->gr_gid;
}

std::optional<std::string> SystemCredentials::userName(std::uint32_t user) {
    std::vector<char> buffer(bufferSize(_SC_GETPW_R_SIZE_MAX));
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || found->pw_name == nullptr) {
        return std::nullopt;
    }
    // pw_name points into buffer, so the name is copied out before that is freed.
    return std::string(found->pw_name);
}

}  // namespace quorb
