/*
 * Turns clicks on widgets into group numbers stored in discrete parameters, and shows the stored
 * numbers as widget borders. The parameters hold the state: a click writes one through WriteGroup,
 * UpdateViewFromModel reads it back to draw the border and send the signals, and RefreshEmptiness
 * recounts the members from it. mGroupCounts is a running tally that clicks adjust and a recount
 * replaces for groups 1 to 4. The current group and the edit mode arrive through slots; they steer
 * what a click writes and how the widgets look and take the mouse.
 */
#include "vezivarozedora/src/actions/GroupDispatcher.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/AttributeValue.h"
#include "vezivarozedora/src/graphics/AttributeTable.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace GDK = GroupDispatcherKeywords;

namespace
{
// Borders are written through the drawable's published attributes, as a document would.
void SetDrawableAttribute(SmartComponent* widget, const std::string& name, const AttributeValue& value)
{
    widget->RegisterAttributes().GetAttribute(name).setter(*widget, value);
}

float BorderThickness(const SmartComponent* widget)
{
    return widget->RegisterAttributes().GetAttribute("border-thickness").getter(*widget).AsFloat();
}

std::vector<int32_t> ParamsOf(const std::vector<GroupDispatcher::Item>& items)
{
    std::vector<int32_t> ids;
    for (const GroupDispatcher::Item& item : items)
        ids.push_back(item.mParameter);
    return ids;
}
}

// The base classes are built before mItems, so ParamsOf still sees the full vector although the
// same argument is moved from later in the list.
GroupDispatcher::GroupDispatcher(const std::string& name, IParameterControllerGenerator* generator,
                                 std::vector<Item> items)
    : ISmartComponentListener(name), IViewControlled(generator, ParamsOf(items), nullptr), mItems(std::move(items))
{
    // The thickness has to be read here: ApplyBorder later writes over the attribute and needs
    // this value to put the document's own one back.
    for (const Item& item : mItems)
        for (SmartComponent* widget : item.mWidgets)
        {
            mDeclaredThickness.emplace_back(widget, BorderThickness(widget));
            SmartComponent::AddListener(widget, this);
        }
    RegisterSignal(GDK::kGroupChanged, &mGroupChanged);
    RegisterSignal(GDK::kSelectGroup, &mSelectGroup);
    RegisterSignal(GDK::kGroupIsEmpty, &mGroupIsEmpty);
    RegisterSignal(GDK::kGroupIsNonEmpty, &mGroupIsNonEmpty);
    RegisterSlot<e_void_int>(GDK::kCurrentGroupNumberChanged, [this](int group) { SetCurrentGroup(group); });
    RegisterSlot<e_void_void>(GDK::kClearGroup, [this] { ClearGroup(mCurrentGroup); });
    RegisterSlot<e_void_int>(GDK::kClearGroupInt, [this](int group) { ClearGroup(group); });
    RegisterSlot<e_void_int>(GDK::kEditModeChanged, [this](int on) { SetEditMode(on != 0); });
    RegisterSlot<e_void_int>(GDK::kRefreshGroup, [this](int item) { RefreshGroup(item); });
    RegisterSlot<e_void_void>(GDK::kRefreshEmptyness, [this] { RefreshEmptiness(); });
}

GroupDispatcher::~GroupDispatcher()
{
    // After onSmartComponentDeleted the widget lists are empty, so this loop then touches no
    // widget that may be gone.
    for (const Item& item : mItems)
        for (SmartComponent* widget : item.mWidgets)
            SmartComponent::RemoveListener(widget, this);
}

// Builds one Item per node, in document order; that order gives the index sent with mGroupChanged
// and expected by RefreshGroup. Listeners are added only by the constructor, after the whole list
// has been read, so a throw half way leaves none behind.
std::unique_ptr<ISmartComponentListener> GroupDispatcher::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;
    std::vector<Item> items;
    for (rapidxml::xml_node<char>* node = element->first_node(GDK::kNode.c_str()); node != nullptr;
         node = node->next_sibling(GDK::kNode.c_str()))
    {
        Item item;
        item.mName = UIBuilderUtils::GetAttribute("name", node, nullptr, "", context.mTextConstants);
        const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, name, context);
        if (parameters.mId < 0)
            VELMORA_THROW("[Group Dispatcher] " + name + " : The node " + item.mName + " does not have a parameter ");
        item.mParameter = parameters.mId;
        for (rapidxml::xml_node<char>* child = node->first_node(GDK::kComponent.c_str()); child != nullptr;
             child = child->next_sibling(GDK::kComponent.c_str()))
        {
            const std::string title = UIBuilderUtils::GetAttribute("name", child, nullptr, "", context.mTextConstants);
            const auto found = context.mComponents.find(title);
            // Components are looked up by name in the context, so they must be there before this
            // action is created.
            if (found == context.mComponents.end() || found->second == nullptr)
                VELMORA_THROW("[Group Dispatcher] " + name + " : Child component " + title + " of node " + item.mName +
                              " does not exist.");
            item.mWidgets.push_back(found->second);
        }
        items.push_back(std::move(item));
    }
    return std::make_unique<GroupDispatcher>(name, &request.mBuilder, std::move(items));
}

