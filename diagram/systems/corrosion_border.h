#pragma once

#include <optional>
#include <string>

#include "diagram/systems/boundary_reaction.h"
#include "diagram/systems/systems_corrosion.h"

namespace velmora::systems {

// A point read on a corrosion map: how the metal fares there and the nearest border of the map
// straight above or below it, as a log of measurements is checked against the map.
struct CorrosionReading {
    CorrosionPlace place;   // at the point, by direct evaluation
    std::string domain;     // the region's name there (corrosionDomainName)
    bool hasBorder = false; // false when one region spans the window's whole height at the point's pH
    double margin = 0.0;    // E of the nearest border minus E of the point, V
    CorrosionPlace across;  // beyond that border
    std::string acrossDomain;
    // Solid to solid across a border inside immunity and passivation; where the metal corrodes
    // on one side, its solid to the dissolved species holding most of the metal at the border,
    // at the criterion's molality.
    BoundaryReaction reaction;
};

// The metal where it is immune, the passivating solid, or where it corrodes the dissolved
// species holding most of the dissolved metal.
std::string corrosionDomainName(const PreparedSystem& system, const CorrosionPlace& place);

// The point on the map computed for `window` on `scale`; nothing outside the window or when the
// system has no solid of the metal. Borders on the criterion's curve are placed on the curve
// itself, not on the map's chords within 1 mV of it.
std::optional<CorrosionReading> readCorrosionAt(const PreparedSystem& system, const CorrosionMap& map,
                                                const Window& window, Scale scale, double ph, double e);

} // namespace velmora::systems
