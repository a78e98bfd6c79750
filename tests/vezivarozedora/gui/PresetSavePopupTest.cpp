// The save popup over a seeded presets folder: the refusals with their exact texts, the
// overwrite question and its Cancel, the identity handed to the listener.
#include "ButtonWidgetTestSupport.h"
#include "MessagePopupDocument.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
struct Saves : SavePopupListener
{
    std::vector<PresetDataId> mSaved;
    int mClosed = 0;
    void PopupSaveOk(const PresetDataId& id) override { mSaved.push_back(id); }
    void PopupClosed() override { ++mClosed; }
};

std::string Combo(const std::string& name, const std::string& kind)
{
    return "<browsercombobox title=\"" + name + "\" x=\"10\" y=\"70\" w=\"200\" h=\"24\" item-type=\"" + kind +
           "\"><textbox title=\"" + name + " text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\"/><button title=\"" + name +
           " button\" x=\"176\" y=\"0\" w=\"24\" h=\"24\"/></browsercombobox>";
}

struct PopupRig
{
    SolvaneTest::BrowserRig rig;
    SolvaneTest::PrefsManager manager;
    SolvaneTest::BuiltWidgets w;
    Saves saves;

    PopupRig()
    {
        rig.Preset("User", "Mine", "Existing");
        auto controller = rig.Make(&manager);
        controller->InitFilterControllers(false);
        manager.SetBrowserController(std::move(controller));
        w.mBuilder.mPresetManager = &manager;
    }
    bool Build()
    {
        return w.Build("<preset-save-popup title=\"P\" x=\"0\" y=\"0\" w=\"380\" h=\"280\">"
                       "<textbox title=\"Save Preset Name Editor\" x=\"10\" y=\"10\" w=\"200\" h=\"24\"/>"
                       "<textbox title=\"Save Author Name Editor\" x=\"10\" y=\"40\" w=\"200\" h=\"24\"/>" +
                       Combo("Save Pack Selector", "Packs") + Combo("Save Type Selector", "Types") +
                       "<textbox title=\"Save Comment Name Editor\" x=\"10\" y=\"130\" w=\"200\" h=\"24\"/>"
                       "<button title=\"Save Buttons Cancel\" x=\"10\" y=\"240\" w=\"80\" h=\"24\"/>"
                       "<button title=\"Save Buttons Ok\" x=\"100\" y=\"240\" w=\"80\" h=\"24\"/>"
                       "<button title=\"Toolbar_Save_Title\" x=\"10\" y=\"200\" w=\"200\" h=\"24\"/>"
                       "</preset-save-popup>" +
                       SolvaneTest::MessagePopupDocument());
    }
    PresetSavePopup& Popup() { return *w.Get<PresetSavePopup>("P"); }
    MessagePopup& Message() { return *w.Get<MessagePopup>("MessagePopup"); }
    // Fills the popup for a new preset and types the fields.
    void Fill(const std::string& name, const std::string& bank, const std::string& subtype)
    {
        PresetDataId id;
        id.mName = "Start";
        id.mPack = "Mine";
        id.mSoundDesigner = "Ann";
        id.mInstrumentId = 6;
        Popup().Open(id, &saves, 0);
        Popup().GetNameEditor()->SetText(name);
        Popup().GetPackSelector()->SetText(bank);
        Popup().GetTypeSelector()->SetText(subtype);
        Message().Reset();
    }
};
}

TEST(PresetSavePopup, RefusesWithTheExactTexts)
{
    PopupRig r;
    ASSERT_TRUE(r.Build()) << r.w.mBuilder.GetErrorText();
    struct Case
    {
        std::string mName, mBank, mTitle, mMessage;
    };
    const std::vector<Case> cases = {
        {"   ", "Mine", "Missing information", "Preset Name's name is mandatory."},
        {"", "Mine", "Missing information", "Preset Name's name is mandatory."},
        {"Fine", "   ", "Missing information", "Bank's name is mandatory."},
        {"Fine", "factory", "Reserved bank name", "factory is a reserved bank name"},
        {"Fine", "FaCtOrY", "Reserved bank name", "FaCtOrY is a reserved bank name"},
        {"Fine", ".hidden", "Action canceled", "This bank name cannot start or end with a dot."},
        {"com1", "Mine", "Action canceled", "This preset name cannot be used because it's reserved by the system."},
    };
    for (const Case& c : cases)
    {
        r.Fill(c.mName, c.mBank, "Sub Bass");
        r.Popup().Save();
        EXPECT_EQ(r.Message().GetTitle(), c.mTitle) << "[" << c.mName << "|" << c.mBank << "]";
        EXPECT_EQ(r.Message().GetMessage(), c.mMessage) << "[" << c.mName << "|" << c.mBank << "]";
    }
    EXPECT_TRUE(r.saves.mSaved.empty());
    // The trimmed name is written back.
    r.Fill("   ", "Mine", "Sub Bass");
    r.Popup().Save();
    EXPECT_EQ(r.Popup().GetNameEditor()->GetText(), "");
}

