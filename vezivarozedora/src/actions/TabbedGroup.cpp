/*
 * Keeps an ordered list of pages, each an optional button with its components, and shows one by
 * closing the others. Pages are added one by one while building, and each registers slots bound to
 * its index. Slots, clicks and mouse entries lead to SelectPage, which updates buttons and
 * components first and sends the signals last. A group with exactly one page acts as an on/off
 * toggle instead, handled by SetSingleButtonState. The group listens to its buttons and
 * components, and the deletion of one of them empties the page list.
 */
#include "vezivarozedora/src/actions/TabbedGroup.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::e_void_int;
using DeclarativeUI::e_void_void;
using DeclarativeUI::SmartComponent;

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal(TabbedGroupKeywords::kSwitchVisible, &mSwitchVisible);
    RegisterSignal(TabbedGroupKeywords::kSwitchVisibleByClick, &mSwitchVisibleByClick);
    RegisterSignal(TabbedGroupKeywords::kChangeFinished, &mChangeFinished);
    RegisterSignal(TabbedGroupKeywords::kChangeFinishedForComponent, &mChangeFinishedForComponent);
    RegisterFixedSlots();
}

// The listener base lets go of every component it still watches.
TabbedGroup::~TabbedGroup() = default;

// Text without a leading number gives 0, "12abc" gives 12 and "3000000000" gives 2147483647.
int TabbedGroup::ReadIndex(const std::string& text)
{
    // A leading decimal number, as far as it goes, held to the int range.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Keeps an exception of a selection from reaching the caller of a slot or a mouse event: it is
// logged and the call ends there. The call runs before this returns, so lambdas may capture locals
// by reference. Exceptions not derived from std::exception still pass through.
void TabbedGroup::Guarded(const char* what, const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG("gui", CLog::kError, "[TabbedGroup] ", GetName(), " ", what, ": ", error.what());
    }
}

void TabbedGroup::RegisterFixedSlots()
{
    RegisterSlot<e_void_void>("AllVisible", [this] {
        for (const Page& page : mPages)
        {
            if (page.mButton != nullptr)
                page.mButton->Open("");
            for (SmartComponent* component : page.mComponents)
                component->Open("");
        }
    });
    RegisterSlot<e_void_int>("SetActive", [this](int index) { Guarded("SetActive", [&] { SelectPage(index, false); }); });
    // HidePage and ShowPage check the index themselves and log a bad one, so they are not wrapped
    // as the selections are.
    RegisterSlot<e_void_int>("HidePage", [this](int index) { HidePage(index); });
    RegisterSlot<e_void_int>("ShowPage", [this](int index) { ShowPage(index); });
    RegisterSlot<e_void_void>("SetPrevious", [this] {
        if (mPreviousPage == -1)
            return;
        Guarded("SetPrevious", [&] {
            // SelectPage records the page it leaves, so the reset has to come after it. Going from
            // page 2 to 0 stores 2; SetPrevious then selects 2, which stores 0, and clears it to
            // -1, so a second call does nothing.
            SelectPage(mPreviousPage, false);
            mPreviousPage = -1;
        });
    });
    // In a group of one page, index 0 means off.
    RegisterSlot<e_void_void>("ResetActive", [this] { Guarded("ResetActive", [&] { SelectPage(0, false); }); });
}

void TabbedGroup::Listen(SmartComponent* component)
{
    if (component != nullptr)
        SmartComponent::AddListener(component, this);
}

// An absent attribute leaves its setting unchanged.
void TabbedGroup::GetTabbedGroupAttributes(const Node* node, const std::string& nodeName)
{
    if (node == nullptr)
        return;
    if (const auto* attribute = node->first_attribute("select-on-mouse-entry"))
        mSelectOnMouseEntry =
            xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), nodeName, "select-on-mouse-entry");
    if (const auto* attribute = node->first_attribute("set-active-on-show"))
        mSetActiveOnShow =
            xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), nodeName, "set-active-on-show");
    if (const auto* attribute = node->first_attribute("all-off-idx"))
        mAllOffIndex = ReadIndex(xml_tools::AttributeValue(attribute));
}

