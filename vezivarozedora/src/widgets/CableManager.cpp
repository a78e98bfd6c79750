/*
 * Connects input jacks to output jacks by writing discrete parameters, and shows each connection
 * as a simulated cable. Jacks, cables and parameter ids share one input slot number, while output
 * jacks are stored by value index. Drags, menus and hidden jacks end in WriteValueIndex; parameter
 * changes come back through UpdateViewFromModel, which lays the cable anew. Construction checks
 * the parameters, UpdateAfterChildrenLoading then finds the jacks, and until that is done layout
 * and model updates leave the cables alone. A timer advances the simulation.
 */
#include "vezivarozedora/src/widgets/CableManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/TextNumbers.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/CableInput.h"
#include "vezivarozedora/src/widgets/CableOutput.h"
#include "vezivarozedora/src/widgets/WidgetKeywords.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;
namespace Utils = DeclarativeUI::UIBuilderUtils;
namespace Keys = CableManagerKeywords;

namespace
{
const std::string kPresetLoading = "PresetLoading";

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The title of the element's last "multiple_params" entry (nested "params" containers
// included), empty when it has none.
void LastListTitle(const rapidxml::xml_node<char>* node, std::string& title, bool& found)
{
    // Walks in document order, so a later entry overwrites an earlier one. An entry without a
    // title resets the result to empty instead of keeping the previous title.
    for (const rapidxml::xml_node<char>* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string name = xml_tools::NameOf(child);
        if (name == "params")
            LastListTitle(child, title, found);
        else if (name == "multiple_params")
        {
            found = true;
            const auto* a = child->first_attribute("title");
            title = a != nullptr ? xml_tools::AttributeValue(a) : std::string();
        }
    }
}
}

CableManager::CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
                           const Settings& settings)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, ids, this),
      mNbInputs(settings.mNbInputs),
      mNbOutputs(settings.mNbOutputs),
      mNoneIndex(settings.mNoneIndex),
      mCurrentOutputIndex(settings.mNoneIndex),
      mPhysics(settings.mPhysics),
      mClock(&SteadyMilliseconds)
{
    // Either there is one parameter per input, or one more at the end that carries the title
    // PresetLoading. With 8 inputs, 8 ids are accepted as they are, 9 need that title, and any
    // other count throws.
    const std::size_t p = ids.size();
    const std::size_t inputs = static_cast<std::size_t>(std::max(0, mNbInputs));
    if (p == inputs)
        mParamIds = ids;
    else if (p == inputs + 1 && titles.size() == p && titles.back() == kPresetLoading)
    {
        // The extra id is kept out of mParamIds, whose positions are the input slots.
        mParamIds.assign(ids.begin(), ids.end() - 1);
        mPresetLoadingParamId = ids.back();
    }
    else if (p == inputs + 1)
        VELMORA_THROW("Cable Manager - If you define an additional parameter, it must be at the end, be PresetLoading "
                      "param and have the title PresetLoading");
    else
        VELMORA_THROW("Cable Manager - The number of cable inputs does not match the number of parameters");
    for (const int32_t id : mParamIds)
    {
        CheckParamIsDiscrete(id);
        // Every value must have its output jack: the manager reads the jack of any value index.
        IParameterController* controller = GetController(id);
        const std::size_t values = controller->GetTextArray().size();
        if (values != static_cast<std::size_t>(std::max(0, mNbOutputs)))
            VELMORA_THROW("Cable Manager - The number of cable outputs (" + std::to_string(mNbOutputs) +
                          ") does not match the number of values (" + std::to_string(values) + ") of parameter " +
                          controller->GetName());
    }
    // This cable follows the pointer during a drag and is no connection of its own. It starts
    // hidden and with no length; a drag resets its ends before showing it.
    mCurrentCable = std::make_unique<Cable>("Current Cable", 0.0, 0.0, 0.0, 0.0, &mPhysics);
    mCurrentCable->SetPointerDown(true);
    addChildComponent(mCurrentCable->GetStyle());

    using DeclarativeUI::e_void_int_int;
    RegisterSlot<e_void_int_int>(Keys::kSetInputMenuItemEnabled,
                                 [this](int index, int on) { SetItemEnabled(mInputSubMenus, index, on != 0); });
    RegisterSlot<e_void_int_int>(Keys::kSetInputSubMenuEnabled,
                                 [this](int index, int on) { SetSubMenuEnabled(mInputSubMenus, index, on != 0); });
    RegisterSlot<e_void_int_int>(Keys::kSetOutputMenuItemEnabled,
                                 [this](int index, int on) { SetItemEnabled(mOutputSubMenus, index, on != 0); });
    RegisterSlot<e_void_int_int>(Keys::kSetOutputSubMenuEnabled,
                                 [this](int index, int on) { SetSubMenuEnabled(mOutputSubMenus, index, on != 0); });
}

