// The modulation matrix manager built from small documents over fake parameters: a 4 x 10
// matrix of amount cells (100-139, neutral 0.5) and activated cells (200-239), source buttons
// s0-s3 with amount knobs a0-a3, destination sliders d0-d9 with select buttons t0-t9, and the
// recorders r (FocusedSrc), q (HoveredDest) and, when asked, SrcAssignedToCurrentDst into r.
#include "InstrumentActionsSupport.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include "vezivarozedora/src/DeclarativeUI/SignalSlotRecord.h"
#include "vezivarozedora/src/actions/ModulationManager.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// After gtest and JUCE: it brings Xlib, whose macros would break their headers.
#include "XTestPointer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest::IA;
using SolvaneTest::MessageOf;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
constexpr int kS = 4;
constexpr int kD = 10;
constexpr int32_t kSrcParam = 10;
constexpr int32_t kDestParam = 11;
constexpr int32_t kAmountBase = 100;
constexpr int32_t kActivatedBase = 200;
constexpr int32_t kScBase = 400;
constexpr int32_t kScAmountBase = 500;
constexpr uint32_t kAssigned = 0xFFE07020u;
constexpr uint32_t kDefault = 0xFF404850u;

std::string Name(int32_t id)
{
    return "P" + std::to_string(id);
}

std::string Attr(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + value + "\"";
}

struct Options
{
    std::string managerAttributes = Attr("hover-on-src", "1") + Attr("allow-rm-popup", "1") +
                                    Attr("src-color-assigned", "FFE07020") + Attr("src-color-default", "FF404850");
    bool destParam = true;
    bool activated = true;
    bool sidechain = false;
    int srcValues = kS + 1;
    std::string extraChildren;
    std::string extraComponents;
    std::string extraActions;
};

struct Matrix : Rig
{
    explicit Matrix(const Options& options = Options())
    {
        Param(kSrcParam, "CurSrc", 0.0f, options.srcValues).mValueNames = {"None", "LFO 1", "LFO 2", "Env 1", "Env 2"};
        generator.mParams[kSrcParam].mEchoToView = true;
        Param(kDestParam, "CurDest", 0.0f, kD + 1).mEchoToView = true;
        for (int i = 0; i < kS * kD; ++i)
        {
            Param(kAmountBase + i, Name(kAmountBase + i), 0.5f);
            Param(kActivatedBase + i, Name(kActivatedBase + i), 1.0f);
            Param(kScBase + i, Name(kScBase + i), 0.0f, kS + 1);
            Param(kScAmountBase + i, Name(kScAmountBase + i), 0.5f);
        }
        for (int d = 0; d < kD; ++d)
            Param(300 + d, Name(300 + d), 0.3f);

        std::string components;
        for (int s = 0; s < kS; ++s)
        {
            const std::string x = std::to_string(10 + 60 * s);
            components += "<buttoncontrolled title=\"s" + std::to_string(s) + "\" x=\"" + x +
                          "\" y=\"20\" w=\"50\" h=\"20\" param=\"CurSrc\" bg-color=\"FF202020\" text=\"S" +
                          std::to_string(s) + "\" text-color=\"FFFFFFFF\"/>";
            components += "<softknob title=\"a" + std::to_string(s) + "\" x=\"" + x +
                          "\" y=\"45\" w=\"40\" h=\"40\" param=\"" + Name(kAmountBase + s) +
                          "\" bg-color=\"FF2C323C\" fg-color=\"FF36C2BE\"/>";
            if (options.sidechain)
                components += "<softknob title=\"sc" + std::to_string(s) + "\" x=\"" + x +
                              "\" y=\"90\" w=\"20\" h=\"20\" param=\"" + Name(kScBase + s) + "\"/>" +
                              "<softknob title=\"ka" + std::to_string(s) + "\" x=\"" + std::to_string(30 + 60 * s) +
                              "\" y=\"90\" w=\"20\" h=\"20\" param=\"" + Name(kScAmountBase + s) + "\"/>";
        }
        for (int d = 0; d < kD; ++d)
        {
            const std::string x = std::to_string(10 + 38 * d);
            components += "<softbar title=\"d" + std::to_string(d) + "\" type=\"modfader\" x=\"" + x +
                          "\" y=\"120\" w=\"24\" h=\"60\" param=\"" + Name(300 + d) +
                          "\" bg-color=\"FF2C323C\" fg-color=\"FF36C2BE\" fader-size=\"6\">"
                          "<multiple_params param=\"" +
                          Name(kAmountBase + d * kS) + "\" title=\"mod-amount\"/></softbar>";
            components += "<buttoncontrolled title=\"t" + std::to_string(d) + "\" x=\"" + x +
                          "\" y=\"185\" w=\"30\" h=\"12\" param=\"CurDest\" bg-color=\"FF303030\"/>";
        }
        components += options.extraComponents;

        std::string manager = "<modulationmanager title=\"mm\"" + options.managerAttributes + ">";
        manager += "<multiple_params param=\"" + Name(kAmountBase) + "\" title=\"first-amount\"/>"
                   "<multiple_params param=\"CurSrc\" title=\"current-mod-src\"/>";
        if (options.destParam)
            manager += "<multiple_params param=\"CurDest\" title=\"current-mod-dest\"/>";
        if (options.activated)
            manager += "<multiple_params param=\"" + Name(kActivatedBase) + "\" title=\"first-activated\"/>";
        if (options.sidechain)
            manager += "<multiple_params param=\"" + Name(kScBase) + "\" title=\"first-sidechain\"/>"
                       "<multiple_params param=\"" + Name(kScAmountBase) + "\" title=\"first-sidechain-amount\"/>";
        for (int s = 0; s < kS; ++s)
            manager += "<src title=\"s" + std::to_string(s) + "\" amount=\"a" + std::to_string(s) + "\"" +
                       (options.sidechain ? Attr("sidechain", "sc" + std::to_string(s)) +
                                                Attr("sc-amount", "ka" + std::to_string(s))
                                          : std::string()) +
                       " group=\"1\"/>";
        for (int d = 0; d < kD; ++d)
            manager += "<dest title=\"d" + std::to_string(d) + "\" select=\"t" + std::to_string(d) + "\" group=\"2\"/>";
        manager += options.extraChildren + "</modulationmanager>";
        manager += "<connect title=\"c1\" src=\"mm\" signal=\"FocusedSrc\" dest=\"r\" slot=\"Int\"/>"
                   "<connect title=\"c2\" src=\"mm\" signal=\"HoveredDest\" dest=\"q\" slot=\"Int\"/>" +
                   options.extraActions;
        mActions = manager;
        mComponents = components;
    }

