/*
 * Builds a selector from its layout element, registers it with the mapping manager under its
 * parameter's id, and turns clicks into calls on that manager. A click goes through mouseDown,
 * which may end early or open the menu from BuildMenu; the chosen id then reaches HandleMenuResult
 * later, through a callback. The entry list ties the last two together, since an item's id is its
 * position in that list plus one. In the other direction the manager drives the label, the signals
 * and the defined state, which together with the click state decide whether PaintBorder draws the
 * arrow.
 */
#include "wrapperlib/src/Macros/ParamSelector.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/VColour.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Macros/IMacroPanelView.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <cmath>

namespace Velmora::WrapperLib
{
namespace DUI = VeziVarozedOra::DeclarativeUI;
namespace Utils = DUI::UIBuilderUtils;
using Node = rapidxml::xml_node<char>;

namespace
{
// The position here is also the index into mSignals: the constructor registers by it and
// EmitSignal looks it up, so both arrays must keep the same length and order.
constexpr const char* kSignalNames[5] = {"SetParamDefined", "SetAssociatedMacroDefined", "SetNbDiscretizationSteps",
                                         "SetBipolar", "EnableClick"};

// Reads a slot 0 parameter by name. An unknown name, a parameter without interface or value, and a
// value that is not a float all read 0, so a caller testing for more than 0 takes them as off.
float ReservedValue(ParamMappingMgr& manager, const char* name)
{
    IParamManager& params = manager.GetParamManager();
    const uint32_t id = params.GetSlotParamId(0, name);
    if (id == ParamIds::kNoParam)
        return 0.0f;
    const ParamInterface* param = params.GetParamInterface(id);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr && value->IsFloat() ? value->GetFloat() : 0.0f;
}
}

// An unknown parameter name still gives a working widget, only one that is not registered with the
// manager. Registration happens while the options hold their defaults, so GetMappingIndex still
// answers -1 at that point; Create fills in the real index afterwards.
ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager, const std::string& paramName)
    : SmartComponent(name), mManager(manager), mParamName(paramName)
{
    for (std::size_t i = 0; i < mSignals.size(); ++i)
    {
        mSignals[i] = std::make_unique<IntSignal>();
        RegisterSignal(kSignalNames[i], mSignals[i].get());
    }
    RegisterSlot<DUI::e_void_void>("Reset", [this] { Reset(); });
    if (const int32_t id = FindParam(); id != -1)
        mManager.RegisterSelectorView(0, id, this);
}

// The manager holds a plain pointer to this view, so it has to be dropped before the object goes.
// The call is made even when the constructor found no parameter to register.
ParamSelector::~ParamSelector()
{
    mManager.UnregisterSelectorView(this);
}

// Looked up by name on every call, nothing is cached. The descriptors give an id local to the
// slot, which is then turned into the global one the manager works with.
int32_t ParamSelector::FindParam() const
{
    uint32_t localId = 0;
    if (mParamName.empty() || !mManager.GetParamDescriptors().FindParamIdByName(0, mParamName, localId))
        return -1;
    return static_cast<int32_t>(ParamIds::LocalIdToParamId(0, localId));
}

std::unique_ptr<DUI::SmartComponent> ParamSelector::Create(Node* element, const std::string& componentName,
                                                           ParamMappingMgr& manager, DUI::UIBuilder& builder)
{
    // The cast also yields null for a missing root, so that case throws too.
    if (dynamic_cast<ZirovViewComp*>(builder.GetRootComponent()) == nullptr)
        throw CException("[ParamSelector] RootComponent should be a ZirovViewComp", __FILE__, __LINE__);
    XMLReadContext& context = builder.mContext;
    const DUI::ParametersAttributes parameters =
        DUI::ParametersAttributes::ReadParameterAttributes(element, componentName, context);
    // The style's own name is searched with no style to fall back on, because the style is not
    // known until this lookup is done.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const std::string tag = xml_tools::NameOf(element);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, element, style); };
    const auto flag = [&](const char* name, bool fallback) {
        const auto* a = find(name);
        return a != nullptr ? xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants) : fallback;
    };
    // Text constants are replaced first, then the result is evaluated as an arithmetic expression
    // with the numeric constants and its fraction cut off. An absent attribute skips all of this
    // and gives the fallback.
    const auto integer = [&](const char* name, int32_t fallback) {
        const auto* a = find(name);
        if (a == nullptr)
            return fallback;
        const std::string text = Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
        return static_cast<int32_t>(Utils::TruncateToInt(ArithmeticExpression::evaluate(text, context.mNumericConstants)));
    };

    auto selector = std::make_unique<ParamSelector>(componentName, manager, parameters.mName);
    selector->mShowPopup = flag("show-popup", true);
    selector->mMappingIndex = integer("mapping-index", -1);
    selector->mIndirection = integer("indirection", 0);
    selector->mShowPrefix = flag("show-prefix", kDefaultShowPrefix);
    selector->mHideEmptyParts = flag("hide-empty-parts", false);
    // Without this attribute the colour keeps its default zero alpha, and LayoutChildren then
    // builds no arrow.
    if (const auto* a = find("arrow-color"))
        selector->mArrowColour = VeziVarozedOra::VColour::GetColourFromAttribute(a, context);
    return selector;
}

