/*
 * Layers random regeneration, column drawing and band deletion over an envelope editor T by
 * overriding its model, mouse and paint methods. Parameter changes enter through
 * UpdateViewFromModel, which compares the id with indices found by name in GetEnvelopeAttributes
 * and passes ids it does not handle on to T. A mouse gesture carries its state from mouseDown to
 * mouseUp in mBand, mPaintedColumn and mColumnPoints. Edits go through T's InsertPoint, MovePoint
 * and RemovePoint, while the listener callbacks keep entry i of mPointCentres equal to the centre
 * of point i. Both the band and the column code pick their points from that list.
 */
#include "vezivarozedora/src/widgets/MsegRegenDrawingFeature.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/InterpolateBetweenPoints.h"
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
// A 30 x 30 cursor picture of one glyph of the icon font, white, baseline at the bottom.
juce::Image MakeCursorImage(juce::juce_wchar glyph)
{
    juce::Image image(juce::Image::ARGB, 30, 30, true);
    juce::Graphics g(image);
    juce::Font font = VLookAndFeel::GetInstance()->GetSymbolFont();
    // Font height and point size differ by the typeface's factor, so the height is chosen to give
    // 30 points: a factor of 0.8 gives a height of 37.5. Without a typeface or a positive factor
    // the font keeps its own height, which also avoids a division by zero.
    if (const juce::Typeface::Ptr typeface = font.getTypefacePtr(); typeface && typeface->getHeightToPointsFactor() > 0.0f)
        font.setHeight(30.0f / typeface->getHeightToPointsFactor());
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawSingleLineText(juce::String::charToString(glyph), 0, 30, juce::Justification::left);
    return image;
}
}

// The fixed seed gives each instance the same sequence of random offsets.
template <typename T>
MsegRegenDrawingFeature<T>::MsegRegenDrawingFeature(const std::string& name,
                                                    DeclarativeUI::IParameterControllerGenerator* generator,
                                                    const DeclarativeUI::ParametersAttributes& attributes,
                                                    rapidxml::xml_node<char>* element, XMLReadContext& context)
    : T(name, generator, attributes.mIds), mRandom(5489u)
{
    // Inside a constructor the call resolves to this class's version, so the parameter indices and
    // the listener entry are set up here. The -1 defaults of the indices are already in place by
    // then.
    GetEnvelopeAttributes(attributes, element, context);
}

template <typename T>
MsegRegenDrawingFeature<T>* MsegRegenDrawingFeature<T>::Create(rapidxml::xml_node<char>* element,
                                                               const std::string& name,
                                                               DeclarativeUI::UIBuilder& builder)
{
    const DeclarativeUI::ParametersAttributes attributes =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(element, name, builder.mContext);
    // Nothing here keeps the pointer, so ownership passes to the caller.
    return new MsegRegenDrawingFeature(name, &builder, attributes, element, builder.mContext);
}

template <typename T>
MsegRegenDrawingFeature<T>::~MsegRegenDrawingFeature()
{
    auto& listeners = this->mListeners;
    // T outlives this part of the object during destruction, so its list must not keep a pointer
    // to a listener that is already gone.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

template <typename T>
void MsegRegenDrawingFeature<T>::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                                       rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    // T runs first, because the loop below reads mParamNames as T leaves it.
    T::GetEnvelopeAttributes(attributes, element, context);
    const std::vector<std::string>& names = this->mParamNames;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // An index that finds no name stays -1, which IsParam rejects. "Regen Amount" may be part
        // of a longer name and the first match wins: with "Regen On", "Regen Amount 1" and "Regen
        // Amount 2" the amount index is 1.
        if (names[i] == "Regen On")
            mRegenOnIndex = static_cast<int>(i);
        else if (names[i].find("Regen Amount") != std::string::npos)
        {
            if (mRegenAmountIndex == -1)
                mRegenAmountIndex = static_cast<int>(i);
        }
        else if (names[i] == "Drawing Tool")
            mDrawingToolIndex = static_cast<int>(i);
    }
    // Registering twice would make PointAdded insert two centres for one point, hence the search
    // before the push.
    auto& listeners = this->mListeners;
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
        listeners.push_back(this);
}

