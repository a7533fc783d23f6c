/*
 * Opens, checks, lists and extends one score table that several users' games share. Each file is
 * opened first and checked afterwards through its open handle, so the checks speak of the very
 * file that is then used. Opening for a later append reports refusals as text in the result, while
 * listing by name throws them. Tables read in either way pass through the same filter, which turns
 * entries without a user into damaged ones.
 */
#include "storage/shared_table.h"

#include <algorithm>
#include <cerrno>

#include "storage/file_error.h"

namespace quorb {

namespace {

constexpr std::string_view kUse = "use the machine's score table";

// A line of the machine's table names its player; one that does not was not written by quorb.
ScoreTable withUsers(ScoreTable table) {
    // remove_if keeps the named entries in their order and moves them to the front. The tail is
    // counted before it is erased, since erasing invalidates the iterator: three entries with one
    // unnamed leave two and add 1 to damaged.
    const auto unnamed = std::remove_if(table.entries.begin(), table.entries.end(),
                                        [](const ScoreEntry& entry) { return entry.user.empty(); });
    table.damaged += static_cast<std::size_t>(table.entries.end() - unnamed);
    table.entries.erase(unnamed, table.entries.end());
    return table;
}

// The open file when it is what the machine's table must be; else FileError in words.
void requireSharedTable(OpenFile& file, const std::filesystem::path& path, std::string_view verb,
                        std::optional<std::uint32_t> group) {
    const FileStatus found = rephrased(verb, path, [&] { return file.status(); });
    if (found.kind == FileStatus::Kind::folder) {
        // Thrown as an error number, so a folder reads "Is a directory" and not the broader "it is
        // not a regular file" that sharedTableProblem would give.
        throw fileError(verb, path, EISDIR);
    }
    if (const std::optional<std::string> problem = sharedTableProblem(found, group)) {
        throw fileError(verb, path, *problem);
    }
}

}  // namespace

std::optional<std::filesystem::path> sharedScoresPath() {
    const std::string_view path = QUORB_SHARED_SCORES;
    if (path.empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(path);
}

// The first check that fails names the reason, so the order decides what a file with several
// faults is refused for.
std::optional<std::string> sharedTableProblem(const FileStatus& found,
                                              std::optional<std::uint32_t> group) {
    if (found.kind == FileStatus::Kind::link) {
        return "it is a symbolic link";
    }
    if (found.kind != FileStatus::Kind::regular) {
        return "it is not a regular file";
    }
    if (found.owner != 0) {
        return "it does not belong to root";
    }
    // Must come before the comparison below, which dereferences group.
    if (!group) {
        return "there is no group " + std::string(kSharedGroup);
    }
    if (found.group != *group) {
        return "its group is not " + std::string(kSharedGroup);
    }
    // 0002 is the write bit for others: 0664 leaves 0 here, 0666 and 0662 leave 2.
    if ((found.mode & 0002U) != 0) {
        return "anyone may write to it";
    }
    return std::nullopt;
}

SharedTable openSharedTable(FileSystem& files, const std::filesystem::path& path,
                            std::optional<std::uint32_t> group) {
    SharedTable table;
    table.path = path;
    std::unique_ptr<OpenFile> file;
    try {
        // Held in a local until the checks pass, so a refused file is closed on return and never
        // reaches table.file.
        file = files.open(path, OpenMode::appendExisting);
        requireSharedTable(*file, path, kUse, group);
    } catch (const FileError& failure) {
        const int error = failure.error();
        if (error == ENOENT) {
            return table;
        }
        // Error numbers are worded again under kUse, so that they read alike wherever they arose.
        // An error of 0 marks a failure that has only words, such as a refusal by
        // requireSharedTable, and its text is kept whole.
        table.problem = error == ELOOP ? fileError(kUse, path, "it is a symbolic link").what()
                        : error != 0   ? fileError(kUse, path, error).what()
                                       : failure.what();
        return table;
    } catch (const std::exception& failure) {
        table.problem = fileError(kUse, path, failure.what()).what();
        return table;
    }
    table.file = std::move(file);
    return table;
}

ScoreTable readSharedScores(FileSystem& files, const std::filesystem::path& path,
                            std::optional<std::uint32_t> group, const LockWait& wait) {
    constexpr std::string_view kRead = "read the machine's score table";
    std::unique_ptr<OpenFile> file;
    try {
        file = files.open(path, OpenMode::readOwn);
    } catch (const FileError& failure) {
        if (failure.error() == ENOENT) {
            return {};
        }
        if (failure.error() == ELOOP) {
            throw fileError(kRead, path, "it is a symbolic link");
        }
        throw fileError(kRead, path, failure.error());
    }
    // Outside the try above, so a refusal reaches the caller in its own words.
    requireSharedTable(*file, path, kRead, group);
    return rephrased(kRead, path, [&] {
        return withUsers(readScoreLines(files, *file, LockKind::shared, wait));
    });
}

ScoreTable addSharedScore(FileSystem& files, OpenFile& table, const ScoreEntry& entry,
                          const LockWait& wait) {
    // The exclusive lock is held from this read until the close, so no other game that takes the
    // lock can add a line between the two.
    ScoreTable before = readScoreLines(files, table, LockKind::exclusive, wait);
    appendScoreLine(table, entry);
    table.close();  // the lock goes with it
    // Needs no lock any more: it works on the entries already in memory.
    return withUsers(std::move(before));
}

}  // namespace quorb
