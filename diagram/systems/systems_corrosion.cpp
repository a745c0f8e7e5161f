#include "diagram/systems/systems_corrosion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <queue>
#include <unordered_map>

namespace velmora::systems {

namespace {

namespace pd = predominance;

constexpr double infinity = std::numeric_limits<double>::infinity();
// Half the allowed distance of a chord from the curve, 0.7 mV (pH scaled to the window's
// height): within 1 mV along one of the axes.
constexpr double curveTolerance = 0.35e-3;
// Points closer than this fraction of the window are one point.
constexpr double snapDistance = 1e-9;

bool isMetalItself(const pd::Participant& p, const std::string& metal)
{
    if (p.dissolved || p.formula.charge != 0 || p.metalAtoms <= 0)
        return false;
    for (const auto& [symbol, count] : p.formula.atoms)
        if (count != 0 && symbol != metal)
            return false;
    return true;
}

CorrosionKind lowKindOf(const PreparedSystem& system, int solid)
{
    return isMetalItself(system.metal.participants[static_cast<std::size_t>(solid)], system.metal.symbol)
               ? CorrosionKind::Immunity
               : CorrosionKind::Passivation;
}

double rtLn10Of(const PreparedSystem& system)
{
    return pd::gasConstant * (system.input.temperatureC + pd::kelvinAtZeroCelsius) * codata::ln10;
}

// log10 S where one solid is the most stable: every dissolved species' log10(x·m) in
// equilibrium with it is linear there, and S their sum.
class PieceSolubility {
public:
    PieceSolubility(const PreparedSystem& system, const std::vector<LinearForm>& forms, int solid)
    {
        const double rtLn10 = rtLn10Of(system);
        const LinearForm& s = forms[static_cast<std::size_t>(solid)];
        for (std::size_t k = 0; k < forms.size(); ++k) {
            const pd::Participant& p = system.metal.participants[k];
            if (!p.dissolved)
                continue;
            const double x = p.metalAtoms;
            terms_.push_back({std::log10(x) + x * (s.c - forms[k].c) / rtLn10, x * (s.ph - forms[k].ph) / rtLn10,
                              x * (s.e - forms[k].e) / rtLn10});
            participants_.push_back(static_cast<int>(k));
        }
    }

    // The dissolved species holding most of the metal at p; -1 when there is none.
    int carrier(const Point& p) const
    {
        int best = -1;
        for (std::size_t k = 0; k < terms_.size(); ++k)
            if (best < 0 || terms_[k].at(p.ph, p.e) > terms_[static_cast<std::size_t>(best)].at(p.ph, p.e))
                best = static_cast<int>(k);
        return best < 0 ? -1 : participants_[static_cast<std::size_t>(best)];
    }

    double at(const Point& p) const
    {
        double most = -infinity;
        for (const LinearForm& t : terms_)
            most = std::max(most, t.at(p.ph, p.e));
        if (terms_.empty())
            return -infinity;
        double sum = 0.0;
        for (const LinearForm& t : terms_)
            sum += std::exp(codata::ln10 * (t.at(p.ph, p.e) - most));
        return most + std::log10(sum);
    }

    // The value and the derivative along (dph, de): the terms' slopes weighted by their shares of S.
    std::pair<double, double> withSlope(const Point& p, double dph, double de) const
    {
        double most = -infinity;
        for (const LinearForm& t : terms_)
            most = std::max(most, t.at(p.ph, p.e));
        if (terms_.empty())
            return {-infinity, 0.0};
        double sum = 0.0, weighted = 0.0;
        for (const LinearForm& t : terms_) {
            const double w = std::exp(codata::ln10 * (t.at(p.ph, p.e) - most));
            sum += w;
            weighted += w * (t.ph * dph + t.e * de);
        }
        return {most + std::log10(sum), weighted / sum};
    }

    double slope(const Point& p, double dph, double de) const { return withSlope(p, dph, de).second; }

