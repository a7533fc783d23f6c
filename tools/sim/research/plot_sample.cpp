// quorb-sim-plot-sample FILE.svg: the picture of made-up but heavy-tailed games, so that
// plot_check.py can read a real file before quorb-sim writes one of its own.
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
    if (argc != 2) {
        std::cerr << "Usage: quorb-sim-plot-sample FILE.svg\n";
        return 2;
    }
    const std::vector<std::string> names{"help", "ignore", "smite", "random", "patient"};
    std::vector<quorb::ValueHistogram> tithes(names.size());
    std::vector<quorb::ValueHistogram> deepest(names.size());
    // The engine's raw numbers are the same everywhere, unlike the library's distributions.
    std::mt19937 engine(20);
    const auto uniform = [&engine] { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; };
    for (std::size_t policy = 0; policy < names.size(); ++policy) {
        const double tail = 0.6 + 0.15 * static_cast<double>(policy);
        for (int game = 0; game < 20'000 + 5'000 * static_cast<int>(policy); ++game) {
            const double u = uniform();
            // About a fifth give nothing; the rest follow a power law far past 65,535.
            const double tithe = u < 0.2 ? 0 : std::floor(3 / std::pow(uniform(), 1 / tail));
            tithes[policy].add(static_cast<std::int32_t>(std::min(tithe, 2e9)));
            const double level =
                1 + std::floor(-std::log(uniform()) * (6 + 2 * static_cast<double>(policy)));
            deepest[policy].add(static_cast<std::int32_t>(std::min(level, 65.0)));
        }
    }
    std::vector<quorb::PlotSeries> series;
    for (std::size_t policy = 0; policy < names.size(); ++policy) {
        series.push_back(quorb::plotSeries(names[policy], tithes[policy], deepest[policy]));
    }
    try {
        quorb::RealFileSystem disk;
        quorb::writeFileAtomically(disk, argv[1],
                                   quorb::plotSvg(series, "quorb-sim: a made-up sample"));
    } catch (const std::exception& error) {
        std::cerr << "quorb-sim-plot-sample: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
