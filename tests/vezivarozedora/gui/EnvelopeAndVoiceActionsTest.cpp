// The envelope area's panel switching (envelope and MSEG panel managers, the envelope tabbed
// group) and the unison and polyphony constrainer, built from small documents over fake
// parameters; panels are the labels e0-e4, the polyphony menu a real combo box.
#include "InstrumentActionsSupport.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/actions/EnvelopePanelManager.h"
#include "vezivarozedora/src/actions/EnvelopeTabbedGroup.h"
#include "vezivarozedora/src/actions/MsegPanelManager.h"
#include "vezivarozedora/src/actions/UnisonPolyConstrainer.h"
#include "vezivarozedora/src/widgets/Combobox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
using SolvaneTest::FakeParam;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
// One parameter change and the labels shown after it ("" keeps the check out).
struct Step
{
    int32_t id;
    // The value is normalised from 0 to 1, whatever the number of items, as the parameter itself
    // holds it.
    float value;
    std::string shown;
};

// The panels are named after the labels from e0 up. Labels past the count belong to no panel and
// keep the state they had.
std::string Panels(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<panel name=\"e" + std::to_string(i) + "\"/>";
    return xml;
}

// Sel (10, items 3 unless given) with the modes M1, M2 (11, 12; three items each).
void EnvelopeParams(Rig& rig, int selectorItems = 3)
{
    // Items are spread evenly over 0 to 1: with three, the values 0, 0.5 and 1.0 are items 0, 1
    // and 2. With four, 1.0 becomes item 3.
    rig.Param(10, "Sel", 0.0f, selectorItems);
    rig.Param(11, "M1", 0.0f, 3);
    rig.Param(12, "M2", 0.0f, 3);
}
// The order matters, since the names are free and position alone tells the selector from the
// modes: the selector first, then one mode for each envelope.
const std::string kEnvParams = "<multiple_params param=\"Sel\"/><multiple_params param=\"M1\"/>"
                               "<multiple_params param=\"M2\"/>";

void RunSteps(Rig& rig, const std::string& action, const std::vector<Step>& steps, int labels)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        // The steps build on each other, because the parameters keep their values from one step to
        // the next.
        rig.Move(action, steps[i].id, steps[i].value);
        if (!steps[i].shown.empty())
        {
            EXPECT_EQ(rig.Shown(labels), steps[i].shown);
        }
    }
}
}

TEST(EnvelopePanelManager, TheCurrentEnvelopesModePicksThePanel)
{
    SolvaneTest::LogCapture log;
    struct Case
    {
        const char* name;
        int panels;
        int selectorItems;
        std::string atLoad;
        std::vector<Step> steps;
        int errors;
    };
    const std::vector<Case> cases = {
        // Selector at 2: envelope 1; a change of envelope 0's mode is not its business.
        {"E = 2, selector at 2", 3, 3, "100",
         {{10, 1.0f, "100"}, {11, 1.0f, "100"}, {12, 0.5f, "010"}, {12, 1.0f, "001"}, {10, 0.5f, "001"},
          {12, 0.0f, "001"}, {11, 0.0f, "100"}},
         0},
        // Selector 0 decides by its own index: panel 0.
        {"selector at 0", 3, 3, "100", {{12, 1.0f, "100"}, {10, 0.0f, "100"}, {11, 1.0f, "100"}}, 0},
        {"two panels never switch", 2, 3, "111", {{10, 1.0f, "111"}, {12, 0.5f, "111"}}, 0},
        // A fourth selector value has no envelope: logged, nothing changes.
        {"selector beyond the envelopes", 3, 4, "100", {{10, 1.0f, "100"}, {12, 1.0f, "100"}}, 1},
    };
    // The first case in full: selector item 2 makes envelope 1 current, so M2 picks the panel and
    // a change of M1 shows nothing. At 0.5 the selector is item 1 and envelope 0 is current, so
    // the M1 value set earlier, item 2, now opens the third panel.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One log serves all the cases, so each compares the growth of the count. In the last case
        // selector item 3 would mean envelope 2, past the two there are. It is logged once, and
        // the mode change after it adds no second entry.
        const int before = log.Count("gui", CLog::kError, "beyond the 2 envelopes");
        Rig rig;
        EnvelopeParams(rig, c.selectorItems);
        ASSERT_TRUE(rig.Build("<envelopepanelmanager title=\"epm\" nb-env=\"2\">" + kEnvParams + Panels(c.panels) +
                              "</envelopepanelmanager>"))
            << rig.Error();
        EXPECT_EQ(rig.Shown(3), c.atLoad);
        RunSteps(rig, "epm", c.steps, 3);
        EXPECT_EQ(log.Count("gui", CLog::kError, "beyond the 2 envelopes") - before, c.errors);
        // Switching panels is a matter of the view: no parameter is written by it.
        EXPECT_EQ(rig.Writes(), Calls{});
    }
    // The current envelope follows the selector.
    Rig rig;
    EnvelopeParams(rig);
    ASSERT_TRUE(rig.Build("<envelopepanelmanager title=\"epm\" nb-env=\"2\">" + kEnvParams + Panels(3) +
                          "</envelopepanelmanager>"));
    rig.Move("epm", 10, 1.0f);
    // Envelopes are counted from 0 while selector item 0 stands for none of them, so item 2 is
    // envelope 1.
    EXPECT_EQ(rig.As<EnvelopePanelManager>("epm")->GetCurrentEnvelope(), 1);
    rig.Move("epm", 12, 1.0f);
    EXPECT_EQ(rig.As<EnvelopePanelManager>("epm")->GetCurrentPanel(), 2);
}