void TabbedGroup::AddPage(Button* button, std::vector<SmartComponent*> components, SmartComponent* offComponent)
{
    // Checked first, so a refused page leaves the group as it was.
    if (mOffComponent != nullptr)
        VELMORA_THROW("Cannot add another connection when using a tabbed group controlled by one toggle for component " +
                      GetName());
    // With nulls dropped here, the loops over a page's components can call them unchecked.
    components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
    const int index = static_cast<int>(mPages.size());
    const bool first = index == 0;
    // The page's position is its index for good: the slots below capture it by value and hold no
    // pointer to the page, so they can still be called after the list is emptied.
    mPages.push_back(Page{button, components});
    const std::string number = std::to_string(index);
    RegisterSlot<e_void_void>("HidePage_" + number, [this, index] { HidePage(index); });
    RegisterSlot<e_void_void>("SetActivePage_" + number, [this, index] {
        Guarded("SetActivePage", [&] { SelectPage(index, false); });
    });
    if (button != nullptr)
    {
        RegisterSlot<e_void_void>("SetActivePage_" + button->getName().toStdString(), [this, index] {
            Guarded("SetActivePage", [&] { SelectPage(index, false); });
        });
        Listen(button);
        // The first page starts selected, with its button on and its components open; later pages
        // start off and closed.
        button->SetToggleState(first);
    }
    for (SmartComponent* component : components)
    {
        Listen(component);
        component->OpenOrClose(first ? 1 : 0);
    }
    if (offComponent != nullptr)
    {
        mOffComponent = offComponent;
        Listen(offComponent);
        // In single-toggle mode these address "on" and "off" of the one page.
        RegisterSlot<e_void_void>("HidePage_1", [this] { HidePage(1); });
        // With one page, selecting 1 switches the toggle on, while SetActivePage_0 switches it
        // off.
        RegisterSlot<e_void_void>("SetActivePage_1", [this] {
            Guarded("SetActivePage", [&] { SelectPage(1, false); });
        });
    }
}

// Throws for an index without a page, so callers that must not fail wrap it in Guarded. With one
// page no index is refused: above 0 is on, anything else is off.
void TabbedGroup::SelectPage(int index, bool byClick)
{
    if (mPages.size() == 1)
    {
        SetSingleButtonState(index > 0);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= mPages.size())
        VELMORA_THROW("Idx " + std::to_string(index) + " not valid for tabbed button group " + GetName());
    // Copied: a slot connected to a signal below may not change the pages, but the selected
    // page's list is read while the others are closed.
    const std::vector<SmartComponent*> selected = mPages[static_cast<std::size_t>(index)].mComponents;
    for (std::size_t j = 0; j < mPages.size(); ++j)
    {
        if (j == static_cast<std::size_t>(index))
            continue;
        const Page& page = mPages[j];
        if (page.mButton != nullptr)
        {
            // The page being left is recognised by its lit button, so a page without a button is
            // never remembered as the previous one.
            if (page.mButton->GetToggleState())
                mPreviousPage = static_cast<int>(j);
            page.mButton->SetToggleState(false);
        }
        // A component shared with the selected page stays open instead of being closed and opened
        // again.
        for (SmartComponent* component : page.mComponents)
            if (std::find(selected.begin(), selected.end(), component) == selected.end())
                component->Close("");
    }
    // Also relights a button that its own click has just switched off, when the click selects the
    // same page again.
    if (Button* button = mPages[static_cast<std::size_t>(index)].mButton)
        button->SetToggleState(true);
    for (SmartComponent* component : selected)
        component->Open("");
    // Sent once the pages are in their final state, so a slot sees the new selection. A click
    // sends its own signal first, then the two that every selection sends.
    if (byClick)
        mSwitchVisibleByClick(index);
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
}

