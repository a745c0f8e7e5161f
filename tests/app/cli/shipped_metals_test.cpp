// Every shipped metal with sulfur, chlorine and carbon, each alone and all three: the command
// line's pictures and points, and the window's system source, at 25 and 200 °C.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart/map/map_layout.h"
#include "chart/map/map_render.h"
#include "chart/map/system_source.h"
#include "diagram/chemical_system/chemical_system.h"
#include "tests/support/command_line.h"
#include "tests/support/test_folder.h"
#include "workspace/data_files.h"
#include "workspace/data_tables.h"
#include "workspace/element_vocabulary.h"

namespace velmora {
namespace {

namespace pd = predominance;

const std::string shipped = std::string(VELMORA_SHIPPED_DATA) + "/";

CatalogueTable catalogue()
{
    CatalogueTable table;
    EXPECT_TRUE(readCatalogueTable(catalogueFilePath(shipped), table));
    return table;
}

std::vector<std::string> shippedMetals()
{
    std::vector<std::string> names;
    for (const CatalogueEntry& entry : catalogue().elements)
        if (kindHasDiagram(entry.kind) && !entry.prefix.empty())
            names.push_back(entry.name);
    return names;
}

// The element's conditions as the command line names them ("" for a one-condition element).
std::vector<std::string> conditionsOf(const CatalogueEntry& entry)
{
    chem::SpeciesFile file;
    EXPECT_TRUE(chem::readSpeciesFileOf(shipped, entry, file)) << entry.name;
    std::vector<std::string> names;
    for (const ConditionRule& rule : kConditionRules)
        if (rule.conditionMode == std::max(file.conditionMode, 1))
            names.push_back(rule.name);
    return names;
}

struct LigandSet {
    std::vector<systems::Ligand> ligands;
    std::string arguments() const
    {
        std::string out;
        for (const systems::Ligand& l : ligands)
            out += " --ligand " + l.symbol + ":" + std::to_string(static_cast<int>(l.logTotal));
        return out;
    }
};

const systems::Ligand sulfur{"S", "Sulfur", -3.0}, chlorine{"Cl", "Chlorine", -1.0}, carbon{"C", "Carbon", -2.0};
const std::vector<LigandSet> ligandSets{{{sulfur}}, {{chlorine}}, {{carbon}}, {{carbon, chlorine, sulfur}}};

double areaOf(const std::vector<pd::Point>& ring)
{
    double twice = 0.0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const pd::Point& a = ring[k];
        const pd::Point& b = ring[(k + 1) % ring.size()];
        twice += a.ph * b.e - b.ph * a.e;
    }
    return 0.5 * twice;
}

int pdfPages(const std::string& bytes)
{
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), {}));
}

// Only notes on stderr: a ligand without a pair file for this metal is said, nothing else.
void expectOnlyNotes(const std::string& err, const std::string& what)
{
    for (const std::string& line : outputLines(err))
        EXPECT_EQ(line.rfind("velmora: note: ", 0), 0u) << what << ": " << line;
}

class ShippedMetal : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedMetal, RunsWithEachLigandThroughTheCommandLineAndTheWindow)
{
    const CatalogueTable table = catalogue();
    const CatalogueEntry* entry = nullptr;
    for (const CatalogueEntry& e : table.elements)
        if (e.name == GetParam())
            entry = &e;
    ASSERT_NE(entry, nullptr);
    const std::vector<std::string> conditions = conditionsOf(*entry);
    ASSERT_FALSE(conditions.empty());

    const std::filesystem::path folder = freshTestFolder("shipped-" + entry->prefix);
    const std::string pointsFile = (folder / "log.csv").string();
    writeWholeFile(pointsFile, "label,t_c,ph,e_v,electrode\n"
                               "acid,25,2,0.4,SHE\n"
                               "neutral,25,7,-0.3,SHE\n"
                               "reducing,25,12,-1.2,SHE\n"
                               "hot,200,5,0.2,SHE\n"
                               "hot alkaline,200,11,-0.3,RHE\n");

