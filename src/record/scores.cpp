/*
 * Keeps the score table as a text file with one line per game and tabs between key=value fields.
 * One list of fields drives both directions: scoreLine writes them in its order, and
 * parseScoreLine looks each key up in it, so the two can't drift apart. A finished game becomes an
 * entry through scoreEntryOf, and appendScore adds it under an exclusive file lock. readScores
 * takes a shared lock, reads the whole text and counts the lines it can't parse, and rankedScores
 * then picks and sorts the entries. File errors leave as RecordError.
 */
#include "record/scores.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <variant>

#include "data/races.h"
#include "data/roles.h"
#include "game/reckoning.h"
#include "record/files.h"
#include "record/version.h"
#include "state/game.h"

namespace quorb {

namespace {

// Values may hold anything a later field needs; tabs, line ends and backslashes are escaped.
std::string escaped(std::string_view value) {
    // A tab would end the field and a line feed the entry. Escaping the backslash itself keeps the
    // way back unique: a tab turns into backslash and t, while a real backslash followed by t
    // turns into two backslashes and t.
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Undoes escaped(). A text that escaped() can't have written, with an unknown letter after a
// backslash or a lone backslash at the end, gives nothing, so the line counts as damaged.
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // Steps on to the letter after the backslash; the loop's own ++i then passes that letter.
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    if (text.empty() || text[0] == '+') {
        return false;
    }
    // The number must fill the whole text. For "12x" the value is already set to 12 when false
    // comes back, so a caller has to drop the value on failure, as parseScoreLine does with its
    // entry.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

bool readFlag(std::string_view text, bool& value) {
    // Only the two texts valueOf writes for a bool are taken; "true" or "01" is refused and leaves
    // the value as it was.
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

// Every field, by its key, with the member it fills; a line without one of the required
// fields cannot be ranked.
using Member = std::variant<std::string ScoreEntry::*, std::int32_t ScoreEntry::*,
                            std::uint32_t ScoreEntry::*, bool ScoreEntry::*>;
// One row ties a key in the file to a member of ScoreEntry. The member's type also selects how the
// value is written and read, so a new field needs just a row here.
struct Field {
    std::string_view key;
    Member member;
    bool required = false;
};

// The order here is the order in a written line, while reading accepts any order. The array's size
// has to follow the rows: with a larger number the spare row would hold a null member pointer,
// which valueOf would then follow.
const std::array<Field, 18> kFields = {{
    {"version", &ScoreEntry::version},
    {"ended", &ScoreEntry::ended, true},
    {"tithe", &ScoreEntry::tithe, true},
    {"score", &ScoreEntry::score, true},
    {"ending", &ScoreEntry::ending, true},
    {"turns", &ScoreEntry::turns},
    {"deepest", &ScoreEntry::deepest},
    {"god", &ScoreEntry::god},
    {"alignment", &ScoreEntry::alignment},
    {"profession", &ScoreEntry::profession},
    {"race", &ScoreEntry::race},
    {"gender", &ScoreEntry::gender},
    {"devotee", &ScoreEntry::devoteeProfession},
    {"rank", &ScoreEntry::rank},
    {"seed", &ScoreEntry::seed, true},
    {"seeded", &ScoreEntry::seedGiven},
    {"debug", &ScoreEntry::debug},
    {"recording", &ScoreEntry::recording},
}};

std::string valueOf(const ScoreEntry& entry, const Member& member) {
    return std::visit(
        [&entry](auto pointer) -> std::string {
            // Applying the member pointer to the entry gives the field itself, and its type picks
            // the branch at compile time. The 32-bit numbers share the last branch.
            const auto& value = entry.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<Value, bool>) {
                return value ? "1" : "0";
            } else {
                return std::to_string(value);
            }
        },
        member);
}

// The reverse of valueOf. Text is taken as it stands, even when empty; flags and numbers can fail,
// and then the entry must not be used.
bool readValue(std::string_view text, ScoreEntry& entry, const Member& member) {
    return std::visit(
        [&](auto pointer) {
            auto& value = entry.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                value = std::string(text);
                return true;
            } else if constexpr (std::is_same_v<Value, bool>) {
                return readFlag(text, value);
            } else {
                return readNumber(text, value);
            }
        },
        member);
}

// The error number is passed in, not read from errno here, since the callers may have closed the
// file in between and close can change errno.
std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
    return "cannot " + what + " the score table " + path.string() + ": " + std::strerror(error);
}

}  // namespace

ScoreEntry scoreEntryOf(const Game& game, std::uint32_t seed, bool seedGiven, std::string ended,
                        std::string recording) {
    const Devotee& devotee = game.devotee;
    // Worked out once and used for both the tithe and the ending's name, so the two can't disagree
    // within an entry.
    const Ending ending = endingOf(devotee);
    ScoreEntry entry;
    entry.version = std::string(programVersion());
    entry.ended = std::move(ended);
    entry.tithe = titheOf(devotee.score, ending);
    entry.score = devotee.score;
    entry.ending = std::string(endingName(ending));
    entry.turns = devotee.turn;
    entry.deepest = deepestLevel(game);
    entry.god = game.deity.name;
    entry.alignment = game.deity.alignmentName;
    entry.profession = std::string(roleTable[game.deity.role].name);
    entry.race = devotee.raceName;
    entry.gender = std::string(genderWords[devotee.gender][kGenderWord]);
    entry.devoteeProfession = devotee.roleName;
    entry.rank = devotee.rankTitle;
    entry.seed = seed;
    entry.seedGiven = seedGiven;
    entry.debug = devotee.debugMode;
    entry.recording = std::move(recording);
    return entry;
}

