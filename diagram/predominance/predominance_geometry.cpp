#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>

#include "diagram/predominance/predominance.h"

namespace velmora::predominance {

namespace {

// A convex polygon with, per vertex, the participant across the edge that starts there.
struct Vertex {
    Point at;
    int across = -1;
};

// Its vertices are the first `size` of `room`, which only grows, so that clipping writes
// them without a check of capacity per vertex.
struct LabelledPolygon {
    std::vector<Vertex> room;
    std::size_t size = 0;
    void makeRoom(std::size_t n)
    {
        if (room.size() < n)
            room.resize(n);
    }
};

// Two vertices closer than this in pH and in E are one: 1e-12 of the window's width and height.
struct Nearness {
    double ph, e;
    explicit Nearness(const Window& w) : ph(1e-12 * w.width()), e(1e-12 * w.height()) {}
    bool same(const Point& a, const Point& b) const { return std::abs(a.ph - b.ph) <= ph && std::abs(a.e - b.e) <= e; }
};

inline void append(LabelledPolygon& out, const Point& p, int across, const Nearness& near)
{
    // A zero-length edge is dropped; the edge that follows it keeps its neighbour.
    if (out.size > 0 && near.same(out.room[out.size - 1].at, p)) {
        out.room[out.size - 1].across = across;
        return;
    }
    out.room[out.size++] = {p, across};
}

// Keeps the part where c + ph·pH + e·E <= 0; the new edge faces `across`.
void clip(LabelledPolygon& polygon, const LinearForm& f, int across, const Nearness& near, LabelledPolygon& out)
{
    const std::size_t m = polygon.size;
    const Vertex* vertices = polygon.room.data();
    // The values at the vertices: on the stack for the polygons of real elements.
    constexpr std::size_t onStack = 64;
    double stackValues[onStack];
    double* values = stackValues;
    if (m > onStack) {
        thread_local std::vector<double> heapValues;
        heapValues.resize(m);
        values = heapValues.data();
    }
    double least = m == 0 ? 0.0 : f.at(vertices[0].at.ph, vertices[0].at.e);
    double most = least;
    for (std::size_t k = 0; k < m; ++k) {
        values[k] = f.at(vertices[k].at.ph, vertices[k].at.e);
        least = std::min(least, values[k]);
        most = std::max(most, values[k]);
    }
    if (most <= 0.0)
        return; // wholly inside
    if (least > 0.0) {
        polygon.size = 0;
        return;
    }
    // Each vertex gives at most itself and one crossing.
    out.makeRoom(2 * m);
    out.size = 0;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t next = k + 1 == m ? 0 : k + 1;
        const Point& p = vertices[k].at;
        const Point& q = vertices[next].at;
        const double fp = values[k];
        const double fq = values[next];
        const auto crossing = [&] {
            const double t = fp / (fp - fq);
            return Point{p.ph + t * (q.ph - p.ph), p.e + t * (q.e - p.e)};
        };
        if (fp <= 0.0) {
            append(out, p, vertices[k].across, near);
            if (fq > 0.0)
                append(out, crossing(), across, near);
        } else if (fq <= 0.0) {
            append(out, crossing(), vertices[k].across, near);
        }
    }
    while (out.size > 1 && near.same(out.room[0].at, out.room[out.size - 1].at))
        --out.size;
    std::swap(polygon, out);
}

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

} // namespace

double polygonArea(const std::vector<Point>& polygon)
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

namespace {

// Clips polygon to where form s is least against form t; a tie goes to the earlier species.
void clipAgainst(LabelledPolygon& polygon, const std::vector<LinearForm>& forms, std::size_t s, std::size_t t,
                 const Nearness& near, LabelledPolygon& scratch)
{
    const LinearForm d{forms[s].c - forms[t].c, forms[s].ph - forms[t].ph, forms[s].e - forms[t].e};
    if (d.ph == 0.0 && d.e == 0.0) {
        // Parallel everywhere: the lower one wins.
        if (d.c > 0.0 || (d.c == 0.0 && t < s))
            polygon.size = 0;
        return;
    }
    clip(polygon, d, static_cast<int>(t), near, scratch);
}

// Below this many species every one is simply clipped by all the others.
constexpr std::size_t fewSpecies = 12;
constexpr int sampleColumns = 9;

} // namespace

