// libFuzzer target: any bytes as a command line must end in a choice, messages or the usage.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/quit.h"
#include "console/scripted_keys.h"
#include "selection/command_line.h"
#include "state/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorb;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CommandWords words = splitCommandLine(text);
    if (words.size() > 10) {
        __builtin_trap();
    }
    ScriptedKeys keys;
    Console console(keys);
    Game game(console);
    try {
        parseOptions(game, words);
    } catch (const QuitProgram&) {
        // The usage text: a normal end.
    }
    const Selection& s = game.selection;
    if (s.chosenRole < 0 || s.chosenRole > 13 || s.chosenAlignment < 0 || s.chosenAlignment > 3) {
        __builtin_trap();
    }
    return 0;
}
