// The preset information panel beside the BROWSE page over a scanned presets folder: what it
// shows of the current preset and of a selection, what its edits write into the files and rows
// (and what a refused edit leaves alone), and the delete question with its counts.
#include "ParamControllerFakes.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowser.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserResultList.h"
#include "vezivarozedora/src/PresetBrowser/PresetInfoViewer.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace PB = Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

namespace
{
// Builds a click by hand, so that no window or real mouse is needed. The component is passed
// twice, as the one receiving the event and as the one it started on, with a click count of 1 and
// no drag.
juce::MouseEvent ClickOn(juce::Component& on)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &on, &on, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}

// Reads a preset file back from disk, so the tests compare what was written and not what the panel
// holds in memory. A failed read is a non-fatal failure that prints the path and returns the
// record as it stands, so the comparisons after it may fail as well.
PresetData Read(const std::string& path)
{
    PresetData record;
    EXPECT_TRUE(PresetData::ReadPresetFile(path, record, 0)) << path;
    return record;
}

// Loads go through to the manager: after a delete the first remaining row is loaded.
class PanelWrapper : public Preset::IPresetParamWrapper
{
public:
    // The manager is not owned. In SetUp it owns this wrapper, so it has to outlive the pointer
    // kept here.
    explicit PanelWrapper(Preset::IPresetManager* manager) : mManager(manager) {}
    void ApplyParamValue(PresetData&, uint32_t) override {}
    void StoreParamValue(PresetData&, uint32_t) override {}
    std::string GetParamDisplayName(uint32_t) override { return "Tune"; }
    std::string GetParamName(uint32_t) override { return "Tune"; }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    // Every query answers with the single parameter id 0, named Tune and without a child index,
    // which is enough for records to be handled without a real parameter set.
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0}; }

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    Preset::IPresetManager* mManager;
};

