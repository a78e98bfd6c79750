// Local presets of a parameter block: a "localpresetmanager" built from a small document over
// fake parameters, its files in a bundle folder (Factory) and under the XDG data folder (User).
#include "vezivarozedora/src/actions/LocalPresetManager.h"

#include "BuilderErrorText.h"
#include "FakeUndoSystem.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
// Runs a real LocalPresetManager against files in a temporary folder and reads the effects back
// from fakes. Fixture writes a small document, Build parses it and fetches the manager, and the
// tests then save, load, list or delete presets. Results are seen in the parameter values, in the
// generator's log that Take() hands out and empties, and in the undo log. Build has to come before
// User() or WriteUser(), since the manager pointer is null until then, and files written by hand
// show up in the lists after RefreshPresetLists().
constexpr const char* kExtension = "lpreset";

// Binary mode keeps the bytes as they are on disk, which a byte-for-byte comparison needs. A file
// that can't be opened gives an empty string, not an error, so a caller that must tell the two
// apart has to check for emptiness itself.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A widget that lists presets: notes every name it is told.
class HandlerWidget : public SmartComponent, public LocalPresetManager::GuiHandler
{
public:
    explicit HandlerWidget(const std::string& name) : SmartComponent(name) {}
    // Joins both arguments into one string, so a single vector comparison checks target, name and
    // number of calls: target 0 with "Bass" is kept as "0:Bass".
    void OnPresetChanged(unsigned int target, const std::string& name) override
    {
        mTold.push_back(std::to_string(target) + ":" + name);
    }
    std::vector<std::string> mTold;
};

class PresetBuilder : public SolvaneTest::FakeBuilder
{
public:
    using FakeBuilder::FakeBuilder;

protected:
    // Lets a document place a HandlerWidget by tag, so that the "handler" attribute has a
    // component to refer to by title. Other tags get a null pointer, meaning that nothing custom
    // was made here.
    std::unique_ptr<SmartComponent> CreateCustomComponent(Node* element, const std::string& name) override
    {
        if (std::string(element->name()) == "handlerwidget")
            return std::make_unique<HandlerWidget>(name);
        return nullptr;
    }
};

// The shared resources read the data folder once, when first made: each fixture's own folder
// is read by a fresh one, and none outlives the fixture to point a later test at a removed folder.
struct FreshResources
{
    FreshResources() { Velmora::Resources::DestroyInstance(); }
    ~FreshResources() { Velmora::Resources::DestroyInstance(); }
    // Not copyable, because the destructor of a copy would destroy the shared instance while the
    // fixture still works with it.
    FreshResources(const FreshResources&) = delete;
    FreshResources& operator=(const FreshResources&) = delete;
};

// Declaration order of the members matters here: the constructor uses earlier members to set up
// later ones, and destruction runs backwards through them.
struct Fixture
{
    Fixture() : data("XDG_DATA_HOME", (temp / "data").string()), builder(generator)
    {
        // The builder is given plain addresses of root and presets. Both are declared before it,
        // so they are still alive when it is destroyed.
        builder.SetRootComponent(&root);
        builder.mPresetManager = &presets;
        // The document's path "presets/fenv" is looked up below this folder, and Factory() spells
        // out the same location. Change one and the other has to follow.
        builder.mContext.mResourcesFolder = (temp / "bundle" / "resources").string() + "/";
        // A continuous cutoff, a five-step wave with names, an eight-byte shape table, the name
        // parameter and two more levels.
        generator.mParams[1] = SolvaneTest::FakeParam(0.25f, 0, 0.5, "Cutoff");
        // The arguments are current value, number of steps (0 for a continuous parameter), default
        // and name. Current value and default differ in the plain parameters, so a reset to
        // default can't be mistaken for a value left alone: Wave starts at 0.5 and resets to 0.
        generator.mParams[2] = SolvaneTest::FakeParam(0.5f, 5, 0.0, "Wave");
        generator.mParams[2].mValueNames = {"Saw", "Square", "Tri", "Sine", "Noise"};
        generator.mParams[3] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Shape");
        generator.mParams[3].mDataParam = true;
        generator.mParams[3].mDataSize = 8;
        // The bytes from 250 up would come back changed if some step on the way to text and back
        // treated them as signed or as characters.
        generator.mParams[3].mData = {1, 2, 3, 4, 250, 251, 252, 253};
        generator.mParams[4] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Name");
        generator.mParams[4].mDataParam = true;
        generator.mParams[4].mDataSize = 12;
        // Starts as all zeros, so the buffer reads as an empty C string until a name is stored,
        // and a test can see that no name was written.
        generator.mParams[4].mData.assign(12, 0);
        generator.mParams[5] = SolvaneTest::FakeParam(0.75f, 0, 0.125, "Level");
        generator.mParams[6] = SolvaneTest::FakeParam(0.5f, 0, 0.375, "Pan");
        // These parameter ids are not the ids in a preset file. There, "id" is the position in the
        // block counted from 0, so in the default block id 0 is Cutoff (parameter 1) and id 2 is
        // Shape (parameter 3).
        builder.mParamNames = {{"Cutoff", 1}, {"Wave", 2}, {"Shape", 3}, {"Name", 4}, {"Level", 5}, {"Pan", 6}};
    }

