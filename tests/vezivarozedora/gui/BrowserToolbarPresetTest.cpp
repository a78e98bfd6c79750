// The preset strip over a seeded presets folder: quick steps load only the last choice, the
// heart likes the row, Save writes over a user preset and sends a factory preset or a refused
// name to the save popup, load errors and deletions say what happened, long names are cut
// between characters, the tool windows' places on a user area, a bank exported to an archive,
// the menus' ids and entries, the current preset added to a playlist, the reduced strip's filter
// menu, preset export names, and imports by the file's extension.
// Before Xlib's headers, whose "Success" would stand in for the status kind's.
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorWindow.h"
#include "vezivarozedora/src/sounddesign/SoundDesignerWindow.h"

#include "ButtonWidgetTestSupport.h"
#include "MessagePopupDocument.h"
#include "basictools/SafeFile.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/PresetBrowserRig.h"
#include "ziptool/src/ZipFile.h"

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/DropPresetComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
// One live value, "Tune".
class ToolbarWrapper : public Preset::IPresetParamWrapper
{
public:
    explicit ToolbarWrapper(Preset::IPresetManager* manager) : mManager(manager) {}
    void ApplyParamValue(PresetData& record, uint32_t) override { mTune = record.mValues["Tune"]; }
    void StoreParamValue(PresetData& record, uint32_t) override { record.mValues["Tune"] = mTune; }
    std::string GetParamDisplayName(uint32_t) override { return "Tune"; }
    std::string GetParamName(uint32_t) override { return "Tune"; }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0}; }
    float mTune = 0.0f;

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    Preset::IPresetManager* mManager;
};

class CountingManager : public SolvaneTest::PrefsManager
{
public:
    bool mOption = false;
    bool mValidator = false;
    bool GetSoundDesignOption() override { return mOption; }
    void SetSoundDesignOption(bool on) override { mOption = on; }
    bool IsValidatorMode() override { return mValidator; }
    bool Load(PresetData& record, uint32_t part) override
    {
        mLoaded.push_back(record.mId.mName);
        return IPresetManager::Load(record, part);
    }
    void AddUsageTable(const std::string& category, const std::string& action,
                       std::map<std::string, std::string> fields, int32_t count) override
    {
        mUsage.push_back({category, action, std::move(fields), count});
    }
    void AddUsageText(const std::string& category, const std::string& action, const std::string& text,
                      int32_t count) override
    {
        mUsage.push_back({category, action, {{"", text}}, count});
    }
    struct Usage
    {
        std::string mCategory, mAction;
        std::map<std::string, std::string> mFields;
        int32_t mCount = 0;
    };
    std::vector<std::string> mLoaded;
    std::vector<Usage> mUsage;
};

std::string ToolbarDocument(bool withFavorite, const std::string& element = "browser_toolbar_preset",
                            const std::string& attributes = {})
{
    const auto button = [](const std::string& name, int x, int w, const std::string& extra = " monostable=\"1\"") {
        return "<button title=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" w=\"" + std::to_string(w) +
               "\" h=\"24\" font=\"Inter-Regular.ttf\" fontsize=\"15\"" + extra + "/>";
    };
    return "<" + element + " title=\"Bar\" x=\"0\" y=\"0\" w=\"400\" h=\"24\"" + attributes + ">" +
           button("Toolbar_Preset_Previous", 0, 24) + button("Toolbar_Preset_Preset", 30, 160) +
           button("Toolbar_Preset_Next", 200, 24) +
           (withFavorite ? button("Toolbar_Preset_Favorite", 230, 24, "") : std::string()) +
           button("Toolbar_Settings_Button", 260, 24) + "</" + element + ">";
}

std::string SavePopupDocument()
{
    const auto combo = [](const std::string& name, const std::string& kind) {
        return "<browsercombobox title=\"" + name + "\" x=\"10\" y=\"70\" w=\"200\" h=\"24\" item-type=\"" + kind +
               "\"><textbox title=\"" + name + " text\" x=\"0\" y=\"0\" w=\"176\" h=\"24\"/><button title=\"" + name +
               " button\" x=\"176\" y=\"0\" w=\"24\" h=\"24\"/></browsercombobox>";
    };
    return "<preset-save-popup title=\"PresetSavePopup\" x=\"0\" y=\"30\" w=\"380\" h=\"260\" hide=\"1\">"
           "<textbox title=\"Save Preset Name Editor\" x=\"10\" y=\"10\" w=\"200\" h=\"24\"/>"
           "<textbox title=\"Save Author Name Editor\" x=\"10\" y=\"40\" w=\"200\" h=\"24\"/>" +
           combo("Save Pack Selector", "Packs") + combo("Save Type Selector", "Types") +
           "<textbox title=\"Save Comment Name Editor\" x=\"10\" y=\"130\" w=\"200\" h=\"24\"/>"
           "<button title=\"Save Buttons Cancel\" x=\"10\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Save Buttons Ok\" x=\"100\" y=\"220\" w=\"80\" h=\"24\"/>"
           "<button title=\"Toolbar_Save_Title\" x=\"10\" y=\"190\" w=\"200\" h=\"24\"/>"
           "</preset-save-popup>";
}

struct ToolbarRig
{
    SolvaneTest::BrowserRig rig;
    CountingManager manager;
    SolvaneTest::BuiltWidgets w;
    ToolbarWrapper* wrapper = nullptr;

    explicit ToolbarRig(const std::vector<std::pair<std::string, std::string>>& presets)
    {
        // "User/Bank" names the bank; an origin alone takes its default one. "Name:Type" gives
        // the preset a type of its own.
        for (const auto& [where, named] : presets)
        {
            const std::size_t slash = where.find('/');
            const std::string origin = where.substr(0, slash);
            const std::string bank =
                slash != std::string::npos ? where.substr(slash + 1) : origin == "Factory" ? "Factory" : "Mine";
            const std::size_t colon = named.find(':');
            const std::string name = named.substr(0, colon);
            const std::string path = rig.Preset(origin, bank, name);
            if (colon == std::string::npos)
                continue;
            PresetData record;
            record.mId.mName = name;
            record.mId.mPack = bank;
            record.mId.mInstrumentId = 6;
            record.mId.mIsFactory = origin == "Factory";
            record.mId.mType = named.substr(colon + 1);
            record.mValues["Tune"] = 0.5f;
            EXPECT_TRUE(PresetData::WritePresetFile(path, record)) << path;
        }
        auto controller = rig.Make(&manager);
        controller->InitFilterControllers(false);
        controller->RefreshResults(true, false);
        manager.SetBrowserController(std::move(controller));
        auto owned = std::make_unique<ToolbarWrapper>(&manager);
        wrapper = owned.get();
        manager.SetPresetParamWrapper(std::move(owned));
        manager.SetRelativeFolder(rig.root);
        w.mBuilder.mPresetManager = &manager;
    }
    bool Build(bool withFavorite = true, const std::string& element = "browser_toolbar_preset",
               const std::string& attributes = {})
    {
        return w.Build(ToolbarDocument(withFavorite, element, attributes) + SavePopupDocument() +
                       SolvaneTest::MessagePopupDocument());
    }
    // The full strip beside more components, with the document's connections.
    bool BuildWith(const std::string& components, const std::string& actions)
    {
        w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                          ToolbarDocument(true) + components + SavePopupDocument() +
                                          SolvaneTest::MessagePopupDocument() + "</components><actions>" + actions +
                                          "</actions></rootnode>");
        return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
    }
    BrowserToolbarPreset& Bar() { return *w.Get<BrowserToolbarPreset>("Bar"); }
    MessagePopup& Message() { return *w.Get<MessagePopup>("MessagePopup"); }
    PresetSavePopup& SavePopup() { return *w.Get<PresetSavePopup>("PresetSavePopup"); }
    PresetBrowserController& Controller() { return manager.GetBrowserController(); }
    std::string Shown() { return Bar().GetPresetButton()->GetText(); }
    // Loads the named row of the list as the browser does.
    void LoadRow(const std::string& name)
    {
        const auto& rows = Controller().GetModel().GetRows();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].mId.mName == name)
            {
                ASSERT_TRUE(Controller().LoadResultRow(static_cast<int32_t>(i)));
                break;
            }
        }
        ASSERT_EQ(manager.GetCurrentPreset().mId.mName, name);
    }
    std::string FileOf(const std::string& origin, const std::string& bank, const std::string& name)
    {
        return rig.root + "/Solvane V3/" + origin + "/" + bank + "/" + name;
    }
};
}

TEST(BrowserToolbarPreset, QuickStepsShowEachNameAndLoadOnlyTheLast)
{
    ToolbarRig t({{"User", "A"}, {"User", "B"}, {"User", "C"}, {"User", "D"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    EXPECT_EQ(t.Bar().GetPresetLoadDelay(), BrowserToolbarPreset::kDefaultLoadDelayMs);
    EXPECT_EQ(t.Bar().GetPresetFileFilter(), "*");
    t.LoadRow("A");
    t.manager.mLoaded.clear();
    EXPECT_EQ(t.Shown(), "A");

    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        t.Bar().LoadNextPreset();
        shown.push_back(t.Shown());
        EXPECT_TRUE(t.Bar().IsReloadPending());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"B", "C", "D"})) << "each step shows its name at once";
    EXPECT_TRUE(t.manager.mLoaded.empty()) << "nothing loads before the delay ends";
    t.Bar().FireReloadTimer();
    EXPECT_EQ(t.manager.mLoaded, (std::vector<std::string>{"D"}));
    EXPECT_EQ(t.manager.GetCurrentPreset().mId.mName, "D");
    EXPECT_FALSE(t.Bar().IsReloadPending());

    // The last row: Next has nowhere to go and starts no timer; Previous steps back.
    t.Bar().LoadNextPreset();
    EXPECT_FALSE(t.Bar().IsReloadPending());
    EXPECT_EQ(t.Shown(), "D");
    t.Bar().LoadPreviousPreset();
    EXPECT_EQ(t.Shown(), "C");
    t.Bar().FireReloadTimer();
    EXPECT_EQ(t.manager.mLoaded, (std::vector<std::string>{"D", "C"}));

    // While the save popup shows, neither button steps.
    t.SavePopup().setVisible(true);
    t.Bar().LoadNextPreset();
    EXPECT_FALSE(t.Bar().IsReloadPending());
    EXPECT_EQ(t.Shown(), "C");
}

