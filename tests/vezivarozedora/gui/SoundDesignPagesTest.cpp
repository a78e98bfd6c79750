// The sound design window's Utilities, Leveling and Export pages and the parameter field with
// its suggestions: the full window's pages and the validator mode's single one, the Export
// page's grid, its folder choice starting in the export folder and each export written into
// it, the Utilities page's value checks and operation switch, and the typeahead's matches,
// list size and choice, driven by the X server's pointer and keys.
#include "common/FileBytes.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "platform/KnownFolders.h"
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/ComboBoxSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/ContentWindow.h"
#include "vezivarozedora/src/sounddesign/SoundDesignerWindow.h"
#include "vezivarozedora/src/sounddesign/TabExport.h"
#include "vezivarozedora/src/sounddesign/TabUtils.h"
#include "vezivarozedora/src/sounddesign/ToolbarSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/TypeaheadEditor.h"

#include "SoundDesignWindowRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

namespace
{
namespace fs = std::filesystem;

// The loaded instrument's parameters, by name.
class NamesWrapper : public Preset::IPresetParamWrapper
{
public:
    // A parameter's id is its position in the names given here: with {"Cutoff", "Resonance"}, id 1
    // is "Resonance".
    NamesWrapper(Preset::IPresetManager* manager, std::vector<std::string> names)
        : mManager(manager), mNames(std::move(names))
    {
    }
    void ApplyParamValue(PresetData&, uint32_t) override {}
    void StoreParamValue(PresetData&, uint32_t) override {}
    std::string GetParamDisplayName(uint32_t id) override { return GetParamName(id); }
    // An id past the last name gives an empty string instead of reading beyond the vector.
    std::string GetParamName(uint32_t id) override { return id < mNames.size() ? mNames[id] : std::string(); }
    int32_t GetParamChildIndex(uint32_t) override { return -1; }
    // The argument is ignored. The ids run from 0 to the number of names less one, so names looked
    // up through them come in the order given to the constructor, which the typeahead test
    // compares against.
    std::vector<uint32_t> GetParamIds(uint32_t) override
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < mNames.size(); ++i)
            ids.push_back(i);
        return ids;
    }

protected:
    Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    // Not owned, and the manager must outlive this wrapper. The list test hands the wrapper over
    // to the same manager in a unique_ptr.
    Preset::IPresetManager* mManager;
    std::vector<std::string> mNames;
};

// Counts the loads asked of it.
class CountingBrowser : public PresetBrowser::PresetBrowserController
{
public:
    using PresetBrowser::PresetBrowserController::PresetBrowserController;
    // The paths asked for, in the order of the calls, so a test can check both how many loads
    // there were and which preset each one meant.
    std::vector<std::string> mLoads;
    bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags) override
    {
        // Noted before the base class runs, so an attempt counts even when the load itself returns
        // false.
        mLoads.push_back(path);
        return PresetBrowser::PresetBrowserController::LoadPresetFromPath(part, path, flags);
    }
};

using PagesRig = SolvaneTest::SoundDesignWindowRig<CountingBrowser>;

// Runs the JUCE message loop for about this many milliseconds. Clicks and keys sent through the X
// server, and timers, take effect while the loop runs, so checks that follow such input need a
// pump first.
void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

std::vector<std::string> TabNames(juce::TabbedComponent& tabs)
{
    std::vector<std::string> names;
    for (const juce::String& name : tabs.getTabNames())
        names.push_back(name.toStdString());
    return names;
}

// Gives -1 for a name that has no tab. ClickTab passes that on to getTabButton, which answers with
// a null pointer.
int TabIndex(juce::TabbedComponent& tabs, const char* name)
{
    return tabs.getTabNames().indexOf(name);
}

// The pages the full window shows, in order (Featured where this build has it).
std::vector<std::string> FullPages()
{
#if __has_include("vezivarozedora/src/sounddesign/TabOrganize.h")
    // With Featured present the later pages move one place to the right, so the tests look tabs up
    // by name rather than by a fixed index.
    return {"Validation", "Featured", "Utilities", "Leveling", "Export"};
#else
    return {"Validation", "Utilities", "Leveling", "Export"};
#endif
}

