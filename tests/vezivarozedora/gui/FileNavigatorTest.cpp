// The file navigator with its dialog replaced by a chooser that hands back a prepared choice
// (no modal dialog opens): the signals of each mode, the folder kept in the bound 256-byte
// parameter, where the next dialog starts, and the refusals that store or emit nothing.
#include "vezivarozedora/src/widgets/FileNavigator.h"

#include "ButtonWidgetTestSupport.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
constexpr int kParam = 9;
using Choice = std::optional<juce::Array<juce::File>>;

// Hands out the queued choices in turn and keeps every request.
struct ScriptedChooser
{
    std::deque<Choice> choices;
    std::vector<FileNavigator::DialogRequest> requests;

    FileNavigator::Chooser Get()
    {
        return [this](const FileNavigator::DialogRequest& request) {
            requests.push_back(request);
            Choice choice = choices.empty() ? std::nullopt : choices.front();
            if (!choices.empty())
                choices.pop_front();
            return choice;
        };
    }
};

juce::File FileAt(const std::string& path)
{
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

// The parameter's bytes up to the first zero, and whether a zero came at all.
std::string StoredText(const FakeParam& param, bool* terminated = nullptr)
{
    const auto zero = std::find(param.mData.begin(), param.mData.end(), uint8_t{0});
    if (terminated != nullptr)
        *terminated = zero != param.mData.end();
    return std::string(param.mData.begin(), zero);
}

// A navigator built from its element, with a folder of two files and one sub-folder.
class Navigator
{
public:
    explicit Navigator(const std::string& attributes = "param=\"Folder\"")
    {
        mRoot = mWidgets.mTree.Root();
        mWidgets.mTree.Write("Data/a.wav", "a");
        mWidgets.mTree.Write("Data/b.wav", "b");
        std::filesystem::create_directories(mWidgets.mTree / "Data/Kits");
        mWidgets.mBuilder.mParamNames = {{"Folder", kParam}};
        mWidgets.mGenerator.mParams[kParam] = FakeParam(0.0f, 0, 0.0, "Folder");
        mBuilt = mWidgets.Build("<file_navigator title=\"Nav\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" " + attributes +
                                "><button title=\"Pick\" x=\"0\" y=\"0\" w=\"50\" h=\"30\"/></file_navigator>");
        mNavigator = mWidgets.Get<FileNavigator>("Nav");
        if (mNavigator != nullptr)
        {
            mNavigator->SetChooser(mChooser.Get());
            for (const char* signal : {"FileChanged", "MultiFileChanged", "FolderChanged", "FileChangedVoid"})
                mLog.Watch(*mNavigator, signal);
        }
        mWidgets.mGenerator.Take();
    }

    std::vector<std::string> RecordCalls()
    {
        std::vector<std::string> records;
        for (const std::string& call : mWidgets.mGenerator.Take())
            if (call.rfind("record", 0) == 0)
                records.push_back(call);
        return records;
    }
    FakeParam& Param() { return mWidgets.mGenerator.mParams[kParam]; }

    BuiltWidgets mWidgets;
    std::string mRoot;
    bool mBuilt = false;
    FileNavigator* mNavigator = nullptr;
    ScriptedChooser mChooser;
    SolvaneTest::SignalLog mLog;
};
}