    // The block is Cutoff, Wave and Shape unless given; the document's other attributes as given.
    bool Build(const std::string& attributes, const std::string& blocks = "", const std::string& components = "")
    {
        // The default block has three positions and ties "Name" to the block through
        // preset-name-param, not as a controlled entry. A test that passes its own block without
        // that attribute gets a target with no name parameter.
        const std::string body =
            blocks.empty() ? "<controlled-block preset-name-param=\"Name\"><controlled param=\"Cutoff\"/>"
                             "<controlled param=\"Wave\"/><controlled param=\"Shape\"/></controlled-block>"
                           : blocks;
        path = (temp / "Test_gui.xml").string();
        // The attributes go into the tag as given and the components into the section before the
        // actions, so a caller must pass well-formed XML pieces.
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + components +
                                          "</components><actions><localpresetmanager title=\"lpm\" extension=\"" +
                                          kExtension + "\" path=\"presets/fenv\" " + attributes + ">" + body +
                                          "</localpresetmanager></actions></rootnode>");
        const bool built = builder.BuildUI(path, "", false);
        // The cast gives null both when there is no action "lpm" and when it is of another type,
        // so the return value below covers both cases as well as a failed parse.
        manager = dynamic_cast<LocalPresetManager*>(builder.GetAction("lpm"));
        return built && manager != nullptr;
    }
    // Reduces the builder's error to its message, so that expectations need not contain the
    // temporary path. It relies on the path member holding the document that was parsed last.
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file " + path + " : ";
        const std::string text = SolvaneTest::WithoutSource(builder.GetErrorText());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. Text without the prefix is returned whole.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    fs::path Factory() const { return temp / "bundle" / "resources" / "presets" / "fenv" / "Factory"; }
    // Asks the manager for the folder instead of composing it, so it must not be called before a
    // successful Build.
    fs::path User() const { return manager->GetUserFolder(); }
    void WriteFactory(const std::string& name, const std::string& text)
    {
        // The name may contain a folder: "Bass/Deep" creates Factory/Bass, while a plain "Zeta"
        // creates just Factory.
        fs::create_directories((Factory() / name).parent_path());
        SolvaneTest::WriteBytes((Factory() / (name + "." + kExtension)).string(), text);
    }
    void WriteUser(const std::string& name, const std::string& text)
    {
        // Creates the user folder alone, so names here are plain ones without a sub-folder.
        fs::create_directories(User());
        SolvaneTest::WriteBytes((User() / (name + "." + kExtension)).string(), text);
    }
    // The names of the files under the user folder.
    std::set<std::string> UserFiles() const
    {
        // A set makes the comparison independent of the order in which the directory is walked.
        // Folders are entries too, so a stray new folder would show up as well.
        std::set<std::string> names;
        std::error_code error;
        // With the error code, a data folder that doesn't exist yet gives an empty walk instead of
        // an exception.
        for (const auto& entry : fs::recursive_directory_iterator(temp / "data", error))
            names.insert(entry.path().lexically_relative(temp / "data").string());
        return names;
    }
    float Value(int32_t id) { return generator.mParams[id].mValue; }

    // Comes first because the environment value is built from it, and is destroyed last, after
    // everything that may still use the folder.
    SolvaneTest::TempDir temp;
    SolvaneTest::ScopedEnv data;
    // Sits after the environment value, so the resources are made anew with the fixture's data
    // folder in place and are dropped before that setting ends.
    FreshResources resources;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::UndoPresetManager presets;
    SmartComponent root{"View Component"};
    PresetBuilder builder;
    std::string path;
    // Set by Build and not deleted here; null until then.
    LocalPresetManager* manager = nullptr;
};

