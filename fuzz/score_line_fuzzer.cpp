// libFuzzer target: any bytes as a line of the score table (a file that other versions and
// other programs append to) are either skipped as damaged or read into an entry whose own
// line reads back to the same entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    }
    return 0;
}
