#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/quit.h"
#include "game/startup.h"
#include "record/keeper.h"
#include "record/recording_keys.h"
#include "record/version.h"
#include "selection/command_line.h"
#include "state/game.h"
#include "state/random.h"
#include "terminal/fd_output.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace {

// The terminal cannot be used, standard output cannot be written, or the game's recording
// or score could not be saved.
constexpr int kFailed = 1;
constexpr int kBadSeed = 2;

// Plays one game on the platform's keyboard and display, each key handed to the keeper;
// QuitProgram is a normal end.
void play(quorb::Platform& platform, quorb::RecordKeeper& keeper, int argc, const char* const* argv,
          std::uint32_t seed) {
    quorb::RecordingKeys keys(
        platform.keys(), [&keeper] { return keeper.elapsed(); },
        [&keeper](const quorb::RecordedKey& key) { keeper.add(key); });
    quorb::Console console(keys, platform.height(), &platform.display());
    quorb::Game game(console);
    keys.watch(game);
    const quorb::CommandWords words = quorb::splitCommandLine(quorb::joinArguments(argc, argv));
    quorb::seedGenerator(game, seed);
    bool reachedReckoning = false;
    try {
        quorb::runGame(game, words);
        reachedReckoning = true;
    } catch (const quorb::QuitProgram&) {
        // the quit key, the usage text or the end of input: an ordinary end
    } catch (...) {
        keeper.finish(game, false, true);  // what was played so far is kept
        throw;
    }
    console.present();
    keeper.finish(game, reachedReckoning, keys.inputEnded());
}

quorb::Recording headerFor(int argc, const char* const* argv, std::uint32_t seed, bool seedGiven,
                           int height) {
    quorb::Recording header;
    header.version = std::string(quorb::programVersion());
    for (int i = 1; i < argc; ++i) {
        header.arguments.emplace_back(argv[i]);
    }
    header.seed = seed;
    header.seedGiven = seedGiven;
    header.height = height;
    header.started = quorb::utcText(std::chrono::system_clock::now());
    return header;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::uint32_t> givenSeed;
    if (const char* text = std::getenv("QUORB_SEED")) {
        givenSeed = quorb::parseSeed(text);
        if (!givenSeed) {
            std::cerr << "quorb: QUORB_SEED must be a whole number from 0 to 4294967295\n";
            return kBadSeed;
        }
    }
    const std::uint32_t seed = givenSeed ? *givenSeed : quorb::clockSeedNow();
    quorb::KeepSettings keeping;
    keeping.personAtKeys = isatty(STDIN_FILENO) == 1;
    if (const char* file = std::getenv("QUORB_RECORD")) {
        keeping.recordTo = file;
    }
    keeping.places = quorb::placesFromEnvironment();

    quorb::Platform platform;
    quorb::RecordKeeper keeper(
        keeping, headerFor(argc, argv, seed, givenSeed.has_value(), platform.height()));
    std::string problem;  // the one line for standard error, when the program failed
    try {
        play(platform, keeper, argc, argv, seed);
    } catch (const quorb::TerminalUnusable& unusable) {
        problem = unusable.what();
    } catch (const quorb::OutputFailed& failed) {
        problem = std::string("quorb: ") + failed.what();
    } catch (const std::exception& failure) {
        problem = std::string("quorb: ") + failure.what();
    } catch (...) {
        problem = "quorb: unexpected failure";
    }
    platform.close();
    // Below the last screen: how the game ranks and how to watch it again.
    for (const std::string& line : keeper.report()) {
        std::cout << line << '\n';
    }
    std::cout.flush();
    for (const std::string& line : keeper.problems()) {
        std::cerr << "quorb: " << line << '\n';
    }
    // A signal outranks the failure it may have caused (a closed pipe's SIGPIPE).
    if (const int signal = quorb::terminatingSignal(); signal != 0) {
        quorb::endBySignal(signal);
    }
    // Standard output is checked once more at the end: the last screen, the usage text.
    if (const int error = platform.outputFailure(); error != 0 && problem.empty()) {
        problem = std::string("quorb: ") + quorb::OutputFailed(error).what();
    }
    if (problem.empty()) {
        return keeper.problems().empty() ? 0 : kFailed;
    }
    std::cerr << problem << '\n';
    return kFailed;
}
