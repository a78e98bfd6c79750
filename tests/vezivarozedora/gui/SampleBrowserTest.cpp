// The sample browser built from a document over a samples folder written in set-up: what its
// lists show for a parameter value, their rows' geometry, stepping across banks through its
// slot, the too-long path refused in the popup, imports and removals on the folder itself.
#include "ButtonWidgetTestSupport.h"
#include "SampleLoaderTestSupport.h"
#include "SampleViewerTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/SampleBrowser/SampleBrowser.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
namespace fs = std::filesystem;

// Gives the browser a real folder on disk, where the base class answers an empty string.
// Everything else stays as the base has it, such as the accepted extensions, which are just ".wav"
// here.
class BrowserSamplesManager : public RecordingSamplesManager
{
public:
    std::string GetSamplesFolder() const override { return mFolder; }
    // Has to be filled before the document is built: with an empty folder the builder refuses the
    // browser, as the creation test at the end shows.
    std::string mFolder;
};

// Names of all files and folders below the root, relative to it and with forward slashes. Two
// listings can be compared to show that nothing was added or removed; file contents are not looked
// at.
std::vector<std::string> BrowserTree(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).generic_string());
    // Directory iteration has no promised order, so without the sort two listings of an unchanged
    // tree could differ.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Factory banks Drums (Kick.01, Kick, Snare in byte order), Empty, Keys (Rhodes); user banks My Samples
// (Mine) and Loops (none). The browser binds "Path" (31), the default sample "Init".
class BrowserDocument : public testing::Test
{
protected:
    // The folder, the parameter and the manager come before the build, because the browser checks
    // its root folder and the parameter's kind while it is being created.
    void SetUp() override
    {
        // Four bytes are enough for each file, since the tests look at names and paths and not at
        // sound.
        for (const char* file : {"Factory/Drums/Kick.wav", "Factory/Drums/Kick.01.wav", "Factory/Drums/Snare.wav",
                                 "Factory/Keys/Rhodes.wav", "User/My Samples/Mine.wav"})
            WriteBytes(Root() / file, "RIFF");
        // A folder without files still counts as a bank: Empty has its row in the factory list and
        // is stepped over by LoadNext, and Loops is there to be removed.
        fs::create_directories(Root() / "Factory/Empty");
        fs::create_directories(Root() / "User/Loops");
        mManager.mFolder = Root().string();
        // The path is held as a data record. Its 260 bytes leave room for the longest accepted
        // path, 256 bytes, and a closing zero.
        FakeParam& path = mWidgets.mGenerator.mParams[31];
        path.mDataParam = true;
        path.mDataSize = 260;
        mWidgets.mBuilder.mParamNames = {{"Path", 31}};
        mWidgets.mBuilder.SetSamplesManager(&mManager);
        const std::string list = "font=\"Inter-Regular.ttf\" fontsize=\"15\" text-color=\"FF808080\" "
                                 "text-color-selected=\"FFFFFFFF\"";
        // Each list sits inside a zoomablecomponent that names it in attached_comp, so the title
        // in both places must stay the same. The popup's document is appended as a sibling of the
        // browser.
        ASSERT_TRUE(mWidgets.Build(
            "<samplebrowser title=\"B\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" param=\"Path\" default-bank=\"Drums\" "
            "default-sample=\"Init\" default-user-bank=\"My Samples\">"
            "<zoomablecomponent title=\"FZ\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"B_FactoryBankList\">"
            "<samplebanklist title=\"B_FactoryBankList\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " + list + "/></zoomablecomponent>"
            "<zoomablecomponent title=\"UZ\" x=\"200\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"B_UserBankList\">"
            "<samplebanklist title=\"B_UserBankList\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " + list + "/></zoomablecomponent>"
            "<zoomablecomponent title=\"SZ\" x=\"0\" y=\"100\" w=\"400\" h=\"150\" attached_comp=\"B_SampleList\">"
            "<samplelist title=\"B_SampleList\" x=\"0\" y=\"0\" w=\"400\" h=\"150\" " + list + "/></zoomablecomponent>"
            "<button title=\"B_Close\" x=\"0\" y=\"260\" w=\"60\" h=\"20\"/>"
            "<button title=\"B_ImportFolder\" x=\"70\" y=\"260\" w=\"60\" h=\"20\"/>"
            "<button title=\"B_ImportSample\" x=\"140\" y=\"260\" w=\"60\" h=\"20\"/>"
            "</samplebrowser>" + Samples::PopupDocument()))
            << mWidgets.mBuilder.GetErrorText();
        mBrowser = mWidgets.Get<SampleBrowser>("B");
        mPopup = mWidgets.Get<MessagePopup>("MessagePopup");
        ASSERT_NE(mBrowser, nullptr);
        ASSERT_NE(mPopup, nullptr);
        // Hidden from the start, so a visible popup later in a test means that the browser opened
        // it.
        mPopup->setVisible(false);
        // Each FileNameChanged is noted as its label with the argument in brackets, for example
        // "name(Rhodes)".
        mNames.Watch(*mBrowser, "FileNameChanged", "name");
        // As the shell's controller does: a written record is stored, then its view is told.
        mWidgets.mGenerator.mOnRecord = [this](int32_t id, const IParameterController::DataBlock& value) {
            // The bytes are stored before the browser is told, since UpdateViewFromModel gets just
            // the id and no value. The whole record is replaced, so nothing of a longer earlier
            // path is left behind.
            mWidgets.mGenerator.mParams[id].mData.assign(value.mData, value.mData + value.mSize);
            mBrowser->UpdateViewFromModel(id);
        };
    }

