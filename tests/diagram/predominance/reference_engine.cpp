// The engine's geometry as it was before the output-sensitive methods: every species clipped
// by every other, the label from every triple of edges, the grid from every form per column,
// the JSON document dumped from a tree.
// Slow and plain, it is what the faster methods must reproduce.
#include "tests/diagram/predominance/reference_engine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <nlohmann/json.hpp>

namespace velmora::predominance::testing {

namespace {

// A convex polygon with, per vertex, the participant across the edge that starts there.
struct LabelledPolygon {
    std::vector<Point> points;
    std::vector<int> across;
};

LabelledPolygon windowPolygon(const Window& w)
{
    return {{{w.phMin, w.eMin}, {w.phMax, w.eMin}, {w.phMax, w.eMax}, {w.phMin, w.eMax}}, {-1, -1, -1, -1}};
}

bool samePoint(const Point& a, const Point& b, const Window& w)
{
    return std::abs(a.ph - b.ph) <= 1e-12 * w.width() && std::abs(a.e - b.e) <= 1e-12 * w.height();
}

void append(LabelledPolygon& out, const Point& p, int across, const Window& w)
{
    // A zero-length edge is dropped; the edge that follows it keeps its neighbour.
    if (!out.points.empty() && samePoint(out.points.back(), p, w)) {
        out.across.back() = across;
        return;
    }
    out.points.push_back(p);
    out.across.push_back(across);
}

// Keeps the part where c + ph·pH + e·E <= 0; the new edge faces `across`.
void clip(LabelledPolygon& polygon, const LinearForm& f, int across, const Window& w, LabelledPolygon& out)
{
    const std::size_t m = polygon.points.size();
    thread_local std::vector<double> values;
    values.resize(m);
    double least = values.empty() ? 0.0 : f.at(polygon.points[0].ph, polygon.points[0].e);
    double most = least;
    for (std::size_t k = 0; k < m; ++k) {
        values[k] = f.at(polygon.points[k].ph, polygon.points[k].e);
        least = std::min(least, values[k]);
        most = std::max(most, values[k]);
    }
    if (most <= 0.0)
        return; // wholly inside
    if (least > 0.0) {
        polygon.points.clear();
        polygon.across.clear();
        return;
    }
    out.points.clear();
    out.across.clear();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& p = polygon.points[k];
        const Point& q = polygon.points[(k + 1) % m];
        const double fp = values[k];
        const double fq = values[(k + 1) % m];
        const auto crossing = [&] {
            const double t = fp / (fp - fq);
            return Point{p.ph + t * (q.ph - p.ph), p.e + t * (q.e - p.e)};
        };
        if (fp <= 0.0) {
            append(out, p, polygon.across[k], w);
            if (fq > 0.0)
                append(out, crossing(), across, w);
        } else if (fq <= 0.0) {
            append(out, crossing(), polygon.across[k], w);
        }
    }
    while (out.points.size() > 1 && samePoint(out.points.front(), out.points.back(), w)) {
        out.points.pop_back();
        out.across.pop_back();
    }
    std::swap(polygon, out);
}

double shoelaceArea(const std::vector<Point>& polygon)
{
    double twice = 0.0;
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point& p = polygon[k];
        const Point& q = polygon[(k + 1) % m];
        twice += p.ph * q.e - q.ph * p.e;
    }
    return 0.5 * twice;
}

} // namespace

