// The missing-sample popup fed by a fake samples manager: rows that come and go, Locate and
// Reimport, and the copy that stays inside the instrument's samples folder.
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"

#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::WrapperLib::ISamplesManager;
using SolvaneTest::BuiltWidgets;
namespace fs = std::filesystem;

namespace
{
// Samples 1-3 in a folder; resolving points a sample at a path and tells the listeners
// whether that file exists.
class FakeSamples : public ISamplesManager
{
public:
    // The folder is just stored and answered. Tests that copy nothing pass a path that need not
    // exist.
    explicit FakeSamples(std::string folder) : mFolder(std::move(folder)) {}

    void Report(uint32_t id, int32_t status, const std::string& path)
    {
        // Goes through a copy of the set, so a listener that registers or leaves while it is being
        // told does not upset the loop.
        for (IListener* listener : std::set<IListener*>(mListeners))
            listener->SampleChanged(id, status, path);
    }
    std::size_t GetListenerCount() const { return mListeners.size(); }

    int32_t ResolveSampleByName(const std::string& path, uint32_t id, bool) override
    {
        // Noted before the outcome is known, so failed attempts are in the list too.
        mResolved.emplace_back(id, path);
        // The status comes from the real disk, so a test decides the result by creating the file
        // or leaving it out.
        const int32_t status = fs::exists(path) ? kSuccess : kFileNotFound;
        // Listeners hear the result before this call returns, so a row may already be gone when
        // the popup gets the status back.
        if (mNotifyOnResolve)
            Report(id, status, path);
        return status;
    }
    std::string GetSamplesFolder() const override { return mFolder; }
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mIds; }
    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    // The calls from here on find nothing or report an error; the tests below need none of them to
    // succeed.
    bool GetSampleIndex(int32_t, const std::string&, int32_t&, int32_t) override { return false; }
    bool FindSample(const std::string&, std::string&, std::string&, int32_t&) override { return false; }
    int32_t GetSamplePath(const AudioSample&, std::string&) override { return kInternalError; }
    bool SetSample(int32_t, int32_t, const std::string&, int32_t) override { return false; }
    int32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return kInternalError; }
    int32_t SetSamplePathParam(const std::string&, uint32_t) override { return kInternalError; }
    void GetAudioSample(AudioSample&, uint32_t) override {}

    std::vector<std::pair<uint32_t, std::string>> mResolved;
    // When false, the returned status is all the popup learns about a resolved sample.
    bool mNotifyOnResolve = true;
    // The chooser's pattern is made from these: ".wav" and ".aif" become "*.wav;*.aif".
    std::vector<std::string> mExtensions{".wav", ".aif"};

private:
    std::string mFolder;
    std::vector<uint32_t> mIds{1, 2, 3};
};

// The chooser answers what the test says and remembers how it was asked.
class TestPopup : public SampleMissingPopup
{
public:
    using SampleMissingPopup::SampleMissingPopup;
    // Stands in for the file dialog, so Locate can be followed through without a person to answer
    // it.
    void ChooseFile(const std::string& title, const std::string& start, const std::string& pattern,
                    std::function<void(std::optional<std::string>)> done) override
    {
        // The question is noted before it is answered, as title, start path and pattern joined by
        // " | ".
        mAsked.push_back(title + " | " + start + " | " + pattern);
        // With the real chooser the answer may come later. Otherwise done runs at once, before
        // this function returns.
        if (mSystemChooser)
            SampleMissingPopup::ChooseFile(title, start, pattern, std::move(done));
        else
            done(mAnswer);
    }
    bool mSystemChooser = false;
    // Left empty it stands for a cancelled dialog.
    std::optional<std::string> mAnswer;
    std::vector<std::string> mAsked;
};

