// Time of the predominance diagram of every shipped element and condition at 25 °C: the
// exact polygons (with labels) at the four levels plus the water lines; the same with the
// 121 × 121 grid; and one level with its grid, the work bench/compare-peer gives pymatgen.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "diagram/predominance/element_data.h"
#include "diagram/predominance/predominance.h"
#include "workspace/data_files.h"
#include "workspace/data_tables.h"
#include "workspace/element_rules.h"

namespace velmora {
namespace {

namespace pd = predominance;

struct Case {
    std::string name; // "Iron/wet"
    pd::PredominanceSystem system;
};

std::vector<Case> shippedCases(double temperatureC)
{
    std::vector<Case> cases;
    CatalogueTable catalogue;
    if (!readCatalogueTable(catalogueFilePath(VELMORA_SHIPPED_DATA), catalogue))
        return cases;
    for (const CatalogueEntry& entry : catalogue.elements) {
        chem::SpeciesFile own;
        if ((entry.kind != 1 && entry.kind != 4) || !chem::readSpeciesFileOf(VELMORA_SHIPPED_DATA, entry, own))
            continue;
        for (const std::string& variant : conditionSuffixes(own.conditionMode)) {
            chem::ChemicalSystem system = chem::systemOf(entry, own, variant);
            if (!chem::readWaterElement(VELMORA_SHIPPED_DATA, catalogue, system))
                return cases;
            Case c;
            c.name = entry.name + (variant.empty() ? "" : "/" + variant);
            if (pd::buildSystem(system, temperatureC, c.system))
                cases.push_back(std::move(c));
        }
    }
    return cases;
}

void runPredominance(benchmark::State& state, const pd::PredominanceSystem& system, pd::PredominanceRequest request)
{
    pd::PredominanceResult result;
    for (auto _ : state) {
        if (!pd::computePredominance(system, request, result)) {
            state.SkipWithError("the computation failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    std::size_t domains = 0;
    for (const pd::Level& level : result.levels)
        domains += level.domains.size();
    state.counters["species"] = static_cast<double>(system.participants.size());
    state.counters["domains"] = static_cast<double>(domains);
}

// A made-up element of `species` dissolved species, each of its own composition M_x H_h O_o
// and charge, with random energies.
pd::PredominanceSystem syntheticSystem(int species)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> energy(-400000.0, 100000.0);
    pd::ElementData data;
    data.speciesFile = "synthetic";
    data.species = {{"H2O", -237129.0, 2}, {"M", 0.0, 3}};
    data.solids = {{{"M", "", ""}, 0}};
    for (int k = 0; k < species; ++k) {
        const int x = 1 + k % 3, h = (k / 3) % 10, o = (k / 30) % 10, z = (k / 300) % 7 - 3;
        const std::string tag = z == 0 ? "aq" : std::to_string(std::abs(z)) + (z > 0 ? "+" : "-");
        const std::string name =
            "M" + std::to_string(x) + "H" + std::to_string(h) + "O" + std::to_string(o) + "(" + tag + ")";
        data.species.push_back({name, energy(random), 4 + k});
    }
    pd::PredominanceSystem system;
    (void)pd::buildSystem(data, 1, nullptr, system);
    return system;
}

// On the classic convention throughout, as the peer compares it: the synthetic systems have no H2 row.
pd::PredominanceRequest classicRequest()
{
    pd::PredominanceRequest request;
    request.scale = pd::Scale::She;
    return request;
}

// The 121 × 121 grid of one level (10^-6) alone, from its forms and the spans of its regions
// that the domains give for free: the part of one_level that the grid costs.
void runGridFill(benchmark::State& state, const pd::PredominanceSystem& system)
{
    const pd::PredominanceRequest request = classicRequest();
    const std::vector<pd::LinearForm> forms = pd::potentialForms(system, -6.0, request.scale);
    std::vector<pd::RegionSpan> spans;
    (void)pd::exactDomains(forms, request.window, &spans);
    pd::Grid grid;
    for (auto _ : state) {
        pd::fillPredominanceGrid(forms, spans, request.window, request.gridN, grid);
        benchmark::DoNotOptimize(grid.cells.data());
    }
}

// A domain of about `cuts` + 3 edges: a triangle whose corners are cut by lines touching a
// wider circle, so that three edges fix the label and all the others come near it.
std::vector<pd::Point> manyEdgedDomain(int cuts, const pd::Window& w)
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<pd::LinearForm> forms{{0.0, 0.0, 0.0}};
    const auto cut = [&](double angle, double distance) {
        const double nx = std::cos(angle), ny = std::sin(angle);
        forms.push_back({distance - nx * (w.phMin / w.width() + 0.5) - ny * (w.eMin / w.height() + 0.5), nx / w.width(),
                         ny / w.height()});
    };
    for (int k = 0; k < 3; ++k)
        cut(0.3 + k * 2.0 * pi / 3.0, 0.2);
    for (int k = 0; k < cuts; ++k)
        cut(0.3 + pi / 3.0 + (k % 3) * 2.0 * pi / 3.0 + (static_cast<double>(k / 3) / (cuts / 3) - 0.5) * 0.35, 0.3);
    for (const pd::Domain& d : pd::exactDomains(forms, w))
        if (d.participant == 0)
            return d.polygon;
    return {};
}

void runLabel(benchmark::State& state, int cuts)
{
    const pd::Window w;
    const std::vector<pd::Point> polygon = manyEdgedDomain(cuts, w);
    for (auto _ : state)
        benchmark::DoNotOptimize(pd::poleOfInaccessibility(polygon, w));
    state.counters["edges"] = static_cast<double>(polygon.size());
}

// A regular polygon of `sides` edges round the window's centre: every edge touches one circle.
void runRoundLabel(benchmark::State& state, int sides)
{
    constexpr double pi = 3.14159265358979323846;
    const pd::Window w;
    std::vector<pd::Point> polygon;
    for (int k = 0; k < sides; ++k) {
        const double angle = 2 * pi * k / sides + 0.1;
        polygon.push_back(
            {w.phMin + (0.5 + 0.4 * std::cos(angle)) * w.width(), w.eMin + (0.5 + 0.4 * std::sin(angle)) * w.height()});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pd::poleOfInaccessibility(polygon, w));
    state.counters["edges"] = static_cast<double>(polygon.size());
}

int registerAll()
{
    static const std::vector<Case> cases = shippedCases(25.0);
    for (const Case& c : cases) {
        pd::PredominanceRequest polygons = classicRequest();
        polygons.gridN = 0;
        benchmark::RegisterBenchmark(("polygons/" + c.name).c_str(), runPredominance, c.system, polygons);
        pd::PredominanceRequest unlabelled = polygons;
        unlabelled.labels = false;
        benchmark::RegisterBenchmark(("polygons_without_labels/" + c.name).c_str(), runPredominance, c.system,
                                     unlabelled);
        pd::PredominanceRequest withGrid = classicRequest();
        benchmark::RegisterBenchmark(("polygons_and_grid/" + c.name).c_str(), runPredominance, c.system, withGrid);
        pd::PredominanceRequest peerWork = classicRequest();
        peerWork.logActivities = {-6.0};
        benchmark::RegisterBenchmark(("one_level/" + c.name).c_str(), runPredominance, c.system, peerWork);
        benchmark::RegisterBenchmark(("grid_fill/" + c.name).c_str(), runGridFill, c.system);
    }
    for (int species : {100, 1000}) {
        pd::PredominanceRequest polygons = classicRequest();
        polygons.gridN = 0;
        benchmark::RegisterBenchmark(("polygons/synthetic/" + std::to_string(species)).c_str(), runPredominance,
                                     syntheticSystem(species), polygons);
    }
    // The scaling guard: the peer's work (one level with its grid) on 1000 made-up species.
    pd::PredominanceRequest peerWork = classicRequest();
    peerWork.logActivities = {-6.0};
    benchmark::RegisterBenchmark("one_level/synthetic/1000", runPredominance, syntheticSystem(1000), peerWork);
    for (int cuts : {1000, 2400})
        benchmark::RegisterBenchmark(("label/" + std::to_string(cuts) + "_cuts").c_str(), runLabel, cuts);
    for (int sides : {44, 200})
        benchmark::RegisterBenchmark(("label/round_" + std::to_string(sides)).c_str(), runRoundLabel, sides);
    return 0;
}

const int registered = registerAll();

} // namespace
} // namespace velmora

BENCHMARK_MAIN();