std::vector<Domain> referenceDomains(const std::vector<LinearForm>& forms, const Window& window)
{
    std::vector<Domain> domains;
    const double windowArea = window.width() * window.height();
    LabelledPolygon polygon, scratch;
    const LabelledPolygon corners = windowPolygon(window);
    for (std::size_t s = 0; s < forms.size(); ++s) {
        polygon.points.assign(corners.points.begin(), corners.points.end());
        polygon.across.assign(corners.across.begin(), corners.across.end());
        for (std::size_t t = 0; t < forms.size() && polygon.points.size() >= 3; ++t) {
            if (t == s)
                continue;
            const LinearForm d{forms[s].c - forms[t].c, forms[s].ph - forms[t].ph, forms[s].e - forms[t].e};
            if (d.ph == 0.0 && d.e == 0.0) {
                // Parallel everywhere: the lower one wins, a tie goes to the earlier species.
                if (d.c > 0.0 || (d.c == 0.0 && t < s))
                    polygon.points.clear();
                continue;
            }
            clip(polygon, d, static_cast<int>(t), window, scratch);
        }
        if (polygon.points.size() < 3)
            continue;
        const double area = shoelaceArea(polygon.points);
        if (!(area > 1e-12 * windowArea))
            continue;
        Domain domain;
        domain.participant = static_cast<int>(s);
        domain.polygon = polygon.points;
        domain.neighbours = polygon.across;
        domain.area = area;
        domains.push_back(std::move(domain));
    }
    return domains;
}

namespace {

// An edge in window units: inward unit normal (nx, ny); (u, v) lies nx·u + ny·v - c inside.
struct Edge {
    double nx, ny, c;
};

struct Centre {
    double u, v, r;
};

std::vector<Edge> edgesInWindowUnits(const std::vector<Point>& polygon, const Window& window)
{
    const auto scaled = [&](const Point& p) {
        return std::pair{(p.ph - window.phMin) / window.width(), (p.e - window.eMin) / window.height()};
    };
    std::vector<Edge> edges;
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const auto [u0, v0] = scaled(polygon[k]);
        const auto [u1, v1] = scaled(polygon[(k + 1) % m]);
        const double length = std::hypot(u1 - u0, v1 - v0);
        if (length <= 1e-15)
            continue;
        const double nx = -(v1 - v0) / length;
        const double ny = (u1 - u0) / length;
        edges.push_back({nx, ny, nx * u0 + ny * v0});
    }
    return edges;
}

// The point equally far from three edges, when they fix one: two differences of distances vanish.
bool equallyFar(const Edge& a, const Edge& b, const Edge& c, Centre& centre)
{
    const double a11 = a.nx - b.nx, a12 = a.ny - b.ny, r1 = a.c - b.c;
    const double a21 = a.nx - c.nx, a22 = a.ny - c.ny, r2 = a.c - c.c;
    const double det = a11 * a22 - a12 * a21;
    if (std::abs(det) < 1e-12)
        return false;
    centre.u = (r1 * a22 - a12 * r2) / det;
    centre.v = (a11 * r2 - r1 * a21) / det;
    centre.r = a.nx * centre.u + a.ny * centre.v - a.c;
    return centre.r > 0.0;
}

bool fitsInside(const std::vector<Edge>& edges, const Centre& centre)
{
    for (const Edge& e : edges)
        if (e.nx * centre.u + e.ny * centre.v - e.c < centre.r - 1e-9)
            return false;
    return true;
}

// Centres of the largest inscribed circles: those within 1e-9 of the largest radius.
std::vector<Centre> largestCircles(const std::vector<Edge>& edges)
{
    std::vector<Centre> found;
    double best = 0.0;
    const std::size_t n = edges.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                Centre c;
                // A centre that could neither beat nor tie the best so far needs no test.
                if (!equallyFar(edges[i], edges[j], edges[k], c) || c.r < best - 1e-9 || !fitsInside(edges, c))
                    continue;
                best = std::max(best, c.r);
                found.push_back(c);
            }
    std::erase_if(found, [&](const Centre& c) { return c.r < best - 1e-9; });
    return found;
}

// The corners of the points' convex hull (monotone chain), or the one point they all are.
std::vector<Centre> convexHull(std::vector<Centre> points)
{
    std::sort(points.begin(), points.end(),
              [](const Centre& a, const Centre& b) { return a.u < b.u || (a.u == b.u && a.v < b.v); });
    const auto turn = [](const Centre& o, const Centre& a, const Centre& b) {
        return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
    };
    std::vector<Centre> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const Centre& p : points) {
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0.0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    if (hull.empty())
        hull.push_back(points.front());
    return hull;
}

} // namespace

