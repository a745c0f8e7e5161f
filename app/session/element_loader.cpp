#include "app/session/element_loader.h"

#include <algorithm>
#include <cctype>

#include "workspace/catalogue_reader.h"
#include "workspace/data_files.h"
#include "workspace/element_rules.h"
#include "workspace/field_reader.h"

namespace velmora {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

Status findElement(const CatalogueTable& catalogue, const std::string& element, int& row)
{
    const std::vector<CatalogueEntry>& rows = catalogue.elements;
    const int count = static_cast<int>(rows.size());
    const auto at = [&](int i) -> const CatalogueEntry& { return rows[static_cast<std::size_t>(i - 1)]; };
    row = 0;
    for (int i = 1; i <= count; ++i)
        if (at(i).name == element) {
            row = i;
            return Status::success();
        }
    int matches = 0;
    for (int i = 1; i <= count; ++i)
        if (sameIgnoringCase(at(i).name, element) && ++matches == 1)
            row = i;
    if (matches > 1)
        return Status::failure("the element name \"" + element + "\" is ambiguous; write it as the catalogue does");
    if (matches == 1)
        return Status::success();
    for (int i = 1; i <= count; ++i)
        if (!element.empty() && at(i).prefix == element) {
            row = i;
            return Status::success();
        }
    // A symbol in another case ("cl", "FE"), where only one file prefix reads so.
    std::string alike;
    for (int i = 1; i <= count; ++i)
        if (!element.empty() && sameIgnoringCase(at(i).prefix, element)) {
            alike += (alike.empty() ? "" : ", ") + at(i).prefix;
            row = i;
            ++matches;
        }
    if (matches > 1)
        return Status::failure("the element symbol \"" + element + "\" is ambiguous (" + alike
                               + "); write it as the catalogue does");
    if (matches == 1)
        return Status::success();
    row = 0;
    return Status::failure("unknown element \"" + element + "\"; `velmora elements` lists the catalogue");
}

Status loadElement(Workspace& ws, const ElementRequest& request, LoadedElement& loaded)
{
    ws.dataDir = request.dataDir;
    selectCatalogueFile(ws);
    if (Status s = ReadCatalogue(ws); !s)
        return s;
    int row = 0;
    if (Status s = findElement(catalogueTableOf(ws), request.element, row); !s)
        return s;
    loaded = {ws.elementNames(row), ws.elementPrefixes(row), ws.elementKinds(row)};
    if (!selectElementRow(ws, row))
        return Status::failure("No file selected: the element \"" + loaded.name + "\" has no data files");
    SpeciesFileRead species;
    if (Status s = readElementSpecies(ws, species); !s)
        return s;
    const int conditions = conditionCountOf(ws);
    if (conditions == 0)
        return Status::failure(displayPath(ws.currentFile) + ":" + std::to_string(species.headerLine)
                               + ": the header's condition mode (field 4) is " + quotedField(ws.conditionMode.text())
                               + ", not 1, 2 or 3: the element has no equation file to read");
    std::string fileSuffix;
    if (Status s = equationVariantFor(conditions, request.condition, fileSuffix); !s)
        return s;
    return readConditionEquations(ws, fileSuffix);
}

CatalogueTable catalogueTableOf(const Workspace& ws)
{
    CatalogueTable table;
    table.path = catalogueFilePath(ws.dataDir);
    for (int i = 1; i <= ws.elementCount; ++i)
        table.elements.push_back({ws.elementNames(i), ws.elementPrefixes(i), ws.elementKinds(i), 0});
    return table;
}

Status readLoadedSystem(const Workspace& ws, int row, chem::ChemicalSystem& system)
{
    const CatalogueTable catalogue = catalogueTableOf(ws);
    if (row < 1 || row > static_cast<int>(catalogue.elements.size()))
        return Status::failure("no element is chosen");
    const std::string condition = conditionNameOf(conditionCountOf(ws), ws.equationVariant);
    return chem::readChemicalSystem(ws.dataDir, catalogue, catalogue.elements[static_cast<std::size_t>(row - 1)],
                                    condition, chem::WaterElement::Read, system);
}

} // namespace velmora