// Builds the whole panel from a document for each test. The members are destroyed in reverse order
// of declaration: the components under mRoot go before the builder, the builder before the manager
// that owns the controller, and the rig with its folder and database goes last.
class PresetInfoPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        // The image singleton is dropped here and again in TearDown, so an instance from an
        // earlier build does not carry over into this one.
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        // The files are written before the controller is made over the folder. Lead, Pad and Deep
        // take the rig's default comment, which the tests expect to read "first"; Keys gets
        // "second", so that a selection can hold differing comments as well as differing banks.
        mLead = mRig->Preset("User", "Mine", "Lead");
        mPad = mRig->Preset("User", "Mine", "Pad");
        mKeys = mRig->Preset("User", "Other", "Keys", "second");
        mDeep = mRig->Preset("Factory", "Core", "Deep");
        auto controller = mRig->Make(&mManager);
        // The raw pointer has to be taken before the move on the next line, which leaves the local
        // unique_ptr empty. From then on the manager owns the controller.
        mController = controller.get();
        mManager.SetBrowserController(std::move(controller));
        mManager.SetPresetParamWrapper(std::make_unique<PanelWrapper>(&mManager));
        mController->InitFilterControllers(false);
        mRoot.setBounds(0, 0, 1300, 600);
        mRoot.SetParentSize(1300, 600);
        mBuilder = std::make_unique<SolvaneTest::FakeBuilder>(mGenerator);
        mBuilder->mPresetManager = &mManager;
        mBuilder->SetRootComponent(&mRoot);
        fs::path fixture = fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "PresetInfoPanel_gui.xml";
        // A test that sets mDocument gets its text written into the rig's temporary folder and
        // built in place of the fixture file.
        if (!mDocument.empty())
        {
            fixture = mRig->temp.Path() / "PresetInfoPanel_gui.xml";
            // The stream is a temporary, so it is flushed and closed at the end of this statement
            // and BuildUI below reads the complete text.
            std::ofstream(fixture) << mDocument;
        }
        // A failed build is kept as a result and not asserted here, because some tests expect it.
        // The pointers below are then not set again, so a test has to check mBuilt before it uses
        // them.
        mBuilt = mBuilder->BuildUI(fixture.string(), "", false);
        if (!mBuilt)
            return;
        mPanel = dynamic_cast<PB::PresetInfoViewer*>(mBuilder->GetComponent("Preset Info"));
        mList = dynamic_cast<PB::PresetBrowserResultList*>(mBuilder->GetComponent("PRL Body"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder->GetComponent("MessagePopup"));
        // The casts give null for a component that is absent or of another type, so mBuilt also
        // stands for having all three.
        mBuilt = mPanel != nullptr && mList != nullptr && mPopup != nullptr;
    }
    void TearDown() override
    {
        // The components are deleted here, while the controller, manager and builder they were
        // built with still exist.
        mRoot.DeleteAllSmartChildren();
        VelmoraImageManager::DestroyInstance();
    }

    // A fresh folder, database and document.
    void Rebuild()
    {
        // For tests that loop over cases within one TEST_F: gtest has already run SetUp once, so
        // the current build is taken down first. The controller is then released before the rig it
        // was made from is replaced. mDocument and the flags of mManager survive, so a case sets
        // them before calling this.
        TearDown();
        mManager.SetBrowserController(nullptr);
        mRig = std::make_unique<SolvaneTest::BrowserRig>();
        // All paths and component pointers are assigned anew here; values copied from them before
        // a Rebuild belong to the old folder.
        SetUp();
    }
    // The preset of the file becomes the current one, as a load makes it.
    void MakeCurrent(const std::string& path)
    {
        // Writes the manager's field directly, without a load. The selection is then emptied and
        // the controller told of 0 selected rows before the panel refreshes, so the panel falls
        // back to the current preset and not to rows selected earlier.
        mManager.mCurrentPreset = Read(path);
        mList->SetSelection({}, false);
        mController->OnResultSelectionChanged(0);
        mPanel->UpdateInfo();
    }
    int Row(const std::string& name) const
    {
        // Finds the first row with this name. An unknown name fails the test and gives -1, which
        // is not a usable index.
        const auto& rows = mController->GetModel().GetRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        ADD_FAILURE() << name << " is not among the rows";
        return -1;
    }
    void Select(const std::vector<std::string>& names)
    {
        // Rows are looked up by name at every call, because a save or delete may have changed
        // their order. The list is set first, then the controller is told the count, then the
        // panel reads both.
        std::vector<int> rows;
        for (const std::string& name : names)
            rows.push_back(Row(name));
        mList->SetSelection(rows, false);
        mController->OnResultSelectionChanged(rows.size());
        mPanel->UpdateInfo();
    }
    // Hands the click straight to the popup's handler. In the delete question button 0 is Ok and
    // button 1 is Cancel.
    void Press(size_t button) { mPopup->onSmartComponentClicked(mPopup->GetButton(button), ClickOn(*mPopup)); }
    std::string User(const std::string& relative) const { return mRig->root + "/Solvane V3/User/" + relative; }
    std::vector<std::string> Row3(const std::string& key)
    {
        // Returns name, bank and comment as three consecutive strings. The row is found by its key
        // and not by its name, so a test can follow the same row through a rename. The key goes
        // into the statement as it is, so it has to be one that the rig's Key returned.
        return mRig->Query("SELECT pi.name, p.name, pi.comment FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                          "WHERE pi.key_id = " +
                          key);
    }

    std::unique_ptr<SolvaneTest::BrowserRig> mRig = std::make_unique<SolvaneTest::BrowserRig>();
    SolvaneTest::PrefsManager mManager;
    // Not owned: it points at the controller held by mManager, and changes with every Rebuild.
    PB::PresetBrowserController* mController = nullptr;
    SolvaneTest::FakeGenerator mGenerator;
    std::unique_ptr<SolvaneTest::FakeBuilder> mBuilder;
    SmartComponent mRoot{"View Component"};
    PB::PresetInfoViewer* mPanel = nullptr;
    PB::PresetBrowserResultList* mList = nullptr;
    MessagePopup* mPopup = nullptr;
    bool mBuilt = false;
    std::string mLead, mPad, mKeys, mDeep;
    std::string mDocument; // another document than the fixture when not empty
};
}