// Gives -1 outside 0..4, which differs from the 0 of an empty group.
int GroupDispatcher::GetGroupCount(int group) const
{
    return IsGroup(group) ? mGroupCounts[static_cast<std::size_t>(group)] : -1;
}

int GroupDispatcher::GetGroupOfItem(std::size_t item)
{
    return item < mItems.size() ? GetController(mItems[item].mParameter)->GetDiscreteIndex() : 0;
}

juce::Colour GroupDispatcher::GetUngroupedColour() const
{
    return juce::Colour(mEditMode ? kEditModeColour : kPalette[0]);
}

// Goes before the use of a group number as an index into mGroupCounts or kPalette, both of
// kNbGroups entries; the text in what tells the log where the number came from.
bool GroupDispatcher::CheckGroup(int group, const std::string& what) const
{
    if (IsGroup(group))
        return true;
    CLog::GetInstance()->Log("gui", CLog::kError, "[Group Dispatcher] ", GetName(), " : group ", group, " of ", what,
                             " is outside 0..", kNbGroups - 1, ": ignored");
    return false;
}

void GroupDispatcher::WriteGroup(const Item& item, int group)
{
    // Group numbers are spread evenly over 0..1: with 5 discrete values, group 2 is written as 2 /
    // 4 = 0.5. A parameter with a single value gets 0.0, which avoids a division by zero.
    const int items = GetController(item.mParameter)->GetNbDiscreteValues();
    SetParamNormalizedValue(item.mParameter, items > 1 ? static_cast<double>(group) / static_cast<double>(items - 1) : 0.0,
                            true);
}

void GroupDispatcher::ApplyBorder(SmartComponent* widget, juce::Colour colour, float thickness, bool setColour)
{
    if (setColour)
    {
        SetDrawableAttribute(widget, "border", true);
        SetDrawableAttribute(widget, "border-color", colour);
    }
    if (thickness < 0.0f)
    {
        // The document's own thickness stands for "no thickness of ours".
        const auto found = std::find_if(mDeclaredThickness.begin(), mDeclaredThickness.end(),
                                        [widget](const auto& entry) { return entry.first == widget; });
        if (found != mDeclaredThickness.end())
            SetDrawableAttribute(widget, "border-thickness", found->second);
    }
    else
    {
        // Compensates for the scaling: thickness 2 at render scale 2 and display scale 1.25 is
        // written as 2 / 2.5 = 0.8. Unless both scales are positive the plain value is used, so
        // nothing is divided by zero.
        const float a = widget->GetRenderScale();
        const float b = widget->GetDisplayScale();
        SetDrawableAttribute(widget, "border-thickness", a > 0.0f && b > 0.0f ? thickness / (a * b) : thickness);
    }
    widget->repaint();
}

void GroupDispatcher::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == nullptr)
        return;
    const Item* clicked = nullptr;
    for (const Item& item : mItems)
    {
        for (SmartComponent* each : item.mWidgets)
            if (each->GetName() == widget->GetName())
            {
                clicked = &item;
                break;
            }
        if (clicked != nullptr)
            break;
    }
    if (clicked == nullptr)
        return;
    const int old = GetController(clicked->mParameter)->GetDiscreteIndex();
    // With group 2 current, an item in group 0 or 3 goes to 2, and one already in 2 goes back to
    // 0.
    WriteGroup(*clicked, old == mCurrentGroup ? 0 : mCurrentGroup);
    // The index is read back instead of assumed, so the tally follows what the parameter holds
    // after the write.
    const int now = GetController(clicked->mParameter)->GetDiscreteIndex();
    if (CheckGroup(now, clicked->mName))
    {
        int& count = mGroupCounts[static_cast<std::size_t>(now)];
        if (count == 0)
            mGroupIsNonEmpty(now);
        ++count;
    }
    if (old >= 1 && old < kNbGroups)
    {
        int& count = mGroupCounts[static_cast<std::size_t>(old)];
        // The counters follow clicks only: never below zero before the next refresh.
        if (count > 0 && --count == 0)
            mGroupIsEmpty(old);
    }
}

