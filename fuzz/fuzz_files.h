#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/workspace_groups.h"
#include "workspace/workspace.h"

namespace velmora::fuzz {

// A data directory of this process alone (several fuzzing jobs may run side by side),
// removed when the process ends normally.
class FuzzFiles {
public:
    static FuzzFiles& instance();

    const std::string& dataDir() const { return dataDir_; }
    // Writes bytes to dataDir + name, replacing what was there, and returns the path.
    std::string write(const std::string& name, std::string_view bytes) const;

private:
    FuzzFiles();
    std::string root_;
    std::string dataDir_;
};

// Makes folder hold a folder "data" with the files given (name and bytes) and nothing else.
// A file already as given is left alone: removing and writing every file before each input
// took as long as the run itself.
void resetDataFolder(const std::string& folder, const std::map<std::string, std::string_view>& files);

// Stops the process with a message: libFuzzer keeps the input that led here.
[[noreturn]] void failCheck(const std::string& what);

// A refusal must say where: "<path>:<line>: ...", with a line of at least 1.
void checkMessageNamesFileAndLine(const std::string& message, const std::string& path);

// The parts of an input separated by lines that hold only "%%" (at most `parts`; the
// last part takes the rest).
std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size, std::size_t parts);

// A workspace with a small element loaded, so that "left untouched" means something.
Workspace loadedWorkspace();

// Shape checks after a successful read: every count matches the bounds of its arrays.
void checkCatalogueShape(const Workspace& ws);
void checkSpeciesShape(const Workspace& ws);
void checkEquationShape(const Workspace& ws);

} // namespace velmora::fuzz
