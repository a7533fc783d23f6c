/*
 * Collects the rest of an open file in pieces of up to 64 KiB, using only the virtual readSome and
 * path.
 */
#include "storage/file_system.h"

#include <array>
#include <cerrno>

#include "storage/file_error.h"

namespace quorb {

std::string OpenFile::readAll(std::size_t most) {
    std::string text;
    std::array<char, 65536> piece{};
    for (;;) {
        const std::size_t got = readSome(piece);
        if (got == 0) {
            return text;
        }
        // Subtracting cannot underflow, as text never outgrows most, while adding got to the size
        // could overflow.
        if (got > most - text.size()) {
            throw fileError("read", path(), EFBIG);
        }
        text.append(piece.data(), got);
    }
}

}  // namespace quorb
