#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagram/chemical_system/chemical_system.h"
#include "diagram/chemical_system/species_formula.h"
#include "thermo/constants.h"
#include "workspace/status.h"

namespace velmora::predominance {

using chem::parseSpeciesFormula;
using chem::SpeciesFormula;
using codata::faraday;
using codata::gasConstant;
constexpr double kelvinAtZeroCelsius = codata::zeroCelsiusK;

struct Point {
    double ph = 0.0;
    double e = 0.0;
};

// The potential axis: she-t (the hydrogen electrode at the working temperature, the default),
// she (the classic chart's: G(H+) = G(e-) = 0 at every temperature), rhe (reversible hydrogen
// electrode) and agcl (Ag/AgCl at unit chloride activity).
enum class Scale { She, SheT, Rhe, AgCl };
std::optional<Scale> scaleFromName(std::string_view name);
const char* scaleName(Scale scale);

struct Window {
    double phMin = -1.5;
    double phMax = 16.5;
    double eMin = -1.8;
    double eMax = 1.8;
    double width() const { return phMax - phMin; }
    double height() const { return eMax - eMin; }
};

// One species row at the working temperature.
struct SpeciesRow {
    std::string name;
    double gibbs = 0.0; // J/mol at the working temperature
    int line = 0;       // line of the species file
};

// One row of the solid table: the solid constituent under conditions 1, 2 and 3.
struct SolidRow {
    std::array<std::string, 3> names;
    int line = 0;
};

// What the species file of one element gives at one temperature.
struct ElementData {
    std::string speciesFile; // for messages
    double temperatureC = 25.0;
    int conditionCount = 1;          // columns of the solid table in use
    std::vector<SpeciesRow> species; // file order
    std::vector<SolidRow> solids;
};

// A species that takes part in the diagram: one that holds the element, with its
// composition per formula unit.
struct Participant {
    std::string name;
    int line = 0;
    bool dissolved = false;
    SpeciesFormula formula;
    int metalAtoms = 0;
    int hydrogen = 0;
    int oxygen = 0;
    // Electrons given up when the species forms from the element and water: z + 2o - h.
    int electrons = 0;
    double gibbs = 0.0;
};

struct WaterGibbs {
    double hydrogen = 0.0; // H2
    double oxygen = 0.0;   // O2
    double water = 0.0;    // H2O
};

// The element's species prepared for any window, scale and activity.
struct PredominanceSystem {
    std::string symbol; // the element the diagram is of ("Fe")
    double temperatureC = 25.0;
    double gibbsWater = 0.0;               // the element's own H2O row
    std::vector<Participant> participants; // species-row order; ties go to the earlier one
    std::optional<WaterGibbs> water;       // the water lines' source, if any
    std::optional<double> gibbsHydrogen;   // G(H2) that places the she-t scale
};

// The element the species file is about: the one symbol besides H and O that every solid
// constituent holds. Fails, naming the file, when there is none or more than one.
Status elementSymbol(const ElementData& element, std::string& symbol);

// The taking-part species for the solids of conditionColumn (1..3). Water lines come from
// the element's own H2, O2 and H2O rows when it has all three, else from waterElement.
Status buildSystem(const ElementData& element, int conditionColumn, const ElementData* waterElement,
                   PredominanceSystem& system);

struct Domain {
    int participant = 0; // index into PredominanceSystem::participants
    std::string species;
    bool dissolved = false;
    std::vector<Point> polygon; // counter-clockwise
    // neighbours[k]: the participant across the edge polygon[k] -> polygon[k + 1]; -1 on the window border.
    std::vector<int> neighbours;
    double area = 0.0; // pH · V
    Point label;       // pole of inaccessibility, axes scaled to the window
};

// cells[i * n + j]: participant of least Φ at pH = phMin + i·(phMax - phMin)/(n - 1),
// E = eMin + j·(eMax - eMin)/(n - 1).
struct Grid {
    int n = 0;
    std::vector<int> cells;
    int at(int i, int j) const { return cells[static_cast<std::size_t>(i) * n + j]; }
};

struct Level {
    double logActivity = 0.0;
    std::vector<Domain> domains; // participant order, zero areas left out
    Grid grid;
};

struct WaterLine {
    Point low;  // at the window's lowest pH
    Point high; // at its highest pH
};

struct WaterLines {
    WaterLine a; // 2H(+) + 2e = H2
    WaterLine b; // O2 + 4H(+) + 4e = 2H2O
};

// The most a request may ask for: past these the work and memory of one diagram outgrow
// a desktop (each level is a full computation; the grid costs its square).
constexpr std::size_t maxActivityLevels = 100;
constexpr int maxGridPoints = 1001;

struct PredominanceRequest {
    std::vector<double> logActivities{0.0, -2.0, -4.0, -6.0};
    Window window;
    Scale scale = Scale::SheT;
    int gridN = 121; // 0: no grid
    bool labels = true;
};

struct PredominanceResult {
    double temperatureC = 25.0;
    Scale scale = Scale::SheT;
    std::string scaleNote; // empty unless the scale is extrapolated
    Window window;
    std::optional<WaterLines> water;
    std::vector<Level> levels;
};

// Φ of a participant per atom of the element, in J/mol, as c + ph·pH + e·E on the scale.
struct LinearForm {
    double c = 0.0;
    double ph = 0.0;
    double e = 0.0;
    double at(double pH, double E) const { return c + ph * pH + e * E; }
};

// Every participant's Φ at one activity on one scale.
std::vector<LinearForm> potentialForms(const PredominanceSystem& system, double logActivity, Scale scale);
// The same into forms, reusing its memory.
void potentialForms(const PredominanceSystem& system, double logActivity, Scale scale, std::vector<LinearForm>& forms);

// E on the scale = E on she + offset + perPh·pH; fails when the scale needs G(H2) and the
// system has none.
struct ScaleShift {
    double offset = 0.0;
    double perPh = 0.0;
};
Status scaleShift(const PredominanceSystem& system, Scale scale, ScaleShift& shift);

// Φ per atom of the element of any composition formed from the element and water:
// gibbs (J/mol, activity term included), oxygen and hydrogen atoms, electrons given up
// (z + 2o - h) and atoms of the element, on the scale; rt is R·T in J/mol. Counts may be
// fractional, as for a species written on a ligand's basis species.
LinearForm formationForm(double gibbs, double oxygen, double hydrogen, double electrons, double atoms,
                         double gibbsWater, double rt, const ScaleShift& shift);

// The two water lines on the scale across the window, when the system has their source.
std::optional<WaterLines> waterLinesOf(const PredominanceSystem& system, const ScaleShift& shift, const Window& window);

// Ag/AgCl at unit chloride activity on the hydrogen scale of the same temperature, V; and
// whether the temperature lies inside the fit's range.
double silverChlorideStandardPotential(double temperatureC);
bool silverChlorideFitCovers(double temperatureC);

// Refuses a request that cannot be computed at the temperature: a window whose width,
// height or area overflows or vanishes, a level whose RT ln10 log a does, more levels or
// grid points than the bounds above. computePredominance runs it first.
Status checkPredominanceRequest(const PredominanceRequest& request, double temperatureC);

// The request checked and the parts of a result that hold for every level: temperature,
// scale, its note and the water lines. computePredominance starts with it.
Status startResult(const PredominanceSystem& system, const PredominanceRequest& request, PredominanceResult& result);
// Refuses forms that overflow over the window (the level names the failure).
Status checkFormsFinite(const std::vector<LinearForm>& forms, const Window& window, double logActivity);

// Fills result (reusing its memory when it held an earlier result).
Status computePredominance(const PredominanceSystem& system, const PredominanceRequest& request,
                           PredominanceResult& result);

// How far in pH the region of one form reaches, slivers too thin to be a domain included.
struct RegionSpan {
    int participant = 0;
    double phMin = 0.0;
    double phMax = 0.0;
};
// The domains of the forms inside the window, each the convex region where its form is least.
std::vector<Domain> exactDomains(const std::vector<LinearForm>& forms, const Window& window);
// The same inside a convex counter-clockwise region of the window (neighbour -1 on its
// border); a domain whose area is below 1e-12 of the window's is left out.
std::vector<Domain> exactDomainsIn(const std::vector<LinearForm>& forms, const std::vector<Point>& region,
                                   const Window& window, std::vector<RegionSpan>* spans = nullptr);
// Area of a counter-clockwise polygon, pH · V.
double polygonArea(const std::vector<Point>& polygon);

// The same, with the span of every region that survived the clipping.
std::vector<Domain> exactDomains(const std::vector<LinearForm>& forms, const Window& window,
                                 std::vector<RegionSpan>* spans);
// The same into domains, reusing the memory of the domains it held (species, label and
// dissolved are left empty as in a new one).
void exactDomains(const std::vector<LinearForm>& forms, const Window& window, std::vector<Domain>& domains,
                  std::vector<RegionSpan>* spans);

// The forms least somewhere on `columns` evenly spaced pH lines of the window, in the order found.
std::vector<int> likelyWinners(const std::vector<LinearForm>& forms, const Window& window, int columns);

// Pole of inaccessibility of a convex counter-clockwise polygon, with both axes scaled to the window.
Point poleOfInaccessibility(const std::vector<Point>& polygon, const Window& window);
// The point of a region made of several of the domains (members: indices into domains, convex
// pieces of one species joined) farthest from its border, with both axes scaled to the window,
// to `precision` of the window. The border is the window's frame and the other domains, which
// with the region tile the window.
Point regionPole(const std::vector<Domain>& domains, const std::vector<int>& members, const Window& window,
                 double precision = 1e-3);

// Least Φ at every grid point, filled per pH column from the lower envelope of the forms in
// E, into an existing grid, reusing its memory.
void fillPredominanceGrid(const std::vector<LinearForm>& forms, const Window& window, int n, Grid& grid);
// The same from the spans exactDomains gave for these forms, without clipping again.
void fillPredominanceGrid(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans,
                          const Window& window, int n, Grid& grid);

// The grid's columns one run of rows at a time, for a grid whose parts take their forms from
// different sets (the tiles of a system): the envelope of a column is built once for its runs.
class ColumnEnvelope {
public:
    // forms must outlive the envelope; spans as for fillPredominanceGrid (empty: all forms).
    ColumnEnvelope(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans, const Window& window,
                   int n);
    ColumnEnvelope() = default;
    // As constructed anew for these forms, keeping the memory (and, for the same window and
    // n, the rows' potentials).
    void reset(const std::vector<LinearForm>& forms, const std::vector<RegionSpan>& spans, const Window& window, int n);
    // Rows from..to-1 of column i, written to column[from..to-1].
    void fillRows(int i, int from, int to, int* column);

