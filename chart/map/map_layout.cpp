#include "chart/map/map_layout.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "chart/map/formula_metrics.h"
#include "chart/map/map_colours.h"

namespace velmora::map {

namespace {

const QString kMinus = QStringLiteral("\u2212");

// Of the window's width or height: far below any edge the engine keeps, far above the
// rounding of a clipped vertex.
constexpr double kSeamTolerance = 1e-7;

QFont mapFont(double pixels, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return sharedFont(font);
}

// A step of 1, 2 or 5 times a power of ten giving about `count` intervals.
double niceStep(double range, int count)
{
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * 0.999)
            return m * power;
    return 10.0 * power;
}

std::vector<Tick> ticksOf(double low, double high, double step, int minimumDecimals)
{
    std::vector<Tick> ticks;
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + 1e-9 * step; v += step) {
        const double value = std::abs(v) < step * 1e-6 ? 0.0 : v;
        QString text = tickText(value, step);
        if (minimumDecimals > 0 && !text.contains('.'))
            text += QStringLiteral(".0");
        ticks.push_back({value, text});
    }
    return ticks;
}

std::vector<FormulaRun> plain(const QString& text)
{
    return {{text.toStdString(), FormulaRun::Place::Line}};
}

// The box of runs set at `baseline`: from the superscripts' top to the subscripts' bottom.
QRectF runsBox(FormulaMetrics& metrics, const std::vector<FormulaRun>& runs, const QFont& font, const QPointF& baseline,
               double pad, double width)
{
    const QFontMetricsF& line = metrics.of(font);
    // Room for raised or lowered runs only where there are some: "Al" needs none, and a box
    // taller than its text turns a wide flat domain's label upright.
    const auto has = [&](FormulaRun::Place place) {
        return std::any_of(runs.begin(), runs.end(), [&](const FormulaRun& r) { return r.place == place; });
    };
    const double above = line.ascent() + (has(FormulaRun::Place::Above) ? 0.15 * font.pixelSize() : 0.0);
    const double below = line.descent() + (has(FormulaRun::Place::Below) ? 0.2 * font.pixelSize() : 0.0);
    return QRectF(baseline.x() - pad, baseline.y() - above - pad, width + 2 * pad, above + below + 2 * pad);
}

// A convex domain holds a label when it holds the label's corners.
bool insideConvex(const QPolygonF& polygon, const QPolygonF& shape)
{
    return std::all_of(shape.begin(), shape.end(),
                       [&](const QPointF& corner) { return polygon.containsPoint(corner, Qt::OddEvenFill); });
}

bool insideConvex(const QPolygonF& polygon, const QRectF& box)
{
    for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        if (!polygon.containsPoint(corner, Qt::OddEvenFill))
            return false;
    return true;
}

bool crosses(const QLineF& line, const QPolygonF& shape)
{
    if (shape.containsPoint(line.p1(), Qt::OddEvenFill) || shape.containsPoint(line.p2(), Qt::OddEvenFill))
        return true;
    for (int i = 0; i + 1 < shape.size(); ++i)
        if (line.intersects(QLineF(shape[i], shape[i + 1]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

bool crossesAny(const std::vector<QLineF>& lines, const QPolygonF& shape)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QLineF& line) { return crosses(line, shape); });
}

// A flat box without building its polygon: the layout asks this many thousand times.
bool crosses(const QLineF& line, const QRectF& box)
{
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF sides[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& side : sides)
        if (line.intersects(side, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

bool crossesAny(const std::vector<QLineF>& lines, const QRectF& box)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QLineF& line) { return crosses(line, box); });
}

bool overlapsAny(const std::vector<PlacedLabel>& labels, const QRectF& box)
{
    return std::any_of(labels.begin(), labels.end(), [&](const PlacedLabel& l) {
        if (!l.box.intersects(box))
            return false;
        return l.rotation == 0.0 || l.shape.intersects(QPolygonF(box));
    });
}

// Liang–Barsky: the part of a segment inside the box, or nothing.
std::optional<QLineF> clipped(const QLineF& line, const QRectF& box)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = line.dx(), dy = line.dy();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {line.x1() - box.left(), box.right() - line.x1(), line.y1() - box.top(),
                        box.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return std::nullopt;
    return QLineF(line.pointAt(t0), line.pointAt(t1));
}

// Centres to try for a label: the pole first, then points spread over the pieces, nearest first.
std::vector<QPointF> candidateCentres(const std::vector<QPolygonF>& pieces, const QPointF& pole)
{
    constexpr int steps = 14;
    // Each point's distance measured once, not at every comparison of the sort.
    std::vector<std::pair<double, QPointF>> spread;
    for (const QPolygonF& polygon : pieces) {
        const QRectF bounds = polygon.boundingRect();
        for (int i = 1; i < steps; ++i)
            for (int j = 1; j < steps; ++j) {
                const QPointF p(bounds.left() + bounds.width() * i / steps, bounds.top() + bounds.height() * j / steps);
                if (polygon.containsPoint(p, Qt::OddEvenFill))
                    spread.emplace_back(QLineF(p, pole).length(), p);
            }
    }
    std::sort(spread.begin(), spread.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QPointF> centres;
    centres.reserve(spread.size() + 1);
    centres.push_back(pole);
    for (const auto& [distance, p] : spread)
        centres.push_back(p);
    return centres;
}

// The centres of candidateCentres, the spread worked out only when a label is tried past its
// pole: most names fit there, and the spread is a few hundred points tested and sorted.
class Centres {
public:
    Centres(std::vector<QPolygonF> pieces, const QPointF& pole) : pieces_(std::move(pieces)), centres_{pole} {}

    struct End {};
    struct Iterator {
        Centres* centres;
        std::size_t k;
        const QPointF& operator*() const { return centres->centres_[k]; }
        Iterator& operator++()
        {
            if (++k == 1)
                centres->spread();
            return *this;
        }
        bool operator!=(End) const { return k < centres->centres_.size(); }
    };
    Iterator begin() { return {this, 0}; }
    End end() const { return {}; }

private:
    void spread()
    {
        if (!spread_)
            centres_ = candidateCentres(pieces_, centres_.front());
        spread_ = true;
    }

    std::vector<QPolygonF> pieces_;
    std::vector<QPointF> centres_;
    bool spread_ = false;
};

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Where the line through `from` along `direction` enters and leaves a convex polygon, in
// multiples of `direction`; none when it misses it.
std::optional<std::pair<double, double>> chordOf(const QPolygonF& polygon, const QPointF& from,
                                                 const QPointF& direction)
{
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], edge = polygon[(i + 1) % polygon.size()] - a;
        const double denominator = cross(direction, edge);
        if (std::abs(denominator) < 1e-12)
            continue;
        const double t = cross(a - from, edge) / denominator;
        const double u = cross(a - from, direction) / denominator;
        if (u >= -1e-9 && u <= 1 + 1e-9) {
            low = std::min(low, t);
            high = std::max(high, t);
        }
    }
    if (!(low < high))
        return std::nullopt;
    return std::make_pair(low, high);
}

// A domain long in a slanted direction: the turn of its long axis and the places on its
// midline, the middle first.
struct Band {
    double rotation = 0.0; // degrees, as QPainter::rotate takes them
    QPointF centre;
    std::vector<QPointF> midline;
};

// Where a line through `from` crosses a region of convex pieces: the pieces' chords joined
// where they meet, the one holding `from`; none when it holds no piece there.
std::optional<std::pair<double, double>> chordOf(const std::vector<QPolygonF>& pieces, const QPointF& from,
                                                 const QPointF& direction)
{
    std::vector<std::pair<double, double>> chords;
    for (const QPolygonF& piece : pieces)
        if (const auto chord = chordOf(piece, from, direction))
            chords.push_back(*chord);
    std::sort(chords.begin(), chords.end());
    std::optional<std::pair<double, double>> joined;
    for (const auto& chord : chords) {
        if (joined && chord.first <= joined->second + 1e-6) {
            joined->second = std::max(joined->second, chord.second);
            continue;
        }
        if (joined && joined->first <= 0.0 && joined->second >= 0.0)
            break;
        joined = chord;
    }
    if (!joined || joined->first > 1e-9 || joined->second < -1e-9)
        return std::nullopt;
    return joined;
}

