#include "FakeEngineLibrary.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"

#include <gtest/gtest.h>

using namespace Velmora::WrapperLib;
using SolvaneTest::FakeEngineControl;
using SolvaneTest::LogCapture;

namespace
{
// The fake library's settings before anything is made from it: loaded once by hand, the
// control block set, then loaded by the loader under test (the module stays mapped meanwhile).
struct Prepared
{
    SharedLibrary mKeep;
    FakeEngineControl* mControl = nullptr;

    // The control pointer stays null when the library cannot be loaded or does not export the
    // control function, so a test must check it before use.
    explicit Prepared(const char* path)
    {
        if (mKeep.LoadLib(path))
            if (auto f = mKeep.GetFunction<SolvaneTest::FakeEngineControlFunction>(SolvaneTest::kFakeEngineControlName))
                mControl = f();
        if (mControl != nullptr)
        {
            // Both slots go back to defaults, so settings made for one case cannot leak into the
            // next.
            mControl->mSettings[0] = SolvaneTest::FakeEngineSettings{};
            mControl->mSettings[1] = SolvaneTest::FakeEngineSettings{};
        }
    }
};
}

TEST(LoadProcessorLibrary, LoadsTheFactoriesAndNamesThem)
{
    LogCapture log("LogInRelease 1\nprocess debug\n");
    SharedLibrary holder;
    ProcessorFactories factories = LoadProcessorLibrary(holder, SOLVANE_FAKE_ENGINE);
    ASSERT_TRUE(factories);
    // A missing pre-processor factory is no error; the pair counts as valid through the processor
    // factory.
    EXPECT_EQ(factories.mPreProcessorFactory, nullptr);
    EXPECT_EQ(FactoryText(factories.mProcessorFactory->mNameText), "FakeEngine");
    EXPECT_EQ(log.Count("process", CLog::kNotice, std::string("Loading PlugIn ") + SOLVANE_FAKE_ENGINE + "..."), 1);
    EXPECT_EQ(log.Count("process", CLog::kInfo, " -- Vendor  : Tests"), 1);
    EXPECT_EQ(log.Count("process", CLog::kInfo, " -- Name    : FakeEngine"), 1);
    // The factories are dropped while their library is still loaded, since the next load reuses
    // the holder and unloads the code they depend on.
    factories = {};

    // A library with a pre-processor factory gives both; loading again releases the first library.
    ProcessorFactories pair = LoadProcessorLibrary(holder, SOLVANE_FAKE_ENGINE_PAIR);
    ASSERT_TRUE(pair);
    ASSERT_NE(pair.mPreProcessorFactory, nullptr);
    EXPECT_EQ(FactoryText(pair.mPreProcessorFactory->mNameText), "FakePreEngine");
}

TEST(LoadProcessorLibrary, EveryFailureNamesTheFileAndGivesNoFactory)
{
    SolvaneTest::TempDir folder;
    const std::string notALibrary = (folder.Path() / "notes.so").string();
    SolvaneTest::WriteBytes(notALibrary, "not a library");
    const std::string missing = (folder.Path() / "missing.so").string();

    struct Case
    {
        std::string mPath;
        // Null for the cases that fail before a factory of the fake engine is asked for.
        void (*mSet)(SolvaneTest::FakeEngineSettings&);
        std::string mMessage;
    };
    // The cases follow the stages of loading: file present, file loadable, function exported,
    // factory created, generation supported. 7 and 0 lie on either side of the accepted range of 1
    // to 5.
    const Case cases[] = {
        {missing, nullptr, "Library not found - Path = " + missing},
        {notALibrary, nullptr, "Library not loaded - Path = " + notALibrary + " Error : "},
        {SOLVANE_FAKE_ENGINE_NONE, nullptr, std::string("Factory Create Error : GetProcessorFactory is not exported - Path = ") +
                                                SOLVANE_FAKE_ENGINE_NONE},
        {SOLVANE_FAKE_ENGINE, [](auto& s) { s.mFactoryReturnsNull = true; },
         std::string("ERROR : Factory could not be created - Path = ") + SOLVANE_FAKE_ENGINE},
        {SOLVANE_FAKE_ENGINE, [](auto& s) { s.mFactoryVersion = 7; },
         std::string("reports interface generation 7, only 1 to 5 can be driven - Path = ") + SOLVANE_FAKE_ENGINE},
        {SOLVANE_FAKE_ENGINE, [](auto& s) { s.mFactoryVersion = 0; },
         std::string("reports interface generation 0, only 1 to 5 can be driven - Path = ") + SOLVANE_FAKE_ENGINE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        Prepared prepared(SOLVANE_FAKE_ENGINE);
        ASSERT_NE(prepared.mControl, nullptr);
        if (c.mSet != nullptr)
            c.mSet(prepared.mControl->mSettings[0]);
        // A new capture for each case keeps the expected count at 1.
        LogCapture log;
        SharedLibrary holder;
        // Declared after the holder and so destroyed before it, while the module is still loaded.
        ProcessorFactories factories = LoadProcessorLibrary(holder, c.mPath);
        EXPECT_FALSE(factories);
        EXPECT_EQ(factories.mPreProcessorFactory, nullptr);
        EXPECT_EQ(log.Count("process", CLog::kError, c.mMessage), 1);
    }
}
