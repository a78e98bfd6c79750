// The tutorial editor's controller over a temporary resources folder: the document it opens and
// saves, the step list, clicks in a GUI document picking components and signal targets, step
// presets loaded back through the browser, backups, exports and every refused operation.

#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/PresetBrowserRig.h"
#include "basictools/Resources.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"
#include "vezivarozedora/src/Tutorials/TutorialAction.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/MakeTimestamp.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoCompObserver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Last: the X headers define names such as None.
#include "XTestPointer.h"

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::TutoEditor;
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
// The views' side: what each refresh found.
class TestView : public TutoCompObserver
{
public:
    explicit TestView(const TutoEditorController& controller) : mController(controller) {}
    void Refresh() override
    {
        // The error is copied at the moment of the refresh, so a controller that told its views
        // before setting the reason would leave a stale entry at the end of mErrors.
        ++mRefreshes;
        mErrors.push_back(mController.GetLastError());
    }
    int mRefreshes = 0;
    std::vector<std::string> mErrors;

private:
    const TutoEditorController& mController;
};

// A manager whose live value can change and whose loads are recorded.
class StepPresetManager : public SolvaneTest::PrefsManager
{
public:
    // Nothing is applied: the record is copied for the test to look at, and true tells the caller
    // that the load worked.
    bool Load(PresetData& record, uint32_t) override
    {
        mLoads.push_back(record);
        return true;
    }
    std::vector<PresetData> mLoads;
};

// Stands for a synthesiser with a single parameter, "Tune", under id 0. Storing writes the present
// mTune into the record, so a test that changes mTune between two saves can tell which save a file
// came from.
class TuneWrapper : public Preset::IPresetParamWrapper
{
public:
    // The manager is only borrowed. In use the manager owns this wrapper, so the pointer stays
    // good for the wrapper's whole life.
    explicit TuneWrapper(Preset::IPresetManager* manager) : mManager(manager) {}
    void ApplyParamValue(PresetData&, uint32_t) override {}
    void StoreParamValue(PresetData& record, uint32_t) override { record.mValues["Tune"] = mTune; }
    std::string GetParamDisplayName(uint32_t) override { return "Tune"; }
    std::string GetParamName(uint32_t) override { return "Tune"; }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0}; }
    // 0.25 and the 0.75 set later are exact in binary, so the tests can compare the stored values
    // with plain equality.
    float mTune = 0.25f;

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    Preset::IPresetManager* mManager;
};

// A resources folder with its tutorial folder, the player over it and the editor.
struct Editor
{
    // Without the engine, action stays null and Make hands that null to the controller; opening
    // and saving still work then, but creating a tutorial is refused.
    explicit Editor(bool withEngine = true)
    {
        // The folder is made before the player is built over it.
        fs::create_directories(tutorials);
        builder.SetRootComponent(&root);
        if (withEngine)
        {
            TutorialAction::Setup setup;
            setup.mBuilder = &builder;
            setup.mTutorialsFolder = tutorials.string();
            action = std::make_unique<TutorialAction>(std::move(setup));
        }
    }
    // The overlay is borrowed and may be deleted before the controller, which the zones test does.
    // The view is built from the new controller and registered at once, so it counts every refresh
    // from the first OpenTuto on.
    TutoEditorController& Make(TutoZoneSelection* overlay = nullptr)
    {
        controller = std::make_unique<TutoEditorController>(manager, action.get(), overlay, builder);
        view = std::make_unique<TestView>(*controller);
        controller->AddObserver(view.get());
        return *controller;
    }
    // The name may hold a subfolder, as "sub/c" does. With an engine the player's list is read
    // again, so the controller can find the new file there; without one the file is just written.
    std::string Tutorial(const std::string& name, const std::string& text)
    {
        const fs::path path = tutorials / (name + ".xml");
        SolvaneTest::WriteBytes(path, text);
        if (action)
            action->ReloadTutos(nullptr);
        return path.string();
    }
    // Every entry below the temporary folder, with a file's bytes.
    std::map<std::string, std::string> Files() const
    {
        // Two of these maps are equal only if no entry was added, removed, renamed or rewritten,
        // which is how the tests show that a refused operation changed nothing.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
        {
            // The preset database's files are the browser's.
            if (entry.path().string().find("db.db3") != std::string::npos)
                continue;
            // Only regular files are read. Folders, and the named pipe that one refused case
            // makes, get a fixed text instead; opening that pipe for reading would block for want
            // of a writer.
            files[entry.path().string()] = entry.is_regular_file() ? SolvaneTest::ReadBytes(entry.path()) : "<entry>";
        }
        return files;
    }

    // Members are built in this order: temp before the path made from it, generator before the
    // builder. They are destroyed in reverse, so the view, the controller and the player go before
    // the root, builder and manager that they refer to.
    SolvaneTest::TempDir temp;
    fs::path tutorials = temp / "resources/gui_xml/tutorials";
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    SmartComponent root{DeclarativeUI::UIBuilder::kRootComponentName};
    SolvaneTest::PrefsManager manager;
    std::unique_ptr<TutorialAction> action;
    std::unique_ptr<TutoEditorController> controller;
    std::unique_ptr<TestView> view;
};

// The root's children as "name" or "name:title", in document order.
std::string Elements(const rapidxml::xml_node<char>* root)
{
    std::string text;
    for (auto* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes are skipped, so the indentation of a saved file does not show in
        // the result.
        if (child->type() != rapidxml::node_element)
            continue;
        // Names and titles are taken with their sizes and need not end in a zero. An element
        // without a title gives its bare name, as <set/> gives "set".
        text += (text.empty() ? "" : " ") + std::string(child->name(), child->name_size());
        if (auto* title = child->first_attribute("title"))
            text += ":" + std::string(title->value(), title->value_size());
    }
    return text;
}