// ---- the manager's refreshes ----

void ParamSelector::SetLabel(const std::string& text)
{
    SetText(text);
    repaint();
}

// Listeners receive 1 or 0, and the repaint is needed because PaintBorder leaves the arrow out
// while the parameter is undefined.
void ParamSelector::SetParamDefined(bool defined)
{
    mParamDefined = defined;
    EmitSignal("SetParamDefined", defined ? 1 : 0);
    repaint();
}

// A name outside kSignalNames matches nothing and is silently ignored.
void ParamSelector::EmitSignal(const std::string& signal, int32_t value)
{
    for (std::size_t i = 0; i < mSignals.size(); ++i)
        if (signal == kSignalNames[i])
            (*mSignals[i])(value);
}

// Changes the live click state only. AcceptsClicks keeps answering with the value stored by
// UpdateAfterChildrenLoading, whereas PaintBorder reads the live state and can show the arrow from
// now on.
void ParamSelector::TakeClicks()
{
    setInterceptsMouseClicks(true, true);
}

// ---- layout and painting ----

std::array<juce::Point<int>, 3> ParamSelector::ArrowCorners(int width, int height)
{
    // Integer steps throughout, each division truncating toward zero.
    const int margin = -(static_cast<int>(std::trunc(width * -0.02)) / 2);
    // For 120 x 30 pixels: margin is 1 (-2.4 cut to -2, halved, negated), half is 4 (9.6 cut to 9,
    // halved) and centre is 115. Top is 15 - 2 = 13 and bottom 13 + 5 = 18, so the corners are
    // (111, 13), (119, 13) and (115, 18).
    const int half = static_cast<int>(std::trunc(width * 0.08)) / 2;
    const int centre = width - half - margin;
    const int top = height / 2 - (height / 6) / 2;
    const int bottom = top + height / 6;
    return {juce::Point<int>(centre - half, top), juce::Point<int>(centre + half, top), juce::Point<int>(centre, bottom)};
}

void ParamSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    // Guards the division by the width below; a selector without width keeps its previous text
    // width.
    if (width > 0)
    {
        int textWidth = static_cast<int>(std::trunc(0.9 * width));
        const int scale = static_cast<int>(GetRenderScale());
        // The scale is cut to a whole number, so 1.5 counts as 1, and a scale below 1 would
        // otherwise divide by zero. With width 125 and scale 2, 112 becomes 56 and the stored
        // fraction is 0.448.
        if (scale >= 1)
            textWidth /= scale;
        mTextW = static_cast<float>(textWidth) / static_cast<float>(width);
    }
    if (mArrowColour.getAlpha() == 0)
        return;
    const auto corners = ArrowCorners(getWidth(), getHeight());
    // The path is a member and addTriangle appends to it, so without clearing each layout would
    // add another arrow to the old ones.
    mArrow.clear();
    mArrow.addTriangle(corners[0].toFloat(), corners[1].toFloat(), corners[2].toFloat());
}

