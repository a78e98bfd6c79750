/*
 * Turns an XML element into named arrangements of components and applies one of them by number.
 * Create resolves the components and stores each position as a fraction of the size of the
 * component's parent; UseLayout multiplies the fractions by the size the parent has at that
 * moment, so an arrangement can be applied again after a resize. A number leads through the list
 * of used names to a layout, and the constructor refuses names without one. The parent is a plain
 * pointer that is cleared when its deletion is announced, while the arranged components are held
 * weakly.
 */
#include "vezivarozedora/src/actions/Positionner.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/actions/FloatInRange.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/PositionnerControlled.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

std::string RequiredText(const Node* node, const char* name, const XMLReadContext& context)
{
    return UIBuilderUtils::GetRequiredAttribute(name, node, nullptr, context.mTextConstants, "");
}

// The expression can use the numeric constants of the context, among them the PW and PH that
// Create sets before it reads the layouts.
double RequiredExpression(const Node* node, const char* name, const XMLReadContext& context)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        VELMORA_THROW(xml_tools::MissingAttributeMessage(name));
    return ArithmeticExpression::evaluate(xml_tools::AttributeValue(attribute), context.mNumericConstants);
}

// A fraction of the parent's size; none when the parent has no such size to divide by.
std::optional<float> Ratio(double value, int size)
{
    // Avoids a division by zero. Otherwise 50 in a parent of 200 gives 0.25.
    if (size == 0)
        return std::nullopt;
    return FloatInRange(value) / static_cast<float>(size);
}
}

Positionner::Positionner(const std::string& title, std::vector<Layout> layouts, std::vector<std::string> usedLayouts,
                         SmartComponent* parent)
    : ISmartComponentListener(title), mLayouts(std::move(layouts)), mUsedLayouts(std::move(usedLayouts)),
      mParent(parent)
{
    // Checked before the listener is added: when a constructor throws, its destructor does not
    // run, and the parent would keep a pointer to an object that no longer exists.
    for (const std::string& name : mUsedLayouts)
        if (std::none_of(mLayouts.begin(), mLayouts.end(), [&](const Layout& l) { return l.mName == name; }))
            VELMORA_THROW("[Positionner] " + title + " - layout " + name + " not found");
    if (mParent != nullptr)
        SmartComponent::AddListener(mParent, this);
}

Positionner::~Positionner()
{
    // A parent that was deleted first has already been cleared by onSmartComponentDeleted, so no
    // call is made on it.
    if (mParent != nullptr)
        SmartComponent::RemoveListener(mParent, this);
}

