// The instrument's own plug-in bundle behind the AAX wrapper: found, accepted and played.
#include "FakeAaxHost.h"

#include "aaxmantle/src/PluginLocator.h"
#include "platform/aax/AAX_Registration.h"
#include "solvanev/SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace SolvaneTest;

#ifdef SOLVANE_VST3_BUNDLE
TEST(AAXWrappedSolvane, TheInstrumentPlaysANoteAtItsPitchThroughTheWrapper)
{
    PluginLocator::SetFoldersForTesting({std::filesystem::path(PrivateBundle::Get().Path()).parent_path().string()});
    RecordedCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    {
        HostInstance host(collection);
        // The master bypass and the instrument's host-visible parameters.
        EXPECT_GT(host.ParameterIds().size(), 10u);

        constexpr int32_t kBlock = 256;
        constexpr int32_t kBlocks = 48000 / kBlock;
        std::vector<float> left;
        for (int32_t b = 0; b < kBlocks; ++b)
        {
            if (b == 4)
                host.mMidiIn.Add(0x90, 69, 100, 10);
            host.Render(kBlock);
            left.insert(left.end(), host.mOut[0].begin(), host.mOut[0].begin() + kBlock);
        }
        const size_t noteStart = 5 * kBlock;
        EXPECT_LT(Rms(left, 0, 4 * kBlock), 1e-6) << "silence before the note";
        const double level = Rms(left, noteStart + 4800, left.size());
        EXPECT_GT(level, 0.02) << "the note is heard";
        EXPECT_LT(level, 1.0);
        EXPECT_NEAR(FundamentalByAutocorrelation(left, noteStart + 4800, left.size(), 48000.0), 440.0, 440.0 * 0.005);
    }
    PluginLocator::SetFoldersForTesting({});
}
#endif
