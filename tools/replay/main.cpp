/*
 * Runs the quorb-replay command, which plays a recorded game on the terminal, writes it out as a
 * cast or a web page, or checks a list of games without showing them. run() parses the arguments
 * and settles help, version and checking first; the other modes load one recording and pass it to
 * cast() or play(). In play(), replayRecording draws its keys from PacedKeys, which waits on the
 * terminal through TerminalControls and tells StateDisplay of each change of pace. Failures are
 * told through kProgram, whose calls also give the exit status.
 */
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/program.h"
#include "privilege/credentials.h"
#include "privilege/start_up.h"
#include "record/replay.h"
#include "replay/cast_page.h"
#include "replay/pacing.h"
#include "replay/replay_cast.h"
#include "replay/replay_options.h"
#include "replay/replay_source.h"
#include "replay/state_row.h"
#include "storage/file_error.h"
#include "storage/files.h"
#include "storage/places.h"
#include "storage/real_file_system.h"
#include "storage/shared_table.h"
#include "storage/version.h"
#include "terminal/fd_output.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"
#include "terminal/viewport.h"
#include "text/printable.h"

namespace {
using namespace quorb;

const Program kProgram("quorb-replay");

// The player's keys on the real terminal; the waits let the ending signals in.
class TerminalControls : public ControlKeys {
  public:
    explicit TerminalControls(Platform& platform) : platform_(platform) {}
    std::optional<Key> keyWithin(int milliseconds) override {
        return platform_.keyWithin(milliseconds);
    }
    // PacedKeys waits here instead of in keyWithin once the input has ended, so the replay keeps
    // its pace with no keys to read.
    void pause(int milliseconds) override { waitForInput(-1, milliseconds); }
    bool inputEnded() const override { return platform_.inputEnded(); }
    // PacedKeys asks this after each wait. A signal only makes it stop giving keys; play() closes
    // the terminal before it acts on the signal.
    bool stopRequested() const override { return terminatingSignal() != 0; }

  private:
    Platform& platform_;
};

// A steady clock does not jump when the system time is set, and the pacing needs only differences
// between readings.
std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where the state row goes: below the game where the terminal has a row to spare, else
// over its bottom row; nowhere as plain text.
StatePlace statePlace(const Platform& platform, const Recording& recording) {
    if (!platform.fullScreen()) {
        return StatePlace::none;
    }
    // A 24-row game on a terminal of 25 rows gets the state row below it; on 24 rows or fewer the
    // row covers the game's bottom row.
    return platform.height() > recording.height ? StatePlace::below : StatePlace::over;
}

// label: the game as the state row names it.
int play(const Recording& recording, const std::string& name, const std::string& label) {
    // Two lists matched by index: the time at i belongs to the key at i, and PacedKeys relies on
    // that.
    std::vector<Key> keys;
    std::vector<std::uint32_t> times;
    for (const RecordedKey& key : recording.keys) {
        keys.push_back(key.key);
        times.push_back(key.milliseconds);
    }
    // The platform is declared before the controls and the display that use it, so it is destroyed
    // after them.
    Platform platform;
    TerminalControls controls(platform);
    const int rows = platform.height();
    StateDisplay shown(
        platform.display(), statePlace(platform, recording),
        [rows](const Screen& screen) {
            const Viewport view = viewport(screen, rows);
            return view.modelRow(view.shown);
        },
        label, steadyMilliseconds);
    // The display must exist by now, because the PacedKeys constructor already reports the
    // starting state to it. The constructor also reads the clock, so the first gap is counted from
    // here.
    PacedKeys paced(std::move(keys), cutTimes(times), controls, steadyMilliseconds, &shown);
    // Stays empty when the replay throws. The problem text then makes play() return before the
    // result is read.
    std::optional<ReplayResult> result;
    std::string problem;
    std::string ended;
    try {
        result = replayRecording(recording, paced, &shown, OutOfStep::stop);
        // The position is passed only when the player quit, so that the end line can tell an early
        // stop from a replay that ran out.
        ended = endLine(*result, recording,
                        paced.quit() ? std::optional(paced.position()) : std::nullopt);
        shown.end(ended);
    } catch (const TerminalUnusable& unusable) {
        problem = unusable.what();
    } catch (const std::exception& failure) {
        problem = failure.what();
    }
    // The terminal is closed before a signal is acted on and before any message is printed, so
    // that neither happens while the game's screen is still up.
    platform.close();
    if (const int signal = terminatingSignal(); signal != 0) {
        endBySignal(signal);
    }
    // Asked only after close(), which writes too and may be what failed. A problem already caught
    // is kept, as it came first.
    if (const int error = platform.outputFailure(); error != 0 && problem.empty()) {
        problem = OutputFailed(error).what();
    }
    if (!problem.empty()) {
        return kProgram.fail(problem);
    }
    if (shown.place() == StatePlace::over) {
        kProgram.print(stdout, ended + "\n");  // below the last screen, which close() wrote
    }
    // Quitting early counts as success whatever the result says; a replay that was not quit must
    // have stayed in step.
    if (paced.quit() || result->inStep) {
        return kSucceeded;
    }
    return kProgram.fail(name + ": " + stepText(*result, recording, programVersion()));
}

// With --cast - or --html - the cast or its page is all that goes to standard output; what
// is said goes to standard error, as ever.
int cast(FileSystem& files, const Recording& recording, const std::string& name,
         const ReplayOptions& options) {
    // Asked before the game is cast or anything is written, so a refusal leaves every file as it
    // was.
    if (const auto problem = castOverRecording(options, name)) {
        return kProgram.fail(*problem);
    }
    const Cast made = castRecording(recording);
    const bool page = options.mode == ReplayOptions::Mode::html;
    // The whole text is made before the output is touched, and the page is built from the same
    // cast, so both modes report the same result.
    const std::string text = page ? castPage(made) : made.text;
    try {
        if (options.castToStdout()) {
            kProgram.print(stdout, text);
        } else {
            writeFileAtomically(files, options.castFile, text);
        }
    } catch (const FileError& error) {
        return kProgram.fail(error.what());
    }
    int status = kSucceeded;
    // By now the output is written. A game out of step still leaves its cast or page behind, but
    // the status is a failure.
    if (!made.result.inStep) {
        status = kProgram.fail(name + ": " + stepText(made.result, recording, programVersion()) +
                               (page ? " (the page shows it so)" : " (the cast shows it so)"));
    }
    return options.castToStdout() ? kProgram.finish(status) : status;
}

// The machine's table that ranks count, unless --mine.
MachineTable machineTable(bool mine) {
    SystemCredentials credentials;
    MachineTable machine;
    machine.path = sharedScoresPath();
    machine.mine = mine;
    // The group and the user are looked up only when the machine's table is to be used; with
    // --mine, or with no shared path, they keep their initial values.
    if (machine.path && !mine) {
        machine.group = credentials.groupNamed(kSharedGroup);
        machine.user = playerName(credentials);
    }
    return machine;
}

// The file of a game, or nothing once it has said why there is none.
std::optional<std::string> gameFile(FileSystem& disk, const GameChoice& choice,
                                    const ReplayOptions& options) {
    auto path = recordingPath(disk, choice, options.all, placesFromEnvironment(),
                              kProgram.lockWait(), machineTable(options.mine));
    if (const auto* problem = std::get_if<std::string>(&path)) {
        kProgram.fail(*problem);
        return std::nullopt;
    }
    return std::get<std::filesystem::path>(path).string();
}

// Every game is found and read first: one that cannot be checked stops it before anything
// is said.
int check(FileSystem& disk, const std::vector<GameChoice>& games, const ReplayOptions& options) {
    // The two lists run in step: entry i of both is the same game, because a refused game is added
    // to neither.
    std::vector<std::string> files;
    std::vector<Recording> recordings;
    bool refused = false;
    for (const GameChoice& game : games) {
        const std::optional<std::string> file = gameFile(disk, game, options);
        if (!file) {
            // Goes on to the next game, so that one run names every game that cannot be checked.
            refused = true;
            continue;
        }
        auto loaded = loadRecording(disk, *file, programVersion());
        if (auto* problem = std::get_if<std::string>(&loaded)) {
            kProgram.fail(*problem);
            refused = true;
        } else {
            files.push_back(*file);
            recordings.push_back(std::get<Recording>(std::move(loaded)));
        }
    }
    if (refused) {
        return kFailed;
    }
    bool allInStep = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Called on its own line rather than inside the && below, so that games after one out of
        // step are still checked and reported.
        const ReplayResult result = checkRecording(recordings[i]);
        allInStep = allInStep && result.inStep;
        // A file name may hold control bytes, so both parts are made printable before they reach
        // the terminal.
        const std::string line = printable(files[i]) + ": " +
                                 printable(stepText(result, recordings[i], programVersion()));
        std::printf("%s\n", line.c_str());
    }
    return kProgram.finish(allInStep ? kSucceeded : kFailed);
}

