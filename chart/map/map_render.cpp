#include "chart/map/map_render.h"

#include "chart/map/formula_metrics.h"
#include "chart/map/map_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace velmora::map {

namespace {

const QColor kBoundaryInk(0, 0, 0);

// Plain widths in device pixels: no cosmetic pen, so every renderer strokes the same.
QPen linePen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style, Qt::FlatCap, Qt::RoundJoin);
    pen.setCosmetic(false);
    return pen;
}

QPen outlinePen(double width, int k)
{
    const QVector<qreal> dashes = outlineDashes(k);
    QPen pen = linePen(lineColour(MapLine::Outline), width, dashes.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

// The widths of the texts drawn, and the font the painter was given last: QPainter::setFont
// resolves its font anew each time, and the next text then looks up its face again.
class Typesetter {
public:
    explicit Typesetter(QPainter& painter) : painter_(painter) {}
    void setFont(const QFont& font)
    {
        if (current_ && current_->isCopyOf(font))
            return;
        painter_.setFont(font);
        current_ = font;
    }
    // After QPainter::restore, which sets back the font of its save.
    void forget() { current_.reset(); }
    FormulaMetrics metrics;

private:
    QPainter& painter_;
    std::optional<QFont> current_;
};

void drawRuns(QPainter& painter, Typesetter& setter, const std::vector<FormulaRun>& runs, const QFont& font, QPointF at)
{
    const QFont& script = setter.metrics.script(font);
    const double px = font.pixelSize();
    for (const FormulaRun& run : runs) {
        const bool line = run.place == FormulaRun::Place::Line;
        const double shift = line ? 0.0 : (run.place == FormulaRun::Place::Below ? 0.28 * px : -0.42 * px);
        const QFont& set = line ? font : script;
        setter.setFont(set);
        painter.drawText(QPointF(at.x(), at.y() + shift), QString::fromStdString(run.text));
        at.rx() += setter.metrics.advance(set, run.text);
    }
}

QPainterPath edgesPath(const std::vector<BoundaryEdge>& edges)
{
    QPainterPath path;
    for (const BoundaryEdge& e : edges) {
        path.moveTo(e.line.p1());
        path.lineTo(e.line.p2());
    }
    return path;
}

// The part of a segment inside a convex polygon (Cyrus–Beck), or nothing.
std::optional<QLineF> insideConvex(const QLineF& line, const QPolygonF& polygon)
{
    const int n = static_cast<int>(polygon.size());
    if (n < 3)
        return std::nullopt;
    QPointF centre;
    for (const QPointF& p : polygon)
        centre += p;
    centre /= n;
    double t0 = 0.0, t1 = 1.0;
    const QPointF d = line.p2() - line.p1();
    for (int i = 0; i < n; ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % n];
        QPointF normal(-(b.y() - a.y()), b.x() - a.x()); // either side; turned inwards below
        if (QPointF::dotProduct(normal, centre - a) < 0)
            normal = -normal;
        const double denominator = QPointF::dotProduct(normal, d);
        const double numerator = QPointF::dotProduct(normal, line.p1() - a);
        if (denominator == 0.0) {
            if (numerator < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = -numerator / denominator;
        if (denominator > 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1)
            return std::nullopt;
    }
    return QLineF(line.pointAt(t0), line.pointAt(t1));
}

// Lines across the fills, each piece in the ink that reads on the fill under it.
void drawAcrossFills(QPainter& painter, const MapScene& scene, const MapLayout& layout, MapLine kind, QPen pen,
                     const std::vector<QLineF>& lines)
{
    for (const pd::Domain& domain : scene.filled().domains) {
        const QPolygonF polygon = layout.devicePolygon(domain.polygon);
        const QRectF bounds = polygon.boundingRect();
        QPainterPath path;
        for (const QLineF& line : lines) {
            // Most lines miss most fills: a system's contours run to thousands of segments.
            if (std::max(line.x1(), line.x2()) < bounds.left() || std::min(line.x1(), line.x2()) > bounds.right()
                || std::max(line.y1(), line.y2()) < bounds.top() || std::min(line.y1(), line.y2()) > bounds.bottom())
                continue;
            if (const auto piece = insideConvex(line, polygon)) {
                path.moveTo(piece->p1());
                path.lineTo(piece->p2());
            }
        }
        if (path.isEmpty())
            continue;
        pen.setColor(inkOver(kind, domainColour(scene, domain)));
        painter.setPen(pen);
        painter.drawPath(path);
    }
}

std::vector<QLineF> linesOf(const std::vector<BoundaryEdge>& edges)
{
    std::vector<QLineF> lines;
    lines.reserve(edges.size());
    for (const BoundaryEdge& e : edges)
        lines.push_back(e.line);
    return lines;
}

void drawFills(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    // A system's fills without anti-aliasing: the pieces a ligand's tiles cut a species into
    // then meet without the faint seam of two blended edges, every edge between two species
    // lies under its boundary line, and the anti-aliased rasterizer costs more than the rest
    // of the fills together.
    const bool aliased = scene.prepared != nullptr;
    if (aliased)
        painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (const pd::Domain& domain : scene.filled().domains) {
        QPainterPath path;
        path.addPolygon(layout.devicePolygon(domain.polygon));
        path.closeSubpath();
        painter.setBrush(domainColour(scene, domain));
        painter.drawPath(path);
    }
    painter.setBrush(Qt::NoBrush);
    if (aliased)
        painter.setRenderHint(QPainter::Antialiasing, true);
}

// The other levels: the boundaries that move with activity, each level in its own dash.
void drawOutlines(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    const auto& levels = scene.result->levels;
    int outline = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (static_cast<int>(l) == scene.filledLevel)
            continue;
        drawAcrossFills(painter, scene, layout, MapLine::Outline, outlinePen(layout.strokes.outline, outline++),
                        linesOf(outlineEdges(scene, layout, static_cast<int>(l))));
    }
}

// A light hatch over a solid that predominates only at an outline level's activity.
void drawOutlineSolids(QPainter& painter, const MapLayout& layout)
{
    const double spacing = 10.0 * layout.unit;
    for (const OutlineSolid& solid : layout.outlineSolids) {
        const QPolygonF polygon = layout.devicePolygon(solid.polygon);
        const QRectF bounds = polygon.boundingRect();
        QPainterPath path;
        for (double x = bounds.left() - bounds.height(); x < bounds.right(); x += spacing)
            if (const auto piece =
                    insideConvex(QLineF(x, bounds.bottom(), x + bounds.height(), bounds.top()), polygon)) {
                path.moveTo(piece->p1());
                path.lineTo(piece->p2());
            }
        painter.setPen(linePen(QColor(90, 90, 90, 120), layout.strokes.outline));
        painter.drawPath(path);
    }
}

QPen tilePen(double width)
{
    QPen pen = linePen(lineColour(MapLine::Tile), width, Qt::CustomDashLine);
    pen.setDashPattern({4.0, 3.0});
    return pen;
}

QPen contourPen(double width)
{
    return linePen(lineColour(MapLine::Contour), width);
}

// A ligand's tile borders: thin, grey and dashed, under the metal's boundaries.
void drawTiles(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    if (!layout.tileLines.empty())
        drawAcrossFills(painter, scene, layout, MapLine::Tile, tilePen(layout.strokes.outline), layout.tileLines);
}

// The points of a polyline that keep it within `tolerance` of itself (Douglas–Peucker): a
// contour traced cell by cell has several points to a pixel along its straight stretches.
std::vector<int> keptPoints(const QPolygonF& line, double tolerance)
{
    const int n = static_cast<int>(line.size());
    if (n < 3) {
        std::vector<int> all(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    std::vector<bool> kept(static_cast<std::size_t>(n), false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<int, int>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const QPointF a = line[first], d = line[last] - a;
        const double length = std::hypot(d.x(), d.y());
        double farthest = -1.0;
        int at = -1;
        for (int k = first + 1; k < last; ++k) {
            const QPointF v = line[k] - a;
            const double off =
                length > 0.0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length : std::hypot(v.x(), v.y());
            if (off > farthest) {
                farthest = off;
                at = k;
            }
        }
        if (at < 0 || farthest <= tolerance)
            continue;
        kept[static_cast<std::size_t>(at)] = true;
        spans.emplace_back(first, at);
        spans.emplace_back(at, last);
    }
    std::vector<int> points;
    for (int k = 0; k < n; ++k)
        if (kept[static_cast<std::size_t>(k)])
            points.push_back(k);
    return points;
}

// Well under a pixel: the line drawn is the traced one to the eye.
constexpr double kContourTolerance = 0.1;

void drawContours(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    std::vector<QLineF> lines;
    for (const MapLayout::ContourLine& contour : layout.contours) {
        const std::vector<int> kept = keptPoints(contour.line, kContourTolerance);
        for (std::size_t k = 0; k + 1 < kept.size(); ++k)
            lines.emplace_back(contour.line[kept[k]], contour.line[kept[k + 1]]);
    }
    if (!lines.empty())
        drawAcrossFills(painter, scene, layout, MapLine::Contour, contourPen(layout.strokes.outline), lines);
}

const QColor kCorrosionHatch(190, 75, 60);

// A region's fill; corrosion also hatched, so that it reads in grey print.
void fillRegion(QPainter& painter, const MapLayout& layout, const QPainterPath& path, systems::CorrosionKind kind)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(corrosionColour(kind));
    painter.drawPath(path);
    painter.setBrush(Qt::NoBrush);
    if (kind != systems::CorrosionKind::Corrosion)
        return;
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    const QRectF bounds = path.boundingRect();
    const double spacing = 8.0 * layout.unit;
    QPainterPath hatch;
    for (double x = bounds.left() - bounds.height(); x < bounds.right(); x += spacing) {
        hatch.moveTo(x, bounds.bottom());
        hatch.lineTo(x + bounds.height(), bounds.top());
    }
    painter.setPen(linePen(kCorrosionHatch, layout.strokes.outline));
    painter.drawPath(hatch);
    painter.restore();
}

QPainterPath ringsPath(const MapLayout& layout, const systems::CorrosionRegion& region)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(layout.devicePolygon(region.outer));
    path.closeSubpath();
    for (const auto& hole : region.holes) {
        path.addPolygon(layout.devicePolygon(hole));
        path.closeSubpath();
    }
    return path;
}

// The corrosion map: its regions filled and outlined, the water lines over them.
void drawCorrosion(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    for (const systems::CorrosionRegion& region : scene.corrosion->regions)
        fillRegion(painter, layout, ringsPath(layout, region), region.kind);
    painter.setPen(linePen(kBoundaryInk, layout.strokes.boundary));
    for (const systems::CorrosionRegion& region : scene.corrosion->regions)
        painter.drawPath(ringsPath(layout, region));
    QPen water = linePen(lineColour(MapLine::Water), layout.strokes.water, Qt::CustomDashLine);
    water.setDashPattern({6.0, 4.0});
    painter.setPen(water);
    for (const QLineF& line : layout.waterLines)
        painter.drawLine(line);
}

void drawReference(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    if (!scene.reference || scene.reference->levels.size() <= static_cast<std::size_t>(scene.filledLevel))
        return;
    const pd::Level& level = scene.reference->levels[static_cast<std::size_t>(scene.filledLevel)];
    drawAcrossFills(painter, scene, layout, MapLine::Reference,
                    linePen(Qt::black, layout.strokes.reference, Qt::DashDotLine),
                    linesOf(boundaryEdges(layout, level)));
}

void drawBoundaries(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    painter.setPen(linePen(kBoundaryInk, layout.strokes.boundary));
    painter.drawPath(edgesPath(boundaryEdges(layout, scene.filled())));
}

void drawWater(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    QPen pen = linePen(Qt::black, layout.strokes.water, Qt::CustomDashLine);
    pen.setDashPattern({6.0, 4.0});
    drawAcrossFills(painter, scene, layout, MapLine::Water, pen, layout.waterLines);
}

void drawAxes(QPainter& painter, const MapLayout& layout)
{
    const double u = layout.unit;
    const QRectF& plot = layout.plot;
    painter.setPen(linePen(Qt::black, layout.strokes.frame));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    const double tickLength = 5.0 * u;
    const QFontMetricsF metrics(layout.tickFont);
    painter.setFont(layout.tickFont);
    QPainterPath ticks;
    for (const Tick& t : layout.phTicks) {
        const double x = layout.toDevice({t.value, layout.window.eMin}).x();
        ticks.moveTo(x, plot.bottom());
        ticks.lineTo(x, plot.bottom() + tickLength);
        painter.drawText(
            QPointF(x - metrics.horizontalAdvance(t.text) / 2, plot.bottom() + tickLength + metrics.ascent()), t.text);
    }
    for (const Tick& t : layout.potentialTicks) {
        const double y = layout.toDevice({layout.window.phMin, t.value}).y();
        ticks.moveTo(plot.left() - tickLength, y);
        ticks.lineTo(plot.left(), y);
        painter.drawText(QPointF(plot.left() - tickLength - 2 * u - metrics.horizontalAdvance(t.text),
                                 y + (metrics.ascent() - metrics.descent()) / 2),
                         t.text);
    }
    painter.drawPath(ticks);

    const double phTitleY = plot.bottom() + tickLength + metrics.height() + 4 * u + metrics.ascent();
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(layout.phTitle) / 2, phTitleY),
                     layout.phTitle);
    // A rotation only: uniform, so strokes and text keep their widths in every renderer.
    painter.save();
    painter.translate(layout.target.left() + 6 * u + metrics.ascent(), plot.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-metrics.horizontalAdvance(layout.potentialTitle) / 2, 0), layout.potentialTitle);
    painter.restore();
}