    // A bound from below over the polygon: S is at least each term, each least at a vertex.
    double lowerBound(const std::vector<Point>& polygon) const
    {
        double bound = -infinity;
        for (const LinearForm& t : terms_) {
            double least = infinity;
            for (const Point& p : polygon)
                least = std::min(least, t.at(p.ph, p.e));
            bound = std::max(bound, least);
        }
        return bound;
    }

private:
    std::vector<LinearForm> terms_;
    std::vector<int> participants_; // of each term
};

Point lerp(const Point& a, const Point& b, double t)
{
    return {a.ph + t * (b.ph - a.ph), a.e + t * (b.e - a.e)};
}

// The point between a (below the level) and b (not below) where f reaches it. Along the
// segment f is convex, so Newton's steps from b approach it from above without passing it;
// bisection takes over should rounding break that.
Point crossing(const PieceSolubility& f, double level, const Point& a, const Point& b)
{
    const double dph = b.ph - a.ph, de = b.e - a.e;
    double lo = 0.0, hi = 1.0, t = 1.0;
    for (int k = 0; k < 100; ++k) {
        const auto [value, slope] = f.withSlope(lerp(a, b, t), dph, de);
        if (value < level)
            lo = t;
        else
            hi = t;
        double next = value >= level && slope > 0.0 ? t - (value - level) / slope : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::abs(next - t) <= 1e-15 || hi - lo <= 1e-15)
            break;
        t = next;
    }
    return lerp(a, b, hi);
}

// Where the ray from c along (dph, de) leaves the convex counter-clockwise polygon.
Point exitPoint(const std::vector<Point>& polygon, const Point& c, double dph, double de)
{
    double t = infinity;
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& a = polygon[k];
        const Point& b = polygon[(k + 1) % m];
        const double nx = b.e - a.e, ny = -(b.ph - a.ph);
        const double along = nx * dph + ny * de;
        if (along > 0.0)
            t = std::min(t, std::max(0.0, (nx * (a.ph - c.ph) + ny * (a.e - c.e)) / along));
    }
    return std::isfinite(t) ? Point{c.ph + t * dph, c.e + t * de} : c;
}

// Golden-section search for the least value of a convex function on [lo, hi].
template <typename F> double argminOn(double lo, double hi, F f)
{
    constexpr double g = 0.6180339887498949;
    double a = lo, b = hi;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int k = 0; k < 48; ++k) {
        if (f1 <= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
        }
    }
    return 0.5 * (a + b);
}

// The polygon's extent in E at one pH.
std::pair<double, double> chordAt(const std::vector<Point>& polygon, double ph)
{
    double lo = infinity, hi = -infinity;
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& a = polygon[k];
        const Point& b = polygon[(k + 1) % m];
        if ((a.ph - ph) * (b.ph - ph) > 0.0)
            continue;
        const double e = a.ph == b.ph ? a.e : a.e + (ph - a.ph) / (b.ph - a.ph) * (b.e - a.e);
        lo = std::min({lo, e, a.ph == b.ph ? b.e : e});
        hi = std::max({hi, e, a.ph == b.ph ? b.e : e});
    }
    return {lo, hi};
}

// The least log10 S inside the polygon: convex, so a search in pH over the least along E.
Point lowestPoint(const PieceSolubility& f, const std::vector<Point>& polygon)
{
    double phLo = infinity, phHi = -infinity;
    for (const Point& p : polygon) {
        phLo = std::min(phLo, p.ph);
        phHi = std::max(phHi, p.ph);
    }
    const auto bestE = [&](double ph) {
        const auto [lo, hi] = chordAt(polygon, ph);
        return lo <= hi ? argminOn(lo, hi, [&](double e) { return f.at({ph, e}); }) : lo;
    };
    const double ph = argminOn(phLo, phHi, [&](double x) { return f.at({x, bestE(x)}); });
    return {ph, bestE(ph)};
}

// An edge of a part's ring: on a piece border (where neighbouring pieces meet it) or on the curve.
struct PartRing {
    std::vector<Point> points;
    std::vector<char> onBorder; // per edge points[k] -> points[k + 1]
};

struct Part {
    int kind = 0; // CorrosionKind
    int solid = -1;
    std::vector<PartRing> rings;
};

// Splits one piece at log10 S = level into the part below it (one convex part at most)
// and the parts above it.
class PieceSplitter {
public:
    PieceSplitter(const PieceSolubility& f, const std::vector<Point>& piece, double level, const Window& w)
        : f_(f), piece_(piece), level_(level), phScale_(w.height() / w.width())
    {
    }