std::vector<int> likelyWinners(const std::vector<LinearForm>& forms, const Window& window, int columns)
{
    std::vector<int> winners;
    if (forms.empty() || columns < 1)
        return winners;
    std::vector<int> bySlope(forms.size());
    std::iota(bySlope.begin(), bySlope.end(), 0);
    std::stable_sort(bySlope.begin(), bySlope.end(), [&](int a, int b) { return forms[a].e > forms[b].e; });
    std::vector<double> intercept(forms.size());
    std::vector<int> hull;
    std::vector<char> seen(forms.size(), 0);
    for (int i = 0; i < columns; ++i) {
        const double ph =
            columns == 1 ? 0.5 * (window.phMin + window.phMax) : window.phMin + i * window.width() / (columns - 1);
        for (std::size_t s = 0; s < forms.size(); ++s)
            intercept[s] = forms[s].c + forms[s].ph * ph;
        lowerEnvelope(forms, bySlope, intercept, hull);
        // hull[k] is least from its crossing with hull[k - 1] to that with hull[k + 1].
        double from = -HUGE_VAL;
        for (std::size_t k = 0; k < hull.size(); ++k) {
            double to = HUGE_VAL;
            if (k + 1 < hull.size()) {
                const int a = hull[k], b = hull[k + 1];
                to = (intercept[b] - intercept[a]) / (forms[a].e - forms[b].e);
            }
            const auto s = static_cast<std::size_t>(hull[k]);
            if (!(to < window.eMin) && !(from > window.eMax) && !seen[s]) {
                seen[s] = 1;
                winners.push_back(hull[k]);
            }
            from = to;
        }
    }
    return winners;
}

namespace {

// Starts the polygon of a species afresh from the region, every edge on its border.
void startFrom(std::span<const Point> region, LabelledPolygon& polygon)
{
    polygon.makeRoom(region.size());
    for (std::size_t k = 0; k < region.size(); ++k)
        polygon.room[k] = {region[k], -1};
    polygon.size = region.size();
}

// The next domain of `domains` to fill: an earlier one's memory when there is one.
Domain& nextDomain(std::vector<Domain>& domains, std::size_t used)
{
    if (used == domains.size())
        return domains.emplace_back();
    Domain& domain = domains[used];
    domain.species.clear();
    domain.dissolved = false;
    domain.label = Point{};
    return domain;
}

void domainsInRegion(const std::vector<LinearForm>& forms, std::span<const Point> region, const Window& window,
                     std::vector<Domain>& domains, std::vector<RegionSpan>* spans)
{
    std::size_t used = 0;
    if (spans)
        spans->clear();
    const double windowArea = window.width() * window.height();
    const Nearness near(window);
    // A convex polygon clipped by n half-planes gains at most n vertices; a clip writes up to
    // twice the vertices it is given before merging repeated ones.
    LabelledPolygon polygon, scratch;
    polygon.makeRoom(2 * (region.size() + forms.size()));
    scratch.makeRoom(2 * (region.size() + forms.size()));
    // A species least nowhere is cut away by the few that are least somewhere after a handful
    // of clips, instead of by the whole list in file order. What survives that test, and every
    // likely winner, is clipped by every other species in file order as before, so that its
    // polygon is computed the same way.
    const bool filter = forms.size() > fewSpecies;
    std::vector<int> winners;
    std::vector<char> isWinner;
    if (filter) {
        isWinner.assign(forms.size(), 0);
        // Sampled over the region's bounding box: in a tile of a system the species least
        // elsewhere in the window are no likely winners.
        Window box{region.front().ph, region.front().ph, region.front().e, region.front().e};
        for (const Point& p : region) {
            box.phMin = std::min(box.phMin, p.ph);
            box.phMax = std::max(box.phMax, p.ph);
            box.eMin = std::min(box.eMin, p.e);
            box.eMax = std::max(box.eMax, p.e);
        }
        winners = likelyWinners(forms, box, sampleColumns);
        for (int w : winners)
            isWinner[static_cast<std::size_t>(w)] = 1;
    }
    for (std::size_t s = 0; s < forms.size(); ++s) {
        if (filter && !isWinner[s]) {
            startFrom(region, polygon);
            for (std::size_t k = 0; k < winners.size() && polygon.size >= 3; ++k)
                clipAgainst(polygon, forms, s, static_cast<std::size_t>(winners[k]), near, scratch);
            if (polygon.size < 3)
                continue;
        }
        startFrom(region, polygon);
        for (std::size_t t = 0; t < forms.size() && polygon.size >= 3; ++t)
            if (t != s)
                clipAgainst(polygon, forms, s, t, near, scratch);
        if (polygon.size < 3)
            continue;
        const std::span<const Vertex> vertices(polygon.room.data(), polygon.size);
        if (spans) {
            const auto [low, high] = std::minmax_element(
                vertices.begin(), vertices.end(), [](const Vertex& a, const Vertex& b) { return a.at.ph < b.at.ph; });
            spans->push_back({static_cast<int>(s), low->at.ph, high->at.ph});
        }
        // Written into the next domain at once; it counts only when its area does.
        Domain& domain = nextDomain(domains, used);
        domain.polygon.resize(vertices.size());
        domain.neighbours.resize(vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            domain.polygon[k] = vertices[k].at;
            domain.neighbours[k] = vertices[k].across;
        }
        const double area = polygonArea(domain.polygon);
        if (!(area > 1e-12 * windowArea))
            continue;
        // Its neighbours are winners too: they make the test of later species quicker.
        for (int t : domain.neighbours)
            if (filter && t >= 0 && !isWinner[static_cast<std::size_t>(t)]) {
                isWinner[static_cast<std::size_t>(t)] = 1;
                winners.push_back(t);
            }
        domain.participant = static_cast<int>(s);
        domain.area = area;
        ++used;
    }
    domains.resize(used);
}

} // namespace

