#include <algorithm>
#include <cmath>
#include <queue>

#include "diagram/predominance/predominance.h"

namespace velmora::predominance {

namespace {

// A convex piece in window units, with its bounding box.
struct Piece {
    std::vector<std::pair<double, double>> corners; // counter-clockwise
    double uMin, uMax, vMin, vMax;
};

Piece pieceOf(const std::vector<Point>& polygon, const Window& window)
{
    Piece piece{{}, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (const Point& p : polygon) {
        const double u = (p.ph - window.phMin) / window.width(), v = (p.e - window.eMin) / window.height();
        piece.corners.emplace_back(u, v);
        piece.uMin = std::min(piece.uMin, u);
        piece.uMax = std::max(piece.uMax, u);
        piece.vMin = std::min(piece.vMin, v);
        piece.vMax = std::max(piece.vMax, v);
    }
    return piece;
}

// Whether (u, v) lies inside a convex piece: as squaredDistanceTo tells it, without the distances.
bool contains(const Piece& piece, double u, double v)
{
    const std::size_t m = piece.corners.size();
    if (m < 3 || u < piece.uMin || u > piece.uMax || v < piece.vMin || v > piece.vMax)
        return false;
    for (std::size_t k = 0, previous = m - 1; k < m; previous = k++) {
        const auto [u0, v0] = piece.corners[previous];
        const auto [u1, v1] = piece.corners[k];
        if ((u1 - u0) * (v - v0) - (v1 - v0) * (u - u0) < 0.0)
            return false;
    }
    return true;
}

// Squared distance from (u, v) to a convex piece, 0 inside it; `atMost` when the piece's box is
// no nearer than that.
double squaredDistanceTo(const Piece& piece, double u, double v, double atMost)
{
    const double du = std::max({piece.uMin - u, 0.0, u - piece.uMax});
    const double dv = std::max({piece.vMin - v, 0.0, v - piece.vMax});
    if (du * du + dv * dv >= atMost)
        return atMost;
    const std::size_t m = piece.corners.size();
    bool inside = m >= 3;
    double least = atMost;
    // From the closing edge on, each edge starting where the last ended (the least of the
    // edges' distances does not depend on their order).
    for (std::size_t k = 0, previous = m - 1; k < m; previous = k++) {
        const auto [u0, v0] = piece.corners[previous];
        const auto [u1, v1] = piece.corners[k];
        const double eu = u1 - u0, ev = v1 - v0;
        if (eu * (v - v0) - ev * (u - u0) < 0.0)
            inside = false;
        const double length2 = eu * eu + ev * ev;
        const double t = length2 > 0.0 ? std::clamp(((u - u0) * eu + (v - v0) * ev) / length2, 0.0, 1.0) : 0.0;
        const double x = u - u0 - t * eu, y = v - v0 - t * ev;
        least = std::min(least, x * x + y * y);
    }
    return inside ? 0.0 : least;
}

struct Cell {
    double u, v, half, distance;
    double potential() const { return distance + half * std::sqrt(2.0); }
    bool operator<(const Cell& other) const { return potential() < other.potential(); }
};

// Cells looked at at most: far more than any region of a map needs at the precision.
constexpr int mostCells = 200000;

} // namespace

Point regionPole(const std::vector<Domain>& domains, const std::vector<int>& members, const Window& window,
                 double precision)
{
    std::vector<char> isMember(domains.size(), 0);
    std::vector<Piece> own, others;
    for (int d : members) {
        isMember[static_cast<std::size_t>(d)] = 1;
        own.push_back(pieceOf(domains[static_cast<std::size_t>(d)].polygon, window));
    }
    if (own.empty())
        return {window.phMin + 0.5 * window.width(), window.eMin + 0.5 * window.height()};
    double uMin = HUGE_VAL, uMax = -HUGE_VAL, vMin = HUGE_VAL, vMax = -HUGE_VAL;
    for (const Piece& p : own) {
        uMin = std::min(uMin, p.uMin);
        uMax = std::max(uMax, p.uMax);
        vMin = std::min(vMin, p.vMin);
        vMax = std::max(vMax, p.vMax);
    }
    // No point of the region is farther than half the box's smaller side from its border, so
    // the other domains beyond that cannot be the nearest.
    const double reach = 0.5 * std::min(uMax - uMin, vMax - vMin);
    for (std::size_t d = 0; d < domains.size(); ++d)
        if (!isMember[d]) {
            Piece p = pieceOf(domains[d].polygon, window);
            if (p.uMin <= uMax + reach && p.uMax >= uMin - reach && p.vMin <= vMax + reach && p.vMax >= vMin - reach)
                others.push_back(std::move(p));
        }
    // Inside: the distance to the window's frame and to every other domain, which together
    // with the region tile the window; outside: less the distance to the region.
    std::size_t nearest = others.size();
    const auto distance = [&](double u, double v) {
        // Most points looked at lie inside: found so before any distance to a piece is taken.
        if (std::none_of(own.begin(), own.end(), [&](const Piece& p) { return contains(p, u, v); })) {
            double toRegion = HUGE_VAL;
            for (const Piece& p : own)
                if (toRegion = squaredDistanceTo(p, u, v, toRegion); toRegion == 0.0)
                    break;
            if (toRegion > 0.0)
                return -std::sqrt(toRegion);
        }
        const double frame = std::min(std::min(u, 1.0 - u), std::min(v, 1.0 - v));
        double least = frame * frame;
        // The domain nearest the last point first: neighbouring cells come one after another,
        // and the nearer the first, the more of the rest its box test passes over.
        if (nearest < others.size())
            least = squaredDistanceTo(others[nearest], u, v, least);
        for (std::size_t k = 0; k < others.size(); ++k)
            if (const double d = squaredDistanceTo(others[k], u, v, least); d < least) {
                least = d;
                nearest = k;
            }
        return std::sqrt(least);
    };
    const auto cellAt = [&](double u, double v, double half) { return Cell{u, v, half, distance(u, v)}; };

    // Square cells over the box, then halved while they may hold a point farther by more than
    // the precision than the best found: the best is then within the precision of the farthest.
    const double side = std::max(std::min(uMax - uMin, vMax - vMin), precision);
    std::priority_queue<Cell> queue;
    for (double u = uMin; u < uMax; u += side)
        for (double v = vMin; v < vMax; v += side)
            queue.push(cellAt(u + 0.5 * side, v + 0.5 * side, 0.5 * side));
    // The pieces' own labels start the search: the best of them prunes the cells early, and
    // the point found is never nearer the border than it.
    Cell best{0.5, 0.5, 0.0, -HUGE_VAL};
    for (int d : members) {
        const Point& label = domains[static_cast<std::size_t>(d)].label;
        const Cell c =
            cellAt((label.ph - window.phMin) / window.width(), (label.e - window.eMin) / window.height(), 0.0);
        if (c.distance > best.distance)
            best = c;
    }
    for (int looked = 0; looked < mostCells && !queue.empty(); ++looked) {
        const Cell cell = queue.top();
        queue.pop();
        if (cell.distance > best.distance)
            best = cell;
        if (cell.potential() - best.distance <= precision)
            continue;
        const double h = 0.5 * cell.half;
        for (double su : {-1.0, 1.0})
            for (double sv : {-1.0, 1.0})
                queue.push(cellAt(cell.u + su * h, cell.v + sv * h, h));
    }
    return {window.phMin + best.u * window.width(), window.eMin + best.v * window.height()};
}

} // namespace velmora::predominance
