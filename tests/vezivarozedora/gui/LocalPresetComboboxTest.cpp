// The local preset combo box ("localpresetcombobrowser" and its controlled form) over a local
// preset manager of a two-parameter block: three factory and two user presets on disk, the
// editor's message popup and the save popup. The combo box is pressed through its window; the
// menu it shows is answered through its menu seam, and an entry's delete zone is pressed through
// a window of its own.
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"

#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "FakeUndoSystem.h"
#include "MessagePopupDocument.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/actions/LocalPresetManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowserControlled.h"
#include "vezivarozedora/src/widgets/LocalPresetPopupItem.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;
namespace fs = std::filesystem;

namespace
{
// Ids of the generator's parameters. They differ from the ids inside a preset file, which number
// the parameters of the controlled block from 0: Attack is 1 here and 0 in the file.
constexpr int32_t kAttack = 1;
constexpr int32_t kDecay = 2;
constexpr int32_t kName = 4;
constexpr int32_t kTarget = 7;

std::string PresetText(double attack, double decay)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><protection flag=\"User\"/><size nb-params=\"2\"/>"
           "<param id=\"0\" value=\"" + std::to_string(attack) + "\"/><param id=\"1\" value=\"" +
           std::to_string(decay) + "\"/></rootnode>\n";
}

std::string ReadAll(const fs::path& path)
{
    // Opened in binary mode so that comparing a file before and after a refused save covers every
    // byte.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The popup that "Save As" opens, hidden at first. The combo box finds the popup, its editor and
// its two buttons by these titles, so a changed title makes the loading fail, as
// MissingPartsStopTheLoading shows.
const char* const kSavePopup =
    "<toplevel title=\"LocalPresetSavePopup\" x=\"60\" y=\"60\" w=\"280\" h=\"120\" bg-color=\"FF303030\" "
    "hide=\"1\">"
    "<textbox title=\"Save LocalPreset Name Editor\" x=\"10\" y=\"10\" w=\"260\" h=\"24\"/>"
    "<button title=\"LocalPreset Save Buttons Ok\" x=\"10\" y=\"80\" w=\"80\" h=\"24\" monostable=\"1\" "
    "bg-color=\"FF4A5A8A\"/>"
    "<button title=\"LocalPreset Save Buttons Cancel\" x=\"100\" y=\"80\" w=\"80\" h=\"24\" monostable=\"1\" "
    "bg-color=\"FF4A5A8A\"/>"
    "</toplevel>";

// What the tests compare of one menu entry. The flags current and deletable are set for presets
// alone; "Save", "Save As" and the custom entry keep false.
struct Entry
{
    int id;
    std::string text;
    bool enabled;
    bool current;
    bool deletable;
};

// The menu's entries with an id, in order.
std::vector<Entry> Entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // JUCE gives separators the id 0, which is also the result of a menu closed without a
        // choice.
        if (item.itemID == 0)
            continue;
        Entry entry{item.itemID, item.text.toStdString(), item.isEnabled, false, false};
        // A preset entry wraps its LocalPresetPopupItem as the first child of the menu's custom
        // component. The cast yields null for other contents, and the flags then stay false.
        if (item.customComponent != nullptr)
            if (auto* preset = dynamic_cast<LocalPresetPopupItem*>(item.customComponent->getChildComponent(0)))
            {
                entry.current = preset->IsCurrent();
                entry.deletable = preset->IsDeletable();
            }
        entries.push_back(entry);
    }
    return entries;
}