std::vector<Domain> exactDomains(const std::vector<LinearForm>& forms, const Window& window)
{
    std::vector<Domain> domains;
    exactDomains(forms, window, domains, nullptr);
    return domains;
}

std::vector<Domain> exactDomains(const std::vector<LinearForm>& forms, const Window& window,
                                 std::vector<RegionSpan>* spans)
{
    std::vector<Domain> domains;
    exactDomains(forms, window, domains, spans);
    return domains;
}

std::vector<Domain> exactDomainsIn(const std::vector<LinearForm>& forms, const std::vector<Point>& region,
                                   const Window& window, std::vector<RegionSpan>* spans)
{
    std::vector<Domain> domains;
    domainsInRegion(forms, region, window, domains, spans);
    return domains;
}

void exactDomains(const std::vector<LinearForm>& forms, const Window& window, std::vector<Domain>& domains,
                  std::vector<RegionSpan>* spans)
{
    const std::array<Point, 4> corners{Point{window.phMin, window.eMin},
                                       {window.phMax, window.eMin},
                                       {window.phMax, window.eMax},
                                       {window.phMin, window.eMax}};
    domainsInRegion(forms, corners, window, domains, spans);
}

namespace {

// An edge in window units: inward unit normal (nx, ny); (u, v) lies nx·u + ny·v - c inside.
struct Edge {
    double nx, ny, c;
    double distance(double u, double v) const { return nx * u + ny * v - c; }
};

struct Centre {
    double u, v, r;
};

void edgesInWindowUnits(const std::vector<Point>& polygon, const Window& window, std::vector<Edge>& edges)
{
    const auto scaled = [&](const Point& p) {
        return std::pair{(p.ph - window.phMin) / window.width(), (p.e - window.eMin) / window.height()};
    };
    edges.clear();
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const auto [u0, v0] = scaled(polygon[k]);
        const auto [u1, v1] = scaled(polygon[(k + 1) % m]);
        const double length = std::sqrt((u1 - u0) * (u1 - u0) + (v1 - v0) * (v1 - v0));
        if (length <= 1e-15)
            continue;
        const double nx = -(v1 - v0) / length;
        const double ny = (u1 - u0) / length;
        edges.push_back({nx, ny, nx * u0 + ny * v0});
    }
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
        if (e.distance(centre.u, centre.v) < centre.r - 1e-9)
            return false;
    return true;
}

// Centres of the largest inscribed circles, those within 1e-9 of the largest radius, from
// the triples of the edges listed in `among` (ascending), each centre tested against every
// edge. Every triple whose centre could be one of them must be among those listed.
void largestCircles(const std::vector<Edge>& edges, const std::vector<int>& among, std::vector<Centre>& found)
{
    found.clear();
    double best = 0.0;
    const std::size_t n = among.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                Centre c;
                // A centre that could neither beat nor tie the best so far needs no test.
                if (!equallyFar(edges[static_cast<std::size_t>(among[i])], edges[static_cast<std::size_t>(among[j])],
                                edges[static_cast<std::size_t>(among[k])], c)
                    || c.r < best - 1e-9 || !fitsInside(edges, c))
                    continue;
                best = std::max(best, c.r);
                found.push_back(c);
            }
    std::erase_if(found, [&](const Centre& c) { return c.r < best - 1e-9; });
}

// The largest inscribed circle as a linear program in (u, v, r): r greatest with every edge
// at least r away, solved by random incremental steps (expected time linear in the edges).
// Ties go to the greatest (r, u, v) so that every step has one optimum; centres are kept
// inside [-1, 2]² (the window is [0, 1]²) so that every step is bounded.
namespace program {

constexpr double low = -1.0, high = 2.0, slack = 1e-14;

// g·(u, v) >= h.
struct Constraint {
    double gu, gv, h;
};

// The plane of edge `on` turns edge `other` into the condition that it is at least as far.
Constraint asFar(const Edge& other, const Edge& on)
{
    return {other.nx - on.nx, other.ny - on.ny, other.c - on.c};
}

// The best point of the line g·x = h within the box and the conditions of `before`.
void bestOnLine(const Constraint& line, const Edge& on, const std::vector<int>& order, std::size_t from,
                std::size_t before, const std::vector<Edge>& edges, double& u, double& v)
{
    const double norm2 = line.gu * line.gu + line.gv * line.gv;
    if (norm2 < 1e-30)
        return; // parallel and equal normals: the condition cannot bind where it is
    const double pu = line.gu * line.h / norm2, pv = line.gv * line.h / norm2;
    const double du = -line.gv, dv = line.gu;
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    const auto bound = [&](double gu, double gv, double h) {
        const double slope = gu * du + gv * dv;
        const double rest = h - (gu * pu + gv * pv);
        if (slope > 1e-15)
            lo = std::max(lo, rest / slope);
        else if (slope < -1e-15)
            hi = std::min(hi, rest / slope);
    };
    bound(1.0, 0.0, low);
    bound(-1.0, 0.0, -high);
    bound(0.0, 1.0, low);
    bound(0.0, -1.0, -high);
    for (std::size_t k = from; k < before; ++k) {
        const Constraint c = asFar(edges[static_cast<std::size_t>(order[k])], on);
        bound(c.gu, c.gv, c.h);
    }
    double rise = on.nx * du + on.ny * dv;
    if (std::abs(rise) < 1e-15)
        rise = std::abs(du) > 1e-15 ? du : dv;
    double t = rise > 0.0 ? hi : lo;
    if (lo > hi) // rounding only: the two ends agree to it
        t = 0.5 * (lo + hi);
    u = pu + t * du;
    v = pv + t * dv;
}

// The best point on the plane where edge order[i]'s distance is r, among the earlier edges.
void bestOnPlane(const std::vector<Edge>& edges, const std::vector<int>& order, std::size_t i, double& u, double& v)
{
    const Edge& on = edges[static_cast<std::size_t>(order[i])];
    u = on.nx < 0.0 ? low : high;
    v = on.ny < 0.0 ? low : high;
    for (std::size_t j = 0; j < i; ++j) {
        const Constraint c = asFar(edges[static_cast<std::size_t>(order[j])], on);
        if (c.gu * u + c.gv * v >= c.h - slack)
            continue;
        bestOnLine(c, on, order, 0, j, edges, u, v);
    }
}

} // namespace program

