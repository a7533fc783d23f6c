#include "privilege/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorb {

std::optional<std::string> dropGroup(Credentials& credentials) {
    // Only the effective and saved groups come from the setgid bit; the supplementary groups
    // are the user's own, as their login gave them, so they are no privilege to give up. The
    // kernel keeps a process whose groups changed undumpable, so that its user cannot trace it
    // or reach the table's descriptor through /proc: nothing here may undo that.
    const Ids before = credentials.groupIds();
    const std::uint32_t real = before.real;
    if (const int error = credentials.setGroupIds({real, real, real}); error != 0) {
        return "cannot give up the group it was started with: " + std::string(std::strerror(error));
    }
    if (credentials.groupIds() != Ids{real, real, real}) {
        return std::string("cannot give up the group it was started with: it is still held");
    }
    // The superuser could take any group back: for it the test would prove nothing.
    if (credentials.userIds().effective == 0) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> given{before.effective};
    if (before.saved != before.effective) {
        given.push_back(before.saved);
    }
    for (const std::uint32_t old : given) {
        if (old != real && credentials.setEffectiveGroup(old) == 0) {
            return "cannot give up the group it was started with: group " + std::to_string(old) +
                   " could be taken back";
        }
    }
    return std::nullopt;
}

StartUp startUp(Credentials& credentials, FileSystem& files,
                const std::optional<std::filesystem::path>& path) {
    StartUp started;
    const Ids users = credentials.userIds();
    if (users.effective != users.real || users.saved != users.real) {
        started.refusal = "refusing to run set-user-ID: quorb may be set-group-ID games only";
        return started;
    }
    // Only a quorb started with the group (as installed) keeps the machine's table: one run
    // from its build tree, by the superuser too, leaves it alone.
    const Ids groups = credentials.groupIds();
    if (path && (groups.effective != groups.real || groups.saved != groups.real)) {
        started.shared = openSharedTable(files, *path, credentials.groupNamed(kSharedGroup));
    }
    if (std::optional<std::string> problem = dropGroup(credentials)) {
        started.shared.file.reset();
        started.refusal = std::move(problem);
    }
    return started;
}

std::string playerName(Credentials& credentials) {
    const std::uint32_t user = credentials.userIds().real;
    const std::optional<std::string> name = credentials.userName(user);
    return name && !name->empty() ? *name : std::to_string(user);
}

StandardStreamsHeld::StandardStreamsHeld() {
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is this one: every one below it is open.
            held_[static_cast<std::size_t>(fd)] = ::open("/dev/null", O_RDWR | O_CLOEXEC) == fd;
        }
    }
}

StandardStreamsHeld::~StandardStreamsHeld() {
    for (int fd = 0; fd < 3; ++fd) {
        if (held_[static_cast<std::size_t>(fd)]) {
            ::close(fd);
        }
    }
}

}  // namespace quorb
