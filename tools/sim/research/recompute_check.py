#!/usr/bin/env python3
"""Recomputes a quorb-sim run's figures from its CSV rows by the formulas of quorb-sim(6),
and checks them against the run's JSON: recompute_check.py PROGRAM. It plays one run with
--csv and --json, then works every figure out again with nothing but the rows: the endings
and their Wilson intervals, the means with their normal half widths and skew-corrected
intervals, the medians and 90th percentiles with their order-statistic intervals, the
paired comparisons with their skew-corrected intervals from the exact differences, the
ending rates' differences with Newcombe's intervals, and McNemar and Holm p values, and the
--by rows with their permutation test (the same permutations, from the same seeded PCG32)
and Welch's F. Exits 1 at the first figure that differs."""

import csv
from fractions import Fraction
import json
import math
import os
import subprocess
import sys
import tempfile

Z95 = 1.959963984540054
GAMES = 3000  # enough for every interval to be given
POLICIES = ["help", "patient", "smite"]
# The fewest games from which each mean gets its interval, as quorb-sim(6) says.
INTERVAL_GAMES = {"score": 500, "tithe": 500, "turns": 30, "deepest_level": 30,
                  "answered": 100, "ignored": 300, "punished": 100, "sacrifice_worth": 1000,
                  "tithe_difference": 1000}
failures = []


def near(what, got, want, tolerance=1e-8):
    if got is None or want is None:
        if got is not want:
            failures.append(f"{what}: JSON {got}, rows {want}")
        return
    if abs(got - want) > tolerance * max(1.0, abs(want)):
        failures.append(f"{what}: JSON {got}, rows {want}")


def pair_near(what, got, want):
    if got is None or want is None:
        near(what, got, want)
        return
    near(what + " low", got[0], want[0])
    near(what + " high", got[1], want[1])


def wilson(part, whole):
    p = part / whole
    z2 = Z95 * Z95
    denominator = 1 + z2 / whole
    centre = (p + z2 / (2 * whole)) / denominator
    half = Z95 * math.sqrt(p * (1 - p) / whole + z2 / (4 * whole * whole)) / denominator
    return [0.0 if part == 0 else max(0.0, centre - half) * 100,
            100.0 if part == whole else min(1.0, centre + half) * 100]


# Values at or above 2^exact_bits are counted in 512 steps per power of two.
def lowest(value, exact_bits):
    if value < (1 << exact_bits):
        return value
    step = 1 << (value.bit_length() - 1 - 9)
    return value - value % step


def highest(value, exact_bits):
    if value < (1 << exact_bits):
        return value
    step = 1 << (value.bit_length() - 1 - 9)
    return lowest(value, exact_bits) + step - 1


def half_width(values, name=None):
    n = len(values)
    if name is not None and n < INTERVAL_GAMES[name]:
        return None
    mean = sum(values) / n
    variance = max(0.0, (sum(v * v for v in values) - sum(values) ** 2 / n) / (n - 1))
    return Z95 * math.sqrt(variance / n)


def skew_corrected(mean, se, skew, n):
    """Hall's interval around mean, by the inverse of his cubic transformation."""
    a = skew / (3 * math.sqrt(n))
    b = skew / (6 * math.sqrt(n))

    def inverse(y):
        if abs(a) < 1e-12:
            return y - b
        x = 1 + 3 * a * (y - b)
        return (math.copysign(abs(x) ** (1 / 3), x) - 1) / a
    return [mean - se * inverse(Z95), mean - se * inverse(-Z95)]


def hall(values, exact_bits, name):
    n = len(values)
    if n < INTERVAL_GAMES[name]:
        return None
    total = sum(values)
    mean = total / n
    spread = max(0.0, sum(v * v for v in values) - total * total / n)
    se = math.sqrt(spread / (n - 1) / n)
    cubes = sum((lowest(v, exact_bits) - mean) ** 3 for v in values)
    second = spread / n
    skew = cubes / n / (second * math.sqrt(second))
    return skew_corrected(mean, se, skew, n)