// A centre of a largest inscribed circle and the radius reached there.
void deepestPoint(const std::vector<Edge>& edges, Centre& centre)
{
    thread_local std::vector<int> order;
    order.resize(edges.size());
    std::iota(order.begin(), order.end(), 0);
    // A fixed shuffle: the same polygon always takes the same steps.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t k = order.size(); k > 1; --k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(order[k - 1], order[static_cast<std::size_t>(state % k)]);
    }
    double u = program::high, v = program::high, r = HUGE_VAL;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Edge& e = edges[static_cast<std::size_t>(order[i])];
        if (e.distance(u, v) >= r - program::slack)
            continue;
        program::bestOnPlane(edges, order, i, u, v);
        r = e.distance(u, v);
    }
    centre = {u, v, HUGE_VAL};
    for (const Edge& e : edges)
        centre.r = std::min(centre.r, e.distance(u, v));
}

// Keeps the part of a polygon (window units) where edge's distance is at least `at least`.
void keepFartherThan(std::vector<std::pair<double, double>>& polygon, const Edge& edge, double atLeast,
                     std::vector<std::pair<double, double>>& scratch)
{
    scratch.clear();
    const std::size_t m = polygon.size();
    for (std::size_t k = 0; k < m; ++k) {
        const auto [u0, v0] = polygon[k];
        const auto [u1, v1] = polygon[(k + 1) % m];
        const double f0 = edge.distance(u0, v0) - atLeast, f1 = edge.distance(u1, v1) - atLeast;
        if (f0 >= 0.0)
            scratch.push_back(polygon[k]);
        if ((f0 >= 0.0) != (f1 >= 0.0)) {
            const double t = f0 / (f0 - f1);
            scratch.push_back({u0 + t * (u1 - u0), v0 + t * (v1 - v0)});
        }
    }
    std::swap(polygon, scratch);
}

// The edges any centre within 1e-9 of the largest radius can touch: they come near enough to
// the region where every edge is at least the deep point's clearance (less a margin) away.
bool edgesNearTheCentre(const std::vector<Edge>& edges, std::vector<int>& near)
{
    Centre deep;
    deepestPoint(edges, deep);
    // The clearance of a point inside is a radius that is reached; the region of centres
    // within the margin of it holds every centre that counts.
    const double reached = deep.r;
    if (!(reached > 0.0))
        return false;
    constexpr double margin = 1e-8;
    thread_local std::vector<std::pair<double, double>> region, scratch;
    region = {{-1.0, -1.0}, {2.0, -1.0}, {2.0, 2.0}, {-1.0, 2.0}};
    // The edges that touch the circle first keep the region small for the others.
    for (const Edge& e : edges)
        if (region.size() >= 3 && e.distance(deep.u, deep.v) <= reached + margin)
            keepFartherThan(region, e, reached - margin, scratch);
    for (const Edge& e : edges)
        if (region.size() >= 3 && e.distance(deep.u, deep.v) > reached + margin)
            keepFartherThan(region, e, reached - margin, scratch);
    if (region.size() < 3)
        return false;
    // No centre in the region is farther than `highest` from every edge.
    double highest = HUGE_VAL;
    for (const Edge& e : edges) {
        double farthest = -HUGE_VAL;
        for (const auto& [u, v] : region)
            farthest = std::max(farthest, e.distance(u, v));
        highest = std::min(highest, farthest);
    }
    near.clear();
    for (std::size_t k = 0; k < edges.size(); ++k) {
        double closest = HUGE_VAL;
        for (const auto& [u, v] : region)
            closest = std::min(closest, edges[k].distance(u, v));
        if (closest <= highest + margin)
            near.push_back(static_cast<int>(k));
    }
    return true;
}