// Walks through the three things that decide whether the fields are open: the preset's origin, the
// sound design mode and the no-edit mark of the identity.
TEST_F(PresetInfoPanel, ShowsTheCurrentPresetAndLetsOnlyUserPresetsBeEdited)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    MakeCurrent(mLead);
    EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Lead");
    EXPECT_EQ(mPanel->GetDesignerBox()->GetText(), "Ann");
    EXPECT_EQ(mPanel->GetCommentBox()->GetText(), "first");
    EXPECT_EQ(mPanel->GetTypeSelector()->GetTextBoxText(), "Sub Bass");
    EXPECT_EQ(mPanel->GetTypeSelector()->GetCurrentType(), "Bass");
    EXPECT_EQ(mPanel->GetPackSelector()->GetTextBoxText(), "Mine");
    // The query follows the current preset although no row is selected: it holds the database key
    // of Lead.
    EXPECT_EQ(mPanel->GetQuery().GetDetails().mPresetKeys, std::vector<std::string>{mRig->Key("Lead")});
    EXPECT_TRUE(mPanel->IsEditing());
    EXPECT_TRUE(mPanel->GetNameBox()->IsEditable());
    EXPECT_TRUE(mPanel->GetPackSelector()->isEnabled());

    // A factory preset is shown, not edited, and not deleted.
    MakeCurrent(mDeep);
    EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Deep");
    EXPECT_FALSE(mPanel->IsEditing());
    EXPECT_FALSE(mPanel->GetNameBox()->IsEditable());
    EXPECT_FALSE(mPanel->GetCommentBox()->IsEditable());
    EXPECT_FALSE(mPanel->GetPackSelector()->isEnabled());
    const auto before = mRig->Files();
    // The refusal uses the same title as the question, so the message tells them apart. Pressing
    // button 0 afterwards must not delete anything, hence the file list taken before.
    mPanel->ConfirmDeletePresets(1);
    EXPECT_EQ(mPopup->GetTitle(), "Delete Presets");
    EXPECT_EQ(mPopup->GetMessage(), "You are not allowed to delete the selected presets");
    Press(0);
    EXPECT_EQ(mRig->Files(), before);
    // In sound design a factory preset is edited too.
    mManager.mSoundDesign = true;
    mPanel->UpdateInfo();
    EXPECT_TRUE(mPanel->IsEditing());
    EXPECT_TRUE(mPanel->GetNameBox()->IsEditable());

    // The no-edit mark of an identity shuts the fields whatever the preset.
    mManager.mSoundDesign = false;
    MakeCurrent(mLead);
    // The mark is set after MakeCurrent, which replaces the whole record and would wipe it.
    // UpdateEditState is enough to apply it, without filling the fields again.
    mManager.mCurrentPreset.mId.mNoEdit = true;
    mPanel->UpdateEditState();
    EXPECT_FALSE(mPanel->GetNameBox()->IsEditable());
    EXPECT_FALSE(mPanel->GetDesignerBox()->IsEditable());
}

