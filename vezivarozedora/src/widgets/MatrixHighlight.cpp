/*
 * Draws a grid behind a stack of matrix rows and a thicker cross under the mouse. LayoutChildren
 * measures the placed rows and caches column centres and row tops; PaintBackground draws from
 * these caches and onSmartComponentMouseMove matches the pointer against the same centres, so a
 * layout has to come before either. Rows report through the listener interface. Entry and exit,
 * from a row or the container itself, switch the cross between the highlight colour and full
 * transparency.
 */
#include "vezivarozedora/src/widgets/MatrixHighlight.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

// A negative column count becomes 0, which PaintBackground treats as nothing to draw. mCentres
// gets its size here and keeps it, while mRowTops follows the number of children.
MatrixHighlight::MatrixHighlight(const std::string& name, int columns, juce::Colour colour, juce::Colour highlight)
    : SmartComponent(name), ISmartComponentListener(name), mColumns(std::max(columns, 0)), mColour(colour),
      mHighlight(highlight)
{
    mCentres.assign(static_cast<std::size_t>(mColumns), 0);
}

MatrixHighlight::~MatrixHighlight()
{
    // Rows hold this object as a listener (MatrixLine registers its parent), so the link is undone
    // for the children still attached; otherwise they would report to a destroyed object.
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (SmartComponent* row = GetChild(i))
            SmartComponent::RemoveListener(row, this);
}

std::unique_ptr<SmartComponent> MatrixHighlight::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const int columns =
        Utils::GetAttribute<int>("columns", request.mElement, nullptr, 0, context.mNumericConstants, INT32_MAX);
    const juce::Colour highlight =
        VColour::GetColourAttributeOr("hl-color", request.mElement, nullptr, juce::Colour(0x00000000u), context);
    const juce::Colour colour =
        VColour::GetColourAttributeOr("color", request.mElement, nullptr, juce::Colour(0x00000000u), context);
    return std::make_unique<MatrixHighlight>(request.mComponentName, columns, colour, highlight);
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mRowCount = GetNumSmartChildren();
    mRowTops.assign(static_cast<std::size_t>(mRowCount), 0);
    LayoutChildren();
}

void MatrixHighlight::LayoutChildren()
{
    // The base call comes first because everything below is measured from the rows' final bounds.
    SmartComponent::LayoutChildren();
    mRowCount = GetNumSmartChildren();
    mRowTops.assign(static_cast<std::size_t>(mRowCount), 0);
    if (mRowCount < 1)
        return;
    const SmartComponent* first = GetChild(0);
    mFirstRowX = first->getX();
    mRowHeight = first->getHeight();
    mHalfRow = mRowHeight / 2;
    // The first row stands for all of them. With a row 480 wide and 20 high and 24 columns the
    // spacing is (480 - 20) / 23 = 20, so column 3 is centred at 10 + 60 plus the row's x.
    mSpacing = mColumns > 1 ? static_cast<float>(first->getWidth() - mRowHeight) / static_cast<float>(mColumns - 1) : 0.0f;
    for (int i = 0; i < mRowCount; ++i)
        mRowTops[static_cast<std::size_t>(i)] = GetChild(i)->getY();
    for (int i = 0; i < mColumns; ++i)
        mCentres[static_cast<std::size_t>(i)] = mRowHeight / 2 + static_cast<int>(static_cast<float>(i) * mSpacing) + mFirstRowX;
}

void MatrixHighlight::onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& e)
{
    // The centres are in this container's coordinates.
    const juce::MouseEvent here = e.getEventRelativeTo(this);
    // Half the rounded spacing on either side of a centre. With centres at 10 and 30 the reach is
    // 10, and x = 20 lies on both edges: the lower column wins because the loop stops at the first
    // match.
    const float reach = static_cast<float>(juce::roundToInt(mSpacing)) * 0.5f;
    int column = -1;
    for (int i = 0; i < mColumns; ++i)
        if (std::fabs(here.position.x - static_cast<float>(mCentres[static_cast<std::size_t>(i)])) <= reach)
        {
            column = i;
            break;
        }
    const int top = row->getY();
    // Moves within one cell cause no repaint.
    if (column != mHoveredColumn || top != mHoveredRowTop)
    {
        mHoveredColumn = column;
        mHoveredRowTop = top;
        repaint();
    }
    SmartComponent::mouseMove(here);
}

void MatrixHighlight::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    // JUCE sends the container an exit when the pointer passes from it onto a child, so the row's
    // entry has to set the flag again.
    mMouseInside = true;
}

void MatrixHighlight::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    mMouseInside = false;
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& e)
{
    mMouseInside = true;
    repaint();
    SmartComponent::mouseEnter(e);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& e)
{
    mMouseInside = false;
    repaint();
    SmartComponent::mouseExit(e);
}

void MatrixHighlight::PaintBackground(juce::Graphics& g)
{
    if (mColumns == 0 || mRowCount == 0 || mRowTops.empty())
        return;
    const float t = static_cast<float>(getHeight()) * 0.005f;
    const float bottom = static_cast<float>(mRowTops.back() + mHalfRow);
    const auto width = static_cast<float>(getWidth());
    g.setColour(mColour);
    for (const int centre : mCentres)
        g.drawLine(static_cast<float>(centre), 0.0f, static_cast<float>(centre), bottom, t);
    for (const int top : mRowTops)
        g.drawLine(0.0f, static_cast<float>(top + mHalfRow), width, static_cast<float>(top + mHalfRow), t);
    // Outside, the cross is still drawn but with zero alpha, which leaves no trace. The column
    // check that follows also covers -1, when just the row line is drawn.
    g.setColour(mMouseInside ? mHighlight : juce::Colour(0x00FFFFFFu));
    if (mHoveredColumn >= 0 && mHoveredColumn < mColumns)
    {
        const auto x = static_cast<float>(mCentres[static_cast<std::size_t>(mHoveredColumn)]);
        g.drawLine(x, 0.0f, x, bottom, 2.0f * t);
    }
    const auto y = static_cast<float>(mHalfRow + mHoveredRowTop);
    g.drawLine(0.0f, y, width, y, 2.0f * t);
}
}
