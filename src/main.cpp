#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "console/console.h"
#include "console/quit.h"
#include "game/startup.h"
#include "selection/command_line.h"
#include "state/game.h"
#include "state/random.h"
#include "terminal/platform.h"
#include "terminal/signals.h"
#include "terminal/terminal_size.h"

namespace {

constexpr int kTerminalUnusable = 1;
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
    int status = 0;
    try {
        play(platform, argc, argv, seed);
    } catch (const quorb::TerminalTooSmall& problem) {
        platform.close();
        std::cerr << problem.what() << '\n';
        status = kTerminalUnusable;
    } catch (const std::exception& failure) {
        platform.close();
        std::cerr << "quorb: " << failure.what() << '\n';
        status = EXIT_FAILURE;
    } catch (...) {
        platform.close();
        std::cerr << "quorb: unexpected failure\n";
        status = EXIT_FAILURE;
    }
    platform.close();
    if (const int signal = quorb::terminatingSignal(); signal != 0) {
        quorb::endBySignal(signal);
    }
    return status;
}
