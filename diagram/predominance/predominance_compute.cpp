#include <algorithm>
#include <cmath>

#include "diagram/predominance/predominance.h"
#include "workspace/number_text.h"

namespace velmora::predominance {

namespace {

double kelvin(double temperatureC)
{
    return temperatureC + kelvinAtZeroCelsius;
}

// ln10·R·T/F: volts per pH unit.
double nernstSlope(double temperatureC)
{
    return codata::ln10 * gasConstant * kelvin(temperatureC) / faraday;
}

// Greeley, Smith, Stoughton and Lietzke, J. Phys. Chem. 64 (1960) 652: the standard
// potential of Ag/AgCl from e.m.f. measurements of H2/HCl cells, 25 to 275 °C, t in °C.
constexpr double agclFitLowC = 25.0;
constexpr double agclFitHighC = 275.0;

WaterLine lineOnScale(double interceptShe, double slopeShe, const ScaleShift& shift, const Window& window)
{
    const auto at = [&](double ph) { return Point{ph, interceptShe + shift.offset + (slopeShe + shift.perPh) * ph}; };
    return {at(window.phMin), at(window.phMax)};
}

} // namespace

std::optional<WaterLines> waterLinesOf(const PredominanceSystem& system, const ScaleShift& shift, const Window& window)
{
    if (!system.water)
        return std::nullopt;
    const double slope = -nernstSlope(system.temperatureC);
    const WaterGibbs& g = *system.water;
    return WaterLines{lineOnScale(-g.hydrogen / (2.0 * faraday), slope, shift, window),
                      lineOnScale((g.oxygen - 2.0 * g.water) / (4.0 * faraday), slope, shift, window)};
}

namespace {

// Finite and, unless zero, not so small that its digits are lost.
bool usable(double value)
{
    return value == 0.0 || std::isnormal(value);
}

} // namespace

Status checkPredominanceRequest(const PredominanceRequest& request, double temperatureC)
{
    const Window& w = request.window;
    if (!(std::isfinite(w.phMin) && std::isfinite(w.phMax) && std::isfinite(w.eMin) && std::isfinite(w.eMax))
        || !(w.phMin < w.phMax) || !(w.eMin < w.eMax))
        return Status::failure("the window needs PHMIN < PHMAX and EMIN < EMAX, all finite");
    // Widths, heights and areas of domains are formed from these: none may overflow or vanish.
    // The corners' products too (the shoelace areas), and a width and height that keep
    // their digits beside the corners' values.
    const double width = w.phMax - w.phMin, height = w.eMax - w.eMin;
    const double ph = std::max(std::abs(w.phMin), std::abs(w.phMax)), e = std::max(std::abs(w.eMin), std::abs(w.eMax));
    if (!std::isnormal(width) || !std::isnormal(height) || !std::isnormal(width * height)
        || !std::isfinite(16.0 * ph * e) || width < 1e-9 * ph || height < 1e-9 * e)
        return Status::failure("the window " + formatDouble(w.phMin) + "," + formatDouble(w.phMax) + ","
                               + formatDouble(w.eMin) + "," + formatDouble(w.eMax)
                               + " is too large or too small to compute: its width, height or area is not a "
                                 "normal finite number");
    if (request.gridN == 1 || request.gridN < 0 || request.gridN > maxGridPoints)
        return Status::failure("the grid needs 2 to " + std::to_string(maxGridPoints) + " points a side, not "
                               + std::to_string(request.gridN));
    if (request.logActivities.empty())
        return Status::failure("no activity level to compute");
    if (request.logActivities.size() > maxActivityLevels)
        return Status::failure(std::to_string(request.logActivities.size()) + " activity levels; at most "
                               + std::to_string(maxActivityLevels) + " are computed at once");
    const double rtLn10 = codata::ln10 * gasConstant * kelvin(temperatureC);
    for (double level : request.logActivities)
        if (!std::isfinite(level) || !usable(rtLn10 * level))
            return Status::failure("the activity level log a = " + formatDouble(level)
                                   + " is beyond the range of the computation (RT ln10 log a must be a normal "
                                     "finite number)");
    return Status::success();
}

namespace {

// Whether every form stays finite over the window, with room for the differences and
// intersections formed from it: a huge window or level can still overflow there.
bool finiteOver(const std::vector<LinearForm>& forms, const Window& w)
{
    const double ph = std::max(std::abs(w.phMin), std::abs(w.phMax));
    const double e = std::max(std::abs(w.eMin), std::abs(w.eMax));
    return std::all_of(forms.begin(), forms.end(), [&](const LinearForm& f) {
        return std::isfinite(16.0 * (std::abs(f.c) + std::abs(f.ph) * ph + std::abs(f.e) * e));
    });
}

} // namespace

std::optional<Scale> scaleFromName(std::string_view name)
{
    if (name == "she")
        return Scale::She;
    if (name == "she-t")
        return Scale::SheT;
    if (name == "rhe")
        return Scale::Rhe;
    if (name == "agcl")
        return Scale::AgCl;
    return std::nullopt;
}

const char* scaleName(Scale scale)
{
    switch (scale) {
    case Scale::SheT:
        return "she-t";
    case Scale::Rhe:
        return "rhe";
    case Scale::AgCl:
        return "agcl";
    case Scale::She:
        break;
    }
    return "she";
}

double silverChlorideStandardPotential(double t)
{
    return 0.23735 - 5.3783e-4 * t - 2.3728e-6 * t * t;
}

bool silverChlorideFitCovers(double temperatureC)
{
    return temperatureC >= agclFitLowC && temperatureC <= agclFitHighC;
}

Status scaleShift(const PredominanceSystem& system, Scale scale, ScaleShift& shift)
{
    shift = ScaleShift{};
    if (scale == Scale::She)
        return Status::success();
    if (!system.gibbsHydrogen)
        return Status::failure(std::string("the ") + scaleName(scale)
                               + " scale needs the Gibbs energy of H2, and neither the element nor the water "
                                 "element has an H2 row");
    shift.offset = *system.gibbsHydrogen / (2.0 * faraday);
    if (scale == Scale::Rhe)
        shift.perPh = nernstSlope(system.temperatureC);
    if (scale == Scale::AgCl)
        shift.offset -= silverChlorideStandardPotential(system.temperatureC);
    return Status::success();
}

std::vector<LinearForm> potentialForms(const PredominanceSystem& system, double logActivity, Scale scale)
{
    std::vector<LinearForm> forms;
    potentialForms(system, logActivity, scale, forms);
    return forms;
}

void potentialForms(const PredominanceSystem& system, double logActivity, Scale scale, std::vector<LinearForm>& forms)
{
    ScaleShift shift;
    (void)scaleShift(system, scale, shift); // callers check the scale first
    const double rt = gasConstant * kelvin(system.temperatureC);
    const double lnActivity = codata::ln10 * logActivity;
    forms.clear();
    forms.reserve(system.participants.size());
    for (const Participant& p : system.participants)
        forms.push_back(formationForm(p.gibbs + (p.dissolved ? rt * lnActivity : 0.0), p.oxygen, p.hydrogen,
                                      p.electrons, p.metalAtoms, system.gibbsWater, rt, shift));
}

LinearForm formationForm(double gibbs, double oxygen, double hydrogen, double electrons, double atoms,
                         double gibbsWater, double rt, const ScaleShift& shift)
{
    // E(she) = E(scale) - offset - perPh·pH, put into
    // [G + RT ln a - o·G(H2O) - (2o - h)·ln10·RT·pH - n·F·E(she)] / x.
    const double g = gibbs - oxygen * gibbsWater;
    LinearForm form;
    form.c = (g + electrons * faraday * shift.offset) / atoms;
    form.ph = (-(2.0 * oxygen - hydrogen) * codata::ln10 * rt + electrons * faraday * shift.perPh) / atoms;
    form.e = -electrons * faraday / atoms;
    return form;
}

Status startResult(const PredominanceSystem& system, const PredominanceRequest& request, PredominanceResult& result)
{
    if (Status s = checkPredominanceRequest(request, system.temperatureC); !s)
        return s;
    ScaleShift shift;
    if (Status s = scaleShift(system, request.scale, shift); !s)
        return s;
    result.temperatureC = system.temperatureC;
    result.scale = request.scale;
    result.window = request.window;
    result.scaleNote.clear();
    if (request.scale == Scale::AgCl && !silverChlorideFitCovers(system.temperatureC))
        result.scaleNote = "the Ag/AgCl potential is extrapolated: its fit covers 25 to 275 \u00b0C";
    result.water = waterLinesOf(system, shift, request.window);
    return Status::success();
}

Status checkFormsFinite(const std::vector<LinearForm>& forms, const Window& window, double logActivity)
{
    if (finiteOver(forms, window))
        return Status::success();
    return Status::failure("at log a = " + formatDouble(logActivity)
                           + " the potentials over this window overflow the range of numbers; choose a smaller "
                             "window or level");
}

Status computePredominance(const PredominanceSystem& system, const PredominanceRequest& request,
                           PredominanceResult& result)
{
    if (Status s = startResult(system, request, result); !s)
        return s;
    // Levels are overwritten in place, so that a repeated computation reuses the memory of
    // the grids and domains, and the forms and spans of the last one.
    result.levels.resize(request.logActivities.size());
    thread_local std::vector<LinearForm> forms;
    thread_local std::vector<RegionSpan> spans;
    for (std::size_t k = 0; k < request.logActivities.size(); ++k) {
        Level& level = result.levels[k];
        level.logActivity = request.logActivities[k];
        potentialForms(system, level.logActivity, request.scale, forms);
        if (Status s = checkFormsFinite(forms, request.window, level.logActivity); !s)
            return s;
        exactDomains(forms, request.window, level.domains, request.gridN >= 2 ? &spans : nullptr);
        for (Domain& domain : level.domains) {
            const Participant& p = system.participants[static_cast<std::size_t>(domain.participant)];
            domain.species = p.name;
            domain.dissolved = p.dissolved;
            if (request.labels)
                domain.label = poleOfInaccessibility(domain.polygon, request.window);
        }
        if (request.gridN >= 2)
            fillPredominanceGrid(forms, spans, request.window, request.gridN, level.grid);
        else
            level.grid = Grid{};
    }
    return Status::success();
}

} // namespace velmora::predominance
