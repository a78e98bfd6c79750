// The velocity profile browser of the older product: the menu of Factory and User ".vel"
// files, loading (the last file of the profile's name, clamped values, refused files), saving
// (golden file, refused names, replacing), deleting (exactly the listed file) and the profile
// reader on hostile text.
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "MenuWatch.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/Midi/BrowsableVelocityEditor.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedVelocityCurveEditor.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupItem.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityCurvePopupMenu.h"
#include "vezivarozedora/src/widgets/ebonine1/VelocityProfileFile.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;
namespace fs = std::filesystem;

namespace
{
constexpr int32_t kCount = 2000;
constexpr int32_t kFirstPoint = 3000;

std::string Profile(const std::vector<std::pair<std::string, std::string>>& points)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    for (const auto& [x, y] : points)
        xml += "\t<velocity-curve-point x=\"" + x + "\" y=\"" + y + "\"/>\n";
    return xml + "</rootnode>\n";
}

std::string ParamList(int pairs)
{
    std::string xml;
    for (int k = 0; k < 128; ++k)
        xml += "<multiple_params param=\"" + std::to_string(1000 + k) + "\"/>";
    xml += "<multiple_params param=\"" + std::to_string(kCount) + "\"/>";
    for (int i = 0; i < 2 * pairs; ++i)
        xml += "<multiple_params param=\"" + std::to_string(kFirstPoint + i) + "\"/>";
    return xml;
}

// "id text" per menu entry; "-" a separator, "# text" a header, "id text (user)" a user row.
std::vector<std::string> Describe(const juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            items.push_back("-");
        else if (item.isSectionHeader)
            items.push_back("# " + item.text.toStdString());
        else
        {
            std::string text = std::to_string(item.itemID) + " " + item.text.toStdString();
            if (auto* row = dynamic_cast<VelocityCurvePopupItem*>(
                    item.customComponent != nullptr ? item.customComponent->getChildComponent(0) : nullptr))
                text += row->mIsUser ? " (user)" : "";
            items.push_back(text);
        }
    }
    return items;
}

juce::MouseEvent PressAt(juce::Component& component, float x)
{
    const juce::Point<float> at(x, 5.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, at, now, 1, false);
}