// A diamond per point with a white rim, so that it reads on any fill; hollow far from the
// map's temperature. A path, not an ellipse: every renderer draws it alike.
void drawPoints(QPainter& painter, const MapLayout& layout)
{
    const double r = layout.pointRadius;
    for (const MapLayout::PointMark& mark : layout.pointMarks) {
        QPainterPath diamond;
        diamond.moveTo(mark.at + QPointF(0, -r));
        diamond.lineTo(mark.at + QPointF(r, 0));
        diamond.lineTo(mark.at + QPointF(0, r));
        diamond.lineTo(mark.at + QPointF(-r, 0));
        diamond.closeSubpath();
        painter.setPen(linePen(Qt::white, 2.2 * layout.strokes.frame));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(diamond);
        painter.setPen(linePen(Qt::black, layout.strokes.frame));
        painter.setBrush(mark.hollow ? QBrush(Qt::white) : QBrush(Qt::black));
        painter.drawPath(diamond);
    }
    painter.setBrush(Qt::NoBrush);
}

void drawLabels(QPainter& painter, Typesetter& setter, const MapLayout& layout)
{
    for (const PlacedLabel& label : layout.labels) {
        const bool large =
            label.kind == PlacedLabel::Kind::Name || (label.kind == PlacedLabel::Kind::Region && !label.smallText);
        QFont font = large ? layout.labelFont : layout.smallFont;
        font.setItalic(label.kind == PlacedLabel::Kind::WaterName || label.kind == PlacedLabel::Kind::BasisName);
        font = sharedFont(font);
        const double r = 3.0 * layout.unit;
        if (label.rotation == 0.0) {
            if (label.halo) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(label.haloColour);
                painter.drawRoundedRect(label.box, r, r);
                painter.setBrush(Qt::NoBrush);
            }
            painter.setPen(label.ink);
            drawRuns(painter, setter, label.runs, font, label.baseline);
            continue;
        }
        painter.save();
        painter.translate(label.centre);
        painter.rotate(label.rotation);
        if (label.halo) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(label.haloColour);
            painter.drawRoundedRect(label.frame, r, r);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(label.ink);
        drawRuns(painter, setter, label.runs, font, label.baseline);
        painter.restore();
        setter.forget();
    }
}

