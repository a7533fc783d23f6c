// libFuzzer target: any bytes as the whole score table (a file that other versions and other
// programs append to, and that a full disk may cut anywhere) read as its lines, however the
// bytes come in pieces: each line either skipped as damaged or read into an entry whose own
// line reads back to the same entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/files.h"
#include "storage/memory_file_system.h"
#include "storage/score_table.h"
#include "text/lines.h"

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

struct Line {
    std::string text;
    bool tooLong = false;
    bool operator==(const Line& other) const = default;
};

// The lines of text worked out without the splitter: cut at each '\n', one '\r' at a line's
// end dropped (the last line's too, a "\r\n" cut short), one longer than `longest` cut to it.
std::vector<Line> expectedLines(std::string_view text, std::size_t longest) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({std::string(line.substr(0, longest)), line.size() > longest});
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// What a LineSplitter gives for text fed in pieces of the given sizes (cycled; 0 is an empty
// piece), the rest in one piece at the end.
std::vector<Line> splitLines(std::string_view text, std::size_t longest,
                             const std::vector<std::size_t>& sizes) {
    std::vector<Line> lines;
    quorb::LineSplitter splitter(longest, [&lines](std::string_view line, bool tooLong) {
        lines.push_back({std::string(line), tooLong});
    });
    // Rounds enough to use up the text however many of the sizes are 0.
    const std::size_t rounds = sizes.empty() ? 0 : text.size() + sizes.size();
    for (std::size_t i = 0; i < rounds && !text.empty(); ++i) {
        const std::size_t size = std::min(sizes[i % sizes.size()], text.size());
        splitter.feed(text.substr(0, size));
        text.remove_prefix(size);
    }
    splitter.feed(text);
    splitter.finish();
    return lines;
}

// The splitter gives the same lines whole, in pieces whose sizes the text's own bytes give,
// byte by byte (up to 4 KiB), and in pieces of each size up to the length (up to 256 bytes).
void checkSplitting(std::string_view text, std::size_t longest) {
    const std::vector<Line> expected = expectedLines(text, longest);
    require(splitLines(text, longest, {}) == expected);
    if (text.size() <= 4096) {
        require(splitLines(text, longest, {1}) == expected);
    }
    std::vector<std::size_t> sizes;
    for (const char c : text.substr(0, 64)) {
        sizes.push_back(static_cast<unsigned char>(c));
    }
    require(splitLines(text, longest, sizes) == expected);
    if (text.size() <= 256) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            require(splitLines(text, longest, {cut}) == expected);
        }
    }
}

// An entry's own line is one line, and reads back to the same entry.
void checkRoundTrip(const quorb::ScoreEntry& entry) {
    const std::string written = quorb::scoreLine(entry);
    require(written.find('\n') == written.size() - 1);
    const std::optional<quorb::ScoreEntry> again =
        quorb::parseScoreLine(std::string_view(written).substr(0, written.size() - 1));
    require(again.has_value() && *again == entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A short longest reaches the cutting of long lines without inputs of 64 KiB.
    checkSplitting(text, size == 0 ? 0 : data[0] % 16U);
    checkSplitting(text, quorb::kLongestScoreLine);

    quorb::MemoryFileSystem files;
    const std::filesystem::path file = "/data/quorb/scores";
    files.addFile(file, std::string(text), 0644);
    const quorb::ScoreTable table = quorb::readScores(files, file, quorb::LockWait{});
    require(table.exists);

    std::vector<quorb::ScoreEntry> entries;
    std::size_t damaged = 0;
    std::size_t nonEmpty = 0;
    for (const Line& line : expectedLines(text, quorb::kLongestScoreLine)) {
        if (line.text.empty() && !line.tooLong) {
            continue;
        }
        ++nonEmpty;
        std::optional<quorb::ScoreEntry> entry =
            line.tooLong ? std::nullopt : quorb::parseScoreLine(line.text);
        if (entry) {
            entries.push_back(std::move(*entry));
        } else {
            ++damaged;
        }
    }
    require(table.entries == entries);
    require(table.damaged == damaged);
    require(table.entries.size() + table.damaged == nonEmpty);
    for (const quorb::ScoreEntry& entry : table.entries) {
        checkRoundTrip(entry);
    }
    return 0;
}