// Gives the ids in list order, so a result such as 1, 0, 2 shows both which steps are left and
// where each one moved.
std::vector<int> Ids(const TutoEditorController& c)
{
    std::vector<int> ids;
    for (const TutoStep& step : c.GetSteps())
        ids.push_back(step.mId);
    return ids;
}
}

TEST(TutoEditorController, OpensEveryScreenAndSavesOtherElementsInPlace)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Editor e;
    const std::string path =
        e.Tutorial("intro", "<rootnode><screen cond=\"next\" title=\"A\"/><category title=\"Basics\"/>"
                            "<screen cond=\"next\" title=\"B\"><custom keep=\"1\"/></screen>"
                            "<screen cond=\"next\" title=\"C\" focus=\"K1\"/></rootnode>");
    TutoEditorController& c = e.Make();
    ASSERT_TRUE(c.OpenTuto(path)) << c.GetLastError();
    EXPECT_TRUE(c.IsOpen());
    // Only screens become steps: the category between A and B takes no id, so B is 1 and not 2.
    EXPECT_EQ(Ids(c), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c.GetCurrentIndex(), 0u);
    EXPECT_EQ(c.GetTutoIndex(), 0u) << "the player's own entry";
    // Opening refreshes the views once, not once per step or per setting.
    EXPECT_EQ(e.view->mRefreshes, 1);

    c.GetSteps()[2].mTexts.push_back({"Turn it", 2});
    ASSERT_TRUE(c.SaveTuto());
    // The file is read back from disk and parsed afresh, so the checks see what was written and
    // not the controller's own document.
    XMLDocument saved(SolvaneTest::ReadBytes(path));
    auto* root = saved.GetDocument().first_node("rootnode");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Elements(root), "screen:A category:Basics screen:B screen:C");
    // The custom element inside B means nothing to the step list, yet it must survive a save, as
    // must the category between the screens.
    EXPECT_NE(root->first_node("screen")->next_sibling("screen")->first_node("custom"), nullptr);
    auto* last = root->last_node("screen");
    // A legacy focus list of a screen with a condition is written back as its listeners.
    EXPECT_EQ(last->first_attribute("focus"), nullptr);
    ASSERT_NE(last->first_attribute("listeners"), nullptr);
    EXPECT_EQ(std::string(last->first_attribute("listeners")->value()), "K1");
    EXPECT_EQ(std::string(last->first_node("body")->first_attribute("text")->value()), "Turn it");
}

TEST(TutoEditorController, NewTutorialTextAndDuplicate)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Editor e;
    TutoEditorController& c = e.Make();
    ASSERT_TRUE(c.CreateTuto("First", false)) << c.GetLastError();
    const fs::path first = e.tutorials / "First.xml";
    // Compared byte for byte, tabs and the missing final line break included, so any change to the
    // template or to the way it is written shows here.
    EXPECT_EQ(SolvaneTest::ReadBytes(first),
              "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>");
    EXPECT_EQ(c.GetTutoPath(), first.string());
    ASSERT_EQ(c.GetSteps().size(), 1u);
    EXPECT_EQ(c.GetSteps()[0].mTitle, "Empty Title");
    // The player re-read its folder and plays the new file.
    ASSERT_EQ(e.action->GetTutorials().size(), 1u);
    EXPECT_EQ(c.GetTutoIndex(), 0u);

    // A duplicate copies the open tutorial as just saved, edits included.
    c.AddStep();
    // This edit is never saved by the test. CreateTuto with true has to write it to First.xml
    // before copying, or the duplicate would hold one step instead of two.
    c.GetSteps()[1].mComponents = {"K1"};
    ASSERT_TRUE(c.CreateTuto("Second", true)) << c.GetLastError();
    EXPECT_EQ(SolvaneTest::ReadBytes(e.tutorials / "Second.xml"), SolvaneTest::ReadBytes(first));
    EXPECT_EQ(c.GetSteps().size(), 2u);
    EXPECT_EQ(c.GetSteps()[1].mComponents, (std::vector<std::string>{"K1"}));
    EXPECT_EQ(e.action->GetTutorials().size(), 2u);

    // A taken name changes nothing.
    const auto before = e.Files();
    // The name check must come before anything is written: neither First.xml nor the open
    // Second.xml may change, and Second stays the open tutorial.
    EXPECT_FALSE(c.CreateTuto("First", false));
    EXPECT_EQ(c.GetLastError(), TutoEditorController::kNameTaken);
    EXPECT_EQ(e.Files(), before);
    EXPECT_EQ(c.GetTutoPath(), (e.tutorials / "Second.xml").string());

    // Deleting removes the open tutorial's file and leaves the controller with nothing open: no
    // steps, and a null current step that callers have to expect.
    ASSERT_TRUE(c.DeleteTuto());
    EXPECT_FALSE(fs::exists(e.tutorials / "Second.xml"));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_TRUE(c.GetSteps().empty());
    EXPECT_EQ(c.GetCurrentStep(), nullptr);
}