void drawLegend(QPainter& painter, Typesetter& setter, const MapLayout& layout)
{
    const QFontMetricsF& metrics = setter.metrics.of(layout.smallFont);
    const double px = layout.smallFont.pixelSize();
    for (const LegendEntry& entry : layout.legend) {
        // The sample beside the first row of an entry broken over several.
        const double rowHeight = entry.box.height() / static_cast<double>(std::max<std::size_t>(1, entry.rows.size()));
        const double mid = entry.box.top() + rowHeight / 2;
        const double baseline = mid + (metrics.ascent() - metrics.descent()) / 2;
        const QLineF sample(entry.box.left(), mid, entry.box.left() + 2.0 * px, mid);
        switch (entry.sample) {
        case LegendEntry::Sample::Number:
            painter.setPen(Qt::black);
            setter.setFont(layout.smallFont);
            painter.drawText(QPointF(entry.box.left() + 2.0 * px - metrics.horizontalAdvance(entry.mark), baseline),
                             entry.mark);
            break;
        case LegendEntry::Sample::Boundary:
            painter.setPen(linePen(kBoundaryInk, layout.strokes.boundary));
            painter.drawLine(sample);
            break;
        case LegendEntry::Sample::Outline:
            painter.setPen(outlinePen(layout.strokes.outline, entry.outline));
            painter.drawLine(sample);
            break;
        case LegendEntry::Sample::Water: {
            QPen pen = linePen(lineColour(MapLine::Water), layout.strokes.water, Qt::CustomDashLine);
            pen.setDashPattern({6.0, 4.0});
            painter.setPen(pen);
            painter.drawLine(sample);
            break;
        }
        case LegendEntry::Sample::Reference:
            painter.setPen(linePen(lineColour(MapLine::Reference), layout.strokes.reference, Qt::DashDotLine));
            painter.drawLine(sample);
            break;
        case LegendEntry::Sample::Tile:
            painter.setPen(tilePen(layout.strokes.outline));
            painter.drawLine(sample);
            break;
        case LegendEntry::Sample::Contour:
            painter.setPen(contourPen(layout.strokes.outline));
            painter.drawLine(sample);
            break;
        case LegendEntry::Sample::Immunity:
        case LegendEntry::Sample::Passivation:
        case LegendEntry::Sample::Corrosion: {
            const systems::CorrosionKind kind =
                entry.sample == LegendEntry::Sample::Immunity      ? systems::CorrosionKind::Immunity
                : entry.sample == LegendEntry::Sample::Passivation ? systems::CorrosionKind::Passivation
                                                                   : systems::CorrosionKind::Corrosion;
            const QRectF swatch(sample.x1(), mid - 0.45 * px, 2.0 * px, 0.9 * px);
            QPainterPath path;
            path.addRect(swatch);
            fillRegion(painter, layout, path, kind);
            painter.setPen(linePen(kBoundaryInk, layout.strokes.frame));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(swatch);
            break;
        }
        }
        painter.setPen(Qt::black);
        for (std::size_t row = 0; row < entry.rows.size(); ++row)
            drawRuns(painter, setter, entry.rows[row], layout.smallFont,
                     QPointF(entry.box.left() + 2.2 * px + 0.4 * px, baseline + rowHeight * static_cast<double>(row)));
    }
}

} // namespace