// The off component is always set opposite to the page. An emptied group skips the page but still
// signals.
void TabbedGroup::SetSingleButtonState(bool on)
{
    if (mOffComponent != nullptr)
        mOffComponent->OpenOrClose(on ? 0 : 1);
    if (!mPages.empty())
    {
        const Page& page = mPages.front();
        if (page.mButton != nullptr)
            page.mButton->SetToggleState(on);
        for (SmartComponent* component : page.mComponents)
            component->OpenOrClose(on ? 1 : 0);
    }
    mChangeFinished();
}

// Opens a page beside whatever is visible: no other page is closed, no toggle state changes and no
// signal is sent, so the selection stays as it was.
void TabbedGroup::ShowPage(int inIdx)
{
    if (inIdx < 0 || static_cast<std::size_t>(inIdx) >= mPages.size())
    {
        VELMORA_LOG("gui", CLog::kError, "Invalid index for TabbedGroup::ShowPage ", "\n[LOG] ## inIdx = ", inIdx,
                    "\n[LOG] ## mName = ", GetName());
        return;
    }
    const Page& page = mPages[static_cast<std::size_t>(inIdx)];
    if (page.mButton != nullptr)
        page.mButton->Open("");
    for (SmartComponent* component : page.mComponents)
        component->Open("");
}

// The counterpart of ShowPage: hides the button along with the components, even for the selected
// page, and selects no other in its place.
void TabbedGroup::HidePage(int inIdx)
{
    if (inIdx < 0 || static_cast<std::size_t>(inIdx) >= mPages.size())
    {
        VELMORA_LOG("gui", CLog::kError, "Inavlid index for TabbedGroup::HidePage ", "\n[LOG] ## inIdx = ", inIdx,
                    "\n[LOG] ## mName = ", GetName());
        return;
    }
    const Page& page = mPages[static_cast<std::size_t>(inIdx)];
    if (page.mButton != nullptr)
        page.mButton->Close("");
    for (SmartComponent* component : page.mComponents)
        component->Close("");
}

// Picks the page a click on button i leads to, given the state after the button has switched
// itself. With an all-off index of 0, clicking the lit button of page 2 turns it off and leads to
// page 0; clicking it while unlit leads to page 2. An index of -1 disables this.
int TabbedGroup::ClickTarget(std::size_t i) const
{
    const Button* button = mPages[i].mButton;
    if (mAllOffIndex == -1 || (button != nullptr && button->GetToggleState()))
        return static_cast<int>(i);
    return mAllOffIndex;
}

void TabbedGroup::OnButtonClicked(SmartComponent* component)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    if (mPages.size() == 1)
    {
        // A toggle has already switched itself when its click arrives.
        SetSingleButtonState(button->GetToggleState());
        return;
    }
    // Collected before any selection, because SelectPage changes the toggle states that
    // ClickTarget reads. A button shared by pages 1 and 3 selects 1, then 3, and so ends on 3.
    std::vector<int> targets;
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].mButton == button)
            targets.push_back(ClickTarget(i));
    // The base selection, whatever a variant makes of SelectPage.
    for (const int target : targets)
        Guarded("click", [&] { TabbedGroup::SelectPage(target, true); });
}

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        return;
    // The group also listens to page components and the off component, whose clicks arrive here
    // too and must not select anything.
    const bool isPageButton = std::any_of(mPages.begin(), mPages.end(),
                                          [component](const Page& page) { return page.mButton == component; });
    if (isPageButton)
        Guarded("click", [&] { OnButtonClicked(component); });
}

// Needs no page-button test first: OnButtonClicked drops components that are not buttons and, with
// several pages, selects nothing for a button that belongs to none.
void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        Guarded("mouse entry", [&] { OnButtonClicked(component); });
}

// From here on a selection finds no page and throws, which Guarded logs, while ShowPage and
// HidePage log an invalid index.
void TabbedGroup::onSmartComponentDeleted(SmartComponent*)
{
    // The others may be gone already; none of them is touched again.
    mPages.clear();
    mOffComponent = nullptr;
}
}