TEST_F(PresetInfoPanel, OnePresetsEditsRewriteItsFileAndRow)
{
    struct Case
    {
        // Each case names the edit and the complete expected identity, so fields the edit did not
        // touch are checked too. For "rename", the file goes from Mine/Lead to Mine/Solo while
        // comment and type stay "first" and "Bass".
        const char* what;
        std::function<void(PB::PresetInfoViewer&)> edit;
        const char* file; // below User
        const char* name;
        const char* bank;
        const char* comment;
        const char* type;
        const char* subtype;
    };
    // The comment case carries a comma, colon, percent sign and question mark, which have to come
    // back unchanged from both the file and the database. The bank " Fresh " has no folder yet: it
    // is trimmed and the file lands in Fresh/Lead.
    const Case cases[] = {
        {"rename", [](PB::PresetInfoViewer& p) { p.GetNameBox()->SetText("Solo"); }, "Mine/Solo", "Solo", "Mine",
         "first", "Bass", "Sub Bass"},
        {"the modified mark and the spaces go",
         [](PB::PresetInfoViewer& p) { p.GetNameBox()->SetText("  Solo *"); }, "Mine/Solo", "Solo", "Mine", "first",
         "Bass", "Sub Bass"},
        {"comment", [](PB::PresetInfoViewer& p) { p.GetCommentBox()->SetText("warm, round: 100%?"); }, "Mine/Lead",
         "Lead", "Mine", "warm, round: 100%?", "Bass", "Sub Bass"},
        {"a known sub-type alone brings its type",
         [](PB::PresetInfoViewer& p) {
             p.GetTypeSelector()->SetText("Solo Lead");
             // The type is blanked after the sub-type is typed, so "Lead" can only come from
             // looking up "Solo Lead".
             p.GetTypeSelector()->SetCurrentType("");
         },
         "Mine/Lead", "Lead", "Mine", "first", "Lead", "Solo Lead"},
        {"another bank", [](PB::PresetInfoViewer& p) { p.GetPackSelector()->SetText(" Fresh "); }, "Fresh/Lead",
         "Lead", "Fresh", "first", "Bass", "Sub Bass"},
        {"rename, retype and comment at once",
         [](PB::PresetInfoViewer& p) {
             p.GetNameBox()->SetText("Solo");
             p.GetCommentBox()->SetText("new");
             p.GetTypeSelector()->SetText("Solo Lead");
             p.GetTypeSelector()->SetCurrentType("");
         },
         "Mine/Solo", "Solo", "Mine", "new", "Lead", "Solo Lead"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The edits move or rewrite files, so every case starts from a fresh folder.
        Rebuild();
        ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
        // Taken before the edit, while a preset named Lead still exists. The same key must lead to
        // the renamed or moved row afterwards.
        const std::string key = mRig->Key("Lead");
        MakeCurrent(mLead);
        c.edit(*mPanel);
        ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();

        const std::string expected = User(c.file);
        ASSERT_TRUE(fs::is_regular_file(expected));
        // The old file must be gone exactly when the path changed. For Mine/Solo the paths differ
        // and Lead must not exist; for the comment case they are equal and it must.
        EXPECT_EQ(fs::exists(mLead), expected == mLead);
        const PresetData record = Read(expected);
        EXPECT_EQ(record.mId.mName, c.name);
        EXPECT_EQ(record.mId.mPack, c.bank);
        EXPECT_EQ(record.mId.mComment, c.comment);
        EXPECT_EQ(record.mId.mType, c.type);
        EXPECT_EQ(record.mId.mSubtype, c.subtype);
        EXPECT_EQ(record.mId.mSoundDesigner, "Ann");
        EXPECT_EQ(Row3(key), (std::vector<std::string>{c.name, c.bank, c.comment}));
        // The other presets are untouched.
        EXPECT_EQ(Read(mPad).mId.mComment, "first");
        EXPECT_EQ(Read(mKeys).mId.mComment, "second");
    }
}

TEST_F(PresetInfoPanel, ARefusedEditWritesNothingAndSaysWhy)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    // The pairs are a name reserved for a device on Windows, an empty name, a name another preset
    // of the bank already has, a bank called "factory" and a bank starting with a dot. Each is
    // combined with an otherwise valid value, so the refusal has one cause.
    const struct
    {
        const char* name;
        const char* bank;
    } cases[] = {{"com1", "Mine"}, {"", "Mine"}, {"Pad", "Mine"}, {"Lead", "factory"}, {"Lead", ".x"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "|" + c.bank);
        MakeCurrent(mLead);
        // No Rebuild is needed between the cases, since a refused edit leaves files and rows equal
        // to these snapshots.
        const auto files = mRig->Files();
        const auto rows = mRig->Rows();
        mPanel->GetNameBox()->SetText(c.name);
        mPanel->GetPackSelector()->SetText(c.bank);
        // All cases end with the same title, so the popup is cleared to keep an earlier refusal
        // from passing for this one.
        mPopup->Reset();
        EXPECT_FALSE(mPanel->SaveChanges());
        EXPECT_EQ(mPopup->GetTitle(), "Operation canceled");
        EXPECT_FALSE(mPopup->GetMessage().empty());
        EXPECT_EQ(mRig->Files(), files);
        EXPECT_EQ(mRig->Rows(), rows);
        // The fields show the preset again.
        EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Lead");
        EXPECT_EQ(mPanel->GetPackSelector()->GetTextBoxText(), "Mine");
    }
}

