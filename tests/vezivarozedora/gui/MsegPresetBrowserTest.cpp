// The MSEG preset browser built from a GUI document with its local preset manager: eight
// factory presets in three slots, scrolling, loads into the selected envelope as one undo
// step, and the error popup of a failing load.
#include "BuilderErrorText.h"
#include "FakeUndoSystem.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/actions/LocalPresetManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/MsegPresetBrowser.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
// Markup of the popup that Build puts in the document. The title button, the message label and the
// numbered buttons all carry titles starting with the popup's own.
std::string Popup()
{
    const std::string p = "MessagePopup";
    std::string text = "<message-popup title=\"" + p + "\" x=\"50\" y=\"50\" w=\"300\" h=\"150\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\"/>";
    // The buttons run from right to left: 1 at x = 300 - 90 = 210, 2 at 120 and 3 at 30, each 80
    // wide with a gap of 10.
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"115\" w=\"80\" h=\"25\" monostable=\"1\"/>";
    return text + "</message-popup>";
}

// The browser "pb": arrows, `slots` slots 60 pixels apart from x = 20, `buttons` preset buttons.
std::string Browser(const std::string& attributes, int slots, int buttons, bool arrows = true)
{
    // The extra attributes go into the tag as they stand, so callers pass complete name="value"
    // pairs or an empty string.
    std::string text = "<msegpresetbrowser title=\"pb\" x=\"0\" y=\"200\" w=\"400\" h=\"40\" param=\"Selector\" " +
                       attributes + ">";
    // Both arrows come or go together; leaving them out gives the document that
    // RefusesIncompleteDocuments expects to fail on the left one.
    if (arrows)
        text += "<button title=\"pb_ScrollLeft\" x=\"0\" y=\"0\" w=\"15\" h=\"40\" monostable=\"1\"/>"
                "<button title=\"pb_ScrollRight\" x=\"385\" y=\"0\" w=\"15\" h=\"40\" monostable=\"1\"/>";
    // Slots 1, 2 and 3 start at x = 20, 80 and 140. The tests compare button bounds with these
    // numbers, so a change here must be made there too.
    for (int k = 1; k <= slots; ++k)
        text += "<smartcomponent title=\"pb_Slot" + std::to_string(k) + "\" x=\"" + std::to_string(20 + 60 * (k - 1)) +
                "\" y=\"5\" w=\"50\" h=\"30\"/>";
    // The 10 by 10 bounds are placeholders: a shown button takes the bounds of its slot, which the
    // scroll test checks.
    for (int k = 1; k <= buttons; ++k)
        text += "<button title=\"pb_Preset" + std::to_string(k) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" monostable=\"1\"/>";
    return text + "</msegpresetbrowser>";
}

// Counts the browser's "PresetLoaded" signal while it lives.
struct LoadCounter
{
    // The slot captures this, so the counter has to stay where it was built. The scoped connection
    // ends the subscription with the counter, and the browser may fire later without touching a
    // dead object.
    explicit LoadCounter(MsegPresetBrowser& browser)
    {
        SignalSlotRecord record;
        EXPECT_TRUE(browser.GetSignal("PresetLoaded", record));
        EXPECT_EQ(record.mType, e_void_void);
        // The record carries the signal as a boost::any, and the cast throws unless it holds
        // exactly this pointer type. That is why the type is checked on the line before.
        mConnection = boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(0, [this] { ++mCount; });
    }
    int mCount = 0;
    boost::signals2::scoped_connection mConnection;
};

