/*
 * Turns a row of child sliders into one step editor. Mouse events arrive as listener calls from
 * the children, are converted to sequencer coordinates and pass through ApplyTool to SetStepValue,
 * which writes the slider and opens an edit gesture that the mouse release closes. In the other
 * direction RefreshFromParams caches links, accents, playing step and length, UpdateSteps puts
 * them on the children as colour and width, and painting reads the same cache. Step number equals
 * child index throughout, so the children must be loaded first.
 */
#include "vezivarozedora/src/widgets/StepSequencer.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/Slider.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

// Reads the attributes from the element with its predefined style as the second source. Values are
// not checked here: a missing "max-step" comes out as 0 and is refused later by the constructor.
StepSequencerAttributes StepSequencer::GetStepSequencerAttribute(const Node* element, XMLReadContext& context)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto integer = [&](const char* name, int fallback) {
        return Utils::GetAttribute<int>(name, element, style, fallback, context.mNumericConstants, INT32_MAX);
    };
    const auto flag = [&](const char* name, bool fallback) {
        return Utils::GetAttribute<bool>(name, element, style, fallback, context.mNumericConstants, true);
    };
    const auto colour = [&](const char* name, juce::Colour fallback) {
        return VColour::GetColourAttributeOr(name, element, style, fallback, context);
    };
    StepSequencerAttributes a;
    a.mMaxStep = integer("max-step", 0);
    a.mMinStep = integer("min-step", 0);
    a.mAccentColour = colour("accent-color", a.mAccentColour);
    a.mCurrentColour = colour("current-color", a.mCurrentColour);
    // The axis colour falls back to the playing-step colour, so "current-color" has to be read
    // before it.
    a.mAxisColour = colour("axis-color", a.mCurrentColour);
    a.mDrawGradient = flag("draw-gradient", true);
    // Without a gradient the attribute is not read and mGradientAlpha keeps the struct's 0.3.
    if (a.mDrawGradient)
        a.mGradientAlpha = Utils::GetAttribute<float>("gradient-alpha", element, style, 0.3f, context.mNumericConstants, FLT_MAX);
    a.mGlowOnAxis = flag("glow-on-axis", false);
    a.mLink = flag("link", true);
    a.mAccent = flag("accent", true);
    a.mUniformStepsColour = flag("uniform-steps-color", false);
    return a;
}

// The id list is positional: length, playing step, then one link per step, then one accent per
// step. With 16 steps and both features on, links sit at 2 to 17 and accents at 18 to 33, so 34
// ids are needed. Extra ids are accepted.
StepSequencer::StepSequencer(const std::string& name, const StepSequencerAttributes& attributes,
                             IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISmartComponentListener(name),
      mStepCount(attributes.mMaxStep), mMinStep(attributes.mMinStep), mAccentColour(attributes.mAccentColour),
      mCurrentColour(attributes.mCurrentColour), mAxisColour(attributes.mAxisColour),
      mDrawGradient(attributes.mDrawGradient), mGradientAlpha(attributes.mGradientAlpha),
      mGlowOnAxis(attributes.mGlowOnAxis), mLink(attributes.mLink), mAccent(attributes.mAccent),
      mUniformStepsColour(attributes.mUniformStepsColour)
{
    const auto bound = static_cast<int>(paramIds.size());
    if (mStepCount < 2)
        VELMORA_THROW("Invalid number of steps, must be at least 2");
    // The length and the playing step are read whatever else is bound.
    if (bound < 2)
        VELMORA_THROW("[StepSequencer] Not enough parameters given");
    // With 16 steps this demands 18 ids: the two fixed ones plus a link for each step.
    if (mLink && bound < mStepCount + kLinkBase)
        VELMORA_THROW("[StepSequencer] Not enough link parameters given");
    if (mAccent && bound < mStepCount + GetAccentBase())
        VELMORA_THROW("[StepSequencer] Not enough accent parameters given");
    // Both vectors must have their full size before RefreshFromParams, which writes them by index.
    // A feature that is switched off leaves its vector at zero, which reads as no link or no
    // accent.
    mLinks.assign(static_cast<std::size_t>(mStepCount), 0.0f);
    mAccents.assign(static_cast<std::size_t>(mStepCount), 0.0f);
    // The length and the playing step by the same formulas as every later refresh: the length's
    // item index would leave out "min-step" and grey one step too many until the first change.
    RefreshFromParams();

    // The slots capture this, so they may be called only while the sequencer lives.
    RegisterSlot<e_void_int>("SelectCurrentTool", [this](int tool) { SelectCurrentTool(tool); });
    RegisterSlot<e_void_void>("EraseAll", [this] { EraseAll(); });
    RegisterSlot<e_void_void>("Randomize", [this] { Randomize(); });
}

// The body runs before the base class parts are destroyed, so it can still walk the children.
// Unhooking here keeps a child's later notification from reaching a listener that is gone.
StepSequencer::~StepSequencer()
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (SmartComponent* child = GetChild(i))
            SmartComponent::RemoveListener(child, this);
}

