#include "chart/map/map_probe.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "diagram/systems/corrosion_border.h"
#include "diagram/systems/systems_corrosion.h"
#include "diagram/systems/systems_solubility.h"

namespace velmora::map {

namespace {

// With a true minus, as the map's ticks and marks write it.
std::string fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith('-'))
        text = (text.toDouble() == 0.0 ? QString() : QStringLiteral("\u2212")) + text.mid(1);
    return text.toStdString();
}

double distanceToSegment(const QPointF& p, const QLineF& s)
{
    const QPointF d = s.p2() - s.p1();
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - s.p1(), d) / length2, 0.0, 1.0) : 0.0;
    return QLineF(p, s.p1() + t * d).length();
}

std::string leastAt(const pd::PredominanceSystem& system, double logActivity, pd::Scale scale, double ph, double e)
{
    const std::vector<pd::LinearForm> forms = pd::potentialForms(system, logActivity, scale);
    std::size_t best = 0;
    for (std::size_t i = 1; i < forms.size(); ++i)
        if (forms[i].at(ph, e) < forms[best].at(ph, e))
            best = i;
    return system.participants[best].name;
}

} // namespace

std::string PointReading::text(pd::Scale scale) const
{
    if (!insidePlot)
        return {};
    std::string out = "pH " + fixed(ph, 2) + ", E " + fixed(e, 3) + " V";
    std::string species;
    for (const LevelReading& level : levels)
        species += (species.empty() ? "" : ", ") + activityText(level.logActivity).toStdString() + ": " + level.species;
    out += " | log a " + species;
    if (!basis.empty()) {
        std::string names;
        for (const std::string& b : basis)
            names += (names.empty() ? "" : ", ") + b;
        out += " | basis " + names;
    }
    if (logSolubility)
        out += " | log S " + fixed(*logSolubility, 2);
    if (!corrosion.empty())
        out += " | " + corrosion;
    if (nearest) {
        const std::string scaleLabel = potentialAxisTitle(scale).mid(9).toStdString(); // after "E / V vs "
        out += " | " + nearest->text;
        if (nearest->redox)
            out += ", E\u00b0 = " + fixed(nearest->standardPotential, 3) + " V vs " + scaleLabel + ", slope "
                   + fixed(nearest->slopeMillivoltsPerPh, 1) + " mV/pH";
        else
            out += ", log K = " + fixed(nearest->logK, 2) + ", pH " + fixed(nearest->ph, 2);
    }
    return out;
}

namespace {

std::string leastInSystem(const systems::PreparedSystem& system, const std::vector<int>& basis, double logActivity,
                          pd::Scale scale, double ph, double e)
{
    const std::vector<pd::LinearForm> forms = systems::residualForms(system, basis, logActivity, scale);
    std::size_t best = 0;
    for (std::size_t i = 1; i < forms.size(); ++i)
        if (forms[i].at(ph, e) < forms[best].at(ph, e))
            best = i;
    return system.metal.participants[best].name;
}

QPointF nearestOn(const QPointF& p, const QLineF& s)
{
    const QPointF d = s.p2() - s.p1();
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - s.p1(), d) / length2, 0.0, 1.0) : 0.0;
    return s.p1() + t * d;
}

} // namespace

