// The filter views bound to the browser's filter controllers, on a seeded presets folder: what a
// bound view shows and selects, the hover information, the typed " + " value, the bank menu and
// its rename, the types' sub-type views, a view that goes before its controller, the filter
// item's frame.
#include "MessagePopupDocument.h"
#include "ParamControllerFakes.h"
#include "WidgetTestSupport.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/FilterItem.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/SmartFilledComponent.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
// Values set by hand; what the views ask of the browser is recorded.
class RecordingController : public SmartFilledController
{
public:
    // One call to ShowValueInfo. The text is copied at the time of the call, so a record stays
    // readable after the item has changed.
    struct Info
    {
        std::string mText;
        float mSize;
        bool mFirst;
        bool mLast;
    };
    std::vector<Info> mInfos;
    std::vector<bool> mNotified;

    // Sets the full list and the matching list to the same values, so that every value counts as
    // available and no view has a reason to hold one back.
    void SetValues(const std::vector<std::string>& values)
    {
        mValues = values;
        SetMatchingValues(values);
    }
    void ShowValueInfo(DUI::SmartComponent* item, float size, bool first, bool last) override
    {
        mInfos.push_back({item->GetText(), size, first, last});
    }
    // Only takes a note. No results are refiltered behind this controller, which keeps the tests
    // using it to the view alone.
    void NotifyBrowser(bool close) override { mNotified.push_back(close); }
};

// The order of the members matters. The builder refers to the generator and to the root, so it
// comes after them and is destroyed before them.
struct BoundDocument
{
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    DUI::SmartComponent root{"View Component"};
    SolvaneTest::FakeBuilder builder{generator};

    BoundDocument() { builder.SetRootComponent(&root); }
    // One view "F" of the element with the attributes, beside the message popup.
    bool Build(const std::string& element, const std::string& attributes)
    {
        // The attributes are added to a fixed title, position and width, so a caller must not
        // repeat those. The message popup stands in the same document because the bank view
        // reports refused renames through it.
        const std::string path = (temp.Path() / "Bound_gui.xml").string();
        SolvaneTest::WriteBytes(path, "<rootnode><components x=\"0\" y=\"0\" w=\"800\" h=\"600\"><" + element +
                                          " title=\"F\" x=\"0\" y=\"0\" w=\"400\" " + attributes + "/>" +
                                          SolvaneTest::MessagePopupDocument() + "</components></rootnode>");
        return builder.BuildUI(path, "", false);
    }
    template <typename View>
    View& Get()
    {
        auto* view = dynamic_cast<View*>(builder.GetComponent("F"));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    MessagePopup& Popup() { return *dynamic_cast<MessagePopup*>(builder.GetComponent("MessagePopup")); }
};

// Makes a single, undragged click for handing straight to a view's handler, so the tests need
// neither a window nor a real mouse. Pass the right button modifier for a context click.
juce::MouseEvent Click(juce::Component& on, juce::ModifierKeys mods = {})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &on, &on, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                            false);
}

// A seeded folder: presets of three types in a factory bank and two user banks.
struct SeededBrowser
{
    SolvaneTest::BrowserRig rig;
    std::unique_ptr<PresetBrowserController> controller;

