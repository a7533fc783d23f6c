#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/quit.h"
#include "game/startup.h"
#include "selection/command_line.h"
#include "state/game.h"
#include "state/random.h"
#include "terminal/fd_output.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace {

// The terminal cannot be used, or standard output cannot be written.
constexpr int kFailed = 1;
constexpr int kBadSeed = 2;

// Plays one game on the platform's keyboard and display; QuitProgram is a normal end.
void play(quorb::Platform& platform, int argc, const char* const* argv,
          std::optional<std::uint32_t> seed) {
    quorb::Console console(platform.keys(), platform.height(), &platform.display());
    quorb::Game game(console);
    const quorb::CommandWords words = quorb::splitCommandLine(quorb::joinArguments(argc, argv));
    if (seed) {
        quorb::seedGenerator(game, *seed);
    } else {
        quorb::seedRandom(game);
    }
    try {
        quorb::runGame(game, words);
    } catch (const quorb::QuitProgram&) {
        // the quit key, the usage text or the end of input: an ordinary end
    }
    console.present();
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::uint32_t> seed;
    if (const char* text = std::getenv("QUORB_SEED")) {
        seed = quorb::parseSeed(text);
        if (!seed) {
            std::cerr << "quorb: QUORB_SEED must be a whole number from 0 to 4294967295\n";
            return kBadSeed;
        }
    }
    quorb::Platform platform;
    std::string problem;  // the one line for standard error, when the program failed
    try {
        play(platform, argc, argv, seed);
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
    // A signal outranks the failure it may have caused (a closed pipe's SIGPIPE).
    if (const int signal = quorb::terminatingSignal(); signal != 0) {
        quorb::endBySignal(signal);
    }
    // Standard output is checked once more at the end: the last screen, the usage text.
    if (const int error = platform.outputFailure(); error != 0 && problem.empty()) {
        problem = std::string("quorb: ") + quorb::OutputFailed(error).what();
    }
    if (problem.empty()) {
        return 0;
    }
    std::cerr << problem << '\n';
    return kFailed;
}
