#pragma once
// Runs a program as a shell user would, for the command-line tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A command's output split at its line ends.
inline std::vector<std::string> outputLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The exit status of a std::system call, or -1 if the command did not exit by itself.
inline int exitStatusOf(int raw)
{
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs a program with the arguments, after the environment assignments given, with no input.
inline CommandOutcome runCommand(const std::string& program, const std::string& arguments,
                                 const std::string& environment = "")
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string tag = "velmora-run-" + std::to_string(::getpid());
    const std::filesystem::path out = dir / (tag + ".out"), err = dir / (tag + ".err");
    const std::string command = environment + " '" + program + "' " + arguments + " >'" + out.string() + "' 2>'"
                                + err.string() + "' </dev/null";
    CommandOutcome outcome;
    outcome.status = exitStatusOf(std::system(command.c_str()));
    outcome.out = readWholeFile(out);
    outcome.err = readWholeFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}