// One step table: each case opens the document, runs its operations and looks at the steps,
// the current one and the document's elements.
TEST(TutoEditorController, StepOperations)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::string three = "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\"/>"
                              "<screen cond=\"next\" title=\"C\"/></rootnode>";
    // The expected current step is given by id and not by position: after the first case it is 3,
    // although that step stands at position 1.
    struct Case
    {
        const char* what;
        std::string document;
        std::function<void(TutoEditorController&)> run;
        std::vector<int> ids;
        int current; // -1: none
        const char* elements;
    };
    const Case cases[] = {
        {"delete id 1 of 3, then add", three,
         [](TutoEditorController& c) {
             // Step 0 stays current when step 1 goes, and the new step is put right behind it: 0,
             // 2 becomes 0, 3, 2. It gets id 3, not the freed id 1.
             c.DeleteStep(1);
             c.AddStep();
         },
         {0, 3, 2}, 3, "screen:A screen:No Title screen:C"},
        {"delete the first and current", three, [](TutoEditorController& c) { c.DeleteStep(0); }, {1, 2}, 1,
         "screen:B screen:C"},
        {"delete a later current", three,
         [](TutoEditorController& c) {
             // With the last step deleted there is none behind it to move to, so the step before
             // it, id 1, becomes current. In the case above, deleting the first step makes the
             // next one current.
             c.SelectStep(2);
             c.DeleteStep(2);
         },
         {0, 1}, 1, "screen:A screen:B"},
        {"delete the only step", "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>",
         [](TutoEditorController& c) { c.DeleteStep(0); }, {}, -1, ""},
        {"delete an unknown id", three, [](TutoEditorController& c) { c.DeleteStep(7); }, {0, 1, 2}, 0,
         "screen:A screen:B screen:C"},
        {"add into an empty tutorial", "<rootnode><category title=\"X\"/></rootnode>",
         [](TutoEditorController& c) { c.AddStep(); }, {0}, 0, "category:X screen:No Title"},
        {"move the first up", three, [](TutoEditorController& c) { c.MoveStepUp(); }, {0, 1, 2}, 0,
         "screen:A screen:B screen:C"},
        {"move the last down", three,
         [](TutoEditorController& c) {
             // At either end of the list a move does nothing; it does not wrap around.
             c.SelectStep(2);
             c.MoveStepDown();
         },
         {0, 1, 2}, 2, "screen:A screen:B screen:C"},
        {"moves swap only screens",
         "<rootnode><screen cond=\"next\" title=\"A\"/><set/><screen cond=\"next\" title=\"B\"/><category "
         "title=\"K\"/><screen cond=\"next\" title=\"C\"/></rootnode>",
         [](TutoEditorController& c) {
             // Only the two screens trade places. The set element between them and the category
             // behind them keep theirs, so the order becomes B, set, A, category, C.
             c.SelectStep(1);
             c.MoveStepUp();
         },
         {1, 0, 2}, 1, "screen:B set screen:A category:K screen:C"},
        {"down and back up", three,
         [](TutoEditorController& c) {
             // The moved step stays current, so the calls follow it: 0, 1, 2 becomes 1, 0, 2, then
             // 1, 2, 0, and the move up gives 1, 0, 2 with id 0 still current.
             c.MoveStepDown();
             c.MoveStepDown();
             c.MoveStepUp();
         },
         {1, 0, 2}, 0, "screen:B screen:A screen:C"},
    };
    for (const Case& test : cases)
    {
        // Each case gets a folder and a controller of its own, so ids and files of one case cannot
        // reach the next.
        Editor e;
        TutoEditorController& c = e.Make();
        ASSERT_TRUE(c.OpenTuto(e.Tutorial("steps", test.document))) << test.what;
        test.run(c);
        EXPECT_EQ(Ids(c), test.ids) << test.what;
        const TutoStep* current = c.GetCurrentStep();
        EXPECT_EQ(current != nullptr ? current->mId : -1, test.current) << test.what;
        // The document in memory has to match before the save already; the same comparison is then
        // made with the file.
        EXPECT_EQ(Elements(c.GetRoot()), test.elements) << test.what;
        // What the list shows is what the file gets.
        ASSERT_TRUE(c.SaveTuto()) << test.what;
        XMLDocument saved(SolvaneTest::ReadBytes(c.GetTutoPath()));
        EXPECT_EQ(Elements(saved.GetDocument().first_node("rootnode")), test.elements) << test.what;
    }
}

TEST(TutoEditorController, TimestampIsEnglishWhateverTheLocale)
{
    std::tm time{};
    // tm counts months from 0, so 2 is March. The year is set but does not appear in the stamp,
    // and the single digits 5 and 9 come out as 05 and 09.
    time.tm_year = 126;
    time.tm_mon = 2;
    time.tm_mday = 3;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(MakeTimestamp(time), "03-March_14-05-09");

    // A global locale that names months in German, as a user's might.
    struct GermanMonths : std::time_put<char>
    {
        // Streams call this for each conversion, and only the full month name is replaced; the
        // rest goes to the base class. As the struct inherits the id of time_put, it takes that
        // facet's place in a locale.
        iter_type do_put(iter_type out, std::ios_base& stream, char fill, const std::tm* t, char format,
                         char modifier) const override
        {
            if (format != 'B')
                return std::time_put<char>::do_put(out, stream, fill, t, format, modifier);
            static const char* names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
            // Copies bytes, not characters: the umlaut in "März" takes two bytes in UTF-8, and
            // both go through unchanged.
            for (const char* c = names[t->tm_mon]; *c != 0; ++c)
                *out++ = *c;
            return out;
        }
    };
    // The locale takes ownership of the facet made with new and deletes it with its last copy. The
    // call returns the locale that was in force, kept here to be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GermanMonths));
    // A stream takes the global locale when it is constructed, so this one must be made after the
    // switch to show the German name.
    std::ostringstream plain;
    plain << std::put_time(&time, "%B");
    const std::string german = plain.str();
    const std::string stamp = MakeTimestamp(time);
    // Put back before the assertions: a failing ASSERT leaves the test at once and would hand the
    // German locale on to later tests in the process.
    std::locale::global(previous);
    ASSERT_EQ(german, "März") << "the global locale must be one that would change the text";
    EXPECT_EQ(stamp, "03-March_14-05-09");
}