    void split(int lowKind, int solid, std::vector<Part>& parts)
    {
        const std::size_t m = piece_.size();
        std::vector<double> values(m);
        bool anyLow = false, anyHigh = false;
        for (std::size_t k = 0; k < m; ++k) {
            values[k] = f_.at(piece_[k]);
            (values[k] < level_ ? anyLow : anyHigh) = true;
        }
        const int corrosion = static_cast<int>(CorrosionKind::Corrosion);
        if (!anyHigh) {
            parts.push_back({lowKind, solid, {borderRing(piece_)}});
            return;
        }
        // The boundary walked counter-clockwise: vertices and crossings of the level.
        struct Stop {
            Point p;
            int type; // 0 vertex, 1 entry (into the low part), 2 exit
            bool low;
        };
        std::vector<Stop> stops;
        int crossings = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const Point& a = piece_[k];
            const Point& b = piece_[(k + 1) % m];
            const bool lowA = values[k] < level_, lowB = values[(k + 1) % m] < level_;
            stops.push_back({a, 0, lowA});
            if (lowA && !lowB) {
                stops.push_back({crossing(f_, level_, a, b), 2, false});
                ++crossings;
            } else if (!lowA && lowB) {
                stops.push_back({crossing(f_, level_, b, a), 1, false});
                ++crossings;
            } else if (!lowA && !lowB) {
                // Convex along the edge: below the level on one interval or nowhere.
                const double dph = b.ph - a.ph, de = b.e - a.e;
                if (f_.slope(a, dph, de) >= 0.0 || f_.slope(b, dph, de) <= 0.0)
                    continue;
                const double t = argminOn(0.0, 1.0, [&](double s) { return f_.at(lerp(a, b, s)); });
                const Point low = lerp(a, b, t);
                if (!(f_.at(low) < level_))
                    continue;
                stops.push_back({crossing(f_, level_, low, a), 1, false});
                stops.push_back({crossing(f_, level_, low, b), 2, false});
                crossings += 2;
            }
        }
        if (crossings == 0) {
            if (anyLow) // cannot be: convex f below the level at a vertex and above at another crosses between
                return parts.push_back({corrosion, -1, {borderRing(piece_)}});
            island(lowKind, solid, parts);
            return;
        }
        // Start at an entry; the low ring runs along the border to each exit, then along the
        // curve to the next entry.
        const std::size_t count = stops.size();
        std::size_t start = 0;
        while (stops[start].type != 1)
            ++start;
        PartRing low;
        std::vector<PartRing> highs;
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t k = (start + n) % count;
            const Stop& stop = stops[k];
            if (stop.type == 0) {
                if (stop.low)
                    add(low, stop.p, true);
                continue;
            }
            if (stop.type == 1) {
                add(low, stop.p, true);
                continue;
            }
            // An exit: the curve to the next entry, and the high part between them.
            std::size_t next = (k + 1) % count;
            PartRing high;
            add(high, stop.p, true);
            while (stops[next].type != 1) {
                if (stops[next].type == 0 && !stops[next].low)
                    add(high, stops[next].p, true);
                next = (next + 1) % count;
            }
            const Point& entry = stops[next].p;
            std::vector<Point> curve;
            arc(stop.p, entry, 0, curve);
            add(low, stop.p, false);
            for (const Point& p : curve)
                add(low, p, false);
            add(high, entry, false);
            for (auto q = curve.rbegin(); q != curve.rend(); ++q)
                add(high, *q, false);
            highs.push_back(std::move(high));
        }
        parts.push_back({lowKind, solid, {std::move(low)}});
        for (PartRing& high : highs)
            parts.push_back({corrosion, -1, {std::move(high)}});
    }