TEST_F(PresetInfoPanel, ThreeSelectedPresetsChangeOnlyTheEditedField)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    // Lead and Pad share bank and comment while Keys differs in both; the designer, type and
    // sub-type are common to all three.
    Select({"Lead", "Pad", "Keys"});
    ASSERT_TRUE(mPanel->IsSelectionMultiple());
    EXPECT_EQ(mPanel->GetQuery().GetDetails().mPresetKeys.size(), 3u);
    // The banks differ: the selector is empty and says why.
    EXPECT_EQ(mPanel->GetPackSelector()->GetTextBoxText(), "");
    EXPECT_EQ(mPanel->GetPackSelector()->GetTextBox()->GetEditor().getTextToShowWhenEmpty().toStdString(),
              "Multiple Selection");
    // The comments are "first", "first" and "second", so the box is empty, while the common
    // designer "Ann" is shown.
    EXPECT_EQ(mPanel->GetCommentBox()->GetText(), "");
    EXPECT_EQ(mPanel->GetDesignerBox()->GetText(), "Ann");
    EXPECT_FALSE(mPanel->GetNameBox()->IsEditable()) << "one name cannot go to three presets";

    // Only the designer is edited. The empty bank and comment boxes stand for differing values and
    // must not be written as empty text, which the loop below checks for each file.
    mPanel->GetDesignerBox()->SetText("Bob");
    ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
    for (const auto& [path, bank, comment] :
         {std::tuple{mLead, "Mine", "first"}, std::tuple{mPad, "Mine", "first"}, std::tuple{mKeys, "Other", "second"}})
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::is_regular_file(path));
        const PresetData record = Read(path);
        EXPECT_EQ(record.mId.mSoundDesigner, "Bob");
        EXPECT_EQ(record.mId.mPack, bank);
        EXPECT_EQ(record.mId.mComment, comment);
        EXPECT_EQ(record.mId.mType, "Bass");
        EXPECT_EQ(record.mId.mSubtype, "Sub Bass");
    }

    // A sub-type the type list does not hold changes neither type nor sub-type.
    Select({"Lead", "Pad", "Keys"});
    mPanel->GetTypeSelector()->SetText("Nothing Known");
    mPanel->GetTypeSelector()->SetCurrentType("");
    // The comment is edited along with the unknown sub-type, so the save has something to write:
    // "shared" replaces both old comments, while "Bob" from the first save stays.
    mPanel->GetCommentBox()->SetText("shared");
    ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
    for (const std::string& path : {mLead, mPad, mKeys})
    {
        SCOPED_TRACE(path);
        const PresetData record = Read(path);
        EXPECT_EQ(record.mId.mComment, "shared");
        EXPECT_EQ(record.mId.mType, "Bass");
        EXPECT_EQ(record.mId.mSubtype, "Sub Bass");
        EXPECT_EQ(record.mId.mSoundDesigner, "Bob");
    }
}

// Asks first for the current preset alone and then for a selection, as both the count and the
// singular or plural form of the message depend on it.
TEST_F(PresetInfoPanel, DeletingAsksWithTheCountAndCancelKeepsEverything)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    MakeCurrent(mLead);
    mPanel->ConfirmDeletePresets(0);
    // No popup has been raised yet, so another title shows that the call with 0 did not ask.
    EXPECT_NE(mPopup->GetTitle(), "Delete Presets") << "value 0 asks nothing";
    mPanel->ConfirmDeletePresets(1);
    EXPECT_EQ(mPopup->GetTitle(), "Delete Presets");
    EXPECT_EQ(mPopup->GetMessage(), "Are you sure you want to delete 1 preset ?");
    EXPECT_EQ(mPopup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(mPopup->GetButton(1)->GetText(), "Cancel");
    const auto files = mRig->Files();
    Press(1);
    EXPECT_EQ(mRig->Files(), files);

    // The selection now takes the place of the current preset: the question counts 3, although
    // Lead is still the current one.
    Select({"Lead", "Pad", "Keys"});
    mPanel->ConfirmDeletePresets(1);
    EXPECT_EQ(mPopup->GetMessage(), "Are you sure you want to delete 3 presets ?");
    Press(0);
    for (const std::string& path : {mLead, mPad, mKeys})
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(mDeep));
    // Files and rows must go together. Of the four presets only the factory one is left, and it is
    // the first remaining row that the manager loads.
    EXPECT_EQ(mRig->Query("SELECT name FROM Preset_Id"), std::vector<std::string>{"Deep"});
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Deep") << "the first remaining row is loaded";
}

