/*
 * Keeps finished games in a text file, one line of tab-separated key=value pairs for each, and
 * ranks them. A single table of fields, pairing each key with a member, drives both directions:
 * writing walks it in order, and parsing looks keys up in it. Reading takes a lock, feeds the file
 * in pieces to a line splitter, and counts lines that do not parse instead of failing. Appending
 * locks first too, because it looks at the file's last byte before it writes.
 */
#include "storage/score_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <type_traits>
#include <variant>

#include "storage/file_error.h"
#include "storage/files.h"
#include "text/lines.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

// Values may hold anything a later field needs; tabs, line ends and backslashes are escaped.
// A name from outside (a login name) has every other control character and '=' escaped too,
// as \xHH, so that no name can pass for another field or end its line.
std::string escaped(std::string_view value, bool strict) {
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
            default: {
                // Unsigned, because where char is signed a byte from 0x80 up would be negative: it
                // would pass for a control character and give a wrong index into kDigits.
                const auto byte = static_cast<unsigned char>(c);
                if (strict && (byte < 0x20 || byte == 0x7f || c == '=')) {
                    constexpr std::string_view kDigits = "0123456789abcdef";
                    out += "\\x";
                    // '=' is 0x3d: the high half gives '3' and the low half 'd', so the name a=b
                    // is stored as a\x3db.
                    out += kDigits[byte >> 4U];
                    out += kDigits[byte & 0xfU];
                } else {
                    // A '=' in a value that is not strict stays as it is: parseScoreLine splits a
                    // pair at its first '=', the one after the key.
                    out += c;
                }
            }
        }
    }
    return out;
}

// Undoes escaped(), strict or not. A lone backslash at the end, an unknown letter after one, or \x
// without two hex digits gives nothing, and parseScoreLine then refuses the line.
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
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
            case 'x': {
                // Here i stands on the 'x', so both digits are present only if i + 2 is still
                // inside the value: for \x3d that is 3 < 4, for \x3 it is 3 < 3 and the value is
                // refused.
                const std::optional<std::uint8_t> byte =
                    i + 2 < value.size() ? hexNumber<std::uint8_t>(value.substr(i + 1, 2))
                                         : std::nullopt;
                if (!byte) {
                    return std::nullopt;
                }
                out += static_cast<char>(*byte);
                // Leaves i on the second digit; the loop's own step moves past it.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Takes exactly 0 or 1; on other text the value stays as it was.
bool readFlag(std::string_view text, bool& value) {
    if (text != "0" && text != "1") {
        return false;
    }
    value = text == "1";
    return true;
}

// Every field, by its key, with the member it fills; a line without one of the required
// fields cannot be ranked.
using Member = std::variant<std::string ScoreEntry::*, std::int32_t ScoreEntry::*,
                            std::uint32_t ScoreEntry::*, bool ScoreEntry::*, Ending ScoreEntry::*>;
struct Field {
    std::string_view key;
    Member member;
    // A line without such a field is refused; an absent field that is not required keeps its
    // default from ScoreEntry.
    bool required = false;
    /// A name from outside: written only when known, and escaped strictly.
    bool name = false;
};

// This is the order of fields in a written line; a line being read may have them in another order.
// A row's position is also its index into the seen flags of parseScoreLine. A ScoreEntry member
// without a row here is neither written nor read, and a new row needs the array's size raised.
const std::array<Field, 19> kFields = {{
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
    {"user", &ScoreEntry::user, false, true},
}};

// The visit finds the member's type, and the matching branch turns it into text. That text is
// still raw: scoreLine does the escaping.
std::string valueOf(const ScoreEntry& entry, const Member& member) {
    return std::visit(
        [&entry](auto pointer) -> std::string {
            const auto& value = entry.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<Value, bool>) {
                return value ? "1" : "0";
            } else if constexpr (std::is_same_v<Value, Ending>) {
                return std::string(endingName(value));
            } else {
                return std::to_string(value);
            }
        },
        member);
}

// The reverse of valueOf, for text already unescaped; the member changes only when the text is
// accepted. Numbers are read in the member's own type, so seed=-1 fails, the seed being unsigned.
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
            } else if constexpr (std::is_same_v<Value, Ending>) {
                // Only a game that reached its reckoning is scored.
                const std::optional<Ending> ending = endingNamed(text);
                if (!ending || !isReckoned(*ending)) {
                    return false;
                }
                value = *ending;
                return true;
            } else {
                const std::optional<Value> number = wholeNumber<Value>(text);
                if (number) {
                    value = *number;
                }
                return number.has_value();
            }
        },
        member);
}

}  // namespace

std::string scoreLine(const ScoreEntry& entry) {
    std::string line;
    for (const Field& field : kFields) {
        const std::string value = valueOf(entry, field.member);
        // Only a name is left out when empty. Another empty text is still written, as god= with
        // nothing after it.
        if (field.name && value.empty()) {
            continue;
        }
        if (!line.empty()) {
            line += '\t';
        }
        line += field.key;
        line += '=';
        line += escaped(value, field.name);
    }
    line += '\n';
    return line;
}