private:
    static PartRing borderRing(const std::vector<Point>& polygon)
    {
        return {polygon, std::vector<char>(polygon.size(), 1)};
    }

    // Appends a point; the edge from it to the next point lies on the border or not.
    static void add(PartRing& ring, const Point& p, bool borderAfter)
    {
        ring.points.push_back(p);
        ring.onBorder.push_back(borderAfter ? 1 : 0);
    }

    double scaledDistance(const Point& a, const Point& b) const
    {
        const double dx = (a.ph - b.ph) * phScale_, dy = a.e - b.e;
        return std::sqrt(dx * dx + dy * dy);
    }

    // The way along the curve at p, the low part on the left, with pH scaled to the window.
    std::pair<double, double> along(const Point& p) const
    {
        const double gx = f_.withSlope(p, 1.0, 0.0).second / phScale_, gy = f_.withSlope(p, 0.0, 1.0).second;
        return {-gy, gx};
    }

    // Where the ray from `from` along (dx, dy) in scaled units leaves the low part.
    Point rayEnd(const Point& from, double dx, double dy) const
    {
        const Point end = exitPoint(piece_, from, dx / phScale_, dy);
        return f_.at(end) < level_ ? end : crossing(f_, level_, from, end);
    }

    // The point of the curve between a and b farthest to the right of their chord, where
    // the curve runs parallel to it: seen from the chord's midpoint, the distance rises and
    // then falls as the ray turns from b to a.
    Point farthestFrom(const Point& a, const Point& b, double ux, double uy, double length) const
    {
        const Point mid = lerp(a, b, 0.5);
        const double cx = ux / length, cy = uy / length, nx = cy, ny = -cx;
        const auto at = [&](double phi) {
            return rayEnd(mid, std::cos(phi) * cx + std::sin(phi) * nx, std::cos(phi) * cy + std::sin(phi) * ny);
        };
        const auto distance = [&](const Point& p) { return (p.ph - a.ph) * phScale_ * nx + (p.e - a.e) * ny; };
        const double phi = argminOn(0.0, std::numbers::pi, [&](double x) { return -distance(at(x)); });
        return at(phi);
    }

    // The curve from a to b (both on it, the low part on the left) as the points between
    // them. The low part is convex, so the curve lies between the chord and the tangents at
    // its ends: once their corner is within the tolerance of the chord, so is the curve.
    void arc(const Point& a, const Point& b, int depth, std::vector<Point>& out) const
    {
        const double ux = (b.ph - a.ph) * phScale_, uy = b.e - a.e;
        const double length = std::sqrt(ux * ux + uy * uy);
        if (length == 0.0 || depth >= 24)
            return;
        const auto [ax, ay] = along(a);
        const auto [bx, by] = along(b);
        const double det = ax * by - ay * bx;
        const double crossA = ux * ay - uy * ax, crossB = ux * by - uy * bx;
        // Rounding may put a tangent a hair on the wrong side of a straight chord.
        const double slack = 1e-9 * length;
        double height = infinity;
        if (crossA <= slack * std::hypot(ax, ay) && crossB >= -slack * std::hypot(bx, by)) {
            if (std::abs(crossA) <= slack * std::hypot(ax, ay) && std::abs(crossB) <= slack * std::hypot(bx, by))
                height = 0.0; // straight
            else if (det != 0.0) {
                const double s = (ux * by - uy * bx) / det, t = (ax * uy - ay * ux) / det;
                if (s >= 0.0 && t >= 0.0)
                    height = s * std::abs(crossA) / length;
            }
        }
        if (height <= 2.0 * curveTolerance)
            return;
        const bool graph = ax * bx + ay * by > 0.0;
        Point q;
        if (graph) {
            // Turning by less than a right angle: the curve is a graph over the chord, and the
            // point across its midpoint splits it; within the tolerance there, the whole
            // curve is within twice it.
            const Point mid = lerp(a, b, 0.5);
            q = f_.at(mid) < level_ ? rayEnd(mid, uy / length, -ux / length) : mid;
            if (scaledDistance(q, mid) <= curveTolerance)
                return;
        } else {
            q = farthestFrom(a, b, ux, uy, length);
        }
        if (scaledDistance(q, a) == 0.0 || scaledDistance(q, b) == 0.0)
            return;
        arc(a, q, depth + 1, out);
        out.push_back(q);
        arc(q, b, depth + 1, out);
    }

    // The low part, if any, lies wholly inside: a ring around the least point, and the piece
    // with it as a hole above the level.
    void island(int lowKind, int solid, std::vector<Part>& parts) const
    {
        const int corrosion = static_cast<int>(CorrosionKind::Corrosion);
        if (!(f_.lowerBound(piece_) < level_))
            return parts.push_back({corrosion, -1, {borderRing(piece_)}});
        const Point c = lowestPoint(f_, piece_);
        if (!(f_.at(c) < level_))
            return parts.push_back({corrosion, -1, {borderRing(piece_)}});
        // Four points on the curve, counter-clockwise, then the arcs between them.
        std::vector<Point> quarter;
        for (auto [dph, de] : {std::pair{1.0 / phScale_, 0.0}, {0.0, 1.0}, {-1.0 / phScale_, 0.0}, {0.0, -1.0}})
            quarter.push_back(crossing(f_, level_, c, exitPoint(piece_, c, dph, de)));
        PartRing low, hole;
        for (std::size_t k = 0; k < 4; ++k) {
            std::vector<Point> curve;
            arc(quarter[k], quarter[(k + 1) % 4], 0, curve);
            add(low, quarter[k], false);
            for (const Point& p : curve)
                add(low, p, false);
        }
        hole.points.assign(low.points.rbegin(), low.points.rend());
        hole.onBorder.assign(hole.points.size(), 0);
        parts.push_back({lowKind, solid, {std::move(low)}});
        parts.push_back({corrosion, -1, {borderRing(piece_), std::move(hole)}});
    }

    const PieceSolubility& f_;
    const std::vector<Point>& piece_;
    double level_;
    double phScale_;
};

// The parts of every piece joined into regions: edges between two parts of one class cancel,
// and what is left is traced into rings.
class RegionBuilder {
public:
    explicit RegionBuilder(const Window& w) : w_(w) {}