// A temporary instrument whose resources folder is <tree>/inst/resources, with the profiles
// Factory/Hard, Factory/Soft and User/Mine (and files that are no profiles beside them), and
// the browser built in slot 1 of the older product with menu and dialog in the test's hands.
struct ProfileRig
{
    explicit ProfileRig(bool factoryFolder = true)
    {
        Velmora::Resources::GetInstance()->SetResourcesFolder((w.mTree / "inst/resources").string());
        root = w.mTree / "inst/resources/vel_profiles";
        if (factoryFolder)
        {
            w.mTree.Write("inst/resources/vel_profiles/Factory/Soft.vel",
                          Profile({{"0.000000", "0.000000"}, {"1.000000", "0.500000"}}));
            w.mTree.Write("inst/resources/vel_profiles/Factory/Hard.vel",
                          Profile({{"0.000000", "0.500000"}, {"1.000000", "1.000000"}}));
            w.mTree.Write("inst/resources/vel_profiles/Factory/Loud.VEL", Profile({{"0", "1"}, {"1", "1"}}));
        }
        w.mTree.Write("inst/resources/vel_profiles/User/Mine.vel",
                      Profile({{"0.0", "0.0"}, {"0.5", "0.75"}, {"1.0", "1.0"}}));
        w.mTree.Write("inst/resources/vel_profiles/User/Mine.bak",
                      Profile({{"0.0", "1.0"}, {"0.25", "0.0"}, {"0.75", "1.0"}, {"1.0", "0.0"}}));
        w.mTree.WriteImage("pt.png", 20, 20, juce::Colours::white);
        w.mGenerator.mParams[kCount] = FakeParam(0.0f, 17, 0.0, "count");
        w.mGenerator.mParams[kFirstPoint + 2].mValue = 1.0f;
        w.mGenerator.mParams[kFirstPoint + 3].mValue = 1.0f;
        w.mBuilder.mContext.mSlot = 1;
        w.mTree.Write("Test_gui.xml",
                      "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                      "<browsablevelocityeditor title=\"B\" x=\"0\" y=\"0\" w=\"300\" h=\"104\" "
                      "browser-text-color=\"FFFFFFFF\" browser-hover-color=\"FF3060C0\">"
                      "<velocitycurveeditor title=\"B Editor\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" bg-image=\"pt.png\">" +
                          ParamList(16) +
                          "</velocitycurveeditor>"
                          "<button title=\"B List Button\" x=\"210\" y=\"0\" w=\"80\" h=\"20\" text=\"Curves\" "
                          "bg-color=\"FF3A4150\" text-color=\"FFDCE2EC\"/>"
                          "</browsablevelocityeditor></components></rootnode>");
        ok = w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "Ebonine", false);
        b = w.Get<BrowsableVelocityEditor>("B");
        if (b == nullptr)
            return;
        b->SetMenuRunner([this](juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            menus.push_back(Describe(menu));
            if (onMenu)
            {
                const auto call = onMenu;
                onMenu = nullptr;
                call(static_cast<VelocityCurvePopupMenu&>(menu));
            }
            const int choice = choices.empty() ? 0 : choices.front();
            if (!choices.empty())
                choices.pop_front();
            done(choice);
        });
        b->SetDialogShower([this](OkCancelDialog& shown) { dialog = &shown; });
    }
    DeprecatedVelocityCurveEditor& Editor() const { return *b->GetCurveEditor(); }
    std::vector<juce::Point<int>> Positions() const
    {
        std::vector<juce::Point<int>> p;
        for (int i = 0; i < Editor().GetNbPoints(); ++i)
            p.push_back(Editor().GetPointPosition(i));
        return p;
    }
    std::set<std::string> UserFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / "User"))
            names.insert(entry.path().filename().string() + "=" + ReadBytes(entry.path()));
        return names;
    }
    // The save dialog's name editor set to text, then its OK button.
    void SaveAs(const std::string& name)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->GetTextEditor(0)->setText(juce::String::fromUTF8(name.c_str()), false);
        dialog->buttonClicked(dialog->GetOkButton());
    }

    BuiltWidgets w;
    fs::path root;
    bool ok = false;
    BrowsableVelocityEditor* b = nullptr;
    std::vector<std::vector<std::string>> menus;
    std::deque<int> choices;
    std::function<void(VelocityCurvePopupMenu&)> onMenu;
    OkCancelDialog* dialog = nullptr;
};

using Points = std::vector<juce::Point<int>>;
}

TEST(VelocityProfiles, MenuListsFactoryThenUserProfiles)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok) << rig.w.mBuilder.GetErrorText();
    ASSERT_NE(rig.b, nullptr);
    ASSERT_NE(rig.b->GetCurveEditor(), nullptr);
    ASSERT_NE(rig.b->GetListButton(), nullptr);
    EXPECT_TRUE(rig.b->GetListButton()->HasListener(rig.b));
    EXPECT_EQ(rig.b->GetCurrentProfileName(), std::string(1, '\xFF'));
    rig.b->OpenProfileMenu();
    ASSERT_EQ(rig.menus.size(), 1u);
    // "Loud.VEL" and "Mine.bak" are not profiles.
    EXPECT_EQ(rig.menus[0], (std::vector<std::string>{"# Velocity Curve Presets", "1 Hard", "2 Soft", "3 Mine (user)",
                                                      "-", "4 Save As"}));
    // Rows are 52 pixels at the loading height and scale with the widget.
    EXPECT_EQ(rig.b->GetMenu()->GetItem(1)->getHeight(), 52);
    rig.b->setSize(300, 208);
    rig.b->OpenProfileMenu();
    EXPECT_EQ(rig.b->GetMenu()->GetItem(1)->getHeight(), 104);

    // A user profile of a factory profile's name is listed too.
    rig.w.mTree.Write("inst/resources/vel_profiles/User/Hard.vel", Profile({{"0", "0"}, {"1", "1"}}));
    rig.b->RefreshProfileList();
    EXPECT_EQ(rig.b->GetProfileNames(), (std::vector<std::string>{"Hard", "Soft", "Hard", "Mine"}));
    EXPECT_EQ(rig.b->GetProfileIsUser(), (std::vector<bool>{false, false, true, true}));
}

