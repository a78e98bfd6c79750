/*
 * Adds a loop to the multi-point envelope editor: two pins mark a start and an end point, cached
 * as indices in mLoopStart and mLoopEnd and written to parameters by WriteIndex. Changes come in
 * from the parameters through UpdateViewFromModel, from the pins through DragPin, and from edits
 * of the points through InsertPoint and RemovePoint, and each path corrects the indices and places
 * the pins again. While the loop is hidden, mLoopEnd is the sustain point, marked by an image on
 * the point instead of a pin.
 */
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// For indices already known not to be negative; -1 would turn into a huge one.
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// Marks a point that has not been given a colour yet; InsertPoint and UpdateAfterChildrenLoading
// replace it with the segment colour.
const juce::Colour kUnsetColour{0x00FFFFFFu};

// One undo step around an insertion or removal and the loop indices it moves; the base's own
// step then finds it open and joins it.
class UndoStep
{
public:
    UndoStep(DeclarativeUI::IParameterControllerGenerator* generator, const std::string& name, bool wanted)
    {
        // From here on a non-null mPresets means that this object opened the transaction. If undo
        // cannot be recorded or a transaction is already open it is reset to null, and the
        // destructor leaves the outer transaction alone.
        mPresets = wanted && generator != nullptr ? generator->GetPresetManager() : nullptr;
        if (mPresets != nullptr && mPresets->CanRecordUndo() && !mPresets->IsUndoTransactionOpen())
            mPresets->OpenUndoTransaction(name);
        else
            mPresets = nullptr;
    }
    ~UndoStep()
    {
        if (mPresets != nullptr)
            mPresets->CloseUndoTransaction();
    }
    // A copy would close the same transaction a second time.
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    Preset::IPresetManager* mPresets = nullptr;
};
}

// The editor owns its pins, so the plain back pointer stays valid for the pin's life.
LoopableMultipointEnvelopEditor::LooperPin::LooperPin(const std::string& name, LoopableMultipointEnvelopEditor* editor,
                                                      int pinIndex)
    : SmartComponent(name), mPinIndex(pinIndex), mEditor(editor)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

LoopableMultipointEnvelopEditor::LooperPin::~LooperPin() = default;

void LoopableMultipointEnvelopEditor::LooperPin::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    mDownX = getX();
    // The first pin pressed owns the drag. A second pointer on the other pin does not take it
    // over, and DragPin ignores that pin.
    if (mEditor->mDraggedPin == -1)
        mEditor->mDraggedPin = mPinIndex;
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // The distance since the press is added to the x the pin had then: pressed at 100 and moved by
    // 37, it asks for 137. Using the current x instead would add the movement again at each event,
    // since the pin itself moves.
    mEditor->DragPin(mPinIndex, mDownX + juce::roundToInt(e.position.x - e.mouseDownPosition.x));
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (mEditor->mDraggedPin == mPinIndex)
        mEditor->mDraggedPin = -1;
}

LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(const std::string& name,
                                                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                                                 const std::vector<int32_t>& paramIds)
    : BasicMultiPointEnvelopEditor(name, generator, paramIds)
{
    // Index 0 is the start and 1 the end throughout. The pins become child components only in
    // UpdateAfterChildrenLoading.
    mPins[0] = std::make_unique<LooperPin>(name + "StartPin", this, 0);
    mPins[1] = std::make_unique<LooperPin>(name + "EndPin", this, 1);
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // Detached while the pins still exist; mPins frees them afterwards.
    for (auto& pin : mPins)
        removeChildComponent(pin.get());
}

std::unique_ptr<DeclarativeUI::SmartComponent> LoopableMultipointEnvelopEditor::Create(rapidxml::xml_node<char>* element,
                                                                                       const std::string& name,
                                                                                       DeclarativeUI::UIBuilder& builder)
{
    const DeclarativeUI::ParametersAttributes attributes =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(element, name, builder.mContext);
    auto editor = std::make_unique<LoopableMultipointEnvelopEditor>(name, &builder, attributes.mIds);
    editor->GetEnvelopeAttributes(attributes, element, builder.mContext);
    return editor;
}