    std::vector<CorrosionRegion> build(const std::vector<Part>& parts, const PreparedSystem& system, bool labels)
    {
        // Every point once, and the border points that may split another part's border edge.
        struct Edge {
            int from, to;
            bool border;
            int cls;
        };
        std::vector<Edge> edges;
        std::vector<int> classes;
        for (const Part& part : parts) {
            const int cls = classOf(part.kind, part.solid, classes);
            for (const PartRing& ring : part.rings) {
                const std::size_t m = ring.points.size();
                std::vector<int> ids(m);
                for (std::size_t k = 0; k < m; ++k)
                    ids[k] = idOf(ring.points[k]);
                for (std::size_t k = 0; k < m; ++k) {
                    const bool border = ring.onBorder[k] != 0;
                    if (border) {
                        markBorder(ids[k]);
                        markBorder(ids[(k + 1) % m]);
                    }
                    if (ids[k] != ids[(k + 1) % m])
                        edges.push_back({ids[k], ids[(k + 1) % m], border, cls});
                }
            }
        }
        // Border edges split at every border point on them (pieces of two tiles meet there
        // at different vertices); then opposite edges of one class cancel.
        std::unordered_map<std::uint64_t, int> count;
        std::vector<std::vector<std::pair<int, int>>> kept(classes.size());
        const auto put = [&](int from, int to, int cls) {
            const std::uint64_t back = key(to, from, cls);
            if (auto found = count.find(back); found != count.end() && found->second > 0) {
                --found->second;
                return;
            }
            ++count[key(from, to, cls)];
        };
        // Border points by pH, so that an edge looks only at those within its span.
        std::vector<std::pair<double, int>> byPh;
        for (int id : borderPoints_)
            byPh.emplace_back(scaled(points_[static_cast<std::size_t>(id)]).ph, id);
        std::sort(byPh.begin(), byPh.end());
        std::vector<std::pair<double, int>> on;
        for (const Edge& edge : edges) {
            if (!edge.border) {
                put(edge.from, edge.to, edge.cls);
                continue;
            }
            on.clear();
            const Point a = scaled(points_[static_cast<std::size_t>(edge.from)]);
            const Point b = scaled(points_[static_cast<std::size_t>(edge.to)]);
            const double dx = b.ph - a.ph, dy = b.e - a.e, length2 = dx * dx + dy * dy;
            const auto first =
                std::lower_bound(byPh.begin(), byPh.end(), std::pair{std::min(a.ph, b.ph) - snapDistance, -1});
            for (auto it = first; it != byPh.end() && it->first <= std::max(a.ph, b.ph) + snapDistance; ++it) {
                const int id = it->second;
                if (id == edge.from || id == edge.to)
                    continue;
                const Point p = scaled(points_[static_cast<std::size_t>(id)]);
                const double t = ((p.ph - a.ph) * dx + (p.e - a.e) * dy) / length2;
                if (!(t > 0.0 && t < 1.0))
                    continue;
                if (std::abs((p.ph - a.ph) * dy - (p.e - a.e) * dx) <= snapDistance * std::sqrt(length2))
                    on.emplace_back(t, id);
            }
            std::sort(on.begin(), on.end());
            int from = edge.from;
            for (const auto& [t, id] : on) {
                put(from, id, edge.cls);
                from = id;
            }
            put(from, edge.to, edge.cls);
        }
        for (const auto& [k, n] : count)
            for (int r = 0; r < n; ++r)
                kept[static_cast<std::size_t>(k % classLimit)].emplace_back(
                    static_cast<int>((k / classLimit) / pointLimit), static_cast<int>((k / classLimit) % pointLimit));
        std::vector<CorrosionRegion> regions;
        for (std::size_t cls = 0; cls < classes.size(); ++cls) {
            const int kind = classes[cls] / classStride, solid = classes[cls] % classStride - 1;
            for (CorrosionRegion& region : regionsOf(kept[cls])) {
                region.kind = static_cast<CorrosionKind>(kind);
                region.solid = solid;
                if (solid >= 0)
                    region.solidName = system.metal.participants[static_cast<std::size_t>(solid)].name;
                if (labels)
                    region.label = labelOf(region);
                regions.push_back(std::move(region));
            }
        }
        std::stable_sort(regions.begin(), regions.end(), [](const CorrosionRegion& a, const CorrosionRegion& b) {
            if (a.kind != b.kind)
                return a.kind < b.kind;
            if (a.solid != b.solid)
                return a.solid < b.solid;
            return a.area > b.area;
        });
        return regions;
    }

private:
    static constexpr int classStride = 1 << 20;

    static int classOf(int kind, int solid, std::vector<int>& classes)
    {
        const int code = kind * classStride + solid + 1;
        const auto found = std::find(classes.begin(), classes.end(), code);
        if (found != classes.end())
            return static_cast<int>(found - classes.begin());
        classes.push_back(code);
        return static_cast<int>(classes.size() - 1);
    }

    std::uint64_t key(int from, int to, int cls) const
    {
        // Points and classes are few enough: a point count below 2^24 and classes below 2^12.
        return (static_cast<std::uint64_t>(from) * pointLimit + static_cast<std::uint64_t>(to)) * classLimit
               + static_cast<std::uint64_t>(cls);
    }

    Point scaled(const Point& p) const { return {(p.ph - w_.phMin) / w_.width(), (p.e - w_.eMin) / w_.height()}; }