// A complete world for one browser: preset files on disk, fake parameters, and a builder that
// reads the document. Member order matters: temp comes first because data is initialised from it,
// and the builder is destroyed before the root component, presets and generator it was given.
struct BrowserFixture
{
    // XDG_DATA_HOME points into the temp directory while the fixture lives, so a lookup through
    // that variable finds nothing of the real user's data.
    BrowserFixture() : data("XDG_DATA_HOME", (temp / "data").string()), builder(generator)
    {
        builder.SetRootComponent(&root);
        builder.mPresetManager = &presets;
        builder.mContext.mResourcesFolder = (temp / "bundle" / "resources").string() + "/";
        // Two envelopes of one level each, their name parameters, and the selector of the edited
        // envelope (0 none, 1 and 2).
        generator.mParams[1] = SolvaneTest::FakeParam(0.0f, 0, 0.5, "Env1 Level");
        generator.mParams[2] = SolvaneTest::FakeParam(0.0f, 0, 0.5, "Env2 Level");
        // The name parameters 3 and 4 are data parameters with a zeroed block of 12 bytes each;
        // the document names them as preset-name-param of the two controlled blocks.
        for (int32_t id : {3, 4})
        {
            generator.mParams[id] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Name" + std::to_string(id));
            generator.mParams[id].mDataParam = true;
            generator.mParams[id].mDataSize = 12;
            generator.mParams[id].mData.assign(12, 0);
        }
        // A value of 0.5 over the three positions 0, 1 and 2 is index 1. The tests never change
        // it; they vary how the browser counts from it.
        generator.mParams[5] = SolvaneTest::FakeParam(0.5f, 3, 0.0, "Selector");
        // The document refers to parameters by name, so each name it uses needs its id here.
        builder.mParamNames = {{"Env1 Level", 1}, {"Env2 Level", 2}, {"Name3", 3}, {"Name4", 4}, {"Selector", 5}};
        // This is the resources folder set above plus the manager's path attribute, presets/mseg,
        // plus a bank folder. Changing one of them without the others leaves the manager with no
        // presets.
        const fs::path factory = temp / "bundle" / "resources" / "presets" / "mseg" / "Factory";
        fs::create_directories(factory);
        // A0..A6 set the level to 0.1..0.7; A7 is damaged.
        for (int i = 0; i < 8; ++i)
            SolvaneTest::WriteBytes((factory / ("A" + std::to_string(i) + ".mseg")).string(),
                                    i == 7 ? std::string("<rootnode><param id=\"0\" value=\"0.1\"/></rootnode>")
                                           : "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><protection "
                                             "flag=\"Factory\"/><size nb-params=\"1\"/><param id=\"0\" value=\"0." +
                                                 std::to_string(i + 1) + "\"/></rootnode>\n");
    }
    // Writes the document and builds it. False means either that the builder refused it, with the
    // reason in Error(), or that "pb" did not come out as a preset browser. Without popup or
    // handler the document lacks the message popup or the manager's link to the browser.
    bool Build(const std::string& browser, bool popup = true, bool handler = true)
    {
        path = (temp / "Test_gui.xml").string();
        SolvaneTest::WriteBytes(
            path, "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + (popup ? Popup() : std::string()) +
                      browser +
                      "</components><actions><localpresetmanager title=\"lpm\" extension=\"mseg\" "
                      "path=\"presets/mseg\" " +
                      (handler ? "handler=\"pb\"" : "") +
                      "><controlled-block preset-name-param=\"Name3\"><controlled param=\"Env1 Level\"/>"
                      "</controlled-block><controlled-block preset-name-param=\"Name4\"><controlled "
                      "param=\"Env2 Level\"/></controlled-block></localpresetmanager></actions></rootnode>");
        const bool built = builder.BuildUI(path, "", false);
        // Looked up even after a failed build: the cast of a null component gives null, so
        // browserWidget is never left unset.
        browserWidget = dynamic_cast<MsegPresetBrowser*>(builder.GetComponent("pb"));
        return built && browserWidget != nullptr;
    }
    std::string Error() const { return SolvaneTest::WithoutSource(builder.GetErrorText()); }
    SmartComponent* Child(const std::string& name) { return builder.GetComponent(name); }
    // A click as the button tells its listeners.
    void Click(const std::string& name)
    {
        // A wrong name ends this helper but not the calling test, which goes on and reports its
        // own failures as well.
        SmartComponent* button = Child(name);
        ASSERT_NE(button, nullptr) << name;
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {},
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, button, button, juce::Time(), {1.0f, 1.0f},
                                     juce::Time(), 1, false);
        // The listeners are called directly, so the enabled state of the button plays no part. The
        // scroll test relies on this to click a disabled arrow and see that the browser itself
        // stops at the end.
        button->NotifyListeners([&](ISmartComponentListener* l) { l->onSmartComponentClicked(button, event); });
    }
    // The presets shown, as indices, and where the first one sits.
    std::vector<int> Shown()
    {
        // Indices count from 0 while button titles count from 1: index 2 is pb_Preset3, which
        // loads A2.
        std::vector<int> shown;
        const auto& buttons = browserWidget->GetPresetButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }
    bool LeftEnabled() { return Child("pb_ScrollLeft")->isEnabled(); }
    bool RightEnabled() { return Child("pb_ScrollRight")->isEnabled(); }

    SolvaneTest::TempDir temp;
    SolvaneTest::ScopedEnv data;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::UndoPresetManager presets;
    SmartComponent root{"View Component"};
    SolvaneTest::FakeBuilder builder;
    std::string path;
    MsegPresetBrowser* browserWidget = nullptr;
};
}

