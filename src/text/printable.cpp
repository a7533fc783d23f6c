#include "text/printable.h"

namespace quorb {

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        c = printableByte(c);
    }
    return shown;
}

}  // namespace quorb