    int idOf(const Point& p)
    {
        const Point s = scaled(p);
        const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(v / snapDistance)); };
        const std::int64_t cx = cell(s.ph), cy = cell(s.e);
        for (std::int64_t ix = cx - 1; ix <= cx + 1; ++ix)
            for (std::int64_t iy = cy - 1; iy <= cy + 1; ++iy) {
                const auto found = grid_.find(cellKey(ix, iy));
                if (found == grid_.end())
                    continue;
                for (int id : found->second) {
                    const Point q = scaled(points_[static_cast<std::size_t>(id)]);
                    if (std::abs(q.ph - s.ph) <= snapDistance && std::abs(q.e - s.e) <= snapDistance)
                        return id;
                }
            }
        const int id = static_cast<int>(points_.size());
        points_.push_back(p);
        isBorder_.push_back(0);
        grid_[cellKey(cx, cy)].push_back(id);
        return id;
    }

    static std::uint64_t cellKey(std::int64_t x, std::int64_t y)
    {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
    }

    void markBorder(int id)
    {
        if (!isBorder_[static_cast<std::size_t>(id)]) {
            isBorder_[static_cast<std::size_t>(id)] = 1;
            borderPoints_.push_back(id);
        }
    }

    // The rings of one class's remaining edges: at a point met twice the ring turns to the
    // first edge clockwise from the one it came in on, so that touching parts stay apart.
    std::vector<CorrosionRegion> regionsOf(const std::vector<std::pair<int, int>>& edges) const
    {
        std::unordered_map<int, std::vector<std::size_t>> outgoing;
        for (std::size_t k = 0; k < edges.size(); ++k)
            outgoing[edges[k].first].push_back(k);
        std::vector<char> used(edges.size(), 0);
        std::vector<std::vector<Point>> outers, holes;
        const double windowArea = w_.width() * w_.height();
        for (std::size_t first = 0; first < edges.size(); ++first) {
            if (used[first])
                continue;
            std::vector<int> ring;
            std::size_t k = first;
            while (!used[k]) {
                used[k] = 1;
                ring.push_back(edges[k].first);
                const int at = edges[k].second;
                const Point here = scaled(points_[static_cast<std::size_t>(at)]);
                const Point back = scaled(points_[static_cast<std::size_t>(edges[k].first)]);
                const double inAngle = std::atan2(back.e - here.e, back.ph - here.ph);
                std::size_t best = first;
                double bestTurn = infinity;
                for (std::size_t candidate : outgoing[at]) {
                    if (used[candidate] && candidate != first)
                        continue;
                    const Point to = scaled(points_[static_cast<std::size_t>(edges[candidate].second)]);
                    // Clockwise angle from the way back to this edge, in (0, 2π].
                    double turn = inAngle - std::atan2(to.e - here.e, to.ph - here.ph);
                    while (turn <= 0.0)
                        turn += 2.0 * std::numbers::pi;
                    while (turn > 2.0 * std::numbers::pi)
                        turn -= 2.0 * std::numbers::pi;
                    if (turn < bestTurn) {
                        bestTurn = turn;
                        best = candidate;
                    }
                }
                if (bestTurn == infinity)
                    break; // an open chain: cannot happen on a tiling
                k = best;
            }
            std::vector<Point> points;
            for (int id : ring)
                points.push_back(points_[static_cast<std::size_t>(id)]);
            points = withoutStraightPoints(points);
            if (points.size() < 3)
                continue;
            const double area = pd::polygonArea(points);
            if (std::abs(area) <= 1e-12 * windowArea)
                continue;
            (area > 0.0 ? outers : holes).push_back(std::move(points));
        }
        std::vector<CorrosionRegion> regions;
        for (std::vector<Point>& outer : outers) {
            CorrosionRegion region;
            region.area = pd::polygonArea(outer);
            region.outer = std::move(outer);
            regions.push_back(std::move(region));
        }
        // Each hole to the smallest outer ring around a point just inside the region next to it.
        for (std::vector<Point>& hole : holes) {
            std::size_t longest = 0;
            double length = -1.0;
            for (std::size_t k = 0; k < hole.size(); ++k) {
                const Point a = scaled(hole[k]), b = scaled(hole[(k + 1) % hole.size()]);
                if (const double l = std::hypot(b.ph - a.ph, b.e - a.e); l > length) {
                    length = l;
                    longest = k;
                }
            }
            const Point& a = hole[longest];
            const Point& b = hole[(longest + 1) % hole.size()];
            const Point mid = lerp(a, b, 0.5);
            const double nudge = 1e-7 / std::max(length, 1e-300);
            const Point probe{mid.ph - nudge * (b.e - a.e) * w_.width() / w_.height(),
                              mid.e + nudge * (b.ph - a.ph) * w_.height() / w_.width()};
            CorrosionRegion* owner = nullptr;
            for (CorrosionRegion& region : regions)
                if (contains(region.outer, probe) && (!owner || region.area < owner->area))
                    owner = &region;
            if (owner) {
                owner->area += pd::polygonArea(hole);
                owner->holes.push_back(std::move(hole));
            }
        }
        return regions;
    }

    std::vector<Point> withoutStraightPoints(const std::vector<Point>& ring) const
    {
        std::vector<Point> out;
        const std::size_t m = ring.size();
        for (std::size_t k = 0; k < m; ++k) {
            const Point a = scaled(ring[(k + m - 1) % m]), p = scaled(ring[k]), b = scaled(ring[(k + 1) % m]);
            const double cross = (p.ph - a.ph) * (b.e - p.e) - (p.e - a.e) * (b.ph - p.ph);
            const double dot = (p.ph - a.ph) * (b.ph - p.ph) + (p.e - a.e) * (b.e - p.e);
            const double scale = std::hypot(p.ph - a.ph, p.e - a.e) * std::hypot(b.ph - p.ph, b.e - p.e);
            if (dot > 0.0 && std::abs(cross) <= 1e-12 * scale)
                continue;
            out.push_back(ring[k]);
        }
        return out;
    }

    static bool contains(const std::vector<Point>& ring, const Point& p)
    {
        bool inside = false;
        const std::size_t m = ring.size();
        for (std::size_t k = 0, j = m - 1; k < m; j = k++) {
            const Point& a = ring[k];
            const Point& b = ring[j];
            if ((a.e > p.e) != (b.e > p.e) && p.ph < (b.ph - a.ph) * (p.e - a.e) / (b.e - a.e) + a.ph)
                inside = !inside;
        }
        return inside;
    }

    // Signed distance in window units from p to the region's rings: positive inside.
    double distanceTo(const CorrosionRegion& region, const Point& p) const
    {
        const Point s = scaled(p);
        double least = infinity;
        const auto ringDistance = [&](const std::vector<Point>& ring) {
            const std::size_t m = ring.size();
            for (std::size_t k = 0; k < m; ++k) {
                const Point a = scaled(ring[k]), b = scaled(ring[(k + 1) % m]);
                const double dx = b.ph - a.ph, dy = b.e - a.e, l2 = dx * dx + dy * dy;
                const double t = l2 > 0.0 ? std::clamp(((s.ph - a.ph) * dx + (s.e - a.e) * dy) / l2, 0.0, 1.0) : 0.0;
                const double x = s.ph - a.ph - t * dx, y = s.e - a.e - t * dy;
                least = std::min(least, x * x + y * y);
            }
        };
        ringDistance(region.outer);
        for (const std::vector<Point>& hole : region.holes)
            ringDistance(hole);
        return regionContains(region, p.ph, p.e) ? std::sqrt(least) : -std::sqrt(least);
    }

    // The point of the region farthest from its rings, to a hundredth of the window, found by
    // halving the cells that may still hold a farther one.
    Point labelOf(const CorrosionRegion& region) const
    {
        double phLo = infinity, phHi = -infinity, eLo = infinity, eHi = -infinity;
        for (const Point& p : region.outer) {
            phLo = std::min(phLo, p.ph);
            phHi = std::max(phHi, p.ph);
            eLo = std::min(eLo, p.e);
            eHi = std::max(eHi, p.e);
        }
        struct Cell {
            Point centre;
            double half; // in window units
            double distance;
            double potential() const { return distance + half * std::sqrt(2.0); }
            bool operator<(const Cell& other) const { return potential() < other.potential(); }
        };
        const auto cellAt = [&](double ph, double e, double half) {
            return Cell{{ph, e}, half, distanceTo(region, {ph, e})};
        };
        const double width = (phHi - phLo) / w_.width(), height = (eHi - eLo) / w_.height();
        const double size = std::max(std::min(width, height), 1e-6);
        std::priority_queue<Cell> queue;
        for (double u = 0.0; u < width; u += size)
            for (double v = 0.0; v < height; v += size)
                queue.push(cellAt(phLo + (u + size / 2) * w_.width(), eLo + (v + size / 2) * w_.height(), size / 2));
        Cell best = cellAt(region.outer.front().ph, region.outer.front().e, 0.0);
        for (int step = 0; step < 4000 && !queue.empty(); ++step) {
            const Cell cell = queue.top();
            queue.pop();
            if (cell.distance > best.distance)
                best = cell;
            if (cell.potential() - best.distance <= 0.01)
                continue;
            const double h = cell.half / 2;
            for (double sx : {-1.0, 1.0})
                for (double sy : {-1.0, 1.0})
                    queue.push(cellAt(cell.centre.ph + sx * h * w_.width(), cell.centre.e + sy * h * w_.height(), h));
        }
        return best.centre;
    }

    static constexpr std::uint64_t pointLimit = 1u << 24;
    static constexpr std::uint64_t classLimit = 1u << 12;

    Window w_;
    std::vector<Point> points_;
    std::vector<char> isBorder_;
    std::vector<int> borderPoints_;
    std::unordered_map<std::uint64_t, std::vector<int>> grid_;
};

} // namespace