TEST(FileNavigator, ChoicesEmitTheirSignalsAndKeepTheFolder)
{
    Navigator n;
    ASSERT_TRUE(n.mBuilt) << n.mWidgets.mBuilder.GetErrorText();
    const std::string data = n.mRoot + "Data";
    const std::string a = data + "/a.wav";
    const std::string b = data + "/b.wav";
    const std::string kits = data + "/Kits";
    const struct
    {
        const char* slot;
        Choice choice;
        std::vector<std::string> signals;
    } cases[] = {
        {"OpenFileBrowser", juce::Array<juce::File>{FileAt(a)}, {"FileChanged(" + a + ")", "FileChangedVoid"}},
        {"OpenMultiFileBrowser", juce::Array<juce::File>{FileAt(a), FileAt(b)},
         {"MultiFileChanged(" + a + ";" + b + ";)", "FileChangedVoid"}},
        {"OpenFolderBrowser", juce::Array<juce::File>{FileAt(kits)}, {"FolderChanged(" + kits + ")", "FileChangedVoid"}},
    };
    for (const auto& c : cases)
    {
        n.Param().mData.clear();
        n.mChooser.choices = {c.choice};
        BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*n.mNavigator, c.slot)();
        EXPECT_EQ(n.mLog.Take(), c.signals) << c.slot;
        EXPECT_EQ(n.RecordCalls(), std::vector<std::string>{"record 9 256 1"}) << c.slot;
        bool terminated = false;
        EXPECT_EQ(StoredText(n.Param(), &terminated), data) << c.slot;
        EXPECT_TRUE(terminated);
        EXPECT_EQ(n.Param().mData.size(), 256u);
    }
    // Each mode's dialog: title, flags, pattern.
    using Browser = juce::FileBrowserComponent;
    ASSERT_EQ(n.mChooser.requests.size(), 3u);
    EXPECT_EQ(n.mChooser.requests[0].mTitle, "Please select a file to load...");
    EXPECT_EQ(n.mChooser.requests[0].mFlags, Browser::openMode | Browser::canSelectFiles);
    EXPECT_EQ(n.mChooser.requests[1].mTitle, "Please select one or multiple files to load...");
    EXPECT_EQ(n.mChooser.requests[1].mFlags, Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems);
    EXPECT_EQ(n.mChooser.requests[2].mTitle, "Please select a folder to load...");
    EXPECT_EQ(n.mChooser.requests[2].mFlags, Browser::openMode | Browser::canSelectDirectories);
    EXPECT_EQ(n.mChooser.requests[0].mPattern, "*");
    // The single file and the folder become the current path; several files do not.
    EXPECT_EQ(n.mNavigator->GetCurrentPath(), juce::String::fromUTF8(kits.c_str()).toWideCharPointer());
}

TEST(FileNavigator, WrongOrCancelledChoicesEmitNothing)
{
    Navigator n;
    ASSERT_TRUE(n.mBuilt) << n.mWidgets.mBuilder.GetErrorText();
    const std::string data = n.mRoot + "Data";
    const struct
    {
        int mode; // 0 file, 1 several files, 2 folder
        Choice choice;
        bool stored; // the parent folder of the first path was written
    } cases[] = {
        {0, std::nullopt, false},
        {1, std::nullopt, false},
        {2, std::nullopt, false},
        {0, juce::Array<juce::File>{}, false},
        {0, juce::Array<juce::File>{FileAt(data + "/Kits")}, true},
        {0, juce::Array<juce::File>{FileAt(data + "/missing.wav")}, true},
        {2, juce::Array<juce::File>{FileAt(data + "/a.wav")}, true},
        {1, juce::Array<juce::File>{FileAt(data + "/a.wav"), FileAt(data + "/Kits")}, true},
    };
    for (const auto& c : cases)
    {
        n.mChooser.choices = {c.choice};
        bool result = true;
        if (c.mode == 0)
            result = n.mNavigator->OpenFileBrowser(true);
        else if (c.mode == 1)
            result = n.mNavigator->OpenMultiFileBrowser(true);
        else
            result = n.mNavigator->OpenFolderBrowser(true);
        EXPECT_FALSE(result) << c.mode;
        EXPECT_TRUE(n.mLog.Take().empty()) << c.mode;
        EXPECT_EQ(n.RecordCalls().size(), c.stored ? 1u : 0u) << c.mode;
    }
    // A good choice without notify: true, silent.
    n.mChooser.choices = {juce::Array<juce::File>{FileAt(data + "/b.wav")}};
    EXPECT_TRUE(n.mNavigator->OpenFileBrowser(false));
    EXPECT_TRUE(n.mLog.Take().empty());
}

TEST(FileNavigator, WithoutParamNothingIsBoundOrStored)
{
    Navigator n("");
    ASSERT_TRUE(n.mBuilt) << n.mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(n.mNavigator->GetParamIdFromIdx(0), -1);
    n.mChooser.choices = {juce::Array<juce::File>{FileAt(n.mRoot + "Data/a.wav")}};
    EXPECT_TRUE(n.mNavigator->OpenFileBrowser(true));
    EXPECT_EQ(n.mLog.Take().size(), 2u);
    EXPECT_TRUE(n.RecordCalls().empty());
    EXPECT_TRUE(n.mWidgets.mGenerator.mParams[0].mData.empty());
}

