/*
 * Moves widgets through lists of eased steps whose bounds are fractions of the root's size.
 * SetStep starts or turns back a run for the widgets that have steps, then calls timerCallback
 * directly, which keeps the timer going while something moves. Each tick advances the entries of
 * mMoves by the clock time passed, and NextStep replaces a finished move with the following one or
 * marks it as stopped. When no entry is running any more, the map is emptied and the end signals
 * go out. Parameter changes join the same path through UpdateViewFromModel, where the position
 * counts only after onAllGUILoaded.
 */
#include "vezivarozedora/src/actions/MultipleStepComponentAnimator.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/actions/FloatInRange.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <algorithm>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

// A missing attribute reads as 0, so a step without a final-width, for example, ends with no
// width.
float Expression(const Node* node, const char* name, const XMLReadContext& context)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return 0.0f;
    return FloatInRange(ArithmeticExpression::evaluate(xml_tools::AttributeValue(attribute), context.mNumericConstants));
}

bool StrictFlag(const Node* node, const char* name, bool fallback)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return fallback;
    return xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(node), name);
}

int Truncated(double v)
{
    return UIBuilderUtils::TruncateToCoordinate(v);
}
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& title, SmartComponent* root,
                                                             IParameterControllerGenerator* generator,
                                                             const std::vector<int32_t>& paramIds,
                                                             int32_t disableParam, int32_t positionParam)
    : ISmartComponentListener(title), IViewControlled(generator, paramIds, nullptr), mRoot(root),
      mDisableParam(disableParam), mPositionParam(positionParam)
{
    RegisterSignal("mscompanim_isrunning", &mIsRunning);
    RegisterSignal("mscompanim_ended", &mEnded);
    RegisterSignal("mscompanim_direction", &mDirection);
    // Values above 1 count as forward: 5 becomes 1, while -3 passes here and is raised to 0 in
    // SetStep.
    RegisterSlot<e_void_int>("animate", [this](int d) { SetStep(std::min(d, 1)); });
    RegisterSlot<e_void_void>("animateVoid", [this] { SetStep(1); });
    if (mRoot != nullptr)
        SmartComponent::AddListener(mRoot, this);
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    // Stopped before the members go, so that no tick can reach the maps during destruction.
    stopTimer();
}

std::unique_ptr<ISmartComponentListener> MultipleStepComponentAnimator::Create(const ActionRequest& request)
{
    Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string& title = request.mActionName;
    SmartComponent* root = context.mRootComponent;
    if (const auto* component = node->first_attribute("component"))
    {
        const std::string name = xml_tools::AttributeValue(component);
        root = request.mBuilder.GetComponent(name);
        if (root == nullptr)
            VELMORA_THROW("The Animator root component " + name + " has not been found.");
    }
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, title, context);
    std::vector<int32_t> ids = parameters.mIds;
    // A single parameter takes the disable role. With a list both roles start at -1, meaning none,
    // and are filled in by controller name once the constructor has been given the ids.
    const bool list = !ids.empty();
    if (!list)
        ids.push_back(parameters.mId);
    auto animator = std::make_unique<MultipleStepComponentAnimator>(title, root, &request.mBuilder, ids,
                                                                    list ? -1 : parameters.mId, -1);
    if (list)
    {
        // Roles by name: the last "Disable" and the last "Position" among the bound parameters.
        for (const ParamBinding& binding : animator->GetBindings())
        {
            // A binding without a controller gets an empty name, which matches neither role. A
            // name holding both words counts as the disable parameter, since that is tested first.
            const std::string name = binding.mController != nullptr ? binding.mController->GetName() : std::string();
            if (name.find("Disable") != std::string::npos)
                animator->mDisableParam = binding.mParamId;
            else if (name.find("Position") != std::string::npos)
                animator->mPositionParam = binding.mParamId;
        }
    }
    if (const auto* oneWay = node->first_attribute("is-one-way"))
        animator->mIsOneWay = xml_tools::GetAttributeOrDefault(oneWay, xml_tools::NameOf(node), context.mNumericConstants);

    for (const Node* child = node->first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const std::string name = UIBuilderUtils::GetRequiredAttribute("title", child, nullptr, context.mTextConstants, "");
        SmartComponent* component = request.mBuilder.GetComponent(name);
        if (component == nullptr)
            VELMORA_THROW("[MultipleStepComponentAnimator] Unknown component " + name);
        for (const Node* s = child->first_node("step"); s != nullptr; s = s->next_sibling("step"))
        {
            const auto* time = s->first_attribute("time-ms");
            // A step without a duration is left out altogether and takes no index, which matters
            // when counting for init-step.
            if (time == nullptr)
                continue;
            AnimationStep step;
            // Text that atof cannot read gives 0, which makes a step that reaches its end on its
            // first tick.
            step.mDuration = FloatInRange(std::atof(xml_tools::AttributeValue(time).c_str()));
            if (const auto* easing = s->first_attribute("easing"))
                step.mEasing = ParseEasingType(xml_tools::AttributeValue(easing));
            step.mInitialX = Expression(s, "initial-pos-x", context);
            step.mInitialWidth = Expression(s, "initial-width", context);
            step.mFinalWidth = Expression(s, "final-width", context);
            step.mInitialHeight = Expression(s, "initial-height", context);
            step.mFinalHeight = Expression(s, "final-height", context);
            step.mFinalX = Expression(s, "final-pos-x", context);
            step.mInitialY = Expression(s, "initial-pos-y", context);
            step.mFinalY = Expression(s, "final-pos-y", context);
            step.mToFront = StrictFlag(s, "to-front", false);
            step.mDrawAsImage = StrictFlag(s, "draw-as-image", true);
            animator->AddStep(component, step);
        }
        // Only recorded here; the widget is placed in onAllGUILoaded.
        if (const auto* initial = child->first_attribute("init-step"))
            animator->SetInitialStep(component, UIBuilderUtils::TruncateToInt(ArithmeticExpression::evaluate(
                                                    xml_tools::AttributeValue(initial), context.mNumericConstants)));
    }
    return animator;
}