PAIRED_SEEDS = 3000  # the fewest seeds whose paired differences get an interval


def paired_hall(values):
    """Hall's interval from the exact differences, where a paired interval holds."""
    n = len(values)
    if n < PAIRED_SEEDS:
        return None
    mean = sum(values) / n
    spread = sum((v - mean) ** 2 for v in values)
    se = math.sqrt(spread / (n - 1) / n)
    if se == 0:
        return [mean, mean]
    second = spread / n
    skew = sum((v - mean) ** 3 for v in values) / n / (second * math.sqrt(second))
    return skew_corrected(mean, se, skew, n)


def newcombe(both, first_only, second_only, neither):
    """The second's rate less the first's, in percent, by Newcombe's paired method 10."""
    n = both + first_only + second_only + neither
    by_second, by_first = both + second_only, both + first_only
    p2, p1 = by_second / n, by_first / n
    l2, u2 = (x / 100 for x in wilson(by_second, n))
    l1, u1 = (x / 100 for x in wilson(by_first, n))
    margins = by_second * (n - by_second) * by_first * (n - by_first)
    phi = 0 if margins == 0 else (both * neither - first_only * second_only) / math.sqrt(margins)
    d = p2 - p1
    low = d - math.sqrt(max(0, (p2 - l2) ** 2 - 2 * phi * (p2 - l2) * (u1 - p1) + (u1 - p1) ** 2))
    high = d + math.sqrt(max(0, (u2 - p2) ** 2 - 2 * phi * (u2 - p2) * (p1 - l1) + (p1 - l1) ** 2))
    return [max(-1, low) * 100, min(1, high) * 100]


def percentile(ordered, fraction, exact_bits):
    rank = max(1, math.ceil(fraction * len(ordered)))
    return lowest(ordered[rank - 1], exact_bits)


def below(n, fraction):
    """P(B < k) for k = 0..n + 1, exactly, for B binomial with n trials of that chance."""
    p = Fraction(fraction).limit_denominator(1000)
    cumulative = [Fraction(0)]
    for i in range(0, n + 1):
        cumulative.append(cumulative[-1] + math.comb(n, i) * p ** i * (1 - p) ** (n - i))
    return cumulative


def quantile_interval(ordered, fraction, exact_bits):
    n = len(ordered)
    cdf = below(n, fraction)
    tail = Fraction(1, 40)
    low = max([j for j in range(0, n + 1) if cdf[j] <= tail], default=0)
    high = min([k for k in range(1, n + 2) if k > n or 1 - cdf[k] <= tail])
    if low < 1 or high > n:
        return None
    return [lowest(ordered[low - 1], exact_bits),
            min(highest(ordered[high - 1], exact_bits), ordered[-1])]


def normal_p(values):
    n = len(values)
    mean = sum(values) / n
    variance = (sum(v * v for v in values) - sum(values) ** 2 / n) / (n - 1)
    if variance <= 0:
        return 1.0 if mean == 0 else 0.0
    return math.erfc(abs(mean) / math.sqrt(variance / n) / math.sqrt(2))


def mcnemar(b, c):
    if b == c:
        return 1.0
    n = b + c
    return min(1.0, 2 * sum(math.comb(n, i) for i in range(0, min(b, c) + 1)) / 2 ** n)


def holm(ps):
    order = sorted(range(len(ps)), key=lambda i: ps[i])
    adjusted = [0.0] * len(ps)
    running = 0.0
    for place, i in enumerate(order):
        running = max(running, min(1.0, (len(ps) - place) * ps[i]))
        adjusted[i] = running
    return adjusted