// One combo box with its manager, on files of its own. The constructor prepares parameters and
// factory presets, Build loads the document and sets combo and manager, and the remaining helpers
// need a successful Build first.
struct Fixture
{
    // Points XDG_DATA_HOME into the temporary folder, so user data looked up through that variable
    // does not touch the real home. It uses temp, which therefore must be declared before data.
    Fixture() : data("XDG_DATA_HOME", (temp / "data").string())
    {
        w.mBuilder.mPresetManager = &presets;
        w.mBuilder.mContext.mResourcesFolder = (w.mTree / "resources").string() + "/";
        w.mBuilder.mParamNames = {{"Attack", kAttack}, {"Decay", kDecay}, {"Name", kName}, {"Target", kTarget}};
        w.mGenerator.mParams[kAttack] = FakeParam(0.0f, 0, 0.0, "Attack");
        w.mGenerator.mParams[kDecay] = FakeParam(0.0f, 0, 0.0, "Decay");
        w.mGenerator.mParams[kName] = FakeParam(0.0f, 0, 0.0, "Name");
        // The name parameter carries text, not a number: 16 bytes, filled with zeros, which
        // NameParam reads as an empty name.
        w.mGenerator.mParams[kName].mDataParam = true;
        w.mGenerator.mParams[kName].mDataSize = 16;
        w.mGenerator.mParams[kName].mData.assign(16, 0);
        // Three values, so the normalised 0, 0.5 and 1 stand for the indices 0, 1 and 2.
        w.mGenerator.mParams[kTarget] = FakeParam(0.0f, 3, 0.0, "Target");
        const fs::path factory = w.mTree / "resources/presets/env/Factory";
        fs::create_directories(factory);
        // The six values differ from one another, so a loaded value tells which preset and which
        // parameter it came from.
        SolvaneTest::WriteBytes((factory / "Alpha.lpreset").string(), PresetText(0.1, 0.2));
        SolvaneTest::WriteBytes((factory / "Beta.lpreset").string(), PresetText(0.3, 0.4));
        SolvaneTest::WriteBytes((factory / "Gamma.lpreset").string(), PresetText(0.5, 0.6));
    }

    // The combo box "Combo" with the attributes, the popups unless left out, and the manager.
    bool Build(const std::string& attributes, const std::string& popups = std::string(kSavePopup) + "MP",
               const std::string& handler = "handler=\"Combo\"", const std::string& element = "localpresetcombobrowser")
    {
        // The width of 200 matters to the tests: the label's cut is measured against it.
        std::string components = "<" + element + " title=\"Combo\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" "
                                 "bg-color=\"FF2A2F38\" text-color=\"FFDCE2EC\" " + attributes + "/>" + popups;
        // "MP" at the very end stands for the message popup's document. Popups that do not end
        // with it are used as given, which lets a test leave the message popup out. The test for
        // npos comes first because npos + 2 would wrap around to 1.
        const std::size_t mp = components.rfind("MP");
        if (mp != std::string::npos && mp + 2 == components.size())
            components.replace(mp, 2, SolvaneTest::MessagePopupDocument());
        // The handler attribute ties the manager to the combo box by title. Without it the combo
        // box finds no manager and the loading stops.
        w.mTree.Write("Test_gui.xml",
                      "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                          "</components><actions><localpresetmanager title=\"lpm\" extension=\"lpreset\" "
                          "path=\"presets/env\" " + handler + "><controlled-block preset-name-param=\"Name\">"
                          "<controlled param=\"Attack\"/><controlled param=\"Decay\"/></controlled-block>"
                          "</localpresetmanager></actions></rootnode>");
        const bool built = w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
        combo = w.Get<LocalPresetComboboxBrowser>("Combo");
        manager = dynamic_cast<LocalPresetManager*>(w.mBuilder.GetAction("lpm"));
        // The pointers are looked up even after a failed build and can then be null, so callers go
        // on only when this returns true.
        return built && combo != nullptr && manager != nullptr;
    }
    std::string Error() const { return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText()); }
    void WriteUsers()
    {
        // The folder's path comes from the manager, so this works only after Build. The two files
        // sort behind the factory presets and get the menu ids 4 and 5.
        fs::create_directories(manager->GetUserFolder());
        SolvaneTest::WriteBytes((fs::path(manager->GetUserFolder()) / "Mine1.lpreset").string(), PresetText(0.7, 0.8));
        SolvaneTest::WriteBytes((fs::path(manager->GetUserFolder()) / "Mine2.lpreset").string(), PresetText(0.9, 1.0));
    }
    fs::path User(const std::string& name) const { return fs::path(manager->GetUserFolder()) / (name + ".lpreset"); }
    std::string NameParam() const
    {
        const std::vector<uint8_t>& bytes = w.mGenerator.mParams.at(kName).mData;
        // The name ends at the first zero byte; the rest of the 16 bytes is padding.
        return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    }
    // Presses the combo box; the shower answers for the menu it is shown.
    void Press(std::function<int(const juce::PopupMenu&)> answer)
    {
        // The shower stands in for the real menu: it receives the menu the combo box has filled,
        // and the number it returns is taken as the chosen id.
        combo->SetMenuShower([answer](const juce::PopupMenu& menu, juce::Component*) { return answer(menu); });
        // The window expects positions in root coordinates, so the centre of the combo box is
        // converted first.
        w.Click(w.mRoot.getLocalPoint(combo, combo->getLocalBounds().getCentre()).toFloat());
    }
    void Choose(int id)
    {
        Press([id](const juce::PopupMenu&) { return id; });
    }
    // The entries of the menu a press shows, closed without a choice.
    std::vector<Entry> PressAndRead()
    {
        // The list is filled during the click and returned right after it, so the shower has to be
        // called before Press returns. The shower also keeps a reference to this local, which is
        // why every press has to install its own.
        std::vector<Entry> seen;
        Press([&seen](const juce::PopupMenu& menu) {
            seen = Entries(menu);
            return 0;
        });
        return seen;
    }
    // The menu of a press, answered as the menu's callback answers once an entry was pressed
    // at a fraction of its width.
    void ChooseByPressing(int id, float fraction);
    juce::Point<float> CentreInRoot(juce::Component& c)
    {
        return w.mRoot.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // The order of these members counts. data is built from temp, and presets comes before w
    // because the builder holds a pointer to it, so presets outlives the widgets on destruction.
    SolvaneTest::TempDir temp;
    SolvaneTest::ScopedEnv data;
    SolvaneTest::UndoPresetManager presets;
    BuiltWidgets w;
    LocalPresetComboboxBrowser* combo = nullptr;
    LocalPresetManager* manager = nullptr;
};