    SeededBrowser()
    {
        // Two presets are Bass, two Keys and one Lead, and both pairs are spread over a factory
        // and a user bank: a filter on type has to reach across banks. Vintage is of factory
        // origin without being called Factory, a case the bank menu treats differently.
        Write("Factory", "Factory", "Deep", "Bass", "Sub Bass");
        Write("Factory", "Factory", "Glass", "Keys", "Electric Piano");
        Write("Factory", "Vintage", "Brass Lead", "Lead", "Brass Lead");
        Write("User", "Mine", "Mine One", "Bass", "Sub Bass");
        Write("User", "Other", "Other One", "Keys", "Electric Piano");
        Make();
    }
    void Make()
    {
        // Can be called again to read the folder afresh. The previous controller is destroyed by
        // this assignment, so views bound to its filters have to be detached first.
        controller = rig.Make();
        controller->InitFilterControllers(false);
        controller->RefreshResults(true, false);
    }
    void Write(const std::string& origin, const std::string& bank, const std::string& name, const std::string& type,
               const std::string& subtype)
    {
        // The folders carry the origin and the bank, and the file is named after the preset
        // without an extension.
        const fs::path file = fs::path(rig.root) / "Solvane V3" / origin / bank / name;
        fs::create_directories(file.parent_path());
        PresetData record;
        record.mId.mName = name;
        record.mId.mPack = bank;
        record.mId.mInstrumentId = 6;
        // Factory or not follows from the origin folder and not from the bank's name, so Vintage
        // counts as factory.
        record.mId.mIsFactory = origin == "Factory";
        record.mId.mType = type;
        record.mId.mSubtype = subtype;
        record.mId.mSoundDesigner = "Ann";
        record.mValues["Tune"] = 0.5f;
        // The assertion leaves only this function; a file that could not be written is reported by
        // its path, and the remaining presets are still tried.
        ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
    }
    std::vector<std::string> ResultNames()
    {
        std::vector<std::string> names;
        for (const PresetRow& row : controller->GetModel().GetRows())
            names.push_back(row.mId.mName);
        // Sorted, so the tests compare which presets are shown and do not depend on the order of
        // the rows.
        std::sort(names.begin(), names.end());
        return names;
    }
};
}

TEST(BoundFilterView, ShowsAndSelectsThroughItsController)
{
    SeededBrowser browser;
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledcomponent", "item-h=\"30\" elem-by-row=\"2\"")) << doc.builder.GetErrorText();
    auto& view = doc.Get<SmartFilledComponent>();
    FilterTypesController& types = browser.controller->GetTypesController();
    // Binding has two halves: the view learns its controller here, and the controller learns its
    // view on the next line. The tests do both before they expect the two to agree.
    view.SetController(&types);
    types.AttachComponent(&view);
    EXPECT_EQ(view.GetAllNames(), types.GetValues());
    ASSERT_EQ(view.GetShownCount(), types.GetValues().size());

    // A click on "Keys" selects it in the controller and narrows the results to it.
    EditableButton* keys = nullptr;
    // Looked up by text, so the test does not depend on the order in which the types are listed.
    for (std::size_t i = 0; i < view.GetShownCount(); ++i)
        if (view.GetItem(i)->GetText() == "Keys")
            keys = view.GetItem(i);
    ASSERT_NE(keys, nullptr);
    // The handler is called directly, so the toggle a real click would have made has to be set by
    // hand first.
    keys->SetToggleState(true);
    view.onSmartComponentClicked(keys, Click(*keys));
    EXPECT_EQ(view.GetSelectedNames(), std::vector<std::string>{"Keys"});
    // One of the two is a factory preset and the other a user preset: the type alone decides.
    EXPECT_EQ(browser.ResultNames(), (std::vector<std::string>{"Glass", "Other One"}));
    // Selecting refreshes the results and with them the filters. The item must come out of that
    // still switched on.
    EXPECT_TRUE(keys->GetToggleState());

    // The additional element and an empty name select nothing, bound or not.
    for (const char* name : {" + ", ""})
    {
        view.SetNameSelected(true, name, false, true);
        // Keys stays the one selected value, so these names neither join the selection nor replace
        // it.
        EXPECT_EQ(types.GetSelectedValues(), std::set<std::string>{"Keys"}) << "[" << name << "]";
    }
    view.ClearSelection();
    EXPECT_TRUE(types.GetSelectedValues().empty());
    // With nothing selected the filter lets everything through, and all five presets are back.
    browser.controller->RefreshResults(true, false);
    EXPECT_EQ(browser.ResultNames().size(), 5u);
    // Released while the view and the controller both still exist.
    types.DetachComponents();
}

TEST(BoundFilterView, DefaultSelectionIsOneValueCommasAndAll)
{
    RecordingController controller;
    // A, B and the combined "A,B" are all on offer. If the attribute were split at the comma, A
    // and B would be selected and the last check would fail.
    controller.SetValues({"A", "B", "A,B"});
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledcomponent", "item-h=\"30\" default-selected=\"A,B\""));
    auto& view = doc.Get<SmartFilledComponent>();
    // Bound before the document finishes loading, as the browser does.
    view.SetController(&controller);
    controller.AttachComponent(&view);
    // The default is applied in this step, so the controller has to be bound by now for the
    // selection to reach it.
    view.InitAfterAllGUILoaded();
    EXPECT_EQ(controller.GetSelectedValues(), std::set<std::string>{"A,B"});
}