// Switches pages through a real click, so the window has to be on the screen already. The
// assertion inside leaves this helper alone: the calling test goes on after a failure here.
void ClickTab(SolvaneTest::XTestPointer& pointer, juce::TabbedComponent& tabs, const char* name)
{
    juce::TabBarButton* button = tabs.getTabbedButtonBar().getTabButton(TabIndex(tabs, name));
    ASSERT_NE(button, nullptr) << name;
    pointer.Click(button->getScreenBounds().getCentre());
    Pump(100);
}

// Letters, digits and the full stop as the keyboard types them.
void Type(SolvaneTest::XTestPointer& pointer, const std::string& text)
{
    // Each key is released before the next goes down, so none is still held when the next step
    // begins. The keysyms of Latin letters and digits equal their character codes, which is why a
    // cast is enough for them.
    for (const char c : text)
    {
        const KeySym key = c == '.' ? XK_period : static_cast<KeySym>(c);
        pointer.Key(key, true);
        pointer.Key(key, false);
    }
    Pump(50);
}
}

TEST(SoundDesignPages, FullWindowPagesAndTheValidatorModesOne)
{
    PagesRig rig;
    rig.Open();
    {
        // This window lives in a block of its own, so it is gone before the validator flag is set
        // below and a second one is built.
        ContentWindow content(&rig.manager, 1920.0f, 1040.0f);
        Tab& tabs = content.GetTab();
        EXPECT_EQ(TabNames(tabs), FullPages());
        SoundDesigner& core = content.GetCore();
        // Leveling keeps the tab and the button of the page shown before.
        tabs.setCurrentTabIndex(TabIndex(tabs, "Utilities"));
        // currentTab is a page number, not the position in the tab bar: Utilities is expected to
        // be 2 here whether or not Featured stands before it.
        EXPECT_EQ(core.currentTab, 2);
        EXPECT_FALSE(content.GetToolbar().GetButton().isVisible());
        tabs.setCurrentTabIndex(TabIndex(tabs, "Leveling"));
        EXPECT_EQ(core.currentTab, 2);
        tabs.setCurrentTabIndex(TabIndex(tabs, "Export"));
        EXPECT_EQ(core.currentTab, 3);
        tabs.setCurrentTabIndex(TabIndex(tabs, "Validation"));
        tabs.setCurrentTabIndex(TabIndex(tabs, "Leveling"));
        // The same step as before from another starting page: after Utilities, Leveling left 2,
        // and after Validation it leaves 0. The kept value therefore follows the page shown last
        // and is not a constant. The button is visible again because Validation shows it.
        EXPECT_EQ(core.currentTab, 0);
        EXPECT_TRUE(content.GetToolbar().GetButton().isVisible());
    }
    // Set before the second window is built, since the pages are checked straight after its
    // construction.
    rig.manager.mValidator = true;
    ContentWindow validator(&rig.manager, 1920.0f, 1040.0f);
    EXPECT_EQ(TabNames(validator.GetTab()), std::vector<std::string>{"Validation"});
}

TEST(SoundDesignExport, PageGridAndTheFolderShownAtFirst)
{
    PagesRig rig;
    rig.Open();
    // The page needs just a core and no window, as nothing is clicked in this test.
    SoundDesigner core(&rig.manager, 6);
    TabExport page(&core);
    // A width that divides evenly: five buttons of 1000 / 5 = 200 pixels start at x = 0, 200, 400,
    // 600 and 800, and the label and the folder button share the top row at 500 each.
    page.setSize(1000, 640);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.GetExportButton(i).getBounds(), juce::Rectangle<int>(200 * i, 40, 200, 40)) << i;
    EXPECT_EQ(page.GetFolderLabel().getBounds(), juce::Rectangle<int>(0, 0, 500, 20));
    EXPECT_EQ(page.GetSelectFolderButton().getBounds(), juce::Rectangle<int>(500, 0, 500, 20));
    // In the order of the button index, which is also the order from left to right checked above.
    const std::vector<std::string> texts = {"Export to Yaml", "Export to InApp", "Export to .CSV", "Export Comments",
                                            "Spell Issues"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.GetExportButton(i).getButtonText().toStdString(), texts[static_cast<std::size_t>(i)]);
    // No folder kept yet: the desktop, and the status says so.
    EXPECT_EQ(page.GetFolderLabel().getText().toStdString(), "Export Folder: " + Platform::KnownFolders::Desktop());
    // Nothing has been pressed yet: building and sizing the page is enough to fall back to the
    // desktop and report it as a failure.
    EXPECT_EQ(core.GetStatus(), std::make_pair(std::string("Can't set export path ! Desktop by default"), int32_t{Failure}));
}