    bool Build() { return Rig::Build(mActions, mComponents); }
    ModulationManager& Manager() { return *As<ModulationManager>("mm"); }
    template <typename T = DUI::SmartComponent>
    T* Widget(const std::string& name)
    {
        return dynamic_cast<T*>(builder.GetComponent(name));
    }
    // The parameter a widget's binding at position shows.
    int32_t Shown(const std::string& widget, int position)
    {
        return dynamic_cast<DUI::IViewControlled*>(builder.GetComponent(widget))->GetParamIdFromIdx(position);
    }
    int AmountPosition(int d) { return Widget<WithModulationDisplay>("d" + std::to_string(d))->GetAmountParamPosition(); }
    // Whether every destination slider shows source s's amount cell in assign mode.
    bool ShowsSourceOnEveryDest(int s)
    {
        for (int d = 0; d < kD; ++d)
        {
            auto* slider = Widget<WithModulationDisplay>("d" + std::to_string(d));
            if (Shown("d" + std::to_string(d), AmountPosition(d)) != kAmountBase + d * kS + s || !slider->IsAssignMode())
                return false;
        }
        return true;
    }
    // Whether every amount knob shows its source's cell of destination d.
    bool KnobsShowDest(int d)
    {
        for (int s = 0; s < kS; ++s)
            if (Shown("a" + std::to_string(s), 0) != kAmountBase + d * kS + s)
                return false;
        return true;
    }
    uint32_t Colour(int s) { return Widget<Button>("s" + std::to_string(s))->GetBackgroundColourOff().getARGB(); }
    // A parameter change from outside, told to the manager and to the buttons bound to it.
    void Set(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        for (auto& [name, widget] : builder.mContext.mComponents)
            if (auto* button = dynamic_cast<ButtonControlled*>(widget); button != nullptr && button->GetParamIdFromIdx(0) == id)
                button->UpdateViewFromModel(id);
        Manager().UpdateViewFromModel(id);
    }
    template <DUI::SignalType K, typename... Args>
    bool Call(const std::string& slot, Args... args)
    {
        return CallSlot<K>(Action("mm"), slot, args...);
    }

    std::string mActions;
    std::string mComponents;
};

// The texts and ids of a menu, in order ("-" a separator, "#" a header, "(x)" a disabled item).
std::vector<std::string> Items(const juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            items.push_back("-");
        else if (item.isSectionHeader)
            items.push_back("#" + item.text.toStdString());
        else
            items.push_back(std::to_string(item.itemID) + (item.isEnabled ? " " : " (x)") + item.text.toStdString());
    }
    return items;
}
}

