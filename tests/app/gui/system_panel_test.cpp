// The system panel beside the map, as a user drives it: each control redraws the map, and the
// choice of a metal is there again in the next session.
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/gui/main_window.h"
#include "chart/map/map_layout.h"
#include "chart/map/map_probe.h"
#include "diagram/systems/systems_corrosion.h"
#include "chart/window/chart_views.h"
#include "chart/window/chart_window.h"
#include "chart/window/map_view.h"
#include "chart/window/system_panel.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/test_settings.h"

using namespace velmora;

namespace {

// Answers the open dialog with one file.
class ImportPrompts : public velmora::testing::RecordingPrompts {
public:
    std::string chooseOpenFile(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return openAnswer;
    }
    std::string openAnswer;
};

class SystemPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { useOwnTestSettings(QStringLiteral("velmora-system-panel-test")); }
    static void TearDownTestSuite() { removeOwnTestSettings(QSettings().fileName()); }

    void SetUp() override
    {
        QSettings().remove(QStringLiteral("system"));
        QSettings().setValue(QStringLiteral("chart/view"), QStringLiteral("map"));
        open();
    }

    void open()
    {
        window.reset();
        window = std::make_unique<MainWindow>(prompts);
        window->start(VELMORA_PROJECT_ROOT);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T> T* child(QObject* in, const QString& name)
    {
        T* found = in->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The element chosen and plotted on the map; returns once its map is drawn.
    MapView& showMap(const QString& element, const char* condition = nullptr)
    {
        auto* list = child<QListWidget>(window.get(), "lstElements");
        list->setCurrentItem(list->findItems(element, Qt::MatchExactly).front());
        QCoreApplication::processEvents();
        if (condition)
            QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(condition)), Qt::LeftButton);
        window->Doplot();
        QCoreApplication::processEvents();
        chart = window->chartWindow();
        chart->resize(1100, 860);
        QCoreApplication::processEvents();
        MapView& map = chart->views().map();
        settle(map);
        return map;
    }

    // Until the coalesced request and any computation under way are done.
    static void settle(MapView& map)
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !map.computing(); }, 60000));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<ImportPrompts> prompts = std::make_shared<ImportPrompts>();
    std::unique_ptr<MainWindow> window;
    ChartWindow* chart = nullptr;
};

std::string title(const MapView& map)
{
    return map.hasMap() ? map::mapTitle(map.scene(), false).toStdString() : map.message().toStdString();
}

bool drawn(const MapView& map, const std::string& species)
{
    if (!map.hasMap())
        return false;
    for (const predominance::Domain& d : map.scene().filled().domains)
        if (d.species == species)
            return true;
    return false;
}