// In a window on the screen: Select Folder asks starting in the export folder, keeps the
// choice, and each export button writes into the folder chosen.
TEST(SoundDesignExport, SelectFolderThenEachButtonWritesIntoIt)
{
    // XTest input goes to the whole X server, so on a shared one it would reach other windows too.
    // The skip returns from the test, and nothing below it runs.
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    PagesRig rig;
    for (const char* name : {"Deep Pad", "Soft Keys", "Clean Lead"})
        rig.files.Preset("User", "Pads", name, "A preset.");
    // Two separate folders, so that the label, the chooser's starting place and the exported files
    // each show which of them was used.
    const fs::path first = fs::path(rig.files.temp.Path()) / "kept";
    const fs::path chosen = fs::path(rig.files.temp.Path()) / "exports";
    fs::create_directories(first);
    fs::create_directories(chosen);
    // Stored before the window is built, so the Export page finds a kept folder and shows it
    // instead of falling back to the desktop.
    rig.manager.mTexts[TabExport::kExportFolderKey] = first.string();
    rig.Open();
    SolvaneTest::XTestPointer pointer;
    auto window = std::make_unique<SoundDesignerWindow>(&rig.manager, 1920.0f, 1040.0f, true);
    window->setBounds(600, 65, 720, 910);
    ASSERT_TRUE(pointer.ShowWindow(*window));
    ContentWindow& content = window->GetContent();
    SoundDesigner& core = content.GetCore();
    ComboBoxSoundDesigner& packs = content.GetToolbar().GetPackChooser();
    ASSERT_TRUE(packs.Refill());
    ASSERT_EQ(packs.getItemText(0), "Pads");
    // The synchronous notification runs the box's change handler before this call returns. The
    // wait that follows then covers the work this choice sets off, so the pack is ready before an
    // export is asked for.
    packs.setSelectedId(packs.getItemId(0), juce::sendNotificationSync);
    ASSERT_TRUE(SolvaneTest::WaitIdle(core));

    Tab& tabs = content.GetTab();
    ClickTab(pointer, tabs, "Export");
    // A cast to a reference throws std::bad_cast if the click did not bring up the Export page,
    // which ends the test here rather than letting it work on a wrong object.
    auto& page = dynamic_cast<TabExport&>(*tabs.getCurrentContentComponent());
    EXPECT_EQ(page.GetFolderLabel().getText().toStdString(), "Export Folder: " + first.string());
    std::vector<std::string> asked;
    fs::path answer = chosen;
    // Takes the place of the folder dialog and answers at once, inside the click. Both variables
    // are captured by reference, so changing answer later changes the next reply. They must
    // outlive the last click on Select Folder.
    page.SetFolderChooser([&](const std::string& title, const juce::File& start,
                              std::function<void(const juce::File&)> done) {
        asked.push_back(title + "|" + start.getFullPathName().toStdString());
        // An empty answer plays the part of a cancelled dialog, which hands over a default
        // juce::File.
        done(answer.empty() ? juce::File() : juce::File(answer.string()));
    });
    ASSERT_TRUE(page.GetSelectFolderButton().isShowing());
    pointer.Click(page.GetSelectFolderButton().getScreenBounds().getCentre());
    Pump(100);
    // An assertion rather than an expectation, because asked[0] is read next and must exist.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Choose a directory...|" + first.string()) << "starts in the export folder";
    // The label's wording changes with a choice: "Export Folder: " for the folder found at the
    // start, "Export path: " for one picked here.
    EXPECT_EQ(page.GetFolderLabel().getText().toStdString(), "Export path: " + chosen.string());
    EXPECT_EQ(rig.manager.mTexts[TabExport::kExportFolderKey], chosen.string());
    EXPECT_EQ(core.GetStatus(), std::make_pair("New path : " + chosen.string(), int32_t{Success}));
    // A cancelled choice changes nothing; the next one starts in the folder chosen last.
    answer.clear();
    pointer.Click(page.GetSelectFolderButton().getScreenBounds().getCentre());
    Pump(100);
    ASSERT_EQ(asked.size(), 2u);
    // The start comes from the choice made a moment ago, not from the folder kept when the window
    // was opened.
    EXPECT_EQ(asked[1], "Choose a directory...|" + chosen.string());
    EXPECT_EQ(page.GetFolderLabel().getText().toStdString(), "Export path: " + chosen.string());
    EXPECT_EQ(rig.manager.mTexts[TabExport::kExportFolderKey], chosen.string());

    // One row for each export button, by index. The second button is expected to leave two
    // entries, a "Pads_InApp" and its zip, while the others leave one each.
    const std::vector<std::vector<std::string>> written = {
        {"Pads_info.yml"}, {"Pads_InApp", "Pads_InApp.zip"}, {"Pads.csv"}, {"Pads_COMMENTS.txt"},
        {"preset_spell_issues.txt"}};
    for (int i = 0; i < 5; ++i)
    {
        juce::TextButton& button = page.GetExportButton(i);
        pointer.Click(button.getScreenBounds().getCentre());
        Pump(50);
        // An export runs as a task of the core. Waiting for it before looking for its files also
        // keeps the next button from being pressed while it is still busy.
        ASSERT_TRUE(SolvaneTest::WaitIdle(core)) << i;
        for (const std::string& name : written[static_cast<std::size_t>(i)])
            EXPECT_TRUE(fs::exists(chosen / name)) << button.getButtonText() << ": " << name << " / "
                                                   << core.GetStatus().first;
    }
    EXPECT_TRUE(fs::is_empty(first)) << "nothing went to the folder kept before";
}

