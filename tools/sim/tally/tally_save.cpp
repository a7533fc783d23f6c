#include <algorithm>

#include "data/alignments.h"
#include "data/roles.h"
#include "sim/tally/tally_file.h"
#include "sim/tally/tally_format.h"
#include "storage/version.h"

namespace quorb {

namespace {
using namespace tally_format;

// The count, sum and sum of squares, which moments and histograms are both saved with.
std::string totalsText(const Moments& moments) {
    return std::to_string(moments.count()) + " " + wideText(moments.sum()) + " " +
           wideText(moments.squares());
}

void put(std::string& text, std::string_view name, const Moments& moments) {
    text += "moments " + std::string(name) + " " + totalsText(moments) + "\n";
}

void put(std::string& text, std::string_view name, const ValueHistogram& values) {
    const auto filled = values.filledBuckets();
    text += "histogram " + std::string(name) + " " + totalsText(values.moments()) + " " +
            std::to_string(values.maximum()) + " " + std::to_string(filled.size()) + "\n";
    for (const auto& bucket : filled) {
        text += std::to_string(bucket.lowest) + " " + std::to_string(bucket.count) + "\n";
    }
}

void put(std::string& text, std::string_view name, const EndingCounts& endings) {
    text += name;
    for (const Ending ending : kEndings) {
        text += " " + std::to_string(endings[ending]);
    }
    text += "\n";
}

template <typename Tally, typename Fields>
void putTally(std::string& text, const Tally& tally, const Fields& fields) {
    forEachField(fields,
                 [&](const auto& field) { put(text, field.figure.file, tally.*field.member); });
}

// "best unknown", or the count and then a line for each game, best first.
void put(std::string& text, const BestGames& best) {
    if (!best.known()) {
        text += "best unknown\n";
        return;
    }
    text += "best " + std::to_string(best.games().size()) + "\n";
    for (const TitheSeed& game : best.games()) {
        text += std::to_string(game.tithe) + " " + std::to_string(game.seed) + "\n";
    }
}

std::ptrdiff_t filledCells(const std::vector<CellTally>& cells) {
    return std::count_if(cells.begin(), cells.end(),
                         [](const CellTally& c) { return c.games() > 0; });
}

// "devotees" and the number that hold games, then each as "devotee" with the chosen one's
// profession letter and gender letter (f or m), then its figures.
void putDevoteeCells(std::string& text, const std::vector<CellTally>& cells) {
    text += "devotees " + std::to_string(filledCells(cells)) + "\n";
    for (int role = 1; role <= kRoles; ++role) {
        for (int gender = 1; gender <= kGenders; ++gender) {
            const CellTally& cell = cells[PolicyTally::devoteeCellOf(role, gender)];
            if (cell.games() == 0) {
                continue;
            }
            text += std::string("devotee ") + roleTable[static_cast<std::size_t>(role)].letter +
                    " " + kGenderLetters[static_cast<std::size_t>(gender - 1)] + "\n";
            putTally(text, cell, kCellFields);
        }
    }
}

// "paired unknown", or their number and for each "pair FIRST SECOND", the second's seeds better,
// the same and worse by tithe, its score and tithe less the first's, and each ending's seeds under
// both, the first only, the second only and neither.
void putPairs(std::string& text, const RunDescription& run, const RunTallies& tallies) {
    if (!tallies.pairsKnown) {
        text += "paired unknown\n";
        return;
    }
    text += "paired " + std::to_string(tallies.pairs.size()) + "\n";
    for (const PolicyPair& pair : tallies.pairs) {
        const PairTally& tally = pair.tally;
        text += "pair " + std::string(policyName(run.policies[pair.first])) + " " +
                std::string(policyName(run.policies[pair.second])) + "\n";
        text += "shares " + std::to_string(tally.better()) + " " + std::to_string(tally.same()) +
                " " + std::to_string(tally.worse()) + "\n";
        put(text, figures::scoreDifference.file, tally.scoreDifference());
        put(text, figures::titheDifference.file, tally.titheDifference());
        for (const Ending ending : kEndings) {
            const EndingPairs& cells = tally.ending(ending);
            text += "ending " + std::string(endingName(ending)) + " " + std::to_string(cells.both) +
                    " " + std::to_string(cells.firstOnly) + " " + std::to_string(cells.secondOnly) +
                    " " + std::to_string(cells.neither) + "\n";
        }
    }
}

std::string letterText(char letter) { return letter == '\0' ? "-" : std::string(1, letter); }
}  // namespace

std::string saveTallies(const RunDescription& run, const RunTallies& tallies) {
    std::string text = std::string(kMagic) + "\n";
    text += "version " + std::string(programVersion()) + "\n";
    text += "profession " + letterText(run.settings.role) + "\n";
    text += "alignment " + letterText(run.settings.alignment) + "\n";
    text += std::string("debug ") + (run.settings.debug ? "on" : "off") + "\n";
    text += "answers " + policyNames(run.policies, ",") + "\n";
    text += "by " + run.byName() + "\n";
    text += std::string("pairs ") + (run.pairs ? "on" : "off") + "\n";
    text += "seeds " + std::to_string(run.seeds.size()) + "\n";
    for (const SeedRange& range : run.seeds) {
        text += "range " + std::to_string(range.first) + " " + std::to_string(range.games) + "\n";
    }
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        const PolicyTally& tally = tallies.policies[i];
        text += "policy " + std::string(policyName(run.policies[i])) + "\n";
        putTally(text, tally, kPolicyFields);
        put(text, tally.best);
        if (!tally.cells.empty()) {
            text += "cells " + std::to_string(filledCells(tally.cells)) + "\n";
            for (int role = 1; role <= kRoles; ++role) {
                for (int alignment = 1; alignment <= kAlignments; ++alignment) {
                    const CellTally& cell = tally.cells[PolicyTally::cellOf(role, alignment)];
                    if (cell.games() == 0) {
                        continue;
                    }
                    text += std::string("cell ") +
                            roleTable[static_cast<std::size_t>(role)].letter + " " +
                            alignmentTable[static_cast<std::size_t>(alignment)].letter + "\n";
                    putTally(text, cell, kCellFields);
                }
            }
        }
        if (!tally.devoteeCells.empty()) {
            putDevoteeCells(text, tally.devoteeCells);
        }
    }
    putPairs(text, run, tallies);
    return text + endLine(text);
}

}  // namespace quorb