// Presses an entry of a menu at a fraction of its width, in a window of its own.
void PressEntry(const juce::PopupMenu& menu, int id, float fraction)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.itemID != id || item.customComponent == nullptr)
            continue;
        juce::Component window;
        juce::Component* holder = item.customComponent.get();
        int width = 0;
        int height = 0;
        // The entry gets the size it would ask of a menu, so that a fraction of its width falls
        // into the same zone as it would there.
        item.customComponent->getIdealSize(width, height);
        window.setBounds(20, 20, width, height);
        window.addAndMakeVisible(holder);
        holder->setBounds(0, 0, width, height);
        // Only a component on the desktop has a peer, and the mouse events below are fed through
        // the peer.
        window.addToDesktop(0);
        window.setVisible(true);
        const juce::Point<float> at(fraction * static_cast<float>(width), static_cast<float>(height) / 2.0f);
        const juce::int64 time = juce::Time::currentTimeMillis();
        using Source = juce::MouseInputSource;
        // Three events at one point make a click: the pointer arrives without a button, the button
        // goes down, and it is released. The times rise by 50 ms so that they arrive in order.
        window.getPeer()->handleMouseEvent(Source::InputSourceType::mouse, at, {}, Source::defaultPressure,
                                           Source::defaultOrientation, time);
        window.getPeer()->handleMouseEvent(Source::InputSourceType::mouse, at,
                                           juce::ModifierKeys::leftButtonModifier, Source::defaultPressure,
                                           Source::defaultOrientation, time + 50);
        window.getPeer()->handleMouseEvent(Source::InputSourceType::mouse, at, {}, Source::defaultPressure,
                                           Source::defaultOrientation, time + 100);
        // The menu's item owns the component and merely lent it to the window, so it is taken out
        // before the window goes out of scope.
        window.removeChildComponent(holder);
        return;
    }
    // Reached only if no entry with a component has this id. Without the failure a wrong id would
    // pass unnoticed.
    ADD_FAILURE() << "no entry " << id;
}
}