std::optional<Band> bandOf(const std::vector<QPolygonF>& pieces)
{
    // The pieces' area moments, which add, give the region's centroid and long axis.
    double area = 0, cx = 0, cy = 0, xx = 0, yy = 0, xy = 0;
    for (const QPolygonF& polygon : pieces)
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            const double c = cross(a, b);
            area += c / 2;
            cx += (a.x() + b.x()) * c / 6;
            cy += (a.y() + b.y()) * c / 6;
            xx += (a.x() * a.x() + a.x() * b.x() + b.x() * b.x()) * c / 12;
            yy += (a.y() * a.y() + a.y() * b.y() + b.y() * b.y()) * c / 12;
            xy += (a.x() * b.y() + 2 * a.x() * a.y() + 2 * b.x() * b.y() + b.x() * a.y()) * c / 24;
        }
    if (std::abs(area) < 1.0)
        return std::nullopt;
    const QPointF centroid(cx / area, cy / area);
    const double mxx = xx / area - centroid.x() * centroid.x();
    const double myy = yy / area - centroid.y() * centroid.y();
    const double mxy = xy / area - centroid.x() * centroid.y();
    double angle = 0.5 * std::atan2(2 * mxy, mxx - myy) * 180.0 / M_PI;
    if (angle > 90.0)
        angle -= 180.0;
    if (angle <= -90.0)
        angle += 180.0;
    // Flat and upright labels were tried already; a round domain has no long axis.
    const double spread = std::sqrt((mxx - myy) * (mxx - myy) + 4 * mxy * mxy);
    const double ratio = (mxx + myy + spread) / std::max(1e-12, mxx + myy - spread);
    if (std::abs(angle) < 3.0 || std::abs(angle) > 87.0 || ratio < 2.0)
        return std::nullopt;
    const double radians = angle * M_PI / 180.0;
    const QPointF along(std::cos(radians), std::sin(radians)), across(-along.y(), along.x());
    std::optional<std::pair<double, double>> chord;
    for (const QPolygonF& polygon : pieces)
        if (const auto c = chordOf(polygon, centroid, along))
            chord = chord ? std::make_pair(std::min(chord->first, c->first), std::max(chord->second, c->second)) : *c;
    if (!chord)
        return std::nullopt;
    Band band;
    band.rotation = angle;
    band.centre = centroid;
    constexpr int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        // 0, +1, −1, +2, ... from the middle
        const int offset = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
        const double t = 0.5 + static_cast<double>(offset) / steps;
        const QPointF at = centroid + along * (chord->first + t * (chord->second - chord->first));
        if (const auto width = chordOf(pieces, at, across))
            band.midline.push_back(at + across * ((width->first + width->second) / 2));
    }
    if (band.midline.empty())
        return std::nullopt;
    band.centre = band.midline.front();
    return band;
}

PlacedLabel labelAt(FormulaMetrics& widths, const std::vector<FormulaRun>& runs, const QFont& font,
                    const QPointF& centre, double pad, double rotation = 0.0)
{
    const QFontMetricsF& metrics = widths.of(font);
    const double width = widths.width(runs, font);
    PlacedLabel label;
    label.runs = runs;
    label.centre = centre;
    label.rotation = rotation;
    if (rotation == 0.0) {
        label.baseline = QPointF(centre.x() - width / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2);
        label.box = runsBox(widths, runs, font, label.baseline, pad, width);
        label.shape = QPolygonF(label.box);
        return label;
    }
    // Set about the origin, then turned about the centre.
    label.baseline = QPointF(-width / 2, (metrics.ascent() - metrics.descent()) / 2);
    label.frame = runsBox(widths, runs, font, label.baseline, pad, width);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(rotation);
    label.shape = turn.map(QPolygonF(label.frame));
    label.box = label.shape.boundingRect();
    return label;
}

PlacedLabel moved(const PlacedLabel& label, const QPointF& by)
{
    PlacedLabel out = label;
    out.box.translate(by);
    out.shape.translate(by);
    out.centre += by;
    if (out.rotation == 0.0)
        out.baseline += by;
    return out;
}

PlacedLabel keptInside(const PlacedLabel& label, const QRectF& plot)
{
    const QRectF& box = label.box;
    const QPointF into(std::max(0.0, plot.left() - box.left()) - std::max(0.0, box.right() - plot.right()),
                       std::max(0.0, plot.top() - box.top()) - std::max(0.0, box.bottom() - plot.bottom()));
    return moved(label, into);
}

class LabelPlacer {
public:
    LabelPlacer(const MapScene& scene, MapLayout& layout, FormulaMetrics& metrics, std::vector<QLineF> otherLines)
        : scene_(scene), layout_(layout), metrics_(metrics), otherLines_(std::move(otherLines)),
          filledEdges_(boundaryEdges(layout_, scene_.filled()))
    {
        if (scene_.prepared)
            for (const BoundaryEdge& e : filledEdges_)
                filledLines_.push_back(e.line);
    }

    // Names where they fit; numbers, and legend entries, for the rest: the largest of them
    // as far as the legend stays a few rows, the others counted in one entry.
    void placeDomains()
    {
        const pd::Level& level = scene_.filled();
        regions_ = regionsOf(level, layout_.window);
        std::vector<int> numbered;
        for (std::size_t r = 0; r < regions_.size(); ++r)
            if (!placeName(static_cast<int>(r)))
                numbered.push_back(static_cast<int>(r));
        std::size_t unlisted = 0;
        if (numbered.size() > mostNumberedDomains) {
            std::vector<int> largest = numbered;
            std::stable_sort(largest.begin(), largest.end(),
                             [&](int a, int b) { return regionArea(a) > regionArea(b); });
            largest.resize(mostNumberedDomains);
            std::sort(largest.begin(), largest.end());
            unlisted = numbered.size() - largest.size();
            numbered = std::move(largest);
        }
        int number = 1;
        numberedSlivers_.clear();
        for (int region : numbered)
            for (int d : regions_[static_cast<std::size_t>(region)])
                numberedSlivers_.push_back(layout_.devicePolygon(level.domains[static_cast<std::size_t>(d)].polygon));
        for (int region : numbered)
            placeNumber(region, number++);
        if (unlisted > 0) {
            LegendEntry entry;
            entry.sample = LegendEntry::Sample::Number;
            entry.runs = plain(QStringLiteral("and %1 more domains, too small to name").arg(unlisted));
            layout_.legend.push_back(std::move(entry));
        }
        for (const OutlineSolid& solid : layout_.outlineSolids)
            if (!placeOutlineSolid(solid))
                placeOutlineSolidNumber(solid, number++);
    }

    void placeLevelMarks()
    {
        // The filled level's boundaries that do not move: a mark on one would name a line
        // that is the same at every activity.
        fixedLines_.clear();
        for (const BoundaryEdge& e : filledEdges_)
            if (!movesWithActivity(scene_, e.first, e.second))
                fixedLines_.push_back(e.line);
        const auto& levels = scene_.result->levels;
        for (std::size_t l = 0; l < levels.size(); ++l)
            if (static_cast<int>(l) != scene_.filledLevel)
                placeLevelMark(static_cast<int>(l));
    }

private:
    double pad() const { return 2.0 * layout_.unit; }

    bool placeOutlineSolid(const OutlineSolid& solid)
    {
        const QPolygonF polygon = layout_.devicePolygon(solid.polygon);
        const std::vector<FormulaRun> runs = outlineSolidRuns(solid);
        const QPointF centre = polygon.boundingRect().center();
        const PlacedLabel atCentre = labelAt(metrics_, runs, layout_.smallFont, centre, pad());
        for (const QPointF& at : Centres({polygon}, centre)) {
            PlacedLabel label = moved(atCentre, at - centre);
            if (!insideConvex(polygon, label.box) || overlapsPlaced(label.box) || !layout_.plot.contains(label.box))
                continue;
            label.kind = PlacedLabel::Kind::OutlineSolid;
            label.halo = true;
            label.ink = Qt::black;
            label.haloColour = QColor(255, 255, 255, 220);
            layout_.labels.push_back(std::move(label));
            return true;
        }
        return false;
    }

    void placeOutlineSolidNumber(const OutlineSolid& solid, int number)
    {
        const QPolygonF polygon = layout_.devicePolygon(solid.polygon);
        const std::vector<FormulaRun> runs = plain(QString::number(number));
        const QPointF centre = polygon.boundingRect().center();
        const PlacedLabel atCentre = labelAt(metrics_, runs, layout_.smallFont, centre, pad());
        PlacedLabel chosen = atCentre;
        std::vector<QPointF> centres = candidateCentres({polygon}, centre);
        // Then round it, where every place inside is taken.
        const double step = layout_.smallFont.pixelSize();
        for (int ring = 1; ring <= 6; ++ring)
            for (int k = 0; k < 8; ++k)
                centres.push_back(centre + QPointF(std::cos(k * M_PI / 4), std::sin(k * M_PI / 4)) * step * ring);
        for (const QPointF& at : centres) {
            PlacedLabel label = moved(atCentre, at - centre);
            if (layout_.plot.contains(label.box) && !overlapsPlaced(label.box)) {
                chosen = std::move(label);
                break;
            }
        }
        chosen = keptInside(chosen, layout_.plot);
        chosen.kind = PlacedLabel::Kind::OutlineSolid;
        chosen.halo = true;
        chosen.ink = Qt::black;
        chosen.haloColour = QColor(255, 255, 255, 220);
        layout_.labels.push_back(std::move(chosen));
        LegendEntry entry;
        entry.sample = LegendEntry::Sample::Number;
        entry.mark = QString::number(number);
        entry.runs = outlineSolidRuns(solid);
        layout_.legend.push_back(std::move(entry));
    }

    double regionArea(int region) const
    {
        double area = 0.0;
        for (int d : regions_[static_cast<std::size_t>(region)])
            area += scene_.filled().domains[static_cast<std::size_t>(d)].area;
        return area;
    }