namespace
{
// A visibility listener that refuses every change keeps its panel as it is.
class Refuser : public DUI::ISmartComponentListener
{
public:
    Refuser() : ISmartComponentListener("refuser") {}
    void onSmartComponentClicked(DUI::SmartComponent*, const juce::MouseEvent&) override {}
    // The refusal covers opening as well as closing. It takes effect only if the manager goes
    // through the component's own open and close, and setting the visibility directly would pass
    // it by.
    bool canSmartComponentChangeVisibility(DUI::SmartComponent*, bool) override { return false; }
};
}

TEST(EnvelopePanelManager, PanelsOpenThroughTheirOwnOpenAndClose)
{
    Rig rig;
    EnvelopeParams(rig);
    ASSERT_TRUE(rig.Build("<envelopepanelmanager title=\"epm\" nb-env=\"2\">" + kEnvParams + Panels(3) +
                          "</envelopepanelmanager>"));
    Refuser refuser;
    DUI::SmartComponent* e1 = rig.builder.GetComponent("e1");
    DUI::SmartComponent::AddListener(e1, &refuser);
    rig.Move("epm", 10, 1.0f);
    rig.Move("epm", 12, 0.5f);
    // The first panel was closed as usual and e1 refused to open, so no label is left. A refused
    // panel does not bring the earlier one back.
    EXPECT_EQ(rig.Shown(3), "000");
    // The listener is taken off before it is destroyed. It is declared after the rig and dies
    // first, while the component would still hold its address.
    DUI::SmartComponent::RemoveListener(e1, &refuser);
    // The same value as before is sent again. The manager has to apply the switch even though the
    // panel index has not changed, or e1 would stay closed.
    rig.Move("epm", 12, 0.5f);
    EXPECT_EQ(rig.Shown(3), "010");
}

