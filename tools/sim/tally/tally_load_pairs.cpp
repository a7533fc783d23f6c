// A pair's figures read back, each checked against its seeds and the two policies' own.

#include <limits>

#include "sim/tally/pair_tally.h"
#include "sim/tally/tally_format.h"
#include "sim/tally/tally_load.h"

namespace quorb::tally_load {

namespace {
using namespace tally_format;

// What a pair's figures are read against: its name in messages, its seeds, and the two
// policies' tallies, read before.
struct PairPlace {
    std::string name;
    std::uint64_t games = 0;
    const PolicyTally& first;
    const PolicyTally& second;
    bool againstFirst = false;  ///< the first policy is the run's first
};

// The counts of a table from the word at from on, which must add up to games: each at most
// what is left of them.
template <typename Counts, std::size_t N>
std::optional<Counts> countsOf(const std::vector<std::string_view>& words, std::size_t from,
                               const CountMembers<Counts, N>& members, std::uint64_t games) {
    Counts counts;
    std::uint64_t left = games;
    for (std::size_t i = 0; i < N; ++i) {
        const auto part = wholeNumber<std::uint64_t>(words[from + i]);
        if (!part || *part > left) {
            return std::nullopt;
        }
        left -= *part;
        counts.*members[i] = *part;
    }
    return left == 0 ? std::optional(counts) : std::nullopt;
}

Fault read(Reader& reader, const Figure& figure, const PairPlace& place, TitheShares& shares) {
    const auto words = reader.words();
    const std::string name(figure.file);
    if (words.size() != 1 + kTitheShareCounts.size() || words[0] != figure.file) {
        return reader.fault("expected the " + name + " of " + place.name);
    }
    const auto counts = countsOf(words, 1, kTitheShareCounts, place.games);
    if (!counts) {
        return reader.fault("the " + name + " of " + place.name + " do not add up to its seeds");
    }
    shares = *counts;
    return std::nullopt;
}

Fault read(Reader& reader, const Figure& figure, const PairPlace&, CubicMoments& moments) {
    return read(reader, figure, Place{}, moments);
}

// Each ending's seeds under a policy are its games of that ending.
Fault read(Reader& reader, const Figure& figure, const PairPlace& place, PairedEndings& endings) {
    for (const Ending ending : kEndings) {
        const std::string named = std::string(figure.file) + " " + std::string(endingName(ending));
        const std::string seeds = "the seeds of " + place.name + " " + named;
        const auto words = reader.words();
        if (words.size() != 2 + kEndingPairCounts.size() || words[0] != figure.file ||
            words[1] != endingName(ending)) {
            return reader.fault("expected the " + named + " of " + place.name);
        }
        const auto counts = countsOf(words, 2, kEndingPairCounts, place.games);
        if (!counts) {
            return reader.fault(seeds + " do not add up to its seeds");
        }
        endings[ending] = *counts;
        if (counts->both + counts->firstOnly != place.first.endings[ending] ||
            counts->both + counts->secondOnly != place.second.endings[ending]) {
            return reader.fault(seeds + " disagree with the policies'");
        }
    }
    return std::nullopt;
}

// Once both differences are read, on the two lines before this one: each counts the seeds,
// sums to the difference of the policies' sums, and for the tithe agrees with the shares and,
// against the first policy, with the second's own differences.
Fault checkDifferences(const Reader& reader, const PairPlace& place, const PairTally& tally) {
    const int score = reader.line() - 1;
    const Moments& scoreDifference = tally.scoreDifference().moments();
    const Moments& tithe = tally.titheDifference().moments();
    if (scoreDifference.count() != place.games || tithe.count() != place.games) {
        return reader.fault("the counts of " + place.name + " disagree with its seeds", score);
    }
    if (scoreDifference.sum() !=
            place.second.scores.moments().sum() - place.first.scores.moments().sum() ||
        tithe.sum() != place.second.tithes.moments().sum() - place.first.tithes.moments().sum()) {
        return reader.fault(
            "the differences of " + place.name + " disagree with the policies' sums", score);
    }
    // Each seed better or worse has a tithe difference of 1 to 2^31 - 1 either way; the
    // others, none.
    constexpr WideInt kTop = std::numeric_limits<std::int32_t>::max();
    const WideInt better = tally.better();
    const WideInt worse = tally.worse();
    if (tithe.sum() > kTop * better - worse || tithe.sum() < better - kTop * worse ||
        tithe.squares() < better + worse || tithe.squares() > kTop * kTop * (better + worse)) {
        return reader.fault("the tithe differences of " + place.name + " disagree with its shares",
                            score + 1);
    }
    const Moments& own = place.second.titheDifference;
    if (place.againstFirst && (tithe.sum() != own.sum() || tithe.squares() != own.squares())) {
        return reader.fault(
            "the tithe differences of " + place.name + " disagree with the policy's", score + 1);
    }
    return std::nullopt;
}

// checkDifferences follows the tithe difference, and needs the shares and the score
// difference read before it.
constexpr bool readBeforeTheTitheDifference() {
    int at = 0;
    int shares = -1;
    int score = -1;
    int tithe = -1;
    forEachField(kPairFields, [&](const auto& field) {
        const std::string_view file = field.figure.file;
        shares = file == figures::titheShares.file ? at : shares;
        score = file == figures::scoreDifference.file ? at : score;
        tithe = file == figures::titheDifference.file ? at : tithe;
        ++at;
    });
    return 0 <= shares && shares < tithe && 0 <= score && score < tithe;
}
static_assert(readBeforeTheTitheDifference());
}  // namespace

Fault readPair(Reader& reader, const RunDescription& run, const RunTallies& tallies,
               PolicyPair& pair, std::uint64_t games) {
    const std::string first(policyName(run.policies[pair.first]));
    const std::string second(policyName(run.policies[pair.second]));
    const PairPlace place{second + " against " + first, games, tallies.policies[pair.first],
                          tallies.policies[pair.second], pair.first == 0};
    const auto words = reader.words();
    if (words.size() != 3 || words[0] != "pair" || words[1] != first || words[2] != second) {
        return reader.fault("expected the pair " + first + " " + second);
    }
    Fault fault;
    forEachField(kPairFields, [&](const auto& field) {
        fault = fault ? fault : read(reader, field.figure, place, pair.tally.*field.member);
        if (!fault && field.figure.file == figures::titheDifference.file) {
            fault = checkDifferences(reader, place, pair.tally);
        }
    });
    return fault;
}

}  // namespace quorb::tally_load