TEST_F(SystemPanelTest, EachControlRedrawsTheMap)
{
    MapView& map = showMap(QStringLiteral("Iron"), "optWet");
    ASSERT_TRUE(map.hasMap()) << map.message().toStdString();
    auto* dock = chart->findChild<QDockWidget*>(QStringLiteral("dckSystem"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(map.systemRun(), nullptr) << "the metal alone until a ligand is chosen";

    // Each step: the control, what it does, and what the map then shows.
    int computed = map.computed();
    const auto redrawn = [&](const char* what) {
        settle(map);
        EXPECT_GT(map.computed(), computed) << what << ": " << map.message().toStdString();
        computed = map.computed();
    };
    auto* chlorine = child<QCheckBox>(chart, "chkLigandCl");
    chlorine->click();
    redrawn("chlorine on");
    ASSERT_NE(map.systemRun(), nullptr);
    EXPECT_NE(title(map).find("Cl 10^\u22123"), std::string::npos) << title(map);

    child<QDoubleSpinBox>(chart, "spnLigandCl")->setValue(-0.5);
    redrawn("its total");
    EXPECT_NE(title(map).find("Cl 10^\u22120.5"), std::string::npos) << title(map);
    EXPECT_EQ(child<QSlider>(chart, "sldLigandCl")->value(), -50);
    child<QSlider>(chart, "sldLigandCl")->setValue(-150);
    redrawn("its slider");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnLigandCl")->value(), -1.5);
    EXPECT_NE(title(map).find("Cl 10^\u22121.5"), std::string::npos) << title(map);

    child<QComboBox>(chart, "cboActivityModel")->setCurrentIndex(1); // Davies
    auto* preset = child<QComboBox>(chart, "cboSaltPreset");
    preset->setCurrentIndex(1);
    emit preset->activated(1); // 0.1 mol/kg NaCl
    redrawn("the salt preset");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnIonicStrength")->value(), 0.1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnLigandCl")->value(), -1.0);
    EXPECT_NE(title(map).find("I = 0.1, Davies"), std::string::npos) << title(map);
    // Seawater is beyond Davies: disabled, and its tooltip says why.
    const auto* items = qobject_cast<QStandardItemModel*>(preset->model());
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->item(2)->isEnabled());
    EXPECT_TRUE(items->item(2)->toolTip().contains(QStringLiteral("0.5 mol/kg")));
    child<QComboBox>(chart, "cboActivityModel")->setCurrentIndex(0);
    redrawn("the model");
    EXPECT_TRUE(items->item(2)->isEnabled());
    EXPECT_NE(title(map).find("I = 0.1, B-dot"), std::string::npos) << title(map);

    child<QCheckBox>(chart, "chkSolubility")->click();
    redrawn("the contours");
    ASSERT_TRUE(map.systemRun()->solubility.has_value());
    EXPECT_FALSE(map.systemRun()->solubility->contours.empty());

    // A species left out is gone from the map.
    auto* species = child<QListWidget>(chart, "lstSystemSpecies");
    const auto magnetite = species->findItems(QStringLiteral("Fe(OH)3"), Qt::MatchExactly);
    ASSERT_EQ(magnetite.size(), 1);
    ASSERT_TRUE(drawn(map, "Fe(OH)3"));
    magnetite.front()->setCheckState(Qt::Unchecked);
    redrawn("a species left out");
    EXPECT_FALSE(drawn(map, "Fe(OH)3"));
    EXPECT_NE(std::find(map.systemChoice().without.begin(), map.systemChoice().without.end(), "Fe(OH)3"),
              map.systemChoice().without.end());

    // The ligand off again, with nothing else chosen, draws the metal alone.
    magnetite.front()->setCheckState(Qt::Checked);
    chlorine->click();
    child<QCheckBox>(chart, "chkSolubility")->click();
    child<QDoubleSpinBox>(chart, "spnIonicStrength")->setValue(0.0);
    settle(map);
    EXPECT_EQ(map.systemRun(), nullptr);
    ASSERT_NE(map.run(), nullptr);
}

TEST_F(SystemPanelTest, TheChoiceIsKeptPerMetal)
{
    {
        MapView& map = showMap(QStringLiteral("Iron"), "optWet");
        child<QCheckBox>(chart, "chkLigandS")->click();
        child<QDoubleSpinBox>(chart, "spnLigandS")->setValue(-2.25);
        child<QDoubleSpinBox>(chart, "spnIonicStrength")->setValue(0.3);
        settle(map);
        ASSERT_NE(map.systemRun(), nullptr) << map.message().toStdString();
    }
    // Copper has its own choice: nothing yet.
    MapView& copper = showMap(QStringLiteral("Copper"));
    ASSERT_TRUE(copper.hasMap()) << copper.message().toStdString();
    EXPECT_FALSE(child<QCheckBox>(chart, "chkLigandS")->isChecked());
    EXPECT_EQ(copper.systemRun(), nullptr);

    open(); // the next session
    MapView& iron = showMap(QStringLiteral("Iron"), "optWet");
    EXPECT_TRUE(child<QCheckBox>(chart, "chkLigandS")->isChecked());
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnLigandS")->value(), -2.25);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnIonicStrength")->value(), 0.3);
    ASSERT_NE(iron.systemRun(), nullptr) << iron.message().toStdString();
    EXPECT_NE(title(iron).find("S 10^\u22122.25, I = 0.3, B-dot"), std::string::npos) << title(iron);
}

