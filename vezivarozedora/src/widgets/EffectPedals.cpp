/*
 * Builds every cable picture a row of pedals could need once, then shows the panels and cables
 * that match the current parameter values. Create reads the pictures and ids,
 * UpdateAfterChildrenLoading sorts the loaded panels and makes the cables, and from then on
 * UpdateViewFromModel places panels and ends in UpdateCables. The cable tables are the shared
 * state: they are filled by position during loading and afterwards only have their entries'
 * visibility switched. A null entry is legal there and simply shows nothing.
 */
#include "vezivarozedora/src/widgets/EffectPedals.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/ScopedUndoStep.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;
using DeclarativeUI::SmartComponent;

namespace
{
const char* const kWhere = "Velmora::VeziVarozedOra::EffectPedals::UpdateAfterChildrenLoading";
}

// The ids are split by index: five ids give a routing parameter, a first pedal and three slots, so
// mNbPositions is 4. mSlotWidth holds pixels here and becomes a fraction of the view's width in
// UpdateAfterChildrenLoading. The two no-stomp components stay owned by their members until their
// pictures have loaded.
EffectPedals::EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, const CableImages& images)
    : SmartComponent(name),
      IViewControlled(generator, ids, this),
      mSlotWidth(static_cast<float>(images.mSlotWidth)),
      mNbPositions(std::max(0, static_cast<int>(ids.size()) - 1)),
      mImages(images)
{
    mRoutingParam = ids.empty() ? -1 : ids[0];
    mFirstPedalParam = ids.size() > 1 ? ids[1] : -1;
    if (ids.size() > 2)
        mSlotParams.assign(ids.begin() + 2, ids.end());
    mNoStompOwned = std::make_unique<SmartComponent>("No Stomp Cable");
    mNoStompDirectOwned = std::make_unique<SmartComponent>("No Stomp Direct Cable");
}

EffectPedals::~EffectPedals() = default;

EffectPedals::CableImages EffectPedals::ReadCableImages(const rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    // False means the attribute is absent, and out then keeps its old content; callers must test
    // the result before they use the string. The value is built with its size, so it need not be
    // null-terminated.
    const auto text = [&](const char* name, std::string& out) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        if (a == nullptr)
            return false;
        out = Utils::SubstituteConstants(std::string(a->value(), a->value_size()), context.mTextConstants);
        return true;
    };
    CableImages images;
    std::string value;
    if (text("cable-in-img-path", value))
        images.mIn = value + "1.png";
    std::string slots;
    if (!text("nb-slots", slots))
        VELMORA_THROW(xml_tools::MissingAttributeMessage("nb-slots"));
    std::string width;
    if (!text("slot-width", width))
        VELMORA_THROW(xml_tools::MissingAttributeMessage("slot-width"));
    // std::stoi throws on text that does not start with a number, so a bad slot count stops the
    // reading here.
    const int k = std::stoi(slots);
    images.mSlotWidth = static_cast<int>(ArithmeticExpression::evaluate(width, context.mNumericConstants));
    // File names count from 1 and list entries from 0: with nb-slots 4, entry 0 is "...1.png" and
    // entry 3 is "...4.png". A missing attribute leaves the list empty, and the cables of that
    // kind are then logged and left out when they are built.
    const auto series = [&](const char* name, int count, std::vector<std::string>& out) {
        if (!text(name, value))
            return;
        for (int i = 1; i <= count; ++i)
            out.push_back(value + std::to_string(i) + ".png");
    };
    series("cable-out-img-path", k, images.mOut);
    series("cable-direct-out-img-path", k, images.mDirectOut);
    // The longest link spans k - 1 positions, from the first to the last, so one picture fewer is
    // needed.
    series("cable-link-img-path", k - 1, images.mLinks);
    if (text("cable-nostomp-img-path", value))
        images.mNoStomp = value + ".png";
    if (text("cable-nostomp-direct-img-path", value))
        images.mNoStompDirect = value + ".png";
    return images;
}

std::unique_ptr<DeclarativeUI::SmartComponent> EffectPedals::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const CableImages images = ReadCableImages(request.mElement, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // An element with a single parameter has no id list; its one id then takes the routing place
    // at index 0.
    if (ids.empty())
        ids.push_back(parameters.mId);
    return std::make_unique<EffectPedals>(request.mComponentName, &request.mBuilder, ids, images);
}