TEST(TutoEditorController, SpellWarningsDropOneTrailingMark)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The dictionaries are found through the resources folder, so it is set before the controller
    // is made. The setting belongs to a process-wide instance and outlives this test.
    Velmora::Resources::GetInstance()->SetResourcesFolder(SOLVANE_RESOURCES_DIR);
    Editor e;
    TutoEditorController& c = e.Make();
    ASSERT_TRUE(c.HasSpeller()) << "dictionaries under " << SOLVANE_RESOURCES_DIR;
    struct Case
    {
        const char* text;
        const char* reported; // the misspelt word of the one line expected; null: no line
    };
    // Exactly one mark at the end of a word is dropped: "Play!" is checked as "Play", while
    // "Really?!" becomes "Really?" and is reported. A mark in front stays, so "(the" is reported
    // even though "the" is right.
    const Case cases[] = {
        {"Turn teh knob, then press Play!", "teh"},
        {"Really?!", "Really?"},
        {"Turn the knob, then press Play!", nullptr},
        {"(the knob", "(the"},
    };
    for (const Case& test : cases)
    {
        // The controller is shared by all the cases, so each one starts from an empty list and the
        // size checked below counts its own lines only.
        c.GetSpellWarnings().clear();
        c.CheckSpell(test.text);
        if (test.reported == nullptr)
        {
            EXPECT_TRUE(c.GetSpellWarnings().empty()) << test.text;
            continue;
        }
        ASSERT_EQ(c.GetSpellWarnings().size(), 1u) << test.text;
        const std::string line = c.GetSpellWarnings()[0];
        // A line is the word, " -> " and the suggestions. Cutting at the arrow compares the word
        // alone, so the test does not depend on which suggestions the dictionary offers.
        EXPECT_EQ(line.substr(0, line.find(" -> ")), test.reported) << line;
    }
    c.GetSpellWarnings().clear();
    // Looks at the suggestions this time: "the" must come first after the arrow, and the blank
    // behind it keeps a longer word such as "then" from matching.
    c.CheckSpell("teh");
    ASSERT_EQ(c.GetSpellWarnings().size(), 1u);
    // Each suggestion followed by a blank.
    EXPECT_NE(c.GetSpellWarnings()[0].find(" -> the "), std::string::npos) << c.GetSpellWarnings()[0];
}

TEST(TutoEditorController, StepPresetLoadsThroughTheBrowserAndIsReplacedWhole)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Editor e;
    SolvaneTest::BrowserRig rig;
    StepPresetManager manager;
    auto wrapper = std::make_unique<TuneWrapper>(&manager);
    // Kept before the wrapper is moved into the manager, so the test can change the live value
    // later. It is valid only while the manager holds the wrapper.
    TuneWrapper* tune = wrapper.get();
    manager.SetPresetParamWrapper(std::move(wrapper));
    manager.mCurrentPreset.mId.mName = "Lead";
    manager.mCurrentPreset.mId.mPack = "Bank";
    manager.mCurrentPreset.mId.mInstrumentId = 6;
    manager.SetBrowserController(rig.Make(&manager));
    // Saving a step preset goes through a snapshot in this folder, which has to be empty again
    // afterwards.
    fs::create_directories(rig.root + "/tmp");

    // Built directly and not with Make, since Make would use the plain manager of the Editor
    // instead of this one with its wrapper and browser.
    TutoEditorController c(manager, e.action.get(), nullptr, e.builder);
    const std::string three = "<rootnode><screen cond=\"next\" title=\"A\"/><screen cond=\"next\" title=\"B\"/>"
                              "<screen cond=\"next\" title=\"C\"/></rootnode>";
    ASSERT_TRUE(c.OpenTuto(e.Tutorial("intro", three)));
    c.SelectStep(2);
    ASSERT_TRUE(c.SaveStepPreset()) << c.GetLastError();
    // The file is named after the tutorial and the step counted from 1: step 2 of intro.xml gives
    // intro_Step3.
    const fs::path file = fs::path(rig.root) / "Solvane V3" / "Tutorials" / "intro_Step3";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(c.GetSteps()[2].mPreset, "/Solvane V3/Tutorials/intro_Step3");
    // The name goes into the step and its XML element at once, relative to the presets root and
    // with a leading slash. SaveTuto is not needed for that, only for the file on disk.
    EXPECT_EQ(std::string(c.GetSteps()[2].mElement->first_attribute("preset")->value()),
              "/Solvane V3/Tutorials/intro_Step3");
    EXPECT_TRUE(fs::is_empty(rig.root + "/tmp")) << "the snapshot is not left behind";

    // As the player loads a step's preset.
    ASSERT_TRUE(manager.GetBrowserController().LoadPresetFromPath(0, c.GetSteps()[2].mPreset, 3));
    ASSERT_EQ(manager.mLoads.size(), 1u);
    EXPECT_EQ(manager.mLoads[0].mValues["Tune"], 0.25f);

    // The second save of the same step has to overwrite: a file that kept the first value would
    // still read 0.25.
    tune->mTune = 0.75f;
    ASSERT_TRUE(c.SaveStepPreset()) << c.GetLastError();
    PresetData again;
    ASSERT_TRUE(PresetData::ReadPresetFile(file.string(), again, 0));
    EXPECT_EQ(again.mValues["Tune"], 0.75f);
    // Lists the whole folder, so a numbered second copy or a leftover temporary file would fail
    // the test as well.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"intro_Step3"});

    // The saved tutorial names it too.
    ASSERT_TRUE(c.SaveTuto());
    EXPECT_NE(SolvaneTest::ReadBytes(c.GetTutoPath()).find("preset=\"/Solvane V3/Tutorials/intro_Step3\""),
              std::string::npos);
}

