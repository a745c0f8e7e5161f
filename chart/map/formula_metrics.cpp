#include "chart/map/formula_metrics.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace velmora::map {

QFont scriptFont(const QFont& font)
{
    QFont smaller = font;
    smaller.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * 0.72))));
    return sharedFont(smaller);
}

QFont sharedFont(const QFont& font)
{
    // A map uses a handful; a few sizes of window, picture and page keep their own.
    constexpr std::size_t kept = 32;
    thread_local std::vector<QFont> fonts;
    for (const QFont& known : fonts)
        if (known == font && known.resolveMask() == font.resolveMask())
            return known;
    if (fonts.size() >= kept)
        fonts.erase(fonts.begin());
    fonts.push_back(font);
    return font;
}

namespace {

// Changed with the fonts installed: widths measured before may no longer hold.
std::atomic<unsigned> fontGeneration{0};

void followFontDatabase()
{
    static std::once_flag connected;
    if (qGuiApp)
        std::call_once(connected, [] {
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++fontGeneration; });
        });
}

// Far more than the texts of a few maps and sizes; a bound on a long session's table.
constexpr std::size_t kMostStrings = 20000;

} // namespace

FormulaMetrics::Table& FormulaMetrics::table()
{
    thread_local Table kept;
    return kept;
}

FormulaMetrics::FormulaMetrics() : table_(table())
{
    followFontDatabase();
    const unsigned generation = fontGeneration.load();
    // Only while no other measure of this thread holds on to a face.
    if (table_.users == 0 && (table_.generation != generation || table_.strings > kMostStrings)) {
        table_.faces.clear();
        table_.strings = 0;
        table_.generation = generation;
    }
    ++table_.users;
}

FormulaMetrics::~FormulaMetrics()
{
    --table_.users;
}

FormulaMetrics::Face& FormulaMetrics::face(const QFont& font)
{
    for (Face& f : table_.faces)
        if (f.font == font)
            return f;
    return table_.faces.emplace_back(font);
}

double FormulaMetrics::advance(Face& face, const std::string& text)
{
    const auto known = face.widths.find(text);
    if (known != face.widths.end())
        return known->second;
    const double width = face.metrics.horizontalAdvance(QString::fromStdString(text));
    face.widths.emplace(text, width);
    ++table_.strings;
    return width;
}

double FormulaMetrics::advance(const QFont& font, const std::string& text)
{
    return advance(face(font), text);
}

double FormulaMetrics::advance(const QFont& font, const QString& text)
{
    return advance(face(font), text.toStdString());
}

const QFont& FormulaMetrics::script(const QFont& font)
{
    Face& line = face(font);
    if (!line.script)
        line.script = &face(scriptFont(font));
    return line.script->font;
}

double FormulaMetrics::width(const std::vector<FormulaRun>& runs, const QFont& font)
{
    Face& line = face(font);
    if (!line.script)
        line.script = &face(scriptFont(font));
    double width = 0.0;
    for (const FormulaRun& run : runs)
        width += advance(run.place == FormulaRun::Place::Line ? line : *line.script, run.text);
    return width;
}

} // namespace velmora::map
