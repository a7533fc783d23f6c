#include <algorithm>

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

// A pair's differences: their moments and, after them, their sum of cubes.
void put(std::string& text, std::string_view name, const CubicMoments& moments) {
    text += "moments " + std::string(name) + " " + totalsText(moments.moments()) + " " +
            wideText(moments.cubes()) + "\n";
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
        text += ' ';
        text += std::to_string(endings[ending]);
    }
    text += "\n";
}

// The words that name a table, then its counts, on one line.
template <typename Counts, std::size_t N>
void putCounts(std::string& text, std::string_view words, const Counts& counts,
               const CountMembers<Counts, N>& members) {
    text += words;
    for (const auto member : members) {
        text += ' ';
        text += std::to_string(counts.*member);
    }
    text += "\n";
}

// "shares", then the second's seeds better, the same and worse by tithe.
void put(std::string& text, std::string_view name, const TitheShares& shares) {
    putCounts(text, name, shares, kTitheShareCounts);
}

// For each ending "ending" and its name, then its seeds under both, the first only, the
// second only and neither.
void put(std::string& text, std::string_view name, const PairedEndings& endings) {
    for (const Ending ending : kEndings) {
        putCounts(text, std::string(name) + " " + std::string(endingName(ending)), endings[ending],
                  kEndingPairCounts);
    }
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
        std::string line;
        forEachField(kTitheSeedNumbers, [&](const auto member) {
            line += line.empty() ? "" : " ";
            line += std::to_string(game.*member);
        });
        text += line + "\n";
    }
}

// One kind of cell, when the run keeps it: the number that hold games, then each of them.
void putCells(std::string& text, const PolicyTally& tally, const CellLines& lines) {
    const std::vector<CellTally>& cells = tally.*lines.kind.cells;
    if (cells.empty()) {
        return;
    }
    const auto filled =
        std::count_if(cells.begin(), cells.end(), [](const CellTally& c) { return c.games() > 0; });
    text += std::string(lines.countWord) + " " + std::to_string(filled) + "\n";
    for (int role = 1; role <= kRoles; ++role) {
        for (int column = 1; column <= lines.kind.columns; ++column) {
            const CellTally& cell = cells[lines.kind.cellOf(role, column)];
            if (cell.games() == 0) {
                continue;
            }
            text += std::string(lines.cellWord) + " " + roleTable[role].letter + " " +
                    lines.letterOf(column) + "\n";
            putTally(text, cell, kCellFields);
        }
    }
}

// "paired unknown", or their number and for each "pair FIRST SECOND", then its figures.
void putPairs(std::string& text, const RunDescription& run, const RunTallies& tallies) {
    if (!tallies.pairsKnown) {
        text += "paired unknown\n";
        return;
    }
    text += "paired " + std::to_string(tallies.pairs.size()) + "\n";
    for (const PolicyPair& pair : tallies.pairs) {
        text += "pair " + std::string(policyName(run.policies[pair.first])) + " " +
                std::string(policyName(run.policies[pair.second])) + "\n";
        putTally(text, pair.tally, kPairFields);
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
    text += std::string("pairs ") + (run.shape.allPairs ? "on" : "off") + "\n";
    text += "seeds " + std::to_string(run.seeds.size()) + "\n";
    for (const SeedRange& range : run.seeds) {
        text += "range " + std::to_string(range.first) + " " + std::to_string(range.games) + "\n";
    }
    // Only a shard has the line, so that a whole run's file is as it always was.
    if (const std::optional<Shard>& shard = run.shard) {
        text += "shard " + std::to_string(shard->index) + " " + std::to_string(shard->count) + " " +
                std::to_string(shard->whole.first) + " " + std::to_string(shard->whole.games) +
                "\n";
    }
    for (std::size_t i = 0; i < tallies.policies.size(); ++i) {
        const PolicyTally& tally = tallies.policies[i];
        text += "policy " + std::string(policyName(run.policies[i])) + "\n";
        putTally(text, tally, kPolicyFields);
        put(text, tally.best);
        for (const CellLines& lines : kCellLines) {
            putCells(text, tally, lines);
        }
    }
    putPairs(text, run, tallies);
    return text + endLine(text);
}

}  // namespace quorb