// Iron wet and dry keep a choice each (their solids differ, and so does what a user leaves
// out); a condition not chosen for yet starts from the one choice an earlier version kept for
// the metal, so that it is not lost.
TEST_F(SystemPanelTest, TheChoiceIsKeptPerCondition)
{
    QSettings().setValue(QStringLiteral("system/Fe/ligands/C"), -2.5);
    QSettings().setValue(QStringLiteral("system/Fe/ionicStrength"), 0.2);
    const auto expectChoice = [&](const char* what, bool carbon, bool sulfur, double strength) {
        EXPECT_EQ(child<QCheckBox>(chart, "chkLigandC")->isChecked(), carbon) << what;
        if (carbon) {
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnLigandC")->value(), -2.5) << what;
        }
        EXPECT_EQ(child<QCheckBox>(chart, "chkLigandS")->isChecked(), sulfur) << what;
        if (sulfur) {
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnLigandS")->value(), -2.25) << what;
        }
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(chart, "spnIonicStrength")->value(), strength) << what;
    };
    {
        MapView& wet = showMap(QStringLiteral("Iron"), "optWet");
        expectChoice("wet, from the metal's old choice", true, false, 0.2);
        child<QCheckBox>(chart, "chkLigandC")->click();
        child<QCheckBox>(chart, "chkLigandS")->click();
        child<QDoubleSpinBox>(chart, "spnLigandS")->setValue(-2.25);
        settle(wet);
        ASSERT_NE(wet.systemRun(), nullptr) << wet.message().toStdString();
    }
    {
        MapView& dry = showMap(QStringLiteral("Iron"), "optDry");
        expectChoice("dry, from the metal's old choice", true, false, 0.2);
        child<QDoubleSpinBox>(chart, "spnIonicStrength")->setValue(0.5);
        settle(dry);
    }
    open(); // the next session
    MapView& wet = showMap(QStringLiteral("Iron"), "optWet");
    expectChoice("wet again", false, true, 0.2);
    EXPECT_NE(title(wet).find("S 10^\u22122.25, I = 0.2, B-dot"), std::string::npos) << title(wet);
    MapView& dry = showMap(QStringLiteral("Iron"), "optDry");
    expectChoice("dry again", true, false, 0.5);
    EXPECT_NE(title(dry).find("C 10^\u22122.5, I = 0.5, B-dot"), std::string::npos) << title(dry);
}

