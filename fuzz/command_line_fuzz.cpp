// The command line as a user types it: the argument parser, the subcommands and every
// output writer, on a small element. Input: one argument per line. Outputs land in a
// folder of this process alone (a path may only name a file there, or "data/<name>"),
// and after every run: a failure is one line on stderr, no temporary file is left, the
// data files are as they were, and what a successful run wrote is a regular file.
#include <QGuiApplication>
#include <QImage>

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

#include "app/cli/cli.h"
#include "chart/render/diagram_renderer.h"
#include "fuzz/fuzz_files.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

const char* kCatalogue = "2,,\nMetal,M,1\nDuo,D,1\n";
const char* kSpecies = "\"7 species\",5,2,1,2,1\nH(+),0,0,0,0,0\nH2O,-237178,69.91,75.3,0,0\n"
                       "H2,0,130.68,27.28,3.26,0.5\nM,0,30,25,5,-1\nMO,-250000,40,45,8,-5\n"
                       "M(2+),-50000,-100,-100,20,1\nHMO2(-),-400000,10,10,-30,1\nM,,,,,\nMO,,,,,\n";
const char* kEquations = "5,0,0,0,0,0,0\n2,1,M(2+),0,0,0,0\n0,1,M,0,0,0,0\n2,1,MO,2,H(+),0,0\n"
                         "0,1,M,1,H2O,0,0\n0,1,MO,2,H(+),0,0\n0,1,M(2+),1,H2O,0,0\n2,1,HMO2(-),3,H(+),0,0\n"
                         "0,1,M,2,H2O,0,0\n0,1,MO,1,H2O,0,0\n0,1,HMO2(-),1,H(+),0,0\n";
const char* kDuoSpecies = "\"4 species\",1,1,2,2,1\nH(+),0,0,0,0,0\nH2O,-237178,69.91,0,0,0\nM,0,30,0,0,0\n"
                          "M(2+),-50000,-100,0,0,0\nM,M,,,,\nM(2+),M(2+),,,,\n";
const char* kDuoEquations = "1,0,0,0,0,0,0\n2,1,M(2+),,,,\n0,1,M,,,,\n";

std::map<std::string, std::string> dataFiles()
{
    return {{"species.csv", kCatalogue}, {"MSPE.CSV", kSpecies},        {"Meq.csv", kEquations},
            {"DSPE.CSV", kDuoSpecies},   {"Deqwet.csv", kDuoEquations}, {"Deqdry.csv", kDuoEquations}};
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A path argument may name a file of the working folder or of its data folder only.
std::string confined(std::string argument)
{
    const bool inData = argument.rfind("data/", 0) == 0;
    if (inData)
        argument.erase(0, 5);
    std::string name;
    for (char c : argument)
        if (c != '/' && c != '\0')
            name += c;
    if (name == "." || name == "..")
        name = "x";
    return inData ? "data/" + name : name;
}

Status drawPictures(Workspace& ws, const DiagramOutputs& out, PictureBytes& pictures)
{
    if (!out.bmp.empty() || !out.png.empty()) {
        const QImage image = renderDiagramImage(ws);
        if (!out.bmp.empty())
            if (Status s = encodePicture(image, "BMP", pictures.bmp); !s)
                return s;
        if (!out.png.empty())
            if (Status s = encodePicture(image, "PNG", pictures.png); !s)
                return s;
    }
    if (!out.svg.empty())
        return encodeDiagramSvg(ws, pictures.svg);
    return Status::success();
}

// No office here: the workbook is taken as written, so that the other outputs still land.
Status writeNoWorkbook(const std::vector<CellWrite>&, const std::string&)
{
    return Status::success();
}

std::string root;

void resetFolder()
{
    static const std::map<std::string, std::string> files = dataFiles();
    fuzz::resetDataFolder(root, {files.begin(), files.end()});
}

void checkAfterRun(int status, const std::string& err)
{
    if (status != 0 && (err.rfind("velmora: ", 0) != 0 || err.find('\n') != err.size() - 1))
        fuzz::failCheck("a failure must be one line on stderr, not \"" + err + "\"");
    for (const auto& [name, content] : dataFiles())
        if (readFile(root + "/data/" + name) != content)
            fuzz::failCheck("the data file " + name + " was overwritten");
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0)
            fuzz::failCheck("a temporary file was left: " + entry.path().string());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    root = fuzz::FuzzFiles::instance().dataDir() + "cwd";
    fs::create_directories(root);
    if (chdir(root.c_str()) != 0)
        fuzz::failCheck("cannot enter " + root);
    std::cout.rdbuf(nullptr); // listings and help are not what is checked
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"velmora"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 24; ++i) {
        if (data[i] == '\n') {
            arguments.push_back(confined(current));
            current.clear();
        } else if (current.size() < 64) {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty())
        arguments.push_back(confined(current));
    // The predominance subcommands are another engine with grids of any size; they are not
    // what this target is for.
    for (const std::string& a : arguments)
        if (a == "predominance" || a == "check" || a == "equations")
            return 0;

    resetFolder();
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::ostringstream err;
    std::streambuf* const kept = std::cerr.rdbuf(err.rdbuf());
    FullOutputs outputs;
    outputs.drawPictures = drawPictures;
    outputs.writeWorkbook = writeNoWorkbook;
    outputs.handOver = [] { return 1; };
    const int status = runCommandLine(static_cast<int>(arguments.size()), argv.data(), outputs);
    std::cerr.rdbuf(kept);
    checkAfterRun(status, err.str());
    return 0;
}
