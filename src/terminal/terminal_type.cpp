#include "terminal/terminal_type.h"

// term.h defines names such as `lines` and `columns` as macros: it stays in this file.
#include <ncurses.h>
#include <term.h>

#include <cstdint>

namespace quorb {

namespace {
bool hasString(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives -1 for a name that is not a string capability.
    return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1 && *value != '\0';
}
}  // namespace

Addressing terminalAddressing(int fd) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) {
        return Addressing::unknown;
    }
    const bool full = hasString("cup") && hasString("clear");
    del_curterm(cur_term);
    return full ? Addressing::full : Addressing::none;
}

}  // namespace quorb
