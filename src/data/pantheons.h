#pragma once

#include <cstdint>
#include <string_view>

#include "data/letters.h"

namespace quorb {

/// The three gods of one role's worship, indexed by alignment 1..3 (0 stays empty).
struct Pantheon {
    std::int16_t index = 0;
    char letter = '\0';  ///< the letter of the role that worships it
    Table<std::string_view, 4> gods;
};

// clang-format off
/// Every role but the Priest has a pantheon; from the Ranger on, its row is the role's minus 1.
inline constexpr Table<Pantheon, 13> pantheonTable = {{{
    // idx  code      -   Lawful               Neutral          Chaotic
    {0,     '\0', {{{"", "",                  "",              ""}}}},
    {1,     'a',  {{{"", "Quetzalcoatl",      "Camaxtli",      "Huhetotl"}}}},
    {2,     'b',  {{{"", "Mitra",             "Crom",          "Set"}}}},
    {3,     'c',  {{{"", "Anu",               "Ishtar",        "Anshar"}}}},
    {4,     'h',  {{{"", "Athena",            "Hermes",        "Poseidon"}}}},
    {5,     'k',  {{{"", "Lugh",              "Brigit",        "Manannan Mac Lir"}}}},
    {6,     'm',  {{{"", "Shan Lai Ching",    "Chih Sung-tzu", "Huan Ti"}}}},
    {7,     'r',  {{{"", "Mercury",           "Venus",         "Mars"}}}},
    {8,     'R',  {{{"", "Issek",             "Mog",           "Kos"}}}},
    {9,     's',  {{{"", "Amaterasu Omikami", "Raijin",        "Susanowo"}}}},
    {10,    't',  {{{"", "Blind Io",          "Lady Luck",     "Offler"}}}},
    {11,    'v',  {{{"", "Tyr",               "Odin",          "Loki"}}}},
    {12,    'w',  {{{"", "Ptah",              "Thoth",         "Anhur"}}}},
}}};
// clang-format on

inline constexpr LetterIndex pantheonIndex = indexByLetter(pantheonTable);

/// The pantheon row worshipped by the role of letter; 0 for "p" and for any other letter.
constexpr std::int16_t pantheonByRoleLetter(char letter) {
    return pantheonIndex[static_cast<unsigned char>(letter)];
}

}  // namespace quorb
