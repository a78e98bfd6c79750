#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Steinberg
{
class IPluginFactory;
}

namespace Steinberg::Vst
{
// A check of a VST 3 module file as a host sees it, run the way its command line is:
// {"vstvalidator", path}. The module is loaded, its factory read, and each audio class is
// created, initialised, asked for its processor and controller sides and released again; the
// module is unloaded at the end. It changes nothing of the module or of its files, and whoever
// runs it decides what the result means.
class Validator
{
public:
    // argv[0] is the program's name, argv[1] the module file. The report goes to out (standard
    // output when null), one line per check.
    Validator(int argc, char* argv[], std::ostream* out = nullptr);
    ~Validator();
    Validator(const Validator&) = delete;
    Validator& operator=(const Validator&) = delete;

    // The number of checks that failed (0: every one passed); 1 for a missing module argument.
    int run();

    const std::vector<std::string>& GetFailures() const { return mFailures; }
    int GetPassedCount() const { return mPassed; }

private:
    void Check(bool ok, const std::string& what);
    void ValidateClasses(IPluginFactory& factory);

    std::vector<std::string> mArguments;
    std::ostream& mOut;
    std::vector<std::string> mFailures;
    int mPassed = 0;
};
}