TEST(SoundDesignUtilities, ValuesAndComparisonCodes)
{
    struct Case
    {
        const char* text;
        std::optional<float> value;
    };
    // The whole text has to be a plain number: "1." and ".25" pass, while trailing letters, a
    // leading space, a second full stop and "inf" are refused. The accepted values are exact in
    // binary, so comparing floats for equality is sound here.
    for (const Case& c : {Case{"", std::nullopt}, Case{".", std::nullopt}, Case{"1.2.3", std::nullopt},
                          Case{"0.5", 0.5f}, Case{"12", 12.0f}, Case{".25", 0.25f}, Case{"1.", 1.0f},
                          Case{"0.5x", std::nullopt}, Case{" 1", std::nullopt}, Case{"inf", std::nullopt}})
        EXPECT_EQ(TabUtils::ParseValue(c.text), c.value) << '"' << c.text << '"';
    // Code 0 is a real answer, for "==", so a text that is no comparison has to give nullopt and
    // not 0.
    const std::vector<std::pair<const char*, std::optional<int>>> codes = {
        {"==", 0}, {"<=", 1}, {">=", 2}, {"<", 3}, {">", 4}, {"!=", 5}, {"=", std::nullopt}, {"New", std::nullopt}};
    for (const auto& [text, code] : codes)
        EXPECT_EQ(TabUtils::ComparisonCode(text), code) << text;
}