    // Where a region's name is tried first: a single domain's own label, or the point of a
    // region of several pieces farthest from its border.
    QPointF regionPole(int region) const
    {
        const auto& members = regions_[static_cast<std::size_t>(region)];
        const auto& domains = scene_.filled().domains;
        if (members.size() == 1)
            return layout_.toDevice(domains[static_cast<std::size_t>(members.front())].label);
        return layout_.toDevice(pd::regionPole(domains, members, layout_.window));
    }

    // The region's largest piece, where its name or number is tried first.
    int largestPiece(int region) const
    {
        const auto& members = regions_[static_cast<std::size_t>(region)];
        const auto& domains = scene_.filled().domains;
        return *std::max_element(members.begin(), members.end(), [&](int a, int b) {
            return domains[static_cast<std::size_t>(a)].area < domains[static_cast<std::size_t>(b)].area;
        });
    }

    // Inside a region of several pieces: every corner in one of them and no boundary of
    // another species across the box.
    bool insideRegion(const std::vector<QPolygonF>& pieces, const std::vector<QLineF>& border,
                      const QPolygonF& shape) const
    {
        if (pieces.size() == 1)
            return insideConvex(pieces.front(), shape);
        for (const QPointF& corner : shape)
            if (std::none_of(pieces.begin(), pieces.end(),
                             [&](const QPolygonF& p) { return p.containsPoint(corner, Qt::OddEvenFill); }))
                return false;
        return !crossesAny(border, shape);
    }

    bool placeName(int region)
    {
        const auto& members = regions_[static_cast<std::size_t>(region)];
        const int index = largestPiece(region);
        const pd::Domain& domain = scene_.filled().domains[static_cast<std::size_t>(index)];
        std::vector<QPolygonF> pieces;
        QRectF bounds;
        for (int d : members) {
            pieces.push_back(layout_.devicePolygon(scene_.filled().domains[static_cast<std::size_t>(d)].polygon));
            bounds = bounds.isNull() ? pieces.back().boundingRect() : bounds.united(pieces.back().boundingRect());
        }
        std::vector<QLineF> border;
        if (pieces.size() > 1)
            for (const BoundaryEdge& e : filledEdges_)
                if (e.first == domain.participant || e.second == domain.participant)
                    border.push_back(e.line);
        const std::vector<FormulaRun> runs = formulaRuns(domain.species);
        const QPointF pole = regionPole(region);
        Centres spread(pieces, pole);
        for (double rotation : {0.0, -90.0}) {
            // Measured once; the other places are the same label moved.
            const PlacedLabel atPole = labelAt(metrics_, runs, layout_.labelFont, pole, pad(), rotation);
            if (atPole.box.width() > bounds.width() || atPole.box.height() > bounds.height())
                continue;
            if (placeNameAt(atPole, spread, pieces, border, index))
                return true;
        }
        // Along a slanted band: turned to its long axis, on the band's midline.
        const std::optional<Band> band = bandOf(pieces);
        if (!band)
            return false;
        const PlacedLabel along = labelAt(metrics_, runs, layout_.labelFont, band->centre, pad(), band->rotation);
        return placeNameAt(along, band->midline, pieces, border, index);
    }

    bool placeNameAt(const PlacedLabel& first, Centres& centres, const std::vector<QPolygonF>& pieces,
                     const std::vector<QLineF>& border, int index)
    {
        std::optional<PlacedLabel> crossed;
        for (const QPointF& at : centres)
            if (tryName(first, at, pieces, border, index, crossed))
                return true;
        return placeCrossed(crossed, index);
    }

    // The first of the centres where the label lies inside its region clear of the others,
    // preferring one off the water lines.
    bool placeNameAt(const PlacedLabel& first, const std::vector<QPointF>& centres,
                     const std::vector<QPolygonF>& pieces, const std::vector<QLineF>& border, int index)
    {
        std::optional<PlacedLabel> crossed;
        for (const QPointF& at : centres)
            if (tryName(first, at, pieces, border, index, crossed))
                return true;
        return placeCrossed(crossed, index);
    }

    // Placed at `at` where it lies inside its region clear of the others and off the water
    // lines; kept in `crossed`, the first such place across a water line, else.
    bool tryName(const PlacedLabel& first, const QPointF& at, const std::vector<QPolygonF>& pieces,
                 const std::vector<QLineF>& border, int index, std::optional<PlacedLabel>& crossed)
    {
        PlacedLabel label = moved(first, at - first.centre);
        if (!insideRegion(pieces, border, label.shape) || overlapsPlaced(label))
            return false;
        if (!crossesAny(layout_.waterLines, label.shape)) {
            add(std::move(label), PlacedLabel::Kind::Name, index);
            return true;
        }
        if (!crossed)
            crossed = std::move(label);
        return false;
    }

    bool placeCrossed(std::optional<PlacedLabel>& crossed, int index)
    {
        if (!crossed)
            return false;
        add(std::move(*crossed), PlacedLabel::Kind::Name, index);
        return true;
    }

    void placeNumber(int region, int number)
    {
        const int index = largestPiece(region);
        const pd::Domain& domain = scene_.filled().domains[static_cast<std::size_t>(index)];
        const QPointF pole = layout_.toDevice(domain.label);
        const std::vector<FormulaRun> runs = plain(QString::number(number));
        const double step = layout_.smallFont.pixelSize();
        PlacedLabel chosen = labelAt(metrics_, runs, layout_.smallFont, pole, pad());
        // Inside its sliver where some of the fill shows round it, the pole first; else beside
        // it, so as not to hide what it names.
        const QPolygonF polygon = layout_.devicePolygon(domain.polygon);
        const double margin = 0.15 * step;
        bool fits = false;
        for (const QPointF& at : Centres({polygon}, pole)) {
            PlacedLabel inside = moved(chosen, at - pole);
            if (insideConvex(polygon, inside.box.adjusted(-margin, -margin, margin, margin))
                && !overlapsPlaced(inside.box)) {
                chosen = std::move(inside);
                fits = true;
                break;
            }
        }
        // Beside its own sliver, a number keeps off the other numbered ones too.
        const auto blocked = [&](const QRectF& box) {
            const QPolygonF shape(box);
            return overlapsPlaced(box)
                   || (!fits
                       && std::any_of(numberedSlivers_.begin(), numberedSlivers_.end(),
                                      [&](const QPolygonF& sliver) { return sliver.intersects(shape); }));
        };
        for (int ring = 1; ring <= 6 && blocked(chosen.box); ++ring)
            for (int k = 0; k < 8; ++k) {
                const double angle = k * M_PI / 4;
                PlacedLabel moved = labelAt(metrics_, runs, layout_.smallFont,
                                            pole + QPointF(std::cos(angle), std::sin(angle)) * step * ring, pad());
                if (layout_.plot.contains(moved.box) && !blocked(moved.box)) {
                    chosen = std::move(moved);
                    break;
                }
            }
        // Inside the plot, whatever the ring found: a number at the window's edge stays on it.
        chosen = keptInside(chosen, layout_.plot);
        add(std::move(chosen), PlacedLabel::Kind::Number, index);
        LegendEntry entry;
        entry.sample = LegendEntry::Sample::Number;
        entry.mark = QString::number(number);
        entry.runs = formulaRuns(domain.species);
        layout_.legend.push_back(std::move(entry));
    }

public:
    // Each ligand tile's basis species, small, somewhere in the tile clear of the names.
    void placeBasisNames()
    {
        if (!scene_.prepared || !scene_.systemResult)
            return;
        const auto& tiles = scene_.systemResult->tiles;
        for (std::size_t l = 0; l < tiles.size() && l < scene_.prepared->basis.size(); ++l)
            for (const systems::Tile& tile : tiles[l]) {
                const auto& basis = scene_.prepared->basis[l];
                if (tile.basis < 0 || static_cast<std::size_t>(tile.basis) >= basis.size())
                    continue;
                const std::string& name =
                    scene_.prepared->input
                        .species[static_cast<std::size_t>(basis[static_cast<std::size_t>(tile.basis)].species)]
                        .name;
                placeSmallIn(layout_.devicePolygon(tile.polygon), formulaRuns(name), PlacedLabel::Kind::BasisName);
            }
    }

    // Each contour's log S once, on its longest line, clear of every other label.
    void placeContourMarks()
    {
        for (const MapLayout::ContourLine& contour : layout_.contours) {
            if (contour.line.size() < 2)
                continue;
            const std::vector<FormulaRun> runs = plain(activityText(contour.logSolubility));
            for (double t : {0.5, 0.3, 0.7, 0.15, 0.85}) {
                const int k = std::clamp(static_cast<int>(t * (contour.line.size() - 1)), 0,
                                         static_cast<int>(contour.line.size()) - 2);
                const QPointF at = (contour.line[k] + contour.line[k + 1]) / 2;
                PlacedLabel label = labelAt(metrics_, runs, layout_.smallFont, at, pad() / 2);
                if (!layout_.plot.contains(label.box) || overlapsPlaced(label.box))
                    continue;
                label.kind = PlacedLabel::Kind::ContourMark;
                label.halo = true;
                label.ink = lineColour(MapLine::Contour);
                label.haloColour = QColor(255, 255, 255, 220);
                layout_.labels.push_back(std::move(label));
                break;
            }
        }
    }