template <typename T>
void MsegRegenDrawingFeature<T>::UpdateAfterChildrenLoading()
{
    T::UpdateAfterChildrenLoading();
    RebuildCentres();
    mDrawingCursorImage = MakeCursorImage(0xE9FE);
    mBandCursorImage = MakeCursorImage(0xE9F1);
    // The hot spot is the bottom left pixel of the picture, (0, 29).
    mDrawingCursor = juce::MouseCursor(mDrawingCursorImage, 0, 29, 1.0f);
    mBandCursor = juce::MouseCursor(mBandCursorImage, 0, 29, 1.0f);
}

template <typename T>
bool MsegRegenDrawingFeature<T>::IsParam(int index, int32_t paramId) const
{
    // The range test comes first, so an index of -1 never reaches the bindings.
    return index >= 0 && static_cast<std::size_t>(index) < this->GetNbParams() &&
           this->GetBindings()[static_cast<std::size_t>(index)].mParamId == paramId;
}

template <typename T>
void MsegRegenDrawingFeature<T>::UpdateViewFromModel(int32_t paramId)
{
    // The two regeneration parameters are handled here just while the editor is visible. When it
    // is hidden they fall through to T, and mRegenOn keeps its value.
    if (IsParam(mRegenOnIndex, paramId) && this->isVisible())
    {
        const bool on = this->GetController(paramId)->GetNormalizedValue() > 0.5f;
        // Targets are drawn on the change from off to on; a repeated "on" keeps the present ones.
        // No level moves yet, that is left to ApplyAmount.
        if (on && !mRegenOn)
            Regenerate();
        mRegenOn = on;
        return;
    }
    if (IsParam(mRegenAmountIndex, paramId) && this->isVisible())
    {
        // While regeneration is off the amount is dropped, and mLastAmount does not follow it
        // either.
        if (mRegenOn)
            ApplyAmount(this->GetController(paramId)->GetNormalizedValue());
        return;
    }
    if (IsParam(mDrawingToolIndex, paramId))
    {
        mDrawingMode = this->GetController(paramId)->GetDiscreteIndex();
        SetIdleCursor();
        return;
    }
    T::UpdateViewFromModel(paramId);
    // A new point count from the model rebuilds the editor's points without telling listeners.
    if (mPointCentres.size() != static_cast<std::size_t>(this->mNbPoints))
        RebuildCentres();
}

template <typename T>
void MsegRegenDrawingFeature<T>::RebuildCentres()
{
    // Needed whenever points change without the callbacks; the result has one centre per point, in
    // point order.
    mPointCentres.clear();
    for (int i = 0; i < this->mNbPoints; ++i)
        mPointCentres.push_back(this->GetPointCentre(i));
}

template <typename T>
void MsegRegenDrawingFeature<T>::Regenerate()
{
    const int n = this->mNbPoints;
    // Start levels are copied, so that each later amount is applied to the same origin and not to
    // the result of the previous one.
    mRegenStart.assign(static_cast<std::size_t>(n), 0.0f);
    mRegenTarget.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        mRegenStart[u] = this->mYValues[u];
        if (i == n - 1 && this->mLinkFirstLast)
            mRegenTarget[u] = mRegenStart[0];
        else
        {
            // The generator yields 32 bits, so the quotient lies in [0, 1) and the offset in [-1,
            // 1). An output of 3221225472 gives 0.75 and an offset of 0.5, which turns a level of
            // 0.7 into a target of 1.2. Targets may leave the range 0 to 1; ApplyAmount clamps the
            // level, not the target.
            const double unit = static_cast<double>(mRandom()) / 4294967296.0;
            mRegenTarget[u] = this->mYValues[u] + static_cast<float>(2.0 * unit - 1.0);
        }
    }
}

template <typename T>
void MsegRegenDrawingFeature<T>::ApplyAmount(float amount)
{
    // A repeated amount writes nothing to the model. This also holds right after Regenerate: the
    // new targets take effect with the next amount that differs.
    if (amount != mLastAmount)
    {
        // Points added or removed since the targets were drawn have no start of their own.
        const int n = std::min(this->mNbPoints, static_cast<int>(mRegenStart.size()));
        for (int i = 0; i < n; ++i)
        {
            const auto u = static_cast<std::size_t>(i);
            // With a start of 0.7 and a target of 1.2, an amount of 0.5 gives 0.95, and an amount
            // of 1 gives 1.2, clamped to 1.
            float level = std::clamp(mRegenStart[u] + (mRegenTarget[u] - mRegenStart[u]) * amount, 0.0f, 1.0f);
            // The linked last point copies the first one's level, which this ascending loop has
            // already updated.
            if (i == this->mNbPoints - 1 && this->mLinkFirstLast)
                level = this->mYValues[0];
            this->mYValues[u] = level;
            this->WritePointToModel(i);
        }
        if (this->mNbPoints > 0)
        {
            // Segments are refreshed in a second pass, once the levels have their final values.
            for (int j = 0; j < this->mNbPoints; ++j)
                this->UpdateSegment(j);
            this->UpdateSegmentsFrom(0);
        }
    }
    mLastAmount = amount;
}