TEST_F(PresetInfoPanel, SlotsAndKeys)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    MakeCurrent(mLead);
    // "component-event" reads the current preset again, whatever its arguments.
    mManager.mCurrentPreset = Read(mPad);
    SignalSlotRecord record;
    ASSERT_TRUE(mPanel->GetSlot("component-event", record));
    // The handle holds the slot by value, and any_cast throws unless the type matches exactly, so
    // this line also checks the signature: a string and an int.
    boost::any_cast<SlotOf<e_void_string_int>>(record.mHandle)("anything", 7);
    EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Pad");
    // The sound design keys are not taken outside it.
    for (const juce::juce_wchar key : {juce::juce_wchar('q'), juce::juce_wchar('z'), juce::juce_wchar('d')})
        EXPECT_FALSE(mPanel->keyPressed(juce::KeyPress(key, 0, key))) << static_cast<char>(key);
    EXPECT_EQ(Read(mPad).mId.mName, "Pad");
}

TEST_F(PresetInfoPanel, ARenamedCurrentPresetStaysCurrentUnderItsNewName)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    MakeCurrent(mLead);
    // As a load of its row leaves it.
    mController->GetModel().SetCurrentPreset(mManager.GetCurrentPreset().mId, mLead, Row("Lead"));
    mPanel->GetNameBox()->SetText("Solo");
    ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
    const std::string solo = User("Mine/Solo");
    ASSERT_TRUE(fs::is_regular_file(solo));
    EXPECT_FALSE(fs::exists(mLead));
    // The preset being played is the renamed file: the panel, the manager and the model say so.
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Solo");
    EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Solo");
    EXPECT_EQ(mController->GetModel().GetCurrentPresetPath(), solo);
    // The key is looked up under the new name, so this holds only if the renamed row is in the
    // database and the panel's query points at it.
    EXPECT_EQ(mPanel->GetQuery().GetDetails().mPresetKeys, std::vector<std::string>{mRig->Key("Solo")});
    // Both flags must be down again once the save has returned.
    EXPECT_FALSE(mManager.IsInfoPanelRefreshing());
    EXPECT_FALSE(mManager.IsPresetInfoBeingEdited());

    // A second edit goes to the same file: the old name does not come back.
    mPanel->GetCommentBox()->SetText("again");
    // The second save starts from what the first one left behind. Going by the old path or name
    // would bring Lead back as a file or as a fifth row, which the two checks below would show.
    ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
    EXPECT_FALSE(fs::exists(mLead));
    EXPECT_EQ(Read(solo).mId.mComment, "again");
    EXPECT_EQ(mRig->Query("SELECT name FROM Preset_Id ORDER BY name"),
              (std::vector<std::string>{"Deep", "Keys", "Pad", "Solo"}));
}