// View → Corrosion map draws the engine's regions for iron at 25 °C: the same regions, each
// read as its kind under the pointer, the passivating solids named; the criterion redraws it.
TEST_F(SystemPanelTest, TheCorrosionViewDrawsTheEnginesRegions)
{
    MapView& map = showMap(QStringLiteral("Iron"), "optWet");
    child<QAction>(chart, "mnuCorrosionMap")->trigger();
    settle(map);
    EXPECT_EQ(chart->views().current(), ChartView::Corrosion);
    ASSERT_NE(map.systemRun(), nullptr) << map.message().toStdString();
    ASSERT_TRUE(map.systemRun()->corrosion.has_value());
    const map::SystemMapRun& run = *map.systemRun();

    predominance::PredominanceRequest request;
    request.window = map.settings().window;
    request.scale = map.settings().scale;
    const auto engine = systems::computeCorrosion(run.prepared, systems::SystemsRequest{request}, -6.0);
    ASSERT_TRUE(engine.has_value());
    const auto& drawn = run.corrosion->regions;
    ASSERT_EQ(drawn.size(), engine->regions.size());
    std::set<std::string> passivating;
    for (std::size_t r = 0; r < drawn.size(); ++r) {
        EXPECT_EQ(drawn[r].kind, engine->regions[r].kind);
        EXPECT_EQ(drawn[r].solidName, engine->regions[r].solidName);
        EXPECT_NEAR(drawn[r].area, engine->regions[r].area, 1e-9);
        if (drawn[r].kind == systems::CorrosionKind::Passivation)
            passivating.insert(drawn[r].solidName);
    }
    EXPECT_TRUE(passivating.count("Fe(OH)3")) << "ferric hydroxide passivates iron";

    const map::MapScene scene = map.scene();
    const map::MapLayout layout = map::layoutMap(scene, QRectF(map.rect()));
    EXPECT_NE(map::mapTitle(scene).indexOf(QStringLiteral("corrosion where S \u2265 10^\u22126 mol/kg")), -1);
    for (const systems::CorrosionRegion& region : drawn) {
        const map::PointReading reading = map::readPoint(scene, layout, layout.toDevice(region.label));
        if (!reading.insidePlot)
            continue;
        const std::string kind = systems::corrosionKindName(region.kind);
        EXPECT_EQ(reading.corrosion.substr(0, kind.size()), kind) << region.solidName;
    }
    std::set<std::string> named;
    for (const map::PlacedLabel& label : layout.labels)
        if (label.kind == map::PlacedLabel::Kind::Region) {
            std::string text;
            for (const map::FormulaRun& r : label.runs)
                text += r.text;
            named.insert(text);
        }
    EXPECT_TRUE(named.count("immunity") && named.count("corrosion")) << named.size();

    const int computed = map.computed();
    child<QDoubleSpinBox>(chart, "spnCorrosionCriterion")->setValue(-4.0);
    settle(map);
    EXPECT_GT(map.computed(), computed);
    ASSERT_NE(map.systemRun(), nullptr);
    EXPECT_DOUBLE_EQ(map.systemRun()->corrosion->criterion, -4.0);

    child<QAction>(chart, "mnuPredominanceMap")->trigger();
    settle(map);
    ASSERT_TRUE(map.hasMap());
    EXPECT_EQ(map.scene().corrosion, nullptr);
}

// File → Import measurements: each point drawn at its own temperature (hollow beyond 5 °C),
// read under the pointer with its domain, margin and reaction; a malformed row refuses the
// whole file with its line, and the points shown stay.
TEST_F(SystemPanelTest, ImportedMeasurementsAreDrawnAndABadFileImportsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const std::string& text) {
        const std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    MapView& map = showMap(QStringLiteral("Iron"), "optWet");
    // At 25 °C on SHE(T): P1 deep in iron, P2 in ferric hydroxide; P3 measured at 80 °C.
    prompts->openAnswer = write("plant.csv", "label,t_c,ph,e_v,electrode\n"
                                             "P1,25,7,-1.2,SHE\n"
                                             "P2,25,9,0.5,SHE\n"
                                             "P3,80,9,0.26,SCE\n");
    child<QAction>(chart, "mnuImportMeasurements")->trigger();
    settle(map);
    ASSERT_TRUE(prompts->messages.empty()) << prompts->messages.front();
    const auto& placed = map.placedPoints();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_FALSE(placed[0].hollow);
    EXPECT_FALSE(placed[1].hollow);
    EXPECT_TRUE(placed[2].hollow);
    EXPECT_DOUBLE_EQ(placed[0].e, -1.2);
    const map::MapScene scene = map.scene();
    ASSERT_NE(scene.points, nullptr);
    const map::MapLayout layout = map::layoutMap(scene, QRectF(map.rect()));
    EXPECT_EQ(layout.pointMarks.size(), 3u);

    const QString iron = map.readingAt(layout.toDevice({7.0, -1.2}));
    EXPECT_TRUE(iron.startsWith(QStringLiteral("point P1: pH 7.00, E \u22121.200 V, in Fe, "))) << iron.toStdString();
    EXPECT_TRUE(iron.contains(QStringLiteral(" mV to ")) && iron.contains(QStringLiteral(" = "))) << iron.toStdString();
    const QString ferric = map.readingAt(layout.toDevice({9.0, 0.5}));
    EXPECT_TRUE(ferric.contains(QStringLiteral("in Fe(OH)3"))) << ferric.toStdString();

    // A row without its potential: the file is refused at its line, the three points stay.
    prompts->openAnswer = write("broken.csv", "label,t_c,ph,e_v,electrode\n"
                                              "Q1,25,7,0.1,SHE\n"
                                              "Q2,25,8,,SHE\n");
    child<QAction>(chart, "mnuImportMeasurements")->trigger();
    settle(map);
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_NE(prompts->messages.front().find("broken.csv:3"), std::string::npos) << prompts->messages.front();
    EXPECT_NE(prompts->messages.front().find("No point was imported"), std::string::npos);
    ASSERT_EQ(map.placedPoints().size(), 3u);
    EXPECT_EQ(map.placedPoints()[0].label, "P1");

    // On a later temperature the 25 °C points go hollow and the 80 °C one is full.
    window->findChild<QSlider*>(QStringLiteral("sldTemper"))->setValue(80);
    settle(map);
    ASSERT_EQ(map.placedPoints().size(), 3u);
    EXPECT_TRUE(map.placedPoints()[0].hollow);
    EXPECT_FALSE(map.placedPoints()[2].hollow) << map.temperature();
}