    // Each measured point's label beside its mark, off the other labels and marks; a label
    // with no room is left out (the mark stays).
    void placePointNames()
    {
        if (!scene_.points)
            return;
        const double r = layout_.pointRadius;
        std::vector<QRectF> marks;
        for (const MapLayout::PointMark& mark : layout_.pointMarks)
            marks.push_back(QRectF(mark.at - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        for (std::size_t k = 0; k < scene_.points->size(); ++k) {
            const pd::PointOnMap& point = (*scene_.points)[k];
            const QPointF at = layout_.toDevice({point.ph, point.e});
            if (!layout_.plot.contains(at) || point.label.empty())
                continue;
            const std::vector<FormulaRun> runs = plain(QString::fromStdString(point.label));
            const PlacedLabel centred = labelAt(metrics_, runs, layout_.smallFont, at, pad() / 2);
            const double w = centred.box.width() / 2 + 1.5 * r, h = centred.box.height() / 2 + 1.5 * r;
            for (const QPointF& offset : {QPointF(w, 0), QPointF(-w, 0), QPointF(0, -h), QPointF(0, h), QPointF(w, -h),
                                          QPointF(-w, -h), QPointF(w, h), QPointF(-w, h)}) {
                PlacedLabel label = moved(centred, offset);
                if (!layout_.plot.contains(label.box) || overlapsPlaced(label.box)
                    || std::any_of(marks.begin(), marks.end(),
                                   [&](const QRectF& m) { return m.intersects(label.box); }))
                    continue;
                label.kind = PlacedLabel::Kind::PointName;
                label.domain = static_cast<int>(k);
                label.halo = true;
                label.ink = Qt::black;
                label.haloColour = QColor(255, 255, 255, 220);
                layout_.labels.push_back(std::move(label));
                break;
            }
        }
    }

private:
    bool placeSmallIn(const QPolygonF& polygon, const std::vector<FormulaRun>& runs, PlacedLabel::Kind kind)
    {
        if (polygon.size() < 3)
            return false;
        const QPointF centre = polygon.boundingRect().center();
        const PlacedLabel atCentre = labelAt(metrics_, runs, layout_.smallFont, centre, pad() / 2);
        std::optional<PlacedLabel> onLine;
        for (const QPointF& at : Centres({polygon}, centre)) {
            PlacedLabel label = moved(atCentre, at - centre);
            if (!insideConvex(polygon, label.box) || overlapsPlaced(label.box) || !layout_.plot.contains(label.box))
                continue;
            if (crossesAny(layout_.waterLines, label.box) || crossesAny(filledLines_, label.box)) {
                if (!onLine)
                    onLine = std::move(label);
                continue;
            }
            onLine = std::move(label);
            break;
        }
        if (!onLine)
            return false;
        onLine->kind = kind;
        onLine->halo = true;
        onLine->ink = QColor(70, 70, 70);
        onLine->haloColour = QColor(255, 255, 255, 190);
        layout_.labels.push_back(std::move(*onLine));
        return true;
    }

    // The log a of an outline level on a line of its own in each domain of that level it
    // bounds, off names (by a clear gap, so that "-4" never reads as a charge), off the
    // boundaries that do not move with activity and off the other marks.
    void placeLevelMark(int levelIndex)
    {
        const pd::Level& level = scene_.result->levels[static_cast<std::size_t>(levelIndex)];
        const std::vector<BoundaryEdge> edges = outlineEdges(scene_, layout_, levelIndex);
        if (edges.empty())
            return;
        const std::vector<FormulaRun> runs = plain(activityText(level.logActivity));
        const double clearance = 0.6 * layout_.smallFont.pixelSize();
        std::vector<bool> marked(edges.size(), false);
        for (const pd::Domain& domain : level.domains) {
            // This domain's moving edges, longest first.
            std::vector<std::size_t> own;
            for (std::size_t e = 0; e < edges.size(); ++e)
                if (edges[e].first == domain.participant || edges[e].second == domain.participant)
                    own.push_back(e);
            if (own.empty()
                || std::any_of(own.begin(), own.end(), [&](std::size_t e) { return static_cast<bool>(marked[e]); }))
                continue;
            std::sort(own.begin(), own.end(),
                      [&](std::size_t a, std::size_t b) { return edges[a].line.length() > edges[b].line.length(); });
            for (std::size_t e : own)
                if (placeMarkOn(edges[e].line, runs, clearance, levelIndex)) {
                    marked[e] = true;
                    break;
                }
        }
    }

    bool placeMarkOn(const QLineF& line, const std::vector<FormulaRun>& runs, double clearance, int levelIndex)
    {
        for (double t : {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9}) {
            PlacedLabel label = labelAt(metrics_, runs, layout_.smallFont, line.pointAt(t), pad() / 2);
            if (line.length() < label.box.width() && line.length() < label.box.height())
                return false;
            const QRectF clear = label.box.adjusted(-clearance, -clearance, clearance, clearance);
            if (!layout_.plot.contains(label.box) || overlapsPlaced(clear) || crossesAny(fixedLines_, label.box))
                continue;
            label.kind = PlacedLabel::Kind::LevelMark;
            label.domain = levelIndex;
            label.halo = true;
            label.ink = QColor(40, 40, 40);
            label.haloColour = QColor(255, 255, 255, 220);
            layout_.labels.push_back(std::move(label));
            return true;
        }
        return false;
    }

    // As overlapsAny over the labels placed so far, over a copy of their boxes kept beside
    // them: the labels are large, and the layout asks this hundreds of thousands of times.
    bool overlapsPlaced(const QRectF& box)
    {
        const std::vector<PlacedLabel>& labels = layout_.labels;
        return anyNear(box, [&](std::size_t k) {
            return meet(boxes_[k].box, box) && (!boxes_[k].turned || labels[k].shape.intersects(QPolygonF(box)));
        });
    }

    // Boxes decide between two flat labels; a turned one is compared by its own corners, since
    // its bounding box holds much that it does not cover.
    bool overlapsPlaced(const PlacedLabel& label)
    {
        const std::vector<PlacedLabel>& labels = layout_.labels;
        const bool turned = label.rotation != 0.0;
        return anyNear(label.box, [&](std::size_t k) {
            return meet(boxes_[k].box, label.box)
                   && ((!boxes_[k].turned && !turned) || labels[k].shape.intersects(label.shape));
        });
    }

    // Whether `hit` holds for a placed label in a cell of the grid that `box` covers: every
    // label whose box meets `box` shares a cell with it.
    template <class Hit> bool anyNear(const QRectF& box, Hit hit)
    {
        syncBoxes();
        ++visit_;
        const auto [x0, x1, y0, y1] = cellsOf(box);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (std::size_t k : cells_[static_cast<std::size_t>(y * kGrid + x)]) {
                    if (visited_[k] == visit_)
                        continue;
                    visited_[k] = visit_;
                    if (hit(k))
                        return true;
                }
        return false;
    }

    // The cells a box covers, those beyond the target counted in the grid's edge cells: clamped
    // alike, two boxes that meet still share one.
    std::array<int, 4> cellsOf(const QRectF& box) const
    {
        const QRectF r = box.normalized();
        const QRectF& t = layout_.target;
        const auto cell = [](double at, double from, double size) {
            const double k = std::floor((at - from) / size * kGrid);
            return static_cast<int>(std::clamp(std::isfinite(k) ? k : 0.0, 0.0, double{kGrid - 1}));
        };
        // A box that is not finite everywhere is looked at by every query.
        if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top())
            || !std::isfinite(r.bottom()) || !(t.width() > 0.0) || !(t.height() > 0.0))
            return {0, kGrid - 1, 0, kGrid - 1};
        return {cell(r.left(), t.left(), t.width()), cell(r.right(), t.left(), t.width()),
                cell(r.top(), t.top(), t.height()), cell(r.bottom(), t.top(), t.height())};
    }

    // QRectF::intersects, inline.
    static bool meet(const QRectF& a, const QRectF& b)
    {
        double l1 = a.x(), r1 = a.x(), l2 = b.x(), r2 = b.x();
        (a.width() < 0 ? l1 : r1) += a.width();
        (b.width() < 0 ? l2 : r2) += b.width();
        if (l1 == r1 || l2 == r2 || l1 >= r2 || l2 >= r1)
            return false;
        double t1 = a.y(), b1 = a.y(), t2 = b.y(), b2 = b.y();
        (a.height() < 0 ? t1 : b1) += a.height();
        (b.height() < 0 ? t2 : b2) += b.height();
        return !(t1 == b1 || t2 == b2 || t1 >= b2 || t2 >= b1);
    }

