#include "app/cli/points_command.h"

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

#include "app/cli/command_support.h"
#include "diagram/chemical_system/chemical_system.h"
#include "diagram/predominance/measured_points.h"
#include "diagram/predominance/predominance_run.h"
#include "diagram/systems/boundary_reaction.h"
#include "diagram/systems/corrosion_border.h"
#include "workspace/data_files.h"
#include "workspace/data_tables.h"
#include "workspace/element_vocabulary.h"
#include "workspace/field_reader.h"
#include "workspace/number_text.h"

namespace velmora {

namespace {

namespace pd = predominance;

std::string fixed(double value, int digits)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << (std::abs(value) < 0.5 * std::pow(10.0, -digits) ? 0.0 : value);
    return out.str();
}

// The map at one temperature: the element's system and the level the points are read on.
struct MapAt {
    pd::PredominanceRun run;
    SystemsRun systems;
};

Status mapAt(const ChosenElement& element, const std::vector<ChosenLigand>& ligands, const SystemsOptions& options,
             pd::PredominanceRequest request, double temperatureC, MapAt& map)
{
    const double level = request.logActivities.front();
    if (Status s = pd::prepareRun(element.system, temperatureC, request, level, map.run); !s)
        return s;
    return computeSystemRun(element.dataDir, element.system, map.run.system, ligands, options, request, map.systems);
}

// The reaction across the nearest boundary, as the map's hover writes it: with the basis
// species in force at the point where the metal has ligands.
std::string reactionAcross(const systems::PreparedSystem& system, pd::Scale scale, double logActivity, double ph,
                           double e, const std::string& species, const std::string& across)
{
    const auto& participants = system.metal.participants;
    const auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < participants.size(); ++i)
            if (participants[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    const int first = indexOf(species), second = indexOf(across);
    if (first < 0 || second < 0)
        return across;
    if (system.basis.empty())
        return systems::boundaryReaction(system.metal, first, second, logActivity, scale).text;
    return systems::systemBoundaryReaction(system, systems::basisAt(system, scale, ph, e), first, second, logActivity,
                                           scale)
        .text;
}

} // namespace

PointsCommand::PointsCommand(CLI::App& app)
{
    Options& o = options_;
    points_ = app.add_subcommand("points", "where measured points lie on an element's E-pH map, as CSV");
    points_->add_option("ELEMENT", o.element, "catalogue name or file prefix")->required();
    points_->add_option("FILE", o.file, "measurements: CSV with the header label,t_c,ph,e_v,electrode")->required();
    points_->add_option("--condition", o.condition, "moisture condition of a two- or three-condition element")
        ->check(CLI::IsMember({"wet", "dry", "superdry"}));
    points_->add_option("--data", o.dataDir, "data directory (default: see the end of velmora --help)");
    points_->add_option("--temperature", o.temperature,
                        "read every point on the map of this temperature, 0 to 250 C (default: each point on the "
                        "map of its own temperature)");
    points_->add_option("--log-activity", o.logActivity, "log10 activity of the dissolved metal species")
        ->capture_default_str();
    points_->add_option("--scale", o.scale, "potential scale of the map: she-t, she, rhe or agcl")
        ->check(CLI::IsMember({"she", "she-t", "rhe", "agcl"}))
        ->capture_default_str();
    addSystemsOptions(*points_, o.systems);
}

std::optional<int> PointsCommand::run() const
{
    if (*points_)
        return runPoints();
    return std::nullopt;
}

int PointsCommand::runPoints() const
{
    const Options& o = options_;
    // With --corrosion the point is read on the corrosion map instead: its region, kind and nearest border.
    std::optional<double> criterion;
    if (Status s = corrosionCriterionOf(o.systems, criterion); !s)
        return fail(s.message());
    std::optional<double> mapTemperature;
    if (!o.temperature.empty()) {
        double t = 0.0;
        if (!parseNumber(o.temperature, t) || !(t >= 0.0 && t <= 250.0))
            return fail("--temperature wants degrees Celsius from 0 to 250, not \"" + o.temperature + "\"");
        mapTemperature = t;
    }
    if (!std::isfinite(o.logActivity))
        return fail("--log-activity wants a finite number");
    ChosenElement element;
    if (Status s = readChosenElement(o.dataDir, o.element, o.condition, "has no E-pH map to place points on",
                                     chem::WaterElement::Read, element);
        !s)
        return fail(s.message());
    std::vector<ChosenLigand> ligands;
    if (Status s = chooseLigands(element.catalogue, o.systems.ligands, ligands); !s)
        return fail(s.message());
    if (Status s = readChosenLigands(element.dataDir, element.catalogue, ligands, element.system); !s)
        return fail(s.message());
    std::vector<pd::MeasuredPoint> points;
    if (Status s = pd::readMeasurements(o.file, points); !s)
        return fail(s.message());

    pd::PredominanceRequest request;
    request.logActivities = {o.logActivity};
    request.scale = *pd::scaleFromName(o.scale);
    request.gridN = 0;
    request.labels = false;
    // Everything is computed before anything is printed: a failure prints nothing.
    std::map<double, MapAt> maps;
    std::string out = "label,t_c,ph,e_map_v,domain,kind,margin_mv,boundary\n";
    for (const pd::MeasuredPoint& point : points) {
        const double t = mapTemperature.value_or(point.temperatureC);
        auto found = maps.find(t);
        if (found == maps.end()) {
            MapAt map;
            if (Status s = mapAt(element, ligands, o.systems, request, t, map); !s)
                return fail(s.message());
            found = maps.emplace(t, std::move(map)).first;
        }
        // The point's own temperature places its potential; the map's places the domains.
        const MapAt& map = found->second;
        pd::PredominanceSystem own = map.run.system;
        if (t != point.temperatureC) {
            pd::PredominanceRequest levels = request;
            pd::PredominanceRun atPoint;
            if (Status s = pd::prepareRun(element.system, point.temperatureC, levels, o.logActivity, atPoint); !s)
                return fail(s.message());
            own = std::move(atPoint.system);
        }
        double e = 0.0;
        if (Status s = pd::potentialOnScale(own, request.scale, point.eSheT(), point.ph, e); !s)
            return fail(displayPath(o.file) + ":" + std::to_string(point.line) + ": " + s.message());
        const pd::PredominanceResult& result = map.systems.result.map;
        const pd::PointPlace place = pd::locatePoint(result.levels.front(), result.window, point.ph, e);
        out += csvField(point.label) + ',' + formatDouble(point.temperatureC) + ',' + formatDouble(point.ph) + ','
               + fixed(e, 4) + ',';
        if (!place.inside) {
            out += "outside the map,,,\n";
            continue;
        }
        if (criterion) {
            // Domain, margin and boundary then describe the corrosion map's regions and borders.
            const auto reading = map.systems.corrosion
                                     ? systems::readCorrosionAt(map.systems.prepared, *map.systems.corrosion,
                                                                result.window, request.scale, point.ph, e)
                                     : std::nullopt;
            if (!reading)
                return fail("--corrosion: " + element.system.element.name
                            + " has no solid under this condition, so there is no corrosion map");
            out += csvField(reading->domain) + ',' + systems::corrosionKindName(reading->place.kind) + ',';
            if (reading->hasBorder)
                out += fixed(1000.0 * reading->margin, 1) + ',' + csvField(reading->reaction.text);
            else
                out += ',';
            out += '\n';
            continue;
        }
        out += csvField(place.species) + ',' + (place.dissolved ? "dissolved" : "solid") + ',';
        if (place.hasBoundary)
            out += fixed(1000.0 * place.margin, 1) + ','
                   + csvField(reactionAcross(map.systems.prepared, request.scale, o.logActivity, point.ph, e,
                                             place.species, place.across));
        else
            out += ',';
        out += '\n';
    }
    // As the predominance command does: a ligand without a pair file is said, once.
    if (!maps.empty())
        for (const std::string& note : maps.begin()->second.systems.prepared.input.notes)
            std::cerr << "velmora: note: " << note << '\n';
    std::cout << out;
    return 0;
}

} // namespace velmora