// Listens to the panel's "Save" signal and samples the flag during the emission, because it is
// lowered again by the time SavePreset returns.
TEST_F(PresetInfoPanel, SaveHandsOnWithTheSavedByPanelFlagOnlyAfterWriting)
{
    struct Case
    {
        const char* what;
        bool factory;
        int value;
        int emitted;
        bool raisedDuringEmission;
        const char* comment; // of the shown preset's file afterwards
    };
    const Case cases[] = {
        {"user preset: the fields are written, then the save is handed on", false, 1, 1, true, "typed"},
        {"factory preset: nothing written, the save is handed on plainly", true, 1, 1, false, "first"},
        {"value 0 does nothing", false, 0, 0, false, "first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rebuild();
        ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
        // Picked after Rebuild, which assigns the paths of the new folder.
        const std::string shown = c.factory ? mDeep : mLead;
        MakeCurrent(shown);
        ASSERT_EQ(mPanel->IsEditing(), !c.factory);
        int emitted = 0;
        bool raised = false;
        bool loadRefused = false;
        // The three locals above are declared first because the handler writes to them by
        // reference. The connection is destroyed before them and cut at the end of each case,
        // before the next Rebuild deletes the panel. The lambda is called at once to turn the
        // looked-up signal into a connection.
        boost::signals2::scoped_connection saved = [&] {
            SignalSlotRecord record;
            EXPECT_TRUE(mPanel->GetSignal("Save", record));
            // For a signal the handle holds a pointer to it, unlike the slot handle, which holds
            // the callable itself.
            return boost::any_cast<boost::signals2::signal<void()>*>(record.mHandle)->connect([&] {
                ++emitted;
                raised = mManager.IsSavedByInfoPanel();
                // A load asked for while the panel hands its save on would replace what it wrote.
                loadRefused = raised && !mController->LoadPresetFromPath(0, mPad, 3);
            });
        }();
        // A flag left raised is lowered by a plain save.
        mManager.SetSavedByInfoPanel(c.factory);
        mPanel->GetCommentBox()->SetText("typed");
        mPanel->SavePreset(c.value);
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(raised, c.raisedDuringEmission);
        EXPECT_EQ(loadRefused, c.raisedDuringEmission);
        EXPECT_FALSE(mManager.IsSavedByInfoPanel());
        EXPECT_FALSE(mManager.IsPresetInfoBeingEdited());
        EXPECT_EQ(Read(shown).mId.mComment, c.comment);
        EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, c.factory ? "Deep" : "Lead");
    }
}