Point referencePole(const std::vector<Point>& polygon, const Window& window)
{
    // In window units the largest inscribed circle of a convex polygon touches three of its
    // edges, or two parallel ones along a segment of centres, whose midpoint is taken.
    const std::vector<Centre> centres = largestCircles(edgesInWindowUnits(polygon, window));
    if (centres.empty()) {
        Point mean{0.0, 0.0};
        for (const Point& p : polygon) {
            mean.ph += p.ph / static_cast<double>(polygon.size());
            mean.e += p.e / static_cast<double>(polygon.size());
        }
        return mean;
    }
    // The farthest pair lies on the centres' convex hull, which is all that is searched: a
    // round domain has a million triples.
    const std::vector<Centre> hull = convexHull(centres);
    Centre from = hull.front(), to = hull.front();
    double farthest = -1.0;
    for (const Centre& a : hull)
        for (const Centre& b : hull)
            if (const double d = std::hypot(a.u - b.u, a.v - b.v); d > farthest) {
                farthest = d;
                from = a;
                to = b;
            }
    const double u = 0.5 * (from.u + to.u);
    const double v = 0.5 * (from.v + to.v);
    return {window.phMin + u * window.width(), window.eMin + v * window.height()};
}

namespace {

// The lines c + e·E of one pH column (c in intercept) that are least somewhere, in order of
// growing E; bySlope orders the forms by falling slope e.
void lowerEnvelope(const std::vector<LinearForm>& forms, const std::vector<int>& bySlope,
                   const std::vector<double>& intercept, std::vector<int>& hull)
{
    hull.clear();
    for (int s : bySlope) {
        if (!hull.empty() && forms[hull.back()].e == forms[s].e) {
            if (intercept[s] < intercept[hull.back()] || (intercept[s] == intercept[hull.back()] && s < hull.back()))
                hull.pop_back();
            else
                continue;
        }
        while (hull.size() >= 2) {
            const int a = hull[hull.size() - 2];
            const int b = hull.back();
            // b leaves when a and s cross before a and b do; both slope differences are
            // positive, so the crossings compare without dividing.
            if ((intercept[s] - intercept[a]) * (forms[a].e - forms[b].e)
                > (intercept[b] - intercept[a]) * (forms[a].e - forms[s].e))
                break;
            hull.pop_back();
        }
        hull.push_back(s);
    }
}

// Rows of one column from the envelope: runs between two crossings are written at once,
// and the row next to a crossing is decided by comparing the two values again.
void fillColumn(const std::vector<LinearForm>& forms, const std::vector<double>& intercept,
                const std::vector<int>& hull, const std::vector<double>& potentials, const Window& window, int* column)
{
    const int n = static_cast<int>(potentials.size());
    const auto value = [&](int s, double e) { return intercept[s] + forms[s].e * e; };
    std::size_t current = 0;
    int j = 0;
    while (j < n) {
        const double e = potentials[static_cast<std::size_t>(j)];
        while (current + 1 < hull.size()) {
            const double here = value(hull[current], e);
            const double next = value(hull[current + 1], e);
            if (!(next < here || (next == here && hull[current + 1] < hull[current])))
                break;
            ++current;
        }
        int end = n;
        if (current + 1 < hull.size()) {
            const int a = hull[current];
            const int b = hull[current + 1];
            const double crossing = (intercept[b] - intercept[a]) / (forms[a].e - forms[b].e);
            const double row = (crossing - window.eMin) / window.height() * (n - 1);
            end = !(row >= j + 2) ? j + 1 : (row >= n ? n : static_cast<int>(row)); // NaN: one row
        }
        std::fill(column + j, column + end, hull[current]);
        j = end;
    }
}

} // namespace