// In a window: the operation switches GET and SET with the value field's limits, and a value
// that is not a number stops GET with "Wrong value".
TEST(SoundDesignUtilities, OperationSwitchesTheButtonAndTheValueLimits)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    PagesRig rig;
    rig.files.Preset("User", "Pads", "Deep Pad", "A preset.");
    rig.Open();
    SolvaneTest::XTestPointer pointer;
    auto window = std::make_unique<SoundDesignerWindow>(&rig.manager, 1920.0f, 1040.0f, true);
    window->setBounds(600, 65, 720, 910);
    ASSERT_TRUE(pointer.ShowWindow(*window));
    ContentWindow& content = window->GetContent();
    SoundDesigner& core = content.GetCore();
    Tab& tabs = content.GetTab();
    ClickTab(pointer, tabs, "Utilities");
    auto& page = dynamic_cast<TabUtils&>(*tabs.getCurrentContentComponent());
    EXPECT_EQ(core.currentTab, 2);
    // The first operation came in after construction.
    EXPECT_EQ(page.GetOperationBox().getText(), "==");
    EXPECT_EQ(page.GetActionButton().getButtonText(), "GET");
    // Nothing is selected at first, so the text is empty; the word "Instrument" is the box's hint
    // and not a choice.
    EXPECT_EQ(page.GetInstrumentBox().getText(), "");
    EXPECT_EQ(page.GetInstrumentBox().getTextWhenNothingSelected(), "Instrument");
    // The first entry has id 2, not 1: the ids follow the rows of the product table and not the
    // places in the list, so leaving out a row does not shift the others.
    EXPECT_EQ(page.GetInstrumentBox().getItemId(0), 2) << "the product table's row 0 has no name";
    EXPECT_FALSE(page.GetVariationLabel().isVisible()) << "this instrument is no effect";
    EXPECT_FALSE(page.GetPresetBox().isVisible());

    juce::TextEditor& value = page.GetValueEditor();
    value.setText("7", juce::dontSendNotification);
    // Sent synchronously, so the button's text and the field's limits have changed by the next
    // line.
    page.GetOperationBox().setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(page.GetActionButton().getButtonText(), "SET");
    EXPECT_EQ(value.getText(), "7");
    value.moveCaretToEnd();
    // insertTextAtCaret passes through the editor's input filter as typing does, whereas setText
    // goes round it. The limits are therefore tested with this call, and setText is used to
    // prepare the field.
    value.insertTextAtCaret("ab-12345678901");
    EXPECT_EQ(value.getText(), "7ab-12345678901") << "no limits for a set";
    // Back to a comparison. The limits apply to what is entered from now on, so the 15 characters
    // already there are neither cut nor filtered.
    page.GetOperationBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(page.GetActionButton().getButtonText(), "GET");
    EXPECT_EQ(value.getText(), "7ab-12345678901") << "the text already there stays";
    value.setText("", juce::dontSendNotification);
    value.insertTextAtCaret("a1b.2-");
    // Of "a1b.2-" the letters and the minus sign are dropped, which leaves the digits and the full
    // stop.
    EXPECT_EQ(value.getText(), "1.2");
    value.insertTextAtCaret("345678901234");
    // "1.2" already takes 3 of the 10 places, so the first 7 of the 12 new digits fit and the rest
    // are dropped.
    EXPECT_EQ(value.getText(), "1.23456789") << "at most 10 characters";

    for (const char* text : {"", ".", "1.2.3"})
    {
        // A fresh status for each text; otherwise the "Wrong value" left by the previous pass
        // would satisfy the check even if the click did nothing.
        core.SetStatus(Notice, "before");
        value.setText(text, juce::dontSendNotification);
        pointer.Click(page.GetActionButton().getScreenBounds().getCentre());
        Pump(50);
        EXPECT_EQ(core.GetStatus(), std::make_pair(std::string("Wrong value"), int32_t{Failure})) << '"' << text << '"';
        EXPECT_EQ(core.taskState.load(), Idle) << "nothing started";
    }
    // SET with no instrument chosen starts nothing: it would give the pack the id 0.
    core.LoadPack("Pads");
    pointer.Click(page.GetSetInstrumentButton().getScreenBounds().getCentre());
    Pump(50);
    EXPECT_EQ(core.GetStatus(), std::make_pair(std::string(TabUtils::kChooseInstrument), int32_t{Failure}));
    EXPECT_EQ(core.taskState.load(), Idle);
    // The refused change has left the preset in its place on disk, under its own pack and name.
    ASSERT_TRUE(fs::exists(fs::path(rig.files.root) / "Solvane V3" / "User" / "Pads" / "Deep Pad"));
    // One instrument for the whole pack.
    pointer.Click(page.GetCheckButton().getScreenBounds().getCentre());
    Pump(50);
    // The pack holds a single preset, so the check has nothing that could differ and reports
    // success.
    EXPECT_EQ(core.GetStatus(),
              std::make_pair(std::string("All presets shared the same instrument"), int32_t{Success}));
}