std::unique_ptr<DeclarativeUI::SmartComponent> EffectPedals::MakeCable(const std::string& name, const std::string& image,
                                                                       const char* error, int line)
{
    auto cable = std::make_unique<SmartComponent>(name);
    // The tests run left to right, so nothing is loaded for an empty path and the picture is only
    // queried after a successful load. A failed cable is destroyed on return, before it has joined
    // the view.
    if (image.empty() || !cable->LoadStateImage("bg-image", image, false) || cable->GetStateImage("bg-image").isNull())
    {
        CLog::GetInstance()->Log("init", CLog::kError, error, image, kWhere, line);
        return nullptr;
    }
    return cable;
}

DeclarativeUI::SmartComponent* EffectPedals::AddCable(std::unique_ptr<SmartComponent> cable, juce::Rectangle<int> bounds)
{
    cable->setBounds(bounds);
    // From here the raw pointer is what the cable tables keep; the unique_ptr no longer deletes
    // the component.
    SmartComponent* raw = cable.release();
    AddSmartChild(raw);
    return raw;
}

// Must run once, after the panels have become children: it appends to the panel lists and divides
// mSlotWidth in place. Panels are sorted before the first cable is added, because cables become
// smart children too and would otherwise be hidden and raised by the same loop.
void EffectPedals::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (child == nullptr)
            continue;
        const std::string name = child->getName().toStdString();
        // The match is a case-sensitive substring, with "Pedal" tested first, so a child named
        // "Effect Pedal" counts as a pedal. The order of the children matters: a parameter's
        // discrete index picks the panel at that index.
        if (name.find("Pedal") != std::string::npos)
            mPedals.push_back(child);
        else if (name.find("Effect") != std::string::npos)
            mEffects.push_back(child);
        child->setVisible(false);
        // Keeps the panels above the cables, which are added later.
        child->setAlwaysOnTop(true);
    }
    // A view without a width yet keeps its slots at x 0 rather than at infinity.
    mSlotWidth = getWidth() > 0 ? mSlotWidth / static_cast<float>(getWidth()) : 0.0f;
    // Row k holds the links that start at position k, entry t - k - 1 leading to position t. With
    // 4 positions the rows get 3, 2 and 1 entries; the last position starts no link and has no
    // row.
    mLinkCables.assign(static_cast<std::size_t>(std::max(0, mNbPositions - 1)), {});
    mInCables.assign(static_cast<std::size_t>(mNbPositions), nullptr);
    mOutCables.assign(static_cast<std::size_t>(mNbPositions), nullptr);
    mDirectOutCables.assign(static_cast<std::size_t>(mNbPositions), nullptr);
    // Set only after the tables have their size, so an update that runs while cables are being
    // built meets null entries or short rows, which UpdateCables tolerates.
    mLoaded = true;
    if (mPedals.empty())
    {
        CLog::GetInstance()->Log("init", CLog::kError, "The list of pedals is empty ", kWhere, 68);
        return;
    }
    const float w = static_cast<float>(getWidth());
    const float f = mSlotWidth;
    // Back to pixels: a slot width of 120 in a view 960 wide was stored as 0.125 and gives 120
    // again, barring rounding. All offsets below scale with it.
    const int s = static_cast<int>(w * f);
    const int r = mPedals[0]->getRight();
    const int y = mPedals[0]->getY();
    // An index past the list gives an empty path, which MakeCable treats like a missing picture.
    const auto image = [](const std::vector<std::string>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : std::string();
    };
    for (int k = 0; k < mNbPositions; ++k)
    {
        const std::size_t kk = static_cast<std::size_t>(k);
        std::unique_ptr<SmartComponent> inMade = MakeCable("In Cable " + std::to_string(k), mImages.mIn,
                                                           "There is no background image for the IN cable ", 82);
        // Without its input cable a position gets no links and no outputs either; its entries stay
        // null and its link row empty.
        if (inMade == nullptr)
            continue;
        const juce::Image inImage = inMade->GetStateImage("bg-image");
        // The picture's bottom edge ends s / 6 below the top of the pedals: with s 120, y 100 and
        // a height of 80 the cable runs from 40 to 120.
        SmartComponent* in = AddCable(std::move(inMade), {static_cast<int>(w * f * static_cast<float>(k)),
                                                          s / 6 + y - inImage.getHeight(), inImage.getWidth(),
                                                          inImage.getHeight()});
        mInCables[kk] = in;
        addAndMakeVisible(in);
        for (int t = k + 1; t < mNbPositions; ++t)
        {
            std::unique_ptr<SmartComponent> made =
                MakeCable("Link Cable " + std::to_string(k) + " to " + std::to_string(t), image(mImages.mLinks, t - k - 1),
                          "There is no background image for the link cable ", 100);
            if (made == nullptr)
            {
                // The placeholder keeps later links at entry t - k - 1; without it the link to the
                // next position would slide into this place.
                mLinkCables[kk].push_back(nullptr);
                continue;
            }
            const juce::Image picture = made->GetStateImage("bg-image");
            SmartComponent* link =
                AddCable(std::move(made), {static_cast<int>(w * f * static_cast<float>(k) + static_cast<float>(r - s / 2)),
                                           y - s / 4, picture.getWidth(), picture.getHeight()});
            mLinkCables[kk].push_back(link);
            addAndMakeVisible(link);
        }
        std::unique_ptr<SmartComponent> outMade = MakeCable("Out Cable " + std::to_string(k), image(mImages.mOut, k),
                                                            "There is no background image for the out cable ", 117);
        if (outMade == nullptr)
            continue;
        const juce::Image outImage = outMade->GetStateImage("bg-image");
        // These bounds have no term for k: every output starts at the same x, and the position
        // shows only in the picture chosen for it. The direct output reuses them, so switching the
        // routing swaps pictures in place.
        const juce::Rectangle<int> outBounds(r - s / 2, y - s / 3 - 12, outImage.getWidth() + 20, outImage.getHeight() + 10);
        SmartComponent* out = AddCable(std::move(outMade), outBounds);
        mOutCables[kk] = out;
        addAndMakeVisible(out);
        std::unique_ptr<SmartComponent> directMade =
            MakeCable("Out Cable " + std::to_string(k), image(mImages.mDirectOut, k),
                      "There is no background image for the direct out cable ", 133);
        if (directMade == nullptr)
            continue;
        SmartComponent* direct = AddCable(std::move(directMade), outBounds);
        mDirectOutCables[kk] = direct;
        // Index 0 and toBack put the direct output behind the other children.
        addAndMakeVisible(direct, 0);
        direct->toBack();
    }
    // On failure the component stays with its owning member and the caller gets null. On success
    // owned is empty after the release, so the picture's size is read before it and only raw is
    // used afterwards.
    const auto noStomp = [&](std::unique_ptr<SmartComponent>& owned, const std::string& path, const char* error, int line,
                             int x) -> SmartComponent* {
        if (path.empty() || !owned->LoadStateImage("bg-image", path, false) || owned->GetStateImage("bg-image").isNull())
        {
            CLog::GetInstance()->Log("init", CLog::kError, error, path, kWhere, line);
            return nullptr;
        }
        const juce::Image picture = owned->GetStateImage("bg-image");
        owned->setBounds(x, (2 * s) / 5 + 8, picture.getWidth() + 20, picture.getHeight() + 10);
        SmartComponent* raw = owned.release();
        AddSmartChild(raw);
        raw->setVisible(true);
        addChildComponent(raw, 0);
        raw->toBack();
        return raw;
    };
    mNoStompCable = noStomp(mNoStompOwned, mImages.mNoStomp, "There is no background image for the no stomp cable ", 150,
                            static_cast<int>(2.0f * f * w + static_cast<float>(s / 3)) + 128);
    // Leaving here also skips the direct variant and the closing view update; the next layout or
    // parameter change does that update.
    if (mNoStompCable == nullptr)
        return;
    mNoStompDirectCable =
        noStomp(mNoStompDirectOwned, mImages.mNoStompDirect, "There is no background image for the no stomp direct cable ",
                165, static_cast<int>(2.0f * f * w + 30.0f) + 128);
    // The layouts that ran while the children were being built found nothing to place.
    if (!mEffects.empty())
        UpdateViewFromModel(-1);
}

