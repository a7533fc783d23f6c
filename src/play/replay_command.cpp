/*
 * Finds the replay program and builds the shell command shown for watching a kept game again.
 * findReplayProgram looks at files only and fills a ReplayProgram; replayCommand turns that and
 * the kept game into one line, passing through shellQuoted the paths it puts there.
 */
#include "play/replay_command.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace quorb {

namespace {

constexpr std::string_view kReplayName = "quorb-replay";

// The error_code form makes a folder that cannot be read count as holding no program, where the
// other form would throw. A directory can pass the X_OK test too, so the file type is checked
// first. access() judges by the real user and group ids, not the effective ones.
bool isProgram(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

ReplayProgram findReplayProgram(const std::optional<std::string>& path,
                                const std::filesystem::path& self) {
    ReplayProgram found;
    if (path) {
        std::string_view rest = *path;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            // As the shell reads PATH: an empty folder is the current one.
            const std::filesystem::path file =
                std::filesystem::path(folder.empty() ? "." : folder) / kReplayName;
            if (isProgram(file)) {
                found.onPath = true;
                break;
            }
            if (colon == std::string_view::npos) {
                break;
            }
            // After "/a:" the rest is empty but the loop goes on, so a trailing colon still stands
            // for the current folder.
            rest.remove_prefix(colon + 1);
        }
    }
    if (!self.empty()) {
        const std::filesystem::path beside = self.parent_path() / kReplayName;
        if (isProgram(beside)) {
            found.beside = beside;
        }
    }
    return found;
}

std::optional<std::string> replayCommand(const KeptGame& kept, const ReplayProgram& replay) {
    if (!kept.recording) {
        return std::nullopt;
    }
    const std::string program = replay.onPath || !replay.beside
                                    ? std::string(kReplayName)
                                    : shellQuoted(replay.beside->string());
    // `last` opens the newest of the games folder; any other recording is named.
    return program + " " + (kept.newestInFolder ? "last" : shellQuoted(kept.recording->string()));
}

std::string shellQuoted(const std::string& text) {
    // The empty string is not plain: unquoted it would vanish from the command instead of being an
    // empty argument.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '.' || c == '-' || c == '_' || c == ':' || c == '+';
    });
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace quorb
