// The sound design window: its look's three drawings, the content's split of its height, the
// bottom bar's progress, cancel and fade, the pack chooser's list, the Validation page's groups,
// sections and Fix buttons, the CSV export against a golden file, and a window on the screen
// that validates a pack, fixes a group and, closed mid-validation, ends its task at once.
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/BottomInfoBar.h"
#include "vezivarozedora/src/sounddesign/ComboBoxSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/ContentWindow.h"
#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"
#include "vezivarozedora/src/sounddesign/LinePresetToValidate.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"
#include "vezivarozedora/src/sounddesign/SoundDesignerWindow.h"
#include "vezivarozedora/src/sounddesign/TabPresetValidator.h"

#include "SoundDesignWindowRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

namespace
{
namespace fs = std::filesystem;

// Each preset's lookup takes a while: a validation long enough to close the window in.
class SlowBrowser : public PresetBrowser::PresetBrowserController
{
public:
    using PresetBrowser::PresetBrowserController::PresetBrowserController;
    int mDelayMs = 0;
    std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) override
    {
        if (mDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(mDelayMs));
        return PresetBrowser::PresetBrowserController::FindPresetFilePath(id, sameOrigin);
    }
};

using WindowRig = SolvaneTest::SoundDesignWindowRig<SlowBrowser>;

void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

ValidationResult Result(int32_t kind, const std::string& name, const std::string& message)
{
    ValidationResult result;
    result.kind = kind;
    result.message = message;
    result.preset.mId.mName = name;
    result.preset.mId.mPack = "Pads";
    result.preset.mId.mInstrumentId = 6;
    return result;
}

juce::Image Paint(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

int CountInRow(const juce::Image& image, int y, juce::Colour colour)
{
    int count = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}
}