    // The command line, under the metal's last condition (its oxides, where it has several).
    const std::string condition = conditions.back().empty() ? "" : " --condition " + conditions.back();
    const std::string element = "'" + entry->name + "'" + condition;
    for (const LigandSet& set : ligandSets) {
        const std::string system = element + set.arguments() + " --data '" + shipped + "'";
        for (const char* view : {"map", "corrosion"}) {
            const std::filesystem::path pdf = folder / (std::string(view) + ".pdf");
            const std::string run = "predominance " + system + " --grid 9 --temperature 25:200:175 --solubility"
                                    + " --view " + view + (std::string(view) == "corrosion" ? " --corrosion" : "")
                                    + " --points '" + pointsFile + "' --pdf '" + pdf.string() + "'";
            const CommandOutcome r = runCommand(VELMORA_BINARY, run);
            ASSERT_EQ(r.status, 0) << run << "\n" << r.err;
            expectOnlyNotes(r.err, run);
            const std::string bytes = readWholeFile(pdf);
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << run;
            EXPECT_EQ(pdfPages(bytes), 2) << run;
        }
        for (const char* corrosion : {"", " --corrosion"}) {
            const std::string run = "points " + system + " '" + pointsFile + "'" + corrosion;
            const CommandOutcome r = runCommand(VELMORA_BINARY, run);
            ASSERT_EQ(r.status, 0) << run << "\n" << r.err;
            expectOnlyNotes(r.err, run);
            const std::vector<std::string> out = outputLines(r.out);
            ASSERT_EQ(out.size(), 6u) << run << "\n" << r.out;
            const std::set<std::string> kinds = *corrosion
                                                    ? std::set<std::string>{"immunity", "passivation", "corrosion"}
                                                    : std::set<std::string>{"dissolved", "solid"};
            for (std::size_t k = 1; k < out.size(); ++k) {
                // label,t_c,ph,e_map_v,domain,kind,margin_mv,boundary; no label holds a comma.
                std::vector<std::string> f;
                std::istringstream fields(out[k]);
                for (std::string field; std::getline(fields, field, ',');)
                    f.push_back(field);
                ASSERT_GE(f.size(), 6u) << run << ": " << out[k];
                EXPECT_FALSE(f[4].empty()) << run << ": " << out[k];
                EXPECT_TRUE(kinds.count(f[5])) << run << ": " << out[k];
                if (f.size() > 6 && !f[6].empty()) {
                    EXPECT_TRUE(std::isfinite(std::stod(f[6]))) << run << ": " << out[k];
                    ASSERT_EQ(f.size(), 8u) << run << ": " << out[k];
                    EXPECT_NE(f[7].find(" = "), std::string::npos) << run << ": " << out[k];
                }
            }
        }
    }

    // The window: the system source of every condition, with the ligands it offers.
    for (const std::string& name : conditions) {
        chem::ChemicalSystem metal;
        ASSERT_TRUE(chem::readChemicalSystem(shipped, table, *entry, name, chem::WaterElement::Read, metal));
        map::SystemSource source;
        const Status loaded = source.load(shipped, table, std::move(metal));
        ASSERT_TRUE(loaded) << loaded.message();
        std::set<std::string> offered;
        for (const map::LigandOffer& offer : source.ligands())
            offered.insert(offer.symbol);
        for (const LigandSet& set : ligandSets) {
            map::SystemChoice choice;
            for (const systems::Ligand& l : set.ligands)
                if (offered.count(l.symbol))
                    choice.ligands.push_back(l);
            choice.solubility = true;
            choice.corrosion = true;
            for (double t : {25.0, 200.0}) {
                const std::string what = entry->name + " " + name + set.arguments() + " at " + std::to_string(t);
                map::SystemMapRun run;
                map::MapSettings settings;
                settings.window = map::classicWindow();
                const Status computed = source.compute(t, settings, choice, run);
                ASSERT_TRUE(computed) << what << ": " << computed.message();
                const double window = settings.window.width() * settings.window.height();
                ASSERT_FALSE(run.result.map.levels.empty()) << what;
                for (const pd::Level& level : run.result.map.levels) {
                    double covered = 0.0;
                    for (const pd::Domain& d : level.domains)
                        covered += areaOf(d.polygon);
                    EXPECT_NEAR(covered, window, 1e-6 * window) << what << ", log a " << level.logActivity;
                }
                ASSERT_TRUE(run.corrosion.has_value()) << what;
                double regions = 0.0;
                for (const systems::CorrosionRegion& r : run.corrosion->regions)
                    regions += r.area;
                EXPECT_NEAR(regions, window, 1e-6 * window) << what;
                ASSERT_TRUE(run.solubility.has_value()) << what;

                // Laid out and drawn as the window draws it, predominance and corrosion views.
                map::MapScene scene = map::sceneOf(run);
                for (bool corrosionView : {false, true}) {
                    if (!corrosionView)
                        scene.corrosion = nullptr;
                    else
                        scene = map::sceneOf(run);
                    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    const map::MapLayout layout = map::layoutMap(scene, QRectF(image.rect()));
                    map::drawMap(painter, scene, layout);
                    painter.end();
                    int drawn = 0;
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            drawn += image.pixel(x, y) != qRgb(255, 255, 255);
                    EXPECT_GT(drawn, image.width() * image.height() / 10)
                        << what << (corrosionView ? ", corrosion view" : "");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMetal, ShippedMetal, ::testing::ValuesIn(shippedMetals()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace velmora
