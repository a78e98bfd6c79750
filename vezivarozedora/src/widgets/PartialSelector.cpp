/*
 * Shows a list of numbered partials whose state lives in parameters. Create turns the XML
 * attributes into settings and builds the selector, UpdateAfterChildrenLoading sizes the per-row
 * state, and InitAfterAllGUILoaded brings list and parameters into step. UpdateItem derives a
 * row's status from the parameters and the hovered row; parameter changes, mouse moves, slots and
 * blink ticks all lead to it. SelectPartial works the other way and writes the list's selection to
 * the parameters. Blinking overrides the look for a few ticks, and UpdateItem then restores it.
 */
#include "vezivarozedora/src/widgets/PartialSelector.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/ComponentFlasher.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// ARGB with alpha 0: in alpha mode this foreground hides the content of rows that are not active.
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
}

PartialSelector::PartialSelector(const std::string& name, const Attributes& attributes,
                                 IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : SCList(name), IViewControlled(generator, paramIds, this), mAttributes(attributes)
{
    // The signals are members registered by address, so they have to stay in place as long as the
    // registration is used.
    RegisterSignal("PartialSelect_ItemStatus", &mItemStatusSignal);
    RegisterSignal("PartialSelect_LastActiveSignal", &mLastActiveSignal);
    RegisterSlot<e_void_string_int>("PartialSelect_LastActive", [this](const std::string&, int index) { SelectPartial(index); });
    RegisterSlot<e_void_int_int>("PartialSelect_UpdateItemStatus", [this](int index, int) { UpdateItem(index); });
    // Lets a listener that connects late ask for the status of all partials, since UpdateItem
    // emits the item status signal for each existing row.
    RegisterSlot<e_void_void>("PartialSelect_SendAllStatus", [this] {
        for (int i = 0; i < mAttributes.mPartialCount; ++i)
            UpdateItem(i);
    });
    RegisterSlot<e_void_int>("PartialSelect_Blink", [this](int index) { Blink(index); });
    RegisterSlot<e_void_void>("PartialSelect_BlinkActive", [this] { BlinkActive(); });
    // Unlike other lists it leaves the keys to the host: partials are chosen with the mouse.
    setWantsKeyboardFocus(false);
}

PartialSelector::~PartialSelector()
{
    // The clock is not owned and is started with a reference to this selector, so it must be
    // stopped before the selector goes. The JUCE timer is stopped as well, because SetClock can be
    // called after that timer was started.
    if (mClock != nullptr)
        mClock->Stop(*this);
    stopTimer();
}

std::unique_ptr<SmartComponent> PartialSelector::Create(const WidgetRequest& request)
{
    const Node* element = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string tag = xml_tools::NameOf(element);
    // The style's own name is looked up without a style, since it is what selects the style used
    // by the later lookups.
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, element, style); };
    const auto text = [&](const Attribute* a) {
        return Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
    };
    const auto colour = [&](const char* name) {
        const Attribute* a = find(name);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0u);
    };
    const auto flag = [&](const char* name, bool fallback) {
        const Attribute* a = find(name);
        return a != nullptr ? xml_tools::GetAttribute(a, tag) : fallback;
    };

    Attributes attributes;
    if (const Attribute* a = find("partial-img-path"))
        attributes.mImageFolder = text(a);
    // A negative count becomes 0, which leaves every per-partial loop empty; without the attribute
    // the count stays 12.
    if (const Attribute* a = find("nb-partial"))
        attributes.mPartialCount = std::max(0, std::stoi(text(a)));
    attributes.mUsesAlphas = flag("uses-alphas", false);
    attributes.mFlash = flag("flash-partial", false);
    if (!attributes.mImageFolder.empty())
    {
        // Image mode needs at least the default suffix. It fills all four looks first, so a look
        // without its own attribute falls back to the default picture instead of an empty suffix.
        const Attribute* def = find("partial-default-img");
        if (def == nullptr)
            VELMORA_THROW("Partial Editor - Missing default image suffix");
        const std::string suffix = text(def);
        attributes.mSuffixes.fill(suffix);
        // Indexed by Look, so the order must follow that enum. Entry 0 is null because the default
        // suffix was read above and the loop starts at kSelectedLook.
        const char* names[] = {nullptr, "partial-selected-img", "partial-disabled-img", "partial-active-img"};
        for (int look = kSelectedLook; look <= kActiveLook; ++look)
            if (const Attribute* a = find(names[look]))
                attributes.mSuffixes[static_cast<std::size_t>(look)] = text(a);
    }
    attributes.mDefaultColour = colour("partial-default-color");
    attributes.mHoverColour = colour("partial-hover-color");
    attributes.mSelectedColour = colour("partial-selected-color");
    attributes.mActiveColour = colour("partial-active-color");

    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    std::vector<int32_t> ids = parameters.mIds;
    // An element that binds one parameter rather than a list still yields a list of one, which
    // then serves as the active partial parameter.
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto selector = std::make_unique<PartialSelector>(request.mComponentName, attributes, &request.mBuilder, ids);
    // The three selection options are passed on only when present, so that the list's own settings
    // stay in force otherwise.
    if (const Attribute* a = find("allow-empty-selection"))
        selector->SetAllowEmptySelection(xml_tools::GetAttribute(a, tag));
    if (const Attribute* a = find("allow-multiple-selection"))
        selector->SetAllowMultipleSelection(xml_tools::GetAttribute(a, tag));
    if (const Attribute* a = find("multi-select-order"))
        selector->SetMultiSelectOrder(xml_tools::GetAttribute(a, tag));
    return selector;
}