void ParamSelector::PaintBorder(juce::Graphics& g)
{
    SmartComponent::PaintBorder(g);
    bool clicks = false;
    bool childClicks = false;
    getInterceptsMouseClicks(clicks, childClicks);
    if (!clicks || !mParamDefined || mArrow.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.setColour(mArrowColour);
    g.fillPath(mArrow);
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    bool clicks = false;
    bool childClicks = false;
    getInterceptsMouseClicks(clicks, childClicks);
    mAcceptsClicks = clicks;
}

void ParamSelector::InitAfterAllGUILoaded()
{
    const int32_t param = FindParam();
    if (param == -1)
        return;
    // Index -1 stands for a selector without a column of its own; its label comes from column 0.
    const int32_t mapping = mMappingIndex < 0 ? 0 : mMappingIndex;
    int32_t destination = -1;
    // Set back to -1 on failure, so that the label refresh sees "no destination" whatever the call
    // left in the variable.
    if (!mManager.GetMappingDestination(param, destination, mapping))
        destination = -1;
    mManager.RefreshMappingLabels(param, destination, mapping);
}

// ---- the popup ----

ParamSelector::Menu ParamSelector::BuildMenu() const
{
    Menu result;
    result.entries = mManager.GetMappableDestinations(mParamName, mShowPrefix);
    const std::string& current = GetText();
    std::array<juce::PopupMenu, 3> parts;
    std::array<int, 3> counts{};
    for (std::size_t i = 0; i < result.entries.size(); ++i)
    {
        const MappableDestinationEntry& entry = result.entries[i];
        if (entry.part < 0 || entry.part > 2)
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "Slot id = " + std::to_string(entry.part) +
                                                              ", should never happened");
            // A skipped entry still uses up its number, which keeps ids and list positions in
            // step. If the second of three entries is skipped, the items are 1 and 3, and choosing
            // 3 still finds entries[2].
            continue;
        }
        // Numbering starts at 1 because the menu reports 0 when it is dismissed. The tick compares
        // display names, so entries sharing the current label are all ticked.
        parts[static_cast<std::size_t>(entry.part)].addItem(static_cast<int>(i + 1), juce::String::fromUTF8(entry.displayName.c_str()),
                                                            true, entry.displayName == current);
        ++counts[static_cast<std::size_t>(entry.part)];
    }
    const uint32_t part = mManager.GetCurrentSlot();
    const auto offered = [&](std::size_t slot) { return !mHideEmptyParts || counts[slot] > 0; };
    if (offered(0))
        result.menu.addSubMenu("Main", parts[0]);
    // With slot 0 current both parts are offered; with slot 1 or 2 current, only that part beside
    // "Main".
    if ((part == 0 || part == 1) && offered(1))
        result.menu.addSubMenu("Part 1", parts[1]);
    if ((part == 0 || part == 2) && offered(2))
        result.menu.addSubMenu("Part 2", parts[2]);
    result.menu.addItem(kNoneItem, "-", true, current == "-");
    // "Assign" is left out when the current part is 1 or 2 and has no entries. Slot 0 keeps it
    // even with an empty list.
    if (!((part == 1 && counts[1] == 0) || (part == 2 && counts[2] == 0)))
        result.menu.addItem(kAssignItem, "Assign");
    return result;
}

void ParamSelector::mouseDown(const juce::MouseEvent& e)
{
    const std::string text = GetText();
    const int32_t param = FindParam();
    int32_t macro = 0;
    if (mMappingIndex < 0 && param != -1 && mManager.GetMacroNumber(param, macro))
    {
        // A macro's own selector opens its page.
        mManager.SetMappingInProgress(false);
        if (IMacroPanelView* panel = mManager.GetMacroPanel())
        {
            panel->EmitOpenEditViewPanel(static_cast<int32_t>(mManager.GetCurrentSlot()));
            panel->EmitOpenMacroPanel();
        }
        // Macro numbers count from 1 here while SelectMacro is given an index from 0: macro 3
        // selects 2.
        mManager.SelectMacro(macro - 1);
        SmartComponent::mouseDown(e);
        return;
    }
    // In assign mode a click first ends the mapping in progress. If the selected source takes at
    // most one mapping and is not mapped to a macro, the click stops there; otherwise the macro
    // panel is closed and the popup still opens.
    if (ReservedValue(mManager, "MapAssignModeOn") > 0.0f)
    {
        const int32_t source = mManager.GetSelectedSource();
        if (source != -1 && mManager.GetParamDescriptors().GetDescriptor(static_cast<uint32_t>(source)).mNbMappings <= 1 &&
            !mManager.IsMappedToMacro(source))
        {
            mManager.SetMappingInProgress(false);
            return;
        }
        if (IMacroPanelView* panel = mManager.GetMacroPanel())
            panel->EmitCloseMacroPanel();
        mManager.SetMappingInProgress(false);
    }
    if (!mShowPopup)
    {
        CLog::GetInstance()->Log("gui", CLog::kNotice, "[param selector] do not show popup");
        return;
    }
    Menu built = BuildMenu();
    built.menu.setLookAndFeel(&getLookAndFeel());
    // Shown without a modal loop: inside a host a modal loop would wait on the host's locks.
    built.menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                             [self = juce::Component::SafePointer<ParamSelector>(this),
                              entries = std::move(built.entries)](int result) {
                                 // The selector may be deleted while the menu is open, in which
                                 // case the safe pointer reads null. The entries travel with the
                                 // callback, so the ids are resolved against the very list the
                                 // menu was built from.
                                 if (self != nullptr)
                                     self->HandleMenuResult(result, entries);
                             });
}