void Fixture::ChooseByPressing(int id, float fraction)
{
    // The menu is copied because the reference given to the shower is valid only during the call,
    // while the entry is pressed afterwards. Answering 0 keeps the combo box from acting yet.
    juce::PopupMenu shown;
    Press([&shown](const juce::PopupMenu& menu) {
        shown = menu;
        return 0;
    });
    // The press must come before the result is handled. The id alone is the same for loading and
    // deleting; the place of the press on the entry makes the difference.
    PressEntry(shown, id, fraction);
    combo->HandleMenuResult(id);
}

namespace
{
// The menu needs the input focus: these run on a server of their own.
class LocalPresetComboWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the tests of this fixture never press
        // into a window without focus.
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "needs an X server of its own (SOLVANE_TEST_OWN_X=1): ctest gives it one";
    }
    // The combo box with the attributes, the user presets written unless left out, in its window.
    bool Show(const std::string& attributes, bool withUsers = true)
    {
        // The order is fixed: the user folder is known only after Build, and the window is shown
        // last. The user files thus appear after the manager was built, and the menu must still
        // list them.
        if (!f.Build(attributes))
            return false;
        if (withUsers)
            f.WriteUsers();
        f.w.ShowWindow();
        return true;
    }

    Fixture f;
};
}

// Each case removes or breaks one part of an otherwise complete document, so the message names the
// part that is really missing.
TEST(LocalPresetCombo, MissingPartsStopTheLoading)
{
    struct Case
    {
        std::string attributes;
        std::string popups;
        std::string handler;
        std::string element;
        const char* error;
    };
    const std::string popup = SolvaneTest::MessagePopupDocument();
    std::string noEditor = kSavePopup;
    // The number is the length of the replaced title, 28 characters here and 27 and 31 below. With
    // another length the XML around the title would be damaged, and the case would fail for the
    // wrong reason.
    noEditor.replace(noEditor.find("Save LocalPreset Name Editor"), 28, "Other");
    std::string noOk = kSavePopup;
    noOk.replace(noOk.find("LocalPreset Save Buttons Ok"), 27, "Other");
    std::string noCancel = kSavePopup;
    noCancel.replace(noCancel.find("LocalPreset Save Buttons Cancel"), 31, "Other");
    const Case cases[] = {
        {"", std::string(kSavePopup) + popup, "", "localpresetcombobrowser",
         "Local Preset Combo Browser : no manager linked."},
        {"", popup, "handler=\"Combo\"", "localpresetcombobrowser",
         "Mandatory component local preset save popup not found"},
        {"", noEditor + popup, "handler=\"Combo\"", "localpresetcombobrowser",
         "Mandatory component Save LocalPreset Name Editor not found"},
        {"", noOk + popup, "handler=\"Combo\"", "localpresetcombobrowser",
         "Mandatory component LocalPreset Save Buttons Ok not found"},
        {"", noCancel + popup, "handler=\"Combo\"", "localpresetcombobrowser",
         "Mandatory component LocalPreset Save Buttons Cancel not found"},
        {"", kSavePopup, "handler=\"Combo\"", "localpresetcombobrowser", "Mandatory component MessagePopup not found"},
        {"param=\"Attack\"", std::string(kSavePopup) + popup, "handler=\"Combo\"",
         "localpresetcombobrowser_controlled", "Local Preset Combo Browser Controlled: parameter must be discrete."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // A new fixture for each case, so that no widget or error text of the previous document is
        // left.
        Fixture f;
        EXPECT_FALSE(f.Build(c.attributes, c.popups, c.handler, c.element));
        EXPECT_EQ(f.Error(), c.error);
    }
}

TEST(LocalPresetCombo, LongNamesAreCutToTheLabelAndShortOnesNever)
{
    Fixture f;
    ASSERT_TRUE(f.Build("show-preset-name=\"1\" none-text=\"--\" fontsize=\"14\""))
        << f.Error();
    EXPECT_EQ(f.combo->GetText(), "--");
    const std::string name = "A rather long envelope name for a label of two hundred pixels";
    // The text may fill nine tenths of the label, 180 of 200 pixels. Characters are dropped from
    // the end one by one until the rest fits together with the dots.
    const std::string cut = f.combo->FitName(name);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string prefix = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << cut;
    const juce::Font& font = f.combo->GetFont();
    EXPECT_LE(font.getStringWidthFloat(cut), 0.9f * 200.0f);
    // Rounds cut one character each: a prefix one longer would not have fitted.
    EXPECT_GT(font.getStringWidthFloat(name.substr(0, prefix.size() + 1) + "..."), 0.9f * 200.0f);
    EXPECT_EQ(f.combo->FitName("Short"), "Short");

    // Four characters stay whole however narrow the label.
    f.combo->setSize(10, 24);
    EXPECT_EQ(f.combo->FitName("WWWW"), "WWWW");
    // At a width of 10 not even "W..." fits into 9 pixels, but the cutting stops there: one
    // character with its three dots is four characters long, and such a text is no longer
    // shortened.
    EXPECT_EQ(f.combo->FitName("WWWWW"), "W...");
    EXPECT_EQ(f.combo->FitName(""), "--");
}

// The arrow of the icon font, in its colour, only in the box at the right end.
TEST(LocalPresetCombo, DropDownArrowInTheRightBox)
{
    Fixture f;
    // The arrow is a glyph of the icon font, so the path to the real resources must be known
    // before the document is built.
    Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    ASSERT_TRUE(f.Build("display-drop-down=\"1\" drop-down-size=\"16\" drop-down-color=\"FFF0A23C\""))
        << f.Error();
    ASSERT_TRUE(f.combo->DisplaysDropDown());
    EXPECT_EQ(f.combo->GetDropDownText(), "\xEE\xA4\x88");
    const juce::Image face = f.combo->createComponentSnapshot(f.combo->getLocalBounds());
    int glyph = 0;
    int elsewhere = 0;
    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
        {
            const juce::Colour c = face.getPixelAt(x, y);
            // The colour asked for is 240, 162, 60. The ranges leave room for the blended pixels
            // at the edge of the glyph but exclude the dark background and the light text colour.
            const bool amber = c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 190 && c.getBlue() < 110;
            (x >= face.getWidth() - 16 ? glyph : elsewhere) += amber ? 1 : 0;
        }
    // The box is the last 16 columns, as wide as drop-down-size says. A handful of coloured pixels
    // proves the glyph without fixing its shape.
    EXPECT_GT(glyph, 10);
    EXPECT_EQ(elsewhere, 0);
}

TEST(LocalPresetCombo, ControlledTargetFollowsItsParameterLessTheOffset)
{
    Fixture f;
    ASSERT_TRUE(f.Build("param=\"Target\" target-id-offset=\"1\"", std::string(kSavePopup) + "MP", "handler=\"Combo\"",
                        "localpresetcombobrowser_controlled"))
        << f.Error();
    auto* controlled = dynamic_cast<LocalPresetComboboxBrowserControlled*>(f.combo);
    ASSERT_NE(controlled, nullptr);
    EXPECT_EQ(controlled->GetTargetIdOffset(), 1);
    // The target is the parameter's index less the offset of 1, but not below 0: the indices 0, 1
    // and 2 give 0, 0 and 1.
    const std::pair<float, int> steps[] = {{0.0f, 0}, {0.5f, 0}, {1.0f, 1}};
    for (const auto& [value, target] : steps)
    {
        f.w.mGenerator.mParams[kTarget].mValue = value;
        // Setting the fake value notifies nobody, so the update is called by hand.
        controlled->UpdateViewFromModel(kTarget);
        EXPECT_EQ(controlled->GetTargetId(), target) << value;
    }
}

// The offset is its text's leading decimal digits.
TEST(LocalPresetCombo, ControlledOffsetIsItsLeadingDigits)
{
    // Reading stops at the first character that is no digit: "2nd" gives 2, and "none", which has
    // no leading digit, gives 0 and is not an error.
    for (const auto& [text, offset] : {std::pair<const char*, int>{"2nd", 2}, {"none", 0}, {"", 0}})
    {
        SCOPED_TRACE(text);
        Fixture other;
        ASSERT_TRUE(other.Build("param=\"Target\" target-id-offset=\"" + std::string(text) + "\"",
                                std::string(kSavePopup) + "MP", "handler=\"Combo\"", "localpresetcombobrowser_controlled"))
            << other.Error();
        auto* built = dynamic_cast<LocalPresetComboboxBrowserControlled*>(other.combo);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetTargetIdOffset(), offset);
    }
}