std::string scoreLine(const ScoreEntry& entry) {
    std::string line;
    for (const Field& field : kFields) {
        // The tab goes before each field but the first, so the line has none at its end;
        // parseScoreLine would refuse the empty field after it.
        if (!line.empty()) {
            line += '\t';
        }
        line += field.key;
        line += '=';
        line += escaped(valueOf(entry, field.member));
    }
    line += '\n';
    return line;
}

std::optional<ScoreEntry> parseScoreLine(std::string_view line) {
    ScoreEntry entry;
    // Has one mark per row of kFields, by index, to catch a repeated key and, at the end, a
    // required key that never came.
    std::array<bool, kFields.size()> seen{};
    std::size_t start = 0;
    // With <= an empty piece at the end is looked at too: after "a=1" and a tab, start equals the
    // size, the piece is empty and the line is refused. Without a trailing tab start ends at size
    // + 1 and the loop is over.
    while (start <= line.size()) {
        const std::size_t tab = std::min(line.find('\t', start), line.size());
        const std::string_view pair = line.substr(start, tab - start);
        start = tab + 1;
        // The first equals sign splits the pair, so a value may hold more of them: "god=a=b" has
        // the value "a=b".
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        const std::string_view key = pair.substr(0, equals);
        const auto field = std::find_if(kFields.begin(), kFields.end(),
                                        [key](const Field& f) { return f.key == key; });
        if (field == kFields.end()) {
            continue;  // a later version's field
        }
        const auto index = static_cast<std::size_t>(field - kFields.begin());
        // Unescaping comes after the split at tabs. Done earlier, a tab inside a value would look
        // like the end of the field.
        const std::optional<std::string> value = unescaped(pair.substr(equals + 1));
        if (seen[index] || !value || !readValue(*value, entry, field->member)) {
            return std::nullopt;
        }
        seen[index] = true;
    }
    // Optional fields that are absent keep the entry's defaults, but a line without, say, its
    // tithe is refused as a whole.
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].required && !seen[i]) {
            return std::nullopt;
        }
    }
    return entry;
}

ScoreTable readScores(const std::filesystem::path& file) {
    ScoreTable table;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is not an error: the table comes back empty, without `exists` being set.
        if (errno == ENOENT) {
            return table;
        }
        throw RecordError(failure("read", file, errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw RecordError(failure("read", file, S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
    }
    // The shared lock lets several readers in at once but waits for appendScore's exclusive lock,
    // so a line isn't read half written. A signal can break the wait, hence the retry; closing the
    // descriptor gives the lock back.
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    std::string text;
    if (const int error = readDescriptor(fd, text); error != 0) {
        ::close(fd);
        throw RecordError(failure("read", file, error));
    }
    ::close(fd);
    table.exists = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line feed; it is still parsed and counts as an entry or as
        // damaged.
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        // appendScore can leave no gap to complain about, so empty lines are passed over without
        // being counted as damaged.
        if (line.empty()) {
            continue;
        }
        if (std::optional<ScoreEntry> entry = parseScoreLine(line)) {
            table.entries.push_back(std::move(*entry));
        } else {
            ++table.damaged;
        }
    }
    return table;
}

void appendScore(const std::filesystem::path& file, const ScoreEntry& entry) {
    makeFolders(file.parent_path());
    // Reading is asked for as well because pread looks at the last byte below. With O_APPEND the
    // write lands at the end of the file wherever that is by then.
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw RecordError(failure("write", file, errno));
    }
    // Taken before the last byte is looked at and held until after the write, so no other
    // appendScore can add a line between the two.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string line = scoreLine(entry);
    // A line cut short by a full disk before must not swallow this one.
    struct stat info {};
    // Starts as a line feed so that an empty file, or one whose last byte can't be read, gets no
    // extra line feed in front.
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
        ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        line.insert(line.begin(), '\n');
    }
    // The line goes out in one write, line feed included. A short write sets no errno, so it is
    // reported as ENOSPC.
    const ssize_t written = ::write(fd, line.data(), line.size());
    int error = 0;
    if (written != static_cast<ssize_t>(line.size())) {
        error = written < 0 ? errno : ENOSPC;
    } else if (::fsync(fd) != 0) {
        error = errno;
    }
    ::close(fd);
    // Thrown only after the close, so the descriptor and its lock are given back on failure too.
    if (error != 0) {
        throw RecordError(failure("write", file, error));
    }
}

std::vector<ScoreEntry> rankedScores(const ScoreTable& table, bool all) {
    std::vector<ScoreEntry> ranked;
    for (const ScoreEntry& entry : table.entries) {
        if (all || isOrdinary(entry)) {
            ranked.push_back(entry);
        }
    }
    // Highest tithe first, then highest score, then the smaller `ended` compared as text. Entries
    // equal in all three keep their order in the file, because the sort is stable.
    std::stable_sort(ranked.begin(), ranked.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
        if (a.tithe != b.tithe) {
            return a.tithe > b.tithe;
        }
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.ended < b.ended;
    });
    return ranked;
}

// Gives an empty text for 0, "1 damaged line skipped" for 1 and the plural from 2 on.
std::string damagedNote(std::size_t damaged) {
    if (damaged == 0) {
        return {};
    }
    return std::to_string(damaged) +
           (damaged == 1 ? " damaged line skipped" : " damaged lines skipped");
}

}  // namespace quorb
