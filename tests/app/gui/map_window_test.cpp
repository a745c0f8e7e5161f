// The chart window's second view, as a user drives it from the main window.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "app/gui/main_window.h"
#include "chart/map/map_layout.h"
#include "chart/ui/current_folder.h"
#include "chart/window/chart_views.h"
#include "chart/window/chart_window.h"
#include "chart/window/map_view.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/test_settings.h"
#include "app/session/element_loader.h"
#include "workspace/catalogue_reader.h"
#include "workspace/data_files.h"

using namespace velmora;

namespace {

// Answers every save dialog with one file, and records the filters it offered.
class SilentPrompts : public velmora::testing::RecordingPrompts {
public:
    std::string chooseSaveFile(QWidget*, const std::string&, const std::string&, const std::string& filter) override
    {
        filters.push_back(filter);
        return saveAnswer;
    }
    std::string chooseOpenFile(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return openAnswer;
    }

    std::string saveAnswer, openAnswer;
    std::vector<std::string> filters;
};

class MapWindowTest : public ::testing::Test {
protected:
    // Settings of this process alone: ctest runs the cases side by side.
    static void SetUpTestSuite() { useOwnTestSettings(QStringLiteral("velmora-map-test")); }
    static void TearDownTestSuite() { removeOwnTestSettings(QSettings().fileName()); }

    void SetUp() override
    {
        QSettings().remove(QStringLiteral("chart/view"));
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

    void chooseIronWet()
    {
        auto* list = child<QListWidget>(window.get(), "lstElements");
        const auto found = list->findItems("Iron", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        QCoreApplication::processEvents();
        QTest::mouseClick(child<QRadioButton>(window.get(), "optWet"), Qt::LeftButton);
    }

    ChartWindow& plot()
    {
        window->Doplot();
        QCoreApplication::processEvents();
        return *window->chartWindow();
    }

    void chooseMap(ChartWindow& chart)
    {
        child<QAction>(&chart, "mnuPredominanceMap")->trigger();
        chart.resize(900, 860);
        QCoreApplication::processEvents();
    }

    void setTemperature(int t)
    {
        child<QSlider>(window.get(), "sldTemper")->setValue(t);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<SilentPrompts> prompts = std::make_shared<SilentPrompts>();
    std::unique_ptr<MainWindow> window;
};

// Plot shows the classic chart until the user has chosen, then the view chosen last, also
// in the next session.
TEST_F(MapWindowTest, PlotShowsTheClassicChartFirstThenTheLastChosenView)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    EXPECT_EQ(chart.views().current(), ChartView::Classic);
    EXPECT_FALSE(chart.statusBar()->isVisible());
    chooseMap(chart);
    EXPECT_EQ(chart.views().current(), ChartView::Map);
    ASSERT_NE(chart.views().map().run(), nullptr);
    EXPECT_EQ(chart.views().map().run()->element, "Iron");

    chart.close();
    open();
    chooseIronWet();
    EXPECT_EQ(plot().views().current(), ChartView::Map);
    child<QAction>(window->chartWindow(), "mnuClassicChart")->trigger();
    window->chartWindow()->close();
    EXPECT_EQ(plot().views().current(), ChartView::Classic);
}

// While the map is shown the slider redraws it at once; the classic chart changes only by
// Plot, and a hidden map computes nothing.
TEST_F(MapWindowTest, TheSliderRedrawsTheMapAndNotTheClassicChart)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    const QImage classic = chart.keptImage();
    MapView& map = chart.views().map();
    setTemperature(100);
    EXPECT_EQ(map.computed(), 0) << "the map is not shown";

    chooseMap(chart);
    ASSERT_NE(map.run(), nullptr);
    EXPECT_EQ(map.run()->result.temperatureC, 100.0);
    const QImage at100 = map.grab().toImage();
    const int before = map.computed();
    setTemperature(200);
    EXPECT_EQ(map.computed(), before + 1);
    EXPECT_EQ(map.run()->result.temperatureC, 200.0);
    EXPECT_TRUE(map::mapTitle(map.scene()).contains(QStringLiteral("200 \u00b0C")));
    EXPECT_NE(map.grab().toImage(), at100);
    EXPECT_EQ(chart.keptImage(), classic);

    // Ten quick key presses on the slider give one computation, at the latest temperature.
    const int beforeBurst = map.computed();
    for (int t = 201; t <= 210; ++t)
        child<QSlider>(window.get(), "sldTemper")->setValue(t);
    QCoreApplication::processEvents();
    EXPECT_EQ(map.computed(), beforeBurst + 1);
    EXPECT_EQ(map.run()->result.temperatureC, 210.0);
    setTemperature(200);

    // The filled level follows its control; the outlines stay.
    child<QComboBox>(&chart, "cboLogActivity")->setCurrentIndex(3);
    EXPECT_EQ(map.scene().filled().logActivity, -3.0);
    EXPECT_EQ(map.run()->result.levels.size(), 5u);
    child<QComboBox>(&chart, "cboWindow")->setCurrentIndex(1);
    EXPECT_EQ(map.run()->result.window.eMin, -3.0);
    EXPECT_EQ(chart.keptImage(), classic);

    // Compare with 25 °C: the 25 °C boundaries come over the 200 °C map, and go with it.
    const QImage alone = map.grab().toImage();
    child<QCheckBox>(&chart, "chkCompare25")->setChecked(true);
    ASSERT_NE(map.scene().reference, nullptr);
    EXPECT_EQ(map.scene().reference->temperatureC, 25.0);
    EXPECT_NE(map.grab().toImage(), alone);
    setTemperature(25);
    EXPECT_EQ(map.scene().reference, nullptr) << "nothing to compare at 25 C itself";
    child<QCheckBox>(&chart, "chkCompare25")->setChecked(false);
    setTemperature(200);
    EXPECT_EQ(map.grab().toImage(), alone);
}

// The status bar reads the point under the cursor; a click on a boundary selects the
// listed reaction between its two species and runs the calculator on it.
TEST_F(MapWindowTest, HoverReadsThePointAndAClickOnABoundarySelectsItsReaction)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    chooseMap(chart);
    MapView& map = chart.views().map();
    ASSERT_NE(map.run(), nullptr);
    const map::MapLayout layout = map::layoutMap(map.scene(), QRectF(map.rect()));