// Cuts components out of the fixture's text and builds the rest. Tag components are optional,
// while those for the characteristics are mandatory unless the manager reports that the instrument
// has no characteristic sets.
TEST_F(PresetInfoPanel, PickersTheDocumentLeavesOut)
{
    std::ifstream in(fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "PresetInfoPanel_gui.xml");
    const std::string fixture{std::istreambuf_iterator<char>(in), {}};
    // Works on a copy of the fixture, so the cases do not add up. A title that is not found fails
    // the test, as the case would otherwise build the full document.
    const auto without = [&fixture](const std::vector<std::string>& titles) {
        std::string text = fixture;
        for (const std::string& title : titles)
        {
            const size_t at = text.find("<smartfilledcomponent title=\"" + title + "\"");
            EXPECT_NE(at, std::string::npos) << title;
            if (at != std::string::npos)
                text.erase(at, text.find("/>", at) + 2 - at);
        }
        return text;
    };
    struct Case
    {
        const char* what;
        std::vector<std::string> left;
        bool noCharacteristicSets;
        const char* error; // empty: the document builds
        // This and the two flags below are compared only for documents that build; a case with an
        // error is done once its message is checked.
        size_t sets;
        bool tagsView, tagsSet;
    };
    const Case cases[] = {
        {"no tag picker", {"Tags Set"}, false, "", 3, true, false},
        {"no tags at all", {"Tags Set", "preset_viewer_tags"}, false, "", 3, false, false},
        {"a characteristics picker missing",
         {"Characteristics Set Genres"},
         false,
         "Mandatory component Characteristics Set Genres for the characteristics not found",
         0, false, false},
        {"the summary missing",
         {"preset_viewer_characteristics"},
         false,
         "Mandatory component preset_viewer_characteristics for the characteristics not found",
         0, false, false},
        {"an instrument without characteristic sets needs none",
         {"Characteristics Set Styles", "Characteristics Set Genres", "Characteristics Set Characteristics"},
         true, "", 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Document and flag are set before Rebuild, because SetUp inside it reads the one and
        // builds with the other.
        mDocument = without(c.left);
        mManager.mNoCharacteristicSets = c.noCharacteristicSets;
        Rebuild();
        if (*c.error != '\0')
        {
            EXPECT_FALSE(mBuilt);
            EXPECT_NE(mBuilder->GetErrorText().find(c.error), std::string::npos) << mBuilder->GetErrorText();
            // Leaves before mPanel is used, since a failed build does not set it.
            continue;
        }
        ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
        EXPECT_EQ(mPanel->GetCharacteristicSets().size(), c.sets);
        EXPECT_EQ(mPanel->GetTagsView() != nullptr, c.tagsView);
        EXPECT_EQ(mPanel->GetTagsSet() != nullptr, c.tagsSet);
        // The panel still edits what it has.
        MakeCurrent(mLead);
        const std::string key = mRig->Key("Lead");
        mPanel->GetCommentBox()->SetText("kept");
        ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
        EXPECT_EQ(Read(mLead).mId.mComment, "kept");
        EXPECT_EQ(Row3(key), (std::vector<std::string>{"Lead", "Mine", "kept"}));
    }
    mDocument.clear();
    mManager.mNoCharacteristicSets = false;
}

// The loaded entry of a song is a hidden copy: renaming it in the panel renames the copy and its
// entry in the song (and in the playlist file), and leaves the library's preset as it was.
TEST_F(PresetInfoPanel, ALoadedPlaylistEntryRenamedHereIsRenamedInItsSong)
{
    ASSERT_TRUE(mBuilt) << mBuilder->GetErrorText();
    const std::string data = (mRig->temp.Path() / "data").string();
    // The fixture makes no playlist controller, so this test adds one, with its data kept in the
    // temporary folder. The browser controller owns it, and the reference below is valid as long
    // as that controller.
    mController->SetPlaylistController(std::make_unique<PB::PlaylistController>(mRig->db, &mManager, mController, data));
    PB::PlaylistController& playlists = mController->GetPlaylistController();
    ASSERT_TRUE(playlists.CreatePlaylist("Set", 0, false));
    playlists.AddPresetFilesToPlaylist({mPad}, 0, -1);
    ASSERT_EQ(playlists.GetPlaylists().at(0).presets.size(), 1u);
    // The song's entry has its own file, with a path other than mPad. The path is copied out
    // because the rename below changes the entry.
    const std::string copy = playlists.GetPlaylists()[0].presets[0].path;
    // The loader reports success without loading, so LoadItem marks the entry as loaded but leaves
    // the manager's preset alone. The steps below therefore set the current preset by hand.
    playlists.SetLoader([](const PB::PlaylistController::LiveEntry&) { return true; });
    ASSERT_TRUE(playlists.LoadItem(1));
    // As the browser's lookup hands a song's copy to the manager.
    PresetData loaded = Read(copy);
    loaded.mId.mHideInBrowser = true;
    mManager.mCurrentPreset = loaded;
    mPanel->UpdateInfo();
    ASSERT_TRUE(mPanel->GetNameBox()->isEnabled());
    EXPECT_EQ(mPanel->GetNameBox()->GetText(), "Pad");

    mPanel->GetNameBox()->SetText("Pad Live");
    ASSERT_TRUE(mPanel->SaveChanges()) << mPopup->GetMessage();
    ASSERT_EQ(playlists.GetPlaylists().at(0).presets.size(), 1u);
    // Read again after the save: the count above shows that the entry was renamed in place and not
    // added beside the old one.
    const PB::PlaylistPreset entry = playlists.GetPlaylists()[0].presets[0];
    EXPECT_EQ(entry.name, "Pad Live");
    EXPECT_TRUE(fs::is_regular_file(entry.path)) << entry.path;
    EXPECT_EQ(Read(entry.path).mId.mName, "Pad Live");
    std::ifstream file(playlists.GetPlaylistFilePath());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("name=\"Pad Live\""), std::string::npos) << text;
    // The closing quote is part of the search, so the new name "Pad Live" does not match as the
    // old one.
    EXPECT_EQ(text.find("name=\"Pad\""), std::string::npos) << text;
    // The library's preset is another file.
    EXPECT_EQ(Read(mPad).mId.mName, "Pad");
    // The path filter leaves out the hidden copies below a Playlist folder, so the four library
    // presets must be listed under their old names.
    EXPECT_EQ(mRig->Query("SELECT name FROM Preset_Id WHERE file_path NOT LIKE '%Playlist%' ORDER BY name"),
              (std::vector<std::string>{"Deep", "Keys", "Lead", "Pad"}));
}