// On the Utilities page, once the pack shares one instrument, the pack's first preset is loaded,
// unless it is the one loaded already.
TEST(SoundDesignTypeahead, TheUtilitiesPageLoadsThePacksFirstPresetOnce)
{
    PagesRig rig;
    rig.files.Preset("User", "Pads", "Deep Pad", "A preset.");
    rig.files.Preset("User", "Pads", "Soft Keys", "A preset.");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    TypeaheadEditor editor(&core);
    ASSERT_TRUE(core.LoadPack("Pads"));
    const std::vector<PresetDataId> presets = core.GetPackPresets();
    // Has to stop the test when it fails, since front() is called on this list further down.
    ASSERT_FALSE(presets.empty());
    core.allPresetsShareInstrument = true;
    // The argument is a page number as in currentTab, where 2 is Utilities. The flag is already
    // true here, so the page alone holds the load back; in the next step the page is right and the
    // flag alone does.
    editor.OnStateChanged(0);
    EXPECT_TRUE(rig.browser->mLoads.empty()) << "another page";
    core.allPresetsShareInstrument = false;
    editor.OnStateChanged(2);
    EXPECT_TRUE(rig.browser->mLoads.empty()) << "not checked yet";
    core.allPresetsShareInstrument = true;
    editor.OnStateChanged(2);
    ASSERT_EQ(rig.browser->mLoads.size(), 1u);
    // The names are compared without their folders; that the path is a full one is checked
    // separately on the next line.
    EXPECT_EQ(fs::path(rig.browser->mLoads[0]).filename(), presets.front().mName);
    EXPECT_TRUE(fs::path(rig.browser->mLoads[0]).is_absolute());
    // The first preset loaded (as the browser learns it): nothing more.
    rig.manager.mCurrentPreset.mId = presets.front();
    // The manager's current preset is set first and the browser told afterwards, so that the
    // browser's current path then refers to the pack's first preset.
    rig.browser->NotifyPresetLoaded(0);
    // Makes sure that the last step is decided by comparing with a real path and not with an empty
    // one.
    ASSERT_FALSE(rig.browser->GetCurrentPresetPath().empty());
    editor.OnStateChanged(2);
    // Still the one load from before: the page and the flag both allow another, so the preset
    // already being current is what prevents it.
    EXPECT_EQ(rig.browser->mLoads.size(), 1u);
}

TEST(SoundDesignTypeahead, MatchesContainTheTextInAnyCase)
{
    const std::vector<std::string> names = {"Cutoff", "Filter Cutoff", "Resonance"};
    for (const char* text : {"cut", "CUT", "Cut"})
        EXPECT_EQ(TypeaheadEditor::Matches(names, text), (std::vector<std::string>{"Cutoff", "Filter Cutoff"})) << text;
    // An empty text matches all names and keeps their order, which is how a press on an empty
    // field can offer the full list.
    EXPECT_EQ(TypeaheadEditor::Matches(names, ""), names);
    EXPECT_TRUE(TypeaheadEditor::Matches(names, "cutx").empty());
    // A match may lie anywhere in the name: "Resonance" is found by the "o" in its middle.
    EXPECT_EQ(TypeaheadEditor::Matches(names, "O"), (std::vector<std::string>{"Cutoff", "Filter Cutoff", "Resonance"}));
}