std::unique_ptr<SmartComponent> StepSequencer::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const StepSequencerAttributes attributes = GetStepSequencerAttribute(request.mElement, request.mContext);
    // Only the id list is passed on; a lone id could not meet the constructor's minimum of two
    // anyway.
    auto sequencer = std::make_unique<StepSequencer>(request.mComponentName, attributes, &request.mBuilder, parameters.mIds);
    MidiAssignable::Init(*sequencer, request.mBuilder.GetMidiAssignmentManager(), sequencer.get());
    UIBuilder::RegisterMidiAssignable(sequencer.get(), sequencer.get(), &request.mBuilder.GetMidiAssignables(), parameters, request.mContext.mParamTooltipManager);
    return sequencer;
}

// Maps a position in the id list to its parameter id and then to the controller. A parameter
// without a controller reads as 0, which means the first step, the minimum length, no link or no
// accent, depending on the position.
float StepSequencer::ParamValue(int position)
{
    IParameterController* controller = GetController(GetParamIdFromIdx(position));
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

// Rebuilds the whole cached state from the parameters and touches no child, which is why the
// constructor can call it before any step exists. Callers that want the result on screen follow it
// with UpdateSteps and repaint.
void StepSequencer::RefreshFromParams()
{
    for (int i = 0; i < mStepCount; ++i)
    {
        // Links and accents are kept as raw normalized values; UpdateSteps counts anything above 0
        // as on.
        if (mLink)
            mLinks[static_cast<std::size_t>(i)] = ParamValue(kLinkBase + i);
        if (mAccent)
            mAccents[static_cast<std::size_t>(i)] = ParamValue(GetAccentBase() + i);
    }
    const float current = ParamValue(kCurrentStepPosition);
    // The normalized range is cut into equal parts, one per step. With 16 steps 0.5 gives step 8,
    // while 1.0 gives 16 and is clamped to 15, the last valid child index.
    mCurrentStep = mStepCount < 1 ? 0 : std::clamp(static_cast<int>(static_cast<float>(mStepCount) * current), 0, mStepCount - 1);
    const float length = ParamValue(kLengthPosition);
    // Length 0 maps to the minimum and 1 to the full step count. With 16 steps and a minimum of 1,
    // a value of 0.5 gives 0.5 * 15 + 1 = 8.5, which rounds to 9 active steps.
    mActiveLength = static_cast<int>(std::round(length * static_cast<float>(mStepCount - mMinStep) + static_cast<float>(mMinStep)));
}

// Returns null for a number outside the children, so callers can pass an unchecked step.
SmartComponent* StepSequencer::GetStep(int step) const
{
    return step >= 0 && step < GetNumSmartChildren() ? GetChild(step) : nullptr;
}

// Returns -1 for a component that is not a direct child; the press and drag handlers use that to
// ignore foreign events.
int StepSequencer::StepIndexOf(const SmartComponent* step) const
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        if (GetChild(i) == step)
            return i;
    return -1;
}

