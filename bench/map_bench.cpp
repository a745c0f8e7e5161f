#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "chart/map/map_render.h"
#include "chart/map/map_layout.h"
#include "chart/map/map_source.h"
#include "chart/map/system_source.h"
#include "workspace/data_files.h"
#include "workspace/data_tables.h"

namespace {

using namespace velmora;

map::MapSource sourceOf(const std::string& prefix, const std::string& variant)
{
    CatalogueTable catalogue;
    (void)readCatalogueTable(catalogueFilePath(VELMORA_SHIPPED_DATA), catalogue);
    map::MapSource source;
    for (const CatalogueEntry& entry : catalogue.elements) {
        chem::SpeciesFile own;
        if (entry.prefix != prefix || !chem::readSpeciesFileOf(VELMORA_SHIPPED_DATA, entry, own))
            continue;
        chem::ChemicalSystem system = chem::systemOf(entry, std::move(own), variant);
        (void)chem::readWaterElement(VELMORA_SHIPPED_DATA, catalogue, system);
        source.load(std::move(system));
    }
    return source;
}

// A slider drag: each frame a new temperature.
void frame(benchmark::State& state, const std::string& prefix, const std::string& variant)
{
    map::MapSource source = sourceOf(prefix, variant);
    QImage image(800, 800, QImage::Format_RGB32);
    int t = 0;
    for (auto _ : state) {
        map::MapRun run;
        (void)source.compute(t, map::MapSettings{}, run);
        QPainter painter(&image);
        map::drawMap(painter, map::sceneOf(run), QRectF(0, 0, 800, 800));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        t = (t + 1) % 251;
    }
}

void renderOnly(benchmark::State& state)
{
    map::MapSource source = sourceOf("Fe", "wet");
    map::MapRun run;
    (void)source.compute(25, map::MapSettings{}, run);
    QImage image(800, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        map::drawMap(painter, map::sceneOf(run), QRectF(0, 0, 800, 800));
    }
}

map::SystemSource systemSourceOf(const std::string& prefix, const std::string& condition)
{
    CatalogueTable catalogue;
    (void)readCatalogueTable(catalogueFilePath(VELMORA_SHIPPED_DATA), catalogue);
    map::SystemSource source;
    for (const CatalogueEntry& entry : catalogue.elements) {
        if (entry.prefix != prefix)
            continue;
        chem::ChemicalSystem metal;
        if (chem::readChemicalSystem(VELMORA_SHIPPED_DATA, catalogue, entry, condition, chem::WaterElement::Read,
                                     metal))
            (void)source.load(VELMORA_SHIPPED_DATA, catalogue, std::move(metal));
    }
    return source;
}

// 50 measured points spread over the window, as an imported plant log.
std::vector<predominance::PointOnMap> plantLog()
{
    std::vector<predominance::PointOnMap> points;
    for (int k = 0; k < 50; ++k)
        points.push_back({"p" + std::to_string(k + 1), 1.0 + 0.27 * k, -1.2 + 0.047 * k, k % 3 == 0});
    return points;
}

// A live frame of a system: run with the solubility, layout and drawing at 800 x 800 with
// the contours and 50 points, each frame a new temperature.
void systemFrame(benchmark::State& state, const std::string& prefix, const std::string& condition,
                 map::SystemChoice choice)
{
    const map::SystemSource source = systemSourceOf(prefix, condition);
    const std::vector<predominance::PointOnMap> points = plantLog();
    choice.solubility = true;
    QImage image(800, 800, QImage::Format_RGB32);
    int t = 25;
    for (auto _ : state) {
        map::SystemMapRun run;
        if (Status s = source.compute(t, map::MapSettings{}, choice, run); !s) {
            state.SkipWithError(s.message().c_str());
            break;
        }
        map::MapScene scene = map::sceneOf(run);
        scene.points = &points;
        QPainter painter(&image);
        map::drawMap(painter, scene, QRectF(0, 0, 800, 800));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        t = 25 + (t - 24) % 100;
    }
}

// The same frame's run alone (the engine and the solubility), to tell it from the drawing.
void systemRun(benchmark::State& state, const std::string& prefix, const std::string& condition,
               map::SystemChoice choice)
{
    const map::SystemSource source = systemSourceOf(prefix, condition);
    choice.solubility = true;
    int t = 25;
    for (auto _ : state) {
        map::SystemMapRun run;
        if (Status s = source.compute(t, map::MapSettings{}, choice, run); !s) {
            state.SkipWithError(s.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(run.result.map.levels.data());
        t = 25 + (t - 24) % 100;
    }
}

// The same frame's layout and drawing alone, over runs computed beforehand at ten
// temperatures, to tell the drawing from the run.
void systemDraw(benchmark::State& state, const std::string& prefix, const std::string& condition,
                map::SystemChoice choice)
{
    const map::SystemSource source = systemSourceOf(prefix, condition);
    const std::vector<predominance::PointOnMap> points = plantLog();
    choice.solubility = true;
    std::vector<map::SystemMapRun> runs(10);
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (Status s = source.compute(25 + 10 * static_cast<int>(k), map::MapSettings{}, choice, runs[k]); !s) {
            state.SkipWithError(s.message().c_str());
            return;
        }
    QImage image(800, 800, QImage::Format_RGB32);
    {
        // The first text loads the font database, once per process.
        QPainter painter(&image);
        map::drawMap(painter, map::sceneOf(runs[0]), QRectF(0, 0, 800, 800));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        map::MapScene scene = map::sceneOf(runs[k]);
        scene.points = &points;
        QPainter painter(&image);
        map::drawMap(painter, scene, QRectF(0, 0, 800, 800));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        k = (k + 1) % runs.size();
    }
}

// Seawater as the system panel's preset has it (Cl 10^-0.26 mol/kg); copper's chloride
// complexes have no ion size for B-dot, so Davies at its limit of I = 0.5.
map::SystemChoice copperInSeawater()
{
    map::SystemChoice choice;
    choice.ligands = {{"Cl", "Chlorine", -0.26}};
    choice.ionicStrength = 0.5;
    choice.model = systems::ActivityModel::Davies;
    return choice;
}

map::SystemChoice ironWithSulfurAndCarbon()
{
    map::SystemChoice choice;
    choice.ligands = {{"C", "Carbon", -2.0}, {"S", "Sulfur", -3.0}};
    return choice;
}

BENCHMARK_CAPTURE(systemFrame, CopperChlorideSeawater, "Cu", "", copperInSeawater())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(systemFrame, IronSulfurCarbon, "Fe", "wet", ironWithSulfurAndCarbon())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(systemRun, CopperChlorideSeawater, "Cu", "", copperInSeawater())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(systemRun, IronSulfurCarbon, "Fe", "wet", ironWithSulfurAndCarbon())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(systemDraw, CopperChlorideSeawater, "Cu", "", copperInSeawater())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(systemDraw, IronSulfurCarbon, "Fe", "wet", ironWithSulfurAndCarbon())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Iron, "Fe", "wet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Aluminium, "Al", "wet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Copper, "Cu", "")->Unit(benchmark::kMillisecond);
BENCHMARK(renderOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