TEST(FileNavigator, AFolderPathLongerThanTheBlockIsNotStored)
{
    Navigator n;
    ASSERT_TRUE(n.mBuilt) << n.mWidgets.mBuilder.GetErrorText();
    // Folders whose paths are 255 and 256 bytes long, the longer one ending in a two-byte character.
    const std::string base = n.mRoot + "Long";
    const std::string fits = base + "/" + std::string(255 - base.size() - 1, 'f');
    const std::string tooLong = base + "/" + std::string(256 - base.size() - 3, 'g') + "\xC3\xA9";
    ASSERT_EQ(fits.size(), 255u);
    ASSERT_EQ(tooLong.size(), 256u);
    for (const std::string& folder : {fits, tooLong})
    {
        std::filesystem::create_directories(folder);
        n.mWidgets.mTree.Write(folder.substr(n.mRoot.size()) + "/x.wav", "x");
    }

    n.mChooser.choices = {juce::Array<juce::File>{FileAt(fits + "/x.wav")}};
    EXPECT_TRUE(n.mNavigator->OpenFileBrowser(true));
    EXPECT_EQ(n.RecordCalls().size(), 1u);
    bool terminated = false;
    EXPECT_EQ(StoredText(n.Param(), &terminated), fits);
    EXPECT_TRUE(terminated);

    n.mChooser.choices = {juce::Array<juce::File>{FileAt(tooLong + "/x.wav")}};
    EXPECT_TRUE(n.mNavigator->OpenFileBrowser(true));
    EXPECT_EQ(n.mLog.Take().size(), 4u);
    // Nothing written: the parameter keeps the folder before.
    EXPECT_TRUE(n.RecordCalls().empty());
    EXPECT_EQ(StoredText(n.Param()), fits);
}

TEST(FileNavigator, WhereTheNextDialogStarts)
{
    // Two default paths, only the second exists; the program-data folder is the tree.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    BuiltWidgets probe;
    const std::string programData = probe.mTree.Root() + "pd";
    std::filesystem::create_directories(programData);
    setenv("XDG_DATA_HOME", programData.c_str(), 1);
    Navigator n("param=\"Folder\" wildcard=\"   \" default-path=\"/nowhere/at/all\" "
                "default-path=\"__PROGRAM_DATA__\" default-path=\"/tmp\"");
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(n.mBuilt) << n.mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(n.mNavigator->GetDefaultFolder(), FileAt(programData));
    EXPECT_EQ(n.mNavigator->GetEffectivePattern(), "*");

    // The parameter's folder, as a restored state gives it.
    const std::string last = n.mRoot + "Data";
    n.Param().mData.assign(256, 0);
    std::copy(last.begin(), last.end(), n.Param().mData.begin());
    n.mNavigator->UpdateViewFromModel(kParam);
    EXPECT_EQ(n.mNavigator->GetLastFolder(), FileAt(last));
    // An update for -1, stored text that is not an absolute path, and an empty text change nothing.
    n.mNavigator->UpdateViewFromModel(-1);
    // "~" alone (found by fuzzing) is a path to JUCE, but never one that was stored.
    const std::vector<std::vector<uint8_t>> ignored = {
        {'r', 'e', 'l', 0}, {'/', 0xFF, 0xFE, 0}, {'C', ':', '/', 'D', 0}, {'~'}, std::vector<uint8_t>(256, 0), {}};
    for (const auto& bytes : ignored)
    {
        n.Param().mData = bytes;
        n.mNavigator->UpdateViewFromModel(kParam);
        EXPECT_EQ(n.mNavigator->GetLastFolder(), FileAt(last));
    }

    const auto useDefault = BuiltWidgets::Slot<DeclarativeUI::e_void_int>(*n.mNavigator, "UseDefaultPath");
    n.mNavigator->OpenFileBrowser(true);
    useDefault(1);
    n.mNavigator->OpenFileBrowser(true);
    useDefault(0);
    n.mNavigator->OpenFolderBrowser(true);
    ASSERT_EQ(n.mChooser.requests.size(), 3u);
    EXPECT_EQ(n.mChooser.requests[0].mStart, FileAt(last));
    EXPECT_EQ(n.mChooser.requests[1].mStart, FileAt(programData));
    EXPECT_EQ(n.mChooser.requests[2].mStart, FileAt(last));
    EXPECT_EQ(n.mChooser.requests[2].mPattern, "*");
}