    // The pointer stands on a whole pixel: the reading is of that pixel's pH.
    const QPoint pointer = layout.toDevice({7.0, -1.4}).toPoint();
    QTest::mouseMove(&map, pointer);
    QCoreApplication::processEvents();
    const QString reading = chart.statusBar()->currentMessage();
    EXPECT_TRUE(reading.startsWith(QStringLiteral("pH ") + QString::number(layout.toChart(pointer).ph, 'f', 2)))
        << reading.toStdString();
    EXPECT_TRUE(reading.contains(QStringLiteral("0: Fe, \u22122: Fe, \u22124: Fe, \u22126: Fe")))
        << reading.toStdString();
    const QString acid = map.readingAt(layout.toDevice({0.0, 1.5}));
    EXPECT_TRUE(acid.contains(QStringLiteral("\u22126: Fe(3+)"))) << acid.toStdString();
    // The nearest boundary there is Fe(3+)/FeOH(2+), without electrons: its log K.
    EXPECT_TRUE(acid.contains(QStringLiteral("FeOH(2+)")) && acid.contains(QStringLiteral("log K = ")))
        << acid.toStdString();

    // Fe(2+)/Fe at log a = -6: 2e + 1Fe(2+) = 1Fe is the third reaction of the list.
    const std::vector<map::BoundaryEdge> edges = map::boundaryEdges(layout, map.scene().filled());
    const auto& names = map.run()->system.participants;
    const auto ferrous = std::find_if(edges.begin(), edges.end(), [&](const map::BoundaryEdge& e) {
        return std::set<std::string>{names[e.first].name, names[e.second].name}
               == std::set<std::string>{"Fe", "Fe(2+)"};
    });
    ASSERT_NE(ferrous, edges.end());
    QTest::mouseClick(&map, Qt::LeftButton, {}, ferrous->line.center().toPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QListWidget>(window.get(), "lstEquations")->currentRow(), 2)
        << chart.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(window->workspace().selectedEquation, 3);
    EXPECT_FALSE(child<QLineEdit>(window.get(), "txtDG(0)")->text().isEmpty());