PointReading readPoint(const MapScene& scene, const MapLayout& layout, const QPointF& device)
{
    PointReading reading;
    reading.insidePlot = layout.plot.contains(device);
    if (!reading.insidePlot)
        return reading;
    const pd::Point p = layout.toChart(device);
    reading.ph = p.ph;
    reading.e = p.e;
    const pd::Scale scale = scene.result->scale;
    const systems::PreparedSystem* system = scene.prepared;
    std::vector<int> basis;
    if (system) {
        basis = basisAt(*system, scale, p.ph, p.e);
        for (std::size_t l = 0; l < basis.size(); ++l)
            reading.basis.push_back(
                system->input
                    .species[static_cast<std::size_t>(system->basis[l][static_cast<std::size_t>(basis[l])].species)]
                    .name);
        reading.logSolubility = systems::logSolubilityAt(*system, scale, p.ph, p.e);
        if (scene.corrosion)
            if (const auto place = systems::corrosionAt(*system, scale, scene.corrosion->criterion, p.ph, p.e)) {
                reading.corrosion = systems::corrosionKindName(place->kind);
                if (place->kind == systems::CorrosionKind::Passivation && place->solid >= 0)
                    reading.corrosion +=
                        " (" + system->metal.participants[static_cast<std::size_t>(place->solid)].name + ")";
            }
    }
    for (const pd::Level& level : scene.result->levels)
        reading.levels.push_back(
            {level.logActivity, system ? leastInSystem(*system, basis, level.logActivity, scale, p.ph, p.e)
                                       : leastAt(*scene.system, level.logActivity, scale, p.ph, p.e)});
    double best = std::numeric_limits<double>::infinity();
    const BoundaryEdge* nearest = nullptr;
    const std::vector<BoundaryEdge> edges = boundaryEdges(layout, scene.filled());
    for (const BoundaryEdge& edge : edges) {
        const double d = distanceToSegment(device, edge.line);
        if (d < best) {
            best = d;
            nearest = &edge;
        }
    }
    if (nearest) {
        if (system) {
            // The basis in force where the line is, a hair towards the pointer: a line on a
            // tile's border is written on the pointer's side.
            const QPointF on = nearestOn(device, nearest->line);
            const QPointF towards = best > 0 ? on + (device - on) * (0.5 / best) : on;
            const pd::Point at = layout.toChart(towards);
            reading.nearest = systemBoundaryReaction(*system, basisAt(*system, scale, at.ph, at.e), nearest->first,
                                                     nearest->second, scene.filled().logActivity, scale);
        } else {
            reading.nearest =
                boundaryReaction(*scene.system, nearest->first, nearest->second, scene.filled().logActivity, scale);
        }
        reading.distance = best;
    }
    return reading;
}

std::optional<std::string> measuredPointText(const MapScene& scene, const MapLayout& layout, const QPointF& device,
                                             double reach)
{
    if (!scene.points)
        return std::nullopt;
    const pd::PointOnMap* nearest = nullptr;
    double best = reach;
    for (const pd::PointOnMap& point : *scene.points) {
        const double d = QLineF(device, layout.toDevice({point.ph, point.e})).length();
        if (d <= best) {
            best = d;
            nearest = &point;
        }
    }
    if (!nearest)
        return std::nullopt;
    const pd::PointPlace place = pd::locatePoint(scene.filled(), layout.window, nearest->ph, nearest->e);
    std::string text = "point " + nearest->label + (nearest->hollow ? " (another temperature)" : "") + ": pH "
                       + fixed(nearest->ph, 2) + ", E " + fixed(nearest->e, 3) + " V";
    if (!place.inside)
        return text + ", outside the map";
    const pd::Scale scale = scene.result->scale;
    // On a corrosion map the point is read among its regions and their borders.
    if (scene.corrosion && scene.prepared)
        if (const auto reading = systems::readCorrosionAt(*scene.prepared, *scene.corrosion, layout.window, scale,
                                                          nearest->ph, nearest->e)) {
            text += ", in " + reading->domain + " (" + systems::corrosionKindName(reading->place.kind) + ")";
            if (!reading->hasBorder)
                return text;
            text += ", " + fixed(1000.0 * reading->margin, 1) + " mV to " + reading->acrossDomain + " ("
                    + systems::corrosionKindName(reading->across.kind) + ")";
            return reading->reaction.text.empty() ? text : text + ": " + reading->reaction.text;
        }
    text += ", in " + place.species;
    if (!place.hasBoundary)
        return text;
    text += ", " + fixed(1000.0 * place.margin, 1) + " mV to " + place.across;
    const auto& participants = scene.system->participants;
    const auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < participants.size(); ++i)
            if (participants[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    const int a = indexOf(place.species), b = indexOf(place.across);
    if (a < 0 || b < 0)
        return text;
    const double logActivity = scene.filled().logActivity;
    const BoundaryReaction reaction =
        scene.prepared ? systemBoundaryReaction(*scene.prepared,
                                                basisAt(*scene.prepared, scale, nearest->ph, nearest->e + place.margin),
                                                std::min(a, b), std::max(a, b), logActivity, scale)
                       : boundaryReaction(*scene.system, std::min(a, b), std::max(a, b), logActivity, scale);
    return text + ": " + reaction.text;
}

} // namespace velmora::map
