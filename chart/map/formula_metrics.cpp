#include "chart/map/formula_metrics.h"

#include <algorithm>
#include <cmath>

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

FormulaMetrics::Face& FormulaMetrics::face(const QFont& font)
{
    for (Face& f : faces_)
        if (f.font == font)
            return f;
    return faces_.emplace_back(font);
}

double FormulaMetrics::advance(Face& face, const std::string& text)
{
    const auto known = face.widths.find(text);
    if (known != face.widths.end())
        return known->second;
    const double width = face.metrics.horizontalAdvance(QString::fromStdString(text));
    face.widths.emplace(text, width);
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