TEST(SoundDesignLook, ArrowAndButtonShapes)
{
    const juce::Path off = SDLookAndFeel::ToggleArrow(12.0f, false);
    const juce::Rectangle<float> bounds = off.getBounds();
    EXPECT_FLOAT_EQ(bounds.getX(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getY(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getWidth(), 12.0f);
    EXPECT_NEAR(bounds.getHeight(), 10.392f, 1e-3);
    EXPECT_TRUE(off.contains(6.0f, 9.5f)) << "the tip points down";
    EXPECT_FALSE(off.contains(1.0f, 9.0f));
    // On: the same triangle turned by 0.5 rad about (0, 0); the tip goes with it.
    const juce::Path on = SDLookAndFeel::ToggleArrow(12.0f, true);
    juce::Point<float> tip(6.0f, 10.392f);
    tip.applyTransform(juce::AffineTransform::rotation(0.5f));
    EXPECT_TRUE(on.contains(tip * 0.95f));
    EXPECT_FALSE(on.contains(6.0f, 9.5f));
    // The corner stays put; the tip, turned, is the lowest point.
    EXPECT_FLOAT_EQ(on.getBounds().getX(), 0.0f);
    EXPECT_NEAR(on.getBounds().getBottom(), tip.y, 1e-3);

    // A toggle 12 px wide paints the white arrow and nothing else.
    SDLookAndFeel look;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel(&look);
    toggle.setSize(12, 12);
    const juce::Image picture = Paint(toggle);
    EXPECT_EQ(picture.getPixelAt(6, 2), juce::Colours::white);
    EXPECT_EQ(picture.getPixelAt(1, 10).getAlpha(), 0);
    toggle.setLookAndFeel(nullptr);

    const juce::Rectangle<float> area(0.5f, 0.5f, 79.0f, 23.0f);
    struct Case
    {
        bool left, right, topLeftSquare, topRightSquare;
    };
    for (const Case& c : {Case{false, true, false, true}, Case{true, false, true, false}, Case{true, true, true, true},
                          Case{false, false, true, true}})
    {
        const juce::Path shape = SDLookAndFeel::ButtonShape(area, c.left, c.right);
        EXPECT_EQ(shape.contains(0.7f, 0.7f), c.topLeftSquare) << c.left << c.right;
        EXPECT_EQ(shape.contains(79.3f, 0.7f), c.topRightSquare) << c.left << c.right;
        EXPECT_EQ(shape.contains(79.3f, 23.3f), c.topRightSquare) << c.left << c.right;
    }
    // Pressed, a dark colour lightens and a light one darkens; disabled halves the alpha.
    const juce::Colour dark(0xFF47464Du);
    EXPECT_GT(SDLookAndFeel::ButtonColour(dark, false, true, false, true).getPerceivedBrightness(),
              SDLookAndFeel::ButtonColour(dark, false, true, false, false).getPerceivedBrightness());
    EXPECT_LT(SDLookAndFeel::ButtonColour(juce::Colours::white, false, true, false, true).getPerceivedBrightness(), 1.0f);
    EXPECT_EQ(SDLookAndFeel::ButtonColour(dark, false, false, false, false).getAlpha(), 128);
}

TEST(SoundDesignWindow, ContentSplitsItsHeightBetweenToolbarPagesAndBottomBar)
{
    WindowRig rig;
    rig.Open();
    ContentWindow content(&rig.manager, 1920.0f, 1040.0f);
    struct Case
    {
        int height, toolbar, pages, bottom;
    };
    for (const Case& c : {Case{768, 24, 712, 32}, Case{910, 28, 845, 37}, Case{20, 0, 20, 0}})
    {
        content.setSize(720, c.height);
        EXPECT_EQ(content.GetToolbar().getBounds(), juce::Rectangle<int>(0, 0, 720, c.toolbar)) << c.height;
        EXPECT_EQ(content.GetTab().getBounds(), juce::Rectangle<int>(0, c.toolbar, 720, c.pages)) << c.height;
        EXPECT_EQ(content.GetBottomBar().getBounds(), juce::Rectangle<int>(0, c.height - c.bottom, 720, c.bottom))
            << c.height;
    }
    // Validation, the first page, shown: the core's tab 0 and the button relabelled (the other
    // pages are SoundDesignPages' own).
    ASSERT_GT(content.GetTab().getNumTabs(), 1);
    EXPECT_EQ(content.GetTab().getTabNames()[0], "Validation");
    EXPECT_EQ(content.GetTab().getCurrentTabIndex(), 0);
    EXPECT_EQ(content.GetCore().currentTab, 0);
    EXPECT_EQ(content.GetToolbar().GetButton().getButtonText(), "Validate/Refresh");
    EXPECT_TRUE(content.GetToolbar().GetButton().isVisible());
    content.setSize(720, 768);
    EXPECT_EQ(content.GetToolbar().GetButton().getBounds(), juce::Rectangle<int>(360, 0, 360, 24));
}

TEST(SoundDesignBottomBar, ProgressCancelButtonAndFade)
{
    WindowRig rig;
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    BottomInfoBar bar(&core, &core.progress, &core.taskState);
    bar.setSize(400, 32);
    EXPECT_EQ(bar.GetLabel().getText(), "Please select a Pack and press Validate");
    EXPECT_EQ(Paint(bar).getPixelAt(5, 2), juce::Colours::black) << "black before any task";

    core.taskState.store(Running);
    core.progress.store(0.5);
    bar.OnStateChanged(0);
    EXPECT_TRUE(bar.GetCancelButton().isVisible());
    EXPECT_EQ(bar.GetCancelButton().getBounds(), juce::Rectangle<int>(300, 0, 100, 32));
    EXPECT_EQ(bar.GetLabel().getBounds(), juce::Rectangle<int>(0, 0, 300, 32));
    bar.GetCancelButton().setVisible(false);
    const juce::Image running = Paint(bar);
    EXPECT_EQ(CountInRow(running, 1, juce::Colour(0xFF03BCFAu)), 150);
    for (const auto& [progress, width] : {std::pair{1.5, 300}, std::pair{-0.2, 0}, std::pair{0.25, 75}})
        EXPECT_EQ(BottomInfoBar::ProgressWidth(progress, 400), width) << progress;

    // A success fades from green for 100 ticks, then turns black and the timer stops.
    core.taskState.store(Idle);
    core.SetStatus(Success, "Pads is valid !");
    bar.OnStateChanged(0);
    bar.timerCallback();
    EXPECT_EQ(bar.GetLabel().getText(), "Pads is valid !");
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFF008000u));
    EXPECT_FALSE(bar.GetCancelButton().isVisible());
    EXPECT_EQ(bar.GetLabel().getBounds(), bar.getLocalBounds());
    int ticks = 1;
    while (bar.isTimerRunning() && ticks < 1000)
    {
        bar.timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 100);
    EXPECT_FLOAT_EQ(bar.GetFadeLevel(), 1.0f);
    EXPECT_EQ(Paint(bar).getPixelAt(5, 2), juce::Colours::black);
    EXPECT_EQ(BottomInfoBar::Tint(juce::Colour(0xFF008000u), 0.0f), juce::Colour(0xFF008000u));

    // A cancelled task that has not ended yet keeps the timer going until the bar sees it end.
    core.taskState.store(CancelRequested);
    core.SetStatus(Notice, "Validation cancelled");
    bar.OnStateChanged(0);
    for (int i = 0; i < 200; ++i)
        bar.timerCallback();
    EXPECT_TRUE(bar.isTimerRunning());
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFFFFA500u));
    core.taskState.store(Finished);
    bar.timerCallback();
    EXPECT_EQ(core.taskState.load(), Idle);
    core.SetStatus(Failure, "Can't read");
    for (int i = 0; i < 200 && bar.isTimerRunning(); ++i)
        bar.timerCallback();
    EXPECT_FALSE(bar.isTimerRunning());
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFFFF0000u));
}