// File numbers start at 1: folder "img", index 4 and suffix "_on" give "img/5_on.png". The look is
// not range checked and must be one of the four Look values.
std::string PartialSelector::ImagePath(int index, int look) const
{
    return mAttributes.mImageFolder + "/" + std::to_string(index + 1) + mAttributes.mSuffixes[static_cast<std::size_t>(look)] +
           ".png";
}

// Returns null for any index without a row, including -1, so callers may pass the result of
// ActiveIndex unchecked.
SmartComponent* PartialSelector::RowAt(int index) const
{
    const auto& rows = GetRows();
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)].mWidget
                                                                        : nullptr;
}

int PartialSelector::RowIndexOf(const SmartComponent* widget) const
{
    const auto& rows = GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mWidget == widget)
            return static_cast<int>(i);
    return -1;
}

// Reads a parameter by its position in the list, 0 being the active partial. A position past the
// end reads as 0, so a selector bound without the second or third block treats those flags as
// unset.
float PartialSelector::ValueAt(std::size_t position)
{
    if (position >= GetNbParams())
        return 0.0f;
    return GetController(GetParamIdFromIdx(static_cast<unsigned int>(position)))->GetNormalizedValue();
}

// The parameter counts from 1 with 0 for none, while rows count from 0: discrete index 3 is row 2,
// and 0 becomes -1.
int PartialSelector::ActiveIndex()
{
    if (GetNbParams() == 0)
        return -1;
    return GetController(GetParamIdFromIdx(0u))->GetDiscreteIndex() - 1;
}

int PartialSelector::GetStatus(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mStatuses.size() ? mStatuses[static_cast<std::size_t>(index)] : -1;
}

int PartialSelector::GetLook(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mLooks.size() ? mLooks[static_cast<std::size_t>(index)] : -1;
}

// Announces the choice, then writes the active parameter and the selection flags. The flags are
// taken from the list's selection, not from index, so the list must hold the new selection before
// this runs.
void PartialSelector::SelectPartial(int index)
{
    const int n = mAttributes.mPartialCount;
    if (index >= n || GetNbParams() == 0)
        return;
    mLastActiveSignal(index);
    const int32_t activeId = GetParamIdFromIdx(0u);
    const int m = GetController(activeId)->GetNbDiscreteValues();
    // Spreads the discrete index over m - 1 intervals: with 13 values, index 2 gives 3 / 12 =
    // 0.25, and index -1 gives 0. A single value has no interval to divide by, hence the first
    // case.
    const double value = m <= 1 ? 0.0 : static_cast<double>(index + 1) / static_cast<double>(m - 1);
    SetParamNormalizedValue(activeId, value, true);
    const std::vector<int>& selection = GetSelection();
    for (int i = 0; i < n; ++i)
    {
        // Position 0 is the active partial, so flag i sits at 1 + i. The loop ends early when
        // fewer flags than partials are bound.
        const auto position = static_cast<std::size_t>(1 + i);
        if (position >= GetNbParams())
            break;
        const bool selected = std::find(selection.begin(), selection.end(), i) != selection.end();
        SetParamNormalizedValue(GetParamIdFromIdx(static_cast<unsigned int>(position)), selected ? 1.0 : 0.0, true);
    }
}

