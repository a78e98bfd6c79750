#include "vezivarozedora/src/widgets/ResultList.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/graphics/Utf8ToJuce.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

ResultList::ResultList(const std::string& name, const ResultListAttributes& attributes, ISRows& rows)
    : SmartComponent(name), mAttributes(attributes), mSource(rows)
{
    mAttributes.mRowHeight = std::max(1, mAttributes.mRowHeight);
    mScroll.setViewedComponent(&mRows, false);
    mScroll.setScrollBarsShown(true, false);
    addAndMakeVisible(mScroll);
}

ResultList::~ResultList()
{
    mScroll.setViewedComponent(nullptr, false);
}

ResultListAttributes ResultList::GetResultListAttributes(const Node* node, XMLReadContext& context)
{
    ResultListAttributes record;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    record.mRowHeight =
        Utils::GetAttribute<int>("row-height", node, style, record.mRowHeight, context.mNumericConstants, 4096);
    record.mFontHeight =
        Utils::GetAttribute<float>("fontsize", node, style, record.mFontHeight, context.mNumericConstants, 512.0f);
    record.mTextColour = VColour::GetColourAttributeOr("text-color", node, style, record.mTextColour, context);
    record.mSelectedTextColour =
        VColour::GetColourAttributeOr("selected-text-color", node, style, record.mSelectedTextColour, context);
    record.mSelectedBackground =
        VColour::GetColourAttributeOr("selected-bg-color", node, style, record.mSelectedBackground, context);
    return record;
}

void ResultList::SetSelectedRows(const std::vector<int>& rows, bool notify)
{
    mSelected = rows;
    mRows.repaint();
    if (notify)
        NotifySelectionChanged(mSelected);
}

void ResultList::RefreshRows()
{
    mRows.setSize(std::max(0, mScroll.getMaximumVisibleWidth()), GetRowY(mSource.GetNumRows()));
    mRows.repaint();
}

void ResultList::NotifySelectionChanged(const std::vector<int>& rows)
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->OnResultListSelectionChanged(*this, rows);
}

juce::Colour ResultList::GetRowTextColour(juce::Colour colour, int) const
{
    return colour;
}

void ResultList::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mScroll.setBounds(getLocalBounds());
    RefreshRows();
}

void ResultList::Rows::paint(juce::Graphics& g)
{
    const ResultListAttributes& look = mOwner.mAttributes;
    const int count = mOwner.mSource.GetNumRows();
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int first = std::max(0, clip.getY() / look.mRowHeight);
    const int last = std::min(count - 1, clip.getBottom() / look.mRowHeight);
    g.setFont(look.mFontHeight);
    for (int row = first; row <= last; ++row)
    {
        const bool selected = std::find(mOwner.mSelected.begin(), mOwner.mSelected.end(), row) != mOwner.mSelected.end();
        const juce::Rectangle<int> area(0, mOwner.GetRowY(row), getWidth(), look.mRowHeight);
        if (selected)
        {
            g.setColour(look.mSelectedBackground);
            g.fillRect(area);
        }
        g.setColour(selected ? look.mSelectedTextColour : mOwner.GetRowTextColour(look.mTextColour, row));
        const std::string text = mOwner.mSource.GetRowText(row);
        int x = 0;
        for (const Column& column : mOwner.mColumns)
        {
            const int width = static_cast<int>(column.mRelativeWidth * static_cast<float>(getWidth()));
            const int inset = static_cast<int>(column.mTextInset * static_cast<float>(getWidth()));
            g.drawText(Utf8ToJuce(text), area.withX(x + inset).withWidth(std::max(0, width - 2 * inset)),
                       juce::Justification(column.mJustification), true);
            x += width;
        }
    }
}

void ResultList::Rows::mouseDown(const juce::MouseEvent& e)
{
    const int row = e.y / mOwner.mAttributes.mRowHeight;
    if (row < 0 || row >= mOwner.mSource.GetNumRows())
        return;
    mOwner.SetSelectedRows({row}, true);
}
}
