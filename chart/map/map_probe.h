#pragma once

#include <QPointF>

#include <optional>
#include <string>
#include <vector>

#include "chart/map/map_layout.h"
#include "diagram/systems/boundary_reaction.h"

namespace velmora::map {

using systems::basisAt;
using systems::BoundaryReaction;
using systems::boundaryReaction;
using systems::systemBoundaryReaction;

struct LevelReading {
    double logActivity = 0.0;
    std::string species;
};

// What the status bar says about one point of the map.
struct PointReading {
    bool insidePlot = false;
    double ph = 0.0, e = 0.0;
    std::vector<LevelReading> levels;        // in the result's level order
    std::optional<BoundaryReaction> nearest; // the filled level's nearest boundary
    double distance = 0.0;                   // to it, device pixels
    std::vector<std::string> basis;          // a system's basis species in force, per ligand
    std::optional<double> logSolubility;     // a system's log10 S of the metal, mol/kg
    std::string corrosion;                   // on a corrosion map: "passivation (CuO)", "immunity", "corrosion"
    std::string text(pd::Scale scale) const;
};

PointReading readPoint(const MapScene& scene, const MapLayout& layout, const QPointF& device);

// The measured point within `reach` pixels of the pointer: its label, the domain it lies in,
// the margin to the nearest boundary above or below it in mV and that boundary's reaction; on
// a corrosion map its region and kind, and the margin to the map's nearest border; nothing
// away from every point.
std::optional<std::string> measuredPointText(const MapScene& scene, const MapLayout& layout, const QPointF& device,
                                             double reach);

} // namespace velmora::map