// Up to this many near edges all their triples are tried.
constexpr std::size_t mostNearEdges = 40;
// Triples with an edge off the common circle tried at most; beyond, an even selection of the
// near edges stands for all (centres apart by far less than the tie tolerance).
constexpr std::size_t mostOffTriples = 200000;

// An edge on the circle: as far from its centre as the radius, to the rounding of a distance.
constexpr double onCircle = 1e-15;

// A triple of near edges whose normals are far apart, so that its centre is well conditioned:
// the first edge, the one facing it most, and the one that spans the widest triangle of normals.
std::array<int, 3> spreadTriple(const std::vector<Edge>& edges, const std::vector<int>& near)
{
    const Edge& a = edges[static_cast<std::size_t>(near.front())];
    int b = near.front(), c = near.front();
    double facing = HUGE_VAL;
    for (int k : near)
        if (const double d =
                a.nx * edges[static_cast<std::size_t>(k)].nx + a.ny * edges[static_cast<std::size_t>(k)].ny;
            d < facing) {
            facing = d;
            b = k;
        }
    const Edge& eb = edges[static_cast<std::size_t>(b)];
    double widest = -1.0;
    for (int k : near) {
        const Edge& e = edges[static_cast<std::size_t>(k)];
        if (const double area = std::abs((eb.nx - a.nx) * (e.ny - a.ny) - (eb.ny - a.ny) * (e.nx - a.nx));
            area > widest) {
            widest = area;
            c = k;
        }
    }
    std::array<int, 3> triple{near.front(), b, c};
    std::sort(triple.begin(), triple.end());
    return triple;
}

// The centres of the triple search over many near edges, found without trying every triple.
// Take a well-conditioned triple's circle (x, r) and split the near edges into those on it
// (within onCircle) and those off it. Any triple of edges on it has the centre x, up to
// rounding: its centre y and radius solve n·y - rho = c for the three edges, which the circle
// misses by at most onCircle each, so |y - x| <= onCircle * (sum of the normals' chords) /
// |det|, at most about 4 * onCircle / g^2 for normals g apart, and its own rounding is of that
// kind. So those triples add points that differ from x by rounding only, and the farthest pair
// of all centres, with its midpoint, is that of x and the centres of the triples with an edge
// off the circle. False when those are too many or there is no such triple.
bool centresOfManyNearEdges(const std::vector<Edge>& edges, const std::vector<int>& near, std::vector<Centre>& found)
{
    found.clear();
    const auto circleOf = [&](const std::vector<int>& pool, Centre& x) {
        if (pool.size() < 3)
            return false;
        const std::array<int, 3> t = spreadTriple(edges, pool);
        return t[0] != t[1] && t[1] != t[2]
               && equallyFar(edges[static_cast<std::size_t>(t[0])], edges[static_cast<std::size_t>(t[1])],
                             edges[static_cast<std::size_t>(t[2])], x)
               && fitsInside(edges, x);
    };
    const auto markOff = [&](const Centre& x, std::vector<char>& off) {
        off.assign(near.size(), 0);
        std::size_t count = 0;
        for (std::size_t k = 0; k < near.size(); ++k)
            if (std::abs(edges[static_cast<std::size_t>(near[k])].distance(x.u, x.v) - x.r) > onCircle) {
                off[k] = 1;
                ++count;
            }
        return count;
    };
    thread_local std::vector<char> off, otherOff;
    thread_local std::vector<int> pool;
    // A few starting edges spread round the polygon, so that a triple of edges of one circle
    // is found where some near edges are off it; the circle that leaves the fewest off is used.
    Centre x;
    std::size_t offCount = near.size() + 1;
    for (std::size_t start = 0; start < 5 && offCount > 0; ++start) {
        pool.assign(near.begin() + static_cast<std::ptrdiff_t>(start * near.size() / 5), near.end());
        pool.insert(pool.end(), near.begin(), near.begin() + static_cast<std::ptrdiff_t>(start * near.size() / 5));
        Centre y;
        if (!circleOf(pool, y))
            continue;
        if (const std::size_t count = markOff(y, otherOff); count < offCount) {
            x = y;
            offCount = count;
            off.swap(otherOff);
        }
    }
    if (offCount > near.size())
        return false;
    if (offCount * near.size() * near.size() / 2 > mostOffTriples)
        return false;
    found.push_back(x);
    double best = x.r;
    const auto tryTriple = [&](std::size_t i, std::size_t j, std::size_t k) {
        Centre c;
        if (!equallyFar(edges[static_cast<std::size_t>(near[i])], edges[static_cast<std::size_t>(near[j])],
                        edges[static_cast<std::size_t>(near[k])], c)
            || c.r < best - 1e-9 || !fitsInside(edges, c))
            return;
        best = std::max(best, c.r);
        found.push_back(c);
    };
    // Only the triples with an edge off the circle, in the order of the plain search.
    thread_local std::vector<std::size_t> offAt;
    offAt.clear();
    for (std::size_t k = 0; k < near.size(); ++k)
        if (off[k])
            offAt.push_back(k);
    const std::size_t n = near.size();
    for (std::size_t i = 0; i < n && !offAt.empty(); ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (off[i] || off[j]) {
                for (std::size_t k = j + 1; k < n; ++k)
                    tryTriple(i, j, k);
                continue;
            }
            for (auto k = std::upper_bound(offAt.begin(), offAt.end(), j); k != offAt.end(); ++k)
                tryTriple(i, j, *k);
        }
    std::erase_if(found, [&](const Centre& c) { return c.r < best - 1e-9; });
    return true;
}