// Reads the first parameter bound to the step rather than the slider itself, so the result is the
// model's value. A missing child, a child that is no view, one without parameters and one without
// a controller all give 0.
float StepSequencer::GetStepValue(int step) const
{
    SmartComponent* child = GetStep(step);
    auto* view = dynamic_cast<IViewControlled*>(child);
    if (view == nullptr || view->GetNbParams() == 0)
        return 0.0f;
    IParameterController* controller = view->GetController(view->GetParamIdFromIdx(0));
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

// Completes the setup that needs the children. The count must match exactly, because the code
// below and UpdateSteps address children by step number.
void StepSequencer::UpdateAfterChildrenLoading()
{
    if (GetNumSmartChildren() != mStepCount)
        VELMORA_THROW("Incompatible number of steps and sliders in sequencer");
    // The first step's colours stand for the whole row. They have to be taken before UpdateSteps
    // runs, because that overwrites the foreground of the playing and accented steps, and step 0
    // may be one of them.
    if (SmartComponent* first = GetChild(0))
    {
        mStepBackground = first->GetBackgroundColour();
        mStepForeground = first->GetForegroundColour();
        mStepDisabled = first->GetDisabledOverlayColour();
    }
    for (int i = 0; i < mStepCount; ++i)
        SmartComponent::AddListener(GetChild(i), this);
    // With their own handling off, the sliders do not also react to a drag that the tools here are
    // drawing with.
    SetStepsMouseHandling(false);
    // The widths are recorded before UpdateSteps stretches linked steps, as they are what an
    // unlinked step returns to.
    if (mLink)
        RecordWidths();
    UpdateSteps();
}

// Stores each step's unlinked width. Call it only when the children have the widths the layout
// gave them; a width taken from a stretched step would keep it stretched after its link is turned
// off.
void StepSequencer::RecordWidths()
{
    mWidths.assign(static_cast<std::size_t>(mStepCount), 0);
    for (int i = 0; i < mStepCount && i < GetNumSmartChildren(); ++i)
        mWidths[static_cast<std::size_t>(i)] = GetChild(i)->getWidth();
}

// The base layout has to come first, since its result supplies the new unlinked widths;
// UpdateSteps then applies the links again on top. The count check skips layouts that happen
// before all steps are present.
void StepSequencer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mLink && GetNumSmartChildren() == mStepCount)
    {
        RecordWidths();
        UpdateSteps();
    }
}

// The two slider families have no common type used here, hence the two casts. A child of neither
// family is left alone.
void StepSequencer::SetStepsMouseHandling(bool on)
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (auto* slider = dynamic_cast<ISlider*>(child))
            slider->SetOwnMouseHandling(on);
        else if (auto* older = dynamic_cast<Slider*>(child))
            older->SetOwnMouseHandling(on);
    }
}

// Applies the cached state to the children. A step shows the playing colour first, else the accent
// colour, else the plain foreground, so an accented step loses its accent colour while it plays.
void StepSequencer::UpdateSteps()
{
    if (GetNumSmartChildren() != mStepCount)
        return;
    for (int i = 0; i < mStepCount; ++i)
    {
        SmartComponent* step = GetChild(i);
        const auto at = static_cast<std::size_t>(i);
        juce::Colour colour = mStepForeground;
        if (i == mCurrentStep)
            colour = mCurrentColour;
        else if (mAccent && mAccents[at] > 0.0f)
            colour = mAccentColour;
        // Comparing first avoids a repaint for every step on each parameter change, as usually
        // only a few steps change colour.
        if (step->GetForegroundColour() != colour)
        {
            step->SetForegroundColour(colour);
            step->repaint();
        }
        // The last step has no right neighbour to reach, so its link has no effect on its width.
        if (mLink && i + 1 < mStepCount && at < mWidths.size())
        {
            // A linked step grows until it touches the next one. A step at x 40 with width 18 and
            // a neighbour at x 60 becomes 20 wide and closes the gap of 2; unlinked, it goes back
            // to 18.
            const int width = mLinks[at] > 0.0f ? GetChild(i + 1)->getX() - step->getX() : mWidths[at];
            if (width != step->getWidth())
                step->setSize(std::max(width, 0), step->getHeight());
        }
    }
}

// The id is ignored: any bound parameter triggers a full refresh. The final repaint is for the
// gradient and the greyed part, which the sequencer draws itself.
void StepSequencer::UpdateViewFromModel(int32_t)
{
    RefreshFromParams();
    UpdateSteps();
    repaint();
}