void LoopableMultipointEnvelopEditor::GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                                                            rapidxml::xml_node<char>* element,
                                                            XMLReadContext& context)
{
    // Stores positions in the parameter list, not ids; IdAt turns a position into an id, or -1
    // when there is none. Names are matched by substring, and of several matches the last one
    // counts.
    for (std::size_t i = 0; i < attributes.mNames.size(); ++i)
    {
        const std::string& name = attributes.mNames[i];
        if (name.find("Sustain Point") != std::string::npos)
            mSustainPointParam = static_cast<int>(i);
        else if (name.find("Loop Start") != std::string::npos)
            mLoopStartParam = static_cast<int>(i);
        else if (name.find("Display Sust Point") != std::string::npos)
            mShowLoopParam = static_cast<int>(i);
    }
    BasicMultiPointEnvelopEditor::GetEnvelopeAttributes(attributes, element, context);

    const Utils::Node* style = Utils::FindPredefinedStyle(
        Utils::FindAttribute("predefined-style", element, nullptr), context.mPredefinedStyles, context.mTextConstants);
    // A missing colour attribute gives full transparency, so that part of the loop is simply not
    // seen.
    const auto colour = [&](const char* attribute) {
        const Utils::Attribute* a = Utils::FindAttribute(attribute, element, style);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0x00000000u);
    };
    mPinColour = colour("pin-color");
    // A fraction of the editor's height, not pixels: GetPinSide turns 0.07 at height 310 into 21.
    mPinSize = Utils::GetAttribute<float>("pin-size", element, style, 0.07f, context.mNumericConstants, 1.0e6f);
    mLoopColour = colour("loop-color");
    if (const Utils::Attribute* a = Utils::FindAttribute("support-empty-loop", element, style); a != nullptr)
        mSupportEmptyLoop = xml_tools::GetAttribute(a, std::string(element->name(), element->name_size()));
    // Without them the editor still edits its points; the loop simply is not written anywhere.
    if (IdAt(mLoopStartParam) == -1 || IdAt(mSustainPointParam) == -1 || IdAt(mShowLoopParam) == -1)
        CLog::GetInstance()->Log("init", CLog::kError,
                                 "Loopable envelope editor " + getName().toStdString() +
                                     " : Loop Start, Sustain Point and Display Sust Point parameters not all bound",
                                 "LoopableMultipointEnvelopEditor::GetEnvelopeAttributes");
}

int LoopableMultipointEnvelopEditor::IndexAt(int position, int fallback)
{
    const int32_t id = IdAt(position);
    return id == -1 ? fallback : GetController(id)->GetDiscreteIndex();
}

void LoopableMultipointEnvelopEditor::WriteIndex(int position, int index)
{
    // The divisor is the largest possible number of points, not the current one, so an index keeps
    // its value when points are added: with 17 points at most, index 4 is always 0.25. A maximum
    // of one point writes 0 instead of dividing by zero.
    WriteAt(position, mMaxPoints <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(mMaxPoints - 1));
}

int LoopableMultipointEnvelopEditor::GetPinSide() const
{
    return static_cast<int>(static_cast<float>(getHeight()) * mPinSize);
}

// The pins lie inside the loop: the start pin has its left edge on its point, the end pin its
// right edge. With side 20 and a point at x 150 they sit at 150 and 130. An index without a point
// uses x -1 as the edge.
void LoopableMultipointEnvelopEditor::PlacePin(int pin)
{
    const int side = GetPinSide();
    const int count = static_cast<int>(mPoints.size());
    const int index = pin == 0 ? mLoopStart : mLoopEnd;
    const int edge = index >= 0 && index < count ? GetPointCentre(index).x : -1;
    mPins[U(pin)]->setBounds(pin == 0 ? edge : edge - side, 0, side, side);
    // PaintBorder draws the loop area from the pins' bounds, so moving a pin has to redraw the
    // editor too.
    repaint();
}