// Very many near edges not on one circle have centres that differ by rounding and ties only:
// an even selection of them stands for all, so the work stays bounded.
void evenSelection(std::vector<int>& near)
{
    thread_local std::vector<int> every;
    every.swap(near);
    near.clear();
    for (std::size_t k = 0; k < mostNearEdges; ++k)
        near.push_back(every[k * every.size() / mostNearEdges]);
}

// Below this many edges every triple is tried.
constexpr std::size_t fewEdges = 8;

} // namespace

Point poleOfInaccessibility(const std::vector<Point>& polygon, const Window& window)
{
    // In window units the largest inscribed circle of a convex polygon touches three of its
    // edges, or two parallel ones along a segment of centres, whose midpoint is taken. Its
    // triples are searched among the few edges that come near the deepest point.
    thread_local std::vector<Edge> edges;
    thread_local std::vector<int> among;
    thread_local std::vector<Centre> centres;
    edgesInWindowUnits(polygon, window, edges);
    if (edges.size() <= fewEdges || !edgesNearTheCentre(edges, among)) {
        among.resize(edges.size());
        std::iota(among.begin(), among.end(), 0);
    }
    if (among.size() <= mostNearEdges)
        largestCircles(edges, among, centres);
    else if (!centresOfManyNearEdges(edges, among, centres)) {
        evenSelection(among);
        largestCircles(edges, among, centres);
    }
    if (centres.empty()) {
        Point mean{0.0, 0.0};
        for (const Point& p : polygon) {
            mean.ph += p.ph / static_cast<double>(polygon.size());
            mean.e += p.e / static_cast<double>(polygon.size());
        }
        return mean;
    }
    Centre from = centres.front(), to = centres.front();
    double farthest = -1.0;
    for (const Centre& a : centres)
        for (const Centre& b : centres)
            if (const double d = (a.u - b.u) * (a.u - b.u) + (a.v - b.v) * (a.v - b.v); d > farthest) {
                farthest = d;
                from = a;
                to = b;
            }
    const double u = 0.5 * (from.u + to.u);
    const double v = 0.5 * (from.v + to.v);
    return {window.phMin + u * window.width(), window.eMin + v * window.height()};
}

namespace {

using Run = ColumnEnvelope::Run;

// Bit for bit, so that the kept rows and columns are exactly those this window gives.
bool sameWindow(const Window& a, const Window& b)
{
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    return bits(a.phMin) == bits(b.phMin) && bits(a.phMax) == bits(b.phMax) && bits(a.eMin) == bits(b.eMin)
           && bits(a.eMax) == bits(b.eMax);
}

// Rows from..to-1 of one column from its envelope, the lines c + e·E of hull in order of
// growing E. Walking up the column, line k gives way to line k + 1 at the first row where the
// next is less (a tie to the earlier species); the rows before the row of their crossing are
// taken without comparing, then every row is compared until the next line is less.
void columnRuns(const std::vector<int>& hull, const double* intercept, const double* slope,
                const std::vector<double>& potentials, const Window& window, int from, int to, std::vector<Run>& runs)
{
    // Each line of the hull is least over one interval of E at most: one run per line.
    runs.resize(hull.size());
    Run* run = runs.data();
    std::size_t count = 0;
    const int* line = hull.data();
    const double* e = potentials.data();
    const int n = static_cast<int>(potentials.size());
    // A row a rounding off only moves which row next to a crossing is compared again.
    const double rowsPerVolt = (n - 1) / window.height();
    const std::size_t last = hull.size() - 1;
    int j = from; // where line k starts to be least
    for (std::size_t k = 0; k < last; ++k) {
        const auto nextIsLess = [&](int row) {
            const double here = intercept[k] + slope[k] * e[row];
            const double next = intercept[k + 1] + slope[k + 1] * e[row];
            return next < here || (next == here && line[k + 1] < line[k]);
        };
        int taken = j;
        if (!nextIsLess(j)) {
            const double crossing = (intercept[k + 1] - intercept[k]) / (slope[k] - slope[k + 1]);
            const double row = (crossing - window.eMin) * rowsPerVolt;
            taken = !(row >= j + 2) ? j + 1 : (row >= to ? to : static_cast<int>(row)); // NaN: the next row
            if (taken < to) {
                // Nearly always the next line is less at that row or the one after: both are
                // compared, without a branch on either.
                const bool atTaken = nextIsLess(taken);
                const bool atTheOneAfter = nextIsLess(std::min(taken + 1, n - 1));
                if (atTaken || taken + 1 >= to || atTheOneAfter)
                    taken += atTaken ? 0 : 1;
                else
                    for (taken += 2; taken < to && !nextIsLess(taken);)
                        ++taken;
            }
        }
        if (taken > j)
            run[count++] = {j, line[k]};
        j = taken;
        if (j >= to) {
            runs.resize(count);
            return;
        }
    }
    run[count++] = {j, line[last]};
    runs.resize(count);
}

void writeRuns(const std::vector<Run>& runs, int to, int* column)
{
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const int end = k + 1 < runs.size() ? runs[k + 1].start : to;
        std::fill(column + runs[k].start, column + end, runs[k].participant);
    }
}

