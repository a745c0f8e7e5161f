// The command line's --xls export as a process: killed while its office holds the
// workbook, and two exports into the same workbook at once. Each export starts its own
// headless LibreOffice, as a user's would.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "chart/office/calc_workbook.h"
#include "chart/office/office_process.h"

extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string textOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One `velmora diagram Copper --xls` with its own TMPDIR and its error output in a file.
class Export {
public:
    Export(const fs::path& workbook, const fs::path& tmp, const fs::path& errors)
    {
        std::vector<std::string> args{VELMORA_BINARY,       "diagram", "Copper",         "--data",
                                      VELMORA_SHIPPED_DATA, "--xls",   workbook.string()};
        std::vector<std::string> env{"TMPDIR=" + tmp.string()};
        for (char** entry = environ; *entry; ++entry)
            if (std::string(*entry).rfind("TMPDIR=", 0) != 0)
                env.emplace_back(*entry);
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &files, &attr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&files);
    }
    ~Export()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // The wait status once it has ended.
    int wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    bool ended()
    {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        status_ = status;
        pid_ = -1;
        return true;
    }
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// The names in a folder, for a message.
std::string namesIn(const fs::path& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().filename().string() + " ";
    return names;
}

// Offices still running on a profile in tmp, and the profiles left there.
std::vector<pid_t> officesIn(const fs::path& tmp, int& profiles)
{
    std::vector<pid_t> offices;
    profiles = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) {
        if (entry.path().filename().string().rfind("velmora-calc-", 0) != 0)
            continue;
        ++profiles;
        for (pid_t pid : processesOnProfile(entry.path().string()))
            offices.push_back(pid);
    }
    return offices;
}

