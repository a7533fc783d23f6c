// libFuzzer target: any bytes as the leftover of a game that died in a games folder (a file a
// crash, a full disk or another program may have left in any state) are finished into a
// complete recording of the keys they hold, set aside whole as damaged, or removed when they
// hold no game, saying why in one line, with nothing else left behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "record/leftovers.h"
#include "record/recording_file.h"
#include "record/replay.h"
#include "storage/memory_file_system.h"
#include "storage/recording.h"

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Completing replays the whole game, which costs by its keys: some thousands at most.
constexpr std::size_t kLargestInput = std::size_t{64} << 10U;

const std::filesystem::path kFolder = "/g";
constexpr std::string_view kLeftover = ".20261224T000000Z-1.99.part";
constexpr std::string_view kDamaged = ".20261224T000000Z-1.99.damaged";

// A leftover that does not parse is kept aside as it was, the one problem saying why.
void checkSetAside(quorb::MemoryFileSystem& files, std::string_view text,
                   const quorb::Completion& completion, const std::string& why) {
    require(files.names(kFolder) == std::vector<std::string>{std::string(kDamaged)});
    require(files.text(kFolder / kDamaged) == text);
    require(completion.done.empty());
    require(completion.problems.size() == 1);
    const std::string& problem = completion.problems[0];
    require(problem.find((kFolder / kDamaged).string()) != std::string::npos);
    require(problem.ends_with(": " + why));
}

// A leftover that parses and holds a begun game becomes a private recording of its own
// naming, with its keys and the outcome its replay reaches.
void checkCompleted(quorb::MemoryFileSystem& files, const quorb::Recording& leftover,
                    const quorb::Completion& completion) {
    const std::vector<std::string> names = files.names(kFolder);
    require(names.size() == 1 && names[0].ends_with(".quorb"));
    const std::filesystem::path made = kFolder / names[0];
    require(completion.problems.empty());
    require(completion.done == std::vector<std::filesystem::path>{made});
    require(quorb::listRecordings(files, kFolder) == completion.done);
    require(files.status(made).mode == 0600U);

    const quorb::ParsedRecording parsed = quorb::parseRecording(files.text(made));
    require(parsed.recording.has_value() && parsed.recording->outcome.has_value());
    const quorb::Recording& finished = *parsed.recording;
    require(names[0] == quorb::recordingName(finished, finished.outcome->ending));
    require(finished.keys.size() == leftover.keys.size());
    quorb::Recording keysOnly = finished;
    keysOnly.outcome = leftover.outcome;  // a leftover's own outcome line is replayed, not kept
    require(keysOnly == leftover);

    const quorb::ReplayResult again = quorb::checkRecording(finished);
    require(again.begun && again.outcome == *finished.outcome);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) {
        return -1;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorb::MemoryFileSystem files;
    files.addFolder(kFolder);
    files.addFile(kFolder / kLeftover, std::string(text), 0600);
    int asked = 0;
    const quorb::Completion completion = quorb::completeInterrupted(files, kFolder, [&asked] {
        ++asked;
        return std::set<std::string>{};
    });
    for (const std::string& problem : completion.problems) {
        require(!problem.empty() && problem.find('\n') == std::string::npos);
    }
    require(!files.exists(kFolder / kLeftover));

    const quorb::ParsedRecording leftover = quorb::parseRecording(text, true);
    if (!leftover.recording) {
        checkSetAside(files, text, completion, leftover.problem);
        require(asked == 0);
    } else if (completion.done.empty()) {
        // Removed: a game killed before a god was chosen, which never began.
        require(files.names(kFolder).empty());
        require(completion.problems.empty());
        require(asked == 0);
        require(!quorb::checkRecording(*leftover.recording).begun);
    } else {
        checkCompleted(files, *leftover.recording, completion);
        require(asked == 1);  // the score table's names, asked for once a recording is placed
    }

    // Once done, nothing is left for the next start to finish.
    const std::vector<std::string> before = files.names(kFolder);
    const quorb::Completion next = quorb::completeInterrupted(files, kFolder, {});
    require(next.done.empty() && next.problems.empty() && files.names(kFolder) == before);
    return 0;
}