// Points against filled electrodes land at their potentials on the hydrogen scale: Ag/AgCl
// in 3.5 mol/L KCl lies 0.201367 V above it at 25 °C, Hg/HgO in 0.1 M NaOH 0.163262 V.
TEST_F(SystemPanelTest, ImportedFilledElectrodePointsAreConverted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("agcl.csv")).toStdString();
    std::ofstream(path, std::ios::binary) << "label,t_c,ph,e_v,electrode\nA1,25,7,-1.401367,Ag/AgCl 3.5 M KCl\n"
                                             "H1,25,12,-1.163262,Hg/HgO 0.1 M NaOH\n";
    MapView& map = showMap(QStringLiteral("Iron"), "optWet");
    prompts->openAnswer = path;
    child<QAction>(chart, "mnuImportMeasurements")->trigger();
    settle(map);
    ASSERT_TRUE(prompts->messages.empty()) << prompts->messages.front();
    ASSERT_EQ(map.placedPoints().size(), 2u);
    EXPECT_NEAR(map.placedPoints()[0].e, -1.2, 2e-6);
    EXPECT_NEAR(map.placedPoints()[1].e, -1.0, 2e-6);
}

// On the corrosion map the hover on a point says its region and the margin to the map's nearest
// border, not the predominance boundary: wet iron at 25 °C, 10^-6 mol/kg, the borders as the
// points command's table places them by hand (Fe/Fe(2+) at -0.651727 V at pH 7, Fe(OH)3/Fe(2+)
// at -0.251989 V at pH 9).
TEST_F(SystemPanelTest, OnTheCorrosionMapAPointIsReadAgainstTheMapsBorders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("plant.csv")).toStdString();
    std::ofstream(path, std::ios::binary) << "label,t_c,ph,e_v,electrode\nP1,25,7,-1.2,SHE\nP2,25,9,0.5,SHE\n";
    prompts->openAnswer = path;
    MapView& map = showMap(QStringLiteral("Iron"), "optWet");
    child<QAction>(chart, "mnuImportMeasurements")->trigger();
    child<QAction>(chart, "mnuCorrosionMap")->trigger();
    settle(map);
    ASSERT_TRUE(prompts->messages.empty()) << prompts->messages.front();
    const map::MapScene scene = map.scene();
    ASSERT_NE(scene.corrosion, nullptr);
    const map::MapLayout layout = map::layoutMap(scene, QRectF(map.rect()));
    EXPECT_EQ(map.readingAt(layout.toDevice({7.0, -1.2})).toStdString(),
              "point P1: pH 7.00, E \u22121.200 V, in Fe (immunity), 548.3 mV to Fe(2+) (corrosion): 2e + Fe(2+) = Fe");
    EXPECT_EQ(map.readingAt(layout.toDevice({9.0, 0.5})).toStdString(),
              "point P2: pH 9.00, E 0.500 V, in Fe(OH)3 (passivation), \u2212752.0 mV to Fe(2+) (corrosion): e + "
              "Fe(OH)3 + 3H(+) = Fe(2+) + 3H2O");
}