CableManager::~CableManager()
{
    // The timer stops first, since its callback uses the cables destroyed next.
    stopTimer();
    mCables.clear();
    mCurrentCable.reset();
}

// The two counts and the none index are required. The physics values are optional and keep the
// defaults of CablePhysics when the attribute is absent; a present one goes straight to std::stod,
// which throws on text that does not start with a number.
CableManager::Settings CableManager::ReadSettings(const rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    Settings settings;
    const auto integer = [&](const std::string& name) {
        return Utils::GetRequiredAttribute<int>(name, element, nullptr, context.mNumericConstants, "", INT_MAX);
    };
    settings.mNbInputs = integer(Keys::kNbInputs);
    settings.mNbOutputs = integer(Keys::kNbOutputs);
    settings.mNoneIndex = integer(Keys::kNoneIndex);
    CablePhysics& physics = settings.mPhysics;
    const auto decimal = [&](const std::string& name, double& field) {
        if (const auto* a = element->first_attribute(name.c_str()))
            field = std::stod(xml_tools::AttributeValue(a));
    };
    decimal(Keys::kGravity, physics.gravity);
    decimal(Keys::kSpringDamping, physics.springDamping);
    decimal(Keys::kAirDamping, physics.airDamping);
    decimal(Keys::kSpringStrength, physics.springStrength);
    decimal(Keys::kDeltaTime, physics.deltaTime);
    decimal(Keys::kMass, physics.mass);
    if (const auto* a = element->first_attribute(Keys::kFingerActive.c_str()))
        physics.fingerActive = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(a), xml_tools::NameOf(element),
                                                           Keys::kFingerActive);
    decimal(Keys::kFingerSize, physics.fingerSize);
    decimal(Keys::kFingerStrength, physics.fingerStrength);
    decimal(Keys::kCableTension, physics.cableTension);
    if (element->first_attribute(Keys::kBypassIndex.c_str()) != nullptr)
        settings.mBypassIndex = Utils::GetAttribute<int>(Keys::kBypassIndex, element, nullptr, -1,
                                                         context.mNumericConstants, INT_MAX);
    return settings;
}

