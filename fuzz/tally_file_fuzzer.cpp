// libFuzzer target: any bytes as a saved tally file (they come from other machines) are
// either refused in one line or read into tallies that quorb-sim can merge, report and save
// again, and what it saves reads back to the same file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sim/tally/tally_file.h"
#include "sim/tally/tally_format.h"
#include "sim/views/json.h"
#include "sim/views/report.h"
#include "storage/version.h"

namespace {
using namespace quorb;

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Random bytes almost never match the file's own checksum, so the target also reads each
// input with its last line made to match, to reach the reader behind the check: the text
// with its last line replaced (or, without one, followed) by the matching "end" line.
std::string withMatchingChecksum(std::string_view text) {
    const std::size_t lastStart =
        text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    const std::string_view last =
        lastStart == std::string_view::npos ? text : text.substr(lastStart + 1);
    if (last.starts_with("end ")) {
        text = lastStart == std::string_view::npos ? std::string_view{}
                                                   : text.substr(0, lastStart + 1);
    }
    std::string repaired(text);
    if (!repaired.empty() && repaired.back() != '\n') {
        repaired += '\n';
    }
    return repaired + tally_format::endLine(repaired);
}

// Reads a file as quorb-sim --merge does, and uses what it read the ways quorb-sim would.
// Returns whether the file was read.
bool readAndUse(std::string_view text) {
    auto loaded = loadTallies(text);
    if (const auto* reason = std::get_if<std::string>(&loaded)) {
        require(!reason->empty() && reason->find('\n') == std::string::npos);
        return false;
    }
    const SavedRun& saved = std::get<SavedRun>(loaded);

    // What quorb-sim saves of what it read must read back, and save to the same text.
    const std::string again = saveTallies(saved.run, saved.tallies);
    auto reloaded = loadTallies(again);
    require(std::holds_alternative<SavedRun>(reloaded));
    const SavedRun& back = std::get<SavedRun>(reloaded);
    require(saveTallies(back.run, back.tallies) == again);

    // Another version's file is refused; as this version's, it merges.
    SavedRun own = std::get<SavedRun>(std::move(loaded));
    require(ShardMerger().add("fuzzed.tally", own).has_value() ==
            (own.version != programVersion()));
    own.version = std::string(programVersion());
    ShardMerger merger;
    require(!merger.add("fuzzed.tally", std::move(own)).has_value());
    const SavedRun merged = merger.finish();
    // The best games read are those a run keeps: as many as it can, ranked, and each policy's
    // first with its highest tithe.
    for (const PolicyTally& tally : merged.tallies.policies) {
        const auto& best = tally.best.games();
        require(!tally.best.known() ||
                best.size() == std::min<std::uint64_t>(kBestKept, tally.games()));
        require(std::is_sorted(best.begin(), best.end(), BestGames::before));
        require(best.empty() || best.front().tithe == tally.tithes.maximum());
    }
    require(!formatReport(merged.run, merged.tallies).empty());
    const std::string json = formatJson(merged.run, merged.tallies);
    require(!json.empty() && json.back() == '\n');
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = withMatchingChecksum(text);
    if (readAndUse(text)) {
        // A file that reads ends in its matching checksum already. Were it repaired into
        // another text, the checksum above would no longer be the file's, and the fuzzing
        // would stop at the check. (CR LF line ends read as the file they end; the repair
        // writes line feeds.)
        require(repaired == text || text.find('\r') != std::string_view::npos);
        return 0;
    }
    readAndUse(repaired);
    return 0;
}