// The count is passed separately from the params instead of being derived from them, so that a
// test can write a file whose stated size is wrong.
std::string PresetText(const std::string& params, int count, const std::string& flag = "User")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><protection flag=\"" + flag +
           "\"/><size nb-params=\"" + std::to_string(count) + "\"/>" + params + "</rootnode>\n";
}

// Calls a slot by name the way a signal connection would, and returns false if the slots are null,
// the name is unknown or the slot has another signature than K.
template <SignalType K, typename... Args>
bool CallSlot(Slots* slots, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    // The type is compared before the cast because boost::any_cast throws when the stored callable
    // isn't of the requested type.
    if (slots == nullptr || !slots->GetSlot(name, record) || record.mType != K)
        return false;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
    return true;
}
}

// Saving a block with a plain, a discrete and a data parameter under "verbose-save" writes the
// fixture file byte for byte; loading it back restores the exact values in one undo step.
TEST(LocalPresetManager, VerboseSaveMatchesTheGoldenFileAndLoadsBack)
{
    Fixture f;
    // The history-description becomes the front part of the undo step's title: with the preset
    // "Golden" it reads "Filter env Golden".
    ASSERT_TRUE(f.Build("verbose-save=\"1\" history-description=\"Filter env\"")) << f.Error();
    EXPECT_EQ(f.manager->GetUserFolder(), (f.temp / "data").string() + "/Velmora/" +
                                              Velmora::Resources::GetInstance()->GetProductName() +
                                              "/resources/presets/fenv/User");
    // The last argument refuses to overwrite an existing file. The folder holds no such preset
    // yet, so the save goes through.
    ASSERT_TRUE(f.manager->SavePreset("Golden", 0, true)) << f.manager->GetErrorMessage();
    EXPECT_EQ(f.manager->GetErrorCode(), 0);
    const std::string golden = ReadAll(fs::path(SOLVANE_FIXTURES_DIR) / "localpreset" / "verbose-save.lpreset");
    // Without this check, an unreadable golden file and a preset that was never written would
    // compare equal as two empty strings.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadAll(f.User() / "Golden.lpreset"), golden);
    // The saved name went to the name parameter, cut to its twelve bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.generator.mParams[4].mData.data())), "Golden");
    ASSERT_EQ(f.manager->GetUserNames(), std::vector<std::string>{"Golden"});

    // Moves all three controlled parameters away from the saved values, so that each has to be
    // written by the load to pass.
    f.generator.mParams[1].mValue = 0.9f;
    f.generator.mParams[2].mValue = 1.0f;
    f.generator.mParams[3].mData.assign(8, 0);
    // Throws away what the save logged; the undo log is emptied next for the same reason. The
    // expectations below then cover the load alone.
    f.generator.Take();
    f.presets.mUndo.mLog.clear();
    // The arguments are list index and target block. There are no factory presets here, so index 0
    // is the first user preset, the one just saved.
    ASSERT_TRUE(f.manager->LoadPreset(0, 0)) << f.manager->GetErrorMessage();
    EXPECT_EQ(f.Value(1), 0.25f);
    EXPECT_EQ(f.Value(2), 0.5f);
    EXPECT_EQ(f.generator.mParams[3].mData, (std::vector<uint8_t>{1, 2, 3, 4, 250, 251, 252, 253}));
    EXPECT_EQ(f.presets.mUndo.mLog, (std::vector<std::string>{"begin Filter env Golden", "end"}));
    // Each changed parameter reaches the host as a gesture of its own.
    EXPECT_EQ(f.generator.Take(),
              (std::vector<std::string>{"begin 1", "set 1 0.25 1", "end 1", "begin 2", "set 2 0.5 1", "end 2",
                                        "begin 3", "record 3 8 1", "end 3", "record 4 12 0"}));

    // Loaded again over only a changed cutoff: the wave and the shape, which already hold the
    // preset's values, are not written.
    f.generator.mParams[1].mValue = 0.75f;
    ASSERT_TRUE(f.manager->LoadPreset(0, 0)) << f.manager->GetErrorMessage();
    EXPECT_EQ(f.Value(1), 0.25f);
    // The name parameter is recorded again although the same name is already in it, and it has no
    // begin and end around it, unlike the controlled parameters.
    EXPECT_EQ(f.generator.Take(), (std::vector<std::string>{"begin 1", "set 1 0.25 1", "end 1", "record 4 12 0"}));
}

