/*
 * Turns a run's --by tables from words to flags and back through the constant kByTables, with
 * devotee, which has no row there, handled as a word of its own, and compares the options of two
 * runs.
 */
#include "sim/tally/run_description.h"

namespace quorb {

const ByTables& byTables(bool profession, bool alignment) {
    for (const ByTables& tables : kByTables) {
        if (tables.profession == profession && tables.alignment == alignment) {
            return tables;
        }
    }
    // The four rows cover every pair of flags, so the loop has returned by now.
    return kByTables.front();
}

const ByTables* byTablesNamed(std::string_view name) {
    for (const ByTables& tables : kByTables) {
        if (tables.name == name) {
            return &tables;
        }
    }
    return nullptr;
}

std::optional<ByList> byListNamed(std::string_view text) {
    ByList list;
    if (text == kByTables.front().name) {
        return list;
    }
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        bool* table = word == "profession"  ? &list.profession
                      : word == "alignment" ? &list.alignment
                      : word == "devotee"   ? &list.devotee
                                            : nullptr;
        // An unknown, empty or repeated word fails the list: "profession," leaves an empty last
        // word, and "none" counts only as the whole text.
        if (table == nullptr || *table) {
            return std::nullopt;
        }
        *table = true;
        if (comma == std::string_view::npos) {
            return list;
        }
        text.remove_prefix(comma + 1);
    }
}

bool RunDescription::sameOptions(const RunDescription& other) const {
    return settings.role == other.settings.role && settings.alignment == other.settings.alignment &&
           settings.debug == other.settings.debug && policies == other.policies &&
           shape == other.shape;
}

std::string RunDescription::byName() const {
    if (!shape.by.devotee) {
        return std::string(by().name);
    }
    // Without god cells by() is the row "none", and "none,devotee" is a text byListNamed rejects.
    return shape.godCells() ? std::string(by().name) + ",devotee" : std::string("devotee");
}

}  // namespace quorb