void EffectPedals::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Both lists are empty until loading has sorted the panels, so earlier layouts stop at the
    // base class.
    if (!mEffects.empty() && !mPedals.empty())
        UpdateViewFromModel(-1);
}

int EffectPedals::IndexOf(int32_t paramId)
{
    return GetController(paramId)->GetDiscreteIndex();
}

// Accepts null because the tables keep null for cables whose picture failed to load.
void EffectPedals::Show(SmartComponent* component, bool on)
{
    if (component != nullptr)
        component->setVisible(on);
}

// An id of -1 refreshes the view without looking for duplicates; the id of a slot first clears
// that effect from the other slots. Hiding all panels before showing the chosen ones means no
// earlier choice has to be remembered.
void EffectPedals::UpdateViewFromModel(int32_t paramId)
{
    // Before the children exist there is nothing to show.
    if (!mLoaded)
        return;
    if (paramId != -1 && std::find(mSlotParams.begin(), mSlotParams.end(), paramId) != mSlotParams.end())
    {
        // Each effect has a single panel, which can stand in one place only. With slots at 2, 0,
        // 3, setting the third to 2 resets the first to normalized 0.
        const int e = IndexOf(paramId);
        // The slot emptied here joins the undo step of the choice that emptied it.
        std::unique_ptr<ScopedUndoStep> step;
        for (const int32_t other : mSlotParams)
            if (other != paramId && IndexOf(other) == e)
            {
                // Opened at the first duplicate only, so a choice that displaces nothing opens no
                // step here; it stays open until all slots have been checked.
                if (step == nullptr)
                    step = std::make_unique<ScopedUndoStep>(GetGenerator(), "");
                SetParamNormalizedValue(other, 0.0, false);
            }
    }
    const int p = IndexOf(mFirstPedalParam);
    for (SmartComponent* pedal : mPedals)
        pedal->setVisible(false);
    // An index without a panel leaves every pedal hidden.
    if (p >= 0 && p < static_cast<int>(mPedals.size()))
        mPedals[static_cast<std::size_t>(p)]->setVisible(true);
    for (SmartComponent* effect : mEffects)
        effect->setVisible(false);
    const float w = static_cast<float>(getWidth());
    for (std::size_t i = 0; i < mSlotParams.size(); ++i)
    {
        const int e = IndexOf(mSlotParams[i]);
        if (e < 0 || e >= static_cast<int>(mEffects.size()))
            continue;
        SmartComponent* effect = mEffects[static_cast<std::size_t>(e)];
        // Slot i stands at position i + 1, position 0 being the pedal's. In a view 960 wide with a
        // fraction of 0.125, slot 1 goes to 960 * 0.125 * 2 + 10 = 250.
        effect->setTopLeftPosition(static_cast<int>(w * mSlotWidth * static_cast<float>(i + 1)) + 10, effect->getY());
        effect->setVisible(true);
    }
    UpdateCables();
    repaint();
}