TEST(MsegPanelManager, OnOffPicksPanelAndCompanion)
{
    Rig rig;
    rig.Param(10, "Sel", 0.0f, 3);
    rig.Param(11, "On1", 0.0f);
    rig.Param(12, "On2", 0.0f);
    ASSERT_TRUE(rig.Build("<msegpanelmanager title=\"mpm\" nb-envs=\"2\"><multiple_params param=\"Sel\"/>"
                          "<multiple_params param=\"On1\"/><multiple_params param=\"On2\"/>"
                          "<panel name=\"e0\"/><panel name=\"e1\"/><presets name=\"e2\"/><presets name=\"e3\"/>"
                          "</msegpanelmanager>"))
        << rig.Error();
    // The selector at 0 decides by its own value: off.
    EXPECT_EQ(rig.Shown(), "1010");
    // The labels are two panels, e0 for off and e1 for on, then their companions e2 and e3 in the
    // same order. A value of 0.3 already counts as on. Moving the selector to 0.5 makes envelope 0
    // current, and its On1, set to 1 one step earlier, shows at once.
    RunSteps(rig, "mpm",
             {{10, 1.0f, "1010"}, {12, 0.3f, "0101"}, {12, 0.0f, "1010"}, {11, 1.0f, "1010"}, {10, 0.5f, "0101"},
              {11, 0.0f, "1010"}, {12, 1.0f, "1010"}},
             4);

    // Without companions the panels still switch.
    Rig bare;
    bare.Param(10, "Sel", 1.0f, 2);
    bare.Param(11, "On1", 0.7f);
    ASSERT_TRUE(bare.Build("<msegpanelmanager title=\"mpm\" nb-envs=\"1\"><multiple_params param=\"Sel\"/>"
                           "<multiple_params param=\"On1\"/><panel name=\"e0\"/><panel name=\"e1\"/></msegpanelmanager>"))
        << bare.Error();
    // With two items the selector at 1.0 is item 1, envelope 0, whose value 0.7 is on. No
    // parameter was moved, so the panel comes from the values found at load.
    EXPECT_EQ(bare.Shown(2), "01");
}

