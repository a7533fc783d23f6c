// libFuzzer target: any bytes as a recording (a file anyone may hand to quorb-replay) are
// either refused with a reason or read into a recording that formats back to itself and
// replays through the game's own code without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record/replay.h"
#include "storage/recording.h"

namespace {
void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool unfinished : {false, true}) {
        const quorb::ParsedRecording parsed = quorb::parseRecording(text, unfinished);
        require(parsed.recording.has_value() == parsed.problem.empty());
        if (!parsed.recording) {
            continue;
        }
        const quorb::ParsedRecording again =
            quorb::parseRecording(quorb::formatRecording(*parsed.recording), unfinished);
        require(again.recording.has_value() && *again.recording == *parsed.recording);
        if (parsed.recording->keys.size() <= 4000) {
            const quorb::ReplayResult result = quorb::checkRecording(*parsed.recording);
            require(result.inStep == result.why.empty());
        }
    }
    return 0;
}