// The first and last column (first > last: none) whose pH lies within [low, high]: the pH of
// the columns grows with their number, so each end is found by halving.
template <typename PhOf> std::pair<int, int> columnsWithin(double low, double high, int n, const PhOf& phOf)
{
    int first = 0, past = n; // the first column at or above low lies in [first, past]
    while (first < past) {
        const int mid = first + (past - first) / 2;
        if (phOf(mid) >= low)
            past = mid;
        else
            first = mid + 1;
    }
    int lo = first - 1, last = n - 1; // the last column at or below high lies in [lo, last]
    while (lo < last) {
        const int mid = last - (last - lo) / 2;
        if (phOf(mid) <= high)
            lo = mid;
        else
            last = mid - 1;
    }
    return {first, last};
}

} // namespace

ColumnEnvelope::ColumnEnvelope(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans,
                               const Window& window, int n)
{
    reset(forms, spans, window, n);
}

void ColumnEnvelope::reset(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans,
                           const Window& window, int n)
{
    forms_ = &forms;
    column_ = -1;
    reachingFirst_ = 0;
    reachingLast_ = -1;
    // Along E every form is a line; the least one has ever smaller slopes as E grows. Only
    // the forms whose region reaches a column can be least on it: the envelope of each column
    // is built from those alone (from all forms when no spans are given), in the order of
    // falling slope, and the rows are decided from it as they would be from the envelope of
    // all forms.
    bySlope_.assign(spans.begin(), spans.end());
    if (bySlope_.empty())
        for (std::size_t s = 0; s < forms.size(); ++s)
            bySlope_.push_back({static_cast<int>(s), -HUGE_VAL, HUGE_VAL});
    const auto steeper = [&](const RegionSpan& a, const RegionSpan& b) {
        const double ea = forms[static_cast<std::size_t>(a.participant)].e;
        const double eb = forms[static_cast<std::size_t>(b.participant)].e;
        return ea > eb || (ea == eb && a.participant < b.participant);
    };
    // The few regions of a level are sorted in place, as stable as the sort of many.
    if (bySlope_.size() <= 32)
        for (std::size_t k = 1; k < bySlope_.size(); ++k)
            for (std::size_t m = k; m > 0 && steeper(bySlope_[m], bySlope_[m - 1]); --m)
                std::swap(bySlope_[m], bySlope_[m - 1]);
    else
        std::stable_sort(bySlope_.begin(), bySlope_.end(), steeper);
    // The rows' potentials and the columns' pH depend on the window alone: kept while it stays.
    if (n != n_ || !sameWindow(window, window_)) {
        window_ = window;
        n_ = n;
        potentials_.resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
            potentials_[static_cast<std::size_t>(j)] = window.eMin + j * window.height() / (n - 1);
        columnPh_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            columnPh_[static_cast<std::size_t>(i)] = window.phMin + i * window.width() / (n - 1);
    }
    // Which columns a region reaches is decided once per region, by the same test on the
    // same column pH as a column by column test would make.
    const double margin = 1e-9 * window.width();
    const auto phOf = [&](int i) { return columnPh_[static_cast<std::size_t>(i)]; };
    columns_.clear();
    for (const RegionSpan& span : bySlope_)
        columns_.push_back(columnsWithin(span.phMin - margin, span.phMax + margin, n, phOf));
    intercept_.resize(forms.size());
}

void ColumnEnvelope::envelopeOf(int i)
{
    if (i == column_)
        return;
    if (i < reachingFirst_ || i > reachingLast_)
        reachingAt(i);
    const double ph = columnPh_[static_cast<std::size_t>(i)];
    const std::size_t m = reaching_.size();
    hullIntercept_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const LinearForm& f = (*forms_)[static_cast<std::size_t>(reaching_[k])];
        hullIntercept_[k] = f.c + f.ph * ph;
    }
    // Mostly every form that reaches the column is least somewhere on it: then the envelope
    // keeps each one, which holds when no slope repeats and no line leaves for the one two
    // further on, the test the envelope itself would make.
    bool everyOneStays = distinctSlopes_;
    const double* c = hullIntercept_.data();
    for (std::size_t k = 0; k + 2 < m; ++k)
        everyOneStays &= (c[k + 2] - c[k]) * slopeToNext_[k] > (c[k + 1] - c[k]) * slopeToSecond_[k];
    if (everyOneStays) {
        if (!hullIsReaching_) {
            hull_ = reaching_;
            hullSlope_ = reachingSlope_;
            hullIsReaching_ = true;
        }
    } else {
        for (std::size_t k = 0; k < m; ++k)
            intercept_[static_cast<std::size_t>(reaching_[k])] = hullIntercept_[k];
        lowerEnvelope(*forms_, reaching_, intercept_, hull_);
        // The lines of the envelope side by side, for the rows' comparisons.
        hullIntercept_.resize(hull_.size());
        hullSlope_.resize(hull_.size());
        for (std::size_t k = 0; k < hull_.size(); ++k) {
            const auto s = static_cast<std::size_t>(hull_[k]);
            hullIntercept_[k] = intercept_[s];
            hullSlope_[k] = (*forms_)[s].e;
        }
        hullIsReaching_ = false;
    }
    column_ = i;
}