    fs::path Root() const { return mTemp.Path() / "Samples"; }
    std::string Value() const
    {
        // The text ends at the first zero byte or, if there is none, at the end of the record, so
        // reading stays within the stored bytes.
        const auto& data = mWidgets.mGenerator.mParams.at(31).mData;
        return std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
    }
    // The parameter as something else than the browser sets it, told to the browser.
    void SetValue(const std::string& text)
    {
        // Writes the record directly, past mOnRecord, as a change from elsewhere would arrive. The
        // zero added at the end closes the text, so an empty text becomes a record of one zero
        // byte.
        auto& data = mWidgets.mGenerator.mParams[31].mData;
        data.assign(text.begin(), text.end());
        data.push_back(0);
        mBrowser->UpdateViewFromModel(31);
    }
    // Row texts from top to bottom, so a comparison checks the order as well as the names.
    std::vector<std::string> Shown(const SampleBrowserList& list) const
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < list.GetRowCount(); ++i)
            texts.push_back(list.GetRow(i)->GetShownText());
        return texts;
    }
    // Path of a factory sample with forward slashes, the form in which the tests compare it with
    // the stored value. Paths in user banks are written out where they are needed.
    std::string Bank(const std::string& bank, const std::string& file) const
    {
        return (Root() / "Factory" / bank / file).generic_string();
    }

    // Members are destroyed in reverse order: the widgets go before the manager whose address the
    // builder was given, and the temporary folder goes after both.
    TempDir mTemp;
    BrowserSamplesManager mManager;
    BuiltWidgets mWidgets;
    // Looked up in the built tree, so these two are not deleted here.
    SampleBrowser* mBrowser = nullptr;
    MessagePopup* mPopup = nullptr;
    SignalLog mNames;
};

