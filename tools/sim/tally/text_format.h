#pragma once

#include <string>

namespace quorb {

/// printf-style formatting into a string of at most 511 characters; the program never
/// changes the C locale, so numbers always have a decimal point.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...);

}  // namespace quorb
