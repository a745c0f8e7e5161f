// The predominance command with ligands, activities, solubility and corrosion, as a user
// types it, on zinc with carbon, chlorine and sulfur. Input: the arguments after
// "predominance Zinc", one a line; optionally a line "%%" and the zinc-sulfur pair file
// that replaces the shipped one. Only the systems options and the conditions are passed
// on (an option outside them ends the arguments), so grids and level counts stay small.
// After every run: a failure is one line on stderr, the data files are as they were, and
// a success wrote one whole JSON document whose every level's domains tile the window.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"
#include "fuzz/fuzz_files.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

const char* kCatalogue = "5,0,0\nZinc,Zn,1\nWater,H2O,2\nCarbon,C,3\nChlorine,Cl,3\nSulfur,S,3\n";
const char* kPairFile = "Zn_S_SPE.CSV";
const char* kShippedFiles[] = {"ZnSPE.CSV",    "Zneq.csv",      "H2OSPE.CSV",  "H2Oeq.csv", "CSPE.CSV",
                               "Ceq.csv",      "ClSPE.CSV",     "Cleq.csv",    "SSPE.CSV",  "Seq.csv",
                               "Zn_C_SPE.CSV", "Zn_Cl_SPE.CSV", "Zn_S_SPE.CSV"};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string root;
std::map<std::string, std::string> shipped;

// The shipped files, the pair file replaced where the input brings one.
void resetFolder(std::string_view pairFile)
{
    std::map<std::string, std::string_view> files(shipped.begin(), shipped.end());
    if (!pairFile.empty())
        files[kPairFile] = pairFile;
    fuzz::resetDataFolder(root, files);
}

bool passedOn(const std::string& argument)
{
    static const char* options[] = {"--ligand",     "--without",   "--ionic-strength", "--activity-model",
                                    "--solubility", "--corrosion", "--temperature",    "--condition",
                                    "--window",     "--scale"};
    if (argument.empty() || argument[0] != '-')
        return true;
    if (argument.size() > 1 && (std::isdigit(static_cast<unsigned char>(argument[1])) || argument[1] == '.'))
        return true; // a negative number
    const std::string name = argument.substr(0, argument.find('='));
    return std::any_of(std::begin(options), std::end(options), [&](const char* o) { return name == o; });
}

void checkDocument(const std::string& text, bool shippedPairFile)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        fuzz::failCheck("a success wrote no whole JSON document");
    if (!shippedPairFile || !doc.contains("levels") || !doc.contains("window"))
        return;
    const auto& ph = doc["window"]["ph"];
    const auto& e = doc["window"]["e"];
    const double width = ph[1].get<double>() - ph[0].get<double>();
    const double height = e[1].get<double>() - e[0].get<double>();
    // Only windows a chemist would draw tile to rounding.
    const bool ordinary = width > 1e-3 && height > 1e-3 && width < 1e3 && height < 1e3
                          && std::abs(ph[0].get<double>()) < 1e3 && std::abs(e[0].get<double>()) < 1e3;
    if (!ordinary)
        return;
    for (const auto& level : doc["levels"]) {
        double area = 0.0;
        for (const auto& d : level["domains"])
            area += d.value("area", 0.0);
        if (std::abs(area - width * height) > 1e-6 * width * height)
            fuzz::failCheck("the domains do not tile the window");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const char* name : kShippedFiles) {
        const std::string content = readFile(std::string(VELMORA_SHIPPED_DATA) + name);
        if (content.empty())
            fuzz::failCheck(std::string("cannot read the shipped ") + name);
        shipped[name] = content;
    }
    shipped["species.csv"] = kCatalogue;
    root = fuzz::FuzzFiles::instance().dataDir() + "cwd";
    fs::create_directories(root);
    if (chdir(root.c_str()) != 0)
        fuzz::failCheck("cannot enter " + root);
    std::cout.rdbuf(nullptr); // help texts are not what is checked
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::splitParts(data, size, 2);
    std::vector<std::string> arguments{"velmora", "predominance", "Zinc", "--data", "data", "--grid", "5"};
    std::istringstream lines{std::string(parts[0])};
    for (std::string line; std::getline(lines, line) && arguments.size() < 24;) {
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        if (line.size() > 64 || !passedOn(line))
            break;
        arguments.push_back(line);
    }
    arguments.insert(arguments.end(), {"--json", "out.json"});
    const std::string_view pairFile = parts.size() > 1 ? parts[1] : std::string_view();
    resetFolder(pairFile);

    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream err;
    std::streambuf* const kept = std::cerr.rdbuf(err.rdbuf());
    FullOutputs outputs;
    outputs.handOver = [] { return 1; };
    const int status = runCommandLine(static_cast<int>(arguments.size()), argv.data(), outputs);
    std::cerr.rdbuf(kept);

    const std::string message = err.str();
    if (status != 0 && (message.rfind("velmora: ", 0) != 0 || message.find('\n') != message.size() - 1))
        fuzz::failCheck("a failure must be one line on stderr, not \"" + message + "\"");
    for (const auto& [name, content] : shipped)
        if (name != kPairFile && readFile(root + "/data/" + name) != content)
            fuzz::failCheck("the data file " + name + " was overwritten");
    std::error_code error;
    if (status == 0)
        checkDocument(readFile(root + "/out.json"), pairFile.empty());
    else if (fs::exists(root + "/out.json", error))
        fuzz::failCheck("a refused run left its output");
    return 0;
}