std::unique_ptr<SmartComponent> CableManager::Create(const DeclarativeUI::WidgetRequest& request)
{
    const auto parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const Settings settings = ReadSettings(request.mElement, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // An element with a single parameter has no id list, so its one id becomes a list of one.
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    // One title per id: the last entry's own, the others are not read.
    std::vector<std::string> titles(ids.size());
    std::string last;
    bool listed = false;
    LastListTitle(request.mElement, last, listed);
    // The constructor looks at the last title only, to recognise the preset loading parameter.
    if (listed && !titles.empty())
        titles.back() = last;
    auto manager = std::make_unique<CableManager>(request.mComponentName, &request.mBuilder, ids, titles, settings);
    // The sub menus come after construction because their indices are checked against the
    // parameter ids and value names, which need a constructed manager.
    manager->ReadSubMenus(request.mElement, request.mContext);
    return manager;
}

void CableManager::ReadSubMenus(const rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    // The style is taken from the manager's element and also serves the sub menu elements as the
    // second place to look up their attributes.
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    for (const bool inputs : {true, false})
    {
        const std::string& kind = inputs ? Keys::kInputSubmenu : Keys::kOutputSubmenu;
        for (const auto* child = element->first_node(kind.c_str()); child != nullptr;
             child = child->next_sibling(kind.c_str()))
        {
            // A sub menu needs both a title and an order; one that lacks either is skipped without
            // an error.
            if (Utils::FindAttribute("title", child, style) == nullptr ||
                Utils::FindAttribute("display-order", child, style) == nullptr)
                continue;
            const std::string title = Utils::GetAttribute("title", child, style, std::string(), context.mTextConstants);
            const std::string order =
                Utils::GetAttribute("display-order", child, style, std::string(), context.mTextConstants);
            if (inputs)
                AddInputSubMenu(title, order);
            else
                AddOutputSubMenu(title, order);
        }
    }
}

// Splits an order such as 3_0_12 into 3, 0 and 12. Empty pieces are dropped, so leading, trailing
// or doubled underscores do no harm. A negative number wraps to a huge unsigned value, which the
// range checks of the callers then reject.
std::vector<uint32_t> CableManager::ParseOrder(const std::string& order)
{
    std::vector<uint32_t> tokens;
    std::string current;
    const auto flush = [&] {
        if (!current.empty())
            tokens.push_back(static_cast<uint32_t>(StringToInt(current)));
        current.clear();
    };
    for (const char c : order)
    {
        if (c == '_')
            flush();
        else
            current += c;
    }
    flush();
    return tokens;
}

// Adds a group of inputs for the menu of an output jack. The tokens are input slots, listed in the
// order in which the menu shows them.
void CableManager::AddInputSubMenu(const std::string& title, const std::string& order)
{
    const std::vector<uint32_t> tokens = ParseOrder(order);
    const std::string prefix = "display-order " + order + " attribute on component " + getName().toStdString();
    const std::size_t n = GetValueNames().size();
    if (n < tokens.size())
        VELMORA_THROW(prefix + " not well formed (idxVstX_idxVstY_...)");
    CableSubMenu menu{title, {}, true};
    for (const uint32_t t : tokens)
    {
        // BuildOutputMenu indexes mParamIds with the stored slot and does not check again, so an
        // item beyond the end must not get past this point.
        if (t >= mParamIds.size())
            VELMORA_THROW(prefix + " out of order for indexParam " + std::to_string(static_cast<int>(t)));
        menu.mItems.push_back({t, true});
    }
    mInputSubMenus.push_back(std::move(menu));
}

// Adds a group of outputs for the menu of an input jack. Here the tokens are value indices, the
// same numbers that WriteValueIndex takes.
void CableManager::AddOutputSubMenu(const std::string& title, const std::string& order)
{
    const std::vector<uint32_t> tokens = ParseOrder(order);
    const std::string prefix = "display-order " + order + " attribute on component " + getName().toStdString();
    const std::size_t n = GetValueNames().size();
    if (mParamIds.size() < tokens.size())
        VELMORA_THROW(prefix + " not well formed (idxVstX_idxVstY_...)");
    CableSubMenu menu{title, {}, true};
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i] >= n)
            VELMORA_THROW(prefix + " out of order for indexParam " + std::to_string(static_cast<int>(tokens[i])));
        if (i >= n)
            VELMORA_THROW(prefix + " out of order for indexDisplay " + std::to_string(i));
        menu.mItems.push_back({tokens[i], true});
    }
    mOutputSubMenus.push_back(std::move(menu));
}

void CableManager::SetItemEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled)
{
    if (index < 0)
        return;
    // The index counts items across the sub menus in their order. With groups of 3 and 2 items,
    // index 4 is the second item of the second group; an index past the last item changes nothing.
    int position = 0;
    for (CableSubMenu& menu : menus)
        for (CableSubMenuItem& item : menu.mItems)
            if (position++ == index)
            {
                item.mEnabled = enabled;
                return;
            }
}

void CableManager::SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled)
{
    if (index >= 0 && static_cast<std::size_t>(index) < menus.size())
        menus[static_cast<std::size_t>(index)].mEnabled = enabled;
}

// The first parameter's names stand for those of all inputs, so the parameters must list the same
// outputs in the same order. Without parameters the list is empty.
std::vector<std::string> CableManager::GetValueNames()
{
    if (mParamIds.empty())
        return {};
    return GetController(mParamIds.front())->GetTextArray();
}