// One real case per error code with its text; the refused names and the damaged files leave
// every parameter and every file as they were.
TEST(LocalPresetManager, EveryErrorCodeHasItsCaseAndChangesNothing)
{
    Fixture f;
    ASSERT_TRUE(f.Build(""));
    // The one factory preset takes index 0, which the delete case below relies on. It also stands
    // before the user presets in the list.
    f.WriteFactory("Shipped", PresetText("<param id=\"0\" value=\"0.1\"/>", 1, "Factory"));
    f.WriteUser("NotXml", "this is no XML <<<");
    f.WriteUser("OtherRoot", "<?xml version=\"1.0\"?><other/>");
    f.WriteUser("NoSize", "<rootnode><param id=\"0\" value=\"0.1\"/></rootnode>");
    f.WriteUser("SizeNoCount", "<rootnode><size/><param id=\"0\" value=\"0.1\"/></rootnode>");
    // States two params but holds one.
    f.WriteUser("Mismatch", PresetText("<param id=\"0\" value=\"0.1\"/>", 2));
    // The first param is valid on purpose: a loader that applied values while reading would have
    // changed Cutoff before finding the second one broken. The next file does the same with a bad
    // data value.
    f.WriteUser("NoValue", PresetText("<param id=\"0\" value=\"0.1\"/><param id=\"1\"/>", 2));
    f.WriteUser("BadBase64", PresetText("<param id=\"0\" value=\"0.1\"/><param id=\"2\" value=\"AQI*BA==\"/>", 2));
    // Common number parsers such as strtod accept "nan", so a successful parse isn't enough and
    // the value itself has to be rejected.
    f.WriteUser("NotANumber", PresetText("<param id=\"0\" value=\"nan\"/>", 1));
    f.manager->RefreshPresetLists();
    // One factory file plus eight user files. The damaged ones count too, since listing doesn't
    // depend on their content.
    ASSERT_EQ(f.manager->GetTotal(), 9u);
    // Turns a user preset's name into its index in the joint list, where user presets follow the
    // factory ones. The lists are read again on every call, so it still works after a save has
    // changed them. An unknown name gives the total, an index just beyond the list.
    const auto indexOf = [&](const std::string& name) {
        const auto& users = f.manager->GetUserNames();
        return static_cast<unsigned int>(f.manager->GetFactoryNames().size() +
                                         (std::find(users.begin(), users.end(), name) - users.begin()));
    };

    struct Case
    {
        const char* what;
        std::function<bool()> call;
        int code;
        const char* text;
    };
    // Each case has a single reason to fail: the bad target 3 comes with the valid index 0, and
    // index 9 is the first one past 0 to 8 with the valid target 0. The calls are stored as
    // lambdas, so they run in the loop below, after the snapshot of the files is taken.
    const Case cases[] = {
        {"load into a target beyond the list", [&] { return f.manager->LoadPreset(0, 3); }, 1,
         "Could not load/save parameters."},
        {"index beyond the list", [&] { return f.manager->LoadPreset(9, 0); }, 2, "File not found."},
        {"not XML", [&] { return f.manager->LoadPreset(indexOf("NotXml"), 0); }, 3, "Could not open file."},
        {"another root", [&] { return f.manager->LoadPreset(indexOf("OtherRoot"), 0); }, 3, "Could not open file."},
        {"no size", [&] { return f.manager->LoadPreset(indexOf("NoSize"), 0); }, 4, "Corrupted file."},
        {"size without count", [&] { return f.manager->LoadPreset(indexOf("SizeNoCount"), 0); }, 4, "Corrupted file."},
        {"count mismatch", [&] { return f.manager->LoadPreset(indexOf("Mismatch"), 0); }, 4, "Corrupted file."},
        {"param without value", [&] { return f.manager->LoadPreset(indexOf("NoValue"), 0); }, 4, "Corrupted file."},
        {"bad Base64", [&] { return f.manager->LoadPreset(indexOf("BadBase64"), 0); }, 4, "Corrupted file."},
        {"not a number", [&] { return f.manager->LoadPreset(indexOf("NotANumber"), 0); }, 4, "Corrupted file."},
        {"overwrite refused", [&] { return f.manager->SavePreset("Mismatch", 0, true); }, 6,
         "Preset already existing. Please choose another name."},
        {"save from a target beyond the list", [&] { return f.manager->SavePreset("New", 1, false); }, 7,
         "Could not create file."},
        {"empty name", [&] { return f.manager->SavePreset("", 0, false); }, 8, "Invalid file name."},
        {"parent folder", [&] { return f.manager->SavePreset("../x", 0, false); }, 8, "Invalid file name."},
        {"absolute path", [&] { return f.manager->SavePreset("/abs", 0, false); }, 8, "Invalid file name."},
        {"sub-folder", [&] { return f.manager->SavePreset("a/b", 0, false); }, 8, "Invalid file name."},
        {"backslash", [&] { return f.manager->SavePreset("a\\b", 0, false); }, 8, "Invalid file name."},
        {"control character", [&] { return f.manager->SavePreset("a\nb", 0, false); }, 8, "Invalid file name."},
        {"dots only", [&] { return f.manager->SavePreset("..", 0, false); }, 8, "Invalid file name."},
        {"delete a factory preset", [&] { return f.manager->DeletePreset(0); }, 10,
         "Removing factory presets is not allowed."},
        {"delete a file that does not parse", [&] { return f.manager->DeletePreset(indexOf("NotXml")); }, 3,
         "Could not open file."},
        {"delete beyond the list", [&] { return f.manager->DeletePreset(42); }, 2, "File not found."},
    };
    const std::set<std::string> files = f.UserFiles();
    const std::string shipped = ReadAll(f.Factory() / "Shipped.lpreset");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Empties the log, so that the check after the call sees what this case alone wrote.
        f.generator.Take();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(f.manager->GetErrorCode(), c.code);
        EXPECT_EQ(f.manager->GetErrorMessage(), c.text);
        EXPECT_EQ(f.generator.Take(), std::vector<std::string>{});
        EXPECT_EQ(f.UserFiles(), files);
        EXPECT_EQ(f.manager->GetTotal(), 9u);
    }
    // The factory folder lies outside the data folder and isn't part of the UserFiles()
    // comparison, so its file is compared by content.
    EXPECT_EQ(ReadAll(f.Factory() / "Shipped.lpreset"), shipped);
    EXPECT_EQ(f.Value(1), 0.25f);
    EXPECT_EQ(f.generator.mParams[3].mData, (std::vector<uint8_t>{1, 2, 3, 4, 250, 251, 252, 253}));

    // A value that is no valid UTF-8 cannot be printed: code 9, nothing written.
    {
        Fixture g;
        // The byte 0xff can't occur in UTF-8. It sits in the parameter's name, so "verbose-save"
        // is switched on to get the name into the output.
        g.generator.mParams[1].mName = "Cut\xff";
        ASSERT_TRUE(g.Build("verbose-save=\"1\""));
        EXPECT_FALSE(g.manager->SavePreset("Broken", 0, false));
        EXPECT_EQ(g.manager->GetErrorCode(), 9);
        EXPECT_EQ(g.manager->GetErrorMessage(), "Could not write in file.");
        // The failure must not leave an empty or half-written file behind.
        EXPECT_FALSE(fs::exists(g.User() / "Broken.lpreset"));
    }

    // Code 5 has a text and no operation; others have none.
    EXPECT_EQ(LocalPresetManager::GetErrorText(5), "Could not read file.");
    EXPECT_EQ(LocalPresetManager::GetErrorText(0), "No error.");
    // One past 10, the highest code that the cases above produce.
    EXPECT_EQ(LocalPresetManager::GetErrorText(11), "");

    // Overwriting without refusal succeeds, and deleting a user file removes it.
    EXPECT_TRUE(f.manager->SavePreset("Mismatch", 0, false));
    // A success sets the code back to 0, so the error of an earlier call doesn't linger.
    EXPECT_EQ(f.manager->GetErrorCode(), 0);
    // The deletion works now because the save replaced the damaged file with a valid one; a file
    // that doesn't parse is refused with code 3, as shown above.
    EXPECT_TRUE(f.manager->DeletePreset(indexOf("Mismatch")));
    EXPECT_FALSE(fs::exists(f.User() / "Mismatch.lpreset"));
}