void ColumnEnvelope::reachingAt(int i)
{
    // The forms reaching a column change only where a region starts or ends: the list holds
    // over the columns between the nearest such changes.
    reaching_.clear();
    reachingFirst_ = 0;
    reachingLast_ = n_ - 1;
    for (std::size_t k = 0; k < bySlope_.size(); ++k) {
        const auto [first, last] = columns_[k];
        if (first > last)
            continue;
        if (i < first) {
            reachingLast_ = std::min(reachingLast_, first - 1);
        } else if (i > last) {
            reachingFirst_ = std::max(reachingFirst_, last + 1);
        } else {
            reachingFirst_ = std::max(reachingFirst_, first);
            reachingLast_ = std::min(reachingLast_, last);
            reaching_.push_back(bySlope_[k].participant);
        }
    }
    if (reaching_.empty()) {
        // No region reaches the column (the spans are not of these forms): all forms take part.
        for (std::size_t s = 0; s < forms_->size(); ++s)
            reaching_.push_back(static_cast<int>(s));
        std::stable_sort(reaching_.begin(), reaching_.end(), [&](int a, int b) {
            return (*forms_)[static_cast<std::size_t>(a)].e > (*forms_)[static_cast<std::size_t>(b)].e;
        });
    }
    const std::size_t m = reaching_.size();
    const auto slope = [&](std::size_t k) { return (*forms_)[static_cast<std::size_t>(reaching_[k])].e; };
    reachingSlope_.resize(m);
    slopeToNext_.resize(m);
    slopeToSecond_.resize(m);
    distinctSlopes_ = true;
    for (std::size_t k = 0; k < m; ++k) {
        reachingSlope_[k] = slope(k);
        if (k + 1 < m) {
            slopeToNext_[k] = slope(k) - slope(k + 1);
            distinctSlopes_ = distinctSlopes_ && slope(k) != slope(k + 1);
        }
        if (k + 2 < m)
            slopeToSecond_[k] = slope(k) - slope(k + 2);
    }
    hullIsReaching_ = false;
}

void ColumnEnvelope::runs(int i, int from, int to, std::vector<Run>& out)
{
    if (forms_->empty()) {
        out.assign(1, Run{from, 0});
        return;
    }
    envelopeOf(i);
    columnRuns(hull_, hullIntercept_.data(), hullSlope_.data(), potentials_, window_, from, to, out);
}

void ColumnEnvelope::fillRows(int i, int from, int to, int* column)
{
    runs(i, from, to, runs_);
    writeRuns(runs_, to, column);
}

void fillPredominanceGrid(const std::vector<LinearForm>& forms, const Window& window, int n, Grid& grid)
{
    // Without the regions' spans every form may be least on any column.
    fillPredominanceGrid(forms, {}, window, n, grid);
}

namespace {

// Column i from column i - 1 when both hold the same participants in the same order and
// every border moved less than the runs beside it are long: a copy, then only the rows
// between each border's old and new row are written.
bool patchFromPrevious(const std::vector<Run>& before, const std::vector<Run>& now, int n, int* column)
{
    if (before.size() != now.size())
        return false;
    for (std::size_t k = 0; k < now.size(); ++k)
        if (before[k].participant != now[k].participant)
            return false;
    int reached = 0;
    for (std::size_t k = 1; k < now.size(); ++k) {
        if (std::min(before[k].start, now[k].start) < reached)
            return false;
        reached = std::max(before[k].start, now[k].start);
    }
    std::copy(column - n, column, column);
    for (std::size_t k = 1; k < now.size(); ++k) {
        const int was = before[k].start, is = now[k].start;
        if (is < was)
            std::fill(column + is, column + was, now[k].participant);
        else if (is > was)
            std::fill(column + was, column + is, now[k - 1].participant);
    }
    return true;
}

} // namespace

void fillPredominanceGrid(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans,
                          const Window& window, int n, Grid& grid)
{
    grid.n = n;
    grid.cells.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Kept from fill to fill, so that the levels of a diagram reuse the memory and the
    // window's potentials.
    thread_local ColumnEnvelope envelope;
    thread_local std::vector<Run> before, now;
    envelope.reset(forms, spans, window, n);
    for (int i = 0; i < n; ++i) {
        int* column = grid.cells.data() + static_cast<std::size_t>(i) * n;
        envelope.runs(i, 0, n, now);
        if (i == 0 || !patchFromPrevious(before, now, n, column))
            writeRuns(now, n, column);
        std::swap(before, now);
    }
}

} // namespace velmora::predominance