// The popup as a document lays it out: a 480-wide panel with a 40-pixel top and bottom part.
TestPopup* AddPopup(SmartComponent& root, bool copyMode)
{
    // Builds by hand what a document would describe. The returned pointer is valid until the
    // root's smart children are deleted.
    SampleMissingPopup::RowLook look;
    look.mButtonHover = juce::Colour(0xFF505060u);
    auto* popup = new TestPopup("SampleMissingPopup", look, copyMode);
    popup->setBounds(0, 0, 480, 180);
    popup->SetBackgroundColour(juce::Colour(0xFF24242Au));
    // The popup goes into both the component tree and the tree of smart children.
    // addChildComponent leaves it hidden, which the tests rely on when they expect it to open with
    // its first row.
    root.addChildComponent(popup);
    root.AddSmartChild(popup);
    // The titles of the two parts and of the button are the same as in the document used by the
    // last test; a popup without its Top and Bottom is refused there.
    auto* top = new SmartComponent("SampleMissingPopup Top");
    top->setBounds(0, 0, 480, 40);
    top->SetText("Some samples of this preset are missing");
    top->SetTextColour(juce::Colour(0xFFE0E0E0u));
    auto* bottom = new SmartComponent("SampleMissingPopup Bottom");
    bottom->setBounds(0, 140, 480, 40);
    auto* ok = new Button("SampleMissingPopup Ok Button", false);
    ok->setBounds(380, 8, 80, 24);
    ok->SetText("OK");
    ok->SetBackgroundColour(juce::Colour(0xFF4A5A8Au));
    ok->SetTextColour(juce::Colour(0xFFFFFFFFu));
    popup->SetParentSize(480, 180);
    top->SetParentSize(480, 40);
    bottom->SetParentSize(480, 40);
    ok->SetParentSize(80, 24);
    // Top goes in before Bottom, which makes Bottom child 1, the index by which the row test looks
    // it up.
    for (SmartComponent* part : {top, bottom})
    {
        popup->addAndMakeVisible(part);
        popup->AddSmartChild(part);
    }
    bottom->addAndMakeVisible(ok);
    bottom->AddSmartChild(ok);
    // Comes last, when both parts are in place. With no rows the popup is then as high as the two
    // parts, 40 + 40 = 80, and not the 180 set above.
    popup->UpdateAfterChildrenLoading();
    return popup;
}

struct Folders
{
    // Declared first because the two paths below are built from it, and members are initialised in
    // this order.
    SolvaneTest::TempDir temp;
    // Lies one level below Samples, which leaves room for a sibling folder such as InstX.
    fs::path samples = temp / "Samples" / "Inst";
    fs::path chosen = temp / "Downloads" / "kick.wav";
    Folders()
    {
        fs::create_directories(samples);
        fs::create_directories(chosen.parent_path());
        // These exact bytes matter: the reimport tests compare the copy with them, and a file with
        // other bytes counts as a different one.
        SolvaneTest::WriteBytes(chosen, "RIFF kick");
    }
};
}

