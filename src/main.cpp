#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/program.h"
#include "game/session.h"
#include "game/startup.h"
#include "play/after_game.h"
#include "play/replay_command.h"
#include "privilege/credentials.h"
#include "privilege/start_up.h"
#include "record/keeper.h"
#include "record/recording_keys.h"
#include "selection/command_line.h"
#include "storage/real_file_system.h"
#include "storage/utc_time.h"
#include "storage/version.h"
#include "terminal/fd_output.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace {

// Plays one game on the platform's keyboard and display, each key handed to the keeper;
// `summary` says how far it came, however it ends.
void play(quorb::Platform& platform, quorb::RecordKeeper& keeper, const quorb::Recording& header,
          quorb::GameSummary& summary) {
    quorb::RecordingKeys keys(
        platform.keys(), [&keeper] { return keeper.elapsed(); },
        [&keeper](const quorb::RecordedKey& key) { keeper.add(key); });
    quorb::SessionSetup setup;
    setup.seed = header.seed;
    setup.words = quorb::splitCommandLine(quorb::joinArguments(header.arguments));
    setup.height = platform.height();
    setup.display = &platform.display();
    quorb::GameSession session(keys, std::move(setup));
    try {
        session.play();
    } catch (...) {
        summary = session.summary();  // what was played so far is kept
        throw;
    }
    summary = session.summary();
}

// Where a quorb-replay is, found by looking at files: the PATH's, and the one beside this quorb.
quorb::ReplayProgram replayProgram() {
    std::optional<std::string> path;
    if (const char* value = std::getenv("PATH")) {
        path = value;
    }
    std::error_code unknown;  // then no quorb-replay beside this one is looked for
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown);
    return quorb::findReplayProgram(path, self);
}

quorb::Recording headerFor(int argc, const char* const* argv, std::uint32_t seed, bool seedGiven,
                           int height) {
    quorb::Recording header;
    header.version = std::string(quorb::programVersion());
    header.arguments.assign(argv + std::min(argc, 1), argv + argc);
    header.seed = seed;
    header.seedGiven = seedGiven;
    header.height = height;
    header.started = quorb::utcText(std::chrono::system_clock::now());
    return header;
}

// Before anything the user controls is read: the machine's table opened with the group quorb
// may be started with, then that group given up for good.
quorb::StartUp startFirst(quorb::Credentials& credentials, quorb::FileSystem& files) {
    const quorb::StandardStreamsHeld held;  // the table must not take a standard stream's number
    return quorb::startUp(credentials, files, quorb::sharedScoresPath());
}

}  // namespace

int main(int argc, char** argv) {
    quorb::SystemCredentials credentials;
    quorb::RealFileSystem disk;
    quorb::StartUp started = startFirst(credentials, disk);
    const quorb::Program program("quorb");
    if (started.refusal) {
        return program.fail(*started.refusal);
    }
    std::optional<std::uint32_t> givenSeed;
    if (const char* text = std::getenv("QUORB_SEED")) {
        givenSeed = quorb::parseSeed(text);
        if (!givenSeed) {
            program.fail("QUORB_SEED must be a whole number from 0 to 4294967295");
            return quorb::kBadArguments;
        }
    }
    const std::uint32_t seed = givenSeed ? *givenSeed : quorb::clockSeedNow();
    quorb::KeepSettings keeping;
    keeping.personAtKeys = isatty(STDIN_FILENO) == 1;
    if (const char* file = std::getenv("QUORB_RECORD")) {
        keeping.recordTo = file;
    }
    keeping.places = quorb::placesFromEnvironment();
    // Said below the game, once the terminal is given back; an ending signal stops the wait.
    keeping.waiting = program.lockWait();
    keeping.waiting.givenUp = [] { return quorb::endingSignalCame(); };
    keeping.shared = &started.shared;
    keeping.user = quorb::playerName(credentials);

    quorb::Platform platform;
    const quorb::Recording header =
        headerFor(argc, argv, seed, givenSeed.has_value(), platform.height());
    quorb::RecordKeeper keeper(disk, keeping, header);
    std::string problem;  // the one line for standard error, when the program failed
    quorb::GameSummary summary;
    try {
        play(platform, keeper, header, summary);
    } catch (const std::exception& failure) {
        // the terminal unusable, standard output unwritable, or worse
        problem = failure.what();
    } catch (...) {
        problem = "unexpected failure";
    }
    platform.close();
    std::cout.flush();
    keeper.finish(summary);
    // Below the last screen: how the game ranks and how to watch it again.
    if (keeper.kept()) {
        for (const std::string& line : quorb::afterGameLines(*keeper.kept(), replayProgram())) {
            std::cout << line << '\n';
        }
    }
    std::cout.flush();
    for (const std::string& line : keeper.problems()) {
        program.fail(line);
    }
    // A signal outranks the failure it may have caused (a closed pipe's SIGPIPE).
    if (const int signal = quorb::terminatingSignal(); signal != 0) {
        quorb::endBySignal(signal);
    }
    // Standard output is checked once more at the end: the last screen, the usage text.
    if (const int error = platform.outputFailure(); error != 0 && problem.empty()) {
        problem = quorb::OutputFailed(error).what();
    }
    if (problem.empty()) {
        return keeper.problems().empty() ? quorb::kSucceeded : quorb::kFailed;
    }
    return program.fail(problem);
}