class ExportProcess : public ::testing::Test {
protected:
    // A workbook big enough that the office takes a while to open it: the window in which
    // the export is interrupted.
    static void SetUpTestSuite()
    {
        suiteFolder = new fs::path(fs::temp_directory_path() / ("velmora_export_process_" + std::to_string(getpid())));
        fs::remove_all(*suiteFolder);
        fs::create_directories(*suiteFolder / "tmp");
        setenv("TMPDIR", (*suiteFolder / "tmp").c_str(), 1);
        const std::string big = (*suiteFolder / "big.xls").string();
        const OfficeSettings settings = defaultOfficeSettings(WorkbookMode::SaveAndClose);
        *made = createWorkbook(big, settings);
        std::vector<CellWrite> filler;
        for (int row = 1; made->ok() && row <= 30000; ++row)
            for (char column = 'A'; column <= 'L'; ++column)
                filler.push_back({"Sheet1", std::string(1, column) + std::to_string(row), row + 0.25 * (column - 'A')});
        if (made->ok())
            *made = writeWorkbook(filler, big, WorkbookMode::SaveAndClose, settings);
        unsetenv("TMPDIR");
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*suiteFolder);
        delete suiteFolder;
    }

    void SetUp() override
    {
        ASSERT_TRUE(made->ok()) << made->message();
        dir = *suiteFolder / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir / "tmp");
        // A folder of its own, so that whatever an office leaves beside the workbook shows.
        fs::create_directories(dir / "book");
        workbook = dir / "book" / "Velmora.xls";
        fs::copy_file(*suiteFolder / "big.xls", workbook, fs::copy_options::overwrite_existing);
        lock = dir / "book" / ".~lock.Velmora.xls#";
    }

    // Until the export's office has the workbook open (its lock is there), or the export ended;
    // that office is then stopped where it is. It saves a few tenths of a second after its
    // lock appears, and a busy machine may keep this test away longer than that: stopped, it
    // holds the workbook for as long as the test needs. The offices held, empty if none.
    static std::vector<pid_t> holdOffice(Export& run, const fs::path& tmp, const fs::path& lockFile)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(90);
        std::vector<pid_t> offices;
        int profiles = 0;
        while (Clock::now() < deadline) {
            if (fs::exists(lockFile)) {
                // The office as last seen at once, then as it is now (a first start may
                // have handed over to a second).
                for (pid_t office : offices)
                    kill(office, SIGSTOP);
                offices = officesIn(tmp, profiles);
                for (pid_t office : offices)
                    kill(office, SIGSTOP);
                return offices;
            }
            if (run.ended())
                return {};
            offices = officesIn(tmp, profiles);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    static void resume(const std::vector<pid_t>& offices)
    {
        for (pid_t office : offices)
            kill(office, SIGCONT);
    }

    static bool noOfficeWithin(const fs::path& tmp, std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;
        int profiles = 0;
        while (!officesIn(tmp, profiles).empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return officesIn(tmp, profiles).empty();
    }

    static fs::path* suiteFolder;
    static Status* made;
    fs::path dir, workbook, lock;
};

fs::path* ExportProcess::suiteFolder = nullptr;
Status* ExportProcess::made = new Status;

TEST_F(ExportProcess, AnInterruptedExportTakesItsOfficeAlongAndTheNextOneWorks)
{
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
        const fs::path tmp = dir / ("tmp" + std::to_string(signal));
        fs::create_directories(tmp);
        const std::string unwritten = textOf(workbook);
        Export run(workbook, tmp, dir / "errors.txt");
        ASSERT_GT(run.pid(), 0);
        ASSERT_FALSE(holdOffice(run, tmp, lock).empty()) << "signal " << signal << ": " << textOf(dir / "errors.txt");
        const std::string before = textOf(workbook);
        ASSERT_TRUE(before == unwritten) << "signal " << signal << ": written before its office was held";
        // Held or not, the office ends with the export (SIGKILL) or by its hand.
        kill(run.pid(), signal);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;

        EXPECT_TRUE(noOfficeWithin(tmp, std::chrono::seconds(10))) << "signal " << signal << ": the office lives on";
        int profiles = 0;
        officesIn(tmp, profiles);
        if (signal != SIGKILL) {
            // Closed in order: nothing of it stays behind, in TMPDIR or beside the workbook.
            EXPECT_EQ(profiles, 0) << "signal " << signal;
            EXPECT_TRUE(fs::is_empty(tmp)) << "signal " << signal << ": " << namesIn(tmp);
            EXPECT_EQ(namesIn(workbook.parent_path()), "Velmora.xls ") << "signal " << signal;
        }
        EXPECT_TRUE(textOf(workbook) == before) << "signal " << signal << ": the workbook changed";

        // What a killed export leaves (a stale lock, a stale profile) does not stop the next one.
        Export next(workbook, tmp, dir / "errors.txt");
        const int nextStatus = next.wait();
        EXPECT_TRUE(WIFEXITED(nextStatus) && WEXITSTATUS(nextStatus) == 0)
            << "signal " << signal << ": " << textOf(dir / "errors.txt");
        officesIn(tmp, profiles);
        EXPECT_EQ(profiles, 0) << "signal " << signal;
        // The next export clears what a killed one left, its office's save temporaries too.
        EXPECT_TRUE(fs::is_empty(tmp)) << "signal " << signal << ": " << namesIn(tmp);
        EXPECT_EQ(namesIn(workbook.parent_path()), "Velmora.xls ") << "signal " << signal;
        EXPECT_TRUE(textOf(workbook) != before) << "signal " << signal << ": nothing was written";
    }
}

TEST_F(ExportProcess, ASecondExportIntoTheSameWorkbookIsRefusedWhileTheFirstHoldsIt)
{
    Export first(workbook, dir / "tmp", dir / "first.txt");
    // Its office held with the workbook open: the second export cannot miss it.
    const std::vector<pid_t> firstOffice = holdOffice(first, dir / "tmp", lock);
    ASSERT_FALSE(firstOffice.empty()) << textOf(dir / "first.txt");
    Export second(workbook, dir / "tmp", dir / "second.txt");
    const int secondStatus = second.wait();
    resume(firstOffice);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 1) << secondStatus;
    const std::string message = textOf(dir / "second.txt");
    EXPECT_TRUE(contains(message, "\"Velmora.xls\" is being written by another export")) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

    const int firstStatus = first.wait();
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << textOf(dir / "first.txt");
    EXPECT_FALSE(fs::exists(lock));

    // An export holding the workbook between its check and its office's open.
    ExclusiveExport holding;
    ASSERT_TRUE(holding.take(workbook.string()).ok());
    const std::string before = textOf(workbook);
    Export third(workbook, dir / "tmp", dir / "third.txt");
    const int thirdStatus = third.wait();
    EXPECT_TRUE(WIFEXITED(thirdStatus) && WEXITSTATUS(thirdStatus) == 1) << thirdStatus;
    EXPECT_TRUE(contains(textOf(dir / "third.txt"), "is being written by another export")) << textOf(dir / "third.txt");
    EXPECT_TRUE(textOf(workbook) == before) << "the workbook changed";
}

} // namespace
} // namespace velmora
