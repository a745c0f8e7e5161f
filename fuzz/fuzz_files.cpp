#include "fuzz/fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "workspace/catalogue_reader.h"
#include "workspace/data_files.h"
#include "workspace/equation_reader.h"
#include "workspace/species_reader.h"

namespace velmora::fuzz {

namespace {

const char* kCatalogue = "2,,\nIron,Fe,1\nLead,Pb,4\n";
const char* kSpecies = "4,1,1,1,2,1\n"
                       "H(+),0,0,0,0,0\n"
                       "H2O,-237178,69.91,0,0,0\n"
                       "Fe,0,27.28,0,0,0\n"
                       "Fe(2+),-78870,-137.7,0,0,0\n"
                       "Fe,,,,,\n"
                       "Fe(2+),,,,,\n";
const char* kEquations = "1,0,0,0,0,0,0\n"
                         "2,1,Fe(2+),,,,\n"
                         "0,1,Fe,,,,\n";

void removeRoot(const std::string& root)
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

template <typename T, std::size_t Rank>
void checkBounds(const BoundedArray<T, Rank>& array, std::size_t index, int low, int high, const char* name)
{
    if (!array.isDimensioned() || array.low(index) != low || array.high(index) != high)
        failCheck(std::string(name) + " is not dimensioned " + std::to_string(low) + ".." + std::to_string(high));
}

} // namespace

FuzzFiles& FuzzFiles::instance()
{
    static FuzzFiles files;
    return files;
}

FuzzFiles::FuzzFiles()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        failCheck("cannot create a temporary data directory");
    root_ = pattern;
    dataDir_ = root_ + "/data/";
    std::filesystem::create_directories(dataDir_);
    static std::string rootToRemove = root_;
    std::atexit([] { removeRoot(rootToRemove); });
}

std::string FuzzFiles::write(const std::string& name, std::string_view bytes) const
{
    const std::string path = dataDir_ + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        failCheck("cannot write " + path);
    return path;
}

void resetDataFolder(const std::string& folder, const std::map<std::string, std::string_view>& files)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto is = [&](const fs::directory_entry& entry, fs::file_type type) {
        return entry.symlink_status(error).type() == type;
    };
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename() != "data" || !is(entry, fs::file_type::directory))
            fs::remove_all(entry.path(), error);
    const std::string data = folder + "/data/";
    for (const auto& entry : fs::directory_iterator(data, error))
        if (files.count(entry.path().filename().string()) == 0 || !is(entry, fs::file_type::regular))
            fs::remove_all(entry.path(), error);
    fs::create_directories(data, error);
    for (const auto& [name, bytes] : files) {
        std::ifstream in(data + name, std::ios::binary);
        std::ostringstream now;
        now << in.rdbuf();
        if (now.str() == bytes)
            continue;
        std::ofstream out(data + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            failCheck("cannot write " + data + name);
    }
}

void failCheck(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

void checkMessageNamesFileAndLine(const std::string& message, const std::string& path)
{
    const std::string prefix = path + ":";
    if (message.rfind(prefix, 0) != 0)
        failCheck("message does not start with the file name: " + message);
    std::size_t i = prefix.size(), digits = 0;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9') {
        ++i;
        ++digits;
    }
    if (digits == 0 || message.compare(i, 2, ": ") != 0 || message.compare(prefix.size(), 1, "0") == 0)
        failCheck("message does not name a line: " + message);
}

std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size, std::size_t parts)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        const std::size_t at = rest.find("\n%%\n");
        if (at == std::string_view::npos)
            break;
        out.push_back(rest.substr(0, at + 1));
        rest.remove_prefix(at + 4);
    }
    out.push_back(rest);
    out.resize(parts);
    return out;
}

Workspace loadedWorkspace()
{
    static const Workspace loaded = [] {
        // A directory of its own: the fuzzed files must not replace the starting element.
        const std::string dir = FuzzFiles::instance().dataDir() + "start/";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "species.csv", std::ios::binary) << kCatalogue;
        std::ofstream(dir + "FeSPE.CSV", std::ios::binary) << kSpecies;
        std::ofstream(dir + "Feeq.csv", std::ios::binary) << kEquations;
        Workspace ws;
        ws.dataDir = dir;
        ws.temperatureC = 25.0f;
        selectCatalogueFile(ws);
        Status s = ReadCatalogue(ws);
        ws.selectedPrefix = "Fe";
        ws.selectedKind = 1;
        if (s)
            s = selectSpeciesFile(ws);
        if (s)
            s = ReadSpecies(ws);
        if (s)
            s = ReadEquations(ws);
        if (!s)
            failCheck("the starting element does not load: " + s.message());
        return ws;
    }();
    return loaded;
}

void checkCatalogueShape(const Workspace& ws)
{
    if (ws.elementCount < 1)
        failCheck("a catalogue loaded with " + std::to_string(ws.elementCount) + " elements");
    checkBounds(ws.elementNames, 0, 1, ws.elementCount, "elementNames");
    checkBounds(ws.elementPrefixes, 0, 1, ws.elementCount, "elementPrefixes");
    checkBounds(ws.elementKinds, 0, 1, ws.elementCount, "elementKinds");
    if (elementListRows(ws).size() != static_cast<std::size_t>(ws.elementCount))
        failCheck("the element list does not show every element");
}

void checkSpeciesShape(const Workspace& ws)
{
    if (ws.speciesCount < 1 || ws.solidCount < 1)
        failCheck("a species file loaded with an empty table");
    for (const auto* column :
         {&ws.speciesName, &ws.speciesG0, &ws.speciesS0, &ws.speciesCpA, &ws.speciesCpB, &ws.speciesCpC, &ws.speciesGT})
        checkBounds(*column, 0, 1, ws.speciesCount, "a species column");
    checkBounds(ws.solidNames, 0, 1, ws.solidCount, "solidNames (domain)");
    checkBounds(ws.solidNames, 1, 1, 3, "solidNames (condition)");
    const double groups = ws.firstGroupCount.number() + ws.secondGroupCount.number();
    if (!(groups <= ws.speciesCount))
        failCheck("the heat-capacity groups cover more rows than there are species");
}

void checkEquationShape(const Workspace& ws)
{
    if (ws.equationCount < 1)
        failCheck("an equation file loaded with " + std::to_string(ws.equationCount) + " equations");
    checkBounds(ws.equationElectrons, 0, 1, ws.equationCount, "equationElectrons");
    for (std::size_t d : {0u, 1u, 2u}) {
        const int high = d == 0 ? 2 : d == 1 ? ws.equationCount : 3;
        checkBounds(ws.equationCoef, d, 1, high, "equationCoef");
        checkBounds(ws.equationSpecies, d, 1, high, "equationSpecies");
        checkBounds(ws.equationNegLogActivity, d, 1, high, "equationNegLogActivity");
    }
    if (ws.equationTexts.size() != static_cast<std::size_t>(ws.equationCount))
        failCheck("the equation list does not show every equation");
    const double column = ws.conditionColumn.number();
    if (column != 1 && column != 2 && column != 3)
        failCheck("the condition column is not 1..3");
}

} // namespace velmora::fuzz