TEST(VelocityProfiles, AClickOnTheListButtonOpensTheMenu)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    ProfileRig rig;
    ASSERT_TRUE(rig.ok) << rig.w.mBuilder.GetErrorText();
    // The real menu, on screen.
    rig.b->SetMenuRunner([&rig](juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                std::function<void(int)> done) {
        rig.menus.push_back(Describe(menu));
        menu.showMenuAsync(options, std::move(done));
    });
    XTestPointer pointer;
    rig.w.mRoot.setWantsKeyboardFocus(true);
    ASSERT_TRUE(pointer.ShowWindow(rig.w.mRoot));
    rig.w.mRoot.toFront(true);
    for (int i = 0; i < 100 && !juce::Process::isForegroundProcess(); ++i)
        XTestPointer::Pump(10);
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    const std::shared_ptr<SolvaneTest::SeenMenu> seen = SolvaneTest::WatchOpenMenu(&rig.w.mRoot, 400);
    Button* list = rig.b->GetListButton();
    pointer.Click(list->localPointToGlobal(list->getLocalBounds().getCentre()));
    for (int i = 0; i < 50 && !seen->dismissed; ++i)
        XTestPointer::Pump(20);
    ASSERT_EQ(rig.menus.size(), 1u);
    EXPECT_EQ(rig.menus[0].size(), 6u);
    EXPECT_TRUE(seen->dismissed);
    EXPECT_EQ(seen->windows, 1);
    ASSERT_TRUE(seen->image.isValid());
    // Header, three rows of 52 pixels, separator and "Save As".
    EXPECT_GT(seen->image.getHeight(), 3 * 52);
    SaveSnapshot(seen->image, "velocity-profile-menu.png");
}

TEST(VelocityProfiles, WithoutFactoryFolderOnlySaveAs)
{
    ProfileRig rig(false);
    ASSERT_TRUE(rig.ok) << rig.w.mBuilder.GetErrorText();
    rig.b->OpenProfileMenu();
    ASSERT_EQ(rig.menus.size(), 1u);
    EXPECT_EQ(rig.menus[0], (std::vector<std::string>{"# Velocity Curve Presets", "-", "1 Save As"}));
    // The profile folder is joined with "/" only, also from a folder written the Windows way;
    // without a known resources folder (or one without a parent) there is none at all.
    const struct
    {
        const char* resources;
        const char* root;
    } roots[] = {{"/opt/inst/resources", "/opt/inst/resources/vel_profiles/"},
                 {"/opt/inst/resources/", "/opt/inst/resources/vel_profiles/"},
                 {"D:\\inst\\resources", "D:/inst/resources/vel_profiles/"},
                 {"resources", ""},
                 {"", ""}};
    for (const auto& r : roots)
    {
        Velmora::Resources::GetInstance()->SetResourcesFolder(r.resources);
        EXPECT_EQ(BrowsableVelocityEditor::GetProfileRoot(), r.root) << r.resources;
    }
}

TEST(VelocityProfiles, ChoosingARowLoadsTheLastFileOfItsName)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choices = {3};
    rig.b->OpenProfileMenu();
    // Of Mine.bak and Mine.vel the last in name order.
    EXPECT_EQ(rig.Positions(), (Points{{0, 80}, {90, 20}, {180, 0}}));
    EXPECT_EQ(rig.b->GetCurrentProfileName(), "Mine");
    EXPECT_EQ(rig.b->GetCurrentProfileIndex(), 2);
    EXPECT_FALSE(rig.Editor().mModified);
    // The parameters are written at the next edit, not by the load.
    EXPECT_FLOAT_EQ(rig.w.mGenerator.mParams[kFirstPoint + 2].mValue, 1.0f);

    // The loaded profile's row is shown selected until a click adds a point.
    rig.b->OpenProfileMenu();
    const VelocityCurvePopupItem* mine = rig.b->GetMenu()->GetItem(3);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->mIsSelected);
    EXPECT_EQ(mine->GetBackgroundColour(), VelocityCurvePopupItem::SelectedFill(juce::Colour(0xFF3060C0u)));
    EXPECT_EQ(mine->GetBackgroundColour().getARGB(), 0xFF527ACAu);
    EXPECT_FALSE(rig.b->GetMenu()->GetItem(1)->mIsSelected);
    rig.Editor().mModified = true;
    rig.b->OpenProfileMenu();
    EXPECT_FALSE(rig.b->GetMenu()->GetItem(3)->mIsSelected);
}