def beta_ratio(x, a, b):  # the regularized incomplete beta, by its continued fraction
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    if x > (a + 1) / (a + b + 2):
        return 1 - beta_ratio(1 - x, b, a)
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) +
                     a * math.log(x) + b * math.log(1 - x)) / a
    f, c, d = 1.0, 1.0, 0.0
    for i in range(0, 400):
        m = i // 2
        if i == 0:
            numerator = 1.0
        elif i % 2 == 0:
            numerator = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
        else:
            numerator = -((a + m) * (a + b + m) * x) / ((a + 2 * m) * (a + 2 * m + 1))
        d = 1 + numerator * d
        d = 1 / (d if abs(d) > 1e-300 else 1e-300)
        c = 1 + numerator / (c if abs(c) > 1e-300 else 1e-300)
        f *= c * d
        if abs(1 - c * d) < 1e-15:
            break
    return front * (f - 1)


def welch(rows):
    groups = [(len(r), sum(r) / len(r),
               (sum(v * v for v in r) - sum(r) ** 2 / len(r)) / (len(r) - 1))
              for r in rows if len(r) >= 2 and len(set(r)) > 1]
    k = len(groups)
    w = [n / s2 for n, _, s2 in groups]
    total = sum(w)
    centre = sum(wi * m for wi, (_, m, _) in zip(w, groups)) / total
    q = sum(wi * (m - centre) ** 2 for wi, (_, m, _) in zip(w, groups))
    lam = sum((1 - wi / total) ** 2 / (n - 1) for wi, (n, _, _) in zip(w, groups))
    f = (q / (k - 1)) / (1 + 2 * (k - 2) * lam / (k * k - 1))
    df1, df2 = k - 1, (k * k - 1) / (3 * lam)
    return f, df1, df2, beta_ratio(df2 / (df2 + df1 * f), df2 / 2, df1 / 2)


MASK64 = (1 << 64) - 1
PERMUTATION_SEED = 0x5EED7E570B1E55ED


class Pcg32:
    def __init__(self, seed, stream):
        self.state = 0
        self.increment = ((stream << 1) | 1) & MASK64
        self.next()
        self.state = (self.state + seed) & MASK64
        self.next()

    def next(self):
        old = self.state
        self.state = (old * 6364136223846793005 + self.increment) & MASK64
        shifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rotation = old >> 59
        return ((shifted >> rotation) | (shifted << ((-rotation) & 31))) & 0xFFFFFFFF

    def below(self, bound):
        product = self.next() * bound
        if product & 0xFFFFFFFF < bound:
            threshold = ((1 << 32) - bound) % bound
            while product & 0xFFFFFFFF < threshold:
                product = self.next() * bound
        return product >> 32


def bucket_middle(value):
    """The middle of a --by cell's tithe bucket: exact below 1024, 512 steps per power of two
    above."""
    if value < 1024:
        return max(value, 0)
    shift = value.bit_length() - 1 - 9
    step = (value >> shift) & 511
    lowest = (512 + step) << shift
    highest = ((513 + step) << shift) - 1
    return lowest + (highest - lowest) // 2