// The zone tool shows the current step's zones, hands them back when another step is chosen and
// shows only in the zones mode; once deleted it is left alone.
TEST(TutoEditorController, ZonesGoThroughTheOverlay)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Editor e;
    // Owned by the test and only lent to the controller, so that it can be deleted first further
    // down.
    auto overlay = std::make_unique<TutoZoneSelection>("Zones");
    overlay->setVisible(true);
    TutoEditorController& c = e.Make(overlay.get());
    using Rect = juce::Rectangle<int>;
    // Copies the zones into a vector, which can be compared with a plain list of rectangles.
    const auto zones = [&] { return std::vector<Rect>(overlay->GetZones().begin(), overlay->GetZones().end()); };
    ASSERT_TRUE(c.OpenTuto(e.Tutorial("zones", "<rootnode><screen cond=\"next\"><zone x=\"1\" y=\"2\" w=\"3\" "
                                               "h=\"4\"/></screen><screen cond=\"next\"/></rootnode>")));
    EXPECT_EQ(zones(), (std::vector<Rect>{{1, 2, 3, 4}}));

    // Stands in for a zone drawn by hand: the step does not know of it until SelectStep leaves
    // that step and takes the overlay's zones back into it.
    overlay->SetZones(juce::RectangleList<int>(Rect{10, 10, 20, 20}));
    c.SelectStep(1);
    EXPECT_TRUE(zones().empty());
    c.SelectStep(0);
    EXPECT_EQ(zones(), (std::vector<Rect>{{10, 10, 20, 20}})) << "the drawn zone was kept in its step";
    c.AddStep();
    EXPECT_TRUE(zones().empty());

    for (const int mode : {TutoEditorController::kSelectNone, TutoEditorController::kSelectComponents,
                           TutoEditorController::kSelectZones, TutoEditorController::kSelectSignals})
    {
        c.SetSelectionMode(mode);
        // Setting the mode is followed by this call before the visibility is looked at, as the
        // overlay's state is tested after both.
        c.UpdateHighlights();
        EXPECT_EQ(overlay->isVisible(), mode == TutoEditorController::kSelectZones) << mode;
    }

    // The controller still holds the overlay it was given and must notice that it is gone. Leaving
    // step 0 in the AddStep below must then not store an empty list over its zone, which the saved
    // file shows.
    overlay.reset();
    c.SelectStep(0);
    c.AddStep();
    c.UpdateHighlights();
    ASSERT_TRUE(c.SaveTuto());
    EXPECT_NE(SolvaneTest::ReadBytes(c.GetTutoPath()).find("<zone x=\"10\" y=\"10\" w=\"20\" h=\"20\"/>"),
              std::string::npos);
}

namespace
{
std::set<std::string> UnzipList(const std::string& archive)
{
    std::set<std::string> names;
    // With -Z1, unzip prints just the entry names, one per line. The path stands in single quotes,
    // so it must not hold one itself. If the command fails, the set stays empty and the comparison
    // in the test fails.
    FILE* pipe = ::popen(("unzip -Z1 '" + archive + "'").c_str(), "r");
    if (pipe == nullptr)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        // fgets keeps the line break, which is cut off here. A name longer than the buffer would
        // arrive in pieces; the test's names are far shorter.
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

// Folders end in "/", as in the archive's own listing, so one expected set serves for both the
// folder and its archive.
std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).generic_string() + (entry.is_directory() ? "/" : ""));
    return names;
}
}

TEST(TutoEditorController, BackupAndExport)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Editor e;
    const std::string screen = "<rootnode><screen cond=\"next\" title=\"A\"/></rootnode>";
    const std::string a = e.Tutorial("a", screen);
    e.Tutorial("b", screen);
    e.Tutorial("sub/c", screen);
    SolvaneTest::WriteBytes(e.tutorials / "notes.txt", "notes");
    TutoEditorController& c = e.Make();
    // Only files directly in the preset folder are exported, so deeper/x has to be missing from
    // the expected set.
    SolvaneTest::WriteBytes(c.GetPresetFolder() + "/a_Step1", "preset bytes");
    SolvaneTest::WriteBytes(c.GetPresetFolder() + "/deeper/x", "not exported");
    ASSERT_TRUE(c.OpenTuto(a));

    const fs::path out = e.temp / "out";
    fs::create_directories(out);
    ASSERT_TRUE(c.ExportTutos(out.string(), true)) << c.GetLastError();
    std::vector<fs::path> exports;
    for (const auto& entry : fs::directory_iterator(out))
        exports.push_back(entry.path());
    ASSERT_EQ(exports.size(), 2u) << "a folder and its archive";
    // A directory iterator gives no fixed order, so the folder may come first or second; the one
    // without the .zip extension is it.
    const fs::path base = exports[0].extension() == ".zip" ? exports[1] : exports[0];
    EXPECT_EQ(base.filename().string().rfind("export_tutorials_", 0), 0u) << base;
    // Subfolders are flattened: sub/c.xml arrives as c.xml. The file notes.txt is left out, as it
    // is no tutorial.
    const std::set<std::string> expected = {"a.xml", "b.xml", "c.xml", "presets/", "presets/a_Step1"};
    EXPECT_EQ(Listing(base), expected);
    EXPECT_EQ(UnzipList(base.string() + ".zip"), expected);
    EXPECT_EQ(SolvaneTest::ReadBytes(base / "presets/a_Step1"), "preset bytes");

    // The open tutorial alone, under its name.
    const fs::path single = e.temp / "single";
    fs::create_directories(single);
    // With false, only the open tutorial is written, straight into the given folder: no dated
    // subfolder, no presets and no archive.
    ASSERT_TRUE(c.ExportTutos(single.string(), false)) << c.GetLastError();
    EXPECT_EQ(Listing(single), std::set<std::string>{"a.xml"});
    EXPECT_EQ(SolvaneTest::ReadBytes(single / "a.xml"), SolvaneTest::ReadBytes(a));

    // The backup takes every file but no folder.
    const fs::path parent = e.tutorials.parent_path();
    // The files end up in the backup and no longer in the tutorials folder, so this is a move in
    // effect. Unlike the export, it takes notes.txt too and leaves sub with its c.xml where it is.
    ASSERT_TRUE(c.BackupTutorials()) << c.GetLastError();
    EXPECT_EQ(Listing(e.tutorials), (std::set<std::string>{"sub/", "sub/c.xml"}));
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(parent))
        if (entry.path().filename().string().rfind("tutorials_backup_", 0) == 0)
            backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Listing(backups[0]), (std::set<std::string>{"a.xml", "b.xml", "notes.txt"}));
    // No ".xml" left directly in the folder: no backup.
    SolvaneTest::WriteBytes(e.tutorials / "more.txt", "more");
    const auto before = e.Files();
    // True means only that nothing failed: with just more.txt and a subfolder left there is
    // nothing to back up, and no new folder appears.
    EXPECT_TRUE(c.BackupTutorials());
    EXPECT_EQ(e.Files(), before);
}