// Index 0 counts as an empty position. With the first pedal at 0 and slots at 2, 0, 3 the active
// positions are 1 and 3: input cable 1, link row 1 entry 3 - 1 - 1 = 1, and the output of position
// 3 are shown.
void EffectPedals::UpdateCables()
{
    mActivePositions.clear();
    if (IndexOf(mFirstPedalParam) != 0)
        mActivePositions.push_back(0);
    // Positions are collected in ascending order, which front(), back() and the link index b - a -
    // 1 rely on.
    for (std::size_t j = 1; j <= mSlotParams.size(); ++j)
        if (IndexOf(mSlotParams[j - 1]) != 0)
            mActivePositions.push_back(static_cast<int>(j));
    for (SmartComponent* c : mInCables)
        Show(c, false);
    for (const auto& links : mLinkCables)
        for (SmartComponent* c : links)
            Show(c, false);
    for (SmartComponent* c : mOutCables)
        Show(c, false);
    for (SmartComponent* c : mDirectOutCables)
        Show(c, false);
    Show(mNoStompCable, false);
    Show(mNoStompDirectCable, false);
    const bool routed = IndexOf(mRoutingParam) != 0;
    if (mActivePositions.empty())
    {
        SmartComponent* shown = routed ? mNoStompCable : mNoStompDirectCable;
        Show(shown, true);
        if (shown != nullptr)
            shown->toBack();
        return;
    }
    // Returns null outside the list, so rows cut short by a missing input picture show nothing.
    const auto at = [](const std::vector<SmartComponent*>& list, int index) -> SmartComponent* {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
    };
    Show(at(mInCables, mActivePositions.front()), true);
    for (std::size_t i = 0; i + 1 < mActivePositions.size(); ++i)
    {
        const int a = mActivePositions[i];
        const int b = mActivePositions[i + 1];
        if (a < static_cast<int>(mLinkCables.size()))
            Show(at(mLinkCables[static_cast<std::size_t>(a)], b - a - 1), true);
    }
    const int last = mActivePositions.back();
    Show(at(routed ? mOutCables : mDirectOutCables, last), true);
}
}