const char* corrosionKindName(CorrosionKind kind)
{
    switch (kind) {
    case CorrosionKind::Immunity:
        return "immunity";
    case CorrosionKind::Passivation:
        return "passivation";
    case CorrosionKind::Corrosion:
        break;
    }
    return "corrosion";
}

std::optional<CorrosionPlace> corrosionAt(const PreparedSystem& system, Scale scale, double criterion, double ph,
                                          double e)
{
    const auto& participants = system.metal.participants;
    if (std::isnan(criterion) || std::none_of(participants.begin(), participants.end(), [](const pd::Participant& p) {
            return !p.dissolved;
        }))
        return std::nullopt;
    // The tile first, ties to the earlier basis row; then the solid, ties to the earlier row.
    std::vector<int> tile(system.basis.size());
    for (std::size_t l = 0; l < system.basis.size(); ++l) {
        const std::vector<LinearForm> forms = basisForms(system, l, scale);
        for (std::size_t b = 1; b < forms.size(); ++b)
            if (forms[b].at(ph, e) < forms[static_cast<std::size_t>(tile[l])].at(ph, e))
                tile[l] = static_cast<int>(b);
    }
    const std::vector<LinearForm> forms = residualForms(system, tile, 0.0, scale);
    int solid = -1;
    for (std::size_t k = 0; k < forms.size(); ++k)
        if (!participants[k].dissolved
            && (solid < 0 || forms[k].at(ph, e) < forms[static_cast<std::size_t>(solid)].at(ph, e)))
            solid = static_cast<int>(k);
    CorrosionPlace place;
    place.stableSolid = solid;
    const PieceSolubility solubility(system, forms, solid);
    place.logSolubility = solubility.at({ph, e});
    place.carrier = solubility.carrier({ph, e});
    if (place.logSolubility < criterion) {
        place.kind = lowKindOf(system, solid);
        place.solid = solid;
    }
    return place;
}