// Every refused operation: false, the reason given to the views, files and open tutorial as before.
TEST(TutoEditorController, RefusedOperationsChangeNothing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The reason is only searched for as a part of the message. A case without preparation leaves
    // prepare null, and the engine is there unless the row ends in false, which only "no engine"
    // does.
    struct Case
    {
        const char* what;
        const char* reason; // part of the reason given
        std::function<void(Editor&)> prepare;
        std::function<bool(Editor&, TutoEditorController&)> run;
        bool withEngine = true;
    };
    const Case cases[] = {
        {"name ../x", "cannot hold \"/\"", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("../x", false); }},
        {"name a/b", "cannot hold \"/\"", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("a/b", true); }},
        {"name a\\b", "cannot hold \"/\" or \"\\\"", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("a\\b", false); }},
        {"name ..", "cannot hold \"..\"", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("..", false); }},
        {"empty name", "needs a name", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("", false); }},
        {"control character", "control characters", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("a\nb", false); }},
        {"taken name", "Name already exists", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("open", false); }},
        {"no engine", "no tutorial folder", nullptr,
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("new", false); }, false},
        {"no tutorial folder", "no tutorial folder", [](Editor& e) { fs::rename(e.tutorials, e.temp / "moved"); },
         [](Editor&, TutoEditorController& c) { return c.CreateTuto("new", false); }},
        {"file that does not parse", "cannot be read",
         [](Editor& e) { SolvaneTest::WriteBytes(e.temp / "bad.xml", "<rootnode><screen</rootnode>"); },
         [](Editor& e, TutoEditorController& c) { return c.OpenTuto((e.temp / "bad.xml").string()); }},
        {"no rootnode", "has no \"rootnode\"",
         [](Editor& e) { SolvaneTest::WriteBytes(e.temp / "other.xml", "<other><screen/></other>"); },
         [](Editor& e, TutoEditorController& c) { return c.OpenTuto((e.temp / "other.xml").string()); }},
        {"a step the reader refuses", "invalid unordered_map<K, T> key",
         [](Editor& e) {
             // The bad style is in the second screen, so the reader has already accepted the first
             // one when it gives up. The open tutorial must not be left half replaced by those
             // steps.
             SolvaneTest::WriteBytes(e.temp / "style.xml", "<rootnode><screen cond=\"next\"/><screen cond=\"next\">"
                                                           "<body style=\"bogus\" text=\"t\"/></screen></rootnode>");
         },
         [](Editor& e, TutoEditorController& c) { return c.OpenTuto((e.temp / "style.xml").string()); }},
        {"nothing at the path", "There is no tutorial at", nullptr,
         [](Editor& e, TutoEditorController& c) { return c.OpenTuto((e.temp / "gone.xml").string()); }},
        {"step preset folder blocked by a file", "Cannot create the folder",
         [](Editor& e) { SolvaneTest::WriteBytes(e.temp / "presets/Solvane V3", "a file"); },
         [](Editor&, TutoEditorController& c) { return c.SaveStepPreset(); }},
        {"backup of a file that cannot be copied", "Cannot copy",
         [](Editor& e) { ASSERT_EQ(::mkfifo((e.tutorials / "pipe").c_str(), 0600), 0); },
         [](Editor&, TutoEditorController& c) { return c.BackupTutorials(); }},
        {"export into a file", "Cannot create the folder",
         [](Editor& e) { SolvaneTest::WriteBytes(e.temp / "out", "a file"); },
         [](Editor& e, TutoEditorController& c) { return c.ExportTutos((e.temp / "out").string(), true); }},
        {"export of a tutorial not in the list", "not in the tutorial list",
         [](Editor& e) { fs::remove(e.tutorials / "open.xml"); e.action->ReloadTutos(nullptr); },
         [](Editor& e, TutoEditorController& c) { return c.ExportTutos(e.temp.Path().string(), false); }},
    };
    for (const Case& test : cases)
    {
        Editor e(test.withEngine);
        StepPresetManager manager;
        manager.SetPresetParamWrapper(std::make_unique<TuneWrapper>(&manager));
        manager.mCurrentPreset.mId.mName = "Lead";
        // The presets root of this case: its database's folder.
        fs::create_directories(e.temp / "presets/tmp");
        // The database path fixes the presets root: its folder, presets below the temporary
        // folder. That puts step presets inside the tree that Files compares.
        manager.SetBrowserController(std::make_unique<PresetBrowser::PresetBrowserController>(
            (e.temp / "presets/db.db3").string(), std::vector<std::string>{"Solvane"}, &manager));
        // Other rows rely on this name: "taken name" tries to create "open" again, and the last
        // row deletes open.xml.
        const std::string open = e.Tutorial("open", "<rootnode><screen cond=\"next\" title=\"A\"/>"
                                                    "<screen cond=\"next\" title=\"B\"/></rootnode>");
        TutoEditorController c(manager, e.action.get(), nullptr, e.builder);
        TestView view(c);
        c.AddObserver(&view);
        ASSERT_TRUE(c.OpenTuto(open)) << test.what;
        // Position 1 is not the one a fresh open gives, so a refused operation that quietly opened
        // the tutorial again would show in the current index.
        c.SelectStep(1);
        // Saved as the editor writes it: operations that save first rewrite the same bytes.
        ASSERT_TRUE(c.SaveTuto()) << test.what;
        // Runs after the open and the save, so what it breaks cannot stop those, and before the
        // files are recorded, so its own changes do not count as the operation's.
        if (test.prepare)
            test.prepare(e);
        // The snapshot folder is emptied before the files are recorded, so a refused preset save
        // that leaves its snapshot behind shows up as a difference.
        fs::remove_all(e.temp / "presets/tmp");
        fs::create_directories(e.temp / "presets/tmp");
        const auto before = e.Files();
        const int refreshes = view.mRefreshes;

        EXPECT_FALSE(test.run(e, c)) << test.what;
        EXPECT_NE(c.GetLastError().find(test.reason), std::string::npos) << test.what << ": " << c.GetLastError();
        ASSERT_GT(view.mRefreshes, refreshes) << test.what;
        // The last refresh must already have carried the reason: views read it during the refresh
        // and get no second chance.
        EXPECT_EQ(view.mErrors.back(), c.GetLastError()) << test.what;
        EXPECT_EQ(e.Files(), before) << test.what << ": " << c.GetLastError();
        EXPECT_EQ(c.GetTutoPath(), open) << test.what;
        EXPECT_TRUE(c.IsOpen()) << test.what;
        EXPECT_EQ(Ids(c), (std::vector<int>{0, 1})) << test.what;
        EXPECT_EQ(c.GetCurrentIndex(), 1u) << test.what;
        // A preset save that fails must not leave a name in the step, which would point to a file
        // that was never written.
        EXPECT_EQ(c.GetSteps()[1].mPreset, "") << test.what;
    }
}