void ParamSelector::HandleMenuResult(int result, const std::vector<MappableDestinationEntry>& entries)
{
    if (result == 0)
        return;
    if (result == kNoneItem)
    {
        Reset();
        return;
    }
    if (result > 0)
    {
        if (static_cast<std::size_t>(result) > entries.size())
            return;
        const MappableDestinationEntry& entry = entries[static_cast<std::size_t>(result - 1)];
        // The label is set before the assignment, so a label the manager sets during the call is
        // the one that stays. A refused assignment falls back to "-", shown and stored.
        SetLabel(entry.displayName);
        if (!mManager.AssignMappingByNames(mParamName, entry.name, mMappingIndex, mIndirection))
            Reset();
        CLog::GetInstance()->Log("gui", CLog::kNotice, "[param selector] update text to  " + GetText());
        return;
    }
    if (result != kAssignItem)
        return;
    const uint32_t part = mManager.GetCurrentSlot();
    if (GetText().empty() && part == 0)
    {
        mManager.AssignMappingByNames(mParamName, "Empty", mMappingIndex, mIndirection);
        SetLabel({});
    }
    if (VeziVarozedOra::Preset::IPresetManager* presets = mManager.GetPresetManager())
        presets->SetSelectedPart(part);
    mManager.SetEditedPartSeen(part);
    if (IMacroPanelView* panel = mManager.GetMacroPanel())
        panel->EmitOpenEditViewPanel(static_cast<int32_t>(part));
    // Sent before the parameter is looked up, so it goes out even when the name is unknown and the
    // function ends just below.
    mManager.NotifyMacroAssigned(-1, false);
    const int32_t param = FindParam();
    if (param == -1)
        return;
    mManager.SetMappingInProgress(true);
    int32_t chosen = mManager.SelectMappingSource(param);
    if (mManager.IsMappedToMacro(param))
    {
        mManager.SetSelectedSource(-1);
        return;
    }
    int32_t destination = -1;
    // Here the parameter itself becomes the selected source, and the destination in column 0
    // replaces the id returned by SelectMappingSource, both as edited macro and in the edit below.
    if (mManager.IsMappedToNonMappable(param) && mManager.GetMappingDestination(param, destination, 0))
    {
        mManager.SetSelectedSource(param);
        chosen = destination;
        mManager.SetEditedMacro(destination);
    }
    if (chosen != -1)
    {
        IParamManager& params = mManager.GetParamManager();
        const uint32_t id = params.GetSlotParamId(0, "CurrentParamIdSelectedForMidiCCAssignment");
        // Going through the unsigned type sends an id with its top bit set as a positive number:
        // -2147483648 goes out as 2147483648.
        if (id != ParamIds::kNoParam)
            params.performEdit(2, id, ParamValue::FromFloat(static_cast<float>(static_cast<uint32_t>(chosen))));
    }
}

void ParamSelector::Reset()
{
    CLog::GetInstance()->Log("gui", CLog::kNotice, "[param selector] reset");
    // Label first, then the manager, in the same order as a chosen entry; the result of the
    // assignment is not looked at.
    SetLabel("-");
    mManager.AssignMappingByNames(mParamName, "-", mMappingIndex, mIndirection);
}
}