void LoopableMultipointEnvelopEditor::ShowSustainImage(int i, bool on)
{
    if (i >= 0 && i < static_cast<int>(mPoints.size()))
        mPoints[U(i)]->SetDisplayImage(on);
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(int32_t paramId)
{
    // The three loop parameters are handled here; any other id belongs to the base editor.
    if (IsAt(mSustainPointParam, paramId))
        LoopEndChanged(paramId);
    else if (IsAt(mLoopStartParam, paramId))
        LoopStartChanged(paramId);
    else if (IsAt(mShowLoopParam, paramId))
        SetShowLoop(GetController(paramId)->GetNormalizedValue() > 0.0f);
    else
        BasicMultiPointEnvelopEditor::UpdateViewFromModel(paramId);
}

void LoopableMultipointEnvelopEditor::LoopStartChanged(int32_t paramId)
{
    const int l = GetController(paramId)->GetDiscreteIndex();
    // The end is read from its parameter again, as both may have changed and the cached one may be
    // behind. It is stored even when the start turns out to be unchanged.
    const int e = IndexAt(mSustainPointParam, mLoopEnd);
    const int n = mNbPoints;
    const int z = EmptyLoopGap();
    mLoopEnd = e;
    if (l == mLoopStart)
        return;
    // Taken as it is when it lies before the end, or on it if empty loops are supported, provided
    // the end is not the last point.
    if ((l < e || (mSupportEmptyLoop && e >= l)) && e < n - 1)
        mLoopStart = l;
    else if (e < n - 1)
    {
        // The start wins and pushes the end along. With 8 points and a gap of 1, a start of 5
        // against an end of 3 gives 5 and 6; a start of 7 would need an end of 8, so the pair
        // becomes 5 and 6 and the start is written back.
        mLoopStart = l;
        mLoopEnd = l + z;
        // A start at or past the second-last point leaves no room: the loop ends on n - 2.
        if (mLoopEnd > n - 2)
        {
            mLoopEnd = std::max(n - 2, 0);
            mLoopStart = std::max(mLoopEnd - z, 0);
            WriteIndex(mLoopStartParam, mLoopStart);
        }
        WriteIndex(mSustainPointParam, mLoopEnd);
        PlacePin(1);
    }
    else
    {
        // The end is on or past the last point here: the start is put one gap before it and the
        // end parameter is left as it is.
        mLoopStart = std::max(e - z, 0);
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    PlacePin(0);
}

void LoopableMultipointEnvelopEditor::LoopEndChanged(int32_t paramId)
{
    const int e = GetController(paramId)->GetDiscreteIndex();
    const int n = mNbPoints;
    const int z = EmptyLoopGap();
    const int s = IndexAt(mLoopStartParam, mLoopStart);
    mLoopStart = s;
    // With the loop hidden the value is a sustain point. The last point cannot be one, so it is
    // moved down by one and written back; any other value came from the parameter and needs no
    // writing.
    if (!mShowLoop)
    {
        if (e == n - 1)
            SetSustainPoint(e - 1, true);
        else
            SetSustainPoint(e, false);
        return;
    }
    if (e == mLoopEnd)
        return;
    bool checkLast = true;
    if (e <= s)
    {
        // A start on the first point cannot give way, so the end is put one point after it
        // instead.
        if (s < 1 && !mSupportEmptyLoop)
        {
            mLoopEnd = s + 1;
            WriteIndex(mSustainPointParam, mLoopEnd);
            checkLast = false;
        }
        else if (s >= 0)
        {
            // The start never goes below the first point, and the end never before the start.
            mLoopStart = std::max(e - z, 0);
            // With a gap of 1, an end of 2 against a start of 4 pulls the start to 1. An end of 0
            // leaves the start at 0 and becomes 1, which is then written back.
            mLoopEnd = std::max(e, mLoopStart + z);
            WriteIndex(mLoopStartParam, mLoopStart);
            if (mLoopEnd != e)
                WriteIndex(mSustainPointParam, mLoopEnd);
            PlacePin(0);
            checkLast = false;
        }
    }
    if (checkLast)
    {
        // The end may reach the second-last point at most: with 8 points, 7 becomes 6 and is
        // written back.
        if (e < n - 1)
            mLoopEnd = e;
        else
        {
            mLoopEnd = n - 2;
            WriteIndex(mSustainPointParam, n - 2);
            CLog::GetInstance()->LogWithSource("gui", CLog::kWarning, __FILE__, __LINE__,
                                               "LoopableMultipointEnvelopEditor::LoopEndChanged", "[MSEG] Pt ", n - 2);
        }
    }
    PlacePin(1);
}

void LoopableMultipointEnvelopEditor::SetSustainPoint(int index, bool writeParam)
{
    const int n = mNbPoints;
    // The first and the last point are refused, and nothing changes, the parameter included.
    if (index >= n - 1 || index <= 0)
        return;
    // Keeps the start below the sustain point: a start of 4 with a new index of 3 moves to 2.
    if (mLoopStart >= index && mLoopStart > 0)
    {
        mLoopStart = index - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    if (!mShowLoop)
    {
        // The image is taken off the old point before mLoopEnd is overwritten below, as nothing
        // else remembers which point carries it.
        if (mLoopEnd <= n - 1)
            ShowSustainImage(mLoopEnd, false);
        ShowSustainImage(index, true);
    }
    mLoopEnd = index;
    // Callers pass false when the parameter already holds this index.
    if (writeParam)
        WriteIndex(mSustainPointParam, index);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetShowLoop(bool on)
{
    mShowLoop = on;
    const int n = mNbPoints;
    if (on)
    {
        // The pins take over from the sustain image; the other branch gives the image back to the
        // same point.
        if (mLoopEnd < n - 1 && mStatus == 3)
            ShowSustainImage(mLoopEnd, false);
        PlacePin(0);
        PlacePin(1);
        // In any other status the pins are placed but not shown; SetStatus calls this method again
        // when status 3 returns.
        if (mStatus == 3)
            for (auto& pin : mPins)
            {
                // Brought to the front without taking the keyboard focus.
                pin->toFront(false);
                pin->setVisible(true);
                pin->setEnabled(true);
            }
    }
    else
    {
        if (mLoopEnd < n - 1 && mStatus == 3)
            ShowSustainImage(mLoopEnd, true);
        for (auto& pin : mPins)
        {
            pin->toBack();
            pin->setVisible(false);
            pin->setEnabled(false);
        }
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::DragPin(int pin, int x)
{
    if (pin != mDraggedPin || mPoints.empty())
        return;
    int k = 0;
    int best = INT_MAX;
    for (int i = 0; i < mNbPoints; ++i)
    {
        const int d = std::abs(GetPointCentre(i).x - x);
        // Strictly less, so that of two equally near points the lower index wins.
        if (d < best)
        {
            best = d;
            k = i;
        }
    }
    // Nothing is written while the nearest point stays the same, however far the pointer moves
    // between points.
    if (k == (pin == 0 ? mLoopStart : mLoopEnd))
        return;
    const int z = EmptyLoopGap();
    if (pin == 0)
    {
        // A dragged pin stops at the other one instead of pushing it, unlike a change that comes
        // from a parameter.
        mLoopStart = std::min(k, mLoopEnd - z);
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    else
    {
        // With 8 points, a start of 4 and a gap of 1, dragging to point 2 gives 5 and dragging to
        // point 7 gives 6.
        mLoopEnd = std::min(mNbPoints - 2, std::max(k, mLoopStart + z));
        WriteIndex(mSustainPointParam, mLoopEnd);
    }
    PlacePin(pin);
}

int LoopableMultipointEnvelopEditor::InsertPoint(int px, int py, float leftCurve, float rightCurve, bool notify)
{
    // Opened before the base inserts the point, so that one undo takes back both the point and the
    // moved loop indices.
    UndoStep step(GetGenerator(), getName().toStdString() + " : Adding Point", notify);
    const int r = BasicMultiPointEnvelopEditor::InsertPoint(px, py, leftCurve, rightCurve, notify);
    const int last = mNbPoints - 1;
    if (last < 0)
        return r;
    if (mZeroLastY && isShowing() && notify)
    {
        mYValues[U(last)] = 0.0f;
        // The y value of point i has position 2 * i + 1 in the parameter list: 11 for point 5.
        WriteAt(2 * last + 1, 0.0f);
        UpdatePointPosition(last);
    }
    if (DraggablePoint& point = *mPoints[U(last)]; point.GetColour() == kUnsetColour)
        point.SetColour(mSegmentColourSaved);
    SetPointsEditable(mStatus == 3);
    if (r >= 0 && notify)
    {
        // Indices at or behind the new point move up by one: a loop from 2 to 4 becomes 2 to 5 for
        // a point inserted at 3, and 3 to 5 for one at 2. The end goes first: with the loop hidden
        // and both indices on 3, a start already moved to 4 would be pulled back by
        // SetSustainPoint(4).
        if (mLoopEnd >= r)
        {
            WriteIndex(mSustainPointParam, mLoopEnd + 1);
            if (mShowLoop)
            {
                ++mLoopEnd;
                PlacePin(1);
            }
            else
                SetSustainPoint(mLoopEnd + 1, false);
        }
        if (mLoopStart >= r)
        {
            ++mLoopStart;
            WriteIndex(mLoopStartParam, mLoopStart);
            PlacePin(0);
        }
    }
    return r;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int i, bool notify)
{
    UndoStep step(GetGenerator(), getName().toStdString() + " : Removing Point", notify);
    const int before = mNbPoints;
    BasicMultiPointEnvelopEditor::RemovePoint(i, notify);
    // An unchanged count means that the base kept the point, so the loop must stay as well. The
    // first point never shifts the loop.
    if (i <= 0 || !notify || mNbPoints == before)
        return;
    if (mLoopStart >= i)
    {
        --mLoopStart;
        WriteIndex(mLoopStartParam, mLoopStart);
        PlacePin(0);
    }
    if (mLoopEnd < i)
        return;
    // Compared after the start has moved, so a loop wholly behind the removed point shifts as one:
    // 3 and 4 become 2 and 3 when point 2 goes. Removing the end of a one-segment loop leaves the
    // index alone, and the point that follows moves into its place.
    if (mLoopEnd != mLoopStart + 1)
    {
        WriteIndex(mSustainPointParam, mLoopEnd - 1);
        if (!mShowLoop)
            SetSustainPoint(mLoopEnd - 1, false);
        else
        {
            --mLoopEnd;
            PlacePin(1);
        }
        return;
    }
    // A one-segment loop whose end is now the last point moves down. So does one whose end lies
    // past it: removing the point after the loop, then the end's, would leave it there.
    if (mLoopEnd + 1 < mNbPoints || mLoopStart <= 0)
        return;
    if (mShowLoop)
    {
        // With 5 points and a loop from 2 to 3, removing point 3 leaves index 3 as the last point,
        // so the loop becomes 1 to 2.
        mLoopEnd = mLoopStart;
        --mLoopStart;
        PlacePin(0);
        PlacePin(1);
        WriteIndex(mSustainPointParam, mLoopEnd);
    }
    WriteIndex(mLoopStartParam, mLoopStart);
}

void LoopableMultipointEnvelopEditor::SetNbPoints(int m)
{
    // The lower bound is at least 1 and otherwise never above the maximum, because std::clamp
    // needs its bounds in order.
    m = std::clamp(m, std::max(1, std::min(mMinPoints, mMaxPoints)), mMaxPoints);
    const int n = mNbPoints;
    if (m == n || n <= 0)
        return;
    const juce::Point<int> centre = GetPointCentre(n - 1);
    if (m > n)
    {
        // New points start on the place of the last one. Without notification there is no undo
        // step, and the loop indices are not moved.
        for (int k = n; k < m; ++k)
            InsertPoint(centre.x, centre.y, 0.5f, 0.5f, false);
        const int last = mNbPoints - 1;
        mXValues[U(last)] = GetPointXValue(last);
        UpdatePointPosition(last);
        return;
    }
    // Shrinks from the end: the last point takes over the values of the one before it, which is
    // then removed. Going from 6 to 4 copies point 4 into 5 and removes 4, then copies 3 into 4
    // and removes 3.
    for (int k = 1; k <= n - m; ++k)
    {
        mXValues[U(n - k)] = mXValues[U(n - k - 1)];
        mYValues[U(n - k)] = mYValues[U(n - k - 1)];
        RemovePoint(n - 1 - k, false);
    }
}

void LoopableMultipointEnvelopEditor::PointValueChanged(int i)
{
    if (i < 0 || i >= mNbPoints)
        return;
    BasicMultiPointEnvelopEditor::PointValueChanged(i);
    // Pins get their x from the point they mark, so one on the changed point has to follow it.
    if (i == mLoopStart)
        PlacePin(0);
    else if (i == mLoopEnd)
        PlacePin(1);
}

void LoopableMultipointEnvelopEditor::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    // A double click chooses the sustain point only while the loop is hidden; otherwise the end
    // pin sets the same index.
    if (mShowLoop)
        return;
    SetSustainPoint(i, true);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetStatus(int status)
{
    BasicMultiPointEnvelopEditor::SetStatus(status);
    if (mPins[0] == nullptr)
        return;
    if (status == 3)
    {
        // Other statuses hide the pins without touching mShowLoop, so passing it again restores
        // what was shown before.
        SetShowLoop(mShowLoop);
        SendLastPointPosition();
    }
    else
        for (auto& pin : mPins)
        {
            pin->setEnabled(false);
            pin->setVisible(false);
        }
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    for (auto& point : mPoints)
        if (point->GetColour() == kUnsetColour)
            point->SetColour(mSegmentColourSaved);
    const int side = GetPinSide();
    for (auto& pin : mPins)
    {
        pin->setSize(side, side);
        pin->setVisible(true);
        // Added after the base has loaded its children, which puts the pins above those already
        // there.
        addAndMakeVisible(pin.get());
    }
    // The show flag goes first, because LoopEndChanged reads the same parameter as a loop end or
    // as a sustain point depending on it.
    for (int position : {mShowLoopParam, mSustainPointParam, mLoopStartParam})
        if (const int32_t id = IdAt(position); id != -1)
            UpdateViewFromModel(id);
    // A start read back unchanged is not placed by the update above.
    PlacePin(0);
    PlacePin(1);
}

void LoopableMultipointEnvelopEditor::LayoutChildren()
{
    // The base lays out first, since the pins are placed from the point centres; their side
    // depends on the height and is computed anew.
    BasicMultiPointEnvelopEditor::LayoutChildren();
    const int side = GetPinSide();
    for (int pin = 0; pin < 2; ++pin)
    {
        mPins[U(pin)]->setSize(side, side);
        PlacePin(pin);
    }
}

void LoopableMultipointEnvelopEditor::PaintBorder(juce::Graphics& g)
{
    BasicMultiPointEnvelopEditor::PaintBorder(g);
    // The pins are hidden outside status 3, and the loop area disappears with them.
    if (!mShowLoop || !mPins[0]->isVisible() || !mPins[1]->isVisible())
        return;
    const juce::Rectangle<int> start = mPins[0]->getBounds();
    const float x0 = static_cast<float>(start.getX());
    const float w0 = static_cast<float>(start.getWidth());
    const float h0 = static_cast<float>(start.getHeight());
    const float x1 = static_cast<float>(mPins[1]->getX());
    // Both pins have the same width, so this is the right edge of the end pin, where its point
    // lies: pins of 20 at x 100 and 280 give a loop from 100 to 300.
    const float xe = x1 + w0;
    const float h = static_cast<float>(getHeight());
    g.setColour(mLoopColour);
    // Starts at half the pin height; the part that runs past the bottom is clipped.
    g.fillRect(x0, h0 / 2.0f, xe - x0, h);
    g.setColour(mPinColour);
    g.drawLine(x0, 0.0f, x0, h, 1.77f);
    g.drawLine(xe, 0.0f, xe, h, 1.77f);
    juce::Path triangles;
    // The two triangles fill the pins' squares and point towards each other, into the loop.
    triangles.addTriangle(x0, 0.0f, x0 + w0, h0 / 2.0f, x0, h0);
    triangles.addTriangle(xe, 0.0f, xe, h0, x1, h0 / 2.0f);
    g.fillPath(triangles);
}
}