// Cell ids are destination-major; a change slot decodes the id back into (source,
// destination) and ignores one past the block.
TEST(ModulationManagerModel, CellIdsAreDestinationMajorAndDecodeBack)
{
    Options options;
    options.managerAttributes += Attr("signal-assigned-to-dst", "1");
    options.extraActions = "<connect title=\"c3\" src=\"mm\" signal=\"SrcAssignedToCurrentDst\" dest=\"r\" slot=\"IntInt\"/>";
    Matrix rig(options);
    ASSERT_TRUE(rig.Build()) << rig.Error();
    ModulationManager& mm = rig.Manager();

    struct Cell
    {
        int32_t base;
        std::size_t s, d;
        int32_t id;
    };
    for (const Cell& c : {Cell{kAmountBase, 2, 3, kAmountBase + 14}, Cell{kAmountBase, 0, 0, kAmountBase},
                          Cell{kAmountBase, 3, 9, kAmountBase + 39}, Cell{kActivatedBase, 1, 2, kActivatedBase + 9},
                          Cell{kAmountBase, 4, 0, -1}, Cell{kAmountBase, 0, 10, -1}, Cell{-1, 0, 0, -1}})
        EXPECT_EQ(mm.GetMatrixParamId(c.base, c.s, c.d), c.id) << c.s << "," << c.d;

    // Destination 9 on display: a change of base + 39 is source 3's cell of it.
    rig.Set(kDestParam, 1.0f);
    ASSERT_EQ(mm.GetCurrentDest(), 9);
    rig.Take();
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase + 39, 0.8f));
    EXPECT_EQ(rig.Take(), (Calls{"r.IntInt(1,3)"}));
    EXPECT_EQ(rig.Colour(3), kAssigned);
    EXPECT_EQ(rig.Colour(2), kDefault);
    // One past the block, and below it: nothing.
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase + 40, 0.8f));
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase - 1, 0.8f));
    EXPECT_EQ(rig.Take(), Calls{});
    // Back to neutral: unassigned again.
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase + 39, 0.5f));
    EXPECT_EQ(rig.Take(), (Calls{"r.IntInt(0,3)"}));
    EXPECT_EQ(rig.Colour(3), kDefault);
    // Another destination's cell only recolours.
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase + 5, 0.9f));
    EXPECT_EQ(rig.Take(), Calls{});
    EXPECT_EQ(rig.Colour(1), kAssigned);
}

