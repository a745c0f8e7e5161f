#include "chart/map/system_source.h"

#include <algorithm>
#include <filesystem>

#include "diagram/predominance/element_data.h"
#include "diagram/systems/systems_source.h"
#include "workspace/data_files.h"
#include "workspace/element_vocabulary.h"

namespace velmora::map {

MapScene sceneOf(const SystemMapRun& run, const pd::PredominanceResult* reference)
{
    MapScene scene =
        systemSceneOf(run.names, run.prepared, run.result, run.solubility ? &*run.solubility : nullptr, reference);
    scene.corrosion = run.corrosion ? &*run.corrosion : nullptr;
    return scene;
}

Status SystemSource::load(const std::string& dataDir, const CatalogueTable& catalogue, chem::ChemicalSystem metal)
{
    metal_.reset();
    offers_.clear();
    std::vector<CatalogueEntry> withPairFile;
    for (const CatalogueEntry& entry : catalogue.elements) {
        if (!isKind(entry.kind, ElementKind::Ligand) || entry.prefix.empty())
            continue;
        std::string pairPath;
        if (!speciesFilePath(dataDir, chem::pairFilePrefix(metal.element.prefix, entry.prefix), pairPath))
            continue;
        std::error_code error;
        if (std::filesystem::exists(pairPath, error))
            withPairFile.push_back(entry);
    }
    if (Status s = chem::readLigandFiles(dataDir, withPairFile, metal); !s)
        return s;
    for (const chem::LigandFiles& files : metal.ligands)
        offers_.push_back({files.element.prefix, files.element.name});
    // Needed only above I = 0: a data folder without them still draws ideal systems.
    activityStatus_ = systems::readActivityTables(dataDir, activity_);
    metal_ = std::move(metal);
    return Status::success();
}

Status SystemSource::inputAt(const pd::PredominanceSystem& metal, const SystemChoice& choice,
                             systems::SystemInput& input) const
{
    // A choice kept for this metal may name a ligand it no longer offers: that one is left out.
    std::vector<systems::Ligand> offered;
    for (const systems::Ligand& ligand : choice.ligands)
        if (std::any_of(offers_.begin(), offers_.end(),
                        [&](const LigandOffer& o) { return o.symbol == ligand.symbol; }))
            offered.push_back(ligand);
    if (Status s = systems::systemInputOf(*metal_, metal, offered, input); !s)
        return s;
    const double t = metal.temperatureC;
    input.ionicStrength = choice.ionicStrength;
    if (choice.ionicStrength > 0.0) {
        if (!activityStatus_)
            return activityStatus_;
        input.model = choice.model;
        if (Status s = systems::debyeHuckelAt(activity_, t, input.debyeHuckel); !s)
            return s;
        for (systems::SystemSpecies& species : input.species)
            species.ionSize = systems::ionSizeOf(activity_, species.name);
    } else {
        input.model = systems::ActivityModel::Ideal;
    }
    input.without = choice.without;
    return Status::success();
}

Status SystemSource::speciesNames(double temperatureC, const SystemChoice& choice,
                                  std::vector<std::string>& names) const
{
    if (!metal_)
        return Status::failure("no element is loaded");
    pd::PredominanceSystem metal;
    if (Status s = pd::buildSystem(*metal_, temperatureC, metal); !s)
        return s;
    SystemChoice all = choice;
    all.ionicStrength = 0.0;
    systems::SystemInput input;
    if (Status s = inputAt(metal, all, input); !s)
        return s;
    names.clear();
    for (const systems::SystemSpecies& species : input.species)
        names.push_back(species.name);
    return Status::success();
}

Status SystemSource::compute(double temperatureC, const MapSettings& settings, const SystemChoice& choice,
                             SystemMapRun& run) const
{
    if (!metal_)
        return Status::failure("no element is loaded");
    pd::PredominanceRequest request;
    request.logActivities = {0.0, -2.0, -4.0, -6.0};
    request.window = settings.window;
    request.scale = settings.scale;
    request.gridN = 0;
    if (Status s = pd::prepareRun(*metal_, temperatureC, request, settings.filledLogActivity, run.names); !s)
        return s;
    systems::SystemInput input;
    if (Status s = inputAt(run.names.system, choice, input); !s)
        return s;
    if (Status s = systems::prepareSystem(input, run.prepared); !s)
        return s;
    if (Status s = systems::computeSystem(run.prepared, systems::SystemsRequest{request}, run.result); !s)
        return s;
    run.solubility.reset();
    // The map draws the contours only: no grid of values is computed for it.
    if (choice.solubility)
        run.solubility = systems::solubilityContours(run.prepared, request.window, request.scale,
                                                     {-8.0, -6.0, -4.0, -2.0, 0.0}, run.result.combined);
    run.corrosion.reset();
    if (choice.corrosion) {
        run.corrosion = systems::computeCorrosion(run.prepared, systems::SystemsRequest{request}, choice.criterion);
        if (!run.corrosion)
            return Status::failure("The corrosion map needs a solid of the metal, and this system has none.");
    }
    return Status::success();
}

} // namespace velmora::map