// Requires an existing row and an mLooks already sized for it; UpdateItem ensures both. In image
// mode the colour is ignored and only the look picks the picture.
void PartialSelector::ApplyLook(int index, int look, juce::Colour colour)
{
    SmartComponent* row = RowAt(index);
    mLooks[static_cast<std::size_t>(index)] = look;
    if (!mAttributes.mImageFolder.empty())
        row->LoadStateImage("bg-image", ImagePath(index, look), false);
    else
        row->SetBackgroundColour(colour);
    row->repaint();
}

// Works out the status of one partial, applies the matching look, stores it and signals it. The
// cases are tested by priority: active, selected, available (hovered or not), then disabled. A
// disabled partial still reports kNormal; only its look differs.
void PartialSelector::UpdateItem(int i)
{
    if (RowAt(i) == nullptr)
        return;
    // Resizing keeps the entries of other rows and covers a call that comes before the arrays were
    // set up or after the rows changed.
    mLooks.resize(GetRows().size(), kDefaultLook);
    mStatuses.resize(GetRows().size(), kNormal);
    SmartComponent* row = RowAt(i);
    const int n = mAttributes.mPartialCount;
    // Alpha mode needs the colours saved in UpdateAfterChildrenLoading; a row without them falls
    // back to the attribute colours.
    const bool alphas = mAttributes.mUsesAlphas && static_cast<std::size_t>(i) < mSavedColours.size();
    // The blocks of n flags follow the active parameter. With n = 12 and i = 2, blocks 0, 1 and 2
    // are read at positions 3, 15 and 27.
    const auto at = [&](int block) { return ValueAt(static_cast<std::size_t>(1 + block * n + i)); };
    int status = kNormal;
    if (i == ActiveIndex())
    {
        status = kActive;
        if (!alphas)
            ApplyLook(i, kActiveLook, mAttributes.mActiveColour);
        else
        {
            // The active row gets its own foreground back and uses the same colour at three
            // quarters of its alpha as background.
            const juce::Colour saved = mSavedColours[static_cast<std::size_t>(i)].first;
            row->SetForegroundColour(saved);
            ApplyLook(i, kDefaultLook, saved.withMultipliedAlpha(0.75f));
        }
    }
    else
    {
        if (alphas)
            row->SetForegroundColour(juce::Colour(kTransparentWhite));
        if (at(0) != 0.0f)
        {
            status = kSelected;
            ApplyLook(i, kSelectedLook,
                      alphas ? mSavedColours[static_cast<std::size_t>(i)].second : mAttributes.mSelectedColour);
        }
        else if (at(2) != 0.0f || (!mAnyThird && at(1) == 0.0f))
        {
            const bool over = i == mHovered;
            status = over ? kMouseOver : kNormal;
            ApplyLook(i, kDefaultLook, over ? mAttributes.mHoverColour : mAttributes.mDefaultColour);
        }
        else
            ApplyLook(i, kDisabledLook, mAttributes.mDefaultColour);
    }
    mStatuses[static_cast<std::size_t>(i)] = status;
    mItemStatusSignal(i, status);
}

void PartialSelector::RecomputeAnyThird()
{
    const int n = mAttributes.mPartialCount;
    mAnyThird = false;
    for (int i = 0; i < n; ++i)
        if (ValueAt(static_cast<std::size_t>(1 + 2 * n + i)) == 1.0f)
            mAnyThird = true;
}

void PartialSelector::UpdateViewFromModel(int32_t paramId)
{
    const int position = GetParamIdxFromId(paramId);
    const int n = mAttributes.mPartialCount;
    // Without an active partial ActiveIndex is -1, and UpdateItem ignores that.
    if (position <= 0)
        UpdateItem(ActiveIndex());
    else if (position <= n)
        UpdateItem(position - 1);
    else
    {
        // One second or third flag can change the look of every partial through mAnyThird, so the
        // summary is recomputed first and then all rows are refreshed.
        RecomputeAnyThird();
        for (int i = 0; i < n; ++i)
            UpdateItem(i);
    }
    repaint();
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    const int i = RowIndexOf(widget);
    if (i < 0)
        return;
    mHovered = i;
    // The active look does not depend on the pointer, so the list's last active row needs no
    // refresh here.
    if (i != GetLastActive())
        UpdateItem(i);
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    const int i = RowIndexOf(widget);
    if (i < 0)
        return;
    // Cleared only if this row is still the hovered one, so an exit arriving after the next row's
    // enter does not wipe the new hover.
    if (mHovered == i)
        mHovered = -1;
    if (i != GetLastActive())
        UpdateItem(i);
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    const auto& rows = GetRows();
    mLooks.assign(rows.size(), kDefaultLook);
    mStatuses.assign(rows.size(), kNormal);
    if (mAttributes.mUsesAlphas)
    {
        // Both colours must be saved before the foreground is made transparent, or the original
        // would be lost. Clearing first keeps the entries aligned with the rows when children are
        // loaded again.
        mSavedColours.clear();
        for (const Row& row : rows)
        {
            mSavedColours.emplace_back(row.mWidget->GetForegroundColour(), row.mWidget->GetBackgroundColour());
            row.mWidget->SetForegroundColour(juce::Colour(kTransparentWhite));
        }
    }
    if (mAttributes.mFlash)
    {
        ComponentFlasherAttributes settings;
        settings.mFlashColour = juce::Colour(0xFFFFFFFFu);
        settings.mAmount = 1.0f;
        settings.mFadeInSteps = 2;
        settings.mFadeOutSteps = 4;
        settings.mRefreshRate = 20;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + SmartComponent::GetName(), settings);
        for (const Row& row : rows)
            mFlasher->AddComponent(row.mWidget, ComponentFlasher::kBackground, juce::Colour(ComponentFlasher::kNoColour));
    }
    RecomputeAnyThird();
}

