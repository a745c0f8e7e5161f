#include "diagram/systems/corrosion_border.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora::systems {

namespace {

bool sameRegion(const CorrosionPlace& a, const CorrosionPlace& b)
{
    return a.kind == b.kind && a.solid == b.solid;
}

// Where the vertical line at ph crosses the rings of the map's regions. An edge counts from
// its lower end up to, not including, its upper one, so a vertex is crossed once.
std::vector<double> ringCrossings(const CorrosionMap& map, double ph)
{
    std::vector<double> crossings;
    const auto cross = [&](const std::vector<Point>& ring) {
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point& a = ring[k];
            const Point& b = ring[(k + 1) % ring.size()];
            if ((a.ph > ph) != (b.ph > ph))
                crossings.push_back(a.e + (b.e - a.e) * (ph - a.ph) / (b.ph - a.ph));
        }
    };
    for (const CorrosionRegion& region : map.regions) {
        cross(region.outer);
        for (const std::vector<Point>& hole : region.holes)
            cross(hole);
    }
    // A border between two regions is an edge of both.
    std::sort(crossings.begin(), crossings.end());
    crossings.erase(std::unique(crossings.begin(), crossings.end(),
                                [&](double a, double b) { return b - a <= 1e-12 * (1.0 + std::abs(a)); }),
                    crossings.end());
    return crossings;
}

} // namespace

std::string corrosionDomainName(const PreparedSystem& system, const CorrosionPlace& place)
{
    const int species = place.kind == CorrosionKind::Corrosion ? place.carrier : place.solid;
    if (species < 0)
        return corrosionKindName(place.kind);
    return system.metal.participants[static_cast<std::size_t>(species)].name;
}

std::optional<CorrosionReading> readCorrosionAt(const PreparedSystem& system, const CorrosionMap& map,
                                                const Window& window, Scale scale, double ph, double e)
{
    if (!(ph >= window.phMin && ph <= window.phMax && e >= window.eMin && e <= window.eMax))
        return std::nullopt;
    const auto placeAt = [&](double at) { return corrosionAt(system, scale, map.criterion, ph, at); };
    const std::optional<CorrosionPlace> here = placeAt(e);
    if (!here)
        return std::nullopt;
    CorrosionReading reading;
    reading.place = *here;
    reading.domain = corrosionDomainName(system, *here);

    // A ring's edge on the right border of the window is crossed only from inside it.
    const double column = std::min(ph, window.phMax - 1e-9 * window.width());
    const double edge = 1e-9 * window.height();
    const double hair = 1e-7 * window.height();
    const double reach = 2e-3; // V: twice the chords' distance from the criterion's curve
    double nearest = std::numeric_limits<double>::infinity();
    CorrosionPlace below, above;
    for (double border : ringCrossings(map, column)) {
        if (border <= window.eMin + edge || border >= window.eMax - edge)
            continue;
        const auto excess = [&](double at) { return placeAt(at)->logSolubility - map.criterion; };
        double lo = std::max(border - reach, window.eMin), hi = std::min(border + reach, window.eMax);
        if ((excess(lo) < 0.0) != (excess(hi) < 0.0)) {
            const bool risingUp = excess(hi) >= 0.0;
            for (int step = 0; step < 60 && hi - lo > 1e-13; ++step) {
                const double mid = 0.5 * (lo + hi);
                ((excess(mid) >= 0.0) == risingUp ? hi : lo) = mid;
            }
            border = 0.5 * (lo + hi);
        }
        const CorrosionPlace under = *placeAt(border - hair), over = *placeAt(border + hair);
        if (sameRegion(under, over) || !(std::abs(border - e) < std::abs(nearest)))
            continue;
        nearest = border - e;
        below = under;
        above = over;
    }
    if (!std::isfinite(nearest))
        return reading;
    reading.hasBorder = true;
    reading.margin = nearest;
    const bool pointAbove = nearest <= 0.0;
    const CorrosionPlace& near = pointAbove ? above : below;
    reading.across = pointAbove ? below : above;
    const double border = e + nearest;
    const CorrosionPlace onBorder = *placeAt(border);
    reading.acrossDomain = corrosionDomainName(system, reading.across);

    // Each side's species: its solid, or where the metal corrodes what carries it at the border.
    const auto speciesOf = [&](const CorrosionPlace& side) {
        return side.kind == CorrosionKind::Corrosion ? onBorder.carrier : side.solid;
    };
    const int first = speciesOf(near), second = speciesOf(reading.across);
    if (first < 0 || second < 0 || first == second)
        return reading;
    const double towardsPoint = border + (pointAbove ? hair : -hair);
    reading.reaction = system.basis.empty() ? boundaryReaction(system.metal, first, second, map.criterion, scale)
                                            : systemBoundaryReaction(system, basisAt(system, scale, ph, towardsPoint),
                                                                     first, second, map.criterion, scale);
    return reading;
}

} // namespace velmora::systems