    // The engine writes Fe(OH)3 + H2O = Fe(OH)4(-) + H(+); the list the other way round. The
    // status says the selected row as the list writes it, the direction of its ΔG and K.
    const auto ferric = std::find_if(edges.begin(), edges.end(), [&](const map::BoundaryEdge& e) {
        return std::set<std::string>{names[e.first].name, names[e.second].name}
               == std::set<std::string>{"Fe(OH)3", "Fe(OH)4(-)"};
    });
    ASSERT_NE(ferric, edges.end());
    QTest::mouseClick(&map, Qt::LeftButton, {}, ferric->line.center().toPoint());
    QCoreApplication::processEvents();
    const QListWidgetItem* selected = child<QListWidget>(window.get(), "lstEquations")->currentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(chart.statusBar()->currentMessage(), QStringLiteral("Selected: ") + selected->text());
}

// The map says why it draws nothing: a condition still to choose, a kind without a diagram.
TEST_F(MapWindowTest, WithoutADiagramTheMapSaysWhy)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    chooseMap(chart);
    auto* list = child<QListWidget>(window.get(), "lstElements");
    list->setCurrentItem(list->findItems("Aluminium", Qt::MatchExactly).front());
    QCoreApplication::processEvents();
    MapView& map = chart.views().map();
    EXPECT_EQ(map.run(), nullptr);
    EXPECT_TRUE(map.message().contains(QStringLiteral("Choose a condition of Aluminium")))
        << map.message().toStdString();
    list->setCurrentItem(list->findItems("Water", Qt::MatchExactly).front());
    QCoreApplication::processEvents();
    EXPECT_TRUE(map.message().contains(QStringLiteral("Water has no E\u2013pH diagram")))
        << map.message().toStdString();
}

// Save offers the map's formats and writes the chosen one.
TEST_F(MapWindowTest, SaveWritesTheMapInTheChosenFormat)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    chooseMap(chart);
    QTemporaryDir dir;
    const std::string kept = currentFolder();
    for (const char* name : {"map.png", "map.svg", "map.pdf", "map.bmp"}) {
        prompts->saveAnswer = dir.filePath(name).toStdString();
        child<QAction>(&chart, "mnuSave")->trigger();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name;
    }
    ASSERT_FALSE(prompts->filters.empty());
    EXPECT_NE(prompts->filters.front().find("*.svg"), std::string::npos);
    // "as shown" at 96 dpi: the window's map, pixel for pixel.
    MapView& map = chart.views().map();
    const QImage shown = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage saved = QImage(dir.filePath("map.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), map.size());
    EXPECT_TRUE(saved == shown) << "the saved map differs from the window's";
    // A journal column at 300 dpi, in the window's aspect.
    auto* width = child<QComboBox>(&chart, "cboSaveWidth");
    width->setCurrentIndex(width->findText(QStringLiteral("85 mm")));
    auto* dpi = child<QComboBox>(&chart, "cboDpi");
    dpi->setCurrentIndex(dpi->findText(QStringLiteral("300 dpi")));
    prompts->saveAnswer = dir.filePath("column.png").toStdString();
    child<QAction>(&chart, "mnuSave")->trigger();
    const QImage column(dir.filePath("column.png"));
    EXPECT_EQ(column.width(), 1004); // 85 mm at 300 dpi
    EXPECT_NEAR(column.height(), 1004.0 * map.height() / map.width(), 1.0);
    EXPECT_TRUE(prompts->messages.empty());
    setCurrentFolder(kept);
}

// File → Open of a bitmap while the map is shown: the classic view, whose background it
// is, comes to the front (the map would hide it); the next Plot shows the map again.
TEST_F(MapWindowTest, OpeningAPictureShowsTheClassicView)
{
    chooseIronWet();
    ChartWindow& chart = plot();
    chooseMap(chart);
    QTemporaryDir dir;
    const std::string kept = currentFolder();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("saved.bmp"), "BMP"));
    prompts->openAnswer = dir.filePath("saved.bmp").toStdString();
    child<QAction>(window.get(), "mnuOpen")->trigger();
    EXPECT_EQ(chart.views().current(), ChartView::Classic);
    EXPECT_EQ(ChartViews::savedChoice(), ChartView::Map);
    plot();
    EXPECT_EQ(chart.views().current(), ChartView::Map);
    setCurrentFolder(kept);
}

