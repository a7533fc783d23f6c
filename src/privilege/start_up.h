#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "privilege/credentials.h"
#include "storage/file_system.h"
#include "storage/shared_table.h"

namespace quorb {

/// What quorb's start-up leaves: the machine's table, or why quorb must end at once.
struct StartUp {
    SharedTable shared;
    /// One line for standard error; quorb then ends before it reads anything else.
    std::optional<std::string> refusal;
};

/// The first thing quorb does, before it reads anything its user controls (the environment,
/// the command line, the terminal, files): refuses to run set-user-ID, opens the machine's
/// table at `path` (nothing: a quorb without one) with the group it was started with, when
/// that is not the user's own, and gives up that group for good (see dropGroup).
StartUp startUp(Credentials& credentials, FileSystem& files,
                const std::optional<std::filesystem::path>& path);

/// Sets the real, effective and saved group ids to the real one, and checks that they are so
/// and that the group given up cannot be taken back; nothing when done, else why not.
std::optional<std::string> dropGroup(Credentials& credentials);

/// The real user's login name, from the password database, never from the environment; the
/// user id when the database has no name for it.
std::string playerName(Credentials& credentials);

/// Holds /dev/null on standard input, output and error where they are closed, for as long as it
/// lives, so that no file opened meanwhile takes their numbers (and later receives what the
/// program prints).
class StandardStreamsHeld {
  public:
    StandardStreamsHeld();
    ~StandardStreamsHeld();
    StandardStreamsHeld(const StandardStreamsHeld&) = delete;
    StandardStreamsHeld& operator=(const StandardStreamsHeld&) = delete;

  private:
    std::array<bool, 3> held_{};
};

}  // namespace quorb
