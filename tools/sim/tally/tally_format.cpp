/*
 * Spells a tally file's 128-bit sums in decimal and reads them back, and makes the checksum line
 * that closes the file. endLine hashes the body it is given, so the body must be complete first.
 * No state is kept between calls.
 */
#include "sim/tally/tally_format.h"

#include <array>
#include <cstdio>

namespace quorb::tally_format {

// FNV-1a: enough to tell a damaged file, which is all it is for.
std::uint64_t checksum(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would otherwise sign-extend and change the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string endLine(std::string_view body) {
    // The line takes 4 + 16 + 1 characters and a null, 22 in all.
    std::array<char, 24> line{};
    const int length = std::snprintf(line.data(), line.size(), "end %016llx\n",
                                     static_cast<unsigned long long>(checksum(body)));
    return {line.data(), static_cast<std::size_t>(length)};
}

std::string wideText(WideInt value) {
    __extension__ using Unsigned = unsigned __int128;
    const bool negative = value < 0;
    // Unsigned negation also holds for -2^127, whose magnitude the signed type lacks.
    Unsigned magnitude =
        negative ? Unsigned{0} - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
    std::string digits;
    // Runs once even for 0, giving "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

std::optional<WideInt> wideNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // A lone "-" is empty by now, so refused.
    if (text.empty() || text.size() > 38) {  // 38 digits stay below 2^127
        return std::nullopt;
    }
    WideInt value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace quorb::tally_format