// Print without a printer offers a PDF: one page, the drawing with its title.
TEST_F(MapWindowTest, PrintWithoutAPrinterWritesTheMapAsAPdfPage)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is configured here";
    chooseIronWet();
    ChartWindow& chart = plot();
    chooseMap(chart);
    QTemporaryDir dir;
    const std::string kept = currentFolder();
    prompts->answerYes = true;
    prompts->saveAnswer = dir.filePath("printed").toStdString();
    child<QAction>(&chart, "mnuPrint")->trigger();
    ASSERT_EQ(prompts->questions.size(), 1u);
    QFile pdf(dir.filePath("printed.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    EXPECT_TRUE(prompts->messages.empty());
    setCurrentFolder(kept);
}

} // namespace

namespace {

// An element of 2,000 dissolved species more than the fixture metal's (M2O(aq) ..
// M2001O(aq)), with the shipped water, in a folder of its own; its catalogue is read.
Workspace largeElement(const QTemporaryDir& dir)
{
    const std::string root = VELMORA_PROJECT_ROOT;
    const std::string data = dir.path().toStdString() + "/";
    for (const char* name : {"H2OSPE.CSV", "H2Oeq.csv"})
        QFile::copy(QString::fromStdString(root + "/data/" + name), QString::fromStdString(data + name));
    std::ofstream(data + "species.csv") << "2,,\nMetal,M,1\nWater,H2O,2\n";
    std::ofstream(data + "Meq.csv") << std::ifstream(root + "/tests/app/cli/cli_fixtures/data/Meq.csv").rdbuf();
    std::ifstream fixture(root + "/tests/app/cli/cli_fixtures/data/MSPE.CSV");
    std::vector<std::string> rows;
    for (std::string line; std::getline(fixture, line);)
        rows.push_back(line);
    constexpr int added = 2000;
    std::ofstream out(data + "MSPE.CSV");
    out << "\"" << rows.size() - 3 + added << " species\",5,2,1,2,1\n";
    for (std::size_t r = 1; r + 2 < rows.size(); ++r)
        out << rows[r] << '\n';
    for (int k = 2; k < added + 2; ++k)
        out << 'M' << k << "O(aq)," << -50000 * k - 237178 + (k * 7919 % 13) * 1000 << ",0,0,0,0\n";
    out << rows[rows.size() - 2] << '\n' << rows.back() << '\n';
    out.close();
    Workspace ws;
    ws.dataDir = data;
    selectCatalogueFile(ws);
    EXPECT_TRUE(ReadCatalogue(ws));
    ws.selectedPrefix = "M";
    return ws;
}

} // namespace

// A large element's map is computed off the window's thread: the window goes on taking
// events meanwhile, requests made then give one more computation at the latest, and a
// result overtaken by a later request is not shown.
TEST(MapViewWorker, TheWindowTakesEventsWhileALargeMapIsComputed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Workspace ws = largeElement(dir);
    MapView map;
    map.resize(400, 400);
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));

    map.showElement(
        "large", [&](chem::ChemicalSystem& system) { return readLoadedSystem(ws, 1, system); }, 25.0);
    ASSERT_TRUE(map.computing()) << map.message().toStdString();
    EXPECT_EQ(map.run(), nullptr);
    // A timer that fires on every pass of the event loop: it must fire while a computation
    // runs, whichever of the two computations the machine's scheduling lets it see.
    int eventsWhileComputing = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (map.computing())
            ++eventsWhileComputing;
    });
    ticker.start(0);
    map.setTemperature(30.0);
    map.setTemperature(40.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map.computing() && map.run(); }, 120000));
    ticker.stop();
    EXPECT_GE(eventsWhileComputing, 1) << "every event waited for the computations";
    EXPECT_EQ(map.run()->result.temperatureC, 40.0);
    // The first result (25 °C) is dropped or shown, the one at 40 °C is shown; 30 °C never is.
    EXPECT_LE(map.computed(), 2);
}