void MultipleStepComponentAnimator::AddStep(SmartComponent* component, const AnimationStep& step)
{
    // Subscribes only when the widget is in neither map yet, so further steps or an initial step
    // do not subscribe again.
    if (mSteps.count(component) == 0 && mInitialSteps.count(component) == 0)
        SmartComponent::AddListener(component, this);
    mSteps[component].push_back(step);
}

void MultipleStepComponentAnimator::SetInitialStep(SmartComponent* component, int32_t step)
{
    if (mSteps.count(component) == 0 && mInitialSteps.count(component) == 0)
        SmartComponent::AddListener(component, this);
    mInitialSteps[component] = step;
}

juce::Rectangle<int> MultipleStepComponentAnimator::Scaled(const AnimationStep& s, bool final) const
{
    // The root's size is read at each call. With a root of 400 x 300, the fractions 0.25, 0.5,
    // 0.5, 0.25 give x 100, y 150, width 200, height 75. A running step keeps the bounds NextStep
    // computed, so a resized root counts from the next step on.
    const double w = mRoot != nullptr ? mRoot->getWidth() : 0;
    const double h = mRoot != nullptr ? mRoot->getHeight() : 0;
    if (final)
        return {Truncated(w * s.mFinalX), Truncated(h * s.mFinalY), Truncated(w * s.mFinalWidth),
                Truncated(h * s.mFinalHeight)};
    return {Truncated(w * s.mInitialX), Truncated(h * s.mInitialY), Truncated(w * s.mInitialWidth),
            Truncated(h * s.mInitialHeight)};
}