// The cases run on one browser, one after the other, so each also shows that nothing of the
// previous selection stays behind.
TEST_F(BrowserDocument, ParameterValuesShowTheirBankRowAndName)
{
    struct Case
    {
        std::string mValue;
        std::string mTop;
        std::string mBank;
        // The selected row's text in the sample list, "" for none.
        std::string mRow;
        std::string mSignal;
    };
    // A second temporary folder, so that its path lies outside the samples root. Far.wav is not
    // written there, yet its name is still signalled.
    TempDir outside;
    // The last case follows one that shows a user bank, so ending on Factory and Drums proves that
    // a path outside the root leads back to the default bank and does not keep the old one.
    const std::vector<Case> cases = {
        {"", "Factory", "Drums", "Init", "name(Init)"},
        {Bank("Keys", "Rhodes.wav"), "Factory", "Keys", "Rhodes", "name(Rhodes)"},
        // Kick.01 is its own row, not Kick's.
        {Bank("Drums", "Kick.01.wav"), "Factory", "Drums", "Kick.01", "name(Kick.01)"},
        {(Root() / "User/My Samples/Mine.wav").generic_string(), "User", "My Samples", "Mine", "name(Mine)"},
        {(outside.Path() / "Far.wav").generic_string(), "Factory", "Drums", "", "name(Far)"},
    };
    for (const Case& c : cases)
    {
        SetValue(c.mValue);
        EXPECT_EQ(mBrowser->GetShownTop(), c.mTop) << c.mValue;
        EXPECT_EQ(mBrowser->GetShownBank(), c.mBank) << c.mValue;
        SampleList& samples = *mBrowser->GetSampleList();
        // A negative index means no selected row. It must be tested before the cast, which would
        // turn it into a huge row number.
        const int64_t selected = samples.GetSelectedIndex();
        EXPECT_EQ(selected < 0 ? std::string() : samples.GetRow(static_cast<std::size_t>(selected))->GetShownText(),
                  c.mRow)
            << c.mValue;
        // Which list is current depends on the value: the factory list for Rhodes, the user list
        // for Mine.
        EXPECT_EQ(mBrowser->GetCurrentBankList()->GetSelectedName(), c.mBank) << c.mValue;
        // Exactly one signal per value. The name loses just its last extension: Kick.01.wav gives
        // Kick.01.
        EXPECT_EQ(mNames.Take(), std::vector<std::string>{c.mSignal}) << c.mValue;
    }
    // The default bank lists the default row first; factory rows have a logo and no cross.
    SetValue("");
    // Samples are ordered by file name with the extension: Kick.01.wav and Kick.wav first differ
    // after "Kick.", where "0" sorts before "w". The default row stands ahead of that order.
    EXPECT_EQ(Shown(*mBrowser->GetSampleList()), (std::vector<std::string>{"Init", "Kick.01", "Kick", "Snare"}));
    EXPECT_EQ(Shown(*mBrowser->GetFactoryBankList()), (std::vector<std::string>{"Drums", "Empty", "Keys"}));
    EXPECT_NE(mBrowser->GetFactoryBankList()->GetRow(0)->GetLogo(), nullptr);
    EXPECT_EQ(mBrowser->GetFactoryBankList()->GetRow(0)->GetRemoveButton(), nullptr);
    // Row 1 is the first real file, Kick.01, as row 0 is the default sample.
    EXPECT_EQ(mBrowser->GetSampleList()->GetRow(1)->GetRemoveButton(), nullptr);
}

TEST_F(BrowserDocument, RowsAreLaidOutAsTheListsMeasureThem)
{
    // Snare brings up Drums, which has the default row and three files, four rows in all.
    SetValue(Bank("Drums", "Snare.wav"));
    SampleList& samples = *mBrowser->GetSampleList();
    ASSERT_EQ(samples.GetRowCount(), 4u);
    // Sample rows touch each other: the step and the height are both 30, so row 3 starts at 90 and
    // ends at 120.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(samples.GetRow(static_cast<std::size_t>(i))->getBounds(), juce::Rectangle<int>(0, 30 * i, 387, 30));
    // Four rows take 120 pixels, and the list is one row height taller: 5 x 30 = 150.
    EXPECT_EQ(samples.getHeight(), 150);
    // Laying out again returns the same height, so a repeated call does not make the list grow.
    EXPECT_EQ(samples.Layout(), 150);
    SampleBankList& banks = *mBrowser->GetFactoryBankList();
    ASSERT_EQ(banks.GetRowCount(), 3u);
    // Bank rows step by 40 but are 34 high, which leaves a gap of 6 pixels between them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(banks.GetRow(static_cast<std::size_t>(i))->getBounds(), juce::Rectangle<int>(0, 40 * i, 183, 34));
    // Again one step more than there are rows: (3 + 1) x 40 = 160.
    EXPECT_EQ(banks.getHeight(), 160);
    // Keys shows one sample: two rows of height, no default row.
    SetValue(Bank("Keys", "Rhodes.wav"));
    EXPECT_EQ(samples.getHeight(), 60);
}

TEST_F(BrowserDocument, StepsAcrossBanksSkippingEmptyOnes)
{
    // The slots are fetched by name and called directly, without any button connected to them.
    SlotOf<e_void_void> next = BuiltWidgets::Slot<e_void_void>(*mBrowser, "LoadNext");
    SlotOf<e_void_void> previous = BuiltWidgets::Slot<e_void_void>(*mBrowser, "LoadPrevious");
    SetValue(Bank("Drums", "Snare.wav"));
    // Drops the signal caused by SetValue, so the list compared at the end holds just the five
    // steps.
    mNames.Take();
    // Past Drums' last sample, over the empty bank, to Keys' first; then round to Drums' default.
    next();
    // The step writes the parameter, and mOnRecord stores it and tells the browser, so the value
    // and the shown bank are both up to date here.
    EXPECT_EQ(Value(), Bank("Keys", "Rhodes.wav"));
    EXPECT_EQ(mBrowser->GetShownBank(), "Keys");
    next();
    // The default sample is stored as an empty path. Keys is the last factory bank, so the step
    // wraps to the first one and does not go on into the user banks.
    EXPECT_EQ(Value(), "");
    EXPECT_EQ(mBrowser->GetShownBank(), "Drums");
    next();
    EXPECT_EQ(Value(), Bank("Drums", "Kick.01.wav"));
    previous();
    EXPECT_EQ(Value(), "");
    previous();
    // Going back from the default row wraps the other way, again past Empty, to the last sample of
    // Keys.
    EXPECT_EQ(Value(), Bank("Keys", "Rhodes.wav"));
    // One signal per step: skipping the empty bank adds none.
    EXPECT_EQ(mNames.Take(), (std::vector<std::string>{"name(Rhodes)", "name(Init)", "name(Kick.01)", "name(Init)",
                                                       "name(Rhodes)"}));
}