// Finds the first step whose right neighbour starts beyond x, so a gap belongs to the step on its
// left. With steps starting at 0, 20 and 40, x 19 gives 0, x 20 gives 1 and x 95 gives 2.
// Positions left of the row give 0, as does a row without children.
int StepSequencer::StepAt(int x) const
{
    const int count = std::min(mStepCount, GetNumSmartChildren());
    for (int i = 0; i + 1 < count; ++i)
        if (x < GetChild(i + 1)->getX())
            return i;
    return std::max(count - 1, 0);
}

void StepSequencer::SetStepValue(int step, float value)
{
    if (step < 0 || step >= mStepCount)
        return;
    SmartComponent* child = GetStep(step);
    if (child == nullptr)
        return;
    const float v = std::clamp(value, 0.0f, 1.0f);
    // The open list makes BeginEdit happen once per step, however often a drag passes over it. It
    // must precede the first value written, so that the whole change lies inside the gesture.
    const bool open = std::find(mOpenGestures.begin(), mOpenGestures.end(), child) != mOpenGestures.end();
    if (auto* slider = dynamic_cast<ISlider*>(child))
    {
        if (!open)
        {
            mOpenGestures.push_back(child);
            slider->GetController(slider->GetMainParamId())->BeginEdit();
        }
        slider->QuantizeForParam(v);
    }
    else if (auto* older = dynamic_cast<Slider*>(child))
    {
        if (!open)
        {
            mOpenGestures.push_back(child);
            older->GetController(-1)->BeginEdit();
        }
        older->SetValue(v);
    }
}

// Ignores anything outside draw, line and erase; pass-through is entered only by a right-button
// press. The choice is stored twice so that mLastTool can restore it after such a press.
void StepSequencer::SelectCurrentTool(int tool)
{
    if (tool < kDraw || tool > kErase)
        return;
    mTool = tool;
    mLastTool = tool;
}

// The erased value is 0.5, the same as the erase tool writes, which matches the axis drawn at half
// height.
void StepSequencer::EraseAll()
{
    for (int i = 0; i < mStepCount; ++i)
        SetStepValue(i, 0.5f);
}

// nextFloat yields values from 0 up to but not including 1, so no step is clamped.
void StepSequencer::Randomize()
{
    juce::Random& random = juce::Random::getSystemRandom();
    for (int i = 0; i < mStepCount; ++i)
        SetStepValue(i, random.nextFloat());
}

// Takes sequencer coordinates and applies the current tool to the step in mMouseStep, which the
// mouse handlers set beforehand. Positions left of the sequencer change nothing.
void StepSequencer::ApplyTool(int x, int y)
{
    if (x < 0)
        return;
    const auto height = static_cast<float>(getHeight());
    // y grows downwards, so it is turned over: at height 200, y 50 gives 0.75. Dragging above or
    // below the area clamps to 1 or 0, and a zero height gives 0 instead of a division by zero.
    const float value = height > 0.0f ? std::clamp((height - static_cast<float>(y)) / height, 0.0f, 1.0f) : 0.0f;
    mMouseValue = value;
    switch (mTool)
    {
    case kDraw:
        SetStepValue(mMouseStep, value);
        break;
    case kLine:
    {
        // Press and pointer on the same step would make last - first zero in the division below.
        if (mPressStep == mMouseStep)
        {
            SetStepValue(mMouseStep, value);
            break;
        }
        // The ends are sorted so that the loop runs upwards whichever way the drag goes, with each
        // value staying at its own end.
        const bool pressFirst = mPressStep < mMouseStep;
        const int first = pressFirst ? mPressStep : mMouseStep;
        const int last = pressFirst ? mMouseStep : mPressStep;
        const float atFirst = pressFirst ? mPressValue : value;
        const float atLast = pressFirst ? value : mPressValue;
        // Linear interpolation including both ends. A press at step 2 with 0.2 and the pointer at
        // step 6 with 1.0 gives step 4 the value 2 * 0.8 / 4 + 0.2 = 0.6. Steps outside the
        // current line keep what an earlier drag position gave them.
        for (int i = first; i <= last; ++i)
            SetStepValue(i, static_cast<float>(i - first) * (atLast - atFirst) / static_cast<float>(last - first) + atFirst);
        break;
    }
    case kErase:
        SetStepValue(mMouseStep, 0.5f);
        break;
    default:
        break;
    }
}