// A file with ids 0, 1 and 3 into a block of five: those positions take the file's values and
// only the positions no "param" addressed (2 and 4) go back to their defaults.
TEST(LocalPresetManager, PositionsNoParamAddressedTakeTheirDefaults)
{
    Fixture f;
    // Has to be added before Build, which resolves the names used in the document.
    f.generator.mParams[7] = SolvaneTest::FakeParam(0.9f, 0, 0.0625, "Drive");
    f.builder.mParamNames["Drive"] = 7;
    // The order of the entries sets the positions: 0 Cutoff, 1 Level, 2 Pan, 3 Drive, 4 Wave. The
    // ids in the file below refer to these.
    ASSERT_TRUE(f.Build("", "<controlled-block><controlled param=\"Cutoff\"/><controlled param=\"Level\"/>"
                            "<controlled param=\"Pan\"/><controlled param=\"Drive\"/>"
                            "<controlled param=\"Wave\"/></controlled-block>"));
    // The size counts the param elements and not the highest id, so ids 0, 1 and 3 go with a size
    // of 3.
    f.WriteUser("Skips", PresetText("<param id=\"0\" value=\"0.1\"/><param id=\"1\" value=\"0.2\"/>"
                                "<param id=\"3\" value=\"0.3\"/>",
                                3));
    // Zero params with a stated size of 0 is a valid file and not a corrupted one. It is listed
    // before "Skips", so it has index 0 and "Skips" has index 1.
    f.WriteUser("Empty", PresetText("", 0));
    f.manager->RefreshPresetLists();
    ASSERT_TRUE(f.manager->LoadPreset(1, 0)) << f.manager->GetErrorMessage();
    EXPECT_EQ(f.Value(1), 0.1f);
    EXPECT_EQ(f.Value(5), 0.2f);
    EXPECT_EQ(f.Value(6), 0.375f); // default
    EXPECT_EQ(f.Value(7), 0.3f);
    EXPECT_EQ(f.Value(2), 0.0f); // default
    // A target without a name parameter keeps no name anywhere.
    EXPECT_EQ(f.generator.mParams[4].mData, std::vector<uint8_t>(12, 0));

    // No "param" at all: every plain parameter of the block to its default, each changed one in
    // a gesture; the pan and the wave, already at their defaults, are left alone.
    f.generator.mParams[1].mValue = 0.8f;
    f.generator.Take();
    ASSERT_TRUE(f.manager->LoadPreset(0, 0));
    // The gestures come in block order. Cutoff goes from 0.8 to 0.5, Level from 0.2 to 0.125 and
    // Drive from 0.3 to 0.0625.
    EXPECT_EQ(f.generator.Take(), (std::vector<std::string>{"begin 1", "set 1 0.5 1", "end 1", "begin 5",
                                                             "set 5 0.125 1", "end 5", "begin 7", "set 7 0.0625 1",
                                                             "end 7"}));
    EXPECT_EQ(f.Value(1), 0.5f);
    EXPECT_EQ(f.Value(5), 0.125f);
    EXPECT_EQ(f.Value(7), 0.0625f);
}

