#pragma once

#include <string>
#include <vector>

#include "diagram/predominance/predominance.h"
#include "diagram/predominance/reference_electrodes.h"
#include "workspace/status.h"

namespace velmora::predominance {

// One row of a measurements file.
struct MeasuredPoint {
    std::string label;
    double temperatureC = 25.0;
    double ph = 7.0;
    double eMeasured = 0.0; // V against the electrode
    ReferenceElectrode electrode;
    int line = 0; // of the file
    // The measured potential on the hydrogen electrode at the point's temperature, V.
    double eSheT() const { return eMeasured + electrodePotential(electrode, temperatureC, ph); }
};

// Reads a CSV file with the header label,t_c,ph,e_v,electrode (CRLF, a byte-order mark and
// blank lines accepted). Any malformed row refuses the whole file, naming file and line;
// points is then left empty.
Status readMeasurements(const std::string& path, std::vector<MeasuredPoint>& points);
// The same from text in memory; path names it in messages.
Status readMeasurementsText(std::string text, const std::string& path, std::vector<MeasuredPoint>& points);

// A potential on the she-t scale at the system's temperature, on the scale.
Status potentialOnScale(const PredominanceSystem& system, Scale scale, double eSheT, double ph, double& e);

// A measured point as a map draws it: its potential on the map's scale at its own
// temperature; far from the map's temperature (more than 5 °C), drawn hollow.
struct PointOnMap {
    std::string label;
    double ph = 7.0;
    double e = 0.0;
    bool hollow = false;
};
// How far, in °C, a point's temperature may lie from the map's to be drawn as on it.
inline constexpr double kPointTemperatureSpan = 5.0;

// Where a point lies among a level's domains.
struct PointPlace {
    bool inside = false; // false outside the window
    std::string species;
    bool dissolved = false;
    bool hasBoundary = false; // false when the domain spans the window's whole height there
    double margin = 0.0;      // E of the nearest boundary minus E of the point, V
    std::string across;       // the species beyond that boundary
};

// Pieces of one species that touch (a systems map's tiles) count as one domain.
PointPlace locatePoint(const Level& level, const Window& window, double ph, double e);

} // namespace velmora::predominance