TEST(SampleMissingPopup, RowsComeAndGoWithTheSamples)
{
    FakeSamples samples("/samples");
    BuiltWidgets w;
    TestPopup* popup = AddPopup(w.mRoot, false);
    popup->AddSource(&samples);
    // Adding the same source twice must not register the popup twice, so the count below stays 1.
    popup->AddSource(&samples);
    EXPECT_EQ(samples.GetListenerCount(), 1u);
    EXPECT_EQ(popup->getHeight(), 80) << "no row: top and bottom";
    EXPECT_FALSE(popup->isVisible());

    samples.Report(1, ISamplesManager::kFileNotFound, "/old/kick.wav");
    EXPECT_TRUE(popup->isVisible()) << "opens with its first row";
    // A second report for the same sample replaces the path in its row and adds no new one. Both
    // statuses used here count as missing.
    samples.Report(1, ISamplesManager::kPathDoesNotExist, "/new/kick.wav");
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mPath, "/new/kick.wav");
    EXPECT_EQ(popup->GetRowTextBox(0)->GetText(), "/new/kick.wav");
    EXPECT_EQ(popup->GetRowButton(0)->GetText(), "Locate");
    samples.Report(2, ISamplesManager::kFileNotFound, "/old/snare.wav");
    ASSERT_EQ(popup->GetRows().size(), 2u);
    // Each row takes 100 pixels: two rows and the two parts make 280.
    EXPECT_EQ(popup->getHeight(), 2 * 100 + 80);
    // Row 1 starts at 40 + 100 = 140, and 10 pixels are kept free above and below the box, so it
    // is 80 high. Across, 14 + 384 + 14 + 54 + 14 fills the width of 480.
    EXPECT_EQ(popup->GetRowTextBox(1)->getBounds(), juce::Rectangle<int>(14, 40 + 100 + 10, 384, 80));
    EXPECT_EQ(popup->GetRowButton(1)->getBounds(), juce::Rectangle<int>(412, 150, 54, 80));
    EXPECT_EQ(popup->getChildComponent(1)->getY(), popup->getHeight() - 40) << "the bottom part stays at the bottom";

    // A success takes away the row of sample 1, and sample 2 moves up to index 0. Rows are
    // therefore to be told apart by id and not by position.
    samples.Report(1, ISamplesManager::kSuccess, "/new/kick.wav");
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mId, 2u);
    EXPECT_TRUE(popup->isVisible());
    // A sample set to empty is no longer missing, so this status removes the row just as success
    // does.
    samples.Report(2, ISamplesManager::kEmptySample, "");
    EXPECT_TRUE(popup->GetRows().empty());
    EXPECT_FALSE(popup->isVisible()) << "closes with its last row";
    EXPECT_EQ(popup->getHeight(), 80);
    // Deleting the popup has to take it off the manager's listeners, or the next report would call
    // a destroyed object.
    w.mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(samples.GetListenerCount(), 0u);
}

TEST(SampleMissingPopup, LocatingOneFileResolvesEverySampleOfIt)
{
    Folders f;
    FakeSamples samples(f.samples.string());
    BuiltWidgets w;
    TestPopup* popup = AddPopup(w.mRoot, false);
    popup->AddSource(&samples);
    // Samples 1 and 3 wait for the same path and sample 2 for another, so one answer should settle
    // the first two and leave the third.
    samples.Report(1, ISamplesManager::kFileNotFound, "/gone/loop.wav");
    samples.Report(3, ISamplesManager::kFileNotFound, "/gone/loop.wav");
    samples.Report(2, ISamplesManager::kFileNotFound, "/gone/other.wav");
    ASSERT_TRUE(popup->Locate(1, "/gone/loop.wav", f.chosen.string()));
    // Both samples are resolved, in the order of their rows, although Locate was called with id 1
    // alone.
    EXPECT_EQ(samples.mResolved, (std::vector<std::pair<uint32_t, std::string>>{{1, f.chosen.string()},
                                                                                {3, f.chosen.string()}}));
    // The rows went through the manager's reports, which arrive while Locate is still running.
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mId, 2u);
    EXPECT_FALSE(fs::exists(f.samples / "kick.wav")) << "Locate copies nothing";

    // A manager that does not notify: the popup applies the status itself.
    samples.mNotifyOnResolve = false;
    // The chosen file does not exist, so resolving fails. Locate still answers true, and the row
    // stays and now shows the new path.
    ASSERT_TRUE(popup->Locate(2, "/gone/other.wav", (f.temp / "missing.wav").string()));
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mPath, (f.temp / "missing.wav").string());
}