// Finds the jacks by name once the children exist, sorts them into slots and makes one cable per
// input. A jack that is missing, or that matches no parameter or value, throws before mCablesMade
// is set.
void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    const std::string name = getName().toStdString();
    const std::size_t inputs = static_cast<std::size_t>(std::max(0, mNbInputs));
    mInputs.assign(inputs, nullptr);
    mCables.resize(inputs);
    mOutputs.assign(static_cast<std::size_t>(std::max(0, mNbOutputs)), nullptr);
    // Jack names count from 1 while slots count from 0.
    for (std::size_t i = 1; i <= inputs; ++i)
    {
        const std::string jackName = name + Keys::kIn + std::to_string(i);
        auto* jack = dynamic_cast<CableInput*>(FindChild(jackName, true));
        if (jack == nullptr)
            VELMORA_THROW("Cable Manager - Cable input not found: " + jackName);
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), jack->GetParamId());
        if (found == mParamIds.end())
            VELMORA_THROW("Cable Manager - Param id for cable input: " + jackName +
                          " not found in the cable manager param list");
        // The slot comes from the jack's parameter, not from the number in its name: if the first
        // jack carries the third parameter id, it goes to slot 2. This keeps mInputs, mCables and
        // mParamIds aligned.
        const auto k = static_cast<std::size_t>(found - mParamIds.begin());
        mInputs[k] = jack;
        AddListener(jack, this);
        const juce::Point<int> at = jack->getPosition();
        // The position is only a placeholder; UpdateCable computes the real ends once the cable is
        // to be shown.
        mCables[k] = std::make_unique<Cable>("Cable Input " + std::to_string(i), at.x, at.y, at.x, at.y, &mPhysics);
        addChildComponent(mCables[k]->GetStyle());
    }
    // The dragged cable was added before the others, so it has to be raised to be drawn above
    // them.
    mCurrentCable->GetStyle().toFront(false);
    const std::vector<std::string> values = GetValueNames();
    for (std::size_t j = 1; j <= mOutputs.size(); ++j)
    {
        const std::string jackName = name + Keys::kOut + std::to_string(j);
        auto* jack = dynamic_cast<CableOutput*>(FindChild(jackName, true));
        if (jack == nullptr)
            VELMORA_THROW("Cable Manager - Cable output not found: " + jackName);
        const auto found = std::find(values.begin(), values.end(), jack->GetOutTarget());
        if (found == values.end())
            VELMORA_THROW("Cable Manager - Target : " + jack->GetOutTarget() + ", for cable ouput: " + jackName +
                          " not found in the cable manager out target list");
        // Outputs are stored by the position of their target among the value names, so a
        // parameter's value index leads directly to its jack.
        const auto v = static_cast<std::size_t>(found - values.begin());
        if (v < mOutputs.size())
            mOutputs[v] = jack;
        AddListener(jack, this);
    }
    // Set before LayoutChildren, which would otherwise return without laying the cables.
    mCablesMade = true;
    SetBorders(false, false);
    LayoutChildren();
}

void CableManager::LayoutChildren()
{
    // The base class goes first because the code below reads the width and positions of the jacks.
    SmartComponent::LayoutChildren();
    if (!mCablesMade || mInputs.empty() || mInputs.front() == nullptr)
        return;
    // The width of the first input jack is used for every cable, including the dragged one.
    const int width = mInputs.front()->getWidth();
    for (const auto& cable : mCables)
        if (cable != nullptr)
            cable->GetStyle().SetWidth(width);
    mCurrentCable->GetStyle().SetWidth(width);
    for (int k = 0; k < mNbInputs; ++k)
        UpdateCable(k);
}

Cable* CableManager::GetCable(int k) const
{
    return k >= 0 && static_cast<std::size_t>(k) < mCables.size() ? mCables[static_cast<std::size_t>(k)].get() : nullptr;
}

// Works through screen coordinates, so a jack may sit in a nested component. A jack of 20 by 20 at
// screen (120, 80) in a manager at (100, 50) has its centre at (30, 40).
juce::Point<int> CableManager::JackCentre(const juce::Component& jack) const
{
    return juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2) + jack.getScreenPosition() - getScreenPosition();
}

// Turns the normalized value of an input's parameter into a value index. With 5 values, 0.5 gives
// 2.5 and so index 2, while 1.0 gives 5 and is clamped to 4. An unknown slot or a parameter
// without values answers 0.
int CableManager::GetValueIndex(int k)
{
    if (k < 0 || static_cast<std::size_t>(k) >= mParamIds.size())
        return 0;
    IParameterController* controller = GetController(mParamIds[static_cast<std::size_t>(k)]);
    const int n = controller->GetNbDiscreteValues();
    if (n < 1)
        return 0;
    const double x = controller->GetNormalizedValue();
    return std::clamp(static_cast<int>(static_cast<double>(n) * x), 0, n - 1);
}

// Plugs input k into output v. An unknown slot is ignored, and an index that is not a value of the
// parameter is logged and not written.
void CableManager::WriteValueIndex(int k, int v)
{
    if (k < 0 || static_cast<std::size_t>(k) >= mParamIds.size())
        return;
    const int32_t id = mParamIds[static_cast<std::size_t>(k)];
    const int n = GetController(id)->GetNbDiscreteValues();
    if (v < 0 || v > std::max(0, n - 1))
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Cable Manager - value index ", v, " is not a value of parameter ",
                                 GetController(id)->GetName(), ": not written");
        return;
    }
    // The values are spread evenly over 0 to 1 with both ends included. Index 3 of 5 is written as
    // 0.75, and GetValueIndex reads 5 * 0.75 = 3.75 back as 3. A single value is written as 0 to
    // avoid dividing zero by zero.
    SetParamNormalizedValue(id, n - 1 == 0 ? 0.0 : static_cast<double>(v) / static_cast<double>(n - 1), true);
}