// The game as the state row names it: its rank, or its file.
std::string gameLabel(const ReplayOptions& options, const std::string& file) {
    if (options.game.kind != GameChoice::Kind::rank) {
        return file;
    }
    // Each option brings its own leading space, and substr(1) drops the first. Rank 3 with both
    // options gives "rank 3 (--mine --all)", and with neither just "rank 3".
    const std::string asked =
        std::string(options.mine ? " --mine" : "") + (options.all ? " --all" : "");
    return "rank " + std::to_string(options.game.rank) +
           (asked.empty() ? "" : " (" + asked.substr(1) + ")");
}

int run(int argc, char** argv) {
    // Skips the program's name. The min keeps the range valid when argc is 0, where argv + 1 would
    // lie past the end.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    auto parsed = parseReplayOptions(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        return kProgram.refuse(*problem, replayUsageLines());
    }
    // A reference into parsed, not a copy, so parsed must stay unmoved to the end of run(). The
    // recording below is held in loaded in the same way.
    const ReplayOptions& options = std::get<ReplayOptions>(parsed);
    if (options.help) {
        std::fputs(replayHelp().c_str(), stdout);
        return kProgram.finish(kSucceeded);
    }
    if (options.version) {
        std::printf("quorb-replay %s\n", std::string(programVersion()).c_str());
        return kProgram.finish(kSucceeded);
    }
    RealFileSystem disk;
    if (options.mode == ReplayOptions::Mode::check) {
        return check(disk, options.checked, options);
    }
    const std::optional<std::string> file = gameFile(disk, options.game, options);
    // gameFile() has already said why there is no file, so only the status is left to give.
    if (!file) {
        return kFailed;
    }
    const std::string& name = *file;
    // Only --check refuses another version's recording: a replay shows where it parts.
    const auto loaded = loadRecording(disk, name, programVersion(), true);
    if (const auto* problem = std::get_if<std::string>(&loaded)) {
        return kProgram.fail(*problem);
    }
    const Recording& recording = std::get<Recording>(loaded);
    if (options.mode == ReplayOptions::Mode::cast || options.mode == ReplayOptions::Mode::html) {
        return cast(disk, recording, name, options);
    }
    return play(recording, name, gameLabel(options, name));
}

}  // namespace

int main(int argc, char** argv) {
    return kProgram.run([&] { return run(argc, argv); });
}