// Starts a drag: fixes the pressed step and value that the line tool starts from, then applies the
// tool once so that a plain click already has an effect.
void StepSequencer::onSmartComponentMouseDown(SmartComponent* step, const juce::MouseEvent& e)
{
    if (!isEnabled() || StepIndexOf(step) < 0)
        return;
    // The event position is relative to the pressed step, so the step's own origin is added to get
    // sequencer coordinates.
    const int x = juce::roundToInt(e.mouseDownPosition.x) + step->getX();
    const int y = step->getY() + juce::roundToInt(e.mouseDownPosition.y);
    if (x < 0 || y < 0)
        return;
    mExitSent = false;
    if (e.mods.isRightButtonDown() && mTool == kDraw)
    {
        // The step slider itself handles a right-button drag.
        mTool = kPassThrough;
        SetStepsMouseHandling(true);
    }
    mPressStep = std::min(StepAt(x), mStepCount - 1);
    mMouseStep = mPressStep;
    const auto height = static_cast<float>(getHeight());
    mPressValue = height > 0.0f ? (height - static_cast<float>(y)) / height : 0.0f;
    ApplyTool(x, y);
    // The cache and the steps are refreshed at once rather than waiting for a parameter callback.
    RefreshFromParams();
    UpdateSteps();
    repaint();
}

// JUCE keeps sending the drag to the component that was pressed, so step remains the pressed one
// even when the pointer is over another. The step to edit is therefore found from x.
void StepSequencer::onSmartComponentMouseDrag(SmartComponent* step, const juce::MouseEvent& e)
{
    if (mTool == kPassThrough || !isEnabled() || StepIndexOf(step) < 0)
        return;
    const int pressX = juce::roundToInt(e.mouseDownPosition.x);
    const int x = juce::roundToInt(e.position.x - e.mouseDownPosition.x) + pressX + step->getX();
    const int y = step->getY() + juce::roundToInt(e.position.y);
    mMouseStep = std::min(StepAt(x), mStepCount - 1);
    // Sent once per press, when the pointer first leaves the pressed step: the step is told that
    // the mouse has gone and its bindings have mDisplay off until the release.
    if (mMouseStep != mPressStep && !mExitSent)
    {
        mExitSent = true;
        step->mouseExit(e);
        if (auto* view = dynamic_cast<IViewControlled*>(step))
            for (ParamBinding& binding : view->GetBindings())
                binding.mDisplay = false;
    }
    ApplyTool(x, y);
    RefreshFromParams();
    UpdateSteps();
    repaint();
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent* step, const juce::MouseEvent& e)
{
    // Ends a right-button drag by returning to the tool chosen last and taking the mouse back from
    // the sliders.
    if (mTool == kPassThrough)
    {
        mTool = mLastTool;
        SetStepsMouseHandling(false);
    }
    if (e.mods.isRightButtonDown())
        mTool = mLastTool;
    if (auto* view = dynamic_cast<IViewControlled*>(step))
        for (ParamBinding& binding : view->GetBindings())
            binding.mDisplay = true;
    // Every step the drag touched closes its gesture, the released one included: its own
    // handling was off, so nothing else would close it.
    const std::vector<SmartComponent*> open = std::move(mOpenGestures);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. A step written
    // while the gestures below are closing then opens a new one.
    mOpenGestures.clear();
    for (SmartComponent* child : open)
    {
        // Each family ends the edit on the same controller lookup that SetStepValue used to begin
        // it; the two must stay in step.
        if (auto* slider = dynamic_cast<ISlider*>(child))
            slider->GetController(slider->GetMainParamId())->EndEdit();
        else if (auto* older = dynamic_cast<Slider*>(child))
            older->GetController(-1)->EndEdit();
    }
}

// Drops the pointer so that the next release does not call into a deleted step. A step without an
// open gesture is simply not found.
void StepSequencer::onSmartComponentDeleted(SmartComponent* step)
{
    mOpenGestures.erase(std::remove(mOpenGestures.begin(), mOpenGestures.end(), step), mOpenGestures.end());
}