// Brings one cable in line with its parameter. The reset drops any swing, lays the cable straight
// between the jack centres and lets it sag from there in the following timer ticks.
void CableManager::UpdateCable(int k)
{
    Cable* cable = GetCable(k);
    if (cable == nullptr)
        return;
    const int v = GetValueIndex(k);
    CableInput* input = mInputs[static_cast<std::size_t>(k)];
    CableOutput* output = v >= 0 && static_cast<std::size_t>(v) < mOutputs.size() ? mOutputs[static_cast<std::size_t>(v)]
                                                                                   : nullptr;
    // Indices up to and including the none index mean unplugged. A hidden or deleted jack at
    // either end hides the cable as well, without touching the parameter.
    if (v > mNoneIndex && input != nullptr && output != nullptr && input->isVisible() && output->isVisible())
    {
        cable->GetStyle().SetColour(output->GetCableColour());
        const juce::Point<int> from = JackCentre(*input);
        const juce::Point<int> to = JackCentre(*output);
        cable->Reset(from.x, from.y, to.x, to.y);
        cable->RepaintIfMoved();
        cable->GetStyle().setVisible(true);
    }
    else
        cable->GetStyle().setVisible(false);
}

void CableManager::UpdateViewFromModel(int32_t paramId)
{
    // Parameters can change before the jacks are known; UpdateAfterChildrenLoading lays the cables
    // itself at its end.
    if (!mCablesMade)
        return;
    for (int k = 0; k < mNbInputs && static_cast<std::size_t>(k) < mParamIds.size(); ++k)
        if (mParamIds[static_cast<std::size_t>(k)] == paramId)
            UpdateCable(k);
}

int CableManager::InputSlotOf(const SmartComponent* widget) const
{
    // A deleted jack leaves a null pointer in its slot, so a null widget must not be compared or
    // it would match that slot.
    for (std::size_t k = 0; k < mInputs.size(); ++k)
        if (widget != nullptr && mInputs[k] == widget)
            return static_cast<int>(k);
    return -1;
}

int CableManager::OutputSlotOf(const SmartComponent* widget) const
{
    for (std::size_t v = 0; v < mOutputs.size(); ++v)
        if (widget != nullptr && mOutputs[v] == widget)
            return static_cast<int>(v);
    return -1;
}

void CableManager::SetBorders(bool inputs, bool outputs)
{
    for (CableInput* jack : mInputs)
        if (jack != nullptr)
        {
            // The flag alone redraws nothing, so each jack is repainted as well.
            jack->SetDisplayBorder(inputs);
            jack->repaint();
        }
    for (CableOutput* jack : mOutputs)
        if (jack != nullptr)
        {
            jack->SetDisplayBorder(outputs);
            jack->repaint();
        }
}

