// libFuzzer target: any bytes as a line of the score table (a file that other versions and
// other programs append to) are either skipped as damaged or read into an entry whose own
// line reads back to the same entry, and which a listing shows in rows of printable text
// within its width, whatever the line held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/score_columns.h"
#include "storage/score_table.h"

namespace {
void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<quorb::ScoreEntry> entry = quorb::parseScoreLine(line);
    if (entry) {
        const std::string written = quorb::scoreLine(*entry);
        require(written.find('\n') == written.size() - 1);
        const std::optional<quorb::ScoreEntry> again =
            quorb::parseScoreLine(std::string_view(written).substr(0, written.size() - 1));
        require(again.has_value() && *again == *entry);
        // Ranks of five digits, the mark of the game just played and the User column: the
        // widest rows.
        const std::string rows =
            quorb::formatScoreRows({{99999, *entry}}, {true, false, true}, 99999);
        std::size_t column = 0;
        for (const char c : rows) {
            require(c == '\n' || (c >= ' ' && c < 0x7f));
            column = c == '\n' ? 0 : column + 1;
            require(column <= quorb::kListWidth);
        }
    }
    return 0;
}