// In a window: a press offers every name (15 rows shown of 40), typing narrows them, a
// click chooses one without the list coming back, and the keys move between field and list.
TEST(SoundDesignTypeahead, ListSizeChoiceAndKeys)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    PagesRig rig;
    std::vector<std::string> names = {"Cutoff", "Filter Cutoff", "Resonance"};
    // Adds "Level 0" to "Level 36" to the three names, which makes 40. None of them contains
    // "cut", so typing that leaves exactly two.
    for (int i = 0; names.size() < 40; ++i)
        names.push_back("Level " + std::to_string(i));
    // The manager takes ownership of the wrapper, and the wrapper keeps a plain pointer back to
    // the manager.
    rig.manager.SetPresetParamWrapper(std::make_unique<NamesWrapper>(&rig.manager, names));
    SoundDesigner core(&rig.manager, 6);
    SolvaneTest::XTestPointer pointer;
    juce::DocumentWindow window("Typeahead", juce::Colours::black, 0, true);
    // Declared after the window, so it is destroyed before it. The window is given the editor
    // without owning it.
    TypeaheadEditor editor(&core);
    // Stands in for the real foreground test, so the list does not depend on which window is in
    // front. Near the end it is swapped for one that says no.
    editor.SetForegroundCheck([] { return true; });
    editor.setSize(200, 24);
    window.setContentNonOwned(&editor, true);
    window.setTopLeftPosition(300, 200);
    ASSERT_TRUE(pointer.ShowWindow(window));
    const juce::Point<int> field = editor.getScreenBounds().getCentre();

    // Before the instrument check: the notice alone, once however often the field is pressed.
    for (int i = 0; i < 2; ++i)
        pointer.Click(field);
    EXPECT_EQ(editor.GetNames(), std::vector<std::string>{TypeaheadEditor::kNotice});
    EXPECT_EQ(core.GetStatus(), std::make_pair(std::string(TypeaheadEditor::kNotice), int32_t{Failure}));
    // The notice goes into the names and the status, but no list is opened for it.
    EXPECT_EQ(editor.GetPopup(), nullptr);

    // Set directly on the core without telling the editor; the next press on the field picks it
    // up.
    core.allPresetsShareInstrument = true;
    pointer.Click(field);
    Pump(50);
    EXPECT_EQ(editor.GetNames(), names);
    ASSERT_NE(editor.GetPopup(), nullptr);
    EXPECT_EQ(editor.GetPopup()->GetEntries().size(), 40u);
    // The list opens right below the field, 24 pixels down, and is wider than the field's 200. Its
    // height of 330 is 15 rows of 22 pixels, so the other 25 of the 40 entries have to be scrolled
    // to.
    EXPECT_EQ(editor.GetPopup()->getScreenBounds(),
              juce::Rectangle<int>(editor.getScreenX(), editor.getScreenY() + 24, 500, 330));
    // The list is a desktop window of its own, so the small window around the field does not clip
    // it.
    EXPECT_TRUE(editor.GetPopup()->isOnDesktop());

    Type(pointer, "cut");
    EXPECT_EQ(editor.GetField().getText(), "cut");
    ASSERT_NE(editor.GetPopup(), nullptr);
    EXPECT_EQ(editor.GetPopup()->GetEntries(), (std::vector<std::string>{"Cutoff", "Filter Cutoff"}));
    // With fewer than 15 matches the height follows their number: 2 rows of 22 pixels.
    EXPECT_EQ(editor.GetPopup()->getHeight(), 44);

    // Down gives the list the focus on its first row; a letter typed there goes to the field.
    pointer.Key(XK_Down, true);
    pointer.Key(XK_Down, false);
    Pump(100);
    ASSERT_NE(editor.GetPopup(), nullptr);
    EXPECT_EQ(editor.GetPopup()->GetListBox().getSelectedRow(), 0);
    // The argument true counts child components as well, so it is enough that the list box inside
    // the popup has the focus.
    EXPECT_TRUE(editor.GetPopup()->hasKeyboardFocus(true));
    Type(pointer, "o");
    // The letter is added to what was already in the field. Both names still contain "cuto", so
    // the list keeps two entries for the click below.
    EXPECT_EQ(editor.GetField().getText(), "cuto");
    // The field's window takes the focus back through the X server.
    for (int i = 0; i < 100 && !editor.GetField().hasKeyboardFocus(true); ++i)
        Pump(10);
    // The wait above ends as soon as the focus is back, and after 100 rounds of 10 ms at the
    // latest, so a focus that never returns fails here instead of hanging the test.
    EXPECT_TRUE(editor.GetField().hasKeyboardFocus(true));

    // A click on the second entry fills the field; the list does not come back.
    ASSERT_NE(editor.GetPopup(), nullptr);
    ASSERT_EQ(editor.GetPopup()->GetEntries().size(), 2u);
    // Read before the click, because the popup is gone afterwards.
    const juce::Rectangle<int> list = editor.GetPopup()->getScreenBounds();
    // Aims at the middle of the second row: past the first row's 22 pixels and half a row further.
    pointer.Click({list.getX() + 20, list.getY() + 22 + 11});
    // Long enough for a list reopened by the field's own text change to show up before the check
    // below.
    Pump(300);
    EXPECT_EQ(editor.GetField().getText(), "Filter Cutoff");
    EXPECT_EQ(editor.GetPopup(), nullptr);

    // Text that matches nothing closes the list; losing the foreground closes it at the next tick.
    pointer.Click(field);
    Pump(50);
    ASSERT_NE(editor.GetPopup(), nullptr);
    // The field still holds "Filter Cutoff" from the choice, and adding "zz" to it leaves a text
    // that no name contains.
    Type(pointer, "zz");
    EXPECT_EQ(editor.GetPopup(), nullptr);
    // Emptied without a notification, so the list is opened by the click that follows and not by
    // this change.
    editor.GetField().setText("", juce::dontSendNotification);
    pointer.Click(field);
    Pump(50);
    ASSERT_NE(editor.GetPopup(), nullptr);
    editor.SetForegroundCheck([] { return false; });
    // No key or click is sent here, so the list has to be closed by the editor's own timer.
    Pump(400);
    EXPECT_EQ(editor.GetPopup(), nullptr);
    // Takes the editor out of the window, which does not own it, before the two are destroyed.
    window.clearContentComponent();
}