std::optional<CorrosionMap> computeCorrosion(const PreparedSystem& system, const SystemsRequest& request,
                                             double criterion)
{
    SystemsResult tiles;
    if (!computeSystem(system,
                       SystemsRequest{pd::PredominanceRequest{{0.0}, request.map.window, request.map.scale, 0, false}},
                       tiles))
        return std::nullopt;
    return computeCorrosion(system, request, criterion, tiles.combined);
}

std::optional<CorrosionMap> computeCorrosion(const PreparedSystem& system, const SystemsRequest& request,
                                             double criterion, const std::vector<CombinedTile>& combined)
{
    const auto& participants = system.metal.participants;
    std::vector<int> solids;
    for (std::size_t k = 0; k < participants.size(); ++k)
        if (!participants[k].dissolved)
            solids.push_back(static_cast<int>(k));
    if (solids.empty() || std::isnan(criterion))
        return std::nullopt;
    const Window& w = request.map.window;
    std::vector<Part> parts;
    for (const CombinedTile& tile : combined) {
        const std::vector<LinearForm> forms = residualForms(system, tile.basis, 0.0, request.map.scale);
        std::vector<LinearForm> solidForms;
        for (int s : solids)
            solidForms.push_back(forms[static_cast<std::size_t>(s)]);
        for (const pd::Domain& piece : pd::exactDomainsIn(solidForms, tile.polygon, w)) {
            const int solid = solids[static_cast<std::size_t>(piece.participant)];
            const PieceSolubility f(system, forms, solid);
            PieceSplitter(f, piece.polygon, criterion, w)
                .split(static_cast<int>(lowKindOf(system, solid)), solid, parts);
        }
    }
    CorrosionMap map;
    map.criterion = criterion;
    map.regions = RegionBuilder(w).build(parts, system, request.map.labels);
    return map;
}

bool regionContains(const CorrosionRegion& region, double ph, double e)
{
    const Point p{ph, e};
    bool inside = false;
    const auto crossRing = [&](const std::vector<Point>& ring) {
        const std::size_t m = ring.size();
        for (std::size_t k = 0, j = m - 1; k < m; j = k++) {
            const Point& a = ring[k];
            const Point& b = ring[j];
            if ((a.e > p.e) != (b.e > p.e) && p.ph < (b.ph - a.ph) * (p.e - a.e) / (b.e - a.e) + a.ph)
                inside = !inside;
        }
    };
    crossRing(region.outer);
    for (const std::vector<Point>& hole : region.holes)
        crossRing(hole);
    return inside;
}

} // namespace velmora::systems