// Not a check: with VELMORA_SCREENSHOTS=DIR it saves the README's pictures of the windows
// (copper in seawater as a corrosion map with measured points, 25 and 80 °C).
TEST_F(SystemPanelTest, ReadmeScreenshots)
{
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "VELMORA_SCREENSHOTS names no folder";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string points = dir.filePath("hull.csv").toStdString();
    std::ofstream(points, std::ios::binary) << "label,t_c,ph,e_v,electrode\n"
                                               "hull A,25,8.1,-0.30,SCE\n"
                                               "hull B,25,8.1,0.05,SCE\n"
                                               "cooler,80,8.0,-0.12,SCE\n"
                                               "outlet,80,7.6,0.15,SCE\n";
    MapView& map = showMap(QStringLiteral("Copper"));
    chart->resize(1180, 820);
    auto* preset = child<QComboBox>(chart, "cboSaltPreset");
    preset->setCurrentIndex(2);
    emit preset->activated(2); // seawater
    child<QAction>(chart, "mnuCorrosionMap")->trigger();
    prompts->openAnswer = points;
    child<QAction>(chart, "mnuImportMeasurements")->trigger();
    for (int t : {25, 80}) {
        window->findChild<QSlider*>(QStringLiteral("sldTemper"))->setValue(t);
        settle(map);
        ASSERT_NE(map.systemRun(), nullptr) << map.message().toStdString();
        const map::MapScene scene = map.scene();
        const map::MapLayout layout = map::layoutMap(scene, QRectF(map.rect()));
        QTest::mouseMove(&map, layout.toDevice({8.0, t == 25 ? -0.06 : 0.12}).toPoint());
        QCoreApplication::processEvents();
        ASSERT_TRUE(chart->grab().save(folder + QStringLiteral("/window-copper-seawater-corrosion-%1.png").arg(t)));
    }
}

// Settings from another version or edited by hand come back within the controls' ranges.
TEST(SystemChoiceSettings, KeptValuesOutsideTheRangesAreBroughtInside)
{
    QSettings settings(
        QDir::temp().filePath(QStringLiteral("velmora-system-choice-%1.ini").arg(QCoreApplication::applicationPid())),
        QSettings::IniFormat);
    settings.clear();
    settings.setValue("system/Fe/ligands/S", 7.0);
    settings.setValue("system/Fe/ligands/Cl", "many");
    settings.setValue("system/Fe/ligands/Xx", -2.0); // a ligand not offered
    settings.setValue("system/Fe/ionicStrength", 0.9);
    settings.setValue("system/Fe/model", "davies");
    const map::SystemChoice choice =
        loadSystemChoice(settings, "Fe", "", {{"S", "Sulfur"}, {"Cl", "Chlorine"}, {"C", "Carbon"}});
    ASSERT_EQ(choice.ligands.size(), 1u);
    EXPECT_EQ(choice.ligands[0].symbol, "S");
    EXPECT_DOUBLE_EQ(choice.ligands[0].logTotal, 1.0);
    EXPECT_EQ(choice.model, systems::ActivityModel::Davies);
    EXPECT_DOUBLE_EQ(choice.ionicStrength, 0.5);

    saveSystemChoice(settings, "Fe", "", choice);
    const map::SystemChoice again = loadSystemChoice(settings, "Fe", "", {{"S", "Sulfur"}, {"Cl", "Chlorine"}});
    ASSERT_EQ(again.ligands.size(), 1u);
    EXPECT_DOUBLE_EQ(again.ionicStrength, 0.5);
    QFile::remove(settings.fileName());
}

} // namespace
