// The file drop target ("filedroptarget") over real paths in a temporary folder: what it takes
// from a drag, the feedback while a drag hovers and the signals of a drop, each reached through
// JUCE's drag-and-drop interface as the desktop's drag calls it.
#include "vezivarozedora/src/widgets/FileDropTarget.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
namespace fs = std::filesystem;

namespace
{
// Kick.WAV, Kick.mp3, Snare.aif, a folder, a named pipe and two links that point at each other.
struct DropFolder
{
    DropFolder()
    {
        for (const char* name : {"Kick.WAV", "Kick.mp3", "Snare.aif"})
            SolvaneTest::WriteBytes((dir / name).string(), "RIFF");
        fs::create_directories(dir / "Loops");
        fifoMade = ::mkfifo(Path("Pipe").c_str(), 0600) == 0;
        fs::create_symlink(dir / "LoopB", dir / "LoopA");
        fs::create_symlink(dir / "LoopA", dir / "LoopB");
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    SolvaneTest::TempDir dir;
    bool fifoMade = false;
};

juce::StringArray Paths(const DropFolder& folder, const std::vector<std::string>& names)
{
    juce::StringArray paths;
    for (const std::string& name : names)
        paths.add(folder.Path(name));
    return paths;
}

FileDropTarget* BuildTarget(BuiltWidgets& w, const std::string& attributes)
{
    if (!w.Build("<filedroptarget title=\"Drop\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" text=\"Samples\" "
                 "bg-color=\"FF202020\" fg-color=\"FF404040\" " + attributes + "/>"))
    {
        ADD_FAILURE() << w.mBuilder.GetErrorText();
        return nullptr;
    }
    return w.Get<FileDropTarget>("Drop");
}
}

TEST(FileDropTarget, TakesOnlyWhatItsFilterAllows)
{
    DropFolder folder;
    ASSERT_TRUE(folder.fifoMade);
    struct Case
    {
        const char* attributes;
        std::vector<std::string> names;
        bool interested;
    };
    const Case cases[] = {
        // The pattern is matched over the whole path, whatever the case.
        {"wildcard=\"*.wav;*.aif\"", {"Kick.WAV"}, true},
        {"wildcard=\"*.wav;*.aif\"", {"Kick.mp3"}, false},
        {"wildcard=\"*.wav;*.aif\"", {"Snare.aif"}, true},
        {"wildcard=\"K?ck.*\"", {"Kick.mp3"}, false},
        {"wildcard=\"*/K?ck.*\"", {"Kick.mp3"}, true},
        {"regex=\".*kick\\.mp3\"", {"Kick.mp3"}, true},
        {"regex=\".*kick\\.mp3\"", {"Kick.WAV"}, false},
        // One item at a time unless told; a refused item refuses the whole drag.
        {"wildcard=\"*.wav;*.aif\"", {"Kick.WAV", "Snare.aif"}, false},
        {"wildcard=\"*.wav;*.aif\" accept-multiple=\"1\"", {"Kick.WAV", "Snare.aif"}, true},
        {"accept-multiple=\"1\"", {"Kick.WAV", "Kick.mp3", "Loops"}, false},
        // Files only by default, folders only, both, neither.
        {"", {"Loops"}, false},
        {"accept-file=\"0\" accept-folder=\"1\"", {"Loops"}, true},
        {"accept-file=\"0\" accept-folder=\"1\"", {"Kick.WAV"}, false},
        {"accept-file=\"0\" accept-folder=\"1\" wildcard=\"*.wav\"", {"Loops"}, true},
        {"accept-folder=\"1\"", {"Loops"}, true},
        {"accept-file=\"0\"", {"Kick.WAV"}, false},
        // A path that is gone passes only when both kinds are taken.
        {"accept-folder=\"1\"", {"Gone.wav"}, true},
        {"", {"Gone.wav"}, false},
        // Neither file nor folder: a pipe; no readable status: a loop of links.
        {"accept-folder=\"1\"", {"Pipe"}, false},
        {"accept-folder=\"1\"", {"LoopA"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " / " + c.names.front() + " (" + std::to_string(c.names.size()) + ")");
        BuiltWidgets w;
        FileDropTarget* target = BuildTarget(w, c.attributes);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->isInterestedInFileDrag(Paths(folder, c.names)), c.interested);
    }
}

TEST(FileDropTarget, RefusesAPathItMayNotLookInto)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    DropFolder folder;
    fs::create_directories(folder.dir / "Locked");
    SolvaneTest::WriteBytes(folder.Path("Locked/Kick.wav"), "RIFF");
    fs::permissions(folder.dir / "Locked", fs::perms::none);
    BuiltWidgets w;
    FileDropTarget* target = BuildTarget(w, "accept-folder=\"1\"");
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->isInterestedInFileDrag(Paths(folder, {"Locked/Kick.wav"})));
    fs::permissions(folder.dir / "Locked", fs::perms::owner_all);
}

