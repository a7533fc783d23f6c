// quorb-sim-plot-sample FILE.svg FILE.csv: the picture of made-up but heavy-tailed games and
// their rows (policy, tithe, deepest_level), so that plot_check.py can read a real file
// before quorb-sim writes one of its own.
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "sim/views/plot.h"
#include "sim/views/plot_series.h"
#include "storage/files.h"
#include "storage/real_file_system.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: quorb-sim-plot-sample FILE.svg FILE.csv\n";
        return 2;
    }
    const std::vector<std::string> names{"help", "ignore", "smite", "random", "patient"};
    std::vector<quorb::ValueHistogram> tithes(names.size());
    std::vector<quorb::ValueHistogram> deepest(names.size());
    // The engine's raw numbers are the same everywhere, unlike the library's distributions.
    std::mt19937 engine(20);
    const auto uniform = [&engine] { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; };
    std::string rows = "policy,tithe,deepest_level\n";
    for (std::size_t policy = 0; policy < names.size(); ++policy) {
        const double tail = 0.6 + 0.15 * static_cast<double>(policy);
        for (int game = 0; game < 20'000 + 5'000 * static_cast<int>(policy); ++game) {
            const double u = uniform();
            // About a fifth give nothing; the rest follow a power law far past 65,535.
            const double tithe = u < 0.2 ? 0 : std::floor(3 / std::pow(uniform(), 1 / tail));
            const auto kept = static_cast<std::int32_t>(std::min(tithe, 2e9));
            tithes[policy].add(kept);
            const double level =
                1 + std::floor(-std::log(uniform()) * (6 + 2 * static_cast<double>(policy)));
            const auto deepestLevel = static_cast<std::int32_t>(std::min(level, 65.0));
            deepest[policy].add(deepestLevel);
            rows += names[policy] + "," + std::to_string(kept) + "," +
                    std::to_string(deepestLevel) + "\n";
        }
    }
    std::vector<quorb::PlotSeries> series;
    for (std::size_t policy = 0; policy < names.size(); ++policy) {
        series.push_back(quorb::plotSeries(names[policy], tithes[policy], deepest[policy]));
    }
    try {
        quorb::RealFileSystem disk;
        quorb::writeFileAtomically(
            disk, argv[1],
            quorb::plotSvg(series,
                           "Tithe and deepest level of made-up games, 20,000 to 40,000 "
                           "games each"));
        quorb::writeFileAtomically(disk, argv[2], rows);
    } catch (const std::exception& error) {
        std::cerr << "quorb-sim-plot-sample: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