void PartialSelector::InitAfterAllGUILoaded()
{
    SCList::InitAfterAllGUILoaded();
    const int k = ActiveIndex() + 1;
    // The list selection is set before SelectPartial, because SelectPartial copies it into the
    // flags. With k = 0 no row is selected here and -1 is passed on.
    if (k >= 1 && RowAt(k - 1) != nullptr)
    {
        ClearSelection();
        SetSelectedIndex(k - 1, true);
    }
    SelectPartial(k - 1);
    for (int i = 0; i < static_cast<int>(GetRows().size()); ++i)
        UpdateItem(i);
}

void PartialSelector::StartBlinking(int period)
{
    // A running blink keeps its period; a second request only adds its counter.
    if (IsBlinking())
        return;
    mBlinkPeriod = period;
    if (mClock != nullptr)
        mClock->Start(*this, period);
    else
        startTimer(period);
}

void PartialSelector::Blink(int index)
{
    // Only partials that exist blink, and only twelve have counters.
    if (index < 0 || index >= kBlinkCount || index >= mAttributes.mPartialCount)
    {
        VELMORA_LOG("gui", CLog::kError, "PartialSelect_Blink: partial index out of range: ", index);
        return;
    }
    // The counter holds the remaining milliseconds: 800 at a 200 ms period gives four blinking
    // ticks, and the fifth restores the row.
    mBlink[static_cast<std::size_t>(index)] = 800;
    StartBlinking(200);
}

void PartialSelector::BlinkActive()
{
    const int a = ActiveIndex();
    if (a >= 0 && a < kBlinkCount)
        mBlink[static_cast<std::size_t>(a)] = 900;
    // Without an active partial the first tick finds nothing and stops the timer.
    StartBlinking(300);
}

// Advances all counters by one period. Rows whose counter has run out are refreshed by UpdateItem,
// which also removes the last blink picture, and the timer stops on the first tick that finds no
// counter left.
void PartialSelector::TickBlink()
{
    // A tick made by hand before any start finds period 0, which would break the modulo below and
    // never lower a counter.
    const int p = mBlinkPeriod > 0 ? mBlinkPeriod : 200;
    bool blinking = false;
    for (int i = 0; i < kBlinkCount; ++i)
    {
        int& counter = mBlink[static_cast<std::size_t>(i)];
        SmartComponent* row = RowAt(i);
        if (counter < 1)
        {
            UpdateItem(i);
            continue;
        }
        blinking = true;
        if (row != nullptr)
        {
            if (mFlasher != nullptr)
                mFlasher->FlashComponent(row);
            if (!mAttributes.mImageFolder.empty())
            {
                // The picture alternates with the counter: at p = 200, 800 and 400 are multiples
                // of 400 and show the disabled look, while 600 and 200 show the active one.
                const int look = counter % (2 * p) != 0 ? kActiveLook : kDisabledLook;
                mLooks.resize(GetRows().size(), kDefaultLook);
                mLooks[static_cast<std::size_t>(i)] = look;
                row->LoadStateImage("bg-image", ImagePath(i, look), false);
            }
            row->repaint();
        }
        // Counted down even when the row does not exist, so that the timer can end.
        counter -= p;
    }
    if (!blinking)
    {
        if (mClock != nullptr)
            mClock->Stop(*this);
        else
            stopTimer();
    }
}
}
