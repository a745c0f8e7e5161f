#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagram/systems/systems.h"

namespace velmora::systems {

// Pourbaix's corrosion map, on the metal's total solubility S (systems_solubility.h) against
// a criterion C (log10 mol/kg of the metal): where log10 S < C the metal is immune if the metal
// itself is the most stable solid there and passive under the solid that is otherwise; where
// log10 S >= C it corrodes.
constexpr double defaultCorrosionCriterion = -6.0;

enum class CorrosionKind { Immunity, Passivation, Corrosion };
const char* corrosionKindName(CorrosionKind kind); // "immunity", "passivation", "corrosion"

// One connected region of one kind (and, but for corrosion, one solid). Its rings are open (the
// first point is not repeated): the outer one counter-clockwise, the holes clockwise, so the
// region lies on the left of every edge and an odd-even fill of all rings draws it. Edges on
// piece, tile and window borders are exact; those on the curve log10 S = C lie within 1 mV of
// it (pH scaled so that the window's width counts as its height).
struct CorrosionRegion {
    CorrosionKind kind = CorrosionKind::Corrosion;
    int solid = -1;        // index into PreparedSystem::metal.participants; -1 for corrosion
    std::string solidName; // empty for corrosion
    std::vector<Point> outer;
    std::vector<std::vector<Point>> holes;
    double area = 0.0; // pH · V, holes taken out
    Point label;       // far from every ring, axes scaled to the window; set when the request asks for labels
};

struct CorrosionMap {
    double criterion = defaultCorrosionCriterion;
    // Immunity, then passivation by solid in participant order, then corrosion; larger first
    // within each. Together they tile the window.
    std::vector<CorrosionRegion> regions;
};

// The kind at one point by direct evaluation: the tile in force, the most stable solid on it
// (ties to the earlier row) and log10 S there.
struct CorrosionPlace {
    CorrosionKind kind = CorrosionKind::Corrosion;
    int solid = -1;       // as in CorrosionRegion: -1 where the metal corrodes
    int stableSolid = -1; // the most stable solid there, whatever the kind
    int carrier = -1;     // the dissolved species holding most of S there; -1 when the metal has none
    double logSolubility = 0.0;
};

// Nothing when the system has no solid of the metal, or C is not a number.
std::optional<CorrosionPlace> corrosionAt(const PreparedSystem& system, Scale scale, double criterion, double ph,
                                          double e);

// The map over the request's window on its scale (its levels and grid are not used; labels
// when it asks for them). Nothing when the system has no solid of the metal, C is not a
// number or the request cannot be computed.
std::optional<CorrosionMap> computeCorrosion(const PreparedSystem& system, const SystemsRequest& request,
                                             double criterion);
// The same from the combined tiles of a run over the request's window and scale.
std::optional<CorrosionMap> computeCorrosion(const PreparedSystem& system, const SystemsRequest& request,
                                             double criterion, const std::vector<CombinedTile>& combined);

// Whether the point lies inside the region (an odd number of ring crossings).
bool regionContains(const CorrosionRegion& region, double ph, double e);

} // namespace velmora::systems