TEST(VelocityProfiles, LoadingTakesAnyExtensionOfTheName)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // beside Mine.bak and Mine.vel
        bool isUser;
        const char* name;
        Points positions; // none: refused
    };
    const Points mine{{0, 80}, {90, 20}, {180, 0}};
    const Points other{{0, 0}, {180, 80}};
    const std::string otherText = Profile({{"0", "1"}, {"1", "0"}});
    const Case cases[] = {
        {"a later extension wins", {{"User/Mine.xml", otherText}}, true, "Mine", other},
        {"an earlier one does not", {{"User/Mine.aaa", otherText}}, true, "Mine", mine},
        {"a file without extension", {{"Factory/Plain", otherText}}, false, "Plain", other},
        {"a listed extension in another case", {{"Factory/Loud2.VEL", otherText}}, false, "Loud2", other},
        // The name without its last extension is "Mine.vel": not the profile Mine.
        {"two extensions", {{"User/Mine.vel.zzz", otherText}}, true, "Mine", mine},
        {"only in the other folder", {}, false, "Mine", {}},
    };
    for (const Case& c : cases)
    {
        ProfileRig rig;
        ASSERT_TRUE(rig.ok) << c.what;
        for (const auto& [path, text] : c.files)
            rig.w.mTree.Write("inst/resources/vel_profiles/" + path, text);
        const Points before = rig.Positions();
        EXPECT_EQ(rig.b->LoadProfile(c.name, c.isUser, 5), !c.positions.empty()) << c.what;
        EXPECT_EQ(rig.Positions(), c.positions.empty() ? before : c.positions) << c.what;
        EXPECT_EQ(rig.b->GetCurrentProfileIndex(), c.positions.empty() ? -1 : 5) << c.what;
    }
}

TEST(VelocityProfiles, ValuesAreClampedToTheTravel)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    rig.w.mTree.Write("inst/resources/vel_profiles/User/Wide.vel", Profile({{"-3", "1"}, {"1.7", "-0.2"}}));
    ASSERT_TRUE(rig.b->LoadProfile("Wide", true, 0));
    EXPECT_EQ(rig.Positions(), (Points{{0, 0}, {180, 80}}));
}

TEST(VelocityProfiles, RefusedFilesLeaveTheCurve)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* log; // in the line on "description" at error
    };
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i <= 16; ++i)
        many.emplace_back(std::to_string(i / 16.0), "0.5");
    const Case cases[] = {
        {"more points than pairs", Profile(many), "Trying to load too many points"},
        {"one point", Profile({{"0.5", "0.5"}}), "Trying to load too few points"},
        {"no point", Profile({}), "Trying to load too few points"},
        {"a text that is no number", Profile({{"0", "0"}, {"abc", "1"}}), "invalid stof argument"},
        {"not a number", Profile({{"0", "0"}, {"nan", "1"}}), "invalid stof argument"},
        {"too large", Profile({{"0", "0"}, {"1e99", "1"}}), "stof argument out of range"},
        {"broken XML", "<rootnode><velocity-curve-point x=\"0\"", "Error on parse midi config file"},
    };
    for (const Case& c : cases)
    {
        LogCapture log("LogInRelease 1\ndescription error\nmidi error\n");
        ProfileRig rig;
        ASSERT_TRUE(rig.ok);
        const Points before = rig.Positions();
        rig.w.mTree.Write("inst/resources/vel_profiles/User/Bad.vel", c.text);
        EXPECT_FALSE(rig.b->LoadProfile("Bad", true, 0)) << c.what;
        EXPECT_EQ(rig.Positions(), before) << c.what;
        EXPECT_TRUE(rig.Editor().mModified) << c.what;
        EXPECT_EQ(log.Count("description", CLog::kError,
                            "[XML] Error on parse midi config file " + (rig.root / "User/Bad.vel").string() + " : "),
                  1)
            << c.what;
        EXPECT_EQ(log.Count("description", CLog::kError, c.log), 1) << c.what;
    }
    // No "rootnode", or a point without "y": abandoned (the first logged on "midi").
    for (const std::string& text : {std::string("<?xml version=\"1.0\"?><other/>"),
                                    std::string("<rootnode><velocity-curve-point x=\"0\"/>"
                                                "<velocity-curve-point x=\"1\" y=\"1\"/></rootnode>")})
    {
        LogCapture log("LogInRelease 1\ndescription error\nmidi error\n");
        ProfileRig rig;
        const Points before = rig.Positions();
        rig.w.mTree.Write("inst/resources/vel_profiles/User/Bad.vel", text);
        EXPECT_FALSE(rig.b->LoadProfile("Bad", true, 0));
        EXPECT_EQ(rig.Positions(), before);
        const bool noRoot = text.find("other") != std::string::npos;
        EXPECT_EQ(log.Count("midi", CLog::kError, " Error on opening XML file : filename_plug_prefmidi = "),
                  noRoot ? 1 : 0);
        EXPECT_EQ(log.Count("description", CLog::kError, ""), 0);
    }
    // A missing file or folder and hostile names are silent.
    ProfileRig rig;
    for (const char* name : {"Nothing", "../User/Mine", "..", ""})
        EXPECT_FALSE(rig.b->LoadProfile(name, false, 0)) << name;
}