namespace
{
// Clicks reach the editor as the builder's global listener, through a window on the X server.
class TutoEditorClicks : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, and the test body is then not run. TearDown still is, with
        // a root that was never put on the desktop, which JUCE accepts.
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own";
        std::string widgets;
        // The buttons stand 40 pixels apart: B1 starts at x = 10, B8 at 10 + 40 * 7 = 290, so the
        // last ends at 320 within the root's width of 340.
        for (int i = 1; i <= 8; ++i)
            widgets += "<button title=\"B" + std::to_string(i) + "\" x=\"" + std::to_string(10 + 40 * (i - 1)) +
                       "\" y=\"60\" w=\"30\" h=\"20\" text=\"B\" bg-color=\"0xFF404040\"/>";
        const fs::path gui = e.temp / "Clicks_gui.xml";
        SolvaneTest::WriteBytes(gui, "<rootnode><components x=\"0\" y=\"0\" w=\"340\" h=\"100\">"
                                     "<smartcomponent title=\"K1\" x=\"10\" y=\"10\" w=\"30\" h=\"30\"/>"
                                     "<smartcomponent title=\"K2\" x=\"60\" y=\"10\" w=\"30\" h=\"30\"/>" +
                                         widgets + "</components></rootnode>");
        e.root.setBounds(0, 0, 340, 100);
        ASSERT_TRUE(e.builder.BuildUI(gui.string(), "", false)) << e.builder.GetErrorText();
        std::string signals;
        // Written from B8 down to B1, so rows that come out as B1, B2 and so on prove sorting by
        // name and not document order. A_Ghost would sort first, but no component has that name.
        for (int i = 8; i >= 1; --i)
            signals += "<signal dest=\"B" + std::to_string(i) + "\" slot=\"SwitchOff\"/>";
        path = e.Tutorial("clicks", "<rootnode><screen cond=\"next\" title=\"One\" components=\"K1;K2\" "
                                    "listeners=\"K1;Ghost\"/><screen cond=\"next\" title=\"Eight\">" +
                                        signals + "<signal dest=\"A_Ghost\" slot=\"SwitchOn\"/></screen></rootnode>");
        TutoEditorController& c = e.Make();
        // Set before the window is shown, so that clicks on any built component reach the
        // controller.
        e.builder.SetGlobalComponentListener(&c);
        ASSERT_TRUE(c.OpenTuto(path));
        ASSERT_TRUE(pointer.ShowWindow(e.root));
    }
    void TearDown() override { e.root.removeFromDesktop(); }
    SmartComponent* Get(const std::string& name) { return e.builder.GetComponent(name); }
    // Clicks the middle in screen coordinates, as the pointer belongs to the X server and not to
    // the root window.
    void Click(const std::string& name) { pointer.Click(Get(name)->getScreenBounds().getCentre()); }
    // The highlight as painted: the component's middle tinted red.
    bool Lit(const std::string& name)
    {
        // Only the border pass is painted, into an image that starts fully transparent, so the
        // component's own background cannot be mistaken for the highlight. A middle pixel that was
        // not painted has alpha 0 and counts as unlit.
        SmartComponent* component = Get(name);
        juce::Image image(juce::Image::ARGB, component->getWidth(), component->getHeight(), true);
        juce::Graphics g(image);
        component->PaintBorder(g);
        const juce::Colour middle = image.getPixelAt(component->getWidth() / 2, component->getHeight() / 2);
        return middle.getAlpha() > 0 && middle.getRed() > 200;
    }

    Editor e;
    std::string path;
    SolvaneTest::XTestPointer pointer;
};

