#include "sim/stats/mean_permutation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "state/random.h"

namespace quorb {

namespace {
// Statistics this close to the observed one are the same but for rounding, and count as
// at least as large: rows of equal size swapped give the same sum in another order.
constexpr double kTies = 1e-12;

// Uniform in [0, bound) for 0 < bound <= 2^32 by Lemire's multiply and reject, which draws
// the same integers on every platform (std::uniform_int_distribution does not).
std::uint32_t below(Pcg32& generator, std::uint64_t bound) {
    std::uint64_t product = std::uint64_t{generator.next()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint64_t threshold = ((std::uint64_t{1} << 32U) - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{generator.next()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32U);
}

struct Pool {
    std::vector<std::int32_t> values;  // every group's, in group order
    std::vector<std::uint64_t> sizes;  // of the groups that have values
    std::int64_t centre = 0;           // near the mean, so that the squares keep their digits
};

Pool poolOf(std::span<const ValueHistogram* const> groups) {
    Pool pool;
    for (const ValueHistogram* group : groups) {
        if (group->count() == 0) {
            continue;
        }
        pool.sizes.push_back(group->count());
        for (const ValueHistogram::Bucket& bucket : group->filledBuckets()) {
            const auto middle = static_cast<std::int32_t>(
                bucket.lowest + (std::int64_t{bucket.highest} - bucket.lowest) / 2);
            pool.values.insert(pool.values.end(), bucket.count, middle);
        }
    }
    std::int64_t total = 0;
    for (const std::int32_t value : pool.values) {
        total += value;
    }
    pool.centre = total / static_cast<std::int64_t>(pool.values.size());
    return pool;
}

// sum S^2 / n over the groups of the values' sums S about the centre: the between-groups sum
// of squares but for a constant that no permutation changes.
double statisticOf(const std::vector<std::int64_t>& sums, const Pool& pool) {
    double statistic = 0;
    for (std::size_t g = 0; g < sums.size(); ++g) {
        const auto n = static_cast<std::int64_t>(pool.sizes[g]);
        const auto centred = static_cast<double>(sums[g] - n * pool.centre);
        statistic += centred * centred / static_cast<double>(n);
    }
    return statistic;
}

// Each permutation deals the groups' places from the front by a partial Fisher-Yates shuffle,
// which picks uniformly whatever order the values were left in; the largest group, dealt
// last, takes what remains without a draw.
std::uint64_t countAtLeast(Pool& pool, double observed, std::uint64_t permutations) {
    const std::size_t largest = static_cast<std::size_t>(
        std::max_element(pool.sizes.begin(), pool.sizes.end()) - pool.sizes.begin());
    std::int64_t total = 0;
    for (const std::int32_t value : pool.values) {
        total += value;
    }
    const std::size_t count = pool.values.size();
    std::int32_t* const values = pool.values.data();
    std::vector<std::int64_t> sums(pool.sizes.size());
    Pcg32 generator;
    generator.seed(kPermutationSeed, count);
    std::uint64_t atLeast = 0;
    for (std::uint64_t drawn = 0; drawn < permutations; ++drawn) {
        std::size_t place = 0;
        std::int64_t dealt = 0;
        for (std::size_t g = 0; g < sums.size(); ++g) {
            if (g == largest) {
                continue;
            }
            std::int64_t sum = 0;
            for (const std::size_t end = place + pool.sizes[g]; place < end; ++place) {
                std::swap(values[place], values[place + below(generator, count - place)]);
                sum += values[place];
            }
            sums[g] = sum;
            dealt += sum;
        }
        sums[largest] = total - dealt;
        atLeast += statisticOf(sums, pool) >= observed * (1 - kTies) ? 1U : 0U;
    }
    return atLeast;
}
}  // namespace

PermutationTest meanPermutationTest(std::span<const ValueHistogram* const> groups,
                                    std::uint64_t permutations) {
    PermutationTest test;
    for (const ValueHistogram* group : groups) {
        test.groups += group->count() != 0 ? 1U : 0U;
        test.values += group->count();
    }
    test.tooMany = test.values > kMostPermuted;
    if (test.groups < 2 || test.tooMany || permutations == 0) {
        return test;
    }
    Pool pool = poolOf(groups);
    std::vector<std::int64_t> sums;
    std::size_t place = 0;
    for (const std::uint64_t size : pool.sizes) {
        std::int64_t sum = 0;
        for (const std::size_t end = place + size; place < end; ++place) {
            sum += pool.values[place];
        }
        sums.push_back(sum);
    }
    const double observed = statisticOf(sums, pool);
    const auto [lowest, highest] = std::minmax_element(pool.values.begin(), pool.values.end());
    test.permutations = permutations;
    // With no spread every permutation gives the observed statistic: none need be drawn.
    test.atLeast = *lowest == *highest ? permutations : countAtLeast(pool, observed, permutations);
    const auto drawn = static_cast<double>(permutations);
    test.p = (static_cast<double>(test.atLeast) + 1) / (drawn + 1);
    test.monteCarloError = std::sqrt(test.p * (1 - test.p) / drawn);
    return test;
}

}  // namespace quorb
