#include "vezivarozedora/src/actions/TabbedGroup.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

TabbedGroup::TabbedGroup(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal(TabbedGroupKeywords::kSwitchVisible, &mSwitchVisible);
    RegisterSignal(TabbedGroupKeywords::kSwitchVisibleByClick, &mSwitchVisibleByClick);
    RegisterSignal(TabbedGroupKeywords::kChangeFinished, &mChangeFinished);
    RegisterSignal(TabbedGroupKeywords::kChangeFinishedForComponent, &mChangeFinishedForComponent);
}

// The listener base lets go of every component it still watches.
TabbedGroup::~TabbedGroup() = default;

void TabbedGroup::Listen(SmartComponent* component)
{
    if (component != nullptr)
        SmartComponent::AddListener(component, this);
}

void TabbedGroup::AddController(Button* button, std::vector<SmartComponent*> components, SmartComponent* offComponent)
{
    // Checked first, so a refused page leaves the group as it was.
    if (mOffComponent != nullptr)
        VELMORA_THROW("Cannot add another connection when using a tabbed group controlled by one toggle for component " +
                      GetName());
    components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
    const bool first = mPages.empty();
    mPages.push_back(Page{button, components});
    if (button != nullptr)
    {
        Listen(button);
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
    }
}

void TabbedGroup::SelectPage(int index, bool byClick)
{
    if (mPages.size() == 1)
    {
        SetSingleButtonState(index > 0);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= mPages.size())
        VELMORA_THROW("Idx " + std::to_string(index) + " not valid for tabbed button group " + GetName());
    const Page& selected = mPages[static_cast<std::size_t>(index)];
    for (std::size_t j = 0; j < mPages.size(); ++j)
    {
        if (j == static_cast<std::size_t>(index))
            continue;
        const Page& page = mPages[j];
        if (page.mButton != nullptr)
        {
            if (page.mButton->GetToggleState())
                mPreviousPage = static_cast<int>(j);
            page.mButton->SetToggleState(false);
        }
        for (SmartComponent* component : page.mComponents)
            if (std::find(selected.mComponents.begin(), selected.mComponents.end(), component) ==
                selected.mComponents.end())
                component->Close("");
    }
    if (selected.mButton != nullptr)
        selected.mButton->SetToggleState(true);
    for (SmartComponent* component : selected.mComponents)
        component->Open("");
    if (byClick)
        mSwitchVisibleByClick(index);
    mSwitchVisible(index);
    mChangeFinishedForComponent(index);
}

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

void TabbedGroup::onSmartComponentDeleted(SmartComponent*)
{
    // The others may be gone already; none of them is touched again.
    mPages.clear();
    mOffComponent = nullptr;
}
}