TEST(VelocityProfiles, SavedFileEqualsTheGoldenOne)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    DeprecatedVelocityCurveEditor& editor = rig.Editor();
    editor.ClearPoints();
    editor.AddPoint(0.0f, 1.0f);
    editor.AddPoint(0.5f, 0.5f);
    editor.AddPoint(1.0f, 0.25f);
    editor.ConstrainAllPoints();
    ASSERT_TRUE(rig.b->WriteUserProfile("Test"));
    EXPECT_EQ(ReadBytes(rig.root / "User/Test.vel"), ReadBytes(fs::path(SOLVANE_FIXTURES_DIR) / "gui/velocity/Test.vel"));
    // No temporary file is left beside it.
    EXPECT_EQ(rig.UserFiles().size(), 3u);
    // Loading it back gives the same curve within a pixel.
    const Points saved = rig.Positions();
    editor.ResetPoints();
    ASSERT_TRUE(rig.b->LoadProfile("Test", true, 0));
    ASSERT_EQ(rig.Positions().size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
    {
        EXPECT_LE(std::abs(rig.Positions()[i].x - saved[i].x), 1) << i;
        EXPECT_LE(std::abs(rig.Positions()[i].y - saved[i].y), 1) << i;
    }
}

TEST(VelocityProfiles, SaveAsRefusesHostileNamesAndReplacesAProfile)
{
    struct Case
    {
        std::string name;
        bool written;
    };
    const Case cases[] = {{"", false},    {"a/b", false}, {"..\\x", false}, {"..", false},  {".", false},
                          {"/", false},   {"\\", false}, {"Mine", true},    {"Fresh", true}};
    for (const Case& c : cases)
    {
        ProfileRig rig;
        ASSERT_TRUE(rig.ok);
        const std::set<std::string> before = rig.UserFiles();
        OkCancelDialog dialog("Save", "", [](VelmoraDialog*) { return true; });
        dialog.AddTextEditor("", BrowsableVelocityEditor::kNameEditor, c.name, 25, 32, [](VelmoraDialog*) { return true; });
        dialog.CollectValues();
        EXPECT_EQ(rig.b->SaveVelocityCurveFile(&dialog), c.written) << c.name;
        const std::set<std::string> after = rig.UserFiles();
        if (!c.written)
        {
            EXPECT_EQ(after, before) << c.name;
            // Nothing outside the folder either.
            EXPECT_FALSE(fs::exists(rig.root / "a")) << c.name;
            EXPECT_FALSE(fs::exists(rig.root / "x.vel")) << c.name;
            continue;
        }
        // Mine.vel replaced by the current curve, nothing else touched.
        EXPECT_EQ(ReadBytes(rig.root / "User" / (c.name + ".vel")),
                  VelocityProfileFile::Format(rig.Editor().GetCurvePoints()))
            << c.name;
        EXPECT_EQ(after.size(), before.size() + (c.name == "Mine" ? 0u : 1u)) << c.name;
        EXPECT_EQ(ReadBytes(rig.root / "User/Mine.bak"),
                  Profile({{"0.0", "1.0"}, {"0.25", "0.0"}, {"0.75", "1.0"}, {"1.0", "0.0"}}))
            << c.name;
    }
}