// The hover information of a paged grid, 4 a row, paged to its first visible item 8.
TEST(BoundFilterView, HoverReportsFirstAndLastOfTheRowAfterTheDelay)
{
    // Twelve values, four to a row, make the rows 0 to 3, 4 to 7 and 8 to 11.
    RecordingController controller;
    std::vector<std::string> values;
    for (int i = 0; i < 12; ++i)
        values.push_back("V" + std::to_string(i));
    controller.SetValues(values);
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledcomponent",
                          "item-h=\"30\" elem-by-row=\"4\" max-rows=\"2\" hover-panel=\"1\" element-resize=\"0\""));
    auto& view = doc.Get<SmartFilledComponent>();
    view.SetController(&controller);
    controller.AttachComponent(&view);
    for (int i = 0; i < 3; ++i)
        view.TurnPage(true);
    // The cases below rely on this position: item 8 opens the visible row and item 11 closes it.
    ASSERT_EQ(view.GetFirstVisibleItem(), 8);

    // Both ends of the row and one item between them. First and last belong to the row, not to the
    // whole list.
    const std::vector<std::tuple<int, bool, bool>> cases = {{8, true, false}, {11, false, true}, {9, false, false}};
    for (const auto& [index, first, last] : cases)
    {
        EditableButton& item = *view.GetItem(static_cast<std::size_t>(index));
        view.onSmartComponentMouseEnter(&item, Click(item));
        EXPECT_TRUE(view.IsHoverTimerRunning());
        // Stands in for the waiting time, so the test does not have to sleep.
        view.FireHoverTimer();
        ASSERT_EQ(controller.mInfos.size(), 1u) << index;
        EXPECT_EQ(controller.mInfos[0].mText, "V" + std::to_string(index));
        EXPECT_EQ(controller.mInfos[0].mFirst, first) << index;
        EXPECT_EQ(controller.mInfos[0].mLast, last) << index;
        EXPECT_FLOAT_EQ(controller.mInfos[0].mSize, 10.0f);
        // The timer runs once for each entry. Were it to go on, the same item would be reported
        // again and again.
        EXPECT_FALSE(view.IsHoverTimerRunning());
        // Emptied so that the next item again expects exactly one report.
        controller.mInfos.clear();
    }
    // Leaving before the delay reports nothing.
    EditableButton& item = *view.GetItem(10);
    // Leaving stops the timer, so a pointer that only crosses the grid brings up no information.
    view.onSmartComponentMouseEnter(&item, Click(item));
    view.onSmartComponentMouseExit(&item, Click(item));
    EXPECT_FALSE(view.IsHoverTimerRunning());
    controller.DetachComponents();

    // Without pages, or without the hover panel, the delay never starts.
    for (const char* attributes : {"item-h=\"30\" elem-by-row=\"4\" hover-panel=\"1\"",
                                   "item-h=\"30\" elem-by-row=\"4\" max-rows=\"2\""})
    {
        // The first row of attributes lacks max-rows and the second lacks hover-panel; each has
        // the other half, so neither is enough alone. The controller still holds the twelve values
        // from above.
        BoundDocument other;
        ASSERT_TRUE(other.Build("smartfilledcomponent", attributes));
        auto& plain = other.Get<SmartFilledComponent>();
        plain.SetController(&controller);
        controller.AttachComponent(&plain);
        plain.onSmartComponentMouseEnter(plain.GetItem(0), Click(*plain.GetItem(0)));
        EXPECT_FALSE(plain.IsHoverTimerRunning()) << attributes;
        // The view goes at the end of this pass while the controller is used again in the next.
        controller.DetachComponents();
    }
}