TEST_F(LocalPresetComboWindow, MenuOfFactoryThenUserPresetsWithSaveAndCustomEntries)
{
    ASSERT_TRUE(Show("show-save=\"1\" custom-item=\"Init\" show-preset-name=\"1\"")) << f.Error();
    SolvaneTest::SignalLog signals;
    signals.Watch(*f.combo, "CustomItemClicked");

    std::vector<Entry> seen = f.PressAndRead();
    // Three factory and two user presets, then "Save", "Save As" and the custom entry.
    ASSERT_EQ(seen.size(), 8u);
    const char* const names[] = {"Alpha", "Beta", "Gamma", "Mine1", "Mine2", "Save", "Save As", "Init"};
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        // Menu ids start at 1 because 0 means no choice, so an id is the preset's index plus one.
        EXPECT_EQ(seen[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(seen[i].text, names[i]);
        // Indices 3 and 4 are the user presets; factory presets cannot be deleted.
        EXPECT_EQ(seen[i].deletable, i == 3 || i == 4);
        EXPECT_FALSE(seen[i].current);
    }
    // Nothing current: "Save" is off.
    EXPECT_FALSE(seen[5].enabled);
    EXPECT_TRUE(seen[6].enabled);
    EXPECT_EQ(f.combo->GetText(), "None");

    // A factory preset: loaded into the block, current, and still no "Save".
    f.Choose(2);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kAttack].mValue, 0.3f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kDecay].mValue, 0.4f);
    // Id 2 is index 1. The index runs through the factory presets first and then through the user
    // presets.
    EXPECT_EQ(f.combo->GetCurrentIndex(), 1);
    EXPECT_EQ(f.combo->GetText(), "Beta");
    seen = f.PressAndRead();
    EXPECT_TRUE(seen[1].current);
    // A factory preset cannot be overwritten, so "Save" stays off although there is a current
    // preset.
    EXPECT_FALSE(seen[5].enabled);

    // A user preset makes "Save" possible; "Save" writes the block over it.
    f.Choose(4);
    EXPECT_EQ(f.combo->GetText(), "Mine1");
    // Changed after loading, so that the file can show whether "Save" wrote the block's present
    // value or left the former 0.7.
    f.w.mGenerator.mParams[kAttack].mValue = 0.25f;
    // The id is asked for inside the answer, when the menu has been filled: it depends on the
    // number of presets.
    f.Press([&](const juce::PopupMenu& menu) {
        seen = Entries(menu);
        return f.combo->GetSaveId();
    });
    EXPECT_TRUE(seen[3].current);
    EXPECT_TRUE(seen[5].enabled);
    EXPECT_NE(ReadAll(f.User("Mine1")).find("0.25"), std::string::npos) << ReadAll(f.User("Mine1"));
    EXPECT_EQ(f.combo->GetCurrentIndex(), 3);

    // The custom entry only signals.
    f.w.mGenerator.Take();
    f.Choose(8);
    // The signal is all that happens; the empty record of the generator below shows that no
    // parameter was written.
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"CustomItemClicked"}));
    EXPECT_TRUE(f.w.mGenerator.Take().empty());

    // Without "show-save" the custom entry follows the presets.
    Fixture plain;
    ASSERT_TRUE(plain.Build("custom-item=\"Init\"")) << plain.Error();
    plain.w.ShowWindow();
    seen = plain.PressAndRead();
    ASSERT_EQ(seen.size(), 4u);
    // This fixture has a data folder of its own without user presets, so the custom entry takes
    // the id right after the three factory ones.
    EXPECT_EQ(seen[3].id, 4);
    EXPECT_EQ(seen[3].text, "Init");
}