    // Labels are only added while a placer works, and the list starts afresh with each one.
    void syncBoxes()
    {
        const std::vector<PlacedLabel>& labels = layout_.labels;
        if (boxes_.size() > labels.size()) {
            boxes_.clear();
            visited_.clear();
            for (auto& cell : cells_)
                cell.clear();
        }
        for (std::size_t k = boxes_.size(); k < labels.size(); ++k) {
            boxes_.push_back({labels[k].box, labels[k].rotation != 0.0});
            visited_.push_back(0);
            const auto [x0, x1, y0, y1] = cellsOf(labels[k].box);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells_[static_cast<std::size_t>(y * kGrid + x)].push_back(k);
        }
    }

    void add(PlacedLabel label, PlacedLabel::Kind kind, int index)
    {
        const pd::Domain& domain = scene_.filled().domains[static_cast<std::size_t>(index)];
        const QColor fill = domainColour(scene_, domain);
        label.kind = kind;
        label.domain = index;
        label.ink = contrastRatio(Qt::white, fill) > contrastRatio(Qt::black, fill) ? Qt::white : Qt::black;
        label.halo = kind == PlacedLabel::Kind::Number || crossesAny(layout_.waterLines, label.shape)
                     || crossesAny(otherLines_, label.shape);
        QColor halo = kind == PlacedLabel::Kind::Number ? QColor(Qt::white) : fill;
        if (kind == PlacedLabel::Kind::Number)
            label.ink = Qt::black;
        halo.setAlpha(215);
        label.haloColour = halo;
        layout_.labels.push_back(std::move(label));
    }

    const MapScene& scene_;
    MapLayout& layout_;
    FormulaMetrics& metrics_;
    std::vector<QLineF> otherLines_;
    std::vector<BoundaryEdge> filledEdges_; // the filled level's, seams included: found once
    std::vector<QLineF> fixedLines_;
    std::vector<QLineF> filledLines_;
    std::vector<std::vector<int>> regions_;
    std::vector<QPolygonF> numberedSlivers_;
    struct PlacedBox {
        QRectF box;
        bool turned = false;
    };
    std::vector<PlacedBox> boxes_; // of layout_.labels, in step with them
    // The labels by the cells of a kGrid by kGrid grid over the target that their boxes cover.
    static constexpr int kGrid = 16;
    std::array<std::vector<std::size_t>, kGrid * kGrid> cells_;
    std::vector<unsigned> visited_; // by label: the query that last looked at it
    unsigned visit_ = 0;
};

// "a" and "b" above the right end of their lines, placed first so that names keep off them,
// in the water ink that reads on the fill under them.
void placeWaterNames(const MapScene& scene, MapLayout& layout, FormulaMetrics& metrics)
{
    const char* names[] = {"a", "b"};
    const double px = layout.smallFont.pixelSize();
    for (std::size_t i = 0; i < layout.waterLines.size() && i < 2; ++i) {
        const QLineF& line = layout.waterLines[i];
        const QPointF end = line.x2() > line.x1() ? line.p2() : line.p1();
        PlacedLabel label = labelAt(metrics, plain(QString::fromLatin1(names[i])), layout.smallFont,
                                    end + QPointF(-0.8 * px, -0.8 * px), 1.0 * layout.unit);
        label = keptInside(label, layout.plot);
        label.kind = PlacedLabel::Kind::WaterName;
        QColor fill = Qt::white;
        if (scene.corrosion) {
            const pd::Point at = layout.toChart(label.centre);
            for (const systems::CorrosionRegion& region : scene.corrosion->regions)
                if (systems::regionContains(region, at.ph, at.e))
                    fill = corrosionColour(region.kind);
        } else {
            for (const pd::Domain& d : scene.filled().domains)
                if (layout.devicePolygon(d.polygon).containsPoint(label.centre, Qt::OddEvenFill))
                    fill = domainColour(scene, d);
        }
        label.ink = inkOver(MapLine::Water, fill);
        layout.labels.push_back(std::move(label));
    }
}

// A system's ligand tile borders (each shared edge once) and solubility contours, in the plot.
void placeSystemLines(const MapScene& scene, MapLayout& layout)
{
    layout.tileLines.clear();
    layout.contours.clear();
    const pd::Window& w = layout.window;
    const auto onBorder = [&](const pd::Point& p, const pd::Point& q) {
        const double tp = kSeamTolerance * w.width(), te = kSeamTolerance * w.height();
        return (std::abs(p.ph - q.ph) < tp && (std::abs(p.ph - w.phMin) < tp || std::abs(p.ph - w.phMax) < tp))
               || (std::abs(p.e - q.e) < te && (std::abs(p.e - w.eMin) < te || std::abs(p.e - w.eMax) < te));
    };
    if (scene.systemResult)
        for (const std::vector<systems::Tile>& tiling : scene.systemResult->tiles)
            for (const systems::Tile& tile : tiling)
                for (std::size_t k = 0; k < tile.polygon.size(); ++k) {
                    const pd::Point& p = tile.polygon[k];
                    const pd::Point& q = tile.polygon[(k + 1) % tile.polygon.size()];
                    // The neighbour runs the shared edge the other way round: drawn from one side only.
                    if (onBorder(p, q) || std::make_pair(p.ph, p.e) > std::make_pair(q.ph, q.e))
                        continue;
                    if (auto part = clipped(QLineF(layout.toDevice(p), layout.toDevice(q)), layout.plot))
                        layout.tileLines.push_back(*part);
                }
    if (scene.solubility)
        for (const systems::Contour& contour : scene.solubility->contours)
            for (const std::vector<pd::Point>& line : contour.lines) {
                MapLayout::ContourLine drawn{contour.logSolubility, layout.devicePolygon(line)};
                if (drawn.line.size() >= 2)
                    layout.contours.push_back(std::move(drawn));
            }
}

std::vector<FormulaRun> regionRuns(const systems::CorrosionRegion& region)
{
    switch (region.kind) {
    case systems::CorrosionKind::Immunity:
        return plain(QStringLiteral("immunity"));
    case systems::CorrosionKind::Passivation:
        return formulaRuns(region.solidName);
    case systems::CorrosionKind::Corrosion:
        break;
    }
    return plain(QStringLiteral("corrosion"));
}

std::vector<QLineF> ringLines(const MapLayout& layout, const std::vector<pd::Point>& ring)
{
    std::vector<QLineF> lines;
    for (std::size_t k = 0; k < ring.size(); ++k)
        lines.emplace_back(layout.toDevice(ring[k]), layout.toDevice(ring[(k + 1) % ring.size()]));
    return lines;
}

// Each corrosion region named where its name fits: the kind, or the passivating solid; a
// passivated region too small for its solid's name is numbered and listed.
void placeRegionNames(const MapScene& scene, MapLayout& layout, FormulaMetrics& metrics)
{
    const auto& regions = scene.corrosion->regions;
    int number = 1;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const systems::CorrosionRegion& region = regions[r];
        std::vector<QLineF> border = ringLines(layout, region.outer);
        for (const auto& hole : region.holes)
            for (const QLineF& line : ringLines(layout, hole))
                border.push_back(line);
        const QPolygonF outer = layout.devicePolygon(region.outer);
        const QPointF pole = layout.toDevice(region.label);
        const auto inside = [&](const QRectF& box) {
            for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
                const pd::Point at = layout.toChart(corner);
                if (!systems::regionContains(region, at.ph, at.e))
                    return false;
            }
            return !crossesAny(border, box) && !overlapsAny(layout.labels, box) && layout.plot.contains(box);
        };
        const std::vector<FormulaRun> runs = regionRuns(region);
        bool placed = false;
        for (const QFont* font : {&layout.labelFont, &layout.smallFont}) {
            const PlacedLabel atPole = labelAt(metrics, runs, *font, pole, 2.0 * layout.unit);
            for (const QPointF& at : Centres({outer}, pole)) {
                PlacedLabel label = moved(atPole, at - pole);
                if (!inside(label.box))
                    continue;
                label.kind = PlacedLabel::Kind::Region;
                label.domain = static_cast<int>(r);
                label.smallText = font == &layout.smallFont;
                label.ink = Qt::black;
                label.halo = region.kind == systems::CorrosionKind::Corrosion;
                label.haloColour = QColor(255, 255, 255, 220);
                layout.labels.push_back(std::move(label));
                placed = true;
                break;
            }
            if (placed)
                break;
        }
        if (placed || region.kind != systems::CorrosionKind::Passivation)
            continue;
        PlacedLabel label = keptInside(
            labelAt(metrics, plain(QString::number(number)), layout.smallFont, pole, 2.0 * layout.unit), layout.plot);
        label.kind = PlacedLabel::Kind::Region;
        label.domain = static_cast<int>(r);
        label.smallText = true;
        label.ink = Qt::black;
        label.halo = true;
        label.haloColour = QColor(255, 255, 255, 220);
        layout.labels.push_back(std::move(label));
        LegendEntry entry;
        entry.sample = LegendEntry::Sample::Number;
        entry.mark = QString::number(number++);
        entry.runs = formulaRuns(region.solidName);
        layout.legend.push_back(std::move(entry));
    }
}

