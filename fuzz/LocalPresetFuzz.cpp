// The local preset reader on arbitrary files: a load either fails with an error code and
// changes no parameter, or succeeds; what it loaded then saves, and the saved file loads again
// to the same values. A delete of the file never leaves code 0 behind a failure.
#include "FuzzFolder.h"

#include "vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/actions/LocalPresetManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Aborts instead of using assert, so the checks still hold in a build with NDEBUG, and libFuzzer
// reports the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Gives every input the same starting values over different kinds of parameter: plain, with value
// names, data blocks of 8 and 12 bytes, and a file path.
void SetUp(SolvaneTest::FakeGenerator& generator)
{
    generator.mParams[1] = SolvaneTest::FakeParam(0.25f, 0, 0.5, "Cutoff");
    generator.mParams[2] = SolvaneTest::FakeParam(0.5f, 5, 0.0, "Wave");
    generator.mParams[2].mValueNames = {"Saw", "Square", "Tri", "Sine", "Noise"};
    generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Shape");
    generator.mParams[3].mDataParam = true;
    generator.mParams[3].mDataSize = 8;
    generator.mParams[3].mData = {1, 2, 3, 4, 5, 6, 7, 8};
    generator.mParams[4] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Name");
    generator.mParams[4].mDataParam = true;
    generator.mParams[4].mDataSize = 12;
    generator.mParams[4].mData.assign(12, 0);
    generator.mParams[5] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Sample");
    generator.mParams[5].mDataParam = true;
    generator.mParams[5].mFilePath = true;
}

// True if the log holds a call that starts with "set " or "record "; rfind from position 0 matches
// only at the start, so "reset x" does not count.
bool Writes(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls)
        if (call.rfind("set ", 0) == 0 || call.rfind("record ", 0) == 0)
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = SolvaneFuzz::FuzzFolder("localpreset");
    // The folder is shared by all inputs of the process; a "back" file left by an earlier one
    // would break the count of one preset checked below.
    SolvaneFuzz::EmptyFolder(folder);
    std::filesystem::create_directories(folder + "/User");
    SolvaneFuzz::WriteInput(folder + "/User/in.lpreset", data, size);

    // Declared before the manager, which is given its address, so it is destroyed after it.
    SolvaneTest::FakeGenerator generator;
    SetUp(generator);
    using Entry = LocalPresetManager::TargetEntry;
    LocalPresetManager manager("fuzz", &generator,
                               {{Entry{nullptr, 1, {}, false}, Entry{nullptr, 2, {}, false},
                                 Entry{nullptr, 3, {}, false}, Entry{nullptr, 5, {}, false}}},
                               {4});
    LocalPresetManager::Settings settings;
    settings.mExtension = "lpreset";
    settings.mFolder = folder + "/";
    settings.mVerboseSave = true;
    settings.mPathRoot = "/samples/";
    manager.InitPresetFolders(settings);
    // The input counts as a preset whatever its bytes are, which makes it index 0 for the load
    // below.
    Check(manager.GetTotal() == 1);

    // Drops the calls logged during set-up, so a refused load is judged by its own calls.
    generator.Take();
    if (!manager.LoadPreset(0, 0))
    {
        Check(manager.GetErrorCode() != 0);
        Check(!Writes(generator.Take()));
    }
    else
    {
        Check(manager.GetErrorCode() == 0);
        // Saved and loaded once, the values are those "%f" keeps; saved and loaded again they
        // stay the same.
        std::map<int32_t, SolvaneTest::FakeParam> previous;
        for (const char* name : {"back", "back2"})
        {
            // A refused save is allowed if it sets an error code; it ends the round trip, but the
            // delete below still runs.
            if (!manager.SavePreset(name, 0, true))
            {
                Check(manager.GetErrorCode() != 0);
                break;
            }
            const auto& users = manager.GetUserNames();
            // Load indexes count the factory presets first, then the user ones: with 2 factory
            // names and "back" second among the users, the index is 2 + 1 = 3.
            const auto index = static_cast<unsigned int>(manager.GetFactoryNames().size() +
                                                         (std::find(users.begin(), users.end(), name) - users.begin()));
            generator.mParams[1].mValue = 0.75f;
            Check(manager.LoadPreset(index, 0));
            // The first round only fills previous; the second compares against it.
            if (!previous.empty())
                for (const int32_t id : {1, 2, 3, 5})
                {
                    // Exact comparison works because the first save already rounded: 0.1234567 is
                    // written as 0.123457, which is then written the same again.
                    Check(generator.mParams[id].mValue == previous.at(id).mValue);
                    Check(generator.mParams[id].mData == previous.at(id).mData);
                }
            previous = generator.mParams;
        }
    }
    if (!manager.DeletePreset(0))
        Check(manager.GetErrorCode() != 0);
    return 0;
}