// Fills the entry field by field, and gives it out only if the whole line holds up, so a caller
// does not see one half filled.
std::optional<ScoreEntry> parseScoreLine(std::string_view line) {
    ScoreEntry entry;
    std::array<bool, kFields.size()> seen{};
    std::size_t start = 0;
    // With <= an empty line, or a tab at the very end, still yields one empty pair, which has no
    // '=' and is refused. For a=1, a tab and b=2 (7 characters) start goes 0, 4, 8, and 8 ends the
    // loop.
    while (start <= line.size()) {
        const std::size_t tab = std::min(line.find('\t', start), line.size());
        const std::string_view pair = line.substr(start, tab - start);
        start = tab + 1;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        const std::string_view key = pair.substr(0, equals);
        const auto field = std::find_if(kFields.begin(), kFields.end(),
                                        [key](const Field& f) { return f.key == key; });
        // Skipped before unescaping, so an unknown field may hold odd backslashes or appear twice
        // without harm to the line.
        if (field == kFields.end()) {
            continue;  // a later version's field
        }
        const auto index = static_cast<std::size_t>(field - kFields.begin());
        const std::optional<std::string> value = unescaped(pair.substr(equals + 1));
        // A repeated field is refused even when both values agree; otherwise the later one would
        // silently replace the first.
        if (seen[index] || !value || !readValue(*value, entry, field->member)) {
            return std::nullopt;
        }
        seen[index] = true;
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].required && !seen[i]) {
            return std::nullopt;
        }
    }
    return entry;
}

ScoreTable readScoreLines(FileSystem& files, OpenFile& file, LockKind lock, const LockWait& wait) {
    ScoreTable table;
    table.exists = true;
    LineSplitter lines(kLongestScoreLine, [&table](std::string_view line, bool tooLong) {
        // A blank line is neither an entry nor damage.
        if (line.empty() && !tooLong) {
            return;
        }
        std::optional<ScoreEntry> entry = tooLong ? std::nullopt : parseScoreLine(line);
        if (entry) {
            table.entries.push_back(std::move(*entry));
        } else {
            ++table.damaged;
        }
    });
    rephrased("read the score table", file.path(), [&] {
        // Locked before the first byte is read, so that a line being added under appendScore's
        // exclusive lock is not met halfway.
        lockPatiently(files, file, lock, wait);
        std::array<char, 65536> piece{};
        while (const std::size_t got = file.readSome(piece)) {
            lines.feed(std::string_view(piece.data(), got));
        }
    });
    // Hands over a last line that has no line end; it counts like the others.
    lines.finish();
    return table;
}

void appendScoreLine(OpenFile& file, const ScoreEntry& entry) {
    rephrased("write the score table", file.path(), [&] {
        std::string line = scoreLine(entry);
        // A line cut short by a full disk before must not swallow this one.
        if (const std::optional<char> last = file.lastByte(); last && *last != '\n') {
            // The cut piece then stays as a line of its own, which readers count as damaged. The
            // '\n' goes into the same string to keep to one write.
            line.insert(line.begin(), '\n');
        }
        // In one write, so that the line is whole or absent whatever signal comes.
        if (file.writeOnce(line) != line.size()) {
            // A short write is reported as a full disk. What did land stays in the file, and the
            // next append starts a new line after it.
            throw fileError("write", file.path(), ENOSPC);
        }
        file.sync();
    });
}

ScoreTable readScores(FileSystem& files, const std::filesystem::path& file, const LockWait& wait) {
    std::unique_ptr<OpenFile> opened;
    // Only the opening is inside the try: a file that is missing then gives a table whose exists
    // is false, while other failures go on to the caller.
    try {
        opened = openOwn(files, file, OpenMode::readOwn, "read the score table");
    } catch (const FileError& failure) {
        if (failure.error() == ENOENT) {
            return {};
        }
        throw;
    }
    return readScoreLines(files, *opened, LockKind::shared, wait);
}

void appendScore(FileSystem& files, const std::filesystem::path& file, const ScoreEntry& entry,
                 const LockWait& wait) {
    constexpr std::string_view kWrite = "write the score table";
    makeFolders(files, file.parent_path());
    const std::unique_ptr<OpenFile> opened = openOwn(files, file, OpenMode::append, kWrite);
    rephrased(kWrite, file, [&] {
        // The lock must come before appendScoreLine, which reads the last byte and then writes;
        // another game's line could otherwise land between the two.
        lockPatiently(files, *opened, LockKind::exclusive, wait);
        appendScoreLine(*opened, entry);
        opened->close();
    });
}

std::vector<ScoreEntry> rankedScores(ScoreTable table, bool all) {
    std::vector<ScoreEntry> ranked = std::move(table.entries);
    if (!all) {
        std::erase_if(ranked, [](const ScoreEntry& entry) { return !isOrdinary(entry); });
    }
    // Stable, so entries equal in all three values keep the file's order. End times are compared
    // as text, which matches time order because the UTC form has fixed widths and runs from year
    // down to second.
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

std::string damagedNote(std::size_t damaged) {
    if (damaged == 0) {
        return {};
    }
    return std::to_string(damaged) +
           (damaged == 1 ? " damaged line skipped" : " damaged lines skipped");
}

}  // namespace quorb