TEST_F(BrowserDocument, PathsOfMoreThan256BytesAreRefusedInThePopup)
{
    const std::string base = Root().generic_string() + "/";
    // Pads the name so that the whole path has 256 bytes: with a base of 40 it takes 212 letters
    // and the 4 of ".wav". The subtraction is unsigned, so the base may not be longer than 252
    // bytes.
    const std::string exact = base + std::string(256 - base.size() - 4, 'a') + ".wav";
    ASSERT_EQ(exact.size(), 256u);
    // No such file exists in the folder, and the path is stored all the same: the limit tested
    // here is about length.
    mBrowser->ChooseSample(exact, false);
    EXPECT_EQ(Value(), exact);
    EXPECT_FALSE(mPopup->isVisible());
    // One byte more makes 257. The parameter keeps the earlier path, and the refusal is told in
    // the popup.
    mBrowser->ChooseSample("b" + exact, false);
    EXPECT_EQ(Value(), exact);
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Loading failed");
    EXPECT_EQ(mPopup->GetMessage(), "Failed to load sample: Sample path is too long.");
}

TEST_F(BrowserDocument, ImportsGoToUserBanksWithFreeNames)
{
    // The imported files lie outside the samples root, so whatever turns up below User was copied
    // there.
    TempDir outside;
    WriteBytes(outside / "Kick.wav", "new");
    SetValue(Bank("Keys", "Rhodes.wav"));
    // A factory bank shows: a single sample goes to the default user bank and is loaded.
    mBrowser->ImportSample((outside / "Kick.wav").string(), true, true);
    const std::string first = (Root() / "User/My Samples/Kick.wav").generic_string();
    EXPECT_EQ(Value(), first);
    EXPECT_EQ(mBrowser->GetCurrentBankList(), mBrowser->GetUserBankList());
    // The default user bank leads the list; plain byte order would put Loops before My Samples.
    EXPECT_EQ(Shown(*mBrowser->GetUserBankList()), (std::vector<std::string>{"My Samples", "Loops"}));
    // The same file a second time: its name is taken by now, so the copy gets a number and the
    // first import stays.
    BuiltWidgets::Slot<e_void_string>(*mBrowser, "AddSample")((outside / "Kick.wav").string());
    EXPECT_EQ(Value(), (Root() / "User/My Samples/Kick(1).wav").generic_string());
    // In byte order of the paths: "(" comes before ".".
    EXPECT_EQ(Shown(*mBrowser->GetSampleList()), (std::vector<std::string>{"Kick(1)", "Kick", "Mine"}));
    // A folder without accepted files still makes its bank, shown at once.
    fs::create_directories(outside / "Pads");
    // The manager accepts ".wav" alone, so this text file is not a sample and the new bank has no
    // rows.
    WriteBytes(outside / "Pads/readme.txt", "x");
    BuiltWidgets::Slot<e_void_string>(*mBrowser, "AddFolder")((outside / "Pads").string());
    EXPECT_EQ(mBrowser->GetShownBank(), "Pads");
    EXPECT_TRUE(fs::is_directory(Root() / "User/Pads"));
    EXPECT_EQ(Shown(*mBrowser->GetUserBankList()), (std::vector<std::string>{"My Samples", "Loops", "Pads"}));
    // No default row either: that one belongs to the default factory bank.
    EXPECT_EQ(mBrowser->GetSampleList()->GetRowCount(), 0u);
}