// Destination records: a title naming two widgets gives two records of one index, selects
// pair with them in order and a select left over gives a record with a select button only.
TEST(ModulationManagerModel, DestTitlesAndSelectsMakeRecords)
{
    Options options;
    options.extraComponents = "<softbar title=\"x0\" type=\"modfader\" fader-size=\"6\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"P300\">"
                              "<multiple_params param=\"P100\" title=\"mod-amount\"/></softbar>"
                              "<softbar title=\"x1\" type=\"modfader\" fader-size=\"6\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"P301\">"
                              "<multiple_params param=\"P100\" title=\"mod-amount\"/></softbar>"
                              "<button title=\"b0\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/><button title=\"b1\" x=\"0\" y=\"0\" "
                              "w=\"5\" h=\"5\"/><button title=\"b2\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
    Matrix rig(options);
    // Replace the ten destinations by one made of two widgets and three selects, and nine plain ones.
    const std::string first = "<dest title=\"d0\" select=\"t0\" group=\"2\"/>";
    rig.mActions.replace(rig.mActions.find(first), first.size(),
                         "<dest title=\"x0;x1\" select=\"b0\" select=\"b1\" select=\"b2\" only-one-src=\"1\" group=\"0,3\"/>");
    ASSERT_TRUE(rig.Build()) << rig.Error();
    const std::vector<ModulationDest>& dests = rig.Manager().GetDests();
    ASSERT_EQ(dests.size(), 12u);
    const DUI::SmartComponent* x0 = rig.Widget("x0");
    const DUI::SmartComponent* x1 = rig.Widget("x1");
    EXPECT_EQ(dests[0].mComponent, x0);
    EXPECT_EQ(dests[0].mSelect, rig.Widget("b0"));
    EXPECT_EQ(dests[1].mComponent, x1);
    EXPECT_EQ(dests[1].mSelect, rig.Widget("b1"));
    EXPECT_EQ(dests[2].mComponent, nullptr);
    EXPECT_EQ(dests[2].mDest, nullptr);
    EXPECT_EQ(dests[2].mSelect, rig.Widget("b2"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dests[static_cast<std::size_t>(i)].mIndex, 0u);
    EXPECT_TRUE(dests[0].mOnlyOneSrc && dests[1].mOnlyOneSrc);
    EXPECT_FALSE(dests[2].mOnlyOneSrc);
    EXPECT_EQ(dests[1].mGroups, (std::array<int, 3>{0, 3, 0}));
    EXPECT_EQ(dests[2].mGroups, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(dests[3].mIndex, 1u);
    EXPECT_EQ(dests[11].mIndex, 9u);
}

TEST(ModulationManagerModel, DocumentErrorsAreReported)
{
    struct Case
    {
        const char* label;
        std::function<void(Options&)> change;
        std::string error;
    };
    const auto replaceIn = [](std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    const std::vector<Case> cases = {
        {"S values instead of S + 1", [](Options& o) { o.srcValues = kS; },
         "mm: modulationmanager has 4 sources, but the param for current mod source has 4 discrete values. It should "
         "have 5 values. (counting the value 0 for no src)"},
        {"transparent white", [](Options& o) { o.managerAttributes = Attr("src-color-default", "00FFFFFF"); },
         "Cannot use transparentwhite colour for attribute src-color-default on component modulationmanageras it is "
         "the default value"},
        {"four groups", [](Options& o) { o.extraChildren = "<dest title=\"d0\" group=\"1,2,3,4\"/>"; },
         "mm: dests are currently limited to 3 groups maximum."},
        {"unknown dest widget", [](Options& o) { o.extraChildren = "<dest title=\"zz\"/>"; },
         "mm: Component zz not found."},
        {"dest without modulation display", [](Options& o) { o.extraChildren = "<dest title=\"a0\"/>"; },
         "mm: Component a0 doesn't have a parameter for modulation amount."},
        {"src not a buttoncontrolled", [](Options& o) { o.extraChildren = "<src title=\"a0\"/>"; },
         "mm: src: Component a0 not a buttoncontrolled."},
        {"src amount not found", [](Options& o) { o.extraChildren = "<src amount=\"zz\"/>"; },
         "mm: Amount Component zz not found."},
        {"misc not found", [](Options& o) { o.extraChildren = "<misc title=\"zz\" group=\"1\"/>"; },
         "mm: misc: Component zz not found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Options options;
        c.change(options);
        Matrix rig(options);
        EXPECT_FALSE(rig.Build());
        EXPECT_EQ(rig.Error(), c.error);
    }

    // Fewer than two parameters, and a source button on the wrong parameter.
    Matrix one;
    replaceIn(one.mActions, "<multiple_params param=\"CurSrc\" title=\"current-mod-src\"/>", "");
    replaceIn(one.mActions, "<multiple_params param=\"CurDest\" title=\"current-mod-dest\"/>", "");
    replaceIn(one.mActions, "<multiple_params param=\"P200\" title=\"first-activated\"/>", "");
    EXPECT_FALSE(one.Build());
    EXPECT_EQ(one.Error(), "mm: ModulationManager requires at least 2 parameters: first mod amount and current mod src");
    Matrix noSource;
    replaceIn(noSource.mActions, "<multiple_params param=\"CurSrc\" title=\"current-mod-src\"/>", "");
    EXPECT_FALSE(noSource.Build());
    EXPECT_EQ(noSource.Error(), "mm: Missing required parameter .");
    Matrix wrongButton;
    replaceIn(wrongButton.mComponents, "title=\"s2\" x=\"130\" y=\"20\" w=\"50\" h=\"20\" param=\"CurSrc\"",
              "title=\"s2\" x=\"130\" y=\"20\" w=\"50\" h=\"20\" param=\"CurDest\"");
    EXPECT_FALSE(wrongButton.Build());
    EXPECT_EQ(wrongButton.Error(),
              "mm: src 2: component s2 should be a buttoncontrolled connected to the current-mod-src param.");
}

// Selecting a source shows it on every destination and clears the destination; selecting a
// destination clears the source and points every source's knob at it.
TEST(ModulationManagerBehaviour, SourceAndDestinationAreExclusive)
{
    Matrix rig;
    ASSERT_TRUE(rig.Build()) << rig.Error();
    ModulationManager& mm = rig.Manager();
    EXPECT_EQ(mm.GetCurrentSrc(), -1);
    EXPECT_EQ(mm.GetCurrentDest(), -1);
    // Source buttons switch on at their own step of the source parameter.
    EXPECT_FLOAT_EQ(rig.Widget<ButtonControlled>("s2")->GetOnValue(), 0.75f);
    EXPECT_FLOAT_EQ(rig.Widget<ButtonControlled>("t3")->GetOnValue(), 0.4f);
    rig.Take();

    rig.Set(kDestParam, 0.4f); // destination 3
    EXPECT_EQ(mm.GetCurrentDest(), 3);
    EXPECT_TRUE(rig.KnobsShowDest(3));
    rig.generator.Take();
    rig.Take();

    rig.Set(kSrcParam, 0.75f); // source 2
    EXPECT_EQ(mm.GetCurrentSrc(), 2);
    EXPECT_EQ(mm.GetCurrentDest(), -1);
    EXPECT_TRUE(rig.ShowsSourceOnEveryDest(2));
    EXPECT_EQ(rig.Writes(), (Calls{"set 11 0 1"}));
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)", "r.Int(3)"}));

    rig.Set(kDestParam, 0.6f); // destination 5
    EXPECT_EQ(mm.GetCurrentDest(), 5);
    EXPECT_EQ(mm.GetCurrentSrc(), -1);
    EXPECT_TRUE(rig.KnobsShowDest(5));
    EXPECT_EQ(rig.Writes(), (Calls{"set 10 0 1"}));
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)", "r.Int(0)"}));
    // No source: the sliders leave assign mode.
    EXPECT_FALSE(rig.Widget<WithModulationDisplay>("d0")->IsAssignMode());

    // "UnselectModSrc" and "NotifyFocusedSrc".
    rig.Set(kSrcParam, 0.25f);
    rig.Take();
    ASSERT_TRUE(rig.Call<DUI::e_void_void>("NotifyFocusedSrc"));
    EXPECT_EQ(rig.Take(), (Calls{"r.Int(1)"}));
    rig.generator.Take();
    ASSERT_TRUE(rig.Call<DUI::e_void_void>("UnselectModSrc"));
    EXPECT_EQ(rig.Writes(), (Calls{"set 10 0 1"}));
    EXPECT_EQ(mm.GetCurrentSrc(), -1);
}

// Colours follow whether each source modulates the destination on display; with only the
// default colour given, an assigned source is painted transparent white.
TEST(ModulationManagerBehaviour, SourceButtonsAreColouredByAssignment)
{
    struct Case
    {
        const char* label;
        std::string attributes;
        uint32_t assigned;
        uint32_t unassigned;
    };
    for (const Case& c : {Case{"both colours", Options().managerAttributes, kAssigned, kDefault},
                          Case{"default only", Attr("src-color-default", "FF404850"), 0x00FFFFFFu, kDefault}})
    {
        SCOPED_TRACE(c.label);
        Options options;
        options.managerAttributes = c.attributes;
        Matrix rig(options);
        ASSERT_TRUE(rig.Build()) << rig.Error();
        rig.generator.mParams[kAmountBase + 6 * kS + 1].mValue = 0.9f; // source 1 on destination 6
        rig.generator.mParams[kAmountBase + 6 * kS + 3].mValue = 0.1f; // source 3 on destination 6
        rig.Set(kDestParam, 0.7f);
        EXPECT_EQ(rig.Colour(0), c.unassigned);
        EXPECT_EQ(rig.Colour(1), c.assigned);
        EXPECT_EQ(rig.Colour(2), c.unassigned);
        EXPECT_EQ(rig.Colour(3), c.assigned);
        rig.Set(kDestParam, 0.0f);
        for (int s = 0; s < kS; ++s)
            EXPECT_EQ(rig.Colour(s), c.unassigned);
    }
    // Without colours the buttons keep their own.
    Options none;
    none.managerAttributes = "";
    Matrix plain(none);
    ASSERT_TRUE(plain.Build()) << plain.Error();
    const uint32_t own = plain.Colour(1);
    plain.generator.mParams[kAmountBase + 6 * kS + 1].mValue = 0.9f;
    plain.Set(kDestParam, 0.7f);
    EXPECT_EQ(plain.Colour(1), own);
}

// Assigned signals count a source that reaches the destination through another source's
// sidechain whose amount is not zero.
TEST(ModulationManagerBehaviour, AssignedSignalsFollowSidechains)
{
    Options options;
    options.sidechain = true;
    options.managerAttributes += Attr("signal-assigned-to-dst", "1");
    options.extraActions = "<connect title=\"c3\" src=\"mm\" signal=\"SrcAssignedToCurrentDst\" dest=\"r\" slot=\"IntInt\"/>";
    Matrix rig(options);
    // Scaled to -1 .. 1: the normalized centre is plain zero.
    for (int i = 0; i < kS * kD; ++i)
        rig.generator.mParams[kScAmountBase + i].mMapping = Velmora::MappingTools::MappingDescriptor(-1.0f, 1.0f, 1, 0.0f);
    ASSERT_TRUE(rig.Build()) << rig.Error();
    const int d = 2;
    rig.generator.mParams[kAmountBase + d * kS + 0].mValue = 0.7f;  // source 0 direct
    rig.generator.mParams[kScBase + d * kS + 1].mValue = 0.8f;      // source 1's sidechain is source 3 (index 4)
    rig.generator.mParams[kScAmountBase + d * kS + 1].mValue = 0.9f; // with an amount
    rig.generator.mParams[kScBase + d * kS + 2].mValue = 0.4f;      // source 2's sidechain is source 1 (index 2)
    rig.Take();
    rig.Set(kDestParam, 0.3f);
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)", "r.IntInt(1,0)", "r.IntInt(0,1)", "r.IntInt(0,2)", "r.IntInt(1,3)"}));
    // The knobs of the sidechain and its amount follow the destination too.
    EXPECT_EQ(rig.Shown("sc1", 0), kScBase + d * kS + 1);
    EXPECT_EQ(rig.Shown("ka1", 0), kScAmountBase + d * kS + 1);
    // A sidechain-amount change on the destination on display re-evaluates every source.
    rig.generator.mParams[kScAmountBase + d * kS + 2].mValue = 0.2f;
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcSCAmountChanged", kScAmountBase + d * kS + 2, 0.2f));
    EXPECT_EQ(rig.Take(), (Calls{"r.IntInt(1,0)", "r.IntInt(1,1)", "r.IntInt(0,2)", "r.IntInt(1,3)"}));
}

// The remove menu of a destination: a disabled "No modulation assigned" with nothing to
// remove; a header and one item per assigned source, with "Remove All" from two on. A choice
// puts those cells back in one undo step and shows the destination again.
TEST(ModulationManagerBehaviour, RemoveMenuListsAndRemovesAssignedSources)
{
    Matrix rig;
    ASSERT_TRUE(rig.Build()) << rig.Error();
    ModulationManager& mm = rig.Manager();
    std::vector<std::string> shown;
    int answer = 0;
    mm.SetMenuShower([&](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done) {
        shown = Items(menu);
        EXPECT_EQ(target, rig.Widget("t4"));
        done(answer);
    });
    const ModulationDest* record = nullptr;
    for (const ModulationDest& dest : mm.GetDests())
        if (dest.mIndex == 4)
            record = &dest;
    ASSERT_NE(record, nullptr);

    mm.OpenRemovePopup(*record);
    EXPECT_EQ(shown, (std::vector<std::string>{"1 (x)No modulation assigned"}));
    EXPECT_EQ(mm.GetCurrentDest(), 4);

    const int32_t cell1 = kAmountBase + 4 * kS + 1;
    const int32_t cell3 = kAmountBase + 4 * kS + 3;
    rig.generator.mParams[cell1].mValue = 0.9f;
    mm.OpenRemovePopup(*record);
    EXPECT_EQ(shown, (std::vector<std::string>{"#Modulators", "1 Remove LFO 2"}));
    rig.generator.mParams[cell3].mValue = 0.2f;
    rig.generator.mParams[kActivatedBase + 4 * kS + 3].mValue = 0.0f;
    mm.OpenRemovePopup(*record);
    EXPECT_EQ(shown, (std::vector<std::string>{"#Modulators", "1 Remove LFO 2", "2 Remove Env 2", "-", "3 Remove All"}));

    // Dismissed: nothing changes.
    rig.generator.Take();
    rig.Take();
    mm.OpenRemovePopup(*record);
    EXPECT_EQ(rig.Writes(), (Calls{"set 11 0.5 1"}));
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)"}));

    // "Remove Env 2": source 3's amount back to neutral, its activated cell on, in one step.
    answer = 2;
    mm.OpenRemovePopup(*record);
    EXPECT_EQ(rig.Writes(), (Calls{"set 11 0.5 1", "set " + std::to_string(cell3) + " 0.5 0",
                                   "set " + std::to_string(kActivatedBase + 4 * kS + 3) + " 1 0"}));
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)", "begin Remove modulation 1", "end 0", "q.Int(0)"}));
    EXPECT_FLOAT_EQ(rig.generator.mParams[cell1].mValue, 0.9f);
    EXPECT_EQ(rig.Colour(3), kDefault);
    EXPECT_EQ(rig.Colour(1), kAssigned);

    // "Remove All" with two assigned again.
    rig.generator.mParams[cell3].mValue = 0.2f;
    answer = 3;
    mm.OpenRemovePopup(*record);
    EXPECT_FLOAT_EQ(rig.generator.mParams[cell1].mValue, 0.5f);
    EXPECT_FLOAT_EQ(rig.generator.mParams[cell3].mValue, 0.5f);
    for (int s = 0; s < kS; ++s)
        EXPECT_EQ(rig.Colour(s), kDefault);
    // The edits went through gestures.
    Calls gestures;
    for (const std::string& call : rig.generator.Take())
        if (call.rfind("begin " + std::to_string(cell1), 0) == 0 || call.rfind("end " + std::to_string(cell1), 0) == 0)
            gestures.push_back(call);
    EXPECT_EQ(gestures, (Calls{"begin " + std::to_string(cell1), "end " + std::to_string(cell1)}));

    // The menu stays open while the host's message loop runs: the call returns at once, and the
    // choice made later is what removes.
    std::function<void(int)> pending;
    mm.SetMenuShower([&](const juce::PopupMenu& menu, juce::Component*, std::function<void(int)> done) {
        shown = Items(menu);
        pending = std::move(done);
    });
    rig.generator.mParams[cell3].mValue = 0.2f;
    mm.OpenRemovePopup(*record);
    ASSERT_TRUE(pending);
    EXPECT_FLOAT_EQ(rig.generator.mParams[cell3].mValue, 0.2f) << "nothing removed before the choice";
    pending(1);
    EXPECT_FLOAT_EQ(rig.generator.mParams[cell3].mValue, 0.5f);
}