TEST(PresetSavePopup, HandsTheTrimmedIdentityToItsListener)
{
    PopupRig r;
    ASSERT_TRUE(r.Build()) << r.w.mBuilder.GetErrorText();
    r.Fill("New One", " Bank ", "Sub Bass");
    r.Popup().Save();
    ASSERT_EQ(r.saves.mSaved.size(), 1u) << r.Message().GetMessage();
    EXPECT_EQ(r.saves.mSaved[0].mPack, "Bank");
    EXPECT_EQ(r.Popup().GetPackSelector()->GetTextBoxText(), "Bank");
    EXPECT_EQ(r.saves.mSaved[0].mType, "Bass");
    // An unknown sub-type without a chosen type is "Custom".
    r.Fill("Other One", "Mine", "Made Up");
    r.Popup().GetTypeSelector()->SetCurrentType("");
    r.Popup().Save();
    ASSERT_EQ(r.saves.mSaved.size(), 2u);
    EXPECT_EQ(r.saves.mSaved[1].mType, "Custom");
}

TEST(PresetSavePopup, UntypedDefaultOfFactoryOnlyInSoundDesign)
{
    PopupRig r;
    ASSERT_TRUE(r.Build()) << r.w.mBuilder.GetErrorText();
    r.manager.mSoundDesign = true;
    r.Fill("Default", "Factory", "");
    r.Popup().GetTypeSelector()->SetCurrentType("Template");
    r.Popup().Save();
    ASSERT_EQ(r.saves.mSaved.size(), 1u) << r.Message().GetMessage();
    EXPECT_TRUE(r.saves.mSaved[0].mIsFactory);
    r.manager.mSoundDesign = false;
    r.Fill("Default", "Factory", "");
    r.Popup().GetTypeSelector()->SetCurrentType("Template");
    r.Popup().Save();
    EXPECT_EQ(r.Message().GetMessage(), "Type's name is mandatory.");
    EXPECT_EQ(r.saves.mSaved.size(), 1u);
}

TEST(PresetSavePopup, AnExistingPresetAsksAndCancelReopensUnchanged)
{
    PopupRig r;
    ASSERT_TRUE(r.Build()) << r.w.mBuilder.GetErrorText();
    r.Fill("Existing", "Mine", "Sub Bass");
    r.Popup().Open("");
    r.Popup().Save();
    EXPECT_EQ(r.Message().GetTitle(), "Overwrite existing file ?");
    EXPECT_FALSE(r.Popup().isVisible());
    EXPECT_TRUE(r.saves.mSaved.empty());
    EXPECT_TRUE(r.Popup().CancelOverwrite());
    EXPECT_TRUE(r.Popup().isVisible());
    EXPECT_EQ(r.Popup().GetNameEditor()->GetText(), "Existing");
    EXPECT_EQ(r.Popup().GetPackSelector()->GetTextBoxText(), "Mine");
    EXPECT_TRUE(r.saves.mSaved.empty());
    EXPECT_TRUE(r.Popup().ConfirmOverwrite());
    ASSERT_EQ(r.saves.mSaved.size(), 1u);
    EXPECT_EQ(r.saves.mSaved[0].mName, "Existing");
}

// The title names the part being saved: a container's parts from "Part 1", an instrument with
// voices from "Voice 1"; a part without a name leaves the brackets empty.
TEST(PresetSavePopup, TheTitleNamesThePart)
{
    PopupRig r;
    ASSERT_TRUE(r.Build()) << r.w.mBuilder.GetErrorText();
    struct Case
    {
        uint32_t mInstrument;
        int mPart;
        const char* mTitle;
    };
    for (const Case& c : {Case{60, 0, "Save As"}, Case{60, 1, "Save As (Part 1)"}, Case{60, 2, "Save As (Part 2)"},
                          Case{26, 1, "Save As (Voice 1)"}, Case{6, 1, "Save As ()"}})
    {
        PresetDataId id;
        id.mName = "Start";
        id.mPack = "Mine";
        id.mInstrumentId = c.mInstrument;
        r.Popup().Open(id, &r.saves, c.mPart);
        EXPECT_EQ(r.w.Get<DeclarativeUI::SmartComponent>("Toolbar_Save_Title")->GetText(), c.mTitle)
            << c.mInstrument << " " << c.mPart;
    }
}