void MultipleStepComponentAnimator::Place(SmartComponent* component, juce::Rectangle<int> bounds)
{
    component->setBounds(bounds);
    if (mRoot != nullptr)
        mRoot->SetChildRelativeBounds(component, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void MultipleStepComponentAnimator::SetStep(int32_t d)
{
    // Below 0 the slot's value would run no step at all: it counts as backward.
    d = std::max(d, 0);
    // The call to timerCallback at the end starts it again if anything moves.
    if (isTimerRunning())
        stopTimer();
    // The keys are copied because placing a widget can run code that deletes one, and its entry
    // then leaves mSteps. The loop below looks each widget up again for the same reason.
    std::vector<SmartComponent*> components;
    for (const auto& [component, steps] : mSteps)
        components.push_back(component);
    for (SmartComponent* component : components)
        if (mSteps.count(component) != 0)
            StartSequence(component, d);
    // Sent after the runs are set up and before the first tick, hence ahead of that tick's running
    // signal. It goes out even when one-way mode has skipped a backward request.
    mDirection(d);
    // The first tick is made at once: it sets the time base of new moves and starts the timer.
    // While animation is off it reports the end straight away instead.
    timerCallback();
}

void MultipleStepComponentAnimator::StartSequence(SmartComponent* component, int32_t d)
{
    // In one-way mode a backward request neither starts a run nor turns back one under way.
    if (mIsOneWay && d == 0)
        return;
    const auto steps = mSteps.find(component);
    if (steps == mSteps.end() || steps->second.empty() || mRoot == nullptr)
        return;
    if (mDisabled || mNoAnimation)
    {
        // Without animation the steps in between are skipped: forward goes to the last step's
        // final bounds, backward to the first step's initial bounds.
        const AnimationStep& step = d != 0 ? steps->second.back() : steps->second.front();
        Place(component, Scaled(step, d != 0));
        if (step.mToFront)
            component->toFront(false);
        return;
    }
    const auto move = mMoves.find(component);
    if (move == mMoves.end())
    {
        // The first step's flag decides for the whole run. NextStep tests the same one at the end,
        // so buffering switched on here is switched off there.
        if (steps->second.front().mDrawAsImage)
        {
            component->SetBuffered(true);
            component->RequestBufferRefresh();
            component->RefreshBufferedImage();
        }
        // Starts one place outside the list, because NextStep moves the index before using it.
        // With three steps, forward goes from -1 to 0 and backward from 3 to 2.
        NextStep(component, d, d != 0 ? -1 : static_cast<int32_t>(steps->second.size()));
        return;
    }
    StepMove& m = move->second;
    if (!m.mRunning)
        return;
    // Mirrors the move in time so that it turns back from where it stands. After 50 of 200 ms the
    // ends are swapped and 150 ms count as elapsed; with a linear curve that is the same place.
    m.mDirection = 1 - m.mDirection;
    std::swap(m.mFrom, m.mTo);
    m.mElapsed = m.mDuration - m.mElapsed;
}

void MultipleStepComponentAnimator::NextStep(SmartComponent* component, int32_t d, int32_t i)
{
    const auto steps = mSteps.find(component);
    if (steps == mSteps.end())
        return;
    const int32_t j = d == 1 ? i + 1 : i - 1;
    // Creates the entry on the widget's first step; later steps overwrite it.
    StepMove& m = mMoves[component];
    if (j >= 0 && static_cast<std::size_t>(j) < steps->second.size())
    {
        const AnimationStep& s = steps->second[static_cast<std::size_t>(j)];
        const juce::Rectangle<float> initial = Scaled(s, false).toFloat();
        const juce::Rectangle<float> final = Scaled(s, true).toFloat();
        // The reset zeroes the elapsed time and mLastTick. Time by which the previous step overran
        // is not carried over, and the next tick sets a new time base.
        m = StepMove{};
        m.mStepIndex = j;
        m.mDirection = d;
        // Backward runs the same step from its final bounds to its initial ones.
        m.mFrom = d != 0 ? initial : final;
        m.mTo = d != 0 ? final : initial;
        m.mDuration = s.mDuration;
        m.mEasing = s.mEasing;
        m.mRunning = true;
        if (s.mToFront)
            component->toFront(false);
        return;
    }
    // Past either end of the list the entry stays, marked as not running. timerCallback clears the
    // map only when all entries are in this state, so the end is reported once for all widgets
    // together.
    m = StepMove{};
    m.mDuration = 0.0f;
    if (steps->second.front().mDrawAsImage)
        EndSnapshot(component);
}

void MultipleStepComponentAnimator::EndSnapshot(SmartComponent* component)
{
    component->SetBuffered(false);
    component->RequestBufferRefresh();
    component->repaint();
}

int32_t MultipleStepComponentAnimator::Interpolate(int32_t duration, int32_t a, int32_t b, int32_t easing,
                                                   double elapsed) const
{
    // No time to move in: the end at once.
    float t = duration > 0 ? static_cast<float>(elapsed / duration) : 1.0f;
    // A late tick can exceed the duration: 230 of 200 ms counts as 1.
    t = std::min(t, 1.0f);
    // From 100 to 200 over 200 ms, 50 ms with a linear curve give 0.25 * 100 + 100 = 125.
    const int32_t r = Truncated(ApplyEasing(t, static_cast<EasingType>(easing)) * static_cast<float>(b - a) +
                                static_cast<float>(a));
    // Keeps a curve that overshoots from passing the target. Going from 100 to 200, 210 becomes
    // 200; going from 200 to 100, 95 becomes 100.
    return b >= a ? std::min(r, b) : std::max(r, b);
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Also ends a run under way when animation is switched off between two ticks.
    if (mDisabled || mNoAnimation)
    {
        stopTimer();
        mIsRunning(0);
        mEnded();
        return;
    }
    if (mMoves.empty())
    {
        stopTimer();
        return;
    }
    // Read once per tick, so that all widgets advance to the same moment.
    const int64_t now = mClock();
    std::vector<SmartComponent*> components;
    for (const auto& [component, move] : mMoves)
        components.push_back(component);
    for (SmartComponent* c : components)
    {
        // A component deleted by someone during this tick has left the map.
        const auto found = mMoves.find(c);
        if (found == mMoves.end() || !found->second.mRunning)
            continue;
        StepMove& m = found->second;
        // 0 marks a move that has not ticked yet; its first tick adds no time and shows the
        // starting bounds.
        if (m.mLastTick == 0)
            m.mLastTick = now;
        // Nanoseconds become whole milliseconds: a gap of 40,700,000 adds 40.
        m.mElapsed += static_cast<double>((now - m.mLastTick) / 1000000);
        m.mLastTick = now;
        if (m.mFrom.getX() != m.mTo.getX() || m.mFrom.getY() != m.mTo.getY())
        {
            const int32_t d = UIBuilderUtils::TruncateToInt(m.mDuration);
            const auto at = [&](float from, float to) {
                return Interpolate(d, Truncated(from), Truncated(to), m.mEasing, m.mElapsed);
            };
            const juce::Rectangle<int> bounds(at(m.mFrom.getX(), m.mTo.getX()), at(m.mFrom.getY(), m.mTo.getY()),
                                              at(m.mFrom.getWidth(), m.mTo.getWidth()),
                                              at(m.mFrom.getHeight(), m.mTo.getHeight()));
            Place(c, bounds);
            c->repaint();
            // m refers into the map, so the entry is looked up again before m is read further.
            if (mMoves.find(c) == mMoves.end())
                continue;
        }
        // The comparison is strict: at exactly 200 of 200 ms the step still counts as running, and
        // the next tick moves on.
        if (m.mElapsed > m.mDuration || m.mDuration <= 0.0f)
            NextStep(c, m.mDirection, m.mStepIndex);
        startTimer(40);
        // Sent for each widget handled in a tick, so receivers see repeated 1s before the 0 that
        // ends the run.
        mIsRunning(1);
    }
    if (std::any_of(mMoves.begin(), mMoves.end(), [](const auto& entry) { return entry.second.mRunning; }))
        return;
    // The map is emptied and the timer stopped before the signals go out. A receiver that calls
    // SetStep from one of them thus starts from a clean state, and its timer is not stopped here
    // afterwards.
    mMoves.clear();
    stopTimer();
    mIsRunning(0);
    mEnded();
}

void MultipleStepComponentAnimator::UpdateViewFromModel(int32_t paramId)
{
    // The test for negative ids keeps -1 from matching a role that is not set.
    if (paramId < 0 || (paramId != mDisableParam && paramId != mPositionParam))
        return;
    IParameterController* controller = GetController(paramId);
    if (controller == nullptr)
        return;
    const float v = std::clamp(controller->GetNormalizedValue(), 0.0f, 1.0f);
    if (paramId == mDisableParam)
    {
        // Any value above 0 disables, 0.01 included. The flag alone changes here; the next SetStep
        // or tick acts on it.
        mDisabled = v > 0.0f;
        return;
    }
    const bool p = v >= 0.5f;
    // Only a crossing of the middle starts a run: 0.2 to 0.4 does nothing, 0.4 to 0.6 runs
    // forward. Before loading ends the state is not recorded either, so onAllGUILoaded can still
    // see the difference.
    if (p != mPositionState && mLoaded)
    {
        mPositionState = p;
        SetStep(p ? 1 : 0);
    }
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    // Uses the chosen step's initial bounds. An index outside the widget's steps leaves the widget
    // where it is.
    for (const auto& [component, index] : mInitialSteps)
    {
        const auto steps = mSteps.find(component);
        if (steps == mSteps.end() || index < 0 || static_cast<std::size_t>(index) >= steps->second.size())
            continue;
        Place(component, Scaled(steps->second[static_cast<std::size_t>(index)], false));
    }
    // Must be set before the position is read below, since UpdateViewFromModel ignores it until
    // then.
    mLoaded = true;
    // The disable parameter's value at load counts too, not only its later changes.
    if (mDisableParam >= 0)
        UpdateViewFromModel(mDisableParam);
    if (mPositionParam >= 0)
    {
        // The disabled state is borrowed so that the position found at load is applied by placing,
        // not by a visible run, and is then put back. As mPositionState starts false, a value
        // below 0.5 moves nothing.
        const bool disabled = mDisabled;
        mDisabled = true;
        UpdateViewFromModel(mPositionParam);
        mDisabled = disabled;
    }
}

void MultipleStepComponentAnimator::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mRoot)
    {
        // Every geometry is relative to the root: nothing can move any more.
        stopTimer();
        mRoot = nullptr;
        mMoves.clear();
        mSteps.clear();
        mInitialSteps.clear();
        return;
    }
    // The widget must leave all three maps, because the loops over copied keys tell from a missing
    // entry that it is gone.
    mMoves.erase(component);
    mSteps.erase(component);
    mInitialSteps.erase(component);
}
}