// Widgets deleted while the manager lives are forgotten, also those it gives no hover or click
// behaviour (source buttons without "hover-on-src"); later colouring and re-pointing never
// reach them.
TEST(ModulationManagerBehaviour, DeletedWidgetsAreForgotten)
{
    Options options;
    options.managerAttributes = Attr("src-color-assigned", "FFE07020") + Attr("src-color-default", "FF404850");
    Matrix rig(options);
    ASSERT_TRUE(rig.Build()) << rig.Error();
    ModulationManager& mm = rig.Manager();
    for (const char* text : {"s1", "a0", "d2", "t5"})
    {
        const std::string name = text;
        DUI::SmartComponent* widget = rig.Widget(name);
        ASSERT_NE(widget, nullptr) << name;
        rig.builder.mContext.mComponents.erase(name);
        auto* parent = dynamic_cast<DUI::SmartComponent*>(widget->getParentComponent());
        ASSERT_NE(parent, nullptr) << name;
        parent->RemoveSmartChild(widget);
    }
    EXPECT_EQ(mm.GetSrcs().size(), static_cast<std::size_t>(kS - 1));
    EXPECT_EQ(mm.GetSrcs()[0].mAmount, nullptr);
    EXPECT_EQ(mm.GetDests().size(), static_cast<std::size_t>(kD - 2));
    rig.generator.mParams[kAmountBase + 4 * kS + 1].mValue = 0.9f;
    rig.generator.mParams[kAmountBase + 4 * kS + 2].mValue = 0.9f;
    rig.Set(kDestParam, 0.5f); // destination 4
    EXPECT_EQ(rig.Colour(2), kAssigned);
    EXPECT_EQ(rig.Shown("a2", 0), kAmountBase + 4 * kS + 2);
    rig.Set(kSrcParam, 0.5f); // source 1, whose button is gone
    EXPECT_EQ(mm.GetCurrentSrc(), 1);
    EXPECT_EQ(rig.Shown("d3", rig.AmountPosition(3)), kAmountBase + 3 * kS + 1);
    ASSERT_TRUE(rig.Call<DUI::e_void_int_float>("SrcAmountChanged", kAmountBase + 4 * kS + 1, 0.5f));
}

