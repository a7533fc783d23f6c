#pragma once

namespace quorb {

/// What the terminal type named by TERM can do.
enum class Addressing {
    full,     // it places the cursor and clears the screen: ncurses can draw on it
    none,     // it cannot do both (TERM=dumb, an editor's shell buffer): plain text only
    unknown,  // the terminal database does not know it
};

/// Looks TERM up in the terminal database for the terminal open on fd; writes nothing.
Addressing terminalAddressing(int fd);

}  // namespace quorb