TEST(SampleMissingPopup, TheButtonAsksForAFileAfterTheClickAndACancelChangesNothing)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    FakeSamples samples("/samples");
    BuiltWidgets w;
    w.mRoot.setSize(560, 360);
    // The root is made larger than the popup, and its size is set before the window is shown.
    w.mRoot.SetParentSize(560, 360);
    w.mRoot.SetBackgroundColour(juce::Colour(0xFF707070u));
    TestPopup* popup = AddPopup(w.mRoot, false);
    popup->AddSource(&samples);
    w.ShowWindow();
    // The path uses backslashes, and the title expected below still ends in just pad.wav, so the
    // file name must be cut at these too, whatever the platform.
    samples.Report(2, ISamplesManager::kFileNotFound, "C:\\Samples\\Inst\\pad.wav");
    ASSERT_TRUE(popup->isShowing());
    Button* locate = popup->GetRowButton(0);
    // The button's centre is converted to the root's coordinates, in which the click is given.
    w.Click(w.mRoot.getLocalPoint(locate, locate->getLocalBounds().getCentre()).toFloat());
    EXPECT_TRUE(popup->mAsked.empty()) << "not inside the click";
    // Runs the message loop so that the request posted by the click is handled; until then no
    // question has been asked.
    SolvaneTest::Pump(100);
    EXPECT_EQ(popup->mAsked,
              std::vector<std::string>{"Locate Sample pad.wav | C:\\Samples\\Inst\\pad.wav | *.wav;*.aif"});
    // mAnswer is empty, so the dialog counts as cancelled: nothing is resolved and the row stays.
    EXPECT_TRUE(samples.mResolved.empty());
    EXPECT_EQ(popup->GetRows().size(), 1u);
    // An empty extension, no extensions at all and an id that belongs to no source each give the
    // pattern for all files.
    samples.mExtensions = {""};
    EXPECT_EQ(popup->GetPattern(2), "*");
    samples.mExtensions = {};
    EXPECT_EQ(popup->GetPattern(2), "*");
    EXPECT_EQ(popup->GetPattern(99), "*");
    SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds(), true, 1.0f),
                              "sample-missing-popup.png");
}

// The popup's own chooser comes up without a modal loop of its own (inside a host that loop
// waits on the host): the message that asks returns while the chooser is up, and cancelling it
// changes nothing.
TEST(SampleMissingPopup, ItsChooserOpensWithoutALoopOfItsOwn)
{
    FakeSamples samples("/samples");
    BuiltWidgets w;
    w.mRoot.setSize(560, 360);
    TestPopup* popup = AddPopup(w.mRoot, false);
    popup->AddSource(&samples);
    // From here the question goes on to the popup's real chooser, so mAnswer plays no part in this
    // test.
    popup->mSystemChooser = true;
    w.ShowWindow();
    samples.Report(2, ISamplesManager::kFileNotFound, "/samples/Inst/pad.wav");
    ASSERT_EQ(popup->GetRows().size(), 1u);

    // A chooser that runs a loop of its own is still asking when this comes: it ends that loop.
    auto asking = std::make_shared<bool>(true);
    // Both flags are shared with the timer's callback, which keeps its own copies, so they stay
    // valid even if it fires after the test has returned.
    auto endedInside = std::make_shared<bool>(false);
    // If handling the message ran a loop of its own, this would fire inside it with asking still
    // true, note that and cancel the chooser, so the test fails instead of hanging. Otherwise it
    // fires later, finds asking false and does nothing.
    juce::Timer::callAfterDelay(300, [asking, endedInside] {
        if (*asking)
        {
            *endedInside = true;
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        }
    });
    // The message is handed over directly, without a click, so the line after it runs as soon as
    // the handler returns.
    popup->handleMessage(SampleMissingPopup::LocateMessage(2, "/samples/Inst/pad.wav"));
    *asking = false;
    EXPECT_FALSE(*endedInside) << "the chooser kept the message until it was answered";
    // The chooser must be open by now, since an early return would prove nothing if it had not
    // come up at all.
    EXPECT_NE(juce::Component::getCurrentlyModalComponent(), nullptr) << "the chooser is up";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    // 500 ms is longer than the timer's 300, so its callback normally runs within this test, as
    // does whatever the cancelling posted.
    SolvaneTest::Pump(500);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE(samples.mResolved.empty());
    EXPECT_EQ(popup->GetRows().size(), 1u);
}