TEST_F(BrowserDocument, RemovalsDeleteOnlyUserBanksAndSamplesAfterOk)
{
    SignalLog removed;
    removed.Watch(*mBrowser, "RemovedFolder", "folder");
    removed.Watch(*mBrowser, "RemovedSample", "sample");
    // The listing taken before the calls that must do nothing; comparing it afterwards covers the
    // whole folder and not just the files named in those calls.
    const std::vector<std::string> before = BrowserTree(Root());
    // The factory list is current: a bank removal is ignored, so is a factory sample.
    mBrowser->RemoveBank("Keys");
    mBrowser->RemoveSample(Bank("Keys", "Rhodes.wav"));
    // This path begins inside a user bank, but its two ".." climb back to the root and then down
    // into Factory. Looking at the start of the text would take it for a user sample.
    mBrowser->RemoveSample((Root() / "User/My Samples/../../Factory/Keys/Rhodes.wav").string());
    EXPECT_EQ(BrowserTree(Root()), before);
    EXPECT_TRUE(removed.Take().empty());

    // The file named here does not exist. The bank is then chosen explicitly and checked, so the
    // rest starts with Loops on show.
    SetValue((Root() / "User/Loops").generic_string() + "/Gone.wav");
    mBrowser->ViewList(0);
    mBrowser->OnBankChosen("Loops");
    ASSERT_EQ(mBrowser->GetShownBank(), "Loops");
    // The cross only asks: nothing goes before "Ok" runs the list's removal.
    SampleBankList& users = *mBrowser->GetUserBankList();
    ASSERT_EQ(users.GetRowCount(), 2u);
    ASSERT_NE(users.GetRow(1)->GetRemoveButton(), nullptr);
    // The default user bank, in row 0, has no cross and so cannot be removed from the list.
    EXPECT_EQ(users.GetRow(0)->GetRemoveButton(), nullptr);
    users.RequestRemove(*users.GetRow(1));
    ASSERT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle(), "Warning");
    // rfind with position 0 matches at the start of the text, so this checks how the message
    // begins and leaves the rest of it open.
    EXPECT_EQ(mPopup->GetMessage().rfind("Are you sure you want to delete bank Loops ? All presets using samples", 0), 0u);
    EXPECT_EQ(mPopup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(mPopup->GetButton(1)->GetText(), "Cancel");
    EXPECT_TRUE(fs::is_directory(Root() / "User/Loops"));
    // Called directly, in place of a click on the popup's "Ok".
    users.Remove("Loops");
    // Lets messages posted by the removal run before the disk and the signals are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(fs::exists(Root() / "User/Loops"));
    // The shown bank went: the default factory bank shows.
    EXPECT_EQ(mBrowser->GetShownTop(), "Factory");
    EXPECT_EQ(mBrowser->GetShownBank(), "Drums");
    EXPECT_EQ(removed.Take(), std::vector<std::string>{"folder(" + (Root() / "User/Loops").generic_string() + ")"});
    const std::string mine = (Root() / "User/My Samples/Mine.wav").generic_string();
    // The factory list is showing at this point, and the user sample is removed all the same: for
    // a sample its path decides, for a bank the current list.
    mBrowser->RemoveSample(mine);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_EQ(removed.Take(), std::vector<std::string>{"sample(" + mine + ")"});
}

// Uses no fixture, because the fixture's set-up needs a browser that builds. Each case has one
// thing wrong and the rest in order, so the message can be tied to it.
TEST(SampleBrowserCreation, RefusesWhatItCannotBrowse)
{
    struct Case
    {
        std::string mAttributes;
        // False leaves the manager's folder text empty, although the temporary folder itself
        // exists.
        bool mWithFolder;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {"param=\"Path\" default-sample=\"\" default-user-bank=\"U\"", true, "Attribute (default-bank) required not defined"},
        {"param=\"Path\" default-bank=\"D\" default-sample=\"\" default-user-bank=\"U\"", false,
         "SampleBrowser : sample root folder not defined."},
        {"param=\"Number\" default-bank=\"D\" default-sample=\"\" default-user-bank=\"U\"", true,
         "SampleBrowser : Sample path param must be a data."},
    };
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        TempDir folder;
        BrowserSamplesManager manager;
        manager.mFolder = c.mWithFolder ? folder.Path().string() : std::string();
        // Parameter 31 holds data and 32 a plain number, so the same document can be tried with a
        // fitting and an unfitting param.
        w.mGenerator.mParams[31].mDataParam = true;
        w.mGenerator.mParams[32] = FakeParam(0.5f);
        w.mBuilder.mParamNames = {{"Path", 31}, {"Number", 32}};
        w.mBuilder.SetSamplesManager(&manager);
        EXPECT_FALSE(w.Build("<samplebrowser title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" " + c.mAttributes + "/>"))
            << c.mAttributes;
        // Searched for inside the error text, since the builder may put more around the message.
        EXPECT_NE(w.mBuilder.GetErrorText().find(c.mError), std::string::npos) << w.mBuilder.GetErrorText();
    }
}
}