TEST(VelocityProfiles, SaveAsThroughTheMenuAndDialog)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    rig.choices = {4};
    rig.b->OpenProfileMenu();
    ASSERT_NE(rig.dialog, nullptr);
    EXPECT_EQ(rig.dialog->GetWindowTitle(), BrowsableVelocityEditor::kSaveTitle);
    EXPECT_EQ(rig.dialog->GetDescription().getText().toStdString(), BrowsableVelocityEditor::kSaveMessage);
    ASSERT_EQ(rig.dialog->GetNumTextEditors(), 1u);
    EXPECT_EQ(rig.dialog->GetTextEditor(0)->getName(), "velcurve");
    // The dialog's own check refuses a name with a separator before ours is reached.
    rig.SaveAs("a/b");
    EXPECT_FALSE(fs::exists(rig.root / "User/a"));
    rig.SaveAs("Fresh");
    EXPECT_TRUE(fs::exists(rig.root / "User/Fresh.vel"));
    // The list is read again at the next click; the current profile stays.
    EXPECT_EQ(rig.b->GetCurrentProfileIndex(), -1);
    rig.b->OpenProfileMenu();
    EXPECT_EQ(rig.menus.back()[4], "4 Mine (user)");
    EXPECT_EQ(rig.menus.back()[3], "3 Fresh (user)");
}

TEST(VelocityProfiles, TheGlyphDeletesExactlyTheListedFile)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    // A file of the same name at the head of the resource search list is not touched.
    rig.w.mTree.Write("resources/vel_profiles/User/Mine.vel", "other");
    rig.onMenu = [&rig](VelocityCurvePopupMenu& menu) {
        VelocityCurvePopupItem* mine = menu.GetItem(3);
        ASSERT_NE(mine, nullptr);
        mine->setSize(200, 52);
        // A press left of the glyph chooses the row; one on the glyph asks to delete it.
        mine->mouseDown(PressAt(*mine, 180.0f));
        EXPECT_FALSE(menu.mDeleteRequested);
        mine->mouseDown(PressAt(*mine, 190.0f));
        EXPECT_TRUE(menu.mDeleteRequested);
        // Factory rows have no glyph.
        VelocityCurvePopupItem* hard = menu.GetItem(1);
        hard->setSize(200, 52);
        menu.mDeleteRequested = false;
        hard->mouseDown(PressAt(*hard, 199.0f));
        EXPECT_FALSE(menu.mDeleteRequested);
        menu.mDeleteRequested = true;
        rig.onMenu = [](VelocityCurvePopupMenu& again) { again.mDeleteRequested = true; };
    };
    // The glyph's id, then a press on the glyph of a factory row (as if one had one): nothing
    // goes, the menu comes back once more.
    rig.choices = {3, 1, 0};
    rig.b->OpenProfileMenu();
    EXPECT_FALSE(fs::exists(rig.root / "User/Mine.vel"));
    EXPECT_TRUE(fs::exists(rig.root / "User/Mine.bak"));
    EXPECT_TRUE(fs::exists(rig.root / "Factory/Hard.vel"));
    EXPECT_EQ(ReadBytes(rig.w.mTree / "resources/vel_profiles/User/Mine.vel"), "other");
    // The menu comes back one row shorter, with "Save As" as id 3.
    ASSERT_EQ(rig.menus.size(), 3u);
    const std::vector<std::string> shorter{"# Velocity Curve Presets", "1 Hard", "2 Soft", "-", "3 Save As"};
    EXPECT_EQ(rig.menus[1], shorter);
    EXPECT_EQ(rig.menus[2], shorter);
    EXPECT_EQ(rig.b->GetProfileNames(), (std::vector<std::string>{"Hard", "Soft"}));
}

