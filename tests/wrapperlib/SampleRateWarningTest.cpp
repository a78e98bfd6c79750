// Above 96 kHz the editor warns once that the sound can be degraded: in the editor open at the
// time, or in the next one opened while the rate stays high; a rate of 96 kHz or less arms it
// again.
#include "ControllerTestRig.h"

#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vst3/Vst3TestHost.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Velmora::WrapperLib;
using SolvaneTest::ControllerRig;
using SolvaneTest::TestController;
using Velmora::VeziVarozedOra::MessagePopup;

namespace
{
// The editor's message popup, as the instrument's document declares it, on an empty page.
const char* const kDocument = R"(<rootnode>
  <constants><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions>
    <resolution name="60%" w="300" h="180"/>
    <resolution name="70%" w="350" h="210"/>
    <resolution name="80%" w="400" h="240"/>
    <resolution name="90%" w="450" h="270"/>
    <resolution name="100%" w="500" h="300"/>
  </resolutions>
  <components x="0" y="0" w="500" h="300" bg-color="0xFF15171C">
    <message-popup title="MessagePopup" x="50" y="75" w="400" h="150" bg-color="0xFF2C323C" hide="1">
      <button title="MessagePopup Title" x="16" y="12" w="368" h="22" monostable="1" intercept-mouse="0"/>
      <label title="MessagePopup Message" x="16" y="44" w="368" h="48" text-multiline="1"/>
      <button title="MessagePopup Buttons 1" x="292" y="110" w="92" h="26" monostable="1"/>
      <button title="MessagePopup Buttons 2" x="192" y="110" w="92" h="26" monostable="1"/>
      <button title="MessagePopup Buttons 3" x="92" y="110" w="92" h="26" monostable="1"/>
    </message-popup>
  </components>
</rootnode>)";

constexpr const char* kWarning =
    "This audio engine doesn't support sample rates higher than 96kHz. The sound can be degraded.";

class WarningRig
{
public:
    WarningRig() : mRig(std::vector<std::pair<std::string, std::string>>{{"Solvane V3_gui.xml", kDocument}}) {}

    bool Ready() const { return mRig.Ready(); }
    TestController& C() { return mRig.Controller(); }
    ControllerRig& Rig() { return mRig; }

    void OpenEditor()
    {
        mRig.OnMessageThread([&] {
            mView = C().createView(Steinberg::Vst::ViewType::kEditor);
            mBuildMessage = C().GetGuiBuildMessage(0);
        });
    }
    const std::string& BuildMessage() const { return mBuildMessage; }
    void CloseEditor()
    {
        mRig.OnMessageThread([&] {
            if (mView != nullptr)
                mView->release();
            mView = nullptr;
        });
    }
    // The popup's title and message while it shows, else empty texts.
    std::pair<std::string, std::string> Shown()
    {
        std::pair<std::string, std::string> shown;
        mRig.OnMessageThread([&] {
            ZirovViewComp* root = C().GetRootView();
            auto* popup = root != nullptr ? dynamic_cast<MessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr;
            if (popup != nullptr && popup->isVisible())
                shown = {popup->GetTitle(), popup->GetMessage()};
        });
        return shown;
    }
    // As its "Ok" does.
    void Dismiss()
    {
        mRig.OnMessageThread([&] {
            ZirovViewComp* root = C().GetRootView();
            if (auto* popup = root != nullptr ? dynamic_cast<MessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr)
                popup->Close("");
        });
    }
    // Restarts asking the host to re-read the latency, so far.
    std::size_t LatencyRestarts()
    {
        std::size_t count = 0;
        for (const Steinberg::int32 flags : mRig.Handler().Restarts())
            if ((flags & Steinberg::Vst::kLatencyChanged) != 0)
                ++count;
        return count;
    }
    // A host's processing set-up at this rate, its messages handled.
    bool SetUp(double rate)
    {
        SolvaneTest::Vst3TestHost host(C(), C(), rate);
        mRig.Flush();
        return host.Ready();
    }

    ~WarningRig() { CloseEditor(); }

private:
    ControllerRig mRig;
    Steinberg::IPlugView* mView = nullptr;
    std::string mBuildMessage;
};
}

TEST(SampleRateWarning, ShowsInTheOpenEditorAndInTheNextOneOnceForEachRiseAbove96kHz)
{
    WarningRig rig;
    ASSERT_TRUE(rig.Ready());

    // The editor is open when the host sets up 192 kHz.
    rig.OpenEditor();
    ASSERT_EQ(rig.BuildMessage(), "");
    EXPECT_EQ(rig.Shown().second, "") << "at 48 kHz nothing is shown";
    const std::size_t restarts = rig.LatencyRestarts();
    ASSERT_TRUE(rig.SetUp(192000.0));
    EXPECT_EQ(rig.Shown(), std::make_pair(std::string("Warning"), std::string(kWarning)));
    EXPECT_EQ(rig.LatencyRestarts(), restarts + 1);
    rig.CloseEditor();

    // Still at 192 kHz: the next editor shows it again, though it was dismissed.
    rig.Dismiss();
    rig.OpenEditor();
    EXPECT_EQ(rig.Shown().second, kWarning);
    rig.Dismiss();
    rig.CloseEditor();

    // Back at 96 kHz the warning is armed again and nothing shows; a new rise shows it once more.
    ASSERT_TRUE(rig.SetUp(96000.0));
    rig.OpenEditor();
    EXPECT_EQ(rig.Shown().second, "") << "96 kHz is played as it is";
    ASSERT_TRUE(rig.SetUp(176400.0));
    EXPECT_EQ(rig.Shown().second, kWarning);
}

TEST(SampleRateWarning, WithoutTheEditorOnlyTheLatencyIsReread)
{
    WarningRig rig;
    ASSERT_TRUE(rig.Ready());
    const std::size_t restarts = rig.LatencyRestarts();
    ASSERT_TRUE(rig.SetUp(192000.0));
    EXPECT_EQ(rig.LatencyRestarts(), restarts + 1);
    ASSERT_TRUE(rig.SetUp(192000.0));
    EXPECT_EQ(rig.LatencyRestarts(), restarts + 1)
        << "told once per rise";
}
