// Shows the basic tools at work: the resource search list, logging switched on by a log.conf
// in the data folder (console, then file), a scoped timer, a traced function and a library
// that fails to load with a readable reason.
#include "basictools/CLog.h"
#include "basictools/CLogTraceScope.h"
#include "basictools/CTiming.h"
#include "basictools/LogConfLoader.h"
#include "basictools/Resources.h"
#include "basictools/SharedLibrary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
double SumOfSquareRoots(int count)
{
    VELMORA_TRACE_SCOPE("demo");
    CTiming timing("SumOfSquareRoots(" + std::to_string(count) + ")", CLog::kInfo);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += std::sqrt(static_cast<double>(i));
    return sum;
}

void Heading(const char* text)
{
    std::cout << "\n== " << text << std::endl;
}
}

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "solvane-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path temp = pattern;
    // The demo's own data folder, so that it reads no log.conf of the user's.
    setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);

    Velmora::Resources* resources = CSingleton<Velmora::Resources>::GetInstance();
    Heading("Resource search list");
    std::cout << "library: " << Velmora::Resources::GetDyLibFullPath() << "\nproduct: " << resources->GetProductName()
              << "\n";
    int index = 1;
    for (const std::string& entry : resources->GetSearchPaths())
        std::cout << "  " << index++ << ". " << (entry.empty() ? "(current directory)" : entry) << "\n";

    Heading("Logging is silent without log.conf");
    CLog::GetInstance()->Log("demo", CLog::kError, "nobody sees this");
    std::cout << "enabled(demo, error) = " << std::boolalpha << CLog::GetInstance()->IsEnabled("demo", CLog::kError)
              << "\n";

    Heading("log.conf in the data folder switches it on (console)");
    const std::filesystem::path dataFolder = resources->GetUserDataFolder();
    std::filesystem::create_directories(dataFolder);
    std::ofstream(dataFolder / "log.conf") << "# demo configuration\nLogInRelease 1\ndemo debug\ntiming info\n";
    LoadLogConfOnce();
    CLog* log = CLog::GetInstance();
    log->Log("demo", CLog::kInfo, "log.conf read from ", FindLogConf());
    log->Log("demo", CLog::kWarning, "a warning shows yellow");
    log->Log("demo", CLog::kError, "an error shows red");
    log->Log("gui", CLog::kInfo, "an unnamed channel logs warnings and up only: not shown");
    const double sum = SumOfSquareRoots(2'000'000);
    std::cout << "sum = " << sum << std::endl;

    SharedLibrary library;
    if (!library.LoadLib((temp / "libmissing.so").string()))
        log->Log("demo", CLog::kWarning, "library not loaded: ", library.GetErrorText());

    Heading("The same lines into a log file");
    const std::filesystem::path logFile = temp / "demo.log";
    std::ofstream(temp / "file.conf") << "OutputFile " << logFile.string() << "\nExtendedFilename 0\ndemo debug\n";
    log->InitLog((temp / "file.conf").string(), "");
    log->Log("demo", CLog::kInfo, "this line goes to ", logFile.filename().string());
    ReleaseLogConf(); // the last instance: the logger closes its file and gives std::cout back
    std::ifstream in(logFile);
    std::cout << in.rdbuf();

    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
    return 0;
}