// Shades the steps in groups of four, alternating full and 60 percent opacity: steps 0 to 3 are
// full, 4 to 7 dimmed, 8 to 11 full again. A background alpha of 200 becomes 120 in the dimmed
// groups. With uniform colours every group is full.
void StepSequencer::PaintBackground(juce::Graphics& g)
{
    const int count = std::min(mStepCount, GetNumSmartChildren());
    bool full = false;
    juce::Colour colour = mStepBackground;
    for (int i = 0; i < count; ++i)
    {
        if (i % 4 == 0)
        {
            if (full && !mUniformStepsColour)
            {
                const int alpha = std::min(255, juce::roundToInt(static_cast<float>(mStepBackground.getAlpha()) * 0.6f));
                colour = mStepBackground.withAlpha(static_cast<juce::uint8>(alpha));
                full = false;
            }
            else
            {
                colour = mStepBackground;
                full = true;
            }
        }
        g.setColour(colour);
        g.fillRect(GetChild(i)->getBounds());
    }
}

// Draws over the steps in a fixed order: axis, gradient behind the playing step, greyed inactive
// steps, base border, disabled overlay. Later layers cover earlier ones.
void StepSequencer::PaintBorder(juce::Graphics& g)
{
    const int count = std::min(mStepCount, GetNumSmartChildren());
    if (count > 0)
    {
        // The clip to the span of the steps ends with this block, so the base border and the
        // disabled overlay still reach the full area.
        juce::Graphics::ScopedSaveState saved(g);
        const int left = GetChild(0)->getX();
        g.reduceClipRegion(left, 0, GetChild(count - 1)->getRight() - left, getHeight());
        const float middle = static_cast<float>(getHeight()) / 2.0f;
        if (mGlowOnAxis)
        {
            juce::Path axis;
            axis.startNewSubPath(0.0f, middle);
            axis.lineTo(static_cast<float>(getWidth()), middle);
            if (auto* look = dynamic_cast<VLookAndFeel*>(&getLookAndFeel()))
                look->StrokePathWithGlow(g, axis, 2.0f, 16.0f, mAxisColour);
            else
            {
                g.setColour(mAxisColour);
                g.strokePath(axis, juce::PathStrokeType(2.0f));
            }
        }
        else
        {
            g.setColour(mAxisColour);
            g.drawLine(0.0f, middle, static_cast<float>(getWidth()), middle, 2.0f);
        }
        if (mDrawGradient && mCurrentStep < count)
        {
            const SmartComponent* current = GetChild(mCurrentStep);
            const auto r = static_cast<float>(current->getRight());
            // The gradient covers five step widths ending at the playing step's right edge. With
            // steps 20 wide and step 9 ending at 200, it runs from 100 to 200. For steps 0 to 4
            // the fill starts at 0 instead.
            const float from = mCurrentStep <= 4 ? 0.0f : r - 5.0f * static_cast<float>(current->getWidth());
            int alpha = juce::roundToInt(mGradientAlpha * 255.0f);
            // The limits keep the cast to eight bits from wrapping; an alpha of 2.0 would
            // otherwise arrive there as 510.
            if (mGradientAlpha >= 1.0f)
                alpha = 255;
            else if (mGradientAlpha <= 0.0f)
                alpha = 0;
            // The ramp keeps its full length even where the fill is cut at 0. If step 2 ends at 60
            // it starts at -40, so the left edge is already 40 percent along.
            const float start = r - 5.0f * static_cast<float>(current->getWidth());
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x00FFFFFFu), start, 0.0f,
                                                   mAxisColour.withAlpha(static_cast<juce::uint8>(alpha)), r, 0.0f, false));
            g.fillRect(juce::Rectangle<float>(from, 0.0f, r - from, static_cast<float>(getHeight())));
        }
        if (mActiveLength != mStepCount)
        {
            // The active length is also the index of the first inactive step: 12 of 16 greys
            // children 12 to 15 with one rectangle, gaps included.
            const int inactive = std::clamp(mActiveLength, 0, count);
            if (inactive < count)
            {
                const juce::Rectangle<int> first = GetChild(inactive)->getBounds();
                const juce::Rectangle<int> last = GetChild(count - 1)->getBounds();
                g.setColour(mStepDisabled);
                g.fillRect(juce::Rectangle<int>::leftTopRightBottom(first.getX(), first.getY(), last.getRight(), last.getBottom()));
            }
        }
    }
    SmartComponent::PaintBorder(g);
    if (!isEnabled())
    {
        g.setColour(GetDisabledOverlayColour());
        g.fillAll();
    }
}
}