template <typename T>
void MsegRegenDrawingFeature<T>::SetIdleCursor()
{
    this->setMouseCursor(mDrawingMode != kOff ? mDrawingCursor : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

template <typename T>
void MsegRegenDrawingFeature<T>::mouseDown(const juce::MouseEvent& e)
{
    // The band starts with zero width for either button. mouseUp tells a band drag from other
    // gestures by that width.
    mBand = {juce::roundToInt(e.mouseDownPosition.x), 0, 0, this->getHeight()};
    if (e.mods.isRightButtonDown())
    {
        this->setMouseCursor(mBandCursor);
        return;
    }
    T::mouseDown(e);
}

template <typename T>
void MsegRegenDrawingFeature<T>::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        const int downX = juce::roundToInt(e.mouseDownPosition.x);
        // Dragging leftwards must work too: from 120 to 80 the band starts at 80 and is 40 wide.
        mBand = {std::min(downX, e.x), 0, std::abs(juce::roundToInt(e.position.x - e.mouseDownPosition.x)),
                 this->getHeight()};
        this->repaint();
        return;
    }
    const int columns = this->mGridSizeX;
    const int width = this->getWidth();
    // Without a grid (or a width) there is no column to paint.
    if (mDrawingMode == kOff || columns < 1 || width < 1)
    {
        T::mouseDrag(e);
        return;
    }
    const float n = static_cast<float>(columns);
    const float w = static_cast<float>(width);
    // With 8 columns on a width of 400, x = 130 gives 2.6 and so column 2, whose edges are 100 and
    // 150. The clamp maps a mouse outside the editor to the first or last column.
    const int column = std::clamp(static_cast<int>(std::floor(e.position.x / w * n)), 0, columns - 1);
    const int left = static_cast<int>(static_cast<float>(column) / n * w);
    const int right = static_cast<int>(static_cast<float>(column + 1) / n * w);
    // The column's points are prepared once on entry; further moves within it shift just the two
    // inner points.
    if (column != mPaintedColumn)
        PaintColumn(column, left, right);
    // Fewer than four points means that an insertion failed, and the indices used below would not
    // exist.
    if (mColumnPoints.size() != 4)
        return;

    const int y = e.y;
    // y grows downwards, so the bottom is the lowest level. a is the height at the left edge and b
    // at the right: in a column from 100 to 150, 200 high, a rising ramp at y = 50 runs from (100,
    // 200) to (150, 50).
    const int bottom = this->getHeight();
    int a = bottom;
    int b = bottom;
    if (mDrawingMode == kFlatStep)
        a = b = y;
    else if (mDrawingMode == kRisingRamp)
        b = y;
    else if (mDrawingMode == kFallingRamp)
        a = y;
    this->MovePoint(left, a, mColumnPoints[1], true, false);
    this->MovePoint(right, b, mColumnPoints[2], true, false);
}

