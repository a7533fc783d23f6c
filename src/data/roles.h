#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/letters.h"

namespace quorb {

/// One profession. Empty word columns are empty texts; an empty races list admits every race.
struct RoleInfo {
    char letter = '\0';
    std::string_view name;  ///< the female form where there are two
    std::string_view maleName;
    std::string_view plural;
    std::string_view rankTitle;  ///< the female form where there are two
    std::string_view maleRankTitle;
    std::string_view alignments;  ///< never empty: an empty definition means "lnc"
    std::string_view races;
    std::string_view greeting;
};

/// The Priest's row: no pantheon, never offered by the menus.
inline constexpr std::int16_t kPriestRole = 7;

// clang-format off
/// The thirteen roles in their fixed order; the row is the role's number everywhere.
inline constexpr Table<RoleInfo, 14> roleTable = {{{
    // ltr name             male name  plural            rank title     male rank    align  races  greeting
    {'\0', "",              "",        "",               "",            "",          "",    "",    ""},
    {'a',  "Archaeologist", "",        "Archaeologists", "Digger",      "",          "ln",  "",    "Hello"},
    {'b',  "Barbarian",     "",        "Barbarians",     "Plunderess",  "Plunderer", "nc",  "ho",  "Hello"},
    {'c',  "Cavewoman",     "Caveman", "Cavemen",        "Troglodyte",  "",          "ln",  "",    "Hello"},
    {'h',  "Healer",        "",        "Healers",        "Rhizotomist", "",          "n",   "",    "Hello"},
    {'k',  "Knight",        "",        "Knights",        "Gallant",     "",          "l",   "h",   "Salutations"},
    {'m',  "Monk",          "",        "Monks",          "Candidate",   "",          "lnc", "h",   "Hello"},
    {'p',  "Priestess",     "Priest",  "",               "Aspirant",    "",          "lnc", "",    "Hello"},
    {'r',  "Ranger",        "",        "Rangers",        "Tenderfoot",  "",          "nc",  "",    "Hello"},
    {'R',  "Rogue",         "",        "Rogues",         "Footpad",     "",          "c",   "ho",  "Hello"},
    {'s',  "Samurai",       "",        "Samurai",        "Hatamoto",    "",          "l",   "h",   "Konnichi wa"},
    {'t',  "Tourist",       "",        "Tourists",       "Rambler",     "",          "n",   "h",   "Aloha"},
    {'v',  "Valkyrie",      "",        "Valkyries",      "Stripling",   "",          "ln",  "hd",  "Hello"},
    {'w',  "Wizard",        "",        "Wizards",        "Evoker",      "",          "nc",  "heo", "Hello"},
}}};
// clang-format on

inline constexpr LetterIndex roleIndex = indexByLetter(roleTable);
inline constexpr auto roleLetterArray = lettersOf<13>(roleTable);
/// "abchkmprRstvw": the position of a letter (from 1) is its role's row.
inline constexpr std::string_view roleLetters{roleLetterArray.data(), roleLetterArray.size()};

/// The role row of letter, 0 when it names none ("r" is the Ranger, "R" the Rogue).
constexpr std::int16_t roleByLetter(char letter) {
    return roleIndex[static_cast<unsigned char>(letter)];
}

}  // namespace quorb