// Group slots fan out to every member of the groups; group signals combine the members' int
// signals; a member deleted later is never reached again.
TEST(ModulationManagerGroups, SlotsAndSignalsReachTheGroupMembers)
{
    EXPECT_EQ(ModulationManager::ReadGroupList("1,2+1", XMLReadContext()), (std::vector<int>{1, 3}));
    EXPECT_EQ(MessageOf([] { ModulationManager::ReadGroupList("1,2#", XMLReadContext()); }),
              "Unknown character in expression 2#");

    Options options;
    options.extraComponents = "<button title=\"m0\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" text=\"-\"/>"
                              "<button title=\"m1\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" text=\"-\"/>";
    options.extraChildren = "<misc title=\"m0\" group=\"7\"/><misc title=\"m1\" group=\"3+4\"/>"
                            "<slot title=\"SrcText\" transfer-to-group=\"1\" slot=\"SetText\" type=\"string\"/>"
                            "<slot title=\"MiscAndDestsText\" transfer-to-group=\"2,7\" slot=\"SetText\" type=\"string\"/>"
                            "<signal title=\"BothOn\" from-group=\"7\" signal=\"ToggleStateChanged\" type=\"int\" "
                            "combine=\"And\"/>";
    options.extraActions = "<connect title=\"c4\" src=\"mm\" signal=\"BothOn\" dest=\"q\" slot=\"Int\"/>";
    Matrix rig(options);
    ASSERT_TRUE(rig.Build()) << rig.Error();
    ModulationManager& mm = rig.Manager();
    EXPECT_EQ(mm.GetInternalDispatcherCount(), 3u);
    EXPECT_EQ(mm.GroupMembers({7}), (std::vector<DUI::SmartComponent*>{rig.Widget("m0"), rig.Widget("m1")}));
    EXPECT_EQ(mm.GroupMembers({2}).size(), static_cast<std::size_t>(kD));

    ASSERT_TRUE(rig.Call<DUI::e_void_string>("SrcText", std::string("src")));
    for (int s = 0; s < kS; ++s)
        EXPECT_EQ(rig.Widget("s" + std::to_string(s))->GetText(), "src");
    ASSERT_TRUE(rig.Call<DUI::e_void_string>("MiscAndDestsText", std::string("x")));
    EXPECT_EQ(rig.Widget("m1")->GetText(), "x");
    EXPECT_EQ(rig.Widget("d9")->GetText(), "x");
    EXPECT_EQ(rig.Widget("s0")->GetText(), "src");

    const auto emit = [&](const std::string& member, int value) {
        DUI::SignalSlotRecord record;
        ASSERT_TRUE(rig.Widget(member)->GetSignal("ToggleStateChanged", record));
        (*boost::any_cast<DUI::SignalOf<DUI::e_void_int>*>(record.mHandle))(value);
    };
    rig.Take();
    emit("m0", 1);
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)"}));
    emit("m1", 1);
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(1)"}));
    emit("m1", 2);
    EXPECT_EQ(rig.Take(), Calls{});
    // The manager's slot of the signal's name re-emits.
    ASSERT_TRUE(rig.Call<DUI::e_void_int>("BothOn", 5));
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(5)"}));

    // m1 goes while the manager lives: later calls reach only m0, and m0 still drives the signal.
    DUI::SmartComponent* m1 = rig.Widget("m1");
    rig.builder.mContext.mComponents.erase("m1");
    auto* parent = dynamic_cast<DUI::SmartComponent*>(m1->getParentComponent());
    ASSERT_NE(parent, nullptr);
    parent->RemoveSmartChild(m1);
    EXPECT_EQ(mm.GroupMembers({7}), (std::vector<DUI::SmartComponent*>{rig.Widget("m0")}));
    ASSERT_TRUE(rig.Call<DUI::e_void_string>("MiscAndDestsText", std::string("y")));
    EXPECT_EQ(rig.Widget("m0")->GetText(), "y");
    emit("m0", 0);
    EXPECT_EQ(rig.Take(), (Calls{"q.Int(0)"}));
}