TEST(SampleMissingPopup, ReimportCopiesIntoTheSamplesFolderOnly)
{
    Folders f;
    FakeSamples samples(f.samples.string());
    BuiltWidgets w;
    // In copy mode Locate copies the chosen file into the samples folder before the sample is
    // pointed at it.
    TestPopup* popup = AddPopup(w.mRoot, true);
    popup->AddSource(&samples);
    struct Case
    {
        const char* label;
        fs::path expected;
        bool accepted;
    };
    // The first path climbs from Samples/Inst by two levels and ends in outside, next to Samples.
    // The last begins with the same letters as the samples folder, so a comparison of plain text
    // would let InstX through; whole path parts have to be compared.
    const Case cases[] = {
        {"climbs out with ..", f.samples / ".." / ".." / "outside" / "kick.wav", false},
        {"another root", f.temp / "elsewhere" / "kick.wav", false},
        {"the samples folder's sibling", f.temp / "Samples" / "InstX" / "kick.wav", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Emptied in each round, so the check below speaks for this case alone.
        samples.mResolved.clear();
        // The same id in each round, so the row gets the new path and the count stays at 1.
        samples.Report(1, ISamplesManager::kFileNotFound, c.expected.string());
        EXPECT_FALSE(popup->Locate(1, c.expected.string(), f.chosen.string()));
        EXPECT_FALSE(popup->GetLastRefusal().empty());
        EXPECT_TRUE(samples.mResolved.empty()) << "nothing resolved";
        EXPECT_EQ(popup->GetRows().size(), 1u) << "the row stays";
    }
    // The refusal must come before any folder is made: not even an empty one may be left outside.
    EXPECT_FALSE(fs::exists(f.temp / "outside"));
    EXPECT_FALSE(fs::exists(f.temp / "elsewhere"));
    EXPECT_FALSE(fs::exists(f.temp / "Samples" / "InstX"));

    // Inside the folder, in a subfolder that does not exist yet.
    const fs::path target = f.samples / "Drums" / "kick.wav";
    // The folder is taken from the expected path and the file name from the chosen file:
    // Drums/old-name.wav and kick.wav give Drums/kick.wav.
    ASSERT_TRUE(popup->Locate(1, (f.samples / "Drums" / "old-name.wav").string(), f.chosen.string()))
        << popup->GetLastRefusal();
    EXPECT_EQ(SolvaneTest::ReadBytes(target), "RIFF kick");
    // No file with the ending ".part" may be left beside the finished copy.
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST(SampleMissingPopup, ReimportNeverReplacesADifferentFile)
{
    Folders f;
    FakeSamples samples(f.samples.string());
    BuiltWidgets w;
    TestPopup* popup = AddPopup(w.mRoot, true);
    popup->AddSource(&samples);
    const fs::path target = f.samples / "kick.wav";
    const std::string expected = (f.samples / "kick.wav").string();

    // Has the name that the copy would get but other bytes. The refusal must leave them untouched
    // and resolve nothing.
    SolvaneTest::WriteBytes(target, "RIFF another kick");
    samples.Report(1, ISamplesManager::kFileNotFound, expected);
    EXPECT_FALSE(popup->Locate(1, expected, f.chosen.string()));
    EXPECT_EQ(SolvaneTest::ReadBytes(target), "RIFF another kick");
    EXPECT_TRUE(samples.mResolved.empty());

    // The same bytes already there: nothing to copy, the sample points there.
    SolvaneTest::WriteBytes(target, "RIFF kick");
    // The target now holds the same bytes as the chosen file, so the name being taken is no
    // obstacle.
    EXPECT_TRUE(popup->Locate(1, expected, f.chosen.string()));
    EXPECT_EQ(samples.mResolved, (std::vector<std::pair<uint32_t, std::string>>{{1, target.string()}}));

    // The chosen file is the expected one: nothing copied, that path used.
    samples.mResolved.clear();
    // Sample 2 is used because the row of sample 1 went when it was resolved just above.
    samples.Report(2, ISamplesManager::kFileNotFound, expected);
    EXPECT_TRUE(popup->Locate(2, expected, target.string()));
    EXPECT_EQ(samples.mResolved, (std::vector<std::pair<uint32_t, std::string>>{{2, target.string()}}));
    // Both samples were resolved to a file that exists, so the manager's reports have removed
    // their rows.
    EXPECT_TRUE(popup->GetRows().empty());
}

TEST(SampleMissingPopup, FromTheDocument)
{
    // The two parts that a popup must have, shared by the documents below so that each bad one
    // fails for its own reason.
    const std::string parts = "<smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"480\" h=\"40\"/>"
                              "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"60\" w=\"480\" h=\"40\">"
                              "<button title=\"SampleMissingPopup Ok Button\" x=\"380\" y=\"8\" w=\"80\" h=\"24\"/>"
                              "</smartcomponent>";
    {
        BuiltWidgets w;
        ASSERT_TRUE(w.Build("<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\" "
                            "copy-no-relocate=\"1\" sample-bg-color=\"FF303038\" sample-text-color=\"FFE0E0E0\">" +
                            parts + "</sample-missing-popup>"))
            << w.mBuilder.GetErrorText();
        auto* popup = w.Get<SampleMissingPopup>("SampleMissingPopup");
        ASSERT_NE(popup, nullptr);
        // The builder keeps it for the plug-in shell, which hands it the samples managers.
        EXPECT_EQ(w.mBuilder.GetSampleMissingPopup(), popup);
        // Set by copy-no-relocate="1". It also changes the text of the row's button, from Locate
        // to Reimport.
        EXPECT_TRUE(popup->IsCopyMode());
        // Compared as a whole, so a flag too many fails just like a missing one.
        EXPECT_EQ(popup->GetFlags(), VTopLevelComponent::kDarkeningParent | VTopLevelComponent::kCenterOnOpening);
        FakeSamples samples("/s");
        popup->AddSource(&samples);
        // Rows are made when a sample is reported, so the colours from the document must be kept
        // until then and given to the new text box.
        samples.Report(1, ISamplesManager::kFileNotFound, "/s/a.wav");
        EXPECT_EQ(popup->GetRowButton(0)->GetText(), "Reimport");
        EXPECT_EQ(popup->GetRowTextBox(0)->GetTextColour(), juce::Colour(0xFFE0E0E0u));
        w.mRoot.DeleteAllSmartChildren();
        // The builder's pointer must be cleared together with the popup, so that whoever asks for
        // it afterwards gets null and not a destroyed object.
        EXPECT_EQ(w.mBuilder.GetSampleMissingPopup(), nullptr);
    }
    struct Bad
    {
        std::string document;
        const char* error;
    };
    // In turn: a title other than the required one, a popup without its parts, and a font given
    // without the size that must go with it.
    const Bad bad[] = {
        {"<sample-missing-popup title=\"Samples\" x=\"0\" y=\"0\" w=\"480\" h=\"100\">" + parts +
             "</sample-missing-popup>",
         "sample-missing-popup must have title=\"SampleMissingPopup\"."},
        {"<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\"/>",
         "Missing mandatory Top and/or Bottom part in SampleMissingPopup"},
        {"<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\" "
         "sample-font=\"Velmora.ttf\">" + parts + "</sample-missing-popup>",
         "Attribute (sample-textbox-fontsize) required not defined"},
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.error);
        // A new builder for each document, so no error text is carried over from the one before.
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(b.document));
        EXPECT_NE(w.mBuilder.GetErrorText().find(b.error), std::string::npos) << w.mBuilder.GetErrorText();
    }
}