TEST_F(LocalPresetComboWindow, TheRightPartOfAUserEntryAsksBeforeDeleting)
{
    ASSERT_TRUE(Show("show-save=\"1\" show-preset-name=\"1\"")) << f.Error();
    MessagePopup* popup = f.combo->GetMessagePopup();
    ASSERT_NE(popup, nullptr);

    // The right part of a factory entry loads it.
    f.ChooseByPressing(1, 0.95f);
    // Factory entries have no delete zone, so even a press at 95 percent of the width loads the
    // preset.
    EXPECT_FALSE(popup->isVisible()) << popup->GetTitle() << ": " << popup->GetMessage();
    EXPECT_EQ(f.combo->GetText(), "Alpha");

    // The left part of a user entry loads it; its right part asks.
    f.ChooseByPressing(4, 0.5f);
    EXPECT_EQ(f.combo->GetText(), "Mine1");
    EXPECT_FALSE(popup->isVisible());
    f.ChooseByPressing(4, 0.9f);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Delete Preset");
    EXPECT_EQ(popup->GetMessage(), "Are you sure you want to remove this preset ?");
    // Id 4 is index 3. The index is remembered while the question is open, because the answer
    // arrives later through the popup's buttons.
    EXPECT_EQ(f.combo->GetPendingDeleteIndex(), 3);
    // Cancel keeps the file; Ok removes it.
    f.w.Click(f.CentreInRoot(*popup->GetButton(1)));
    // Button 1 is Cancel and button 0 is Ok. The question is asked again below because an answer
    // closes the popup.
    EXPECT_TRUE(fs::exists(f.User("Mine1")));
    f.ChooseByPressing(4, 0.9f);
    ASSERT_TRUE(popup->isVisible());
    f.w.Click(f.CentreInRoot(*popup->GetButton(0)));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(fs::exists(f.User("Mine1")));
    // The label keeps the deleted name; the next menu finds another name at that index and
    // drops the current flag (and "Save" with it).
    EXPECT_EQ(f.combo->GetText(), "Mine1");
    std::vector<Entry> seen = f.PressAndRead();
    // Four presets are left, plus "Save" and "Save As". "Save" has therefore moved from index 5 to
    // index 4.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[3].text, "Mine2");
    for (const Entry& e : seen)
        EXPECT_FALSE(e.current) << e.text;
    EXPECT_FALSE(seen[4].enabled);
    // Index 3 now belongs to Mine2. Without comparing the name, "Save" would overwrite that preset
    // with the block of the deleted one.
    EXPECT_EQ(f.combo->GetCurrentIndex(), -1);
}

