#pragma once

#include <cstdint>
#include <string>

namespace Velmora
{
// Base of loaders whose file is parsed once per process, however many plug-in instances
// ask for it. What ReadContent reads must be kept by the derived loader in process-wide
// storage: later callers only get the stored result code.
class MultiThreadLoader
{
public:
    static constexpr std::uint32_t kNotLoaded = 0;
    static constexpr std::uint32_t kLoaded = 1;
    static constexpr std::uint32_t kFailed = 2;

    virtual ~MultiThreadLoader();

    // Reads the file named by mPath; the context is what Load was given.
    virtual std::uint32_t ReadContent(const std::string& context) = 0;

    // Runs ReadContent for the first caller of a path (and again after a result of
    // kNotLoaded, or of kLoaded whose content is gone); callers for the same path wait for it and
    // share its result, holding up loads of other paths while they wait. Exceptions of
    // ReadContent are logged and give kFailed. ReadContent must not call Load.
    std::uint32_t Load(const std::string& path, const std::string& context);

    const std::string& GetPath() const { return mPath; }

protected:
    // Whether what ReadContent stored for the path is still there: the process-wide storage may
    // have been released and made anew since, and then the file is read again.
    virtual bool IsContentKept(const std::string&) const { return true; }

    std::string mPath;
};
}