std::vector<std::string> RowNames(const TutoEditorController& c)
{
    std::vector<std::string> names;
    for (const auto& [row, signal] : c.GetSignalRows())
        names.push_back(std::to_string(row) + " " + signal.mDest);
    return names;
}
}

TEST_F(TutoEditorClicks, ComponentsToggleAndSignalsTakeButtonsOnly)
{
    TutoEditorController& c = *e.controller;
    // A reference into the step list, used only up to the AddStep further down, which changes that
    // list.
    const TutoStep& one = c.GetSteps()[0];
    // Names the GUI does not know are no highlights.
    EXPECT_EQ(c.GetHighlighted(), (std::vector<SmartComponent*>{Get("K1"), Get("K2")}));
    // Clicks outside a selection mode change no step.
    Click("K1");
    EXPECT_EQ(one.mComponents, (std::vector<std::string>{"K1", "K2"}));

    c.SetSelectionMode(TutoEditorController::kSelectComponents);
    c.UpdateHighlights();
    EXPECT_TRUE(Lit("K1"));
    // Taking a component out of the step takes it out of the listeners too: K1 goes from both
    // lists, while Ghost stays although the GUI does not know it.
    Click("K1");
    EXPECT_EQ(one.mComponents, (std::vector<std::string>{"K2"}));
    EXPECT_EQ(one.mListeners, (std::vector<std::string>{"Ghost"}));
    EXPECT_EQ(c.GetHighlighted(), (std::vector<SmartComponent*>{Get("K2")}));
    EXPECT_FALSE(Lit("K1"));
    EXPECT_TRUE(Lit("K2"));
    // The second click adds it again, at the end: K1, K2 has become K2, K1.
    Click("K1");
    EXPECT_EQ(one.mComponents, (std::vector<std::string>{"K2", "K1"}));
    EXPECT_TRUE(Lit("K1"));

    // Signals: the second step's eight targets give six rows, in name order.
    c.SelectStep(1);
    // The step has nine signals. A_Ghost takes no row, and B7 and B8 fall beyond the sixth, so the
    // last valid row is 5 and row 6 gives a null component.
    EXPECT_EQ(RowNames(c), (std::vector<std::string>{"0 B1", "1 B2", "2 B3", "3 B4", "4 B5", "5 B6"}));
    EXPECT_EQ(c.GetSignalComponent(5), Get("B6"));
    EXPECT_EQ(c.GetSignalComponent(6), nullptr);

    // A fresh step: a button into row 0, a knob ignored, a second button replacing the row.
    c.AddStep();
    // Fetched after AddStep, since the step did not exist before; no step is added after this, so
    // the pointer can be used to the end.
    const TutoStep* added = c.GetCurrentStep();
    ASSERT_NE(added, nullptr);
    c.SetSelectionMode(TutoEditorController::kSelectSignals);
    // The selected row is where the next clicked button goes, so it is set before any click in
    // signals mode.
    c.SetSelectedRow(0);
    Click("B1");
    EXPECT_EQ(RowNames(c), std::vector<std::string>{"0 B1"});
    EXPECT_TRUE(Lit("B1"));
    // K2 is a plain component and not a button, so neither the row nor the step's signals may
    // change.
    Click("K2");
    EXPECT_EQ(RowNames(c), std::vector<std::string>{"0 B1"});
    EXPECT_EQ(added->mSignals.size(), 1u);
    Click("B2");
    EXPECT_EQ(RowNames(c), std::vector<std::string>{"0 B2"});
    EXPECT_FALSE(Lit("B1"));
    EXPECT_TRUE(Lit("B2"));
    // Replacing a button changes only what the row shows: B1 loses its highlight, but its signal
    // stays in the step beside the one for B2. A newly picked button starts with SwitchOn.
    ASSERT_EQ(added->mSignals.size(), 2u) << "the first button keeps its signal";
    EXPECT_EQ(added->mSignals.at("B1"), SignalSlotKind::SwitchOn);
    // Selected again, both are rows.
    c.SelectStep(added->mId);
    // Selecting the step builds the rows anew from its signals, so B1 comes back, now in row 0
    // with B2 in row 1.
    EXPECT_EQ(RowNames(c), (std::vector<std::string>{"0 B1", "1 B2"}));
    // A click on the selected row's own button only unassigns it.
    c.SetSelectedRow(1);
    // Unlike a replacement, this removes the signal from the step as well, and B2 is not assigned
    // again by the same click.
    Click("B2");
    EXPECT_EQ(RowNames(c), std::vector<std::string>{"0 B1"});
    EXPECT_EQ(added->mSignals.count("B2"), 0u);

    // The saved step names its targets.
    ASSERT_TRUE(c.SaveTuto());
    EXPECT_NE(SolvaneTest::ReadBytes(path).find("<signal dest=\"B1\" slot=\"SwitchOn\" value=\"1\"/>"),
              std::string::npos);
}
