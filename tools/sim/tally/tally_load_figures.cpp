// The figures of a policy or a cell read back, each checked against what games can make.

#include <limits>

#include "sim/stats/ending_counts.h"
#include "sim/stats/value_histogram.h"
#include "sim/tally/seed_ranges.h"
#include "sim/tally/tally_format.h"
#include "sim/tally/tally_load.h"

namespace quorb::tally_load {

namespace {
using namespace tally_format;

// The count, sum and sum of squares that moments and histograms are both saved with, from
// the third word on.
std::optional<Moments> totalsOf(const std::vector<std::string_view>& words) {
    const auto count = wholeNumber<std::uint64_t>(words[2]);
    const auto sum = wideNumber(words[3]);
    const auto squares = wideNumber(words[4]);
    if (!count || !sum || !squares || *squares < 0) {
        return std::nullopt;
    }
    return Moments::restored(*count, *sum, *squares);
}

// Where a figure's sums must lie, from the values its games can have: its count, sum and sum
// of squares are those of some values in [lowest, highest] each.
struct Bounds {
    WideInt lowestSum = 0;
    WideInt highestSum = 0;
    WideInt lowestSquares = 0;
    WideInt highestSquares = 0;
};

// Every figure counts something and is never below 0, but the difference of two tithes.
Bounds boundsOf(const Figure& figure, std::uint64_t count) {
    constexpr WideInt kTop = std::numeric_limits<std::int32_t>::max();
    const WideInt n = count;
    const WideInt lowest = figure.kind == FigureKind::difference ? -kTop : 0;
    return {lowest * n, kTop * n, 0, kTop * kTop * n};
}

// The same from a histogram's buckets: each value lies in its bucket, and one is the maximum.
Bounds boundsOf(const ValueHistogram& values) {
    Bounds bounds;
    const auto filled = values.filledBuckets();
    for (const auto& bucket : filled) {
        const bool top = &bucket == &filled.back();
        const WideInt lowest = bucket.lowest;
        const WideInt highest = top ? values.maximum() : bucket.highest;
        const WideInt count = bucket.count;
        const WideInt others = top ? count - 1 : count;
        const WideInt oneMore = top ? WideInt{values.maximum()} : 0;
        bounds.lowestSum += lowest * others + oneMore;
        bounds.highestSum += highest * count;
        bounds.lowestSquares += lowest * lowest * others + oneMore * oneMore;
        bounds.highestSquares += highest * highest * count;
    }
    return bounds;
}

// What no games can give: sums outside their bounds, a sum of squares below the sum squared
// over the count (the values' spread cannot be negative), or the two sums of different
// parity (v * v - v is even). Counts are at most the seeds, so none of this overflows.
Fault impossibleSums(const Reader& reader, std::string_view name, const Moments& moments,
                     const Bounds& bounds, int line) {
    const std::string figure(name);
    if (moments.count() > kSeedCount) {
        return reader.fault("the games of " + figure + " are more than there are seeds", line);
    }
    if (moments.sum() < bounds.lowestSum || moments.sum() > bounds.highestSum) {
        return reader.fault("the sum of " + figure + " is beyond what its games can make", line);
    }
    if (moments.squares() < bounds.lowestSquares || moments.squares() > bounds.highestSquares) {
        return reader.fault(
            "the sum of squares of " + figure + " is beyond what its games can make", line);
    }
    const WideInt n = moments.count();
    if (n * moments.squares() < moments.sum() * moments.sum()) {
        return reader.fault(
            "the sum of squares of " + figure + " is below its sum squared over its games", line);
    }
    if ((moments.squares() - moments.sum()) % 2 != 0) {
        return reader.fault("the sum and sum of squares of " + figure + " differ by an odd number",
                            line);
    }
    return std::nullopt;
}

// The buckets after a histogram's line: each holds values, and each starts above the last.
Fault readBuckets(Reader& reader, const std::string& name, std::uint64_t filled,
                  ValueHistogram& values) {
    std::int64_t previous = -1;
    for (std::uint64_t i = 0; i < filled; ++i) {
        const auto bucket = reader.words();
        if (bucket.size() != 2) {
            return reader.fault("expected a bucket of " + name);
        }
        const auto lowest = wholeNumber<std::int32_t>(bucket[0]);
        const auto inBucket = wholeNumber<std::uint64_t>(bucket[1]);
        if (!lowest || !inBucket || *inBucket == 0 || *lowest <= previous ||
            !values.restoreBucket(*lowest, *inBucket)) {
            return reader.fault("not the next bucket of " + name);
        }
        previous = *lowest;
    }
    return std::nullopt;
}

Fault read(Reader& reader, const Figure& figure, const Place&, ValueHistogram& values) {
    const auto words = reader.words();
    const std::string name(figure.file);
    const int start = reader.line();
    if (words.size() != 7 || words[0] != "histogram" || words[1] != figure.file) {
        return reader.fault("expected the histogram of " + name);
    }
    const auto totals = totalsOf(words);
    const auto maximum = wholeNumber<std::int32_t>(words[5]);
    const auto filled = wholeNumber<std::uint64_t>(words[6]);
    if (!totals || !maximum || !filled) {
        return reader.fault("a number is not one");
    }
    if (Fault fault = readBuckets(reader, name, *filled, values)) {
        return fault;
    }
    if (!values.restoreTotals(*totals, *maximum)) {
        return reader.fault("the buckets of " + name + " disagree with its totals");
    }
    if (values.count() > 0 && *maximum < values.filledBuckets().back().lowest) {
        return reader.fault("the maximum of " + name + " is below its highest bucket", start);
    }
    return impossibleSums(reader, name, values.moments(), boundsOf(values), start);
}

Fault read(Reader& reader, const Figure& figure, const Place&, EndingCounts& endings) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 1 + kEndings.size() || words[0] != figure.file) {
        return reader.fault("expected the " + name);
    }
    for (std::size_t i = 0; i < kEndings.size(); ++i) {
        const auto count = wholeNumber<std::uint64_t>(words[i + 1]);
        if (!count) {
            return reader.fault("a number is not one");
        }
        if (*count > kSeedCount) {
            return reader.fault("the games of " + name + " are more than there are seeds");
        }
        endings.restore(kEndings[i], *count);
    }
    return std::nullopt;
}