TEST(BrowserToolbarPreset, AnEditAddsTheMarkAndTheHeartLikesTheRow)
{
    ToolbarRig t({{"User", "A"}, {"User", "B"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("B");
    std::vector<std::string> names;
    boost::signals2::scoped_connection named = [&] {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(t.Bar().GetSignal("ChangeCurrentPresetName", record));
        return boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(record.mHandle)
            ->connect([&](const std::string& text) { names.push_back(text); });
    }();
    t.manager.NotifyPartPresetChanged(0, 0, -1);
    EXPECT_EQ(t.Shown(), "B*");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "B*");

    Button& heart = *t.Bar().GetFavoriteButton();
    EXPECT_FALSE(heart.GetToggleState());
    heart.SetToggleState(true);
    t.Bar().onSmartComponentClicked(&heart, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                                             {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &heart, &heart,
                                                             juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE(t.manager.GetCurrentPreset().mId.mIsFavorite);
    EXPECT_EQ(t.rig.One("SELECT favorite FROM Preset_Id WHERE name = 'B'"), "1");
}

TEST(BrowserToolbarPreset, SaveWritesOverAUserPresetAndAsksForANameOtherwise)
{
    ToolbarRig t({{"User", "Mine1"}, {"Factory", "Fact"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    int done = 0;
    boost::signals2::scoped_connection saved = [&] {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(t.Bar().GetSignal("SaveDone", record));
        return boost::any_cast<boost::signals2::signal<void()>*>(record.mHandle)->connect([&] { ++done; });
    }();

    // A user preset: written at once with the live value and a fresh save time.
    t.LoadRow("Mine1");
    t.wrapper->mTune = 0.875f;
    t.manager.NotifyPartPresetChanged(0, 0, -1);
    t.Bar().SavePreset(false, 0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.SavePopup().isVisible());
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(t.FileOf("User", "Mine", "Mine1"), written, 0));
    EXPECT_FLOAT_EQ(written.mValues["Tune"], 0.875f);
    EXPECT_GT(written.mId.mLastSaveTime, 0u);
    EXPECT_EQ(t.Shown(), "Mine1") << "saved: no mark";

    // Each of these goes to the save popup and writes nothing.
    struct Case
    {
        const char* mWhat;
        std::string mName, mPack;
        bool mFactory, mSaveAs;
    };
    const std::vector<Case> cases = {
        {"a factory preset", "Fact", "Factory", true, false},
        {"a name with a separator", "../x", "Mine", false, false},
        {"a bank with a separator", "x", "../../Mine", false, false},
        {"a reserved name", "com1", "Mine", false, false},
        {"save as", "Mine1", "Mine", false, true},
    };
    for (const Case& c : cases)
    {
        const auto before = t.rig.Files();
        t.SavePopup().setVisible(false);
        t.manager.mCurrentPreset.mId.mName = c.mName;
        t.manager.mCurrentPreset.mId.mPack = c.mPack;
        t.manager.mCurrentPreset.mId.mIsFactory = c.mFactory;
        t.manager.mCurrentPreset.mId.mPlaylistPreset = 0;
        t.Bar().SavePreset(c.mSaveAs, 0);
        EXPECT_TRUE(t.SavePopup().isVisible()) << c.mWhat;
        EXPECT_EQ(t.SavePopup().GetNameEditor()->GetText(), c.mName) << c.mWhat;
        EXPECT_EQ(t.rig.Files(), before) << c.mWhat;
        EXPECT_EQ(done, 1) << c.mWhat;
    }
}

// Every save, direct or through the popup, whole or a part, is counted with the fields of the
// current preset's identity.
TEST(BrowserToolbarPreset, EverySaveIsCountedWithTheIdentitysFields)
{
    ToolbarRig t({{"User", "Mine1:Bass"}, {"Factory", "F1"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    const std::string instrument(Preset::InstrumentTable::GetInstrumentDisplayName(6));
    ASSERT_FALSE(instrument.empty());
    t.LoadRow("Mine1");
    // Direct saves first; the last two go to the save popup, a factory preset's because it may
    // not be written over.
    const struct
    {
        const char* name;
        bool factory;
        bool saveAs;
        uint32_t part;
        const char* action;
        const char* type;
    } cases[] = {
        {"Mine1", false, false, 0, "Save As", "Bass"},
        {"Mine1", false, false, 2, "Save As Part", "Bass"},
        {"Mine1", false, true, 0, "Save As", "Bass"},
        {"Fact", true, false, 0, "Save As", "Keys"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.action << " save-as " << c.saveAs);
        t.manager.mCurrentPreset.mId.mName = c.name;
        t.manager.mCurrentPreset.mId.mType = c.type;
        t.manager.mCurrentPreset.mId.mIsFactory = c.factory;
        t.manager.mUsage.clear();
        t.Bar().SavePreset(c.saveAs, c.part);
        ASSERT_EQ(t.manager.mUsage.size(), 1u);
        const CountingManager::Usage& usage = t.manager.mUsage.front();
        EXPECT_EQ(usage.mCategory, "Preset");
        EXPECT_EQ(usage.mAction, c.action);
        EXPECT_EQ(usage.mCount, 1);
        EXPECT_EQ(usage.mFields, (std::map<std::string, std::string>{
                                     {"instrument_name", instrument}, {"preset_name", c.name}, {"type_name", c.type}}));
        EXPECT_EQ(t.SavePopup().isVisible(), c.saveAs || c.factory);
    }
}

TEST(BrowserToolbarPreset, LoadErrorsAndDeletionsSayWhatHappened)
{
    ToolbarRig t({{"User", "Keep"}, {"User", "Gone"}, {"Factory", "Fact"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.w.ShowWindow();
    ASSERT_TRUE(t.Bar().isShowing());
    t.Bar().OnPresetLoadRequested(2);
    EXPECT_EQ(t.Message().GetTitle(), "Error");
    EXPECT_EQ(t.Message().GetMessage(),
              "This preset can't be opened in this version of Solvane V3.\nPlease update to the latest version.");
    t.Message().Reset();
    t.Bar().OnPresetLoadRequested(1);
    EXPECT_EQ(t.Message().GetMessage(), "The preset can't be found.");
    t.Message().Reset();
    t.Bar().setVisible(false);
    t.Bar().OnPresetLoadRequested(2);
    EXPECT_EQ(t.Message().GetMessage(), "") << "hidden: nothing shows";
    t.Bar().setVisible(true);

    const std::string gone = t.FileOf("User", "Mine", "Gone");
    struct Case
    {
        const char* mWhat;
        std::string mName, mPack;
        bool mFactory;
        std::string mMessage;
        bool mDeletes;
    };
    const std::vector<Case> cases = {
        {"factory", "Fact", "Factory", true, "You are not allowed to delete the selected preset", false},
        {"no file of its own", "Elsewhere", "Mine", false,
         "The preset Elsewhere has no file of its own: nothing was deleted.", false},
        {"a user preset", "Gone", "Mine", false, "Are you sure you want to delete preset Gone?", true},
    };
    for (const Case& c : cases)
    {
        const auto before = t.rig.Files();
        t.manager.mCurrentPreset.mId.mName = c.mName;
        t.manager.mCurrentPreset.mId.mPack = c.mPack;
        t.manager.mCurrentPreset.mId.mIsFactory = c.mFactory;
        t.manager.mCurrentPreset.mId.mInstrumentId = 6;
        t.Bar().DeleteDisplayedPreset();
        EXPECT_EQ(t.Message().GetTitle(), "Delete Presets") << c.mWhat;
        EXPECT_EQ(t.Message().GetMessage(), c.mMessage) << c.mWhat;
        EXPECT_TRUE(t.Message().isVisible()) << c.mWhat;
        t.Message().GetButton(0)->SetToggleState(false);
        // The first button is "Ok" in every case.
        EXPECT_EQ(t.Message().GetButton(0)->GetText(), "Ok") << c.mWhat;
        EXPECT_EQ(t.Message().GetButton(1)->isVisible(), c.mDeletes) << c.mWhat << ": Cancel only when it asks";
        t.w.Click(t.Message().GetButton(0)->getBounds().getCentre().toFloat() +
                  t.Message().getPosition().toFloat());
        EXPECT_EQ(std::filesystem::exists(gone), !c.mDeletes || c.mName != "Gone") << c.mWhat;
        if (!c.mDeletes)
        {
            EXPECT_EQ(t.rig.Files(), before) << c.mWhat;
        }
    }
    EXPECT_EQ(t.rig.One("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Gone'"), "0");
    EXPECT_TRUE(std::filesystem::exists(t.FileOf("User", "Mine", "Keep")));
}

TEST(BrowserToolbarPreset, ALongNameIsCutBetweenCharacters)
{
    ToolbarRig t({{std::string("User"), std::string("A")}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.manager.SetCurrentPresetModified(true);
    EXPECT_EQ(t.Bar().FitPresetNameToWidth("Short"), "Short*");
    EXPECT_EQ(t.Bar().FitPresetNameToWidth(""), "");
    // Three-byte characters after 0 to 29 narrow ones, so that the space left at the cut takes
    // many values: a cut counted in bytes keeps a character's first byte for some of them.
    std::vector<std::string> names{std::string(40, 'W'), std::string("\xC3\xA9t\xC3\xA9 ") + std::string(30, 'W')};
    for (int shift = 0; shift < 30; ++shift)
    {
        std::string s(static_cast<size_t>(shift), 'i');
        for (int i = 0; i < 40; ++i)
            s += "\xE2\x82\xAC"; // the euro sign
        names.push_back(s);
    }
    for (const std::string& name : names)
    {
        const std::string fitted = t.Bar().FitPresetNameToWidth(name);
        ASSERT_GE(fitted.size(), 4u) << name;
        EXPECT_EQ(fitted.substr(fitted.size() - 4), "...*") << name;
        EXPECT_LT(fitted.size(), name.size()) << name;
        const juce::String text = juce::String::fromUTF8(fitted.c_str(), static_cast<int>(fitted.size()));
        EXPECT_EQ(text.toStdString(), fitted) << "whole characters only: " << name;
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(fitted.c_str(), static_cast<int>(fitted.size()))) << name;
        const juce::String kept = text.dropLastCharacters(4);
        EXPECT_TRUE(juce::String::fromUTF8(name.c_str()).startsWith(kept)) << name;
        EXPECT_LE(std::ceil(t.Bar().GetPresetButton()->GetCurrentFont().getStringWidthFloat(text)),
                  t.Bar().GetPresetButton()->getWidth())
            << name;
    }
    // Room for one euro sign and the suffix, and a little more, never for two signs: the cut
    // keeps one whole sign, never the first bytes of the second.
    Button& button = *t.Bar().GetPresetButton();
    const juce::Font font = button.GetCurrentFont();
    const std::string euro = "\xE2\x82\xAC";
    const int one = static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8((euro + "...*").c_str()))));
    const int two =
        static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8((euro + euro + "...*").c_str()))));
    ASSERT_LT(one, two);
    for (int width = one; width < two; ++width)
    {
        button.setSize(width, button.getHeight());
        EXPECT_EQ(t.Bar().FitPresetNameToWidth(euro + euro + euro + euro), euro + "...*") << width << " px";
    }
}

TEST(BrowserToolbarPreset, AMissingButtonStopsTheBuild)
{
    ToolbarRig t({{std::string("User"), std::string("A")}});
    EXPECT_FALSE(t.Build(false));
    EXPECT_NE(t.w.mBuilder.GetErrorText().find("Missing at least one mandatory button"), std::string::npos)
        << t.w.mBuilder.GetErrorText();
}

TEST(BrowserToolbarPreset, ToolWindowsTakeTheirShareOfTheUserArea)
{
    struct Case
    {
        int mWidth, mHeight;
        juce::Rectangle<int> mSoundDesign, mTutoEditor;
    };
    for (const Case& c : {Case{1920, 1040, {600, 65, 720, 910}, {240, 65, 1440, 832}},
                          Case{1366, 728, {427, 46, 512, 637}, {171, 46, 1024, 582}}})
    {
        EXPECT_EQ(BrowserToolbarPreset::SoundDesignWindowBounds(c.mWidth, c.mHeight), c.mSoundDesign) << c.mWidth;
        EXPECT_EQ(BrowserToolbarPreset::TutoEditorWindowBounds(c.mWidth, c.mHeight), c.mTutoEditor) << c.mWidth;
    }
}

// "Export bank" of a bank's menu: the save dialog proposes the instrument, the bank and the
// minute in the last folder; the archive holds the bank's user presets; a cancelled dialog
// writes nothing and a failed write says so.
TEST(BrowserToolbarPreset, ABankIsExportedToTheArchiveTheDialogNames)
{
    ToolbarRig t({{"User", "Mine1"}, {"User", "Mine2"}, {"Factory", "Fact"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Mine1");
    const std::filesystem::path out = t.rig.temp.Path() / "exports";
    std::filesystem::create_directories(out);
    t.Bar().SetLastFolder(juce::File(out.string()));

    std::tm minute{};
    minute.tm_year = 2026 - 1900;
    minute.tm_mon = 0;
    minute.tm_mday = 31;
    minute.tm_hour = 14;
    minute.tm_min = 5;
    minute.tm_isdst = -1;
    EXPECT_EQ(BrowserToolbarPreset::ExportDateText(std::mktime(&minute)), "20260131_14h05");

    struct Asked
    {
        std::string mTitle, mPattern;
        juce::File mProposed;
    };
    std::vector<Asked> asked;
    juce::File answer;
    t.Bar().SetSaveChooser([&](const std::string& title, const juce::File& proposed, const std::string& pattern,
                               std::function<void(const juce::File&)> done) {
        asked.push_back({title, pattern, proposed});
        // While the dialog is open the popup says the export waits for it.
        EXPECT_EQ(t.Message().GetTitle(), "Export Bank");
        EXPECT_EQ(t.Message().GetMessage(), "Exporting, please wait . . .");
        done(answer);
    });

    // Cancelled: nothing written, the popup closed, the folder kept.
    t.Bar().ExportBank("Mine");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mTitle, "Export Bank User/Mine");
    EXPECT_EQ(asked[0].mPattern, t.Bar().GetPresetFileFilter());
    EXPECT_EQ(asked[0].mProposed.getParentDirectory().getFullPathName().toStdString(), out.string());
    const std::string proposed = asked[0].mProposed.getFileName().toStdString();
    const std::string head =
        Preset::InstrumentTable::GetInstrumentNameById(Preset::InstrumentTable::kOwnInstrumentId) + "_Bank_Mine_";
    EXPECT_EQ(proposed.rfind(head, 0), 0u) << proposed;
    EXPECT_EQ(proposed.size(), head.size() + std::string("20260131_14h05").size()) << proposed;
    EXPECT_FALSE(t.Message().isVisible());
    EXPECT_TRUE(std::filesystem::is_empty(out));

    // Chosen: the archive holds the bank's two user presets, and its folder is the next start.
    const std::filesystem::path elsewhere = t.rig.temp.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    answer = juce::File((elsewhere / "mine.bank").string());
    t.Bar().ExportBank("Mine");
    ASSERT_TRUE(std::filesystem::exists(elsewhere / "mine.bank"));
    EXPECT_FALSE(t.Message().isVisible());
    EXPECT_EQ(t.Bar().GetLastFolder().getFullPathName().toStdString(), elsewhere.string());
    std::vector<PresetData> back;
    ASSERT_TRUE(t.manager.ImportBundle((elsewhere / "mine.bank").string(), back));
    std::vector<std::string> names;
    for (const PresetData& record : back)
        names.push_back(record.mId.mName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Mine1", "Mine2"}));

    // A place that cannot be written: the popup says the bank was not exported.
    answer = juce::File((t.rig.temp.Path() / "no such folder" / "x.bank").string());
    t.Bar().ExportBank("Mine");
    EXPECT_TRUE(t.Message().isVisible());
    EXPECT_EQ(t.Message().GetTitle(), "Error");
    EXPECT_EQ(t.Message().GetMessage(), "An error occured while exporting the bank.");
}

namespace
{
// The ids of the named entries anywhere in the menu, 0 for one not found.
int IdOf(const PresetMenuItem& menu, const std::string& text)
{
    for (const PresetMenuItem& item : menu.mChildren)
    {
        if (item.mKind == PresetMenuItem::kItem && item.mText == text)
            return item.mId;
        if (item.mKind == PresetMenuItem::kSubMenu)
            if (const int id = IdOf(item, text); id != 0)
                return id;
    }
    return 0;
}

const PresetMenuItem* ItemOf(const PresetMenuItem& menu, const std::string& text)
{
    for (const PresetMenuItem& item : menu.mChildren)
    {
        if (item.mKind == PresetMenuItem::kItem && item.mText == text)
            return &item;
        if (item.mKind == PresetMenuItem::kSubMenu)
            if (const PresetMenuItem* found = ItemOf(item, text))
                return found;
    }
    return nullptr;
}

std::vector<int> IdsOf(const PresetMenuItem& menu)
{
    std::vector<int> ids;
    for (const PresetMenuItem& item : menu.mChildren)
        if (item.mKind == PresetMenuItem::kItem)
            ids.push_back(item.mId);
    return ids;
}

// A custom item after the built-in ones, to see the first free id the menu hands on.
class CustomToolbar : public BrowserToolbarPreset
{
public:
    using BrowserToolbarPreset::BrowserToolbarPreset;
    void AddCustomMenuItems(int firstFreeId, PresetMenuItem& menu) override
    {
        mFirstFree = firstFreeId;
        menu.mChildren.push_back(PresetMenuItem::Item("Custom", firstFreeId));
    }
    void HandleCustomMenuItem(int firstFreeId, int result) override { mHandled.push_back(result - firstFreeId); }
    int mFirstFree = -1;
    std::vector<int> mHandled;
};
}

// The main menu's ids follow its banks and the builder's resolutions: the help pages and the
// custom items come after both, a bank's id exports that bank, a help entry opens its page
// (none without an address), and "Save Preset" is refused to a factory preset outside sound
// design mode.
TEST(BrowserToolbarPreset, TheMainMenuNumbersItsBanksResolutionsAndHelpPages)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> presets;
        std::vector<std::string> banks;
        std::vector<int> resolutionIds;
        int manual, faq;
    };
    const Case cases[] = {
        {"two user banks", {{"User/Alpha", "A1"}, {"User/Beta", "B1"}, {"Factory", "F1"}}, {"Alpha", "Beta"}, {20, 21, 22}, 23, 24},
        {"no user bank", {{"Factory", "F1"}, {"Factory", "F2"}}, {}, {18, 19, 20}, 21, 22},
    };
    for (const Case& c : cases)
    {
        ToolbarRig t(c.presets);
        ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
        t.w.mBuilder.mContext.mResolutions = {{"60%", "60", 900, 451}, {"80%", "80", 1200, 602}, {"100%", "100", 1500, 752}};
        t.w.mBuilder.mContext.mCurrentResolution = "80%";
        t.LoadRow("F1");
        BrowserToolbarPreset& bar = t.Bar();
        const PresetMenuItem menu = bar.BuildMainMenu();
        EXPECT_EQ(bar.GetMenuBanks(), c.banks) << c.what;
        const PresetMenuItem* exports = menu.FindSubMenu("Export");
        ASSERT_NE(exports, nullptr) << c.what;
        const PresetMenuItem* bankMenu = exports->FindSubMenu("Export Bank");
        ASSERT_NE(bankMenu, nullptr) << c.what;
        EXPECT_EQ(bankMenu->GetTexts(), c.banks) << c.what;
        std::vector<int> bankIds;
        for (std::size_t i = 0; i < c.banks.size(); ++i)
            bankIds.push_back(BrowserToolbarPreset::kMenuFirstBank + static_cast<int>(i));
        EXPECT_EQ(IdsOf(*bankMenu), bankIds) << c.what;
        const PresetMenuItem* resize = menu.FindSubMenu("Resize Window");
        ASSERT_NE(resize, nullptr) << c.what;
        EXPECT_EQ(resize->GetTexts(), (std::vector<std::string>{"Zoom Out", "Zoom In", "60%", "80%", "100%"})) << c.what;
        std::vector<int> expected{BrowserToolbarPreset::kMenuZoomOut, BrowserToolbarPreset::kMenuZoomIn};
        expected.insert(expected.end(), c.resolutionIds.begin(), c.resolutionIds.end());
        EXPECT_EQ(IdsOf(*resize), expected) << c.what;
        EXPECT_TRUE(ItemOf(menu, "80%")->mTicked) << c.what;
        EXPECT_FALSE(ItemOf(menu, "60%")->mTicked) << c.what;
        EXPECT_EQ(IdOf(menu, "User Manual"), c.manual) << c.what;
        EXPECT_EQ(IdOf(menu, "FAQ"), c.faq) << c.what;
        EXPECT_EQ(bar.GetFirstCustomMenuId(), c.faq + 1) << c.what;
        // No address: the help entries show, disabled, and choosing one opens nothing.
        EXPECT_FALSE(ItemOf(menu, "User Manual")->mEnabled) << c.what;
        std::vector<std::string> opened;
        bar.SetUrlOpener([&](const std::string& address) { opened.push_back(address); });
        bar.ApplyMainMenuResult(c.manual);
        EXPECT_TRUE(opened.empty()) << c.what;
        // A factory preset: "Save Preset" shows, refused; "Audio Midi Settings" waits for its slot.
        ASSERT_NE(ItemOf(menu, "Save Preset"), nullptr) << c.what;
        EXPECT_FALSE(ItemOf(menu, "Save Preset")->mEnabled) << c.what;
        EXPECT_EQ(IdOf(menu, "Audio Midi Settings"), 0) << c.what;
        EXPECT_EQ(IdOf(menu, "Sound Designer Mode "), 0) << c.what;
    }

    ToolbarRig t({{"User/Alpha", "A1"}, {"User/Beta", "B1"}, {"Factory", "F1"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.w.mBuilder.mContext.mResolutions = {{"60%", "60", 900, 451}, {"80%", "80", 1200, 602}, {"100%", "100", 1500, 752}};
    t.LoadRow("F1");
    BrowserToolbarPreset& bar = t.Bar();
    bar.SetHelpAddress("https://pages.example/solvane");
    std::vector<std::string> opened;
    bar.SetUrlOpener([&](const std::string& address) { opened.push_back(address); });
    PresetMenuItem menu = bar.BuildMainMenu();
    EXPECT_TRUE(ItemOf(menu, "User Manual")->mEnabled);
    bar.ApplyMainMenuResult(23);
    bar.ApplyMainMenuResult(24);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://pages.example/solvane/resources", "https://pages.example/solvane/faq"}));

    // The second bank's id exports that bank.
    std::vector<std::string> titles;
    bar.SetSaveChooser([&](const std::string& title, const juce::File&, const std::string&,
                           std::function<void(const juce::File&)> done) {
        titles.push_back(title);
        done(juce::File());
    });
    bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuFirstBank + 1);
    bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuExportPreset);
    EXPECT_EQ(titles, (std::vector<std::string>{"Export Bank Factory/Beta", "Export Preset Factory/Factory/F1"}));

    // Sound design mode: every bank, "Save (SD)" allowed, the mode's own entry.
    t.manager.mSoundDesign = true;
    t.manager.mOption = true;
    menu = bar.BuildMainMenu();
    EXPECT_EQ(bar.GetMenuBanks(), (std::vector<std::string>{"Alpha", "Beta", "Factory"}));
    ASSERT_NE(ItemOf(menu, "Save (SD)"), nullptr);
    EXPECT_TRUE(ItemOf(menu, "Save (SD)")->mEnabled);
    EXPECT_EQ(IdOf(menu, "Sound Designer Mode "), BrowserToolbarPreset::kMenuSoundDesignMode);
    EXPECT_EQ(IdOf(menu, "User Manual"), 24) << "three banks and three resolutions";
}

// The zoom entries name their keys in the standalone application and in hosts of family 1 only;
// their ids stay.
TEST(BrowserToolbarPreset, TheZoomEntriesNameTheirKeysWhereTheHostPassesThem)
{
    const struct
    {
        bool standalone;
        int32_t family;
        bool named;
    } cases[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}, {false, 4, false}, {true, 4, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "standalone " << c.standalone << ", family " << c.family);
        ToolbarRig t({{"Factory", "F1"}, {"User", "U1"}});
        t.w.mBuilder.SetStandaloneHost(c.standalone);
        t.w.mBuilder.SetHostFamily(c.family);
        ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
        const PresetMenuItem menu = t.Bar().BuildMainMenu();
        const PresetMenuItem* resize = menu.FindSubMenu("Resize Window");
        ASSERT_NE(resize, nullptr);
        const std::vector<std::string> texts = resize->GetTexts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], c.named ? "Zoom Out (Ctrl -)" : "Zoom Out");
        EXPECT_EQ(texts[1], c.named ? "Zoom In (Ctrl +)" : "Zoom In");
        EXPECT_EQ(IdOf(menu, texts[0]), BrowserToolbarPreset::kMenuZoomOut);
        EXPECT_EQ(IdOf(menu, texts[1]), BrowserToolbarPreset::kMenuZoomIn);
    }
}

// "Open Sound Design Window " shows with the sound design option on or in the validator mode,
// and opens the window on the main display's user area; a second replaces the first, and its
// close button deletes it.
TEST(BrowserToolbarPreset, TheSoundDesignEntryNeedsAModeAndOpensOneWindow)
{
    ToolbarRig t({{std::string("User/Alpha"), std::string("A1")}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    BrowserToolbarPreset& bar = t.Bar();
    struct Case
    {
        bool available, option, validator, shown;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, true, false, true}, Case{true, false, false, false},
                          Case{false, false, true, true}})
    {
        t.manager.mSoundDesign = c.available;
        t.manager.mOption = c.option;
        t.manager.mValidator = c.validator;
        EXPECT_EQ(IdOf(bar.BuildMainMenu(), "Open Sound Design Window "),
                  c.shown ? BrowserToolbarPreset::kMenuSoundDesignWindow : 0)
            << c.available << c.option << c.validator;
    }
    EXPECT_EQ(BrowserToolbarPreset::kMenuSoundDesignWindow, 12);

    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(main, nullptr);
    bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuSoundDesignWindow);
    SoundDesignManager::SoundDesignerWindow* first = bar.GetSoundDesignWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isUsingNativeTitleBar());
    EXPECT_TRUE(first->isAlwaysOnTop());
    EXPECT_EQ(first->getBounds(),
              BrowserToolbarPreset::SoundDesignWindowBounds(main->userArea.getWidth(), main->userArea.getHeight()));
    juce::Component::SafePointer<juce::Component> firstAlive(first);
    bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuSoundDesignWindow);
    EXPECT_EQ(firstAlive.getComponent(), nullptr) << "the earlier window was deleted";
    SoundDesignManager::SoundDesignerWindow* second = bar.GetSoundDesignWindow();
    ASSERT_NE(second, nullptr);
    juce::Component::SafePointer<juce::Component> secondAlive(second);
    second->closeButtonPressed();
    EXPECT_EQ(bar.GetSoundDesignWindow(), nullptr);
    EXPECT_EQ(secondAlive.getComponent(), nullptr);

    // In the maker's standalone application the window need not stay above a host's, and the
    // strip tells the document so once the editor is built.
    for (const bool application : {false, true})
    {
        SCOPED_TRACE(application ? "standalone" : "in a host");
        ToolbarRig host({{std::string("User/Alpha"), std::string("A1")}});
        host.w.mBuilder.SetStandaloneHost(application);
        ASSERT_TRUE(host.Build()) << host.w.mBuilder.GetErrorText();
        std::vector<int> told;
        boost::signals2::scoped_connection standalone = [&] {
            DeclarativeUI::SignalSlotRecord record;
            EXPECT_TRUE(host.Bar().GetSignal("IsStandalone", record));
            return boost::any_cast<boost::signals2::signal<void(int)>*>(record.mHandle)
                ->connect([&](int value) { told.push_back(value); });
        }();
        host.Bar().InitAfterAllGUILoaded();
        EXPECT_EQ(told, std::vector<int>{application ? 1 : 0});
        host.Bar().OpenSoundDesignWindow();
        ASSERT_NE(host.Bar().GetSoundDesignWindow(), nullptr);
        EXPECT_EQ(host.Bar().GetSoundDesignWindow()->isAlwaysOnTop(), !application);
    }
}

// "Open Tuto Editor Window " shows while the tutorial editor's mode file exists; without the
// document's tutorial player it opens nothing (the hosted test opens it in the shipped editor).
TEST(BrowserToolbarPreset, TheTutoEditorEntryNeedsItsModeFileAndThePlayer)
{
    ToolbarRig t({{std::string("User/Alpha"), std::string("A1")}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    BrowserToolbarPreset& bar = t.Bar();
    SolvaneTest::TempDir data;
    SolvaneTest::ScopedEnv home("XDG_DATA_HOME", data.Path().string());
    EXPECT_EQ(IdOf(bar.BuildMainMenu(), "Open Tuto Editor Window "), 0) << "without the mode file";
    SolvaneTest::WriteBytes(data / "Velmora/tutoeditormode.txt", "");
    EXPECT_EQ(IdOf(bar.BuildMainMenu(), "Open Tuto Editor Window "), BrowserToolbarPreset::kMenuTutoEditorWindow);
    EXPECT_EQ(BrowserToolbarPreset::kMenuTutoEditorWindow, 13);
    ASSERT_EQ(t.w.mBuilder.GetTutorialAction(), nullptr);
    bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuTutoEditorWindow);
    EXPECT_EQ(bar.GetTutoEditorWindow(), nullptr) << "nothing to edit without the player";
    EXPECT_EQ(t.w.mBuilder.GetGlobalComponentListener(), nullptr);
}

// The custom items start at the first id after the help pages and reach the subclass's handler.
TEST(BrowserToolbarPreset, CustomMenuItemsTakeTheFirstFreeId)
{
    ToolbarRig t({{"User/Alpha", "A1"}, {"User/Beta", "B1"}});
    const std::string document =
        "<browser_toolbar_preset title=\"Bar\" x=\"0\" y=\"0\" w=\"400\" h=\"24\"><button title=\"Toolbar_Preset_Previous\" "
        "x=\"0\" y=\"0\" w=\"24\" h=\"24\"/><button title=\"Toolbar_Preset_Preset\" x=\"30\" y=\"0\" w=\"160\" h=\"24\"/>"
        "<button title=\"Toolbar_Preset_Next\" x=\"200\" y=\"0\" w=\"24\" h=\"24\"/><button title=\"Toolbar_Preset_Favorite\" "
        "x=\"230\" y=\"0\" w=\"24\" h=\"24\"/><button title=\"Toolbar_Settings_Button\" x=\"260\" y=\"0\" w=\"24\" h=\"24\"/>"
        "</browser_toolbar_preset>";
    ASSERT_TRUE(t.w.Build(document + SavePopupDocument() + SolvaneTest::MessagePopupDocument())) << t.w.mBuilder.GetErrorText();
    CustomToolbar custom("Custom", &t.manager, "", 0);
    t.w.mBuilder.mContext.mResolutions = {{"60%", "60", 900, 451}, {"80%", "80", 1200, 602}, {"100%", "100", 1500, 752}};
    // Without its builder the toolbar lists no resolution: 2 banks, so the help pages are 20 and 21.
    const PresetMenuItem menu = custom.BuildMainMenu();
    EXPECT_EQ(custom.mFirstFree, 22);
    EXPECT_EQ(IdOf(menu, "Custom"), 22);
    custom.ApplyMainMenuResult(22);
    custom.ApplyMainMenuResult(0);
    EXPECT_EQ(custom.mHandled, (std::vector<int>{0}));
}

// The actions menu: a factory preset can only be saved under a new name; a user preset can be
// saved and deleted, and "Delete Preset" asks the document (which asks the user first).
TEST(BrowserToolbarPreset, TheActionsMenuOffersWhatThePresetAllows)
{
    ToolbarRig t({{"User", "Mine1"}, {"Factory", "Fact"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Fact");
    EXPECT_EQ(t.Bar().BuildPresetActionsMenu().GetTexts(), (std::vector<std::string>{"Save As"}));
    t.manager.mSoundDesign = true;
    t.manager.mOption = true;
    EXPECT_EQ(t.Bar().BuildPresetActionsMenu().GetTexts(), (std::vector<std::string>{"Save", "Save As", "Delete Preset"}));
    t.manager.mSoundDesign = false;
    t.manager.mOption = false;
    t.LoadRow("Mine1");
    const PresetMenuItem menu = t.Bar().BuildPresetActionsMenu();
    EXPECT_EQ(menu.GetTexts(), (std::vector<std::string>{"Save", "Save As", "Delete Preset"}));
    EXPECT_EQ(IdsOf(menu), (std::vector<int>{1, 2, 5}));

    int deletes = 0;
    boost::signals2::scoped_connection deleted = [&] {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(t.Bar().GetSignal("DeletePreset", record));
        return boost::any_cast<boost::signals2::signal<void()>*>(record.mHandle)->connect([&] { ++deletes; });
    }();
    t.Bar().ApplyPresetActionsResult(BrowserToolbarPreset::kActionDelete);
    EXPECT_EQ(deletes, 1);
    // Through the document's connection, the deletion asks before anything goes.
    t.Bar().DeleteDisplayedPreset();
    EXPECT_TRUE(t.Message().isVisible());
    EXPECT_EQ(t.Message().GetMessage(), "Are you sure you want to delete preset Mine1?");
    EXPECT_TRUE(std::filesystem::exists(t.FileOf("User", "Mine", "Mine1")));
}

// A strip without a save popup (a part's strip) saves where it would have asked for a name:
// over the user's own file, or as a user copy of a factory preset; a name the popup would refuse
// is still never written.
TEST(BrowserToolbarPreset, WithoutASavePopupASaveThatWouldAskWritesAtOnce)
{
    ToolbarRig t({{"User", "Mine1"}, {"Factory", "F1"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    BrowserToolbarPreset part("Part bar", &t.manager, "", 1);
    ASSERT_EQ(part.GetSavePopup(), nullptr);
    const struct
    {
        const char* what;
        const char* row;
        const char* name;
        bool saveAs;
        const char* origin;
        const char* bank;
        bool written;
    } cases[] = {
        {"save as of a user preset", "Mine1", "Mine1", true, "User", "Mine", true},
        {"save of a factory preset", "F1", "F1", false, "User", "Factory", true},
        {"a refused name", "Mine1", "../Mine1", true, "User", "Mine", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        t.LoadRow(c.row);
        t.manager.mCurrentPreset.mId.mName = c.name;
        t.wrapper->mTune = 0.75f;
        const auto before = t.rig.Files();
        part.SavePreset(c.saveAs, 0);
        EXPECT_FALSE(t.SavePopup().isVisible());
        if (!c.written)
        {
            EXPECT_EQ(t.rig.Files(), before);
            continue;
        }
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(t.FileOf(c.origin, c.bank, c.name), written, 0));
        EXPECT_FLOAT_EQ(written.mValues["Tune"], 0.75f);
        EXPECT_FALSE(written.mId.mIsFactory);
        EXPECT_GT(written.mId.mLastSaveTime, 0u);
    }
    PresetData factory;
    ASSERT_TRUE(PresetData::ReadPresetFile(t.FileOf("Factory", "Factory", "F1"), factory, 0));
    EXPECT_FLOAT_EQ(factory.mValues["Tune"], 0.5f) << "the factory file stays as it was";
}

// The strip follows sound design mode as the main menu's "Sound Designer Mode " switches it; the
// marker file alone only offers that entry. With the file there and the mode off, a factory
// preset is the user's to keep: Save asks for a new name, "Save Preset" is refused, the banks are
// the user's, Delete is refused, and a bank's export leaves its factory presets out. With the
// mode on, Save writes the factory preset over and keeps it a factory preset.
TEST(BrowserToolbarPreset, TheStripFollowsTheSoundDesignModeTheMenuSwitches)
{
    const struct
    {
        bool file, switchedOn;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "marker file " << c.file << ", mode switched on " << c.switchedOn);
        ToolbarRig t({{"User/Alpha", "A1"}, {"Factory/Alpha", "FA"}, {"Factory", "F1"}});
        ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
        BrowserToolbarPreset& bar = t.Bar();
        t.manager.mSoundDesign = c.file;
        if (c.switchedOn)
            bar.ApplyMainMenuResult(BrowserToolbarPreset::kMenuSoundDesignMode);
        ASSERT_EQ(t.manager.GetSoundDesignOption(), c.switchedOn);
        const bool on = c.switchedOn;
        t.LoadRow("F1");

        PresetMenuItem menu = bar.BuildMainMenu();
        EXPECT_EQ(IdOf(menu, "Sound Designer Mode "), c.file ? BrowserToolbarPreset::kMenuSoundDesignMode : 0);
        if (c.file)
        {
            EXPECT_EQ(ItemOf(menu, "Sound Designer Mode ")->mTicked, on);
        }
        const PresetMenuItem* save = ItemOf(menu, on ? "Save (SD)" : "Save Preset");
        EXPECT_NE(save, nullptr);
        EXPECT_TRUE(save == nullptr || save->mEnabled == on);
        EXPECT_EQ(ItemOf(menu, on ? "Save Preset" : "Save (SD)"), nullptr);
        EXPECT_EQ(bar.GetMenuBanks(), on ? (std::vector<std::string>{"Alpha", "Factory"}) : std::vector<std::string>{"Alpha"});
        EXPECT_EQ(bar.BuildPresetActionsMenu().GetTexts(),
                  on ? (std::vector<std::string>{"Save", "Save As", "Delete Preset"}) : std::vector<std::string>{"Save As"});

        const std::string f1 = t.FileOf("Factory", "Factory", "F1");
        t.Bar().DeleteDisplayedPreset();
        EXPECT_EQ(t.Message().GetMessage(), on ? "Are you sure you want to delete preset F1?"
                                               : "You are not allowed to delete the selected preset");
        t.Message().Close("");
        EXPECT_TRUE(std::filesystem::exists(f1));

        // Save (not Save As) of the factory preset, with a live edit.
        const auto before = t.rig.Files();
        t.wrapper->mTune = 0.25f;
        t.SavePopup().setVisible(false);
        bar.SavePreset(false, 0);
        EXPECT_EQ(t.SavePopup().isVisible(), !on);
        EXPECT_FALSE(std::filesystem::exists(t.FileOf("User", "Factory", "F1"))) << "no user copy";
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(f1, written, 0));
        EXPECT_TRUE(written.mId.mIsFactory);
        EXPECT_FLOAT_EQ(written.mValues["Tune"], on ? 0.25f : 0.5f);
        if (!on)
        {
            EXPECT_EQ(t.rig.Files(), before) << "nothing written";
        }

        // The bank's export: its factory preset only in the mode.
        const std::filesystem::path archive = t.rig.temp.Path() / "alpha.bank";
        bar.SetSaveChooser([&](const std::string&, const juce::File&, const std::string&,
                               std::function<void(const juce::File&)> done) { done(juce::File(archive.string())); });
        bar.ExportBank("Alpha");
        std::vector<PresetData> back;
        ASSERT_TRUE(t.manager.ImportBundle(archive.string(), back));
        std::vector<std::string> names;
        for (const PresetData& record : back)
            names.push_back(record.mId.mName);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, on ? (std::vector<std::string>{"A1", "FA"}) : std::vector<std::string>{"A1"});
    }
}

// "Add Preset To Playlist" waits for a current project the project manager lists and for a
// playlist; it adds the preset as edited, not as its file holds it, at the end of the last
// playlist, and makes an untitled one first when there is none.
TEST(BrowserToolbarPreset, TheCurrentPresetGoesToTheLastPlaylistAsEdited)
{
    ToolbarRig t({{"User", "Mine1"}, {"User", "Mine2"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Mine1");
    PresetBrowserController& controller = t.Controller();
    const std::string data = (t.rig.temp.Path() / "data").string();
    controller.SetPlaylistController(std::make_unique<PlaylistController>(t.rig.db, &t.manager, &controller, data));
    PlaylistController& playlists = controller.GetPlaylistController();
    const auto offered = [&] { return IdOf(t.Bar().BuildPresetActionsMenu(), "Add Preset To Playlist"); };
    EXPECT_EQ(offered(), 0) << "no project, no playlist";
    ASSERT_TRUE(controller.GetProjectManager().NewProject("Gig"));
    // A new project starts with a song of its own.
    const std::size_t first = playlists.GetPlaylists().size();
    EXPECT_EQ(offered(), first == 0 ? 0 : BrowserToolbarPreset::kActionAddToPlaylist);
    ASSERT_TRUE(playlists.CreatePlaylist("Opener", static_cast<int32_t>(first), false));
    ASSERT_TRUE(playlists.CreatePlaylist("Closer", static_cast<int32_t>(first) + 1, false));
    EXPECT_EQ(offered(), BrowserToolbarPreset::kActionAddToPlaylist);

    SolvaneTest::SignalLog log;
    log.Watch(t.Bar(), "PresetAddedToPlaylist");
    t.wrapper->mTune = 0.25f;
    t.Bar().ApplyPresetActionsResult(BrowserToolbarPreset::kActionAddToPlaylist);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PresetAddedToPlaylist"}));
    ASSERT_EQ(playlists.GetPlaylists().size(), first + 2);
    for (std::size_t i = 0; i + 1 < playlists.GetPlaylists().size(); ++i)
        EXPECT_TRUE(playlists.GetPlaylists()[i].presets.empty()) << i;
    ASSERT_EQ(playlists.GetPlaylists().back().presets.size(), 1u);
    EXPECT_EQ(playlists.GetPlaylists().back().name, "Closer");
    const PlaylistPreset entry = playlists.GetPlaylists().back().presets[0];
    EXPECT_EQ(entry.name, "Mine1");
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(entry.path, copy, 3)) << entry.path;
    EXPECT_FLOAT_EQ(copy.mValues["Tune"], 0.25f) << "the live value, not the file's 0.5";
    PresetData original;
    ASSERT_TRUE(PresetData::ReadPresetFile(t.FileOf("User", "Mine", "Mine1"), original, 3));
    EXPECT_FLOAT_EQ(original.mValues["Tune"], 0.5f) << "the library's file is left as it was";

    // The project's other module emptied: the toolbar makes a playlist of its own.
    std::vector<int32_t> all;
    for (std::size_t i = 0; i < playlists.GetPlaylists().size(); ++i)
        all.push_back(static_cast<int32_t>(i));
    ASSERT_TRUE(playlists.DeletePlaylists(all));
    t.Bar().AddCurrentPresetToPlaylist();
    ASSERT_EQ(playlists.GetPlaylists().size(), 1u);
    EXPECT_EQ(playlists.GetPlaylists()[0].name, "Untitled Song");
    EXPECT_EQ(playlists.GetPlaylists()[0].presets.size(), 1u);
    EXPECT_EQ(log.lines.size(), 2u);
}

// The reduced strip's filter menu: "ALL" 1, the banks from 2, then the types; a choice makes its
// bank or type the only selected value of its filter, clears the other, and is ticked when the
// menu opens again. "Delete current" comes only with "inline-delete" and never touches the
// filters.
TEST(SimpleBrowserToolbarPreset, TheFilterMenuNumbersBanksThenTypesAndTicksTheLastChoice)
{
    for (const char* inlineDelete : {"0", "1"})
    {
        SCOPED_TRACE(inlineDelete);
        ToolbarRig t({{"User/A", "a1:Keys"}, {"User/A", "a2:Lead"}, {"User/B", "b1:Keys"}});
        ASSERT_TRUE(t.Build(true, "simple_browser_toolbar_preset", std::string(" inline-delete=\"") + inlineDelete + "\""))
            << t.w.mBuilder.GetErrorText();
        auto* bar = dynamic_cast<SimpleBrowserToolbarPreset*>(&t.Bar());
        ASSERT_NE(bar, nullptr) << "the element builds the reduced toolbar";
        PresetBrowserController& controller = t.Controller();
        const auto rows = [&] {
            std::vector<std::string> names;
            for (const auto& row : controller.GetModel().GetRows())
                names.push_back(row.mId.mName);
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto ticked = [&](const PresetMenuItem& menu) {
            std::vector<std::string> names;
            for (const char* name : {"ALL", "A", "B", "Keys", "Lead"})
                if (const PresetMenuItem* item = ItemOf(menu, name); item != nullptr && item->mTicked)
                    names.push_back(name);
            return names;
        };
        PresetMenuItem menu = bar->BuildFilterMenu();
        std::vector<std::string> top{"ALL", "Banks", "Types"};
        if (inlineDelete[0] == '1')
            top.push_back("Delete current");
        EXPECT_EQ(menu.GetTexts(), top);
        EXPECT_EQ(menu.FindSubMenu("Banks")->GetTexts(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(menu.FindSubMenu("Types")->GetTexts(), (std::vector<std::string>{"Keys", "Lead"}));
        for (const auto& [name, id] : std::vector<std::pair<std::string, int>>{{"ALL", 1}, {"A", 2}, {"B", 3}, {"Keys", 4}, {"Lead", 5}})
            EXPECT_EQ(IdOf(menu, name), id) << name;
        EXPECT_EQ(ticked(menu), (std::vector<std::string>{"ALL"}));

        struct Step
        {
            int result;
            std::set<std::string> banks, types;
            int mode;
            std::vector<std::string> rows;
            std::vector<std::string> ticked;
        };
        const Step steps[] = {
            {3, {"B"}, {}, SimpleBrowserToolbarPreset::kModeBank, {"b1"}, {"B"}},
            {5, {}, {"Lead"}, SimpleBrowserToolbarPreset::kModeType, {"a2"}, {"Lead"}},
            {0, {}, {"Lead"}, SimpleBrowserToolbarPreset::kModeType, {"a2"}, {"Lead"}},
            {4, {}, {"Keys"}, SimpleBrowserToolbarPreset::kModeType, {"a1", "b1"}, {"Keys"}},
            {2, {"A"}, {}, SimpleBrowserToolbarPreset::kModeBank, {"a1", "a2"}, {"A"}},
            {1, {}, {}, SimpleBrowserToolbarPreset::kModeAll, {"a1", "a2", "b1"}, {"ALL"}},
        };
        for (const Step& step : steps)
        {
            bar->ApplyFilterMenuResult(step.result);
            EXPECT_EQ(controller.GetPacksController().GetSelectedValues(), step.banks) << step.result;
            EXPECT_EQ(controller.GetTypesController().GetSelectedValues(), step.types) << step.result;
            EXPECT_EQ(bar->GetFilterMode(), step.mode) << step.result;
            EXPECT_EQ(rows(), step.rows) << step.result;
            EXPECT_EQ(ticked(bar->BuildFilterMenu()), step.ticked) << step.result;
        }
        if (inlineDelete[0] != '1')
            continue;
        // Deleting the displayed preset asks first; the bank filter stays as it was.
        t.LoadRow("b1");
        bar->ApplyFilterMenuResult(3);
        bar->BuildFilterMenu();
        bar->ApplyFilterMenuResult(SimpleBrowserToolbarPreset::kFilterDeleteCurrent);
        EXPECT_TRUE(t.Message().isVisible());
        EXPECT_EQ(t.Message().GetMessage(), "Are you sure you want to delete preset b1?");
        EXPECT_EQ(controller.GetPacksController().GetSelectedValues(), (std::set<std::string>{"B"}));
        EXPECT_EQ(bar->GetFilterMode(), SimpleBrowserToolbarPreset::kModeBank);
        EXPECT_TRUE(std::filesystem::exists(t.FileOf("User", "B", "b1")));
    }
}

// An export's proposed name: instrument, kind, name and the minute, made one legal file name
// whatever the preset or bank is called; the chooser opens in the last folder, and its answer
// decides the next one.
TEST(BrowserToolbarPreset, APresetExportProposesALegalNameInTheLastFolder)
{
    std::tm minute{};
    minute.tm_year = 2026 - 1900;
    minute.tm_mon = 0;
    minute.tm_mday = 31;
    minute.tm_hour = 14;
    minute.tm_min = 5;
    minute.tm_isdst = -1;
    const std::time_t when = std::mktime(&minute);
    struct Case
    {
        const char* kind;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Preset", "Brass 1", "Solvane V3_Preset_Brass 1_20260131_14h05"},
        {"Bank", "../../etc", "Solvane V3_Bank_.etc_20260131_14h05"},
        {"Preset", "a/b\\c..d", "Solvane V3_Preset_abc.d_20260131_14h05"},
    };
    for (const Case& c : cases)
    {
        const std::string name = BrowserToolbarPreset::MakeExportFileName(c.kind, c.name, when, 6);
        EXPECT_EQ(name, c.expected) << c.name;
        EXPECT_EQ(name.find('/'), std::string::npos) << c.name;
        EXPECT_EQ(name.find(".."), std::string::npos) << c.name;
    }

    ToolbarRig t(std::vector<std::pair<std::string, std::string>>{{"User", "Brass 1"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Brass 1");
    const std::filesystem::path last = t.rig.temp.Path() / "last";
    std::filesystem::create_directories(last);
    t.Bar().SetLastFolder(juce::File(last.string()));
    std::vector<std::string> titles;
    std::vector<juce::File> proposed;
    juce::File answer;
    t.Bar().SetSaveChooser([&](const std::string& title, const juce::File& file, const std::string& pattern,
                               std::function<void(const juce::File&)> done) {
        titles.push_back(title);
        proposed.push_back(file);
        EXPECT_EQ(pattern, t.Bar().GetPresetFileFilter());
        EXPECT_EQ(t.Message().GetTitle(), "Export Preset");
        EXPECT_EQ(t.Message().GetMessage(), "Exporting , please wait . . .");
        EXPECT_TRUE(t.Message().isVisible()) << "the progress message stays up until the chooser answers";
        done(answer);
    });
    // Cancelled: the message goes, the folder stays, nothing is written.
    t.Bar().ExportPreset();
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(titles[0], "Export Preset User/Mine/Brass 1");
    EXPECT_EQ(proposed[0].getParentDirectory().getFullPathName().toStdString(), last.string());
    EXPECT_EQ(proposed[0].getFileName().toStdString().rfind("Solvane V3_Preset_Brass 1_", 0), 0u);
    EXPECT_FALSE(t.Message().isVisible());
    EXPECT_EQ(t.Bar().GetLastFolder().getFullPathName().toStdString(), last.string());
    EXPECT_TRUE(std::filesystem::is_empty(last));

    const std::filesystem::path other = t.rig.temp.Path() / "other";
    std::filesystem::create_directories(other);
    answer = juce::File((other / "brass.preset").string());
    t.Bar().ExportPreset();
    EXPECT_FALSE(t.Message().isVisible());
    EXPECT_EQ(t.Bar().GetLastFolder().getFullPathName().toStdString(), other.string());
    std::vector<PresetData> back;
    ASSERT_TRUE(t.manager.ImportBundle((other / "brass.preset").string(), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].mId.mName, "Brass 1");
    EXPECT_EQ(back[0].mId.mPack, "Mine");
}

// A bank whose preset lost its file: the export leaves it out and says so in the log, instead
// of writing a preset of nothing.
TEST(BrowserToolbarPreset, ABankExportLeavesOutAPresetWithoutItsFile)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ninternal warning\n");
    ToolbarRig t({{"User", "Kept"}, {"User", "Gone"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Kept");
    std::filesystem::remove(t.FileOf("User", "Mine", "Gone"));
    const std::filesystem::path out = t.rig.temp.Path() / "out.bank";
    t.Bar().SetSaveChooser([&](const std::string&, const juce::File&, const std::string&,
                               std::function<void(const juce::File&)> done) { done(juce::File(out.string())); });
    t.Bar().ExportBank("Mine");
    std::vector<PresetData> back;
    ASSERT_TRUE(t.manager.ImportBundle(out.string(), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].mId.mName, "Kept");
    EXPECT_EQ(log.Count("internal", CLog::kError, "Mine/Gone has no readable file"), 1);
}

// The import by extension: a bank archive comes back whole into the list, its bank selected;
// a SysEx dump (any case) without a converter says it could not be converted and nothing
// else; a hostile archive and a broken playlist change no file and say which file failed; a
// cancelled chooser keeps the last folder.
TEST(BrowserToolbarPreset, TheImportGoesByTheFilesExtension)
{
    ToolbarRig t({{"User/Pads", "Warm"}, {"User/Pads", "Cold"}, {"Factory", "Fact"}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.w.ShowWindow();
    t.LoadRow("Warm");
    const std::filesystem::path folder = t.rig.temp.Path() / "exchange";
    std::filesystem::create_directories(folder);
    const std::string warm = t.FileOf("User", "Pads", "Warm");
    const std::string cold = t.FileOf("User", "Pads", "Cold");

    std::vector<std::string> patterns;
    juce::File answer;
    t.Bar().SetOpenChooser([&](const std::string& title, const juce::File& start, const std::string& pattern,
                               std::function<void(const juce::File&)> done) {
        EXPECT_EQ(title, "Import");
        EXPECT_EQ(start, t.Bar().GetLastFolder());
        EXPECT_EQ(t.Message().GetMessage(), "Importing, please wait . . .");
        patterns.push_back(pattern);
        done(answer);
    });
    t.Bar().SetSaveChooser([&](const std::string&, const juce::File&, const std::string&,
                               std::function<void(const juce::File&)> done) { done(juce::File((folder / "pads.bank").string())); });
    t.Bar().ExportBank("Pads");
    ASSERT_TRUE(std::filesystem::exists(folder / "pads.bank"));
    // Both presets deleted, then the bank brought back.
    t.Controller().DeletePresetByPath(warm);
    t.Controller().DeletePresetByPath(cold);
    t.Controller().RefreshResults(true, false);
    ASSERT_FALSE(std::filesystem::exists(warm));

    const juce::File start(t.rig.temp.Path().string());
    t.Bar().SetLastFolder(start);
    answer = juce::File();
    t.Bar().Import(t.Bar().GetPresetFileFilter());
    EXPECT_FALSE(t.Message().isVisible()) << "a cancelled chooser closes the progress message";
    EXPECT_EQ(t.Bar().GetLastFolder(), start) << "and keeps the last folder";
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(patterns[0], "*;*.tnplaylist;*.vplst;*.tnconcert") << "no converter, so no *.syx";

    answer = juce::File((folder / "pads.bank").string());
    int successes = 0;
    boost::signals2::scoped_connection imported = [&] {
        DeclarativeUI::SignalSlotRecord record;
        EXPECT_TRUE(t.Bar().GetSignal("ImportSuccessful", record));
        return boost::any_cast<boost::signals2::signal<void()>*>(record.mHandle)->connect([&] { ++successes; });
    }();
    t.Bar().Import(t.Bar().GetPresetFileFilter());
    EXPECT_EQ(t.Message().GetTitle(), "Import");
    EXPECT_EQ(t.Message().GetMessage(), "Presets imported successfully.");
    EXPECT_TRUE(t.Message().GetButton(0)->isEnabled()) << "the waiting message's disabled button is not kept";
    EXPECT_EQ(t.Bar().GetLastFolder().getFullPathName().toStdString(), folder.string());
    // The seeded files carry no version, which the import stamps: the records are compared.
    for (const std::string& path : {warm, cold})
    {
        PresetData back;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 3)) << path;
        EXPECT_EQ(back.mId.mComment, "first") << path;
        EXPECT_EQ(back.mId.mType, "Bass") << path;
        EXPECT_FLOAT_EQ(back.mValues["Tune"], 0.5f) << path;
    }
    EXPECT_EQ(t.Controller().GetPacksController().GetSelectedValues(), (std::set<std::string>{"Pads"}));
    std::vector<std::string> names;
    for (const auto& row : t.Controller().GetModel().GetRows())
        names.push_back(row.mId.mName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cold", "Warm"})) << "the bank's presets are listed, its bank selected";
    t.w.Click(t.Message().GetButton(0)->getBounds().getCentre().toFloat() + t.Message().getPosition().toFloat());
    EXPECT_EQ(successes, 1);

    // The same archive again: its bank is there with those presets, so it comes in as a new
    // bank, and the selection shows that one.
    t.Bar().Import(t.Bar().GetPresetFileFilter());
    EXPECT_EQ(t.Message().GetMessage(), "Presets imported successfully.");
    EXPECT_EQ(t.Controller().GetPacksController().GetSelectedValues(), (std::set<std::string>{"Pads_1"}));
    EXPECT_TRUE(std::filesystem::exists(t.FileOf("User", "Pads_1", "Warm")));
    // A third time it would be "Pads_2": with a file where that folder goes, as on a full disk,
    // nothing is saved and the import says it failed.
    const std::filesystem::path blocked = std::filesystem::path(t.FileOf("User", "Pads_2", "Warm")).parent_path();
    SolvaneTest::WriteBytes(blocked, "in the way");
    t.Bar().Import(t.Bar().GetPresetFileFilter());
    EXPECT_EQ(t.Message().GetTitle(), "Error");
    EXPECT_EQ(t.Message().GetMessage(), "An error occured while importing " + (folder / "pads.bank").string());
    EXPECT_EQ(SolvaneTest::ReadBytes(blocked), "in the way");
    std::filesystem::remove(blocked);

    // Each of these ends with its own message and no success.
    const auto files = [&] { return t.rig.Files(); };
    const std::filesystem::path sysex = folder / "dump.SYX";
    SolvaneTest::WriteBytes(sysex, std::string("\xF0\x43\x00\xF7", 4));
    std::filesystem::create_directories(folder / "evil");
    std::ostringstream hostile;
    {
        Velmora::zip::ZipFile zip;
        std::ifstream in(warm, std::ios::binary);
        ASSERT_TRUE(zip.AddFile("Solvane/../../../evil/escaped", in));
        zip.WriteTo(hostile);
    }
    SolvaneTest::WriteBytes(folder / "hostile.bank", hostile.str());
    SolvaneTest::WriteBytes(folder / "broken.tnplaylist", "not a playlist bundle");
    struct Case
    {
        std::filesystem::path file;
        std::string message;
    };
    const Case cases[] = {
        {sysex, "The Sysex file could not be converted."},
        {folder / "missing.syx", "The Sysex file could not be converted."},
        {folder / "hostile.bank", "An error occured while importing " + (folder / "hostile.bank").string()},
        {folder / "broken.tnplaylist", "An error occured while importing " + (folder / "broken.tnplaylist").string()},
    };
    for (const Case& c : cases)
    {
        const auto before = files();
        answer = juce::File(c.file.string());
        t.Bar().Import(t.Bar().GetPresetFileFilter());
        EXPECT_EQ(t.Message().GetTitle(), "Error") << c.file;
        EXPECT_EQ(t.Message().GetMessage(), c.message) << c.file;
        EXPECT_EQ(files(), before) << c.file << ": no file changed";
        EXPECT_TRUE(std::filesystem::is_empty(folder / "evil")) << c.file;
    }
}

namespace
{
// The result list a row is dragged from: one selected preset.
class OneRowSource : public juce::Component, public IPresetDragSource
{
public:
    explicit OneRowSource(std::string path) : mPath(std::move(path)) {}
    std::string GetFirstDraggedPresetPath() const override { return mPath; }
    std::vector<PresetRow> GetSelectedPresets() override
    {
        std::vector<PresetRow> rows(1);
        rows[0].mFilePath = mPath;
        return rows;
    }
    std::size_t CountSelectedEntries() const override { return 1; }

private:
    std::string mPath;
};
}

// The drop targets of the two parts, connected to the strip as the toolbars' fixture document
// connects them: a row dropped on part 2's target is logged with its slot and loads as part 2 of
// the current preset, one dropped on the strip's own target replaces the preset.
TEST(BrowserToolbarPreset, ARowDroppedOnAPartsTargetLoadsAsThatPart)
{
    SolvaneTest::LogCapture log("LogInRelease 1\ngui notice\n");
    ToolbarRig t({{"User", "Main"}, {"User", "Layer"}, {"User", "Other"}});
    const std::string target = "<droppresetcomponent title=\"Part 2 Drop\" x=\"0\" y=\"60\" w=\"200\" h=\"40\" slot=\"2\"/>"
                               "<droppresetcomponent title=\"Strip Drop\" x=\"0\" y=\"110\" w=\"200\" h=\"40\" slot=\"0\"/>";
    const std::string actions =
        "<connect title=\"Part_2\" src=\"Part 2 Drop\" signal=\"SlotToLoad\" dest=\"Bar\" slot=\"NewPresetToLoad\"/>"
        "<connect title=\"Strip\" src=\"Strip Drop\" signal=\"SlotToLoad\" dest=\"Bar\" slot=\"NewPresetToLoad\"/>";
    ASSERT_TRUE(t.BuildWith(target, actions)) << t.w.mBuilder.GetErrorText();
    t.LoadRow("Main");
    const auto drop = [&](const std::string& name, const std::string& path) {
        OneRowSource list(path);
        const juce::DragAndDropTarget::SourceDetails details{juce::var("ROW_PRESET_DRAG"), &list, {5, 5}};
        DropPresetComponent& on = *t.w.Get<DropPresetComponent>(name);
        ASSERT_TRUE(on.isInterestedInDragSource(details)) << name;
        on.itemDragEnter(details);
        on.itemDropped(details);
    };

    const std::string layer = t.FileOf("User", "Mine", "Layer");
    drop("Part 2 Drop", layer);
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "drop on slot 2 preset " + layer), 1);
    const PresetData& current = t.manager.GetCurrentPreset();
    ASSERT_EQ(current.mSlotIds.size(), 2u) << "the current preset has parts now";
    EXPECT_EQ(current.mSlotIds[1].mName, "Layer") << "part 2 is the dropped preset";
    EXPECT_EQ(current.mId.mInstrumentPart2, 6u);
    EXPECT_TRUE(t.manager.IsCurrentPresetModified()) << "a new part is an edit";

    const std::string other = t.FileOf("User", "Mine", "Other");
    drop("Strip Drop", other);
    EXPECT_EQ(log.Count("gui", CLog::kNotice, "drop on slot 0 preset " + other), 1);
    EXPECT_EQ(t.manager.GetCurrentPreset().mId.mName, "Other");
    EXPECT_TRUE(t.manager.GetCurrentPreset().mSlotIds.empty()) << "the whole preset was replaced";
}

// A user's presets may have names like the temporaries a save writes first: imported, saved over
// and saved as, they are still there, and still presets, at the next start's scan an hour later,
// while the leftover of a killed save goes. A hidden name (which the scan never lists) is refused.
TEST(BrowserToolbarPreset, PresetsNamedLikeTemporariesAreImportedSavedAndKept)
{
    ToolbarRig t({{std::string("User/Pads"), std::string("Warm")}});
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    const std::filesystem::path folder = t.rig.temp.Path() / "exchange";
    std::filesystem::create_directories(folder);
    const auto archiveOf = [&](const std::string& file, const std::vector<std::string>& names) {
        std::vector<PresetData> records;
        for (const std::string& name : names)
        {
            PresetData record;
            record.mId.mName = name;
            record.mId.mPack = "Pads";
            record.mId.mInstrumentId = 6;
            record.mId.mVariantIndex = 0;
            record.mId.mSoundDesigner = "Ann";
            record.mId.mType = "Bass";
            record.mValues["Tune"] = 0.5f;
            records.push_back(record);
        }
        EXPECT_TRUE(Velmora::VeziVarozedOra::Export((folder / file).string(), records, {}));
        return juce::File((folder / file).string());
    };

    t.Bar().ImportChosenFile(archiveOf("odd.bank", {"Pad.tmp1-1", "Lead.tmp-4242-0"}));
    EXPECT_EQ(t.Message().GetMessage(), "Presets imported successfully.");
    const std::string pad = t.FileOf("User", "Pads", "Pad.tmp1-1");
    ASSERT_TRUE(std::filesystem::exists(pad));
    ASSERT_TRUE(std::filesystem::exists(t.FileOf("User", "Pads", "Lead.tmp-4242-0")));

    const juce::File hidden = archiveOf("hidden.bank", {".Pad.tmp-1-2"});
    const auto before = t.rig.Files();
    t.Bar().ImportChosenFile(hidden);
    EXPECT_EQ(t.Message().GetTitle(), "Error");
    EXPECT_EQ(t.rig.Files().size(), before.size()) << "nothing imported";

    t.LoadRow("Pad.tmp1-1");
    t.wrapper->mTune = 0.75f;
    t.Bar().SavePreset(false, 0);
    PresetDataId renamed = t.manager.GetCurrentPreset().mId;
    renamed.mName = "Bass.tmp2-7";
    t.Bar().SavePreset(true, 0);
    ASSERT_TRUE(t.SavePopup().isVisible());
    t.Bar().PopupSaveOk(renamed);
    const std::string bass = t.FileOf("User", "Pads", "Bass.tmp2-7");
    ASSERT_TRUE(std::filesystem::exists(bass));

    // A save of "Warm" killed before its rename.
    std::string leftover, error;
    EXPECT_FALSE(Velmora::SafeFile::Write(t.FileOf("User", "Pads", "Warm"), "x", error,
                                          [&](const std::string& temporary, std::string& why) {
                                              leftover = temporary;
                                              why = "killed";
                                              return false;
                                          }));
    std::ofstream(leftover) << "half a preset";
    for (const auto& [path, bytes] : t.rig.Files())
        if (std::filesystem::is_regular_file(path) && path.find("/Solvane V3/") != std::string::npos)
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    auto next = t.rig.Make();
    next->InitFilterControllers(false);
    EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
    for (const char* name : {"Pad.tmp1-1", "Lead.tmp-4242-0", "Bass.tmp2-7", "Warm"})
        EXPECT_TRUE(std::filesystem::exists(t.FileOf("User", "Pads", name))) << name;
    EXPECT_EQ(t.rig.Query("SELECT name FROM Preset_Id ORDER BY name"),
              (std::vector<std::string>{"Bass.tmp2-7", "Lead.tmp-4242-0", "Pad.tmp1-1", "Warm"}));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(pad, back, 0));
    EXPECT_FLOAT_EQ(back.mValues["Tune"], 0.75f);
}