void addCorrosionKeys(const MapScene& scene, MapLayout& layout)
{
    auto key = [&](LegendEntry::Sample sample, const QString& text) {
        LegendEntry entry;
        entry.sample = sample;
        entry.runs = markedRuns(text.toStdString());
        layout.legend.push_back(std::move(entry));
    };
    key(LegendEntry::Sample::Immunity, QStringLiteral("immunity: the metal stable"));
    key(LegendEntry::Sample::Passivation, QStringLiteral("passivation under the solid named"));
    key(LegendEntry::Sample::Corrosion, QStringLiteral("corrosion: S \u2265 10^{")
                                            + activityText(scene.corrosion->criterion) + QStringLiteral("} mol/kg"));
    if (scene.result->water)
        key(LegendEntry::Sample::Water, QStringLiteral("water: a H_{2}, b O_{2}"));
}

void addLineKeys(const MapScene& scene, MapLayout& layout)
{
    const auto& levels = scene.result->levels;
    auto key = [&](LegendEntry::Sample sample, const QString& text) {
        LegendEntry entry;
        entry.sample = sample;
        entry.runs = markedRuns(text.toStdString());
        layout.legend.push_back(std::move(entry));
    };
    key(LegendEntry::Sample::Boundary, QStringLiteral("log a = ") + activityText(scene.filled().logActivity));
    int outline = 0;
    for (std::size_t l = 0; l < levels.size(); ++l)
        if (static_cast<int>(l) != scene.filledLevel) {
            key(LegendEntry::Sample::Outline, QStringLiteral("log a = ") + activityText(levels[l].logActivity));
            layout.legend.back().outline = outline++;
        }
    if (scene.result->water)
        key(LegendEntry::Sample::Water, QStringLiteral("water: a H_{2}, b O_{2}"));
    if (scene.prepared && !scene.prepared->basis.empty())
        key(LegendEntry::Sample::Tile, QStringLiteral("ligand tiles, basis species named"));
    if (scene.solubility && !scene.solubility->contours.empty())
        key(LegendEntry::Sample::Contour, QStringLiteral("log S, dissolved metal (mol/kg)"));
    if (scene.prepared && !scene.prepared->input.without.empty()) {
        QStringList without;
        for (const std::string& name : scene.prepared->input.without)
            without << QString::fromStdString(name);
        key(LegendEntry::Sample::Number, QStringLiteral("left out: ") + without.join(QStringLiteral(", ")));
    }
    if (scene.reference)
        key(LegendEntry::Sample::Reference, QStringLiteral("25 \u00b0C"));
    if (!scene.result->scaleNote.empty())
        key(LegendEntry::Sample::Number, QString::fromStdString(scene.result->scaleNote));
    if (const std::string note = classicScaleNote(scene); !note.empty())
        key(LegendEntry::Sample::Number, QString::fromStdString(note));
}

// Runs broken after spaces into rows no wider than `width` where the words allow; a sub- or
// superscript stays with the text before it.
std::vector<std::vector<FormulaRun>> wrappedRuns(FormulaMetrics& metrics, const std::vector<FormulaRun>& runs,
                                                 const QFont& font, double width)
{
    std::vector<std::vector<FormulaRun>> words(1);
    const auto append = [&](const std::string& text, FormulaRun::Place place) {
        std::vector<FormulaRun>& word = words.back();
        if (!word.empty() && word.back().place == place)
            word.back().text += text;
        else
            word.push_back({text, place});
    };
    for (const FormulaRun& run : runs) {
        if (run.place != FormulaRun::Place::Line) {
            append(run.text, run.place);
            continue;
        }
        std::size_t from = 0;
        for (std::size_t space = run.text.find(' '); space != std::string::npos; space = run.text.find(' ', from)) {
            append(run.text.substr(from, space + 1 - from), run.place);
            words.emplace_back();
            from = space + 1;
        }
        if (from < run.text.size())
            append(run.text.substr(from), run.place);
    }
    std::vector<std::vector<FormulaRun>> rows(1);
    for (const std::vector<FormulaRun>& word : words) {
        if (word.empty())
            continue;
        std::vector<FormulaRun> longer = rows.back();
        longer.insert(longer.end(), word.begin(), word.end());
        if (!rows.back().empty() && metrics.width(longer, font) > width)
            rows.push_back(word);
        else
            rows.back() = std::move(longer);
    }
    return rows;
}

// Entries flow left to right in rows under the axis title, one wider than the legend broken
// over rows of its own; returns the rows' height.
double flowLegend(MapLayout& layout, FormulaMetrics& metrics, double top, double left, double width)
{
    const double rowHeight = metrics.of(layout.smallFont).height() * 1.35;
    const double sampleWidth = 2.2 * layout.smallFont.pixelSize();
    const double gap = layout.smallFont.pixelSize();
    const double textIndent = sampleWidth + 0.4 * gap;
    double x = left, y = top;
    for (LegendEntry& entry : layout.legend) {
        entry.rows = {entry.runs};
        double w = textIndent + metrics.width(entry.runs, layout.smallFont);
        if (w > width) {
            entry.rows = wrappedRuns(metrics, entry.runs, layout.smallFont, width - textIndent);
            w = 0.0;
            for (const auto& row : entry.rows)
                w = std::max(w, textIndent + metrics.width(row, layout.smallFont));
        }
        if (x > left && (x + w > left + width || entry.rows.size() > 1)) {
            x = left;
            y += rowHeight;
        }
        const double height = rowHeight * static_cast<double>(entry.rows.size());
        entry.box = QRectF(x, y, w, height);
        if (entry.rows.size() > 1) {
            // The next entry starts on a row of its own.
            x = left + width;
            y += height - rowHeight;
        } else {
            x += w + gap;
        }
    }
    return layout.legend.empty() ? 0.0 : y + rowHeight - top;
}

} // namespace

std::vector<OutlineSolid> outlineSolidsOf(const MapScene& scene)
{
    std::vector<OutlineSolid> solids;
    const auto& filled = scene.filled().domains;
    const auto& levels = scene.result->levels;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (static_cast<int>(l) == scene.filledLevel)
            continue;
        for (const pd::Domain& d : levels[l].domains) {
            if (d.dissolved || std::any_of(filled.begin(), filled.end(), [&](const pd::Domain& f) {
                    return f.participant == d.participant;
                }))
                continue;
            auto known = std::find_if(solids.begin(), solids.end(),
                                      [&](const OutlineSolid& s) { return s.species == d.species; });
            const double logA = levels[l].logActivity;
            if (known == solids.end()) {
                solids.push_back({d.species, d.polygon, logA, logA});
                continue;
            }
            known->lowestLogActivity = std::min(known->lowestLogActivity, logA);
            if (logA > known->highestLogActivity) {
                known->highestLogActivity = logA;
                known->polygon = d.polygon;
            }
        }
    }
    return solids;
}

std::vector<FormulaRun> outlineSolidRuns(const OutlineSolid& solid)
{
    std::vector<FormulaRun> runs = formulaRuns(solid.species);
    runs.push_back({(QStringLiteral(", a \u2265 10")).toStdString(), FormulaRun::Place::Line});
    runs.push_back({activityText(solid.lowestLogActivity).toStdString(), FormulaRun::Place::Above});
    return runs;
}

bool movesWithActivity(const MapScene& scene, int first, int second)
{
    const auto weight = [&](int p) {
        const pd::Participant& participant = scene.system->participants.at(static_cast<std::size_t>(p));
        return participant.dissolved ? 1.0 / std::max(1, participant.metalAtoms) : 0.0;
    };
    return weight(first) != weight(second);
}

std::vector<BoundaryEdge> outlineEdges(const MapScene& scene, const MapLayout& layout, int level)
{
    std::vector<BoundaryEdge> edges;
    for (const BoundaryEdge& e : boundaryEdges(layout, scene.result->levels.at(static_cast<std::size_t>(level))))
        if (movesWithActivity(scene, e.first, e.second))
            edges.push_back(e);
    return edges;
}

QVector<qreal> outlineDashes(int k)
{
    switch (k % 4) {
    case 0:
        return {};
    case 1:
        return {5.0, 2.5};
    case 2:
        return {1.2, 2.0};
    default:
        return {6.0, 2.0, 1.2, 2.0};
    }
}

std::vector<BoundaryEdge> boundaryEdges(const MapLayout& layout, const pd::Level& level)
{
    std::vector<BoundaryEdge> edges;
    for (const pd::Domain& d : level.domains)
        for (std::size_t k = 0; k < d.polygon.size(); ++k) {
            const int other = k < d.neighbours.size() ? d.neighbours[k] : -1;
            if (other < 0 || other <= d.participant) // a species meets itself across a tile border
                continue;
            const QLineF line(layout.toDevice(d.polygon[k]), layout.toDevice(d.polygon[(k + 1) % d.polygon.size()]));
            edges.push_back({line, d.participant, other});
        }
    for (const Seam& seam : seamsOf(level, layout.window)) {
        const int a = level.domains[static_cast<std::size_t>(seam.firstDomain)].participant;
        const int b = level.domains[static_cast<std::size_t>(seam.secondDomain)].participant;
        if (a != b)
            edges.push_back(
                {QLineF(layout.toDevice(seam.from), layout.toDevice(seam.to)), std::min(a, b), std::max(a, b)});
    }
    return edges;
}

