#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ProcessorRegistryGuard.h"
#include "basictools/XMLDocument.h"

namespace SolvaneTest
{
// The message of a CException without the "(file:line)" the throw appends; other exceptions
// give their what() as it is.
inline std::string DescriptionMessageOf(const std::exception& error)
{
    const std::string text = error.what();
    if (text.empty() || text.back() != ')')
        return text;
    const std::size_t open = text.rfind('(');
    const std::size_t colon = text.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open)
        return text;
    return text.substr(0, open);
}

// Runs call and returns the message of what it threw, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return DescriptionMessageOf(error);
    }
    return "<no error>";
}

// A parsed document whose first top-level element the test reads.
struct XmlSnippet
{
    explicit XmlSnippet(const std::string& text) : document(text) {}
    rapidxml::xml_node<char>* Root() const { return document.GetRootNode(); }
    XMLDocument document;
};
}

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

namespace SolvaneTest
{
// Loads description files with fresh process-wide state: an empty description array and
// processor registry, and files under a fresh folder (the once-per-process registry of loaded
// paths never forgets a path).
class DescriptionLoadTest : public ::testing::Test
{
protected:
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    static void ResetProcessWide()
    {
        Velmora::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Velmora::WrapperLib::ProcessorDescriptors::DestroyInstance();
    }
    void SetUp() override { ResetProcessWide(); }
    void TearDown() override
    {
        mLoader.reset();
        ResetProcessWide();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = mDir / name;
        WriteBytes(path, text);
        return path.string();
    }

    // Copies the fixture folder tests/fixtures/description into the test's folder.
    std::string CopyFixtures(const std::string& file)
    {
        std::filesystem::copy(std::filesystem::path(SOLVANE_FIXTURES_DIR) / "description", mDir.Path(),
                              std::filesystem::copy_options::recursive);
        return (mDir / file).string();
    }

    uint32_t Load(const std::string& path, uint32_t instrumentIndex = 0, const std::string& host = "TestHost")
    {
        mPath = path;
        mLoader = std::make_unique<Velmora::WrapperLib::ContentLoader>(instrumentIndex, std::vector<std::string>{});
        return mLoader->Load(path, host);
    }

    uint32_t LoadText(const std::string& text, uint32_t instrumentIndex = 0)
    {
        return Load(Write("desc" + std::to_string(mCount++) + ".xml", text), instrumentIndex);
    }

    Velmora::WrapperLib::InstrumentParamDesc& Description(uint32_t instrumentIndex = 0)
    {
        return *Velmora::WrapperLib::InstrumentParamDescArray::GetInstance()->GetEntry(instrumentIndex);
    }

    // The message of the logged read error for the last path loaded, without the throw's
    // source position; "<no error>" when the read logged none.
    std::string ReadError()
    {
        const std::string head = "[XML] Error on parse file " + mPath + " : ";
        for (const std::string& line : mLog.Lines())
        {
            const std::size_t at = line.find(head);
            if (at == std::string::npos)
                continue;
            std::string message = line.substr(at + head.size());
            while (!message.empty() && message.back() == '\n')
                message.pop_back();
            return DescriptionMessageOf(std::runtime_error(message));
        }
        return "<no error>";
    }

    const Velmora::WrapperLib::ParameterDescriptor& Param(const std::string& name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(Description().FindParamIdByName(name, id)) << name;
        return Description().GetDescriptor(id);
    }

    // The VST parameters of the file: those before the reserved ones the loader appends,
    // without the two controllers every instrument must declare (see DescriptionText).
    std::vector<std::string> VstNames()
    {
        std::vector<std::string> names;
        for (const auto& descriptor : Description().GetVstDescriptors())
        {
            if (descriptor.mName == "VST_ProgramChange_0")
                break;
            if (descriptor.mName != "VST3_CtrlAllSoundsOff" && descriptor.mName != "VST3_CtrlAllNotesOff")
                names.push_back(descriptor.mName);
        }
        return names;
    }

    // Every channel from warning up, the description's notices too.
    LogCapture mLog{"LogInRelease 1\ndescription notice\n"};
    TempDir mDir;
    std::string mPath;
    std::unique_ptr<Velmora::WrapperLib::ContentLoader> mLoader;
    int mCount = 0;
};

// The item texts and processor values of a descriptor's item list.
inline std::vector<std::string> Texts(const Velmora::WrapperLib::ParameterDescriptor& descriptor)
{
    return descriptor.GetItemList().GetItemTexts();
}
inline std::vector<int32_t> Values(const Velmora::WrapperLib::ParameterDescriptor& descriptor)
{
    return descriptor.GetItemList().GetProcessorValues();
}

// A minimal valid description around the given pieces. The two controllers the first
// instrument must declare close the vst group unless the pieces declare them.
inline std::string DescriptionText(const std::string& vst, const std::string& internal = "",
                               const std::string& root = "", const std::string& rootAttributes = "")
{
    std::string controllers;
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        if ((vst + internal).find(std::string("\"") + name + "\"") == std::string::npos)
            controllers += std::string("<param name=\"") + name + "\"/>";
    }
    return "<rootnode version=\"1.0.0\"" + rootAttributes +
           "><processor instance=\"Synth\" libname=\"engine\" libpath=\"x\" libpath64=\"/e\"/>" + root + "<vst>" +
           vst + controllers + "</vst><internal>" + internal + "</internal></rootnode>";
}
}