Grid referenceGrid(const std::vector<LinearForm>& forms, const Window& window, int n)
{
    Grid grid;
    grid.n = n;
    grid.cells.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    if (forms.empty()) {
        std::fill(grid.cells.begin(), grid.cells.end(), 0);
        return grid;
    }
    // Along E every form is a line; the least one has ever smaller slopes as E grows. The
    // order by slope holds for every column, only the intercepts move with the pH.
    std::vector<int> bySlope(forms.size());
    std::iota(bySlope.begin(), bySlope.end(), 0);
    std::stable_sort(bySlope.begin(), bySlope.end(), [&](int a, int b) { return forms[a].e > forms[b].e; });
    std::vector<double> potentials(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        potentials[static_cast<std::size_t>(j)] = window.eMin + j * window.height() / (n - 1);
    std::vector<double> intercept(forms.size());
    std::vector<int> hull;
    hull.reserve(forms.size());
    for (int i = 0; i < n; ++i) {
        const double ph = window.phMin + i * window.width() / (n - 1);
        for (std::size_t s = 0; s < forms.size(); ++s)
            intercept[s] = forms[s].c + forms[s].ph * ph;
        lowerEnvelope(forms, bySlope, intercept, hull);
        fillColumn(forms, intercept, hull, potentials, window, grid.cells.data() + static_cast<std::size_t>(i) * n);
    }
    return grid;
}

// The document as the tree writer made it.
namespace {

using Json = nlohmann::ordered_json;

Json pointJson(const Point& p)
{
    return Json::array({p.ph, p.e});
}

Json waterJson(const std::optional<WaterLines>& water)
{
    if (!water)
        return nullptr;
    return Json{{"a", Json::array({pointJson(water->a.low), pointJson(water->a.high)})},
                {"b", Json::array({pointJson(water->b.low), pointJson(water->b.high)})}};
}

Json levelJson(const PredominanceSystem& system, const Level& level)
{
    Json domains = Json::array();
    for (const Domain& d : level.domains) {
        Json polygon = Json::array();
        for (const Point& p : d.polygon)
            polygon.push_back(pointJson(p));
        domains.push_back(Json{{"species", d.species},
                               {"dissolved", d.dissolved},
                               {"polygon", std::move(polygon)},
                               {"area", d.area},
                               {"label", pointJson(d.label)}});
    }
    Json species = Json::array();
    for (int i = 0; i < level.grid.n; ++i) {
        Json column = Json::array();
        for (int j = 0; j < level.grid.n; ++j)
            column.push_back(system.participants[static_cast<std::size_t>(level.grid.at(i, j))].name);
        species.push_back(std::move(column));
    }
    return Json{{"log_activity", level.logActivity},
                {"domains", std::move(domains)},
                {"grid", Json{{"n", level.grid.n}, {"species", std::move(species)}}}};
}

} // namespace

std::string referenceJson(const PredominanceSystem& system, const PredominanceResult& result,
                          const ResultIdentity& identity)
{
    Json doc;
    doc["element"] = identity.element;
    doc["prefix"] = identity.prefix;
    doc["condition"] = identity.condition.empty() ? Json(nullptr) : Json(identity.condition);
    doc["temperature_c"] = result.temperatureC;
    doc["scale"] = scaleName(result.scale);
    if (!result.scaleNote.empty())
        doc["scale_note"] = result.scaleNote;
    doc["window"] = Json{{"ph", Json::array({result.window.phMin, result.window.phMax})},
                         {"e", Json::array({result.window.eMin, result.window.eMax})}};
    doc["water"] = waterJson(result.water);
    Json levels = Json::array();
    for (const Level& level : result.levels)
        levels.push_back(levelJson(system, level));
    doc["levels"] = std::move(levels);
    // Names as the data files hold them need not be UTF-8: an invalid byte shows as U+FFFD.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace velmora::predominance::testing