    // Rows from `start` up to the next run's start (or the end of the rows asked for) hold `participant`.
    struct Run {
        int start = 0;
        int participant = 0;
    };
    // Rows from..to-1 of column i as runs, each of another participant than the one before.
    void runs(int i, int from, int to, std::vector<Run>& out);

private:
    void envelopeOf(int i);
    void reachingAt(int i);

    const std::vector<LinearForm>* forms_ = nullptr;
    Window window_;
    int n_ = 0;
    int column_ = -1;
    std::vector<RegionSpan> bySlope_;
    // The first and last column each of bySlope_ reaches (first > last: none).
    std::vector<std::pair<int, int>> columns_;
    // The columns over which reaching_ holds (first > last: none yet).
    int reachingFirst_ = 0, reachingLast_ = -1;
    std::vector<double> potentials_, columnPh_, intercept_;
    std::vector<int> reaching_, hull_;
    // Per form of reaching_: its slope in E, and the differences to the slopes of the next
    // and the one after; whether no two neighbours have the same slope.
    std::vector<double> reachingSlope_, slopeToNext_, slopeToSecond_;
    bool distinctSlopes_ = true;
    bool hullIsReaching_ = false;
    // Per line of hull_: its value at E = 0 on this column and its slope in E.
    std::vector<double> hullIntercept_, hullSlope_;
    std::vector<Run> runs_;
};

} // namespace velmora::predominance