def permutation_test(rows, permutations):
    """The man page's permutation test of the rows' mean tithes: (at least + 1, p)."""
    pool = [bucket_middle(v) for row in rows for v in sorted(row)]
    sizes = [len(row) for row in rows]
    count = len(pool)
    centre = sum(pool) // count
    total = sum(pool)

    def statistic(sums):
        return sum((s - n * centre) ** 2 / n for s, n in zip(sums, sizes))

    observed, place = [], 0
    for n in sizes:
        observed.append(sum(pool[place:place + n]))
        place += n
    observed = statistic(observed)
    if min(pool) == max(pool):
        return permutations, 1.0
    largest = sizes.index(max(sizes))
    generator = Pcg32(PERMUTATION_SEED, count)
    at_least = 0
    for _ in range(permutations):
        sums, place = [0] * len(sizes), 0
        for g, n in enumerate(sizes):
            if g == largest:
                continue
            for _ in range(n):
                j = place + generator.below(count - place)
                pool[place], pool[j] = pool[j], pool[place]
                sums[g] += pool[place]
                place += 1
        sums[largest] = total - sum(sums)
        at_least += statistic(sums) >= observed * (1 - 1e-12)
    return at_least, (at_least + 1) / (permutations + 1)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        rows_file = os.path.join(work, "rows.csv")
        report = subprocess.run(
            [program, "--games", str(GAMES), "--answer", ",".join(POLICIES), "--by",
             "profession", "--csv", rows_file, "--json"],
            check=True, capture_output=True, text=True).stdout
        with open(rows_file, newline="") as f:
            rows = list(csv.DictReader(f))
    data = json.loads(report)
    by_policy = {name: [r for r in rows if r["policy"] == name] for name in POLICIES}

    for policy, figures in zip(POLICIES, data["policies"]):
        games = by_policy[policy]
        n = len(games)
        near(f"{policy} games", figures["games"], n)
        for ending in ("offered", "died", "quit"):
            k = sum(1 for g in games if g["ending"] == ending)
            shown = figures["endings"][ending]
            near(f"{policy} {ending} games", shown["games"], k)
            near(f"{policy} {ending} percent", shown["percent"], 100 * k / n)
            pair_near(f"{policy} {ending} interval", shown["interval_95"], wilson(k, n))
        for column, name in (("score", "score"), ("tithe", "tithe"), ("turns", "turns"),
                             ("deepest_level", "deepest_level")):
            values = [int(g[column]) for g in games]
            ordered = sorted(values)
            shown = figures[name]
            where = f"{policy} {name}"
            near(where + " mean", shown["mean"], sum(values) / n)
            if "half_width_95" in shown:
                failures.append(where + ": a half width beside the interval")
            pair_near(where + " interval", shown["interval_95"], hall(values, 16, name))
            near(where + " median", shown["median"], percentile(ordered, 0.5, 16))
            pair_near(where + " median interval", shown["median_interval_95"],
                      quantile_interval(ordered, 0.5, 16))
            near(where + " 90th", shown["p90"], percentile(ordered, 0.9, 16))
            pair_near(where + " 90th interval", shown["p90_interval_95"],
                      quantile_interval(ordered, 0.9, 16))
            near(where + " max", shown["max"], ordered[-1])
        for column in ("answered", "ignored", "punished", "sacrifice_worth"):
            values = [int(g[column]) for g in games]
            shown = figures["per_game"][column]
            near(f"{policy} {column}", shown["mean"], sum(values) / n)
            near(f"{policy} {column} half width", shown["normal_half_width_95"],
                 half_width(values, column))
        if policy != POLICIES[0]:
            tithes = [int(o["tithe"]) - int(f["tithe"])
                      for o, f in zip(games, by_policy[POLICIES[0]])]
            shown = figures["tithe_difference"]
            near(f"{policy} tithe difference", shown["mean"], sum(tithes) / n)
            near(f"{policy} tithe difference half width", shown["normal_half_width_95"],
                 half_width(tithes, "tithe_difference"))
        # The --by rows: each profession's games of the god, with the tests of the tithes.
        tithes_by_row = []
        for row in figures["by"]:
            mine = [g for g in games if g["profession"] == row["profession"]]
            tithes = [int(g["tithe"]) for g in mine]
            tithes_by_row.append(tithes)
            where = f"{policy} {row['profession']}"
            near(where + " games", row["games"], len(mine))
            near(where + " tithe", row["tithe"]["mean"], sum(tithes) / len(tithes))
            pair_near(where + " tithe interval", row["tithe"]["interval_95"],
                      hall(tithes, 10, "tithe"))
            for column in ("turns", "deepest_level"):
                values = [int(g[column]) for g in mine]
                near(f"{where} {column}", row[column]["mean"], sum(values) / len(values))
                near(f"{where} {column} half width", row[column]["normal_half_width_95"],
                     half_width(values, column))
            scores = sorted(int(g["score"]) for g in mine)
            near(where + " median score", row["score"]["median"], percentile(scores, 0.5, 10))
            pair_near(where + " median score interval", row["score"]["median_interval_95"],
                      quantile_interval(scores, 0.5, 10))
        test = figures["by_heterogeneity"]
        at_least, p = permutation_test(tithes_by_row, test["permutations"])
        near(f"{policy} permutations at least as large", test["at_least_as_large"], at_least, 0)
        near(f"{policy} permutation p", test["p"], p)
        near(f"{policy} Monte Carlo error", test["monte_carlo_error"],
             math.sqrt(p * (1 - p) / test["permutations"]))
        f, df1, df2, p = welch(tithes_by_row)
        near(f"{policy} Welch F", test["welch"]["f"], f)
        near(f"{policy} Welch df1", test["welch"]["df1"], df1)
        near(f"{policy} Welch df2", test["welch"]["df2"], df2)
        near(f"{policy} Welch p", test["welch"]["p"], p, 1e-6)

    # Each policy against the first, seed by seed.
    first = by_policy[POLICIES[0]]
    holm_ps = []
    for comparison in data["pairs"]:
        other = by_policy[comparison["policy"]]
        n = len(other)
        where = f"{comparison['policy']} against {comparison['against']}"
        tithes = [int(o["tithe"]) - int(f["tithe"]) for o, f in zip(other, first)]
        scores = [int(o["score"]) - int(f["score"]) for o, f in zip(other, first)]
        for share, count in (("better", sum(1 for d in tithes if d > 0)),
                             ("same", sum(1 for d in tithes if d == 0)),
                             ("worse", sum(1 for d in tithes if d < 0))):
            near(f"{where} {share}", comparison[share]["percent"], 100 * count / n)
            pair_near(f"{where} {share} interval", comparison[share]["interval_95"],
                      wilson(count, n))
        for name, values in (("score_difference", scores), ("tithe_difference", tithes)):
            shown = comparison[name]
            mean = sum(values) / n
            near(f"{where} {name}", shown["mean"], mean)
            pair_near(f"{where} {name} interval", shown["interval_95"], paired_hall(values))
            if "half_width_95" in shown:
                failures.append(f"{where} {name}: a normal half width beside its interval")
            near(f"{where} {name} p", shown["p"], normal_p(values), 1e-6)
        holm_ps.append((comparison, normal_p(tithes)))
        for ending in ("offered", "died", "quit"):
            mine = sum(1 for o, f in zip(other, first) if o["ending"] == ending != f["ending"])
            theirs = sum(1 for o, f in zip(other, first) if f["ending"] == ending != o["ending"])
            shown = comparison["endings"][ending]
            near(f"{where} {ending} only policy", shown["only_policy"], mine)
            near(f"{where} {ending} only first", shown["only_against"], theirs)
            near(f"{where} {ending} McNemar p", shown["p"], mcnemar(mine, theirs), 1e-9)
            both = sum(1 for o, f in zip(other, first) if o["ending"] == ending == f["ending"])
            near(f"{where} {ending} difference", shown["difference_percent"],
                 100 * (mine - theirs) / n)
            pair_near(f"{where} {ending} difference interval", shown["interval_95"],
                      newcombe(both, theirs, mine, n - both - mine - theirs))
    for (comparison, _), adjusted in zip(holm_ps, holm([p for _, p in holm_ps])):
        near(f"{comparison['policy']} Holm p", comparison["tithe_difference"]["holm_p"],
             adjusted, 1e-6)

    if failures:
        print("\n".join(failures[:20]))
        print(f"FAIL: {len(failures)} figures differ from the rows")
        return 1
    print(f"ok: every figure of {GAMES} games of {len(POLICIES)} policies recomputed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