TEST(EnvelopeTabbedGroup, TabAndSyncPickTheComponent)
{
    SolvaneTest::LogCapture log;
    // The attributes are put inside the group's opening tag, which the text after them closes.
    const auto group = [](const std::string& attributes, int components) {
        std::string xml = "<env_tabbed_group title=\"etg\" " + attributes + ">";
        for (int i = 0; i < components; ++i)
            xml += "<envelope component=\"e" + std::to_string(i) + "\"/>";
        return xml + "</env_tabbed_group>";
    };
    // This text goes into the slot for attributes. It closes the opening tag itself and leaves its
    // last element without the closing bracket, which the lambda then supplies.
    const std::string synced = "><multiple_params param=\"Tab\"/><multiple_params param=\"Sync\"/";
    struct Case
    {
        const char* name;
        std::string actions;
        std::string atLoad;
        std::vector<Step> steps;
        int errors;
    };
    // Tabs 0 and 1 open components 0 and 1 with sync on or off. Tab 2 opens component 2 with sync
    // off and 3 with it on, where 0.2 is off and 0.5 is on. Tab 3 has no component: the synced
    // group keeps what is open, and the plain one with three tabs ends with all closed.
    const std::vector<Case> cases = {
        {"synced: tab 2 with sync on opens component 3 only", group("synced-param=\"1\"" + synced, 4), "1000",
         {{11, 1.0f, "1000"}, {10, 2.0f / 3, "0001"}, {11, 0.2f, "0010"}, {11, 0.5f, "0001"}, {10, 0.0f, "1000"},
          {11, 0.0f, "1000"}, {10, 1.0f / 3, "0100"}, {10, 1.0f, "0100"}},
         0},
        {"without sync: three tabs", group("synced-param=\"0\" param=\"Tab\"", 3), "100",
         {{10, 1.0f / 3, "010"}, {10, 2.0f / 3, "001"}, {10, 1.0f, "000"}}, 0},
        // A fifth component is ignored; the first four switch.
        {"a fifth envelope is ignored", group("synced-param=\"1\"" + synced, 5), "10001",
         {{10, 2.0f / 3, "00101"}, {11, 1.0f, "00011"}}, 0},
        // Three components for a synced group: logged, nothing switched.
        {"too few components", group("synced-param=\"1\"" + synced, 3), "111", {{10, 1.0f / 3, "111"}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The count is taken before the rig is built, so an error logged while loading is
        // included. The group with too few components logs twice, once at load and once for its
        // single step.
        const int before = log.Count("gui", CLog::kError, "[EnvTabbedGroup] etg switches");
        Rig rig;
        rig.Param(10, "Tab", 0.0f, 4);
        rig.Param(11, "Sync", 0.0f);
        ASSERT_TRUE(rig.Build(c.actions)) << rig.Error();
        // The expected text at load also sets how many labels are looked at, one for each
        // character.
        const int labels = static_cast<int>(c.atLoad.size());
        EXPECT_EQ(rig.Shown(labels), c.atLoad);
        RunSteps(rig, "etg", c.steps, labels);
        EXPECT_EQ(log.Count("gui", CLog::kError, "[EnvTabbedGroup] etg switches") - before, c.errors);
    }
    Rig rig;
    rig.Param(10, "Tab", 0.0f, 4);
    rig.Param(11, "Sync", 0.0f);
    ASSERT_TRUE(rig.Build(group("synced-param=\"1\"" + synced, 5)));
    // The ignored fifth component is not stored at all. That is why e4 stayed visible through the
    // steps above.
    EXPECT_EQ(rig.As<EnvelopeTabbedGroup>("etg")->GetComponentCount(), 4u);
}

TEST(EnvelopePanelSwitching, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::string actions;
        std::string error;
    };
    // The managers expect one parameter more than the count of envelopes, for the selector: 3 asks
    // for 4, and a count read as 0 asks for 1. A tabbed group without the synced-param attribute
    // is a synced one and asks for 2.
    const std::vector<Case> cases = {
        {"panel manager: one parameter short", "<envelopepanelmanager title=\"a\" nb-env=\"3\">" + kEnvParams +
                                                   "</envelopepanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 4, actual : 3"},
        {"panel manager: a count that is no number is 0",
         "<envelopepanelmanager title=\"a\" nb-env=\"two\">" + kEnvParams + "</envelopepanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 3"},
        {"panel manager: an unknown panel", "<envelopepanelmanager title=\"a\" nb-env=\"2\">" + kEnvParams +
                                                "<panel name=\"zz\"/></envelopepanelmanager>",
         "[Env Panel Manager] Component zz does not exist."},
        {"panel manager: a fourth panel",
         "<envelopepanelmanager title=\"a\" nb-env=\"2\">" + kEnvParams + Panels(4) + "</envelopepanelmanager>",
         "[Envelope Panel Manager] Trying to have more than 3 panels."},
        {"panel manager: a panel without name",
         "<envelopepanelmanager title=\"a\" nb-env=\"2\">" + kEnvParams + "<panel/></envelopepanelmanager>",
         "[Envelope Panel Manager] a: a panel has no name attribute."},
        {"MSEG: the same count message", "<msegpanelmanager title=\"m\" nb-envs=\"1\">" + kEnvParams + "</msegpanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 2, actual : 3"},
        {"MSEG: an unknown companion",
         "<msegpanelmanager title=\"m\" nb-envs=\"2\">" + kEnvParams + "<presets name=\"zz\"/></msegpanelmanager>",
         "[Mseg Panel Manager] Component zz does not exist."},
        {"MSEG: a third panel", "<msegpanelmanager title=\"m\" nb-envs=\"2\">" + kEnvParams + Panels(3) + "</msegpanelmanager>",
         "[Envelope Panel Manager] Trying to have more than 2 panels."},
        {"MSEG: a third companion",
         "<msegpanelmanager title=\"m\" nb-envs=\"2\">" + kEnvParams +
             "<presets name=\"e0\"/><presets name=\"e1\"/><presets name=\"e2\"/></msegpanelmanager>",
         "[Envelope Panel Manager] Trying to have more than 2 presets."},
        {"MSEG: a companion without name",
         "<msegpanelmanager title=\"m\" nb-envs=\"2\">" + kEnvParams + "<presets/></msegpanelmanager>",
         "[Mseg Panel Manager] m: a presets element has no name attribute."},
        {"tabbed group: synced with one parameter", "<env_tabbed_group title=\"t\" param=\"Sel\"/>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1"},
        {"tabbed group: plain with two", "<env_tabbed_group title=\"t\" synced-param=\"0\"><multiple_params param=\"Sel\"/>"
                                         "<multiple_params param=\"M1\"/></env_tabbed_group>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2"},
        {"tabbed group: an unknown component",
         "<env_tabbed_group title=\"t\" synced-param=\"0\" param=\"Sel\"><envelope component=\"zz\"/></env_tabbed_group>",
         "[EnvTabbedGroup] Component zz does not exist."},
        {"tabbed group: an envelope without component",
         "<env_tabbed_group title=\"t\" synced-param=\"0\" param=\"Sel\"><envelope name=\"e0\"/></env_tabbed_group>",
         "[EnvTabbedGroup] t: an envelope element has no component attribute."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        EnvelopeParams(rig);
        EXPECT_FALSE(rig.Build(c.actions));
        // The whole text is compared, so a second message added to the first would fail the case.
        EXPECT_EQ(rig.Error(), c.error);
    }
}

namespace
{
// PolyMode (20), Unison (21, counts from its names), Poly (22, ten items unless given), UniOn
// (23), and the polyphony menu "pm" on Poly, wired to "DisableItem".
struct VoicesRig : Rig
{
    explicit VoicesRig(const std::vector<std::string>& unisonNames = {"1", "2", "3", "4", "0", "64"}, int polyItems = 10)
    {
        Param(20, "PolyMode", 1.0f);
        // The item names carry the voice counts, and the index alone says nothing about them: item
        // 4 stands for 0 voices and item 5 for 64.
        Param(21, "Unison", 0.0f, static_cast<int>(unisonNames.size())).mValueNames = unisonNames;
        FakeParam& poly = Param(22, "Poly", 0.0f, polyItems);
        // These names are plain indices. The polyphonies come from the constrainer's own list,
        // where index 8 is 16 notes.
        for (int i = 0; i < polyItems; ++i)
            poly.mValueNames.push_back(std::to_string(i));
        Param(23, "UniOn", 1.0f);
    }
    bool BuildConstrainer(const std::string& attributes)
    {
        // The constrainer tells its parameters apart by their order: mode, unison count,
        // polyphony, unison on. The connection carries its signal to the menu, which is how an
        // item comes to be disabled.
        return Build("<unisonpolyconstrainer title=\"upc\" " + attributes +
                         "><multiple_params param=\"PolyMode\"/><multiple_params param=\"Unison\"/>"
                         "<multiple_params param=\"Poly\"/><multiple_params param=\"UniOn\"/></unisonpolyconstrainer>"
                         "<connect title=\"k1\" src=\"upc\" signal=\"DisableItem\" dest=\"pm\" slot=\"SetItemDisabled\"/>",
                     "<combobox title=\"pm\" x=\"0\" y=\"20\" w=\"80\" h=\"18\" param=\"Poly\"/>");
    }
    // Unison at its index, Poly at its index.
    void Unison(int index)
    {
        const int n = generator.mParams[21].mItems;
        // The inverse of the even spread of items: index 3 of six gives 3 / 5 = 0.6. At least two
        // items are needed, as one would divide by 0.
        Move("upc", 21, static_cast<float>(index) / static_cast<float>(n - 1));
    }
    void Poly(int index)
    {
        const int n = generator.mParams[22].mItems;
        Move("upc", 22, static_cast<float>(index) / static_cast<float>(n - 1));
    }
    // "1" per disabled item of the polyphony menu.
    std::string Disabled() const
    {
        auto* menu = dynamic_cast<Combobox*>(builder.GetComponent("pm"));
        std::string flags;
        // A missing menu reads as nothing disabled, so the checks that expect a 1 are the ones
        // that prove the menu is there and connected.
        for (int item = 0; item < generator.mParams.at(22).mItems; ++item)
            flags += menu != nullptr && menu->IsItemDisabled(item) ? "1" : "0";
        return flags;
    }
    UnisonPolyConstrainer* Constrainer() const { return As<UnisonPolyConstrainer>("upc"); }
};
}

TEST(UnisonPolyConstrainer, CapsThePolyphonyByTheUnisonCount)
{
    VoicesRig rig;
    ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
    EXPECT_EQ(rig.Constrainer()->GetPolyphonies(), UnisonPolyConstrainer::DefaultPolyphonies());
    EXPECT_EQ(rig.Constrainer()->GetUnisonCounts(), (std::vector<int>{1, 2, 3, 4, 0, 64}));
    rig.Move("upc", 20, 1.0f);
    rig.Poly(8); // 16 notes
    EXPECT_EQ(rig.Disabled(), "0000000000");
    // Reading the writes empties the record, and the result is dropped here so that the next check
    // sees just what the unison change caused.
    rig.Writes();

    // Four voices: 32 / 4 = 8, index 7.
    rig.Unison(3);
    // Index 7 of ten items is 7 / 9 = 0.777778.
    EXPECT_EQ(rig.Writes(), Calls{"set 22 0.777778 0"});
    EXPECT_EQ(rig.Constrainer()->GetPolyphony(), 8);
    // The user's 16 is kept apart from the capped 8. Taking the cap's own write for the user's
    // choice would lose the value to restore later.
    EXPECT_EQ(rig.Constrainer()->GetUserPolyphony(), 16);
    EXPECT_EQ(rig.Disabled(), "0000000011");

    // Three voices: 32 / 3 = 10, still 8.
    rig.Unison(2);
    // The cap is the largest entry of the list that is not above 32 / 3 = 10, again 8. The
    // parameter stands there already, so nothing is written.
    EXPECT_EQ(rig.Writes(), Calls{});
    EXPECT_EQ(rig.Disabled(), "0000000011");

    // Unison off: every item back and the user's 16 restored.
    rig.Move("upc", 23, 0.0f);
    // 8 / 9 = 0.888889 is the index of the 16 notes the user had chosen.
    EXPECT_EQ(rig.Writes(), Calls{"set 22 0.888889 0"});
    EXPECT_EQ(rig.Constrainer()->GetPolyphony(), 16);
    EXPECT_EQ(rig.Disabled(), "0000000000");
    // Unison on again: the cap comes back at once.
    rig.Move("upc", 23, 1.0f);
    EXPECT_EQ(rig.Writes(), Calls{"set 22 0.777778 0"});
    EXPECT_EQ(rig.Disabled(), "0000000011");

    // More unison voices than the largest polyphony: one note, at the smallest setting.
    rig.Unison(5);
    // 32 / 64 is 0 in whole numbers and no entry is that small, so the first item is used and is
    // the one left enabled.
    EXPECT_EQ(rig.Writes(), Calls{"set 22 0 0"});
    EXPECT_EQ(rig.Disabled(), "0111111111");
}

// The editor opens on the parameters as they are: unison off is not taken for on.
TEST(UnisonPolyConstrainer, StartsFromTheParametersAtLoad)
{
    for (const bool unisonOn : {false, true})
    {
        SCOPED_TRACE(unisonOn ? "unison on" : "unison off");
        VoicesRig rig;
        rig.generator.mParams[21].mValue = 0.6f; // four voices
        rig.generator.mParams[22].mValue = 8.0f / 9.0f;
        rig.generator.mParams[23].mValue = unisonOn ? 1.0f : 0.0f;
        ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
        // The voice count is read in both runs. With unison off it is known but does not limit
        // anything.
        EXPECT_EQ(rig.Constrainer()->GetUnisonVoices(), 4);
        // At load the polyphony still reads 16, even with unison on where the cap would be 8,
        // because opening the editor must not change the sound.
        EXPECT_EQ(rig.Constrainer()->GetPolyphony(), 16);
        // Only the menu is told; nothing is written when the editor opens.
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(rig.Disabled(), unisonOn ? "0000000011" : "0000000000");
        rig.Unison(2);
        // Three voices also lead to 8 notes. With unison on this first change by the user writes
        // the cap that was held back at load, and with it off there is nothing to write.
        EXPECT_EQ(rig.Writes(), unisonOn ? Calls{"set 22 0.777778 0"} : Calls{});
    }
}

TEST(UnisonPolyConstrainer, PresetLoadsAndPolyMode)
{
    // A host restoring its state brings the values in any order, as a preset does.
    for (const bool hostState : {false, true})
    {
        SCOPED_TRACE(hostState ? "host state" : "preset");
        VoicesRig rig;
        ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
        rig.Move("upc", 20, 1.0f);
        rig.Poly(9);
        rig.Writes();
        // While a preset loads only a change of unison on/off applies the cap.
        (hostState ? rig.presets.mRestoring : rig.presets.mLoading) = true;
        // Four voices would cap 32 notes to 8. During a load the polyphony may still be about to
        // arrive, so neither the parameter nor the menu is touched.
        rig.Unison(3);
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(rig.Disabled(), "0000000000");
        // Unison was on before as well. The message alone is enough to apply the cap, without a
        // change of value.
        rig.Move("upc", 23, 1.0f);
        EXPECT_EQ(rig.Writes(), Calls{"set 22 0.777778 0"});
        EXPECT_EQ(rig.Disabled(), "0000000011");
        // Nor is the user's polyphony restored during the load.
        rig.Move("upc", 23, 0.0f);
        // The menu is freed but the parameter stays at the capped value, since writing the earlier
        // 32 could overwrite what the load brings.
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(rig.Disabled(), "0000000000");
    }
    {
        // Inverted: poly is active below 0.5.
        VoicesRig rig;
        ASSERT_TRUE(rig.BuildConstrainer("invert-poly-mode=\"1\"")) << rig.Error();
        rig.Move("upc", 20, 1.0f);
        EXPECT_FALSE(rig.Constrainer()->IsPolyActive());
        rig.Poly(9);
        rig.Unison(3);
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(rig.Disabled(), "0000000000");
        rig.Move("upc", 20, 0.0f);
        EXPECT_TRUE(rig.Constrainer()->IsPolyActive());
        // The changes made while poly was inactive were remembered: turning it on applies the cap
        // for the four voices straight away.
        EXPECT_EQ(rig.Writes(), Calls{"set 22 0.777778 0"});
        EXPECT_EQ(rig.Disabled(), "0000000011");
    }
    {
        // Not inverted, poly off at 0: nothing applied.
        VoicesRig rig;
        ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
        rig.Move("upc", 20, 0.0f);
        rig.Poly(9);
        rig.Unison(3);
        EXPECT_EQ(rig.Writes(), Calls{});
    }
}

TEST(UnisonPolyConstrainer, ListsAndUnusableValues)
{
    SolvaneTest::LogCapture log;
    {
        // "8,2,4" is used as 2, 4, 8: four voices leave 2 notes, index 0.
        VoicesRig rig({"1", "2", "4"}, 3);
        ASSERT_TRUE(rig.BuildConstrainer("poly-voices=\"8,2,4\"")) << rig.Error();
        // The list is sorted when read. The item index is a place in the sorted list, so index 2
        // is 8 notes although 4 stands last in the attribute.
        EXPECT_EQ(rig.Constrainer()->GetPolyphonies(), (std::vector<int>{2, 4, 8}));
        rig.Move("upc", 20, 1.0f);
        rig.Poly(2);
        EXPECT_EQ(rig.Constrainer()->GetPolyphony(), 8);
        rig.Writes();
        rig.Unison(2);
        // The largest entry, 8, is divided by 4 voices: 2 notes, index 0, which leaves the items 4
        // and 8 disabled.
        EXPECT_EQ(rig.Writes(), Calls{"set 22 0 0"});
        EXPECT_EQ(rig.Disabled(), "011");
        rig.Unison(1);
        // Two voices leave 8 / 2 = 4 notes, index 1, so the middle item is enabled again.
        EXPECT_EQ(rig.Disabled(), "001");
    }
    {
        // A count of 0 is no divisor: skipped and logged.
        VoicesRig rig({"1", "0", "0"}, 10);
        ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
        // A zero passes the conversion of the names, as it is a number. It is dealt with when the
        // count is used.
        EXPECT_EQ(rig.Constrainer()->GetUnisonCounts(), (std::vector<int>{1, 0, 0}));
        rig.Move("upc", 20, 1.0f);
        rig.Poly(9);
        rig.Writes();
        for (int index : {1, 2})
        {
            rig.Unison(index);
            EXPECT_EQ(rig.Writes(), Calls{});
            EXPECT_EQ(rig.Disabled(), "0000000000");
        }
        // Two items with the count 0 make each move a real change, and each one is logged.
        EXPECT_EQ(log.Count("gui", CLog::kError, "unison voice count 0 is no divisor"), 2);
    }
    {
        // A polyphony index beyond the list: logged, nothing changes.
        VoicesRig rig({"1", "4"}, 12);
        ASSERT_TRUE(rig.BuildConstrainer("")) << rig.Error();
        rig.Move("upc", 20, 1.0f);
        rig.Poly(8);
        rig.Unison(1);
        rig.Writes();
        rig.Poly(11);
        // The cap of 32 / 4 = 8 stays in force. Twelve items against a list of ten let the
        // parameter reach index 11, which has no entry to look up.
        EXPECT_EQ(rig.Constrainer()->GetPolyphony(), 8);
        EXPECT_EQ(rig.Writes(), Calls{});
        EXPECT_EQ(log.Count("gui", CLog::kError, "polyphony index 11 beyond its list of 10"), 1);
    }
}

TEST(UnisonPolyConstrainer, DocumentErrors)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> unisonNames;
        bool continuousUnison;
        std::string attributes;
        std::string params;
        std::string error;
    };
    const std::string four = "<multiple_params param=\"PolyMode\"/><multiple_params param=\"Unison\"/>"
                             "<multiple_params param=\"Poly\"/><multiple_params param=\"UniOn\"/>";
    std::vector<Case> cases = {
        {"a continuous unison parameter", {}, true, "", four,
         "[UnisonPolyConstrainer] Unison voices parameter must be discrete."},
        {"fewer names than items", {"1", "2"}, false, "", four,
         "[UnisonPolyConstrainer] Unison voices list must have as many elements as unison voices parameters discrete "
         "values."},
        {"three parameters", {"1", "2", "4"}, false, "",
         "<multiple_params param=\"PolyMode\"/><multiple_params param=\"Unison\"/><multiple_params param=\"Poly\"/>",
         "[UnisonPolyConstrainer] Wrong number of parameters, expected : 4, actual : 3"},
        {"an empty polyphony list", {"1", "2", "4"}, false, "poly-voices=\"\"", four,
         "[UnisonPolyConstrainer] The polyphony list is empty."},
    };
    const std::string notANumber = "[UnisonPolyConstrainer] Error converting unison voices parameter list to number, "
                                   "ensure strings can be cast to integers.";
    // Every list here has three names for the three items, so the check of their number passes and
    // the conversion is reached. A number with a letter before it is refused, and so is one too
    // large for an int.
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {"1", "two", "4"}, {"1", "2", ""}, {"x4", "2", "4"}, {"1", "99999999999", "4"}})
        cases.push_back({"a voice count that is no number", names, false, "", four, notANumber});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Param(20, "PolyMode", 1.0f);
        // An item count of 0 makes the parameter continuous. It then has no items that could carry
        // voice counts.
        FakeParam& unison = rig.Param(21, "Unison", 0.0f, c.continuousUnison ? 0 : 3);
        unison.mValueNames = c.unisonNames;
        rig.Param(22, "Poly", 0.0f, 10);
        rig.Param(23, "UniOn", 1.0f);
        EXPECT_FALSE(rig.Build("<unisonpolyconstrainer title=\"upc\" " + c.attributes + ">" + c.params +
                               "</unisonpolyconstrainer>"));
        EXPECT_EQ(rig.Error(), c.error);
    }
}