TEST(BoundFilterView, TypedValueJoinsTheControllerAndEmptyTextPutsThePlusBack)
{
    RecordingController controller;
    // The " + " is an ordinary value at the end of the list. The view turns that item into the
    // place for typing.
    controller.SetValues({"Warm", " + "});
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("editablesmartfilledcomponent", "item-h=\"30\" edit-width=\"140\""));
    auto& view = doc.Get<EditableSmartFilledComponent>();
    EXPECT_EQ(view.GetEditWidth(), 140);
    view.SetController(&controller);
    controller.AttachComponent(&view);
    EditableButton& plus = *view.GetItem(view.GetShownCount() - 1);
    ASSERT_EQ(plus.GetText(), " + ");

    // Switching the item on opens it for typing and widens it to edit-width; switching it off
    // takes over what was typed.
    plus.SetToggleState(true);
    EXPECT_EQ(plus.getWidth(), 140);
    plus.SetText("");
    plus.SetToggleState(false);
    EXPECT_EQ(plus.GetText(), " + ");
    // An empty text is thrown away: no value is added, and the " + " is back for the next attempt.
    EXPECT_EQ(controller.GetValues(), (std::vector<std::string>{"Warm", " + "}));

    // " + " itself adds nothing either.
    plus.SetToggleState(true);
    plus.SetToggleState(false);
    // Opening and closing without typing leaves the item's own label as its text. It must not be
    // taken for a new value.
    EXPECT_EQ(controller.GetValues().size(), 2u);

    plus.SetToggleState(true);
    plus.SetText("Dark");
    plus.SetToggleState(false);
    // The new value goes to the end of the list and is selected right away.
    EXPECT_EQ(controller.GetValues().back(), "Dark");
    EXPECT_EQ(controller.GetSelectedValues().count("Dark"), 1u);
    // It also has to be among the matching values, or a value just typed would count as
    // unavailable.
    for (const std::string& value : controller.GetValues())
        EXPECT_TRUE(controller.IsValueAvailable(value)) << value;
    controller.DetachComponents();
}

TEST(BankFilterView, ProtectedBanksOpenNoMenuAndOthersOfferWhatTheyMay)
{
    SeededBrowser browser;
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledbank", "item-h=\"60\" elem-by-row=\"3\""));
    auto& view = doc.Get<SmartFilledBank>();
    PacksController& packs = browser.controller->GetPacksController();
    view.SetController(&packs);
    packs.AttachComponent(&view);

    // Upper and lower case make no difference for the name Factory. A protected bank gives no menu
    // at all, not an empty one.
    for (const char* bank : {"Factory", "factory", "FACTORY", "Tonarium Factory"})
        EXPECT_EQ(view.BuildBankMenu(bank), nullptr) << bank;
    // A factory bank other than "Factory" may only be deleted; a user bank also renamed and exported.
    const std::vector<std::pair<std::string, int>> counts = {{"Vintage", 1}, {"Mine", 3}};
    for (const auto& [bank, count] : counts)
    {
        const auto menu = view.BuildBankMenu(bank);
        ASSERT_NE(menu, nullptr) << bank;
        EXPECT_EQ(menu->getNumItems(), count) << bank;
    }

    // A right click on an item never toggles its selection; without a menu nothing at all.
    view.SetMenuShower([](juce::PopupMenu&, juce::Component&, std::function<void(int)>) {});
    for (std::size_t i = 0; i < view.GetShownCount(); ++i)
    {
        EditableButton& item = *view.GetItem(i);
        // Set as the button would have done on the click. The handler has to take it back, because
        // a right click is no choice of a bank.
        item.SetToggleState(true);
        view.onSmartComponentClicked(&item, Click(item, juce::ModifierKeys::rightButtonModifier));
        EXPECT_FALSE(item.GetToggleState()) << item.GetText();
    }
    // Checked in the controller too: resetting the buttons is not enough if the selection had gone
    // through.
    EXPECT_TRUE(packs.GetSelectedValues().empty());

    // Export emits the bank's name.
    SolvaneTest::SignalLog log;
    // The menu result is applied directly, without a menu, and the view only sends the signal with
    // the bank's name.
    log.Watch(view, "ExportPack");
    view.ApplyBankMenuResult("Mine", SmartFilledBank::kExportId, "item");
    EXPECT_EQ(log.Take(), std::vector<std::string>{"ExportPack(Mine)"});
    packs.DetachComponents();
}

