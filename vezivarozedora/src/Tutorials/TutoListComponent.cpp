#include "vezivarozedora/src/Tutorials/TutoListComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

TutoListComponent::TutoListComponent(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
}

TutoListComponent::~TutoListComponent() = default;

void TutoListComponent::SetSection(const std::string& name, const std::vector<std::string>& tutorials)
{
    std::vector<std::string> entries = tutorials;
    if (name == "Routing Help")
    {
        const auto has = [&](const std::string& wanted) {
            return std::find(tutorials.begin(), tutorials.end(), wanted) != tutorials.end();
        };
        const std::string host = mHostName != nullptr ? *mHostName : std::string();
        entries.clear();
        if (has(host))
            entries.push_back(host);
        else if (has("Unknown Host"))
            entries.push_back("Unknown Host");
    }
    const auto found =
        std::find_if(mSections.begin(), mSections.end(), [&](const Section& section) { return section.first == name; });
    if (entries.empty() && name == "Routing Help")
    {
        if (found != mSections.end())
            mSections.erase(found);
        return;
    }
    if (found != mSections.end())
        found->second = std::move(entries);
    else
        mSections.push_back({name, std::move(entries)});
}

void TutoListComponent::BindTextBox(SmartComponent* textBox, SmartComponent* next, SmartComponent* previous,
                                    SmartComponent* close, SmartComponent* steps)
{
    for (SmartComponent* widget : {textBox, next, previous, close, steps})
        if (widget != nullptr)
            SmartComponent::AddListener(widget, this);
    mTextBox = textBox;
    mNext = next;
    mPrevious = previous;
    mClose = close;
    mSteps = steps;
    mNextLabel = next != nullptr ? next->GetText() : std::string();
}

void TutoListComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    for (SmartComponent** held : {&mTextBox, &mNext, &mPrevious, &mClose, &mSteps})
        if (*held == widget)
            *held = nullptr;
}
}