template <typename Tally, typename Fields>
Fault readTally(Reader& reader, Tally& tally, const Fields& fields, const Place& place = {}) {
    Fault fault;
    forEachField(fields, [&](const auto& field) {
        fault = fault ? fault : read(reader, field.figure, place, tally.*field.member);
    });
    return fault;
}

// Every figure of a tally counts each of its games once.
template <typename Tally, typename Fields>
bool countsAre(std::uint64_t games, const Tally& tally, const Fields& fields) {
    bool same = true;
    forEachField(fields,
                 [&](const auto& field) { same = same && (tally.*field.member).count() == games; });
    return same;
}
}  // namespace

Fault read(Reader& reader, const Figure& figure, const Place& place, Moments& moments) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 5 || words[0] != "moments" || words[1] != figure.file) {
        return reader.fault("expected the moments of " + name);
    }
    const auto totals = totalsOf(words);
    if (!totals) {
        return reader.fault("a number is not one");
    }
    moments = *totals;
    if (figure.kind == FigureKind::difference && place.firstPolicy &&
        (moments.sum() != 0 || moments.squares() != 0)) {
        return reader.fault("the " + name + " of the first policy, against itself, is not 0");
    }
    return impossibleSums(reader, name, moments, boundsOf(figure, moments.count()), reader.line());
}

// Each difference's cube lies within (2^31 - 1)^3 either way, and v^3 - v = (v - 1) v (v + 1)
// is a multiple of 6, so the sum of cubes less the sum is too.
Fault read(Reader& reader, const Figure& figure, const Place&, CubicMoments& moments) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 6 || words[0] != "moments" || words[1] != figure.file) {
        return reader.fault("expected the moments and cubes of " + name);
    }
    const auto totals = totalsOf(words);
    const auto cubes = wideNumber(words[5]);
    if (!totals || !cubes) {
        return reader.fault("a number is not one");
    }
    if (Fault fault = impossibleSums(reader, name, *totals, boundsOf(figure, totals->count()),
                                     reader.line())) {
        return fault;
    }
    constexpr WideInt kTop = std::numeric_limits<std::int32_t>::max();
    const WideInt most = kTop * kTop * kTop * static_cast<WideInt>(totals->count());
    if (*cubes > most || *cubes < -most || (*cubes - totals->sum()) % 6 != 0) {
        return reader.fault("the sum of cubes of " + name + " is beyond what its games can make");
    }
    moments = CubicMoments::restored(*totals, *cubes);
    return std::nullopt;
}

Fault readPolicyFigures(Reader& reader, std::string_view name, bool firstPolicy,
                        std::uint64_t games, PolicyTally& tally) {
    const int start = reader.line();
    if (Fault fault = readTally(reader, tally, kPolicyFields, Place{firstPolicy})) {
        return fault;
    }
    if (!countsAre(games, tally, kPolicyFields)) {
        return reader.fault("the counts of " + std::string(name) + " disagree with its seeds",
                            start);
    }
    return std::nullopt;
}

Fault readCell(Reader& reader, CellTally& cell) {
    const int start = reader.line();
    if (Fault fault = readTally(reader, cell, kCellFields)) {
        return fault;
    }
    if (!countsAre(cell.games(), cell, kCellFields) || cell.games() == 0) {
        return reader.fault("the counts of a cell disagree", start);
    }
    return std::nullopt;
}

}  // namespace quorb::tally_load