// Answers null when the generator, the preset manager or the undo system is absent; callers then
// work without undo.
WrapperLib::IUndoSystem* CableManager::GetUndoSystem()
{
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    Preset::IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

// The first drag event picks a mode from the jack under the drag, and later ones move the free
// end. Mode 1 pulls a new cable from an unplugged input to an output, mode 2 takes a plugged cable
// off its input and keeps it at the output, and mode 3 pulls from an output to an input.
// onSmartComponentMouseUp reads the mode and sets it back to 0.
void CableManager::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& event)
{
    // The right button belongs to the menus of onSmartComponentClicked.
    if (event.mods.isRightButtonDown())
        return;
    // The event is relative to the jack, whereas the cable points are in the manager's space.
    const juce::Point<float> pointer = getLocalPoint(widget, event.position);
    EmitInt(kComponentDraggedY, static_cast<int>(pointer.y));
    Cable& current = *mCurrentCable;
    if (mDragMode != 0)
    {
        std::vector<CablePoint>& points = current.GetPoints();
        const std::size_t n = points.size();
        if (n < 2)
            return;
        const int dx = static_cast<int>(pointer.x - static_cast<float>(points.back().mX));
        const int dy = static_cast<int>(pointer.y - static_cast<float>(points.back().mY));
        for (std::size_t i = 1; i + 1 < n; ++i)
        {
            // Inner points follow in proportion to their distance from the fixed end, so the cable
            // stretches evenly instead of being torn at the tip. With 40 points and a move of 39
            // pixels, point i moves by i pixels.
            const double share = static_cast<double>(i) / static_cast<double>(n - 1);
            points[i].mX += dx * share;
            points[i].mY += dy * share;
        }
        points.back().mX = pointer.x;
        points.back().mY = pointer.y;
        current.SetLength(std::hypot(points.back().mX - points.front().mX, points.back().mY - points.front().mY));
        current.RepaintIfMoved();
        return;
    }
    const auto colourOf = [this](int v) {
        return v >= 0 && static_cast<std::size_t>(v) < mOutputs.size() && mOutputs[static_cast<std::size_t>(v)] != nullptr
                   ? mOutputs[static_cast<std::size_t>(v)]->GetCableColour()
                   : juce::Colour(0x00000000u);
    };
    if (const int k = InputSlotOf(widget); k >= 0)
    {
        // Read before the input is unplugged further down: the mode, the colour and the output to
        // plug in again in mode 2 all depend on the old value.
        const int c = GetValueIndex(k);
        mCurrentOutputIndex = c;
        current.GetStyle().SetColour(colourOf(c));
        CableOutput* output = static_cast<std::size_t>(c) < mOutputs.size() ? mOutputs[static_cast<std::size_t>(c)] : nullptr;
        if (c > mNoneIndex && output != nullptr)
        {
            mDragMode = 2;
            // The cable was taken off this input, so it now hangs from the output jack and the
            // inputs are the possible targets.
            const juce::Point<int> from = JackCentre(*output);
            current.Reset(from.x, from.y, pointer.x, pointer.y);
            SetBorders(true, false);
        }
        else
        {
            mDragMode = 1;
            const juce::Point<int> from = JackCentre(*widget);
            current.Reset(from.x, from.y, pointer.x, pointer.y);
            SetBorders(false, true);
        }
        // Opened before the input is unplugged, so that unplugging and the write on release belong
        // to the same transaction. If one is already open it is left to its owner, and the flag
        // stays false so that the release does not close it.
        if (!mUndoTransactionOpened)
            if (WrapperLib::IUndoSystem* undo = GetUndoSystem(); undo != nullptr && !undo->IsTransactionOpen())
            {
                undo->BeginTransaction("", true);
                mUndoTransactionOpened = true;
            }
        current.RepaintIfMoved();
        // The input is unplugged as soon as the drag begins. If the cable is dropped where no jack
        // takes it, nothing is written on release and the input stays unplugged.
        WriteValueIndex(k, mNoneIndex);
        current.GetStyle().setVisible(true);
    }
    else if (const int v = OutputSlotOf(widget); v >= 0)
    {
        // Pulling from an output changes no parameter yet; the one write comes on release, so no
        // transaction is opened here.
        mDragMode = 3;
        SetBorders(true, false);
        current.GetStyle().SetColour(colourOf(v));
        const juce::Point<int> from = JackCentre(*widget);
        current.Reset(from.x, from.y, pointer.x, pointer.y);
        current.RepaintIfMoved();
        current.GetStyle().setVisible(true);
    }
}

// Finishes a drag by writing the connection for the jack under the pointer. It also runs after a
// plain click, when the mode is 0 and just the clean-up below has an effect.
void CableManager::onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent&)
{
    startTimer(kTimerMs);
    if (mDragMode != 0)
    {
        const juce::Point<int> screen =
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        // A null source means screen coordinates to JUCE. The target is whatever lies under the
        // pointer now, since the widget passed in is the jack where the drag began.
        auto* target = dynamic_cast<SmartComponent*>(getComponentAt(getLocalPoint(nullptr, screen)));
        if (target != nullptr)
        {
            const int targetInput = InputSlotOf(target);
            const int targetOutput = OutputSlotOf(target);
            // Each mode accepts one kind of jack: mode 1 needs an output, modes 2 and 3 an input.
            // In mode 2 the target gets the output remembered at the start, so dropping on the
            // original input restores the connection.
            if (mDragMode == 1 && targetOutput >= 0 && InputSlotOf(widget) >= 0)
                WriteValueIndex(InputSlotOf(widget), targetOutput);
            else if (mDragMode == 2 && targetInput >= 0)
                WriteValueIndex(targetInput, mCurrentOutputIndex);
            else if (mDragMode == 3 && targetInput >= 0 && OutputSlotOf(widget) >= 0)
                WriteValueIndex(targetInput, OutputSlotOf(widget));
        }
    }
    // Closed after the writes above, so that they are still part of the transaction.
    if (mUndoTransactionOpened)
        if (WrapperLib::IUndoSystem* undo = GetUndoSystem())
        {
            undo->EndTransaction(false);
            mUndoTransactionOpened = false;
        }
    SetBorders(false, false);
    mCurrentCable->GetStyle().setVisible(false);
    mDragMode = 0;
}

