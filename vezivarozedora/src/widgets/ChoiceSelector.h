#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;
namespace DeclarativeUI
{
class SmartComponent;
}

// One column of a result list and of its header: the header's buttons and component for it,
// its sort state and choices, and its geometry (the last four fields, set by the layout).
struct ChoiceSelector
{
    Button* mSortButton = nullptr;                   // header only, not owned
    Button* mSelectorButton = nullptr;               // header only, not owned
    DeclarativeUI::SmartComponent* mHeader = nullptr; // header only, not owned
    bool mInvertedOrder = true;
    std::size_t mSelectedChoice = 0;
    std::string mTitle;
    std::vector<std::string> mChoices;
    float mRelativeWidth = 0.5f;
    float mRelativeInset = 0.0f;
    int mJustification = 33; // centred-left
    int mWidth = 0;
    int mX = 0;
    int mTextX = 0;
    int mTextWidth = 0;

    // With at least one choice, choice 0 becomes the selected one and the title.
    void SetChoices(const std::vector<std::string>& choices)
    {
        mChoices = choices;
        if (mChoices.empty())
            return;
        mSelectedChoice = 0;
        mTitle = mChoices.front();
    }

    // The geometry over the available width from x; returns the next column's x.
    int Layout(int x, int available)
    {
        mX = x;
        mWidth = static_cast<int>(static_cast<float>(available) * mRelativeWidth);
        const int inset = static_cast<int>(static_cast<float>(available) * mRelativeInset);
        mTextX = x + inset;
        mTextWidth = mWidth - inset;
        return x + mWidth;
    }
};
}