TEST_F(LocalPresetComboWindow, SaveAsAsksForANameInTheSavePopup)
{
    ASSERT_TRUE(Show("show-save=\"1\" show-preset-name=\"1\"")) << f.Error();
    auto* ok = f.w.Get<SmartComponent>("LocalPreset Save Buttons Ok");
    auto* cancel = f.w.Get<SmartComponent>("LocalPreset Save Buttons Cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    SmartComponent* savePopup = f.combo->GetSavePopup();

    // Cancel: nothing written.
    f.Choose(7);
    // Five presets and "Save" come first, so "Save As" has the id 7.
    ASSERT_TRUE(f.combo->IsSavePopupOpen());
    EXPECT_TRUE(savePopup->isVisible());
    f.w.Click(f.CentreInRoot(*cancel));
    EXPECT_FALSE(savePopup->isVisible());
    EXPECT_FALSE(f.combo->IsSavePopupOpen());
    EXPECT_FALSE(fs::exists(f.User("MyEnv")));

    // Ok saves under the typed name, which becomes current and shown.
    f.w.mGenerator.mParams[kAttack].mValue = 0.125f;
    // The value is set before the popup is opened, since the file has to receive the block as it
    // stands when Ok is pressed.
    f.Choose(7);
    f.combo->GetNameEditor()->SetText("MyEnv");
    f.w.Click(f.CentreInRoot(*ok));
    EXPECT_FALSE(savePopup->isVisible());
    ASSERT_TRUE(fs::exists(f.User("MyEnv"))) << f.manager->GetErrorMessage();
    EXPECT_NE(ReadAll(f.User("MyEnv")).find("0.125"), std::string::npos);
    EXPECT_EQ(f.combo->GetText(), "MyEnv");
    EXPECT_EQ(f.NameParam(), "MyEnv");
    // MyEnv sorts behind Mine1 and Mine2, so it is the third user preset: index 5 after the three
    // factory ones.
    EXPECT_EQ(f.combo->GetCurrentIndex(), 3 + 2); // Mine1, Mine2, MyEnv
    // The editor is emptied after saving, so the next "Save As" does not begin with the old name.
    EXPECT_EQ(f.combo->GetNameEditor()->GetText(), "");

    // An existing name is refused with the manager's message; the file stays as it was.
    const std::string before = ReadAll(f.User("Mine2"));
    // One user preset more: "Save As" moved down one.
    f.Press([&](const juce::PopupMenu&) { return f.combo->GetSaveAsId(); });
    // Six presets and "Save" now come before it. A fixed 7 would have chosen "Save" instead.
    EXPECT_EQ(f.combo->GetSaveAsId(), 8);
    ASSERT_TRUE(f.combo->IsSavePopupOpen());
    f.combo->GetNameEditor()->SetText("Mine2");
    f.w.Click(f.CentreInRoot(*ok));
    MessagePopup* popup = f.combo->GetMessagePopup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Error");
    EXPECT_EQ(popup->GetMessage(), f.manager->GetErrorMessage());
    EXPECT_EQ(f.manager->GetErrorCode(), LocalPresetManager::kAlreadyExisting);
    // The refusal has to come before anything is written, so the file is compared as a whole.
    EXPECT_EQ(ReadAll(f.User("Mine2")), before);
    f.w.Click(f.CentreInRoot(*popup->GetButton(0)));
    EXPECT_FALSE(popup->isVisible());

    // The Ok button does nothing while the popup is not open through "Save As".
    f.w.mGenerator.Take();
    // Opened directly, the popup is visible, but the combo box has not started a "Save As". Its Ok
    // button must rely on the combo box's own state and not on the popup being visible.
    savePopup->Open("");
    f.combo->GetNameEditor()->SetText("Other");
    f.w.Click(f.CentreInRoot(*ok));
    EXPECT_FALSE(fs::exists(f.User("Other")));
}

TEST_F(LocalPresetComboWindow, SlotsUnselectAndReload)
{
    // Without user presets the menu holds just Alpha, Beta and Gamma, with the ids 1 to 3.
    ASSERT_TRUE(Show("show-preset-name=\"1\"", false)) << f.Error();
    f.Choose(3);
    EXPECT_EQ(f.combo->GetText(), "Gamma");
    EXPECT_EQ(f.NameParam(), "Gamma");
    // Reload brings the block back to the file.
    f.w.mGenerator.mParams[kAttack].mValue = 0.0f;
    BuiltWidgets::Slot<e_void_void>(*f.combo, "ReloadCurrentPreset")();
    // 0.5 is Gamma's attack in its file, so the changed value was replaced from there.
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kAttack].mValue, 0.5f);
    // Unselect forgets it and empties the name parameter.
    BuiltWidgets::Slot<e_void_void>(*f.combo, "UnselectPreset")();
    EXPECT_EQ(f.combo->GetCurrentIndex(), -1);
    EXPECT_EQ(f.NameParam(), "");
    EXPECT_EQ(f.combo->GetText(), "None");
    f.w.mGenerator.mParams[kAttack].mValue = 0.0f;
    BuiltWidgets::Slot<e_void_void>(*f.combo, "ReloadCurrentPreset")();
    // After unselecting there is no preset to reload, so the slot leaves the 0 untouched.
    EXPECT_EQ(f.w.mGenerator.mParams[kAttack].mValue, 0.0f);
    // The manager's name reaches the label.
    f.combo->OnPresetChanged(0, "Beta");
    // The combo box looks the name up in its list: Beta is index 1, whatever was current before.
    EXPECT_EQ(f.combo->GetCurrentIndex(), 1);
    EXPECT_EQ(f.combo->GetText(), "Beta");
    f.combo->OnPresetChanged(1, "Alpha");
    // The call differs in its first number, and this combo box reacts to 0. It must not take over
    // the name, so Beta stays.
    EXPECT_EQ(f.combo->GetText(), "Beta");
}