void drawMap(QPainter& painter, const MapScene& scene, const QRectF& target)
{
    drawMap(painter, scene, layoutMap(scene, target));
}

void drawMap(QPainter& painter, const MapScene& scene, const MapLayout& layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(layout.target, Qt::white);
    if (scene.corrosion) {
        drawCorrosion(painter, scene, layout);
    } else {
        drawFills(painter, scene, layout);
        drawOutlineSolids(painter, layout);
        drawTiles(painter, scene, layout);
        drawOutlines(painter, scene, layout);
        drawReference(painter, scene, layout);
        drawBoundaries(painter, scene, layout);
        drawWater(painter, scene, layout);
        drawContours(painter, scene, layout);
    }
    drawAxes(painter, layout);
    drawPoints(painter, layout);
    Typesetter setter(painter);
    drawLabels(painter, setter, layout);
    painter.setPen(Qt::black);
    drawRuns(painter, setter, layout.titleRuns, layout.titleFont, layout.titleBaseline);
    drawLegend(painter, setter, layout);
    painter.restore();
}

void drawMapMessage(QPainter& painter, const QRectF& target, const QString& message)
{
    painter.save();
    painter.fillRect(target, Qt::white);
    QFont font;
    font.setPixelSize(std::max(12, static_cast<int>(std::min(target.width(), target.height()) / 40)));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(target.adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, message);
    painter.restore();
}

} // namespace velmora::map