TEST(BankFilterView, RefusedRenamesChangeNothingAndAValidOneMovesTheBank)
{
    SeededBrowser browser;
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledbank", "item-h=\"60\" elem-by-row=\"3\""));
    auto& view = doc.Get<SmartFilledBank>();
    PacksController& packs = browser.controller->GetPacksController();
    view.SetController(&packs);
    packs.AttachComponent(&view);
    view.InitAfterAllGUILoaded();
    // Keeps the rename dialog from being shown. It exists all the same and can be filled in and
    // confirmed by the test.
    view.SetDialogShower([](OkCancelDialog&) {});
    // Takes the whole way a user would: choose rename in the menu, type the name into the dialog's
    // first field and press OK.
    const auto rename = [&](const std::string& to) {
        view.ApplyBankMenuResult("Mine", SmartFilledBank::kRenameId, "item");
        OkCancelDialog* dialog = view.GetRenameDialog();
        EXPECT_NE(dialog, nullptr);
        dialog->GetTextEditor(0)->setText(juce::String::fromUTF8(to.c_str()), false);
        dialog->buttonClicked(dialog->GetOkButton());
    };

    // The state on disk and in the database before any attempt. Every refused name must leave both
    // exactly like this.
    const auto files = browser.rig.Files();
    const auto rows = browser.rig.Rows();
    // Onto another bank (the folder is there), or "Factory" in another case.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Other", ""},
        {"factory", "This bank name is not allowed."},
    };
    for (const auto& [to, message] : refused)
    {
        // Clears the popup, so that the title left by the previous name cannot pass for the answer
        // to this one.
        doc.Popup().Reset();
        rename(to);
        EXPECT_EQ(doc.Popup().GetTitle(), "Operation canceled") << to;
        if (!message.empty())
            EXPECT_EQ(doc.Popup().GetMessage(), message) << to;
        else
            EXPECT_FALSE(doc.Popup().GetMessage().empty()) << to;
        EXPECT_EQ(browser.rig.Files(), files) << to;
        EXPECT_EQ(browser.rig.Rows(), rows) << to;
    }
    // Names that are not a single folder name: one would reach into a subfolder, the other means
    // the parent folder. Only the files and rows are compared here, not the message.
    for (const char* to : {"a/b", ".."})
    {
        rename(to);
        EXPECT_EQ(browser.rig.Files(), files) << to;
        EXPECT_EQ(browser.rig.Rows(), rows) << to;
    }

    rename("Renamed");
    const fs::path user = fs::path(browser.rig.root) / "Solvane V3" / "User";
    // The folder moves with its contents, and the old one is gone rather than left behind empty.
    EXPECT_TRUE(fs::exists(user / "Renamed" / "Mine One"));
    EXPECT_FALSE(fs::exists(user / "Mine"));
    // The controller is about to be replaced, so the view must let go of this filter first.
    packs.DetachComponents();
    // Read back by a controller made again.
    browser.Make();
    const std::vector<std::string> banks = browser.controller->GetPackNames(1);
    // The new controller knows only what is stored, so finding the name here shows that the rename
    // lasts beyond the running browser.
    EXPECT_NE(std::find(banks.begin(), banks.end(), "Renamed"), banks.end());
    EXPECT_EQ(std::find(banks.begin(), banks.end(), "Mine"), banks.end());
}

// Each type holds a view of its own with its sub-types; choosing one there filters the results
// like any other selection.
TEST(TypesFilterView, ATypeShowsItsSubtypesAndASubtypeNarrowsTheResults)
{
    SeededBrowser browser;
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledtypes", "item-h=\"120\" elem-by-row=\"3\" display-title-out-of-element=\"1\" "
                                              "title-bounds=\"0,0,100,24\""));
    auto& view = doc.Get<SmartFilledTypes>();
    FilterTypesController& types = browser.controller->GetTypesController();
    view.SetController(&types);
    types.AttachComponent(&view);
    view.InitAfterAllGUILoaded();
    view.LayoutChildren();

    // The inner view is found by the name of its type.
    SmartFilledComponent* keys = view.GetSubFilter("Keys");
    ASSERT_NE(keys, nullptr);
    // The inner view is bound to the one controller for sub-types, not to the types controller of
    // the view around it.
    EXPECT_EQ(keys->GetController(), &browser.controller->GetSubtypesController());
    // The folder also has Sub Bass and Brass Lead. They belong to other types and must not turn up
    // under Keys.
    ASSERT_EQ(keys->GetShownCount(), 1u);
    EXPECT_EQ(keys->GetItem(0)->GetText(), "Electric Piano");
    EditableButton& piano = *keys->GetItem(0);
    piano.SetToggleState(true);
    keys->onSmartComponentClicked(&piano, Click(piano));
    // Both Keys presets are Electric Piano, so the sub-type finds one in each origin.
    EXPECT_EQ(browser.ResultNames(), (std::vector<std::string>{"Glass", "Other One"}));
    // The inner views are attached to a controller of their own, so detaching the types alone
    // would not release them.
    browser.controller->GetSubtypesController().DetachComponents();
    types.DetachComponents();
}