TEST(FileNavigator, StateRestoredBeforeTheBuildAndTheSelector)
{
    BuiltWidgets w;
    const std::string last = w.mTree.Root() + "Saved";
    w.mBuilder.mParamNames = {{"Folder", kParam}};
    w.mGenerator.mParams[kParam] = FakeParam(0.0f, 0, 0.0, "Folder");
    w.mGenerator.mParams[kParam].mData.assign(256, 0);
    std::copy(last.begin(), last.end(), w.mGenerator.mParams[kParam].mData.begin());
    ASSERT_TRUE(w.Build("<file_navigator title=\"Nav\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" param=\"Folder\" "
                        "wildcard=\"*.wav;*.aif\" selector-name=\"Pick\" file-navigator-title=\"Load a sample\">"
                        "<button title=\"Pick\" x=\"0\" y=\"0\" w=\"50\" h=\"30\" bg-color=\"FF303030\"/>"
                        "<button title=\"Other\" x=\"50\" y=\"0\" w=\"50\" h=\"30\" bg-color=\"FF303030\"/>"
                        "</file_navigator>"))
        << w.mBuilder.GetErrorText();
    auto* navigator = w.Get<FileNavigator>("Nav");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->GetLastFolder(), FileAt(last));
    ASSERT_EQ(navigator->GetSelector(), w.Get<DeclarativeUI::SmartComponent>("Pick"));
    ScriptedChooser chooser;
    navigator->SetChooser(chooser.Get());
    SolvaneTest::XTestPointer window;
    ASSERT_TRUE(window.ShowWindow(w.mRoot));
    w.Click({60, 15}); // the other button
    EXPECT_TRUE(chooser.requests.empty());
    w.Click({20, 15});
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mTitle, "Load a sample");
    EXPECT_EQ(chooser.requests[0].mPattern, "*.wav;*.aif");
    EXPECT_EQ(chooser.requests[0].mStart, FileAt(last));
}

// Inside a host the dialog answers later (a modal loop would wait on the host's own loop):
// nothing is announced until it answers, a cancel announces nothing, and an answer that comes
// after the editor closed reaches nothing.
TEST(FileNavigator, AnAsynchronousDialogIsHandledWhenItAnswers)
{
    auto n = std::make_unique<Navigator>();
    ASSERT_TRUE(n->mBuilt) << n->mWidgets.mBuilder.GetErrorText();
    const std::string data = n->mRoot + "Data";
    const std::string a = data + "/a.wav";
    const std::string b = data + "/b.wav";
    std::vector<FileNavigator::DialogRequest> requests;
    FileNavigator::Answer pending;
    n->mNavigator->SetAsyncChooser([&](const FileNavigator::DialogRequest& request, FileNavigator::Answer done) {
        requests.push_back(request);
        pending = std::move(done);
    });

    EXPECT_FALSE(n->mNavigator->OpenFileBrowser(true));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mTitle, "Please select a file to load...");
    EXPECT_TRUE(n->mLog.Take().empty());
    EXPECT_TRUE(n->RecordCalls().empty());
    ASSERT_TRUE(pending);
    pending(juce::Array<juce::File>{FileAt(a)});
    EXPECT_EQ(n->mLog.Take(), (std::vector<std::string>{"FileChanged(" + a + ")", "FileChangedVoid"}));
    EXPECT_EQ(n->RecordCalls(), std::vector<std::string>{"record 9 256 1"});
    EXPECT_EQ(StoredText(n->Param()), data);

    EXPECT_FALSE(n->mNavigator->OpenFolderBrowser(true));
    pending(std::nullopt);
    EXPECT_TRUE(n->mLog.Take().empty());

    EXPECT_FALSE(n->mNavigator->OpenMultiFileBrowser(true));
    pending(juce::Array<juce::File>{FileAt(a), FileAt(b)});
    EXPECT_EQ(n->mLog.Take(), (std::vector<std::string>{"MultiFileChanged(" + a + ";" + b + ";)", "FileChangedVoid"}));
    EXPECT_EQ(requests.size(), 3u);

    // The editor closes while the dialog is open.
    n->mNavigator->OpenFileBrowser(true);
    FileNavigator::Answer late = std::move(pending);
    n.reset();
    late(juce::Array<juce::File>{FileAt(a)});
}
