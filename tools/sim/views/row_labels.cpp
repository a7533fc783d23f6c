#include "sim/views/row_labels.h"

#include <cstddef>

#include "data/alignments.h"
#include "data/races.h"
#include "data/roles.h"

namespace quorb {

std::string cellLabel(int role, int alignment) {
    std::string label;
    if (role != 0) {
        label = std::string(roleTable[static_cast<std::size_t>(role)].name);
    }
    if (alignment != 0) {
        label += (label.empty() ? "" : " ") +
                 std::string(alignmentTable[static_cast<std::size_t>(alignment)].name);
    }
    return label;
}

std::string devoteeProfession(int role, int gender) {
    const RoleInfo& info = roleTable[static_cast<std::size_t>(role)];
    return std::string(gender == kMale && !info.maleName.empty() ? info.maleName : info.name);
}

}  // namespace quorb