TEST(MsegPresetBrowser, ScrollsThreeSlotsOverEightPresets)
{
    // With 8 presets and 3 slots the first visible preset runs from 0 to 8 - 3 = 5. The left arrow
    // is enabled above 0 and the right one below 5.
    BrowserFixture f;
    ASSERT_TRUE(f.Build(Browser("scroll-step=\"2\"", 3, 8))) << f.Error();
    ASSERT_EQ(f.browserWidget->GetSlots().size(), 3u);
    EXPECT_EQ(f.Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(f.LeftEnabled());
    EXPECT_TRUE(f.RightEnabled());
    // Visible buttons take their slot's bounds.
    EXPECT_EQ(f.browserWidget->GetPresetButtons()[1]->getBounds(), juce::Rectangle<int>(80, 5, 50, 30));

    struct Step
    {
        const char* arrow;
        std::vector<int> shown;
        bool left;
        bool right;
    };
    // Steps of 2 are cut at both ends. Going right, the first preset is 2, 4, then 5 instead of 6,
    // and stays at 5. Going left it is 3, 1, then 0 instead of -1, and stays at 0.
    const Step steps[] = {
        {"pb_ScrollRight", {2, 3, 4}, true, true},  {"pb_ScrollRight", {4, 5, 6}, true, true},
        {"pb_ScrollRight", {5, 6, 7}, true, false}, {"pb_ScrollRight", {5, 6, 7}, true, false},
        {"pb_ScrollLeft", {3, 4, 5}, true, true},   {"pb_ScrollLeft", {1, 2, 3}, true, true},
        {"pb_ScrollLeft", {0, 1, 2}, false, true},  {"pb_ScrollLeft", {0, 1, 2}, false, true},
    };
    for (const Step& s : steps)
    {
        f.Click(s.arrow);
        EXPECT_EQ(f.Shown(), s.shown) << s.arrow;
        EXPECT_EQ(f.LeftEnabled(), s.left);
        EXPECT_EQ(f.RightEnabled(), s.right);
    }
    // Button 0 was hidden while scrolling; back in view it sits in the first slot again, at x =
    // 20.
    EXPECT_EQ(f.browserWidget->GetPresetButtons()[0]->getBounds(), juce::Rectangle<int>(20, 5, 50, 30));

    // As many slots as presets, or more: nothing to scroll.
    for (int slots : {8, 9})
    {
        BrowserFixture g;
        ASSERT_TRUE(g.Build(Browser("", slots, 8))) << g.Error();
        EXPECT_FALSE(g.LeftEnabled());
        EXPECT_FALSE(g.RightEnabled());
        // With 9 slots the last position would be 8 - 9 = -1, so the click must leave the first
        // visible preset at 0 and not go negative.
        g.Click("pb_ScrollRight");
        EXPECT_EQ(g.browserWidget->GetFirstVisible(), 0);
        EXPECT_EQ(g.Shown().size(), 8u);
    }
}

TEST(MsegPresetBrowser, ALoadIsOneUndoStepIntoTheSelectedEnvelope)
{
    BrowserFixture f;
    ASSERT_TRUE(f.Build(Browser("", 3, 8))) << f.Error();
    // The counter needs the browser's signal, so it can only be made after a successful build.
    LoadCounter loaded(*f.browserWidget);
    // The selector at index 1 counts from 1: envelope 0.
    f.browserWidget->UpdateViewFromModel(5);
    EXPECT_EQ(f.browserWidget->GetTargetEnvelope(), 0);
    // Button 3 loads A2, whose level is 0.3. It lands in parameter 1, the level of envelope 0, and
    // the other envelope keeps its 0.
    f.Click("pb_Preset3");
    EXPECT_FLOAT_EQ(f.generator.mParams[1].mValue, 0.3f);
    EXPECT_FLOAT_EQ(f.generator.mParams[2].mValue, 0.0f);
    EXPECT_EQ(loaded.mCount, 1);
    EXPECT_EQ(f.presets.mUndo.mLog, (std::vector<std::string>{"begin MSEG Envelope : Preset Load",
                                                               "push MSEG Envelope : Preset Load", "end"}));
    // Undo and redo tell the listeners again.
    f.presets.mUndo.Undo();
    // One signal each for the load, the undo and the redo makes the count of 3.
    f.presets.mUndo.Redo();
    EXPECT_EQ(loaded.mCount, 3);

    // Inside a transaction already open the load joins it.
    f.presets.mUndo.mLog.clear();
    // With a transaction marked as open, the level still changes to the 0.2 of A1, but the load
    // adds no begin, push or end to the log.
    f.presets.mUndo.mOpen = true;
    f.Click("pb_Preset2");
    EXPECT_FLOAT_EQ(f.generator.mParams[1].mValue, 0.2f);
    EXPECT_TRUE(f.presets.mUndo.mLog.empty());
    f.presets.mUndo.mOpen = false;

    // Counting from 0, index 1 is envelope 1.
    BrowserFixture z;
    // The selector has the same value as before; the attribute alone moves the target from
    // envelope 0 to envelope 1, so A0's 0.1 goes to parameter 2.
    ASSERT_TRUE(z.Build(Browser("index-at-zero=\"1\"", 3, 8))) << z.Error();
    z.browserWidget->UpdateViewFromModel(5);
    EXPECT_EQ(z.browserWidget->GetTargetEnvelope(), 1);
    z.Click("pb_Preset1");
    EXPECT_FLOAT_EQ(z.generator.mParams[2].mValue, 0.1f);
    EXPECT_FLOAT_EQ(z.generator.mParams[1].mValue, 0.0f);
}

TEST(MsegPresetBrowser, AFailingLoadShowsTheManagersErrorInThePopup)
{
    BrowserFixture f;
    ASSERT_TRUE(f.Build(Browser("", 3, 8))) << f.Error();
    // Selects envelope 0, so the level checked at the end is the one a successful load would have
    // changed.
    f.browserWidget->UpdateViewFromModel(5);
    LoadCounter loaded(*f.browserWidget);
    f.Click("pb_Preset8");
    auto* popup = dynamic_cast<MessagePopup*>(f.Child("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(loaded.mCount, 0);
    EXPECT_EQ(popup->GetTitle(), "Error");
    auto* manager = dynamic_cast<LocalPresetManager*>(f.builder.GetAction("lpm"));
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->GetErrorCode(), 0);
    // The popup is compared with the manager's own message and not with a fixed text, so rewording
    // the error does not break this test.
    EXPECT_EQ(popup->GetMessage(), manager->GetErrorMessage());
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_TRUE(popup->GetButton(0)->isEnabled());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FLOAT_EQ(f.generator.mParams[1].mValue, 0.0f);
}

TEST(MsegPresetBrowser, RefusesIncompleteDocuments)
{
    struct Case
    {
        std::string browser;
        bool popup;
        bool handler;
        const char* error;
    };
    // Each case takes one thing away from a document that otherwise builds: the arrows, one of the
    // eight preset buttons, the handler link, or the popup.
    const Case cases[] = {
        {Browser("", 3, 8, false), true, true, "Mseg Preset Browser : No left scroll button defined"},
        {Browser("", 3, 7), true, true, "Mseg Preset Browser : Number of buttons and presets don't match."},
        {Browser("", 3, 8), true, false, "Mseg Preset Browser : no manager linked."},
        {Browser("", 3, 8), false, true, "Mandatory component MessagePopup not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // A new fixture per case keeps the components and the error text of one build out of the
        // next.
        BrowserFixture f;
        EXPECT_FALSE(f.Build(c.browser, c.popup, c.handler));
        // The expected text is searched for within the error, which may say more around it.
        EXPECT_NE(f.Error().find(c.error), std::string::npos) << f.Error();
    }
}
