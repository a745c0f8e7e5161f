#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/map/map_source.h"
#include "diagram/chemical_system/chemical_system.h"
#include "diagram/predominance/predominance_run.h"
#include "diagram/systems/activity_data.h"
#include "diagram/systems/systems_corrosion.h"
#include "diagram/systems/systems.h"
#include "diagram/systems/systems_solubility.h"
#include "workspace/data_tables.h"
#include "workspace/status.h"

namespace velmora::map {

// What the system panel chooses: the ligands switched on (with their log totals), the salt
// and the species left out.
struct SystemChoice {
    std::vector<systems::Ligand> ligands; // catalogue order
    double ionicStrength = 0.0;           // mol/kg; 0 computes ideal activities
    systems::ActivityModel model = systems::ActivityModel::BDot;
    std::vector<std::string> without;
    bool solubility = false;
    // The corrosion map after Pourbaix's criterion: corrosion where log10 S >= criterion.
    bool corrosion = false;
    double criterion = systems::defaultCorrosionCriterion;
};

// A metal with ligands computed at one temperature: the names it is drawn under, the
// prepared system and its result. The scene points into it, so it stays where it is.
struct SystemMapRun {
    pd::PredominanceRun names; // the metal alone: element, condition, solid table, filled level
    systems::PreparedSystem prepared;
    systems::SystemsResult result;
    std::optional<systems::Solubility> solubility;
    std::optional<systems::CorrosionMap> corrosion; // when asked and the system has a solid
};

MapScene sceneOf(const SystemMapRun& run, const pd::PredominanceResult* reference = nullptr);

// A ligand the metal can be drawn with: a ligand element of the catalogue with a pair file
// for this metal.
struct LigandOffer {
    std::string symbol; // the catalogue prefix: "S", "Cl", "C"
    std::string name;   // "Sulfur"
};

// A metal with every ligand it has a pair file for, each file read once, and the activity
// tables; computed at any temperature with any choice.
class SystemSource {
public:
    Status load(const std::string& dataDir, const CatalogueTable& catalogue, chem::ChemicalSystem metal);
    bool loaded() const { return metal_.has_value(); }
    // The metal's catalogue prefix ("Cu"), under which its choices are kept.
    std::string metalPrefix() const { return metal_ ? metal_->element.prefix : std::string(); }
    // Its condition as the command line names it ("wet"; empty for a one-condition metal).
    std::string condition() const { return metal_ ? metal_->condition : std::string(); }
    const std::vector<LigandOffer>& ligands() const { return offers_; }
    // The species the choice's ligands bring, with the metal's own, in the engine's order:
    // for the list of species to leave out.
    Status speciesNames(double temperatureC, const SystemChoice& choice, std::vector<std::string>& names) const;
    Status compute(double temperatureC, const MapSettings& settings, const SystemChoice& choice,
                   SystemMapRun& run) const;

private:
    Status inputAt(const pd::PredominanceSystem& metal, const SystemChoice& choice, systems::SystemInput& input) const;

    std::optional<chem::ChemicalSystem> metal_;
    std::vector<LigandOffer> offers_;
    systems::ActivityTables activity_;
    bool activityRead_ = false;
    Status activityStatus_ = Status::success();
};

} // namespace velmora::map