template <typename T>
void MsegRegenDrawingFeature<T>::PaintColumn(int column, int left, int right)
{
    // Set before an insertion can fail, so a full editor is not tried again on each move within
    // the same column.
    mPaintedColumn = column;
    mColumnPoints.clear();
    // Both edges count as inside. The indices come out ascending and, with centres ordered by x,
    // consecutive.
    for (std::size_t i = 0; i < mPointCentres.size(); ++i)
        if (mPointCentres[i].x >= left && mPointCentres[i].x <= right)
            mColumnPoints.push_back(static_cast<int>(i));

    // The curve's level at both edges, before the column's points change.
    const int height = this->getHeight();
    // Takes the first segment that spans x, which decides the level where two points share an x.
    // Outside the curve it gives the bottom line. It reads the centres at the time of the call, so
    // both calls must come before the insertions and removals.
    const auto levelAt = [&](int x) {
        for (std::size_t j = 0; j + 1 < mPointCentres.size(); ++j)
        {
            const juce::Point<int> p = mPointCentres[j];
            const juce::Point<int> q = mPointCentres[j + 1];
            if (p.x <= x && x <= q.x)
            {
                const float curve = j < this->mCurveValues.size() ? this->mCurveValues[j] : 0.5f;
                return static_cast<int>(InterpolateBetweenPoints(static_cast<float>(p.x), static_cast<float>(p.y),
                                                                 static_cast<float>(q.x), static_cast<float>(q.y),
                                                                 static_cast<float>(x), curve));
            }
        }
        return height;
    };
    const int levelLeft = levelAt(left);
    const int levelRight = levelAt(right);

    // The new point lands among the column's consecutive indices and shifts the later ones up, so
    // the block grows by one at its end: {3, 4} becomes {3, 4, 5} and then {3, 4, 5, 6}.
    while (mColumnPoints.size() < 4)
    {
        // New points start on the bottom line.
        const int added = this->InsertPoint(left + 1, height - this->GetPointSize() / 2, 0.5f, 0.5f, true);
        // A full editor cannot take the column's points.
        if (added < 0)
            return;
        mColumnPoints.push_back(mColumnPoints.empty() ? added : mColumnPoints.back() + 1);
    }
    while (mColumnPoints.size() > 4)
    {
        // Removing the last but one keeps the rightmost point: of {3, 4, 5, 6, 7} point 6 goes,
        // the old 7 becomes 6, and the list ends as {3, 4, 5, 6}.
        this->RemovePoint(mColumnPoints.back() - 1, true);
        mColumnPoints.pop_back();
    }
    // The outer points hold the curve's former level at the edges, so that the drawn shape stays
    // within the column. The first column starts from the bottom line instead, and the last one
    // leaves its fourth point where it is.
    this->MovePoint(left, column == 0 ? height : levelLeft, mColumnPoints[0], true, false);
    if (column != this->mGridSizeX - 1)
        this->MovePoint(right, levelRight, mColumnPoints[3], true, false);
}

template <typename T>
void MsegRegenDrawingFeature<T>::mouseUp(const juce::MouseEvent& e)
{
    if (mBand.getWidth() > 0)
    {
        // Indices are collected before anything is removed, because RemovePoint shrinks
        // mPointCentres through CanRemovePoint.
        std::vector<int> inside;
        for (std::size_t i = 0; i < mPointCentres.size(); ++i)
            if (mPointCentres[i].x >= mBand.getX() && mPointCentres[i].x <= mBand.getRight())
                inside.push_back(static_cast<int>(i));
        std::sort(inside.begin(), inside.end());
        // Going from the highest index down keeps the remaining ones valid: {2, 3, 5} is removed
        // as 5, 3, 2.
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if (*it != 0)
                this->RemovePoint(*it, true);
        // Emptied before the repaint, so PaintBorder no longer draws it.
        mBand = {};
        this->repaint();
    }
    else
        T::mouseUp(e);
    // The next drag prepares its column afresh, even if it is the same one.
    mPaintedColumn = -1;
    SetIdleCursor();
}

template <typename T>
void MsegRegenDrawingFeature<T>::PaintBorder(juce::Graphics& g)
{
    // The band goes on top of T's border, in white at about 15 % opacity (38 of 255).
    T::PaintBorder(g);
    if (mBand.getWidth() >= 1)
    {
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(38)));
        g.fillRect(mBand);
    }
}

template <typename T>
void MsegRegenDrawingFeature<T>::PointAdded(int index)
{
    // Later centres move up by one, as the points do. An index at or past the end appends.
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    const juce::Point<int> centre = this->GetPointCentre(index);
    if (at >= mPointCentres.size())
        mPointCentres.push_back(centre);
    else
        mPointCentres.insert(mPointCentres.begin() + static_cast<std::ptrdiff_t>(at), centre);
}

template <typename T>
bool MsegRegenDrawingFeature<T>::CanRemovePoint(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPointCentres.size())
        return false;
    // Answering yes already drops the centre, so a call with a valid index must be followed by the
    // removal; otherwise the later centres no longer match their points.
    mPointCentres.erase(mPointCentres.begin() + index);
    return true;
}

template <typename T>
void MsegRegenDrawingFeature<T>::PointPositionChanged(DraggablePoint&, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mPointCentres.size())
        mPointCentres[static_cast<std::size_t>(index)] = this->GetPointCentre(index);
}

// The member definitions live in this source file and the header declares these instances extern.
// Another editor type needs a line in both places.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;
}