// Reads the element in an order that matters: the parent first, for the constants its size
// provides, then the layouts, then the list that numbers them. Components have to exist in the
// builder by now, since an unknown name throws.
std::unique_ptr<ISmartComponentListener> Positionner::Create(const ActionRequest& request)
{
    Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string& title = request.mActionName;
    const std::string parentName = RequiredText(node, "parent", context);
    SmartComponent* parent = request.mBuilder.GetComponent(parentName);
    if (parent == nullptr)
        VELMORA_THROW(title + ": Component " + parentName + " not found.");
    // These two replace earlier values of the same names and stay in the context after this call.
    context.mNumericConstants["PW"] = parent->getWidth();
    context.mNumericConstants["PH"] = parent->getHeight();

    std::vector<Layout> layouts;
    for (const Node* child = node->first_node("layout"); child != nullptr; child = child->next_sibling("layout"))
    {
        Layout layout;
        layout.mName = RequiredText(child, "name", context);
        // UseLayout takes the first layout that has the name, so a second one could not be
        // reached.
        if (std::any_of(layouts.begin(), layouts.end(), [&](const Layout& l) { return l.mName == layout.mName; }))
            VELMORA_THROW("[Positionner] " + title + " - layout " + layout.mName + " already found");
        for (const Node* c = child->first_node("component"); c != nullptr; c = c->next_sibling("component"))
        {
            Item item;
            item.mComponentName = RequiredText(c, "name", context);
            // One component gets one position per layout; a second entry would override the first
            // each time the layout is applied.
            if (std::any_of(layout.mItems.begin(), layout.mItems.end(),
                            [&](const Item& i) { return i.mComponentName == item.mComponentName; }))
                VELMORA_THROW("[Positionner] " + title + " - layout " + layout.mName + " - component " +
                              item.mComponentName + " already found");
            SmartComponent* component = request.mBuilder.GetComponent(item.mComponentName);
            if (component == nullptr)
                VELMORA_THROW("Component " + item.mComponentName + " not found for Positionner " + title);
            item.mComponent = component;
            const double x = RequiredExpression(c, "x", context);
            const double y = RequiredExpression(c, "y", context);
            // The divisor is the size of the component's own parent, which need not be the
            // component named in "parent" that supplies PW and PH. UseLayout multiplies by the
            // size of that same own parent, so 50 in a width of 200 becomes 100 once the width is
            // 400.
            const juce::Component* own = component->getParentComponent();
            item.mXRatio = Ratio(x, own != nullptr ? own->getWidth() : 0);
            item.mYRatio = Ratio(y, own != nullptr ? own->getHeight() : 0);
            // The attribute says the opposite of the field, hence the negation. Without it the
            // component is shown.
            if (const auto* hide = c->first_attribute("hide"))
                item.mVisible = !xml_tools::GetBoolAttribute(xml_tools::AttributeValue(hide), "component", "hide");
            layout.mItems.push_back(std::move(item));
        }
        layouts.push_back(std::move(layout));
    }
    const Node* used = node->first_node("layouts");
    if (used == nullptr)
        VELMORA_THROW("Node (layouts) required not defined ");
    // The order of the items gives the numbers that UseLayout takes. A layout may be listed more
    // than once, and one that is not listed cannot be applied.
    std::vector<std::string> usedLayouts;
    for (const Node* item = used->first_node("item"); item != nullptr; item = item->next_sibling("item"))
        usedLayouts.push_back(RequiredText(item, "name", context));

    // With a parameter the layout follows its value; without one it waits for the "UseLayout"
    // slot.
    if (node->first_attribute("param") != nullptr)
    {
        const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, title, context);
        return std::make_unique<PositionnerControlled>(title, &request.mBuilder, parameters.mId, std::move(layouts),
                                                       std::move(usedLayouts), parent);
    }
    return std::make_unique<Positionner>(title, std::move(layouts), std::move(usedLayouts), parent);
}

// False tells the caller that this class has no slot of that name.
bool Positionner::RegisterSlots(const std::string& name)
{
    if (name != "UseLayout")
        return false;
    RegisterSlot<e_void_int>("UseLayout", [this](int i) { UseLayout(i); });
    return true;
}

// Components that the layout does not mention keep their place and visibility.
void Positionner::UseLayout(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= mUsedLayouts.size())
        return;
    const auto layout = std::find_if(mLayouts.begin(), mLayouts.end(),
                                     [&](const Layout& l) { return l.mName == mUsedLayouts[static_cast<std::size_t>(i)]; });
    if (layout == mLayouts.end())
        return;
    for (Item& item : layout->mItems)
    {
        // A component deleted before the action is gone from the arrangement.
        if (item.mComponent == nullptr)
            continue;
        item.mComponent->setVisible(item.mVisible);
        // Changing the visibility can notify code that deletes the component, so the weak pointer
        // is read again before the component is moved.
        SmartComponent* component = item.mComponent.getComponent();
        const juce::Component* own = component != nullptr ? component->getParentComponent() : nullptr;
        if (own == nullptr)
            continue;
        // A coordinate without a fraction keeps its present value, so a component can be placed
        // along one axis alone.
        const auto at = [](int size, const std::optional<float>& ratio, int present) {
            return ratio ? UIBuilderUtils::TruncateToCoordinate(static_cast<float>(size) * *ratio) : present;
        };
        component->setTopLeftPosition(at(own->getWidth(), item.mXRatio, component->getX()),
                                      at(own->getHeight(), item.mYRatio, component->getY()));
    }
}

void Positionner::onSmartComponentDeleted(SmartComponent* component)
{
    // The arranged components need no handling here because their weak pointers become null by
    // themselves.
    if (component == mParent)
        mParent = nullptr;
}
}