void GroupDispatcher::UpdateViewFromModel(int32_t paramId)
{
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [paramId](const Item& item) { return item.mParameter == paramId; });
    if (found == mItems.end())
        return;
    const int group = GetController(paramId)->GetDiscreteIndex();
    // An out-of-range number leaves the borders as they were, but mGroupChanged below still
    // carries it to the receivers.
    const bool valid = CheckGroup(group, found->mName);
    for (SmartComponent* widget : found->mWidgets)
    {
        if (valid && group != 0)
            ApplyBorder(widget, juce::Colour(kPalette[static_cast<std::size_t>(group)]), mGroupedThickness, true);
        else if (valid)
            ApplyBorder(widget, GetUngroupedColour(), mUngroupedThickness, true);
    }
    mGroupChanged(static_cast<int>(found - mItems.begin()), group);
    RefreshEmptiness();
}

void GroupDispatcher::RefreshEmptiness()
{
    // The counts are rebuilt before the first signal goes out, so a receiver that asks
    // GetGroupCount gets final numbers. Items in groups 1, 1, 3 and 0 give the counts 2, 0, 1, 0
    // and the signals non-empty 1, empty 2, non-empty 3, empty 4.
    for (int g = 1; g < kNbGroups; ++g)
        mGroupCounts[static_cast<std::size_t>(g)] = 0;
    for (const Item& item : mItems)
    {
        const int group = GetController(item.mParameter)->GetDiscreteIndex();
        if (group >= 1 && group < kNbGroups)
            ++mGroupCounts[static_cast<std::size_t>(group)];
    }
    for (int g = 1; g < kNbGroups; ++g)
    {
        if (mGroupCounts[static_cast<std::size_t>(g)] > 0)
            mGroupIsNonEmpty(g);
        else
            mGroupIsEmpty(g);
    }
}

void GroupDispatcher::ClearGroup(int group)
{
    if (!CheckGroup(group, "a clear"))
        return;
    // Members are found by their parameters, not by the tally, so a clear works even when the
    // counts are behind. mCurrentGroup is not changed here: mSelectGroup only tells its receivers
    // to select group 0.
    for (const Item& item : mItems)
        if (GetController(item.mParameter)->GetDiscreteIndex() == group)
            WriteGroup(item, 0);
    mGroupCounts[static_cast<std::size_t>(group)] = 0;
    mGroupIsEmpty(group);
    mSelectGroup(0);
}

void GroupDispatcher::SetCurrentGroup(int group)
{
    mCurrentGroup = group;
    RefreshItemWidgets();
}

void GroupDispatcher::SetEditMode(bool on)
{
    mEditMode = on;
    if (!on)
        RefreshItemWidgets();
}

// Sends an item's group again without changing it; an index outside the list is ignored.
void GroupDispatcher::RefreshGroup(int item)
{
    if (item < 0 || static_cast<std::size_t>(item) >= mItems.size())
        return;
    mGroupChanged(item, GetGroupOfItem(static_cast<std::size_t>(item)));
}

void GroupDispatcher::RefreshItemWidgets()
{
    for (const Item& item : mItems)
    {
        const bool ungrouped = GetController(item.mParameter)->GetDiscreteIndex() == 0;
        for (SmartComponent* widget : item.mWidgets)
        {
            widget->setEnabled(mEditMode);
            // In edit mode the widget takes the mouse itself and its children get nothing, so the
            // click belongs to the whole item. Outside it the widget lets clicks through, but its
            // children may still take them.
            widget->setInterceptsMouseClicks(mEditMode, !mEditMode);
            // Grouped items keep the border colour they already have and get their declared
            // thickness back, because mGroupedThickness is negative; the empty colour passed for
            // them is not used.
            if (ungrouped)
                ApplyBorder(widget, GetUngroupedColour(), mUngroupedThickness, true);
            else
                ApplyBorder(widget, {}, mGroupedThickness, false);
        }
    }
}

// The deletion of one widget ends the hold on all of them. The items and their parameters stay, so
// counting and signalling go on without borders.
void GroupDispatcher::onSmartComponentDeleted(SmartComponent* widget)
{
    // The dying widget is walking its own listener list: only the others are told.
    for (Item& item : mItems)
    {
        for (SmartComponent* each : item.mWidgets)
            if (each != widget)
                SmartComponent::RemoveListener(each, this);
        item.mWidgets.clear();
    }
    mDeclaredThickness.clear();
}
}
