// While the "state" channel logs at debug level, the host's state bytes and the records read from
// and written to them are copied into the data folder's tmp, for diagnosis; the state still loads.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace SolvaneTest;

TEST(StateDebugCopy, TheHostsBytesAndTheRecordsGoToTmpOnlyWhileStateLogsAtDebug)
{
    namespace fs = std::filesystem;
    {
        ControllerRig rig;
        ASSERT_TRUE(rig.Ready());
        FakeStream saved;
        ASSERT_EQ(rig.Controller().getState(&saved), Steinberg::kResultOk);
        FakeStream restored(saved.mBytes);
        ASSERT_EQ(rig.Controller().setState(&restored), Steinberg::kResultOk);
        EXPECT_FALSE(fs::exists(rig.DataFolder() / "tmp" / "debug_setStateControllerIBStream1.bin")) << "logging is off";
        EXPECT_FALSE(fs::exists(rig.DataFolder() / "tmp" / "debug_setStateController1.bin"));
    }

    // The logger outlives the instance: its timers log until it goes.
    LogCapture log("LogInRelease 1\nstate debug\n");
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const fs::path tmp = rig.DataFolder() / "tmp";
    FakeStream saved;
    ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk);
    EXPECT_TRUE(fs::exists(tmp / "debug_getStateController.bin"));
    // A host that hands the state after a few bytes of its own: only the plug-in's part is copied.
    const std::string prefix = "HOST";
    FakeStream restored(prefix + saved.mBytes);
    Steinberg::int64 at = 0;
    ASSERT_EQ(restored.seek(static_cast<Steinberg::int64>(prefix.size()), Steinberg::IBStream::kIBSeekSet, &at),
              Steinberg::kResultOk);
    ASSERT_EQ(c.setState(&restored), Steinberg::kResultOk);
    EXPECT_TRUE(c.IsStateLoaded());
    // Each call's copies carry the call's count.
    EXPECT_EQ(ReadBytes(tmp / "debug_setStateControllerIBStream1.bin"), saved.mBytes);
    EXPECT_TRUE(fs::exists(tmp / "debug_setStateController1.bin"));
    EXPECT_FALSE(fs::exists(tmp / "debug_setStateControllerIBStream"));
    EXPECT_EQ(log.Count("state", CLog::kError, "Error when writing file to stream"), 0);

    // An empty stream is reported, and nothing is read from it.
    FakeStream empty;
    c.setState(&empty);
    EXPECT_EQ(log.Count("state", CLog::kError, "Error when writing file to stream"), 1);
}

// Under the AAX wrapper every state comes twice and the first of each pair is dropped: both are
// still copied, under their own count, and only the used one is decoded.
TEST(StateDebugCopy, TheDroppedHalfOfAnAaxPairIsCopiedToo)
{
    namespace fs = std::filesystem;
    LogCapture log("LogInRelease 1\nstate debug\n");
    NamedHost aax(u"Velmora AAX Mantle");
    ControllerRig rig({}, false, &aax);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const fs::path tmp = rig.DataFolder() / "tmp";
    FakeStream saved;
    ASSERT_EQ(c.getState(&saved), Steinberg::kResultOk);
    for (int n = 1; n <= 2; ++n)
    {
        FakeStream copy(saved.mBytes);
        ASSERT_EQ(c.setState(&copy), Steinberg::kResultOk);
    }
    EXPECT_EQ(ReadBytes(tmp / "debug_setStateControllerIBStream1.bin"), saved.mBytes) << "dropped, still copied";
    EXPECT_FALSE(fs::exists(tmp / "debug_setStateController1.bin")) << "dropped: not decoded";
    EXPECT_EQ(ReadBytes(tmp / "debug_setStateControllerIBStream2.bin"), saved.mBytes);
    EXPECT_TRUE(fs::exists(tmp / "debug_setStateController2.bin"));
    EXPECT_EQ(log.Count("state", CLog::kNotice, "[PROTOOLS] Do not process this state"), 1);
}