namespace {

// An edge on a tile border (no other species named across it) that does not lie on the
// window's border, in coordinates scaled to the window.
struct OpenEdge {
    int domain = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

std::vector<OpenEdge> openEdges(const pd::Level& level, const pd::Window& w)
{
    const auto onBorder = [](double a, double b) {
        return (std::abs(a) < kSeamTolerance && std::abs(b) < kSeamTolerance)
               || (std::abs(a - 1.0) < kSeamTolerance && std::abs(b - 1.0) < kSeamTolerance);
    };
    std::vector<OpenEdge> edges;
    for (std::size_t i = 0; i < level.domains.size(); ++i) {
        const pd::Domain& d = level.domains[i];
        for (std::size_t k = 0; k < d.polygon.size(); ++k) {
            // A species named across itself is its own piece in the next tile: a seam too.
            if (k < d.neighbours.size() && d.neighbours[k] >= 0 && d.neighbours[k] != d.participant)
                continue;
            const pd::Point& p = d.polygon[k];
            const pd::Point& q = d.polygon[(k + 1) % d.polygon.size()];
            OpenEdge e{static_cast<int>(i), (p.ph - w.phMin) / w.width(), (p.e - w.eMin) / w.height(),
                       (q.ph - w.phMin) / w.width(), (q.e - w.eMin) / w.height()};
            if (onBorder(e.x1, e.x2) || onBorder(e.y1, e.y2))
                continue;
            edges.push_back(e);
        }
    }
    return edges;
}

} // namespace

std::vector<Seam> seamsOf(const pd::Level& level, const pd::Window& w)
{
    std::vector<Seam> seams;
    const std::vector<OpenEdge> edges = openEdges(level, w);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const OpenEdge& a = edges[i];
        const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
        const double length2 = dx * dx + dy * dy;
        if (length2 <= 0.0)
            continue;
        const double length = std::sqrt(length2);
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const OpenEdge& b = edges[j];
            if (b.domain == a.domain || std::max(b.x1, b.x2) < std::min(a.x1, a.x2) - kSeamTolerance
                || std::min(b.x1, b.x2) > std::max(a.x1, a.x2) + kSeamTolerance
                || std::max(b.y1, b.y2) < std::min(a.y1, a.y2) - kSeamTolerance
                || std::min(b.y1, b.y2) > std::max(a.y1, a.y2) + kSeamTolerance)
                continue;
            // Both ends of b on a's line, then the overlap of the two along it.
            const double off1 = (dx * (b.y1 - a.y1) - dy * (b.x1 - a.x1)) / length;
            const double off2 = (dx * (b.y2 - a.y1) - dy * (b.x2 - a.x1)) / length;
            if (std::abs(off1) > kSeamTolerance || std::abs(off2) > kSeamTolerance)
                continue;
            const double t1 = (dx * (b.x1 - a.x1) + dy * (b.y1 - a.y1)) / length2;
            const double t2 = (dx * (b.x2 - a.x1) + dy * (b.y2 - a.y1)) / length2;
            const double from = std::max(0.0, std::min(t1, t2)), to = std::min(1.0, std::max(t1, t2));
            if ((to - from) * length <= kSeamTolerance)
                continue;
            const pd::Point p{w.phMin + (a.x1 + from * dx) * w.width(), w.eMin + (a.y1 + from * dy) * w.height()};
            const pd::Point q{w.phMin + (a.x1 + to * dx) * w.width(), w.eMin + (a.y1 + to * dy) * w.height()};
            seams.push_back({std::min(a.domain, b.domain), std::max(a.domain, b.domain), p, q});
        }
    }
    return seams;
}