// Unplugs the connections of a jack that gets hidden, so that no parameter keeps pointing at a
// jack the user cannot see.
void CableManager::onSmartComponentVisibilityChanged(SmartComponent* widget, bool showing)
{
    // If the manager itself is not showing, its jacks vanished along with it and their connections
    // must stay.
    if (!isVisible() || !isShowing() || showing)
        return;
    // While a preset loads, jacks come and go with it: their connections are the preset's.
    if (mPresetLoadingParamId != -1 && GetController(mPresetLoadingParamId)->GetNormalizedValue() > 0.5f)
        return;
    // An input has one connection, its own parameter. An output can feed several inputs, so the
    // code further down goes through all parameters and unplugs those that hold its value.
    if (const int k = InputSlotOf(widget); k >= 0)
    {
        WriteValueIndex(k, mNoneIndex);
        return;
    }
    const int v = OutputSlotOf(widget);
    if (v < 0)
        return;
    const std::vector<std::string> values = GetValueNames();
    const auto found = std::find(values.begin(), values.end(), mOutputs[static_cast<std::size_t>(v)]->GetOutTarget());
    if (found == values.end())
        return;
    const int t = static_cast<int>(found - values.begin());
    for (int k = 0; static_cast<std::size_t>(k) < mParamIds.size(); ++k)
        if (GetValueIndex(k) == t)
            WriteValueIndex(k, mNoneIndex);
}

// Empties the slot of a deleted jack instead of erasing it, because erasing would shift the later
// slots away from their parameters and cables. Readers of these vectors therefore have to expect
// null.
void CableManager::onSmartComponentDeleted(SmartComponent* widget)
{
    for (CableInput*& jack : mInputs)
        if (jack == widget)
            jack = nullptr;
    for (CableOutput*& jack : mOutputs)
        if (jack == widget)
            jack = nullptr;
}

void CableManager::timerCallback()
{
    // The time is read once, so the cables in this tick advance to the same moment.
    const int64_t now = mClock();
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    const bool down = mouse.getCurrentModifiers().isAnyMouseButtonDown();
    // While a button is held the finger stays where it was, except in a drag with the finger
    // turned off, where the position serves the hover fade. The cables share mPhysics, so setting
    // it once reaches them all.
    if (!down || (!mPhysics.fingerActive && mDragMode != 0))
    {
        const juce::Point<int> at = getLocalPoint(nullptr, mouse.getScreenPosition().roundToInt());
        mPhysics.fingerX = at.x;
        mPhysics.fingerY = at.y;
    }
    mCurrentCable->SetPointerDown(down);
    mCurrentCable->Simulate(now);
    mCurrentCable->RepaintIfMoved();
    // Hidden cables are not simulated. One that is shown again sees a long gap since its last
    // step, which Simulate limits to 100 steps.
    for (const auto& cable : mCables)
        if (cable != nullptr && cable->GetStyle().isShowing())
        {
            cable->Simulate(now);
            cable->RepaintIfMoved();
        }
}

// ---------------------------------------------------------------------------------------------
// Menus

juce::PopupMenu CableManager::BuildOutputMenu(int v)
{
    juce::PopupMenu menu;
    const std::vector<std::string> values = GetValueNames();
    if (v >= 0 && static_cast<std::size_t>(v) < values.size())
        menu.addSectionHeader(Utf8ToJuce(values[static_cast<std::size_t>(v)]));
    for (const CableSubMenu& sub : mInputSubMenus)
    {
        juce::PopupMenu items;
        // The id is the input slot shifted by kFirstChoiceItem; ApplyOutputMenuResult subtracts it
        // again to get the slot.
        for (const CableSubMenuItem& item : sub.mItems)
            items.addItem(static_cast<int>(item.mIndex) + kFirstChoiceItem,
                          Utf8ToJuce(GetController(mParamIds[item.mIndex])->GetName()), item.mEnabled, false);
        menu.addSubMenu(Utf8ToJuce(sub.mTitle), items, sub.mEnabled, nullptr, false);
    }
    bool plugged = false;
    for (int k = 0; static_cast<std::size_t>(k) < mParamIds.size(); ++k)
        plugged = plugged || GetValueIndex(k) == v;
    if (plugged)
    {
        menu.addSeparator();
        menu.addItem(kRemoveItem, "Remove Connections");
    }
    return menu;
}