TEST(FileDropTarget, PatternErrorsStopTheWidget)
{
    struct Case
    {
        const char* attributes;
        const char* error; // the message's beginning
    };
    const Case cases[] = {
        {"wildcard=\"*.wav\" regex=\".*\"", "filedroptarget: pattern and regex are mutually exclusive."},
        {"regex=\"(kick\"", "Bad regex in filedroptarget: \"(kick\" : "},
        {"wildcard=\"*.wav{\"", "Bad wildcard in filedroptarget: \"*.wav{\" : "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        BuiltWidgets w;
        EXPECT_FALSE(w.Build(std::string("<filedroptarget title=\"Drop\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" ") +
                             c.attributes + "/>"));
        const std::string error = SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // Empty patterns count as none; the characters of a wildcard that mean something to a
    // regular expression stand for themselves.
    BuiltWidgets w;
    ASSERT_NE(BuildTarget(w, "wildcard=\"\" regex=\"\""), nullptr);
    EXPECT_EQ(FileDropTarget::WildcardToRegex("*.wav;a?(1)[2]+^$/\\"), ".*\\.wav|a.\\(1\\)\\[2\\]\\+\\^\\$\\/\\\\");
}

TEST(FileDropTarget, FeedbackWhileHoveringAndTheSignalsOfADrop)
{
    DropFolder folder;
    for (const bool background : {false, true})
    {
        SCOPED_TRACE(background ? "background" : "foreground");
        BuiltWidgets w;
        FileDropTarget* target =
            BuildTarget(w, std::string("accept-multiple=\"1\" fg-color-drag=\"FF36C2BE\" drag-text=\"Drop here\"") +
                               (background ? " use-bg-color=\"1\"" : ""));
        ASSERT_NE(target, nullptr);
        const auto colour = [&] { return background ? target->GetBackgroundColour() : target->GetForegroundColour(); };
        const juce::Colour before = colour();
        const juce::Colour other = background ? target->GetForegroundColour() : target->GetBackgroundColour();
        std::vector<std::string> seen;
        std::vector<boost::signals2::scoped_connection> connections;
        SignalSlotRecord record;
        ASSERT_TRUE(target->GetSignal("FileDropped", record));
        ASSERT_EQ(record.mType, e_void_string);
        connections.emplace_back(boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
            0, [&](const std::string& p) { seen.push_back("FileDropped " + fs::path(p).filename().string()); }));
        ASSERT_TRUE(target->GetSignal("FileDroppedCoords", record));
        ASSERT_EQ(record.mType, e_void_string_int_int);
        connections.emplace_back(boost::any_cast<SignalOf<e_void_string_int_int>*>(record.mHandle)->connect(
            0, [&](const std::string& p, int x, int y) {
                seen.push_back("FileDroppedCoords " + fs::path(p).filename().string() + " " + std::to_string(x) + "," +
                               std::to_string(y));
            }));
        ASSERT_TRUE(target->GetSignal("FileDroppedVoid", record));
        ASSERT_EQ(record.mType, e_void_void);
        connections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(
            0, [&] { seen.push_back("FileDroppedVoid"); }));
        ASSERT_TRUE(target->GetSignal("MultipleFilesDropped", record));
        ASSERT_EQ(record.mType, e_void_string);
        connections.emplace_back(boost::any_cast<SignalOf<e_void_string>*>(record.mHandle)->connect(
            0, [&](const std::string& p) { seen.push_back("MultipleFilesDropped " + p); }));

        const juce::StringArray files = Paths(folder, {"Kick.WAV", "Snare.aif"});
        ASSERT_TRUE(target->isInterestedInFileDrag(files));
        target->fileDragEnter(files, 10, 10);
        EXPECT_EQ(colour(), juce::Colour(0xFF36C2BEu));
        EXPECT_EQ(target->GetText(), "Drop here");
        target->fileDragMove(files, 30, 40);
        EXPECT_EQ(target->GetText(), "Drop here");
        target->fileDragExit(files);
        EXPECT_EQ(colour(), before);
        EXPECT_EQ(target->GetText(), "Samples");
        EXPECT_TRUE(seen.empty());

        target->fileDragEnter(files, 10, 10);
        target->filesDropped(files, 30, 40);
        EXPECT_EQ(colour(), before);
        EXPECT_EQ(target->GetText(), "Samples");
        EXPECT_EQ(background ? target->GetForegroundColour() : target->GetBackgroundColour(), other);
        EXPECT_EQ(seen, (std::vector<std::string>{"FileDropped Kick.WAV", "FileDroppedCoords Kick.WAV 30,40",
                                                  "FileDropped Snare.aif", "FileDroppedCoords Snare.aif 30,40",
                                                  "FileDroppedVoid",
                                                  "MultipleFilesDropped " + folder.Path("Kick.WAV") + ";" +
                                                      folder.Path("Snare.aif")}));
    }
}
