#include "chart/window/chart_views.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QScrollArea>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include <cmath>

#include "chart/map/map_files.h"
#include "chart/map/map_render.h"
#include "chart/ui/current_folder.h"
#include "chart/window/map_view.h"
#include "chart/window/system_panel.h"

namespace velmora {

namespace {

const char* const kViewKey = "chart/view";
const char* const kMapFilter = "PNG Files (*.png);;Picture Files (*.bmp);;SVG Files (*.svg);;PDF Files (*.pdf)";

QString withSuffixOf(const std::string& chosen)
{
    QString path = QString::fromStdString(chosen);
    if (QFileInfo(path).suffix().isEmpty())
        path += path.endsWith('.') ? QStringLiteral("png") : QStringLiteral(".png");
    return path;
}

template <typename Widget> void addControl(QToolBar* bar, const QString& caption, Widget* widget)
{
    auto* label = new QLabel(caption);
    label->setBuddy(widget);
    label->setContentsMargins(8, 0, 2, 0);
    bar->addWidget(label);
    bar->addWidget(widget);
}

} // namespace

ChartViews::ChartViews(QMainWindow& window, QWidget* classic, std::shared_ptr<UserPrompts> prompts)
    : QObject(&window), window_(window), prompts_(std::move(prompts))
{
    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("chartViews"));
    stack_->addWidget(classic);
    map_ = new MapView;
    stack_->addWidget(map_);
    window_.setCentralWidget(stack_);
}

void ChartViews::install()
{
    buildMenuAndToolbar();
    buildMapControls();
    buildSystemPanel();
    map_->onStatus = [this](const QString& text) { status(text); };
    map_->onBoundaryClick = [this](const map::BoundaryReaction& reaction) {
        if (const std::optional<std::string> listed = selectReaction ? selectReaction(reaction) : std::nullopt)
            status(QStringLiteral("Selected: ") + QString::fromStdString(*listed));
        else
            status(QString::fromStdString(reaction.text) + QStringLiteral(" (not in the reaction list)"));
    };
    show(ChartView::Classic);
}