// Builds the menu of input k: the outputs by sub menu, with the current one ticked, then removal
// and bypass where they apply. An unknown slot or a deleted jack gives an empty menu.
juce::PopupMenu CableManager::BuildInputMenu(int k)
{
    juce::PopupMenu menu;
    if (k < 0 || static_cast<std::size_t>(k) >= mInputs.size() || mInputs[static_cast<std::size_t>(k)] == nullptr)
        return menu;
    const CableInput& jack = *mInputs[static_cast<std::size_t>(k)];
    IParameterController* controller = GetController(mParamIds[static_cast<std::size_t>(k)]);
    const std::vector<std::string> values = controller->GetTextArray();
    const int c = GetValueIndex(k);
    menu.addSectionHeader(Utf8ToJuce(controller->GetName()));
    for (const CableSubMenu& sub : mOutputSubMenus)
    {
        juce::PopupMenu items;
        bool ticked = false;
        for (const CableSubMenuItem& item : sub.mItems)
        {
            // The tick also goes to the enclosing sub menu, so the current output can be found
            // without opening each one.
            const bool on = static_cast<int>(item.mIndex) == c;
            ticked = ticked || on;
            const std::string text = item.mIndex < values.size() ? values[item.mIndex] : std::string();
            items.addItem(static_cast<int>(item.mIndex) + kFirstChoiceItem, Utf8ToJuce(text), item.mEnabled, on);
        }
        menu.addSubMenu(Utf8ToJuce(sub.mTitle), items, sub.mEnabled, nullptr, ticked);
    }
    menu.addSeparator();
    // Only a none-index that is one of the parameter's values can be written.
    const int none = jack.GetNoneIndex();
    if (c != none && none >= 0 && none < std::max(1, controller->GetNbDiscreteValues()))
        menu.addItem(kRemoveItem, "Remove Connection");
    // Bypass is offered while the input is unplugged by the manager's own none index, and only if
    // the jack defines a bypass value.
    if (jack.GetBypassIndex() != -1 && c == mNoneIndex)
        menu.addItem(kBypassItem, "Bypass Default Connection");
    return menu;
}

// Removal unplugs every input that holds value v. A choice plugs the chosen input into v and
// thereby replaces whatever it was connected to, as a parameter holds one value.
void CableManager::ApplyOutputMenuResult(int v, int result)
{
    if (result == kRemoveItem)
    {
        for (int k = 0; static_cast<std::size_t>(k) < mParamIds.size(); ++k)
            if (GetValueIndex(k) == v)
                WriteValueIndex(k, mNoneIndex);
    }
    else if (result >= kFirstChoiceItem)
        WriteValueIndex(result - kFirstChoiceItem, v);
}

void CableManager::ApplyInputMenuResult(int k, int result)
{
    // Checked again because the menu closes later than it was built, and the jack may have been
    // deleted in between.
    if (k < 0 || static_cast<std::size_t>(k) >= mInputs.size() || mInputs[static_cast<std::size_t>(k)] == nullptr)
        return;
    const CableInput& jack = *mInputs[static_cast<std::size_t>(k)];
    // Removal writes the none index of the jack itself, which BuildInputMenu compared with the
    // current value; the drag code uses the manager's index instead.
    if (result == kRemoveItem)
        WriteValueIndex(k, jack.GetNoneIndex());
    else if (result == kBypassItem)
        WriteValueIndex(k, jack.GetBypassIndex());
    else if (result >= kFirstChoiceItem)
        WriteValueIndex(k, result - kFirstChoiceItem);
}

void CableManager::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // Just the right button opens a menu; plugging with the left button is done by dragging.
    if (!event.mods.isRightButtonDown() || widget == nullptr)
        return;
    const int k = InputSlotOf(widget);
    const int v = OutputSlotOf(widget);
    if (k < 0 && v < 0)
        return;
    // The callback keeps slot numbers rather than the widget, so it holds no pointer to a jack
    // that could be deleted while the menu is open.
    juce::PopupMenu menu = k >= 0 ? BuildInputMenu(k) : BuildOutputMenu(v);
    // Answered after the menu closed: the manager may be gone by then.
    std::function<void(int)> done = [self = juce::Component::SafePointer<CableManager>(this), k, v](int result) {
        if (self == nullptr)
            return;
        if (k >= 0)
            self->ApplyInputMenuResult(k, result);
        else
            self->ApplyOutputMenuResult(v, result);
    };
    // A runner that has been set takes the place of the JUCE popup and receives the same menu and
    // callback.
    if (mMenuRunner)
        mMenuRunner(menu, *widget, std::move(done));
    else
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(widget), std::move(done));
}
}
