#pragma once

#include <string>

#include "diagram/chemical_system/chemical_system.h"
#include "workspace/element_rules.h"
#include "workspace/status.h"
#include "workspace/workspace.h"

namespace velmora {

// Loads one element for a headless command: the catalogue, then the load sequence of
// element_rules.h in one go with the condition given.
struct ElementRequest {
    std::string dataDir;   // with its trailing separator
    std::string element;   // catalogue name (exact, or case-insensitive when unambiguous) or prefix
    std::string condition; // "", "wet", "dry" or "superdry"
};

struct LoadedElement {
    std::string name;
    std::string prefix;
    Integer kind = 0;
};

Status loadElement(Workspace& ws, const ElementRequest& request, LoadedElement& loaded);

// The catalogue row of an element name or prefix, either in any case where only one entry
// reads so ("iron", "cl"); 0 when none fits or several do.
Status findElement(const CatalogueTable& catalogue, const std::string& element, int& row);

// The workspace's catalogue as a table (its file is not read again).
CatalogueTable catalogueTableOf(const Workspace& ws);

// The element of catalogue row `row` under the condition of ws.equationVariant as a
// chemical system of its own, read from the files with the catalogue's water element.
Status readLoadedSystem(const Workspace& ws, int row, chem::ChemicalSystem& system);

} // namespace velmora