// The list: "Default" first among the factory names, sub-folder presets after the top-level
// ones and shown without their folder, then the user names; the slots wrap both ways.
TEST(LocalPresetManager, ListAndNavigation)
{
    Fixture f;
    ASSERT_TRUE(f.Build("show-subfolders=\"1\""));
    EXPECT_EQ(f.manager->GetTotal(), 0u);
    Slots* slots = f.manager;
    // No presets: next does nothing, previous fails with "File not found.".
    f.generator.Take();
    ASSERT_TRUE(CallSlot<e_void_void>(slots, "LoadNext"));
    EXPECT_EQ(f.manager->GetErrorCode(), 0);
    ASSERT_TRUE(CallSlot<e_void_void>(slots, "LoadPrevious"));
    EXPECT_EQ(f.manager->GetErrorCode(), 2);
    EXPECT_EQ(f.generator.Take(), std::vector<std::string>{});

    // Every preset made here sets just position 0, the cutoff, to a value of its own, so the
    // cutoff tells which preset was loaded.
    const auto value = [](const char* v) { return PresetText(std::string("<param id=\"0\" value=\"") + v + "\"/>", 1); };
    f.WriteFactory("Zeta", value("0.1"));
    f.WriteFactory("Default", value("0.2"));
    f.WriteFactory("default", value("0.3"));
    f.WriteFactory("Bass/Deep", value("0.4"));
    f.WriteFactory("Alpha", value("0.5"));
    // This file and the next must stay out of the list: one has another extension, the other has
    // the right one in capitals, and the match is case-sensitive.
    SolvaneTest::WriteBytes((f.Factory() / "Other.txt").string(), value("0.9"));
    SolvaneTest::WriteBytes((f.Factory() / "Upper.LPRESET").string(), value("0.9"));
    f.WriteUser("Mine", value("0.6"));
    f.manager->RefreshPresetLists();
    // Names sort by byte value, so the lower-case "default" comes after "Zeta" and only the exact
    // spelling "Default" is moved to the front. The sub-folder name keeps its folder here.
    EXPECT_EQ(f.manager->GetFactoryNames(), (std::vector<std::string>{"Default", "Alpha", "Zeta", "default",
                                                                      "Bass/Deep"}));
    EXPECT_EQ(f.manager->GetUserNames(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(f.manager->GetPresetNameFromIdx(4), "Deep");
    // The five factory names take indices 0 to 4, so the first user name has index 5.
    EXPECT_EQ(f.manager->GetPresetNameFromIdx(5), "Mine");

    struct Step
    {
        std::function<void()> call;
        unsigned int index;
        float cutoff;
    };
    // The steps build on one another, starting from index 0 in a list of six. Going back wraps to
    // 5 (Mine, 0.6) and going on wraps to 0 (Default, 0.2). The indices -1 and 6 lie outside 0 to
    // 5, so both the current index and the cutoff stay as LoadIdx 4 left them.
    const Step steps[] = {
        {[&] { CallSlot<e_void_void>(slots, "LoadPrevious"); }, 5, 0.6f}, // from 0 to the last
        {[&] { CallSlot<e_void_void>(slots, "LoadNext"); }, 0, 0.2f},     // from the last to 0
        {[&] { CallSlot<e_void_int>(slots, "LoadIdx", 4); }, 4, 0.4f},
        {[&] { CallSlot<e_void_int>(slots, "LoadIdx", -1); }, 4, 0.4f},
        {[&] { CallSlot<e_void_int>(slots, "LoadIdx", 6); }, 4, 0.4f},
        {[&] { CallSlot<e_void_void>(slots, "LoadNext"); }, 5, 0.6f},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].call();
        EXPECT_EQ(f.manager->GetCurrentIndex(), steps[i].index);
        EXPECT_EQ(f.Value(1), steps[i].cutoff);
    }
    // The sub-folder preset's name parameter holds its shown name.
    ASSERT_TRUE(f.manager->LoadPreset(4, 0));
    // Reads the bytes up to the first zero, which works because "Deep" is shorter than the
    // twelve-byte buffer.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.generator.mParams[4].mData.data())), "Deep");
}

// The handlers hear the name parameter's value; a build error names what is wrong.
TEST(LocalPresetManager, HandlersAndBuildErrors)
{
    {
        Fixture f;
        // The attribute is given twice, once per handler, and both widgets are expected to be
        // told.
        ASSERT_TRUE(f.Build("handler=\"h1\" handler=\"h2\"", "",
                            "<handlerwidget title=\"h1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                            "<handlerwidget title=\"h2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"))
            << f.Error();
        auto* h1 = dynamic_cast<HandlerWidget*>(f.builder.GetComponent("h1"));
        auto* h2 = dynamic_cast<HandlerWidget*>(f.builder.GetComponent("h2"));
        ASSERT_NE(h1, nullptr);
        // Building also links the handler back to its manager.
        EXPECT_EQ(h1->mManager, f.manager);
        f.generator.mParams[4].mData = {'B', 'a', 's', 's', 0, 0, 0, 0, 0, 0, 0, 0};
        // Parameter 4 holds the block's preset name, so this update reaches the handlers. The one
        // for parameter 1, the cutoff, must not, which is why a single entry is expected.
        f.manager->UpdateViewFromModel(4);
        f.manager->UpdateViewFromModel(1);
        EXPECT_EQ(h1->mTold, std::vector<std::string>{"0:Bass"});
        EXPECT_EQ(h2->mTold, std::vector<std::string>{"0:Bass"});
    }
    struct Case
    {
        std::string attributes;
        std::string blocks;
        std::string error;
    };
    const std::string both = "<controlled-block><controlled name=\"x\" param=\"Cutoff\"/></controlled-block>";
    const std::string neither = "<controlled-block><controlled/></controlled-block>";
    // "View Component" is the title of the root component: it is found but isn't a GuiHandler,
    // which gives a different message from a title that doesn't exist.
    const Case cases[] = {
        {"handler=\"nobody\"", "", "Local Preset Manager : handler nobody not found."},
        {"handler=\"View Component\"", "", "Local Preset Manager : handler View Component not a GuiHandler."},
        {"", both, "lpm: controlled can't have both 'name' and 'param' attribute."},
        {"", neither, "lpm: controlled requires either 'name' or 'param' attribute."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        Fixture f;
        EXPECT_FALSE(f.Build(c.attributes, c.blocks));
        // Looks for the message inside the text, so the error may carry more around it.
        EXPECT_NE(f.Error().find(c.error), std::string::npos) << f.Error();
    }
    // Build writes a fixed, non-empty path attribute, so this document is written by hand. The
    // path member is set as well, because Error() uses it to strip the prefix.
    Fixture f;
    f.path = (f.temp / "Empty_gui.xml").string();
    SolvaneTest::WriteBytes(f.path, "<rootnode><components x=\"0\" y=\"0\" w=\"30\" h=\"20\"/><actions>"
                                    "<localpresetmanager title=\"lpm\" extension=\"x\" path=\"\"><controlled-block>"
                                    "<controlled param=\"Cutoff\"/></controlled-block></localpresetmanager>"
                                    "</actions></rootnode>");
    EXPECT_FALSE(f.builder.BuildUI(f.path, "", false));
    EXPECT_NE(f.Error().find("Local Preset Manager : The preset path is empty."), std::string::npos) << f.Error();
}
