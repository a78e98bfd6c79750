/*
 * Builds and drops copies of a hidden template child and keeps the list's height in step with
 * them. UpdateAfterChildrenLoading finds the template and makes the first copies; later Resize,
 * EmplaceBack and DeleteBack work at the back of mElements, so a copy's index and name prefix stay
 * the same for its life. AddCopy clones the tree, loads it, connects its signals and ends in
 * LayoutFrom. That method either hands the column to Flex or flows a grid itself, and mLayingOut
 * stops the resizes it causes from starting it again.
 */
#include "vezivarozedora/src/widgets/DynaList.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/KeywordTable.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/DeclarativeUI/FlexKeywords.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/Shadower.h"
#include "vezivarozedora/src/widgets/Spinner.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

DynaList::DynaList(const std::string& name, const DynaListAttributes& attributes)
    : Flex(name), DynaListAttributes(attributes)
{
    // A grid skips these Flex settings, because LayoutGrid places the copies by itself.
    if (mDisplay == kVertical)
    {
        SetDirection(2);
        SetAlignContent(LookupKeyword(FlexKeywords::kAlignContent, FlexKeywords::kVerticalAlign, "flex-start"));
        SetJustifyContent(LookupKeyword(FlexKeywords::kJustifyContent, FlexKeywords::kHorizontalAlign, "space-between"));
        SetFullWidthItems(true);
    }
}

DynaList::~DynaList() = default;

DynaListAttributes DynaList::ReadAttributes(rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto& texts = context.mTextConstants;
    DynaListAttributes a;
    a.mPadding = Utils::GetAttribute<int>("padding", element, style, 0, numbers, INT_MAX);
    a.mTemplateName = Utils::GetRequiredAttribute("template-comp", element, style, texts, "");
    a.mInitialCount = Utils::GetAttribute<std::size_t>("initial-nb-elem", element, style, 0, numbers, SIZE_MAX);
    // Any text other than "grid" means a column.
    a.mDisplay = Utils::GetAttribute("display", element, style, "vertical", texts) == "grid" ? kGrid : kVertical;

    if (rapidxml::xml_node<char>* signals = element->first_node("signals"))
        Utils::ExpandMacroNodes(
            signals, context,
            [&](Utils::Node* child) {
                // Other nodes under "signals" are passed over.
                if (xml_tools::NameOf(child) != "connect")
                    return;
                const auto required = [&](const char* name) {
                    return Utils::GetRequiredAttribute(name, child, nullptr, texts, "connect");
                };
                Connection c;
                c.mSrc = required("src");
                c.mSignal = required("signal");
                c.mDest = required("dest");
                c.mSlot = required("slot");
                a.mSignalConnections.push_back(std::move(c));
            },
            Utils::kNumericLoopVariables);
    return a;
}

std::unique_ptr<SmartComponent> DynaList::Create(const WidgetRequest& request)
{
    return std::make_unique<DynaList>(request.mComponentName, ReadAttributes(request.mElement, request.mContext));
}

bool DynaList::RegisterSlots(const std::string& name)
{
    if (name == "Resize")
        RegisterSlot<e_void_int>(name, [this](int count) { Resize(count); });
    else if (name == "EmplaceBack")
        RegisterSlot<e_void_void>(name, [this] { EmplaceBack(); });
    else if (name == "DeleteBack")
        RegisterSlot<e_void_void>(name, [this] { DeleteBack(); });
    else
        return Flex::RegisterSlots(name);
    return true;
}

void DynaList::UpdateAfterChildrenLoading()
{
    mTemplate = nullptr;
    // The first direct child with the name wins. Copies cannot be mistaken for it, as their names
    // start with an index.
    for (int i = 0; i < GetNumSmartChildren() && mTemplate == nullptr; ++i)
        if (SmartComponent* child = GetChild(i); child != nullptr && child->getName().toStdString() == mTemplateName)
            mTemplate = child;
    const std::string name = getName().toStdString();
    if (mTemplate == nullptr)
        VELMORA_THROW(name + ": can't find template_comp '" + mTemplateName + "'. Must be a direct child of " + name + ".");
    // The template serves as a pattern only, so it is hidden; AddCopy makes each copy visible
    // again. mTemplate must be set before Resize, because AddCopy and LayoutFrom do nothing
    // without it.
    mTemplate->setVisible(false);
    Resize(static_cast<int>(std::min<std::size_t>(mInitialCount, INT_MAX)));
}

void DynaList::Resize(int count)
{
    const std::size_t wanted = count < 0 ? 0 : static_cast<std::size_t>(count);
    if (wanted < mElements.size())
    {
        while (mElements.size() > wanted)
            RemoveLastCopy();
        // Going from 5 copies to 2 removes indices 4, 3 and 2 and lays out from index 1. With none
        // left the result is 0, which LayoutFrom treats as the empty list.
        LayoutFrom(std::max<std::size_t>(mElements.size(), 1) - 1);
    }
    else
    {
        // No layout call is needed here: AddCopy lays out after each copy.
        while (mElements.size() < wanted)
            AddCopy();
    }
}