TEST(VelocityProfileFile, ReaderOnHostileText)
{
    VelocityProfileFile::Points points{{9.0f, 9.0f}};
    // Empty text, no root and an incomplete point leave the points as they were.
    EXPECT_EQ(VelocityProfileFile::Parse("", "t", points), VelocityProfileFile::Result::kUnreadable);
    EXPECT_EQ(VelocityProfileFile::Parse("<a/>", "t", points), VelocityProfileFile::Result::kUnreadable);
    EXPECT_EQ(VelocityProfileFile::Parse("<rootnode><velocity-curve-point y=\"1\"/></rootnode>", "t", points),
              VelocityProfileFile::Result::kIncomplete);
    EXPECT_EQ(points.size(), 1u);
    // Other elements and attributes are ignored; numbers as std::stof reads them.
    ASSERT_EQ(VelocityProfileFile::Parse("<rootnode><x/><velocity-curve-point q=\"3\" y=\" 0.25tail\" x=\"+.5\"/>"
                                         "</rootnode>",
                                         "t", points),
              VelocityProfileFile::Result::kRead);
    EXPECT_EQ(points, (VelocityProfileFile::Points{{0.5f, 0.25f}}));
    EXPECT_THROW(VelocityProfileFile::Parse("<rootnode><velocity-curve-point", "t", points), std::exception);
    EXPECT_EQ(VelocityProfileFile::Format({{0.5f, 1.0f}}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<velocity-curve-point x=\"0.500000\" "
              "y=\"1.000000\"/>\n</rootnode>\n\n");
}

// The save dialog as the editor shows it (in a window of its own, not modal), answered by
// clicks of the X server's pointer: Cancel closes it; Ok closes it only once the profile was
// written, a refused name leaves it open.
TEST(VelocityProfiles, TheSaveDialogClosesOnCancelAndAfterASave)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    XTestPointer pointer;
    const auto open = [&rig] {
        rig.dialog = nullptr;
        rig.choices = {4};
        rig.b->OpenProfileMenu();
        if (rig.dialog == nullptr)
            return false;
        rig.dialog->SetModal(false);
        rig.dialog->ShowNonModal();
        for (int i = 0; i < 50 && !rig.dialog->isShowing(); ++i)
            XTestPointer::Pump(10);
        XTestPointer::Pump(100);
        return rig.dialog->GetWindow() != nullptr && rig.dialog->isShowing();
    };
    const auto click = [&rig, &pointer](std::size_t button) {
        juce::Button* b = rig.dialog->GetButton(button);
        pointer.Click(b->localPointToGlobal(b->getLocalBounds().getCentre()));
        XTestPointer::Pump(150);
    };
    const auto shown = [&rig] { return rig.dialog->GetWindow() != nullptr && rig.dialog->GetWindow()->isVisible(); };

    ASSERT_TRUE(open());
    click(OkCancelDialog::kCancelIndex);
    EXPECT_FALSE(shown()) << "Cancel";

    ASSERT_TRUE(open());
    rig.dialog->GetTextEditor(0)->setText("a/b", true);
    click(OkCancelDialog::kOkIndex);
    EXPECT_TRUE(shown()) << "a refused name";
    rig.dialog->GetTextEditor(0)->setText("Fresh", true);
    click(OkCancelDialog::kOkIndex);
    EXPECT_FALSE(shown()) << "saved";
    EXPECT_TRUE(fs::exists(rig.root / "User/Fresh.vel"));
    EXPECT_FALSE(fs::exists(rig.root / "User/a"));
}

// A profile is read as the system reads its XML files: line by line, the lines joined without
// their breaks, so a number broken over two lines is read whole.
TEST(VelocityProfiles, LinesAreJoinedBeforeReading)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    rig.w.mTree.Write("inst/resources/vel_profiles/User/Broken.vel",
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<rootnode>\r\n"
                      "<velocity-curve-point x=\"0\" y=\"0\"/>\n<velocity-curve-point x=\"0.\n5\" y=\"0.\r\n5\"/>\n"
                      "<velocity-curve-point x=\"1\" y=\"1\"/>\n</rootnode>\n");
    ASSERT_TRUE(rig.b->LoadProfile("Broken", true, 0));
    EXPECT_EQ(rig.Positions(), (Points{{0, 80}, {90, 40}, {180, 0}}));
}

// A profile that cannot be written is logged with its path, as the Part of the file gives it.
TEST(VelocityProfiles, AFailedSaveIsLoggedWithItsPath)
{
    ProfileRig rig;
    ASSERT_TRUE(rig.ok);
    // A folder where the file should go: the rename onto it fails.
    fs::create_directories(rig.root / "User/Blocked.vel/inside");
    LogCapture log("LogInRelease 1\nmidi error\ndescription error\n");
    EXPECT_FALSE(rig.b->WriteUserProfile("Blocked"));
    const std::string text = " Failed to save midi config pref on file " + (rig.root / "User/Blocked.vel").string();
    int exact = 0;
    for (std::string line : log.Lines())
    {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            ++exact;
    }
    EXPECT_EQ(exact, 1) << (log.Lines().empty() ? std::string() : log.Lines()[0]);
    EXPECT_TRUE(fs::is_directory(rig.root / "User/Blocked.vel/inside"));
}