std::vector<std::vector<int>> regionsOf(const pd::Level& level, const pd::Window& window)
{
    std::vector<int> root(level.domains.size());
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int x) {
        while (root[static_cast<std::size_t>(x)] != x)
            x = root[static_cast<std::size_t>(x)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(x)])];
        return x;
    };
    for (const Seam& seam : seamsOf(level, window))
        if (level.domains[static_cast<std::size_t>(seam.firstDomain)].participant
            == level.domains[static_cast<std::size_t>(seam.secondDomain)].participant) {
            const int a = find(seam.firstDomain), b = find(seam.secondDomain);
            root[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    std::vector<std::vector<int>> regions;
    std::vector<int> regionOfRoot(level.domains.size(), -1);
    for (std::size_t i = 0; i < level.domains.size(); ++i) {
        const int r = find(static_cast<int>(i));
        int& index = regionOfRoot[static_cast<std::size_t>(r)];
        if (index < 0) {
            index = static_cast<int>(regions.size());
            regions.emplace_back();
        }
        regions[static_cast<std::size_t>(index)].push_back(static_cast<int>(i));
    }
    return regions;
}

QPointF MapLayout::toDevice(const pd::Point& p) const
{
    return {plot.left() + (p.ph - window.phMin) / window.width() * plot.width(),
            plot.bottom() - (p.e - window.eMin) / window.height() * plot.height()};
}

pd::Point MapLayout::toChart(const QPointF& d) const
{
    return {window.phMin + (d.x() - plot.left()) / plot.width() * window.width(),
            window.eMin + (plot.bottom() - d.y()) / plot.height() * window.height()};
}

QPolygonF MapLayout::devicePolygon(const std::vector<pd::Point>& polygon) const
{
    QPolygonF out;
    out.reserve(static_cast<int>(polygon.size()));
    for (const pd::Point& p : polygon)
        out << toDevice(p);
    return out;
}

namespace {

// Below this the classic convention and the hydrogen electrode at T read the same.
constexpr double kHydrogenOffsetShown = 0.0005;

bool classicScaleOffZero(pd::Scale scale, double hydrogenLineAtPh0)
{
    return scale == pd::Scale::She && std::abs(hydrogenLineAtPh0) >= kHydrogenOffsetShown;
}

} // namespace

std::optional<double> hydrogenLineAtPh0(const MapScene& scene)
{
    if (!scene.result->water)
        return std::nullopt;
    const pd::WaterLine& a = scene.result->water->a;
    if (a.high.ph == a.low.ph)
        return a.low.e;
    return a.low.e + (0.0 - a.low.ph) * (a.high.e - a.low.e) / (a.high.ph - a.low.ph);
}

std::string classicScaleNote(const MapScene& scene)
{
    const std::optional<double> line = hydrogenLineAtPh0(scene);
    if (!line || !classicScaleOffZero(scene.result->scale, *line))
        return {};
    const double t = scene.result->temperatureC;
    const QString note = QStringLiteral("classic convention: G(H^{+}) = G(e^{\u2212}) = 0 at ")
                         + QString::number(t, 'f', t == std::floor(t) ? 0 : 1)
                         + QStringLiteral(" \u00b0C; H_{2} line a at ") + (*line < 0 ? kMinus : QStringLiteral("+"))
                         + QString::number(std::abs(*line), 'f', 3) + QStringLiteral(" V at pH 0");
    return note.toStdString();
}

QString potentialAxisTitle(pd::Scale scale, double hydrogenLineAtPh0)
{
    if (classicScaleOffZero(scale, hydrogenLineAtPh0))
        return QStringLiteral("E / V, classic convention");
    switch (scale) {
    case pd::Scale::SheT:
        return QStringLiteral("E / V vs SHE(T)");
    case pd::Scale::Rhe:
        return QStringLiteral("E / V vs RHE");
    case pd::Scale::AgCl:
        return QStringLiteral("E / V vs Ag/AgCl");
    case pd::Scale::She:
        break;
    }
    return QStringLiteral("E / V vs SHE");
}

QString tickText(double value, double step)
{
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    QString text = QString::number(std::abs(value), 'f', decimals);
    const bool zero = text.toDouble() == 0.0;
    return (value < 0 && !zero ? kMinus : QString()) + text;
}

QString activityText(double logActivity)
{
    const double rounded = std::round(logActivity * 100) / 100;
    QString text = QString::number(std::abs(rounded), 'g', 4);
    return (rounded < 0 ? kMinus : QString()) + text;
}

namespace {

QString modelText(systems::ActivityModel model)
{
    switch (model) {
    case systems::ActivityModel::BDot:
        return QStringLiteral("B-dot");
    case systems::ActivityModel::Davies:
        return QStringLiteral("Davies");
    case systems::ActivityModel::Ideal:
        break;
    }
    return QStringLiteral("ideal");
}

QString titleOf(const MapScene& scene, bool withOutlines, bool marked)
{
    QString title = QString::fromStdString(scene.element);
    if (!scene.system->symbol.empty() && scene.system->symbol != scene.element)
        title += QStringLiteral(" (") + QString::fromStdString(scene.system->symbol) + ')';
    if (!scene.condition.empty())
        title += QStringLiteral(", ") + QString::fromStdString(scene.condition);
    const double t = scene.result->temperatureC;
    title += QStringLiteral(", ") + QString::number(t, 'f', t == std::floor(t) ? 0 : 1) + QStringLiteral(" \u00b0C");
    if (!scene.corrosion)
        title += QStringLiteral(", log a = ") + activityText(scene.filled().logActivity);
    if (scene.prepared) {
        const systems::SystemInput& in = scene.prepared->input;
        for (const systems::Ligand& ligand : in.ligands) {
            const QString exponent = activityText(ligand.logTotal);
            title += QStringLiteral(", ") + QString::fromStdString(ligand.symbol) + QStringLiteral(" 10^")
                     + (marked ? QStringLiteral("{") + exponent + QStringLiteral("}") : exponent);
        }
        if (in.ionicStrength > 0.0)
            title += QStringLiteral(", I = ") + QString::number(in.ionicStrength, 'g', 3) + QStringLiteral(", ")
                     + modelText(in.model);
    }
    if (scene.corrosion) {
        const QString exponent = activityText(scene.corrosion->criterion);
        return title + QStringLiteral("; corrosion where S \u2265 10^")
               + (marked ? QStringLiteral("{") + exponent + QStringLiteral("}") : exponent) + QStringLiteral(" mol/kg");
    }
    QStringList others;
    const auto& levels = scene.result->levels;
    for (std::size_t l = 0; l < levels.size(); ++l)
        if (static_cast<int>(l) != scene.filledLevel)
            others << activityText(levels[l].logActivity);
    if (!others.isEmpty() && withOutlines)
        title += QStringLiteral("; outlines at ") + others.join(QStringLiteral(", "));
    return title;
}

} // namespace

QString mapTitle(const MapScene& scene, bool withOutlines)
{
    return titleOf(scene, withOutlines, false);
}

QString markedMapTitle(const MapScene& scene, bool withOutlines)
{
    return titleOf(scene, withOutlines, true);
}

QColor corrosionColour(systems::CorrosionKind kind)
{
    switch (kind) {
    case systems::CorrosionKind::Immunity:
        return QColor(226, 240, 226);
    case systems::CorrosionKind::Passivation:
        return QColor(220, 232, 248);
    case systems::CorrosionKind::Corrosion:
        break;
    }
    return QColor(252, 226, 220);
}

QColor domainColour(const MapScene& scene, const pd::Domain& domain)
{
    const auto& participants = scene.system->participants;
    if (domain.dissolved) {
        int k = 0;
        for (int p = 0; p < domain.participant && p < static_cast<int>(participants.size()); ++p)
            k += participants[static_cast<std::size_t>(p)].dissolved ? 1 : 0;
        return dissolvedTint(k);
    }
    // By the row of the condition's solid table, so that a solid keeps its colour at every
    // temperature; by the order of the solids drawn when the table is longer than the palette.
    const auto& order = scene.solidOrder;
    const bool tableFits = static_cast<int>(order.size()) <= kSolidColours;
    const auto row = std::find(order.begin(), order.end(), domain.species);
    if (row != order.end() && tableFits)
        return solidColour(static_cast<int>(row - order.begin()));
    // A solid outside the table (a system's sulfide or carbonate) after the table's colours;
    // a species split into pieces counted once.
    std::vector<int> below;
    for (const pd::Domain& d : scene.filled().domains)
        if (!d.dissolved && d.participant < domain.participant
            && (!tableFits || std::find(order.begin(), order.end(), d.species) == order.end())
            && std::find(below.begin(), below.end(), d.participant) == below.end())
            below.push_back(d.participant);
    return solidColour(static_cast<int>(below.size()) + (tableFits ? static_cast<int>(order.size()) : 0));
}

MapLayout layoutMap(const MapScene& scene, const QRectF& target, double dotsPerInch)
{
    MapLayout layout;
    layout.target = target;
    layout.window = scene.result->window;
    layout.unit = std::max(0.5, std::min(target.width(), target.height()) / 800.0);
    layout.pixelsPerPoint = dotsPerInch / 72.0;
    const double u = layout.unit;
    const double pt = layout.pixelsPerPoint;
    // Whole pixels at least the floor in points: a font's pixel size is an integer.
    const auto atLeast = [&](double pixels, double points) { return std::max(pixels, std::ceil(points * pt)); };
    layout.labelFont = mapFont(atLeast(15.0 * u, kLabelPointsMin));
    layout.smallFont = mapFont(atLeast(12.0 * u, kSmallPointsMin));
    layout.tickFont = mapFont(atLeast(13.0 * u, kSmallPointsMin + 0.5));
    layout.titleFont = mapFont(atLeast(15.0 * u, kLabelPointsMin), true);
    const auto line = [&](double width, double points) { return std::max(width * u, points * pt); };
    layout.strokes.boundary = line(1.6, 0.75);
    layout.strokes.outline = line(0.8, 0.4);
    layout.strokes.water = line(1.3, 0.6);
    layout.strokes.reference = line(1.6, 0.6);
    layout.strokes.frame = line(1.0, 0.5);
    layout.title = mapTitle(scene);
    layout.phTitle = QStringLiteral("pH");
    layout.potentialTitle = potentialAxisTitle(scene.result->scale, hydrogenLineAtPh0(scene).value_or(0.0));

    const pd::Window& w = layout.window;
    const double phStep = niceStep(w.width(), 9);
    const double eStep = niceStep(w.height(), 9);
    layout.phTicks = ticksOf(w.phMin, w.phMax, phStep, 0);
    layout.potentialTicks = ticksOf(w.eMin, w.eMax, eStep, 1);

    FormulaMetrics metrics;
    const QFontMetricsF &tick = metrics.of(layout.tickFont), &title = metrics.of(layout.titleFont),
                        &small = metrics.of(layout.smallFont);
    double tickWidth = 0.0;
    for (const Tick& t : layout.potentialTicks)
        tickWidth = std::max(tickWidth, metrics.advance(layout.tickFont, t.text));
    const double gap = 6.0 * u;
    const double left = target.left() + gap + tick.height() + gap + tickWidth + gap;
    const double right = target.right() - 3.0 * gap;
    const double top = target.top() + gap + title.height() + gap;
    layout.titleBaseline = QPointF(left, target.top() + gap + title.ascent());
    layout.titleRuns = markedRuns(markedMapTitle(scene).toStdString());
    if (metrics.width(layout.titleRuns, layout.titleFont) > target.right() - gap - left) {
        layout.title = mapTitle(scene, false);
        layout.titleRuns = markedRuns(markedMapTitle(scene, false).toStdString());
    }

    if (!scene.corrosion)
        layout.outlineSolids = outlineSolidsOf(scene);
    // The legend's entries first, so that its height is known before the plot is.
    if (scene.corrosion)
        addCorrosionKeys(scene, layout);
    else
        addLineKeys(scene, layout);
    const std::vector<LegendEntry> keys = layout.legend;
    layout.legend.clear();
    layout.plot = QRectF(left, top, right - left, 1.0); // the numbered domains need no geometry yet

    // Place with a provisional legend height, then once more with the real one.
    double legendHeight = 2 * small.height() * 1.35;
    for (int pass = 0; pass < 3; ++pass) {
        const double bottom = target.bottom() - gap - legendHeight - gap - tick.height() - gap - tick.height() - gap;
        layout.plot = QRectF(left, top, right - left, std::max(10.0, bottom - top));
        layout.waterLines.clear();
        layout.pointMarks.clear();
        layout.pointRadius = 4.0 * u;
        if (scene.points)
            for (const pd::PointOnMap& point : *scene.points) {
                const QPointF at = layout.toDevice({point.ph, point.e});
                if (layout.plot.contains(at))
                    layout.pointMarks.push_back({at, point.hollow});
            }
        if (scene.result->water)
            for (const pd::WaterLine& line : {scene.result->water->a, scene.result->water->b})
                if (auto part = clipped(QLineF(layout.toDevice(line.low), layout.toDevice(line.high)), layout.plot))
                    layout.waterLines.push_back(*part);
        std::vector<QLineF> otherLines;
        const auto& levels = scene.result->levels;
        for (std::size_t l = 0; l < levels.size(); ++l)
            if (static_cast<int>(l) != scene.filledLevel)
                for (const BoundaryEdge& e : boundaryEdges(layout, levels[l]))
                    otherLines.push_back(e.line);
        layout.labels.clear();
        layout.legend.clear();
        placeWaterNames(scene, layout, metrics);
        if (scene.corrosion) {
            placeRegionNames(scene, layout, metrics);
            LabelPlacer placer(scene, layout, metrics, std::move(otherLines));
            placer.placePointNames();
        } else {
            placeSystemLines(scene, layout);
            LabelPlacer placer(scene, layout, metrics, std::move(otherLines));
            placer.placeDomains();
            placer.placeLevelMarks();
            placer.placeBasisNames();
            placer.placeContourMarks();
            placer.placePointNames();
        }
        layout.legend.insert(layout.legend.end(), keys.begin(), keys.end());
        const double legendTop = layout.plot.bottom() + gap + tick.height() + gap + tick.height() + gap;
        const double height = flowLegend(layout, metrics, legendTop, left, right - left);
        if (std::abs(height - legendHeight) < 0.5)
            break;
        legendHeight = height;
    }
    return layout;
}

} // namespace velmora::map