// The host closes the editor while the browser stays: the next refilter must not reach the view.
TEST(BoundFilterView, ADestroyedViewLeavesItsController)
{
    // Declared outside the inner block, so the browser outlives the document and its view.
    SeededBrowser browser;
    PacksController& packs = browser.controller->GetPacksController();
    {
        BoundDocument doc;
        ASSERT_TRUE(doc.Build("smartfilledbank", "item-h=\"60\""));
        auto& view = doc.Get<SmartFilledBank>();
        view.SetController(&packs);
        packs.AttachComponent(&view);
        ASSERT_EQ(packs.GetViews().size(), 1u);
    }
    // No DetachComponents was called: the view took itself off the list as it was destroyed.
    EXPECT_TRUE(packs.GetViews().empty());
    // These calls go through the filters' views. A pointer left in the list would be used here,
    // after its view is gone.
    browser.controller->Refilter(true);
    browser.controller->RefreshResults(true, true);
    EXPECT_EQ(browser.ResultNames().size(), 5u);
}

// And the other way round: the browser lets go of its views (its page is hidden) before it goes,
// and a view it let go of no longer reaches it.
TEST(BoundFilterView, DetachingUnbindsTheViews)
{
    BoundDocument doc;
    ASSERT_TRUE(doc.Build("smartfilledcomponent", "item-h=\"30\""));
    auto& view = doc.Get<SmartFilledComponent>();
    {
        // The other lifetime: this controller ends with the block and the view lives on.
        RecordingController controller;
        controller.SetValues({"A"});
        view.SetController(&controller);
        controller.AttachComponent(&view);
        controller.DetachComponents();
    }
    // Detaching works in both directions: it empties the controller's list and also clears the
    // view's pointer back to it.
    EXPECT_EQ(view.GetController(), nullptr);
    // The names stay, because the view keeps its own copy and can go on showing them without a
    // controller.
    EXPECT_EQ(view.GetAllNames(), std::vector<std::string>{"A"});
}

TEST(FilterItemFrame, RadiusIsLimitedByTheSmallerHalf)
{
    // The corner is cut to half the shorter side and then loses half a pixel: 40 by 20 with 30
    // gives 10 - 0.5 = 9.5, and the same turned on its side. A corner of 4 fits and gives 3.5. At
    // 0 the result stays 0 and does not become -0.5.
    const std::vector<std::tuple<float, float, float, float>> cases = {
        {40.0f, 20.0f, 30.0f, 9.5f}, {20.0f, 40.0f, 30.0f, 9.5f}, {40.0f, 20.0f, 4.0f, 3.5f}, {40.0f, 20.0f, 0.0f, 0.0f}};
    for (const auto& [w, h, corner, radius] : cases)
        EXPECT_FLOAT_EQ(FilterItem::FrameRadius(w, h, corner), radius) << w << "x" << h << " corner " << corner;
}

// The bank filter says why a rename was refused, rather than dropping the browser's answer.
TEST(BankFilterView, RenameOntoAnExistingBankSaysSo)
{
    // Asks the controller directly, without view or dialog, so the text is checked where it
    // arises.
    SeededBrowser browser;
    PacksController& packs = browser.controller->GetPacksController();
    const auto rows = browser.rig.Rows();
    std::string message;
    EXPECT_FALSE(packs.RenamePack("Mine", "Other", &message));
    EXPECT_EQ(message, "This bank already exists.");
    // The target exists as well, but Factory may not be renamed in any spelling. The rows are
    // compared once after both attempts.
    EXPECT_FALSE(packs.RenamePack("FACTORY", "Other", &message));
    EXPECT_EQ(browser.rig.Rows(), rows);
}