void DynaList::EmplaceBack()
{
    AddCopy();
}

void DynaList::DeleteBack()
{
    if (!mElements.empty())
        RemoveLastCopy();
    LayoutFrom(std::max<std::size_t>(mElements.size(), 1) - 1);
}

void DynaList::RemoveLastCopy()
{
    SmartComponent* last = mElements.back();
    // Taken out of mElements first, so that a layout or resize call during the removal no longer
    // meets this copy.
    mElements.pop_back();
    RemoveSmartChild(last);
}

SmartComponent* DynaList::FindInCopy(SmartComponent& copy, const std::string& name)
{
    // The copy's root is tested too, so a connect may name the template itself.
    if (copy.getName().toStdString() == name)
        return &copy;
    return copy.FindChild(name, true);
}

void DynaList::AddCopy()
{
    if (mTemplate == nullptr)
        return;
    const std::size_t index = mElements.size();
    // For the third copy the prefix is "2": template "T" becomes "2T", and a connect with src "A"
    // looks for "2A".
    const std::string prefix = std::to_string(index);
    std::unique_ptr<SmartComponent> made = Clone(*mTemplate, prefix);
    SmartComponent* copy = made.get();
    copy->setVisible(true);
    addAndMakeVisible(copy);
    // Our AddSmartChild also makes us the copy's listener, so that we hear its resizes.
    AddSmartChild(made.release());
    mElements.push_back(copy);
    // Loaded once it sits in the list and before the signals are connected, so connections meet
    // finished components.
    copy->UpdateAfterChildrenLoading();
    copy->InheritOpenGLRenderer();

    const std::string name = getName().toStdString();
    for (const Connection& c : mSignalConnections)
    {
        SmartComponent* source = FindInCopy(*copy, prefix + c.mSrc);
        if (source == nullptr)
            VELMORA_THROW(name + ": can't find signal src " + prefix + c.mSrc);
        SmartComponent* destination = FindInCopy(*copy, prefix + c.mDest);
        if (destination == nullptr)
            VELMORA_THROW(name + ": can't find signal dest " + prefix + c.mDest);
        SignalConnector(source, destination).Connect(c.mSignal, c.mSlot);
    }
    LayoutFrom(index);
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomClone(SmartComponent&, const std::string&)
{
    return nullptr;
}

std::unique_ptr<SmartComponent> DynaList::CloneOwnPart(SmartComponent& source, const std::string& name)
{
    // Makes an object of the source's kind with its constructor settings; Clone adds bounds,
    // attributes, drawables and children. The order of the tests matters: the Flex test also
    // accepts classes derived from Flex, so such a kind needs its own test above it to be kept.
    if (auto* button = dynamic_cast<Button*>(&source))
        return std::make_unique<Button>(name, button->IsToggle());
    if (auto* shadower = dynamic_cast<Shadower*>(&source))
    {
        // Back to pixels at the source's height; the copy keeps them as fractions once loaded.
        const float h = shadower->IsNormalised() ? static_cast<float>(source.getHeight()) : 1.0f;
        // A normalised offset of 0.1 in a source 40 high is passed on as 4. Both offsets and the
        // radius use the height as their unit.
        auto copy = std::make_unique<Shadower>(name, shadower->GetOffsetX() * h, shadower->GetOffsetY() * h,
                                               shadower->GetRadius() * h, shadower->GetAlpha(),
                                               shadower->GetClipShadow());
        copy->SetToggleMode(shadower->GetToggleMode());
        return copy;
    }
    if (dynamic_cast<ProgressBar*>(&source) != nullptr)
        return std::make_unique<ProgressBar>(name);
    if (auto* spinner = dynamic_cast<Spinner*>(&source))
        return std::make_unique<Spinner>(name, spinner->GetPeriod(), spinner->IsSpinning());
    if (dynamic_cast<SmartComponentMouseGroup*>(&source) != nullptr)
        return std::make_unique<SmartComponentMouseGroup>(name);
    if (dynamic_cast<Flex*>(&source) != nullptr)
        return std::make_unique<Flex>(name);
    if (std::unique_ptr<SmartComponent> custom = CreateCustomClone(source, name))
        return custom;
    return std::make_unique<SmartComponent>(name);
}

std::unique_ptr<SmartComponent> DynaList::Clone(SmartComponent& source, const std::string& prefix)
{
    std::unique_ptr<SmartComponent> made = CloneOwnPart(source, prefix + source.getName().toStdString());
    made->setBounds(source.getBounds());
    made->CopyAttributesFrom(source);
    for (const auto& drawable : source.GetDrawables())
        made->AddDrawable(SmartComponent::CopyDrawable(drawable.get()));

    // Depth first: a child's whole subtree is cloned before the child is attached and loaded. The
    // root is loaded by AddCopy instead.
    for (int i = 0; i < source.GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = source.GetChild(i);
        if (child == nullptr)
            continue;
        std::unique_ptr<SmartComponent> clone = Clone(*child, prefix);
        SmartComponent* cloned = clone.get();
        made->addChildComponent(cloned);
        // Parts hidden in the template stay hidden in the copy.
        cloned->setVisible(child->isVisible());
        made->AddSmartChild(clone.release());
        cloned->UpdateAfterChildrenLoading();
        cloned->InheritOpenGLRenderer();
    }
    // Called after the loop, when the flex container has its children.
    if (auto* flex = dynamic_cast<Flex*>(made.get()))
        flex->InitAfterAllGUILoaded();
    return made;
}

void DynaList::PerformLayout()
{
    LayoutFrom(0);
}

void DynaList::LayoutChildren()
{
    // The layout sets the height, so it comes before the drawables are fitted and the size signals
    // are sent.
    LayoutFrom(0);
    ResizeDrawables();
    EmitInt(kHeightChanged, getHeight());
    EmitInt(kWidthChanged, getWidth());
}

void DynaList::onSmartComponentResized(SmartComponent* child)
{
    // Layout itself resizes copies; those calls must not start another one.
    if (mLayingOut)
        return;
    const auto found = std::find(mElements.begin(), mElements.end(), child);
    // Copies before the resized one keep their places in a grid. A child outside mElements, such
    // as the template, is ignored.
    if (found != mElements.end())
        LayoutFrom(static_cast<std::size_t>(found - mElements.begin()));
}

void DynaList::LayoutFrom(std::size_t first)
{
    // Before the children are loaded the list keeps its declared size: the builder is still
    // reading its attributes against it.
    if (mTemplate == nullptr)
        return;
    const float scale = GetRenderScale();
    const int gap = static_cast<int>(scale * static_cast<float>(mPadding));
    // An empty list is one gap high.
    if (mElements.empty() && first == 0)
    {
        SetHeight(gap);
        return;
    }
    if (mLayingOut || first >= mElements.size())
        return;
    mLayingOut = true;
    if (mDisplay == kGrid)
    {
        LayoutGrid(first);
    }
    else
    {
        // With padding 5 and scale 2 the gap is 10, and two visible copies 30 high give 10 + 40 +
        // 40 = 90. The 64-bit sum cannot overflow before the clamp brings it into int range.
        int64_t height = gap;
        for (SmartComponent* copy : mElements)
            if (copy->isVisible())
                height += gap + copy->getHeight();
        SetHeight(static_cast<int>(std::clamp<int64_t>(height, 1, INT_MAX)));
        // The flex items take each copy's size relative to the list: measured against the
        // height just set, not the one the list had when the copy was added.
        for (SmartComponent* copy : mElements)
            SetChildRelativeBounds(copy, copy->getX(), copy->getY(), copy->getWidth(), copy->getHeight());
        // Named as Flex's own version: the virtual call would come back to LayoutFrom, which
        // returns while mLayingOut is set, and nothing would be placed.
        Flex::PerformLayout();
    }
    mLayingOut = false;
}

void DynaList::LayoutGrid(std::size_t first)
{
    const float g = GetRenderScale() * static_cast<float>(mPadding);
    const int gap = static_cast<int>(g);
    // The template's width is the column width for all copies, whatever their own widths.
    const int step = mTemplate != nullptr ? mTemplate->getWidth() : 0;
    int x = gap;
    int y = gap;
    if (first > 0)
    {
        const SmartComponent* previous = mElements[first - 1];
        x = previous->getX() + step + gap;
        y = previous->getY();
    }
    for (std::size_t i = first; i < mElements.size(); ++i)
    {
        SmartComponent* copy = mElements[i];
        // Width 320, step 100 and gap 5 give columns at 5, 110 and 215; the next would end at 420,
        // so it wraps to x = 5. After a copy 40 high at y = 5 the new row starts at 50. Index 0
        // never wraps, so a list narrower than one column still shows it.
        if (i > 0 && getWidth() < x + step)
        {
            const SmartComponent* previous = mElements[i - 1];
            x = gap;
            y = previous->getY() + previous->getHeight() + gap;
        }
        if (!copy->isVisible())
            continue;
        if (copy->getX() != x || copy->getY() != y)
            copy->setTopLeftPosition(x, y);
        x = copy->getX() + step + gap;
    }
    // Needs at least one copy, which LayoutFrom has checked.
    const SmartComponent* last = mElements.back();
    SetHeight(std::max(gap + last->getY() + last->getHeight(), 1));
}
}