TEST(ModulationManagerGroups, ChildErrorsAreReported)
{
    struct Case
    {
        const char* label;
        std::string children;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"combine in lower case",
         "<signal title=\"g\" from-group=\"1\" signal=\"ToggleStateChanged\" type=\"int\" combine=\"or\"/>",
         "mm: signal \"combine\" method must be \"Or\" or \"And\"."},
        {"a void signal", "<signal title=\"g\" from-group=\"1\" signal=\"ToggleStateChanged\" type=\"void\" combine=\"Or\"/>",
         "mm: signal \"type\" only supports \"int\"."},
        {"a float slot", "<slot title=\"g\" transfer-to-group=\"1\" slot=\"SetText\" type=\"float\"/>",
         "mm: slot \"type\" must be \"string\", \"int\" or \"void\"."},
        {"no groups", "<slot title=\"g\" slot=\"SetText\" type=\"string\"/>",
         "g: Attribute (transfer-to-group) required not defined"},
        {"an unknown character", "<slot title=\"g\" transfer-to-group=\"1,x\" slot=\"SetText\" type=\"string\"/>",
         "Unknown character in expression x"},
        {"a signal without members",
         "<signal title=\"g\" from-group=\"9\" signal=\"ToggleStateChanged\" type=\"int\" combine=\"Or\"/>",
         "SignalDispatcher mm_internal_dispatcher: slot Or requires a 'nb-generated-slots' attribute"},
        {"a slot the members lack", "<slot title=\"g\" transfer-to-group=\"1\" slot=\"NoSuchSlot\" type=\"void\"/>",
         "The SignalDispatcher mm_internal_dispatcher cannot connect to unknown slot NoSuchSlot for component s0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Options options;
        options.extraChildren = c.children;
        Matrix rig(options);
        EXPECT_FALSE(rig.Build());
        EXPECT_EQ(rig.Error(), c.error);
    }
}

