#pragma once

#include <string_view>

#include "data/table.h"

namespace quorb {

// The Devotee's words, quotation marks included; the first "&" is where the god's name goes.
// Row 0 of each table stays empty.

inline constexpr Table<std::string_view, 8> helpPleas = {{{
    "",
    "\"Oh mighty &, hear my plea...\"",
    "\"Dear &, I need your help.\"",
    "\"Help me, &!\"",
    "\"HELP!\"",
    "\"Hey, &, how about a hand for your chosen one...\"",
    "\"&, if you help me out here I'll never ask you for anything  again...\"",
    "\"&, you are generous and wise, your virtue far surpassing that of all other gods...\"",
}}};

inline constexpr Table<std::string_view, 3> sacrificePleas = {{{
    "",
    "\"O &, accept this humble sacrifice...\"",
    "\"Accept this sacrifice into your heavens, oh &...\"",
}}};

inline constexpr Table<std::string_view, 3> blessingPleas = {{{
    "",
    "\"O great and powerful &, I crave a boon.\"",
    "\"&, I beseech thee, bestow upon me some sign of favor.\"",
}}};

}  // namespace quorb