void ChartViews::buildMenuAndToolbar()
{
    // Shown with the maps only: the classic chart's File menu stays Save and Exit.
    if (auto* file = window_.findChild<QMenu*>(QStringLiteral("mnuFile"))) {
        importAction_ = new QAction(QStringLiteral("&Import measurements\u2026"), file);
        importAction_->setObjectName(QStringLiteral("mnuImportMeasurements"));
        file->insertAction(file->actions().isEmpty() ? nullptr : file->actions().back(), importAction_);
        connect(importAction_, &QAction::triggered, this, [this] { importMeasurements(); });
    }
    QMenu* menu = window_.menuBar()->addMenu(QStringLiteral("&View"));
    menu->setObjectName(QStringLiteral("mnuView"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuView"));
    group_ = new QActionGroup(this);
    classicAction_ = menu->addAction(QStringLiteral("&Classic chart"));
    classicAction_->setObjectName(QStringLiteral("mnuClassicChart"));
    mapAction_ = menu->addAction(QStringLiteral("Predominance &map"));
    mapAction_->setObjectName(QStringLiteral("mnuPredominanceMap"));
    corrosionAction_ = menu->addAction(QStringLiteral("C&orrosion map"));
    corrosionAction_->setObjectName(QStringLiteral("mnuCorrosionMap"));
    classicAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    mapAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    corrosionAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    for (QAction* action : {classicAction_, mapAction_, corrosionAction_}) {
        action->setCheckable(true);
        group_->addAction(action);
    }
    connect(classicAction_, &QAction::triggered, this, [this] { choose(ChartView::Classic); });
    connect(mapAction_, &QAction::triggered, this, [this] { choose(ChartView::Map); });
    connect(corrosionAction_, &QAction::triggered, this, [this] { choose(ChartView::Corrosion); });

    toolbar_ = window_.addToolBar(QStringLiteral("Views"));
    toolbar_->setObjectName(QStringLiteral("tbrViews"));
    toolbar_->setAccessibleName(QStringLiteral("Chart views"));
    toolbar_->setMovable(false);
    toolbar_->addAction(classicAction_);
    toolbar_->addAction(mapAction_);
    toolbar_->addAction(corrosionAction_);
}

// The map's controls on a row of their own under the views' toolbar, so that every one is
// reachable (and a Tab stop) at the window's default size.
void ChartViews::buildMapControls()
{
    window_.addToolBarBreak();
    mapBar_ = window_.addToolBar(QStringLiteral("Map"));
    mapBar_->setObjectName(QStringLiteral("tbrMap"));
    mapBar_->setAccessibleName(QStringLiteral("Map controls"));
    mapBar_->setMovable(false);
    activity_ = new QComboBox;
    activity_->setObjectName(QStringLiteral("cboLogActivity"));
    activity_->setAccessibleName(QStringLiteral("log a of the filled map"));
    for (int l = 0; l >= -8; --l)
        activity_->addItem(l == 0 ? QStringLiteral("0") : QStringLiteral("\u2212") + QString::number(-l), l);
    activity_->setCurrentIndex(6);
    scale_ = new QComboBox;
    scale_->setObjectName(QStringLiteral("cboScale"));
    scale_->setAccessibleName(QStringLiteral("Potential scale"));
    for (auto [name, scale] :
         {std::pair{"SHE(T)", predominance::Scale::SheT}, std::pair{"SHE, classic", predominance::Scale::She},
          std::pair{"RHE", predominance::Scale::Rhe}, std::pair{"Ag/AgCl", predominance::Scale::AgCl}})
        scale_->addItem(QString::fromLatin1(name), static_cast<int>(scale));
    potentials_ = new QComboBox;
    potentials_->setObjectName(QStringLiteral("cboWindow"));
    potentials_->setAccessibleName(QStringLiteral("Potential window"));
    potentials_->addItem(QStringLiteral("\u22121.8 to 1.8 V"));
    potentials_->addItem(QStringLiteral("\u22123.0 to 2.0 V"));
    compare_ = new QCheckBox(QStringLiteral("Compare with 25 \u00b0C"));
    compare_->setObjectName(QStringLiteral("chkCompare25"));
    dpi_ = new QComboBox;
    dpi_->setObjectName(QStringLiteral("cboDpi"));
    dpi_->setAccessibleName(QStringLiteral("PNG resolution"));
    for (int dpi : {96, 150, 300, 600})
        dpi_->addItem(QString::number(dpi) + QStringLiteral(" dpi"), dpi);
    width_ = new QComboBox;
    width_->setObjectName(QStringLiteral("cboSaveWidth"));
    width_->setAccessibleName(QStringLiteral("Width of the saved map"));
    width_->addItem(QStringLiteral("as shown"), 0.0);
    for (int mm : {85, 120, 180})
        width_->addItem(QString::number(mm) + QStringLiteral(" mm"), static_cast<double>(mm));

    addControl(mapBar_, QStringLiteral("log a"), activity_);
    addControl(mapBar_, QStringLiteral("E vs"), scale_);
    addControl(mapBar_, QStringLiteral("Window"), potentials_);
    mapBar_->addWidget(compare_);
    mapBar_->addSeparator();
    addControl(mapBar_, QStringLiteral("Save"), width_);
    addControl(mapBar_, QStringLiteral("at"), dpi_);

    for (QComboBox* box : {activity_, scale_, potentials_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { applyControls(); });
    connect(compare_, &QCheckBox::toggled, this, [this](bool on) { map_->setCompareWith25(on); });
    applyControls();
}

// The system panel in a dock beside the map, scrolled when the window is short.
void ChartViews::buildSystemPanel()
{
    dock_ = new QDockWidget(QStringLiteral("System"), &window_);
    dock_->setObjectName(QStringLiteral("dckSystem"));
    dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    panel_ = new SystemPanel;
    auto* scroll = new QScrollArea;
    scroll->setWidget(panel_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    dock_->setWidget(scroll);
    window_.addDockWidget(Qt::RightDockWidgetArea, dock_);
    panel_->speciesOf = [this](const map::SystemChoice& choice) {
        std::vector<std::string> names;
        if (const map::SystemSource* source = map_->systemSource())
            if (!source->speciesNames(map_->temperature(), choice, names))
                names.clear();
        return names;
    };
    panel_->onChanged = [this](const map::SystemChoice& choice) { map_->setSystemChoice(choice); };
    map_->onSystemLoaded = [this] {
        if (const map::SystemSource* source = map_->systemSource())
            panel_->showMetal(source->metalPrefix(), source->condition(), source->ligands());
        else {
            panel_->showNothing(QStringLiteral("The ligand files of this element could not be read."));
            map_->setSystemChoice({});
        }
    };
}

void ChartViews::applyControls()
{
    map::MapSettings settings;
    settings.filledLogActivity = activity_->currentData().toInt();
    settings.scale = static_cast<predominance::Scale>(scale_->currentData().toInt());
    settings.window = potentials_->currentIndex() == 1 ? map::wideWindow() : map::classicWindow();
    map_->setSettings(settings);
}

int ChartViews::toolbarHeight() const
{
    return toolbar_->sizeHint().height();
}

ChartView ChartViews::current() const
{
    if (stack_->currentWidget() != map_)
        return ChartView::Classic;
    return map_->corrosionView() ? ChartView::Corrosion : ChartView::Map;
}

ChartView ChartViews::savedChoice()
{
    const QString saved = QSettings().value(kViewKey).toString();
    return saved == QStringLiteral("map")         ? ChartView::Map
           : saved == QStringLiteral("corrosion") ? ChartView::Corrosion
                                                  : ChartView::Classic;
}

void ChartViews::choose(ChartView view)
{
    QSettings().setValue(kViewKey, view == ChartView::Map         ? QStringLiteral("map")
                                   : view == ChartView::Corrosion ? QStringLiteral("corrosion")
                                                                  : QStringLiteral("classic"));
    show(view);
}

void ChartViews::showChosen()
{
    show(savedChoice());
}

void ChartViews::showClassicForPicture()
{
    show(ChartView::Classic);
}

// The classic chart keeps its window as it was: no status bar, no map controls.
void ChartViews::show(ChartView view)
{
    const bool onMap = view != ChartView::Classic;
    map_->setCorrosionView(view == ChartView::Corrosion);
    stack_->setCurrentWidget(onMap ? static_cast<QWidget*>(map_) : stack_->widget(0));
    (view == ChartView::Map         ? mapAction_
     : view == ChartView::Corrosion ? corrosionAction_
                                    : classicAction_)
        ->setChecked(true);
    mapBar_->setVisible(onMap);
    dock_->setVisible(onMap);
    if (importAction_)
        importAction_->setVisible(onMap);
    window_.statusBar()->setVisible(onMap);
    if (onMap)
        status(QString());
}

void ChartViews::status(const QString& text)
{
    window_.statusBar()->showMessage(text);
}

void ChartViews::importMeasurements()
{
    const std::string chosen = prompts_->chooseOpenFile(&window_, "Import measurements", currentFolder(),
                                                        "Measurements (*.csv);;All Files (*)");
    if (chosen.empty())
        return;
    std::vector<predominance::MeasuredPoint> points;
    if (Status s = predominance::readMeasurements(chosen, points); !s) {
        prompts_->report(&window_, s.message() + "\nNo point was imported.", Severity::Failure);
        return;
    }
    setCurrentFolder(folderOfFile(chosen));
    const std::size_t count = points.size();
    map_->setMeasurements(std::move(points), chosen);
    if (current() == ChartView::Classic)
        choose(ChartView::Map);
    status(QStringLiteral("%1 measured points from %2")
               .arg(count)
               .arg(QFileInfo(QString::fromStdString(chosen)).fileName()));
}

map::MapPicture ChartViews::savedPicture() const
{
    // The window's map is drawn at 96 dpi of its logical pixels: "as shown" is its size.
    const QSizeF shown = QSizeF(map_->size()).expandedTo(QSizeF(1, 1));
    const double aspect = shown.width() / shown.height();
    const double chosen = width_->currentData().toDouble();
    const double widthMm = chosen > 0.0 ? chosen : shown.width() / map::kScreenDpi * map::kMillimetresPerInch;
    return map::MapPicture::ofWidth(widthMm, aspect, dpi_->currentData().toInt());
}

void ChartViews::saveMap()
{
    if (!map_->hasMap()) {
        prompts_->report(&window_, map_->message().toStdString(), Severity::Refusal);
        return;
    }
    const std::string chosen = prompts_->chooseSaveFile(&window_, "Save", currentFolder(), kMapFilter);
    if (chosen.empty())
        return;
    const QString path = withSuffixOf(chosen);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const map::MapScene scene = map_->scene();
    const std::string target = path.toStdString();
    const map::MapPicture picture = savedPicture();
    Status written;
    if (suffix == QStringLiteral("svg"))
        written = map::writeMapSvg(scene, target, picture);
    else if (suffix == QStringLiteral("pdf"))
        written = map::writeMapPdf({scene}, target, picture);
    else if (suffix == QStringLiteral("bmp"))
        written = map::writeMapBmp(scene, target, picture);
    else if (suffix == QStringLiteral("png"))
        written = map::writeMapPng(scene, target, picture);
    else
        written = Status::failure("Cannot save " + target + ": the map is saved as .png, .bmp, .svg or .pdf");
    if (!written) {
        prompts_->report(&window_, written.message(), Severity::Failure);
        return;
    }
    setCurrentFolder(folderOfFile(target));
}

Status ChartViews::printMapOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure("The printer could not be started; nothing was printed.");
    // Across the page's width in the window's aspect, at the top: the drawing carries its title.
    const QRectF page = QRectF(painter.viewport());
    const QSizeF shown = QSizeF(map_->size()).expandedTo(QSizeF(1, 1));
    const double scale = std::min(page.width() / shown.width(), page.height() / shown.height());
    const QRectF target(page.left(), page.top(), shown.width() * scale, shown.height() * scale);
    map::drawMap(painter, map_->scene(), map::layoutMap(map_->scene(), target, printer.resolution()));
    if (!painter.end())
        return Status::failure("The printer did not accept the page.");
    return Status::success();
}

void ChartViews::printMap()
{
    if (!map_->hasMap()) {
        prompts_->report(&window_, map_->message().toStdString(), Severity::Refusal);
        return;
    }
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        if (!prompts_->ask(&window_, "No printer is configured, so the map cannot be printed. "
                                     "Save it as a PDF file instead?"))
            return;
        const std::string chosen =
            prompts_->chooseSaveFile(&window_, "Save as PDF", currentFolder(), "PDF Files (*.pdf)");
        if (chosen.empty())
            return;
        QString path = QString::fromStdString(chosen);
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        if (Status s = map::writeMapPdf({map_->scene()}, path.toStdString(), savedPicture()); !s) {
            prompts_->report(&window_, s.message(), Severity::Failure);
            return;
        }
        setCurrentFolder(folderOfFile(path.toStdString()));
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(map::mapTitle(map_->scene()));
    if (Status s = printMapOn(printer); !s)
        prompts_->report(&window_, s.message(), Severity::Failure);
}

} // namespace velmora