namespace
{
// The matrix page under a window on a server of its own, used through the server's pointer.
class ModulationWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!SolvaneTest::XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
    }
    juce::Point<int> Centre(const std::string& name)
    {
        DUI::SmartComponent* widget = rig->Widget(name);
        return widget->localPointToGlobal(widget->getLocalBounds().getCentre());
    }
    void Snapshot(const std::string& name)
    {
        juce::Image image = rig->root.createComponentSnapshot(rig->root.getLocalBounds());
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // What a click changed reaches every view of the parameter, as the plug-in's parameters do.
    // Twice: the manager's own answer (clearing the other one) reaches the buttons too.
    void Echo()
    {
        for (int pass = 0; pass < 2; ++pass)
            for (const int32_t id : {kSrcParam, kDestParam})
                rig->Set(id, rig->generator.mParams[id].mValue);
    }

    SolvaneTest::XTestPointer pointer;
    std::unique_ptr<Matrix> rig = std::make_unique<Matrix>();
};
}

TEST_F(ModulationWindow, ClicksSelectAndTheHoverPreviewsAfter50ms)
{
    rig->root.setBounds(0, 0, 400, 200);
    rig->root.SetParentSize(400, 200);
    ASSERT_TRUE(rig->Build()) << rig->Error();
    ModulationManager& mm = rig->Manager();
    ASSERT_TRUE(pointer.ShowWindow(rig->root));
    const juce::Point<int> away = rig->root.localPointToGlobal(juce::Point<int>(390, 5));
    pointer.MoveTo(away);
    SolvaneTest::XTestPointer::Pump(100);
    rig->Take();

    // Source 2's button: its amounts on every destination.
    pointer.Click(Centre("s2"));
    Echo();
    EXPECT_EQ(mm.GetCurrentSrc(), 2);
    EXPECT_TRUE(rig->ShowsSourceOnEveryDest(2));
    Calls focused;
    for (const std::string& call : rig->Take())
        if (call.rfind("r.", 0) == 0)
            focused.push_back(call);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), "r.Int(3)");

    // Destination 3's select button: no source, the knobs on destination 3.
    pointer.Click(Centre("t3"));
    Echo();
    EXPECT_EQ(mm.GetCurrentDest(), 3);
    EXPECT_EQ(mm.GetCurrentSrc(), -1);
    EXPECT_TRUE(rig->KnobsShowDest(3));
    focused.clear();
    for (const std::string& call : rig->Take())
        if (call.rfind("r.", 0) == 0)
            focused.push_back(call);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), "r.Int(0)");
    rig->generator.mParams[kAmountBase + 3 * kS + 1].mValue = 0.8f;
    rig->Set(kDestParam, 0.4f);
    Snapshot("ModulationWindowDest3.png");

    // A short pass over source 1's button: no preview, then the current source again.
    rig->Take();
    const double entered = juce::Time::getMillisecondCounterHiRes();
    pointer.MoveTo(Centre("s1"));
    pointer.MoveTo(away);
    const double passed = juce::Time::getMillisecondCounterHiRes() - entered;
    SolvaneTest::XTestPointer::Pump(150);
    Calls calls = rig->Take();
    // A loaded machine can stretch the pass; only a pass shorter than the delay proves it.
    if (passed < 45.0)
    {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Int(2)"), 0) << passed << " ms";
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "r.Int(0)"), calls.end());
    EXPECT_FALSE(rig->Widget<WithModulationDisplay>("d0")->IsAssignMode());

    // Staying: source 1 previewed on every destination; leaving restores.
    pointer.MoveTo(Centre("s1"));
    SolvaneTest::XTestPointer::Pump(150);
    EXPECT_TRUE(rig->ShowsSourceOnEveryDest(1));
    calls = rig->Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "r.Int(2)"), calls.end());
    pointer.MoveTo(away);
    SolvaneTest::XTestPointer::Pump(150);
    calls = rig->Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "r.Int(0)");
    EXPECT_FALSE(rig->Widget<WithModulationDisplay>("d0")->IsAssignMode());

    // A right click on a select button opens the remove menu there.
    std::vector<std::string> shown;
    mm.SetMenuShower([&](const juce::PopupMenu& menu, juce::Component*, std::function<void(int)> done) {
        shown = Items(menu);
        done(0);
    });
    pointer.MoveTo(Centre("t3"));
    pointer.Button(true, 3);
    pointer.Button(false, 3);
    SolvaneTest::XTestPointer::Pump(50);
    EXPECT_EQ(shown, (std::vector<std::string>{"#Modulators", "1 Remove LFO 2"}));
    rig->root.removeFromDesktop();
}
