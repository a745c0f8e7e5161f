#pragma once

#include <optional>
#include <vector>

#include "diagram/systems/systems.h"

namespace velmora::systems {

// The metal's total solubility: at each point every dissolved species of the metal in
// equilibrium with the most stable solid, on the tile in force, summed per metal atom.
struct Contour {
    double logSolubility = 0.0;
    std::vector<std::vector<Point>> lines; // polylines of (pH, E)
};

struct Solubility {
    int n = 0;
    std::vector<double> grid; // grid[i * n + j]: log10 S (mol/kg of metal) at the map's grid points
    std::vector<Contour> contours;
    double at(int i, int j) const { return grid[static_cast<std::size_t>(i) * n + j]; }
};

// log10 S at one point; nothing when the system has no solid of the metal.
std::optional<double> logSolubilityAt(const PreparedSystem& system, Scale scale, double ph, double e);

// The grid of the request and the contours at its levels, each line within 1 mV of the
// exact curve; nothing when the system has no solid of the metal.
std::optional<Solubility> computeSolubility(const PreparedSystem& system, const SystemsRequest& request);
// The same from the combined tiles of a run over the request's window and scale.
std::optional<Solubility> computeSolubility(const PreparedSystem& system, const SystemsRequest& request,
                                            const std::vector<CombinedTile>& combined);
// The contours alone at these levels, for a map that draws no grid (n is 0, the grid empty).
std::optional<Solubility> solubilityContours(const PreparedSystem& system, const Window& window, Scale scale,
                                             const std::vector<double>& levels,
                                             const std::vector<CombinedTile>& combined);

} // namespace velmora::systems