// The cancel button shows for a moment after every notice; a click then, with no task running,
// must not leave a request behind that refuses the next task.
TEST(SoundDesignBottomBar, CancelWithNoTaskRunningLeavesTheNextValidationFree)
{
    WindowRig rig;
    rig.files.Preset("User", "Pads", "Soft Pad");
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    BottomInfoBar bar(&core, &core.progress, &core.taskState);
    bar.setSize(400, 32);
    core.LoadPack("Pads");
    ASSERT_TRUE(bar.GetCancelButton().isVisible());
    bar.GetCancelButton().triggerClick();
    Pump(50);
    EXPECT_EQ(core.taskState.load(), Idle);
    core.RunTask([&core] { core.ValidatePack(); });
    EXPECT_TRUE(core.HasTaskThread()) << "the validation started";
    ASSERT_TRUE(SolvaneTest::WaitIdle(core));
    EXPECT_EQ(core.GetStatus().first.rfind("Pads is", 0), 0u) << core.GetStatus().first;
}

TEST(SoundDesignWindow, PackChooserListsThePacksByNameThenTheResultList)
{
    WindowRig rig;
    for (const char* pack : {"b", "A", "c"})
        rig.files.Preset("User", pack, std::string("P ") + pack);
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    ComboBoxSoundDesigner chooser(&core);
    ASSERT_TRUE(chooser.Refill());
    ASSERT_EQ(chooser.getNumItems(), 4);
    const std::vector<std::pair<std::string, int>> expected{{"A", 1}, {"b", 2}, {"c", 3}, {"Result List", 4}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(chooser.getItemText(i).toStdString(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(chooser.getItemId(i), expected[static_cast<std::size_t>(i)].second);
    }
    // JUCE's count leaves separators out: the items are walked instead.
    std::vector<bool> separators;
    for (juce::PopupMenu::MenuItemIterator item(*chooser.getRootMenu()); item.next();)
        separators.push_back(item.getItem().isSeparator);
    EXPECT_EQ(separators, (std::vector<bool>{false, false, false, true, false})) << "a separator before the result list";

    SoundDesigner lone(nullptr, 6);
    ComboBoxSoundDesigner empty(&lone);
    EXPECT_FALSE(empty.Refill());
    EXPECT_EQ(empty.getNumItems(), 0);
}

TEST(SoundDesignValidation, GroupHeightsFoldingAndFixButtons)
{
    WindowRig rig;
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    TabPresetValidator page(&core, 660.0f, 800.0f);
    const auto results = [](int count, int32_t kind) {
        std::vector<ValidationResult> list;
        for (int i = 0; i < count; ++i)
            list.push_back(Result(kind, "p" + std::to_string(i), "message " + std::to_string(i)));
        return list;
    };
    struct Case
    {
        int count, height, listHeight;
    };
    for (const Case& c : {Case{3, 100, 77}, Case{20, 205, 185}})
    {
        GroupPresetToValidate group(ResultKinds::kNameWordCapital, results(c.count, ResultKinds::kNameWordCapital), true,
                                    &core, 630.0f, 400.0f, &page);
        EXPECT_EQ(group.getHeight(), c.height) << c.count;
        EXPECT_EQ(group.getWidth(), 610) << c.count;
        EXPECT_EQ(group.GetListBox().getHeight(), c.listHeight) << c.count;
        EXPECT_EQ(group.GetTitle().getText().toStdString(),
                  ResultKinds::GetDisplayText(ResultKinds::kNameWordCapital) + " (" + std::to_string(c.count) + ") ");
        int relayouts = 0;
        group.SetRelayout([&] { ++relayouts; });
        group.GetArrow().triggerClick();
        Pump(30);
        EXPECT_EQ(group.getHeight(), 20) << c.count;
        EXPECT_FALSE(group.GetListBox().isVisible());
        group.GetArrow().triggerClick();
        Pump(30);
        EXPECT_EQ(group.getHeight(), c.height) << c.count << " opened again";
        EXPECT_TRUE(group.GetListBox().isVisible());
        EXPECT_EQ(relayouts, 2);
    }

    // Fix All for a fixable kind of several results; Fix on each line of a fixable kind; none
    // without the sound design mode.
    struct FixCase
    {
        int32_t kind;
        int count;
        bool soundDesign, fixAll, fix;
    };
    for (const FixCase& c : {FixCase{ResultKinds::kGuideline, 3, true, false, false},
                             FixCase{ResultKinds::kNameUnderscore, 1, true, false, true},
                             FixCase{ResultKinds::kNameWordCapital, 2, true, true, true},
                             FixCase{ResultKinds::kNameWordCapital, 2, false, false, false}})
    {
        rig.manager.mSoundDesign = c.soundDesign;
        GroupPresetToValidate group(c.kind, results(c.count, c.kind), c.kind <= 9, &core, 630.0f, 400.0f, &page);
        EXPECT_EQ(group.GetFixAllButton().isVisible(), c.fixAll) << c.kind << " " << c.soundDesign;
        std::unique_ptr<juce::Component> line(group.refreshComponentForRow(0, false, nullptr));
        auto* shown = dynamic_cast<LinePresetToValidate*>(line.get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetFixButton().isVisible(), c.fix) << c.kind << " " << c.soundDesign;
        EXPECT_EQ(shown->GetLabel().getText(), "message 0");
        EXPECT_EQ(group.refreshComponentForRow(c.count, false, line.release()), nullptr) << "past the end: deleted";
    }
    rig.manager.mSoundDesign = true;
}

TEST(SoundDesignValidation, SectionsLaidOutWideNarrowAndAlone)
{
    struct Case
    {
        bool errors, alone, wide;
        juce::Rectangle<int> expected;
    };
    for (const Case& c : {Case{true, true, true, {0, 0, 680, 760}}, Case{false, true, false, {0, 0, 680, 760}},
                          Case{true, false, true, {0, 0, 340, 760}}, Case{false, false, true, {340, 0, 340, 760}},
                          Case{true, false, false, {0, 0, 680, 380}}, Case{false, false, false, {0, 380, 680, 380}}})
        EXPECT_EQ(TabPresetValidator::SectionBounds(c.errors, c.alone, c.wide, 680, 800), c.expected)
            << c.errors << c.alone << c.wide;

    // On the page: frame, viewport inside it, groups stacked.
    WindowRig rig;
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    TabPresetValidator page(&core, 680.0f, 800.0f);
    core.GetErrors().GetResults()[ResultKinds::kNameWordCapital] = {Result(5, "a", "a"), Result(5, "b", "b")};
    core.GetErrors().GetResults()[ResultKinds::kPresetDataVersionTooHigh] = {Result(27, "c", "c")};
    core.GetWarnings().GetResults()[ResultKinds::kCommentSpelling] = {Result(34, "d", "d")};
    page.OnStateChanged(0);
    ASSERT_EQ(page.GetErrorsContainer().GetGroups().size(), 2u);
    ASSERT_EQ(page.GetWarningsContainer().GetGroups().size(), 1u);
    page.LayoutSection(true, false, false);
    page.LayoutSection(false, false, false);
    EXPECT_EQ(page.GetErrorsFrame().getBounds(), juce::Rectangle<int>(0, 0, 680, 380));
    EXPECT_EQ(page.GetWarningsFrame().getBounds(), juce::Rectangle<int>(0, 380, 680, 380));
    const auto& groups = page.GetErrorsContainer().GetGroups();
    EXPECT_EQ(groups[0]->getBounds(), juce::Rectangle<int>(0, 0, 650, 75));
    EXPECT_EQ(groups[1]->getBounds(), juce::Rectangle<int>(0, 75, 650, 50));
    EXPECT_EQ(page.GetErrorsContainer().getHeight(), 125);
    EXPECT_EQ(page.GetExportButton().getBounds(), juce::Rectangle<int>(0, 760, 680, 40));
    // Another tab's notice leaves the page alone; with warnings alone they fill the page.
    core.GetErrors().Clear();
    page.OnStateChanged(1);
    EXPECT_EQ(page.GetErrorsContainer().GetGroups().size(), 2u);
    page.OnStateChanged(0);
    EXPECT_TRUE(page.GetErrorsContainer().GetGroups().empty());
    EXPECT_FALSE(page.GetErrorsFrame().isVisible());
    EXPECT_EQ(page.GetWarningsFrame().getBounds(), juce::Rectangle<int>(0, 0, 680, 760));
}

TEST(SoundDesignValidation, ExportWritesTheGoldenCsv)
{
    struct ZoneBack
    {
        ~ZoneBack() { tzset(); }
    } zoneBack;
    SolvaneTest::ScopedEnv tz("TZ", std::string("UTC"));
    tzset();
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    ValidationResult capital = Result(ResultKinds::kNameWordCapital, "deep pad", "deep pad, should be Deep Pad");
    capital.preset.mId.mSoundDesigner = "Ann";
    capital.preset.mId.mType = "Pad";
    capital.preset.mId.mComment = "Warm, wide pad.";
    capital.preset.mId.mCharacteristics = {{"Genre", {"Ambient", "Cinematic"}}, {"Style", {"Dark"}}};
    ValidationResult other = Result(ResultKinds::kNameWordCapital, "soft keys", "soft keys");
    other.preset.mId.mInstrumentId = 77;
    other.preset.mId.mType = "Keys";
    ValidationResult version = Result(ResultKinds::kPresetDataVersionTooHigh, "New", "Pads/New. Too new");
    errors.GetResults()[ResultKinds::kPresetDataVersionTooHigh] = {version};
    errors.GetResults()[ResultKinds::kNameWordCapital] = {capital, other};
    ValidationResult spelling = Result(ResultKinds::kCommentSpelling, "Glass", "Glass: wrod (word, ward)");
    spelling.preset.mId.mComment = "A wrod.";
    warnings.GetResults()[ResultKinds::kCommentSpelling] = {spelling};
    // 2026-12-30 16:00:00 UTC.
    const std::string text = TabPresetValidator::FormatResults("Pads", 1798646400, errors, warnings);
    const std::string golden =
        SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/sounddesign/validation-results.csv");
    EXPECT_EQ(text, golden);

    // Written through the page into a file; a folder that does not exist gives no file.
    WindowRig rig;
    rig.Open();
    SoundDesigner core(&rig.manager, 6);
    core.GetErrors() = errors;
    core.GetWarnings() = warnings;
    core.LoadPack("Pads");
    TabPresetValidator page(&core, 680.0f, 800.0f);
    const std::string path = (rig.files.temp.Path() / "results.csv").string();
    ASSERT_TRUE(page.WriteResults(path, 1798646400));
    EXPECT_EQ(SolvaneTest::ReadBytes(path), golden);
    EXPECT_FALSE(page.WriteResults((rig.files.temp.Path() / "none" / "results.csv").string(), 1798646400));
    EXPECT_FALSE(fs::exists(rig.files.temp.Path() / "none"));
    // The page's button asks for the file through its chooser, which opens in the export folder,
    // or in the home folder once that folder is gone.
    const fs::path exports = rig.files.temp.Path() / "exports";
    const fs::path home = rig.files.temp.Path() / "home";
    fs::create_directories(exports);
    fs::create_directories(home);
    const SolvaneTest::ScopedEnv homeEnv("HOME", home.string());
    rig.manager.mTexts["SoundDesign_export_folder_path"] = exports.string();
    std::vector<std::string> asked;
    page.SetSaveChooser([&](const std::string& title, const juce::File& start, const std::string& pattern,
                            std::function<void(const juce::File&)> done) {
        asked.push_back(title + " " + start.getFullPathName().toStdString() + " " + pattern);
        done(juce::File(rig.files.temp.Path().string()).getChildFile("chosen.csv"));
    });
    page.ExportValidationResults();
    EXPECT_TRUE(fs::exists(rig.files.temp.Path() / "chosen.csv"));
    fs::remove_all(exports);
    page.ExportValidationResults();
    EXPECT_EQ(asked, (std::vector<std::string>{"Export validation results " + exports.string() + " *.csv",
                                               "Export validation results " + home.string() + " *.csv"}));
}

// On the screen: a pack chosen validates and fills the page; Fix All renames the group's
// presets; closed in the middle of a long validation, the window ends its task at once.
TEST(SoundDesignWindow, ValidatesFixesAGroupAndClosesMidValidation)
{
    if (!SolvaneTest::XTestPointer::HasOwnServer())
        GTEST_SKIP() << "needs an X server of its own";
    WindowRig rig;
    rig.files.Preset("User", "Pads", "deep pad", "A preset.");
    rig.files.Preset("User", "Pads", "soft keys", "A preset.");
    rig.files.Preset("User", "Pads", "Clean Lead", "A preset.");
    for (int i = 0; i < 40; ++i)
        rig.files.Preset("User", "Long", "Preset " + std::to_string(i), "A preset.");
    rig.Open();
    SolvaneTest::XTestPointer pointer;
    auto window = std::make_unique<SoundDesignerWindow>(&rig.manager, 1920.0f, 1040.0f, true);
    window->setBounds(600, 65, 720, 910);
    ASSERT_TRUE(pointer.ShowWindow(*window));
    ContentWindow& content = window->GetContent();
    SoundDesigner& core = content.GetCore();
    ComboBoxSoundDesigner& chooser = content.GetToolbar().GetPackChooser();
    ASSERT_TRUE(chooser.Refill());
    chooser.setSelectedId(2, juce::sendNotificationSync);
    ASSERT_EQ(chooser.getText(), "Pads");
    ASSERT_TRUE(SolvaneTest::WaitIdle(core)) << core.GetStatus().first;
    EXPECT_EQ(core.GetStatus().first, "Pads is not valid");
    EXPECT_EQ(core.selection.size(), 3u) << "the selection followed the validation in the same task";

    auto& page = dynamic_cast<TabPresetValidator&>(*content.GetTab().getTabContentComponent(0));
    GroupPresetToValidate* capitals = nullptr;
    for (const auto& group : page.GetErrorsContainer().GetGroups())
        if (group->GetKind() == ResultKinds::kNameWordCapital)
            capitals = group.get();
    ASSERT_NE(capitals, nullptr);
    ASSERT_EQ(capitals->GetResults().size(), 2u);
    ASSERT_TRUE(capitals->GetFixAllButton().isShowing());
    pointer.Click(capitals->GetFixAllButton().getScreenBounds().getCentre());
    Pump(200);
    EXPECT_EQ(core.GetStatus().first, "Fixed 2 Presets");
    const fs::path pads = fs::path(rig.files.root) / "Solvane V3" / "User" / "Pads";
    EXPECT_TRUE(fs::exists(pads / "Deep Pad"));
    EXPECT_TRUE(fs::exists(pads / "Soft Keys"));
    EXPECT_FALSE(fs::exists(pads / "deep pad"));
    EXPECT_EQ(core.GetErrors().GetResults().count(ResultKinds::kNameWordCapital), 0u);
    for (const auto& group : page.GetErrorsContainer().GetGroups())
        EXPECT_NE(group->GetKind(), ResultKinds::kNameWordCapital) << "the page was rebuilt without the group";

    // A long validation, then the window closes as the editor's closing deletes it. The task is
    // asked for once the fix's is over (the status bar's timer ends it: one asked for before is
    // refused). This thread is the message thread and does not pump: the validation, which asks
    // for the message thread's access at each preset, is under way and waiting for it when the
    // window closes. A pump here was held on a loaded machine until the validation had ended
    // (each preset's slow lookup holds the access, and the next request came before the pump
    // looked at the clock again).
    ASSERT_TRUE(SolvaneTest::WaitIdle(core)) << core.GetStatus().first;
    rig.browser->mDelayMs = 40;
    core.LoadPack("Long");
    core.RunTask([&core] { core.ValidatePack(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(core.taskState.load(), Running) << core.GetStatus().first;
    const auto before = std::chrono::steady_clock::now();
    window.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_LT(took.count(), 1000);
}
