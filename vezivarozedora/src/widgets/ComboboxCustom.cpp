/*
 * Shows the values of a combo box in a custom panel built from widgets found by name, with one
 * button per value. Create finds the panel and reads the attributes, UpdateAfterChildrenLoading
 * checks the buttons and turns the position into fractions of the panel's parent, and opening the
 * panel refreshes the buttons and moves it there. The widget listens to the panel and its buttons:
 * a click selects a value through the Combobox base and may start a timer that hides the panel.
 * The open flag is shared by layout, clicks and visibility changes, and can turn false before the
 * panel disappears.
 */
#include "vezivarozedora/src/widgets/ComboboxCustom.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// Where the placement puts the panel's top-left corner: combo box (x, y, w, h), panel cw x ch,
// padding p.
juce::Point<float> Place(int code, float x, float y, float w, float h, float cw, float ch, float p)
{
    // Centred on the combo box unless the low three bits choose an edge.
    float top = y + h / 2.0f - ch / 2.0f;
    // With y = 100, h = 20, ch = 60 and p = 5, code 1 gives 45, so the panel ends at 105 and
    // overlaps the box by the padding. Code 3 gives 115, just under the box. Codes 2 and 4 cover
    // the box: 65 puts the panel's bottom 5 below the box's bottom, 95 puts its top 5 above the
    // box's top.
    switch (code & 0x07)
    {
    case 1:
        top = y - ch + p;
        break;
    case 2:
        top = y + h - ch + p;
        break;
    case 3:
        top = y + h - p;
        break;
    case 4:
        top = y - p;
        break;
    default:
        break;
    }
    float left = x + w / 2.0f - cw / 2.0f;
    // The next three bits do the same horizontally. With x = 50, w = 80, cw = 200 and p = 0, codes
    // 8 and 32 put the panel beside the box (-150 and 130), while 16 lines up the right edges
    // (-70) and 24 the left ones (50). The result may lie outside the parent; the caller limits
    // it.
    switch (code & 0x38)
    {
    case 8:
        left = x - cw + p;
        break;
    case 16:
        left = x + w - cw + p;
        break;
    case 24:
        left = x - p;
        break;
    case 32:
        left = x + w - p;
        break;
    default:
        break;
    }
    return {left, top};
}
}

ComboboxCustom::ComboboxCustom(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId,
                               SmartComponent* custom)
    : Combobox(name, generator, paramId), ISmartComponentListener(name + "_Listener"), mCustom(custom)
{
    if (mCustom == nullptr)
        return;
    SmartComponent::AddListener(mCustom, this);
    // The close button is optional and is recognised by the panel's name followed by "_Close".
    if (auto* close = dynamic_cast<Button*>(mCustom->FindChild(mCustom->getName().toStdString() + "_Close", true)))
    {
        mCloseButton = close;
        SmartComponent::AddListener(mCloseButton, this);
    }
    CollectItemButtons();
}

ComboboxCustom::~ComboboxCustom()
{
    // A delayed close that is still pending is dropped, so the callback cannot run on a widget
    // being destroyed.
    stopTimer();
}

// Turns up to two parts into the bit code that Place reads. T, B, L and R take a second character,
// where O means outside the box and any other character means inside; C stands alone and adds no
// bits, leaving its axis centred. "TOLI" gives 1 | 16 = 17, "BOC" gives 3. The text "0" selects
// explicit coordinates, and an empty text or a letter without its partner throws.
int ComboboxCustom::ParsePlacement(const std::string& text)
{
    if (text == "0")
        return kExplicit;
    const auto fail = [&text]() { VELMORA_THROW("bad placement for custom comp: \"" + text + "\""); };
    if (text.empty())
        fail();
    int code = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 2 && pos < text.size(); ++part)
    {
        const char letter = text[pos];
        if (letter == 'C')
        {
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size())
            fail();
        const char next = text[pos + 1];
        const bool outside = next == 'O';
        switch (letter)
        {
        case 'T':
            code |= outside ? 1 : 2;
            break;
        case 'B':
            code |= outside ? 3 : 4;
            break;
        case 'L':
            code |= outside ? 8 : 16;
            break;
        case 'R':
            code |= outside ? 32 : 24;
            break;
        default:
            VELMORA_THROW(std::string("bad placement for custom comp: \"") + letter + next + "\"");
        }
        pos += 2;
    }
    return code;
}

std::unique_ptr<SmartComponent> ComboboxCustom::Create(const WidgetRequest& request)
{
    Node* node = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string& name = request.mComponentName;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* n) { return Utils::FindAttribute(n, node, style); };
    const auto number = [&](const Attribute* a) {
        return ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), context.mNumericConstants);
    };

    const std::string customName = Utils::GetRequiredAttribute("custom-comp", node, style, context.mTextConstants, "");
    // The panel is looked up among components that already exist, so it has to be loaded before
    // this combo box.
    SmartComponent* root = request.mBuilder.GetRootComponent();
    if (root == nullptr || root->GetNumSmartChildren() == 0)
        VELMORA_THROW("The RootComponent has not yet loaded its children so the custom component " + customName +
                      " cannot be found. \nPlease move the custom component definition outside of this component");
    SmartComponent* custom = request.mBuilder.GetComponent(customName);
    if (custom == nullptr)
        VELMORA_THROW("The custom component " + customName + " has not been found.");

    // A pair of -1 stands for no position given, which later places the panel directly above the
    // combo box.
    float x = -1.0f;
    float y = -1.0f;
    bool relative = false;
    bool positionGiven = false;
    if (const Attribute* a = find("custom-comp-x-rel"))
    {
        x = static_cast<float>(Utils::TruncateToInt(number(a)));
        // One flag serves both axes: a single "-rel" attribute makes x and y offsets from the
        // combo box's top-left corner. Relative values are cut to whole pixels, absolute ones keep
        // their fraction.
        relative = positionGiven = true;
    }
    if (const Attribute* a = find("custom-comp-y-rel"))
    {
        y = static_cast<float>(Utils::TruncateToInt(number(a)));
        relative = positionGiven = true;
    }
    if (const Attribute* a = find("custom-comp-x"))
    {
        x = static_cast<float>(number(a));
        positionGiven = true;
    }
    if (const Attribute* a = find("custom-comp-y"))
    {
        y = static_cast<float>(number(a));
        positionGiven = true;
    }
    int placement = kExplicit;
    int padding = 0;
    if (find("custom-comp-placement") != nullptr)
    {
        const std::string text =
            Utils::GetAttribute("custom-comp-placement", node, style, std::string(), context.mTextConstants);
        placement = ParsePlacement(text);
        // The text "0" means explicit coordinates, so it may stand next to them; any other
        // placement computes both axes itself and would conflict.
        if (text != "0" && positionGiven)
            VELMORA_THROW(name + " : custom-comp-placement is not compatible with custom-comp-{x|y}[-rel]");
        padding = Utils::GetAttribute<int>("padding-around-comp", node, style, 0, context.mNumericConstants, INT_MAX);
    }

    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(node, name, context);
    auto combobox = std::make_unique<ComboboxCustom>(name, &request.mBuilder, parameters.mId, custom);
    combobox->mX = x;
    combobox->mY = y;
    combobox->mRelative = relative;
    combobox->mPlacement = placement;
    combobox->mPadding = padding;
    combobox->SetComboboxAttributes(node, request.mBuilder, context, parameters,
                                    request.mBuilder.GetMidiAssignmentManager());
    combobox->ReadCustomAttributes(node, context);
    return combobox;
}

void ComboboxCustom::ReadCustomAttributes(const Node* node, XMLReadContext& context)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* n) { return Utils::FindAttribute(n, node, style); };
    const auto positive = [&](const Attribute* a) {
        return ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), context.mNumericConstants) > 0.0;
    };
    if (const Attribute* a = find("change-comp-pos"))
        mChangePosition = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
    if (const Attribute* a = find("close-on-click"))
        mCloseOnClick = positive(a);
    if (const Attribute* a = find("set-item-text"))
        mSetItemText = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
    if (find("custom-comp-text") != nullptr)
        mCustomText = Utils::GetAttribute("custom-comp-text", node, style, std::string(), context.mTextConstants);
    if (const Attribute* a = find("close-on-double-click"))
        mCloseOnDoubleClick = positive(a);
    // Milliseconds between choosing an item and hiding the panel, 300 when the attribute is
    // missing. A negative value leaves the member's default in place.
    const int delay = Utils::GetAttribute<int>("close-timer", node, style, 300, context.mNumericConstants, INT_MAX);
    if (delay >= 0)
        mCloseDelay = delay;
}

// Fills mItems so that slot i belongs to value index i and holds the button named with i + 1, for
// example value 0 and "_Item1". A button that is not found keeps its slot as null, because
// skipping it would shift the later indices.
void ComboboxCustom::CollectItemButtons()
{
    // Stops listening to the previous buttons first, since this also runs again when the number of
    // values has changed.
    for (Button* button : mItems)
        if (button != nullptr)
            SmartComponent::RemoveListener(button, this);
    mItems.clear();
    if (mCustom == nullptr)
        return;
    const std::string prefix = mCustom->getName().toStdString() + "_Item";
    for (int k = 1; k <= GetValueCount(); ++k)
    {
        auto* button = dynamic_cast<Button*>(mCustom->FindChild(prefix + std::to_string(k), true));
        mItems.push_back(button);
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
    }
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    Combobox::UpdateAfterChildrenLoading();
    if (mCustom == nullptr)
        return;
    juce::Component* parent = mCustom->getParentComponent();
    if (mChangePosition && parent != nullptr)
    {
        // The combo box's corner in the coordinates of the panel's parent, which may differ from
        // the combo box's own parent.
        const juce::Point<int> origin = parent->getLocalPoint(this, juce::Point<int>(0, 0));
        const float px = static_cast<float>(origin.x);
        const float py = static_cast<float>(origin.y);
        const float pw = static_cast<float>(parent->getWidth());
        const float ph = static_cast<float>(parent->getHeight());
        const float cw = static_cast<float>(mCustom->getWidth());
        const float ch = static_cast<float>(mCustom->getHeight());
        float x = mX;
        float y = mY;
        if (mPlacement == kExplicit)
        {
            if (x == -1.0f && y == -1.0f)
            {
                x = px;
                y = py - ch;
            }
            else if (mRelative)
            {
                x = px + x;
                y = py + y;
            }
        }
        else
        {
            const juce::Point<float> at = Place(mPlacement, px, py, static_cast<float>(getWidth()),
                                                static_cast<float>(getHeight()), cw, ch,
                                                static_cast<float>(mPadding));
            x = at.x;
            y = at.y;
            // A computed placement is pulled back into the parent: with a parent 800 wide and a
            // panel 200 wide, x = 700 becomes 600. If the panel is larger than the parent the
            // minimum turns negative and the check below throws. Explicit coordinates are not
            // limited, so they throw as soon as the panel sticks out.
            y = y >= 0.0f ? std::min(ph - ch, y) : 0.0f;
            x = x >= 0.0f ? std::min(pw - cw, x) : 0.0f;
        }
        const std::string name = SmartComponent::GetName();
        if (x < 0.0f)
            VELMORA_THROW("Custom Component not well positionned - x:" + std::to_string(x));
        if (x + cw > pw)
            VELMORA_THROW("Custom Component too large - x:" + std::to_string(x) + " w:" + std::to_string(static_cast<int>(cw)) +
                          " pw:" + std::to_string(static_cast<int>(pw)) + " for component " + name);
        if (y < 0.0f)
            VELMORA_THROW("Custom Component not well positionned - y:" + std::to_string(y));
        if (y + ch > ph)
            VELMORA_THROW("Custom Component too high - y:" + std::to_string(y) + " h:" + std::to_string(static_cast<int>(ch)) +
                          " ph:" + std::to_string(static_cast<int>(ph)) + " for component " + name);
        // From here on mX and mY are fractions of the parent's size instead of pixels, so the
        // explicit branch above relies on running before this conversion. x = 200 in a parent 800
        // wide is stored as 0.25 and becomes 300 once the parent is 1200 wide.
        mX = pw > 0.0f ? x / pw : 0.0f;
        mY = ph > 0.0f ? y / ph : 0.0f;
    }
    const std::vector<int>& shown = GetParamToDisplay();
    const std::string prefix = mCustom->getName().toStdString() + "_Item";
    for (std::size_t i = 0; i < shown.size(); ++i)
        if ((i >= mItems.size() || mItems[i] == nullptr) && shown[i] != -1)
            VELMORA_THROW("The item has not been defined " + prefix + std::to_string(i + 1) + " for component " +
                          SmartComponent::GetName());
}

// Expects the fractions stored by UpdateAfterChildrenLoading and uses the parent's current size,
// rounding down to whole pixels.
void ComboboxCustom::MoveToStoredPosition()
{
    juce::Component* parent = mCustom != nullptr ? mCustom->getParentComponent() : nullptr;
    if (!mChangePosition || parent == nullptr)
        return;
    mCustom->setTopLeftPosition(static_cast<int>(std::floor(static_cast<float>(parent->getWidth()) * mX)),
                                static_cast<int>(std::floor(static_cast<float>(parent->getHeight()) * mY)));
}

void ComboboxCustom::LayoutChildren()
{
    Combobox::LayoutChildren();
    // A closed panel can wait, because opening it computes the position again.
    if (mOpen)
        MoveToStoredPosition();
}

void ComboboxCustom::RefreshItemButtons()
{
    if (mCustom == nullptr)
        return;
    if (!mCustomText.empty())
        mCustom->SetText(mCustomText);
    const unsigned current = GetParamIdxDisplayed();
    // Without a current value c is -1, which matches no slot, so no button is switched on.
    const int c = current == kNone ? -1 : static_cast<int>(current);
    const std::vector<int>& shown = GetParamToDisplay();
    const std::vector<std::string> names = GetController(-1)->GetTextArray();
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button* button = mItems[i];
        if (button == nullptr)
            continue;
        button->SetToggleState(static_cast<int>(i) == c);
        button->setEnabled(!IsItemDisabled(static_cast<int>(i)));
        // Buttons are indexed by value, not by display position, so the panel keeps its own
        // arrangement; the display table serves here to hide the values that are left out.
        button->setVisible(i >= shown.size() || shown[i] != -1);
        if (mSetItemText && i < names.size())
            button->SetText(names[i]);
    }
    if (c >= 0 && static_cast<std::size_t>(c) < mItems.size() && mItems[static_cast<std::size_t>(c)] != nullptr)
        mItems[static_cast<std::size_t>(c)]->SetToggleState(true);
}

void ComboboxCustom::OpenCustomComponent()
{
    mOpen = true;
    // The parameter's number of values may have changed since the buttons were collected, and
    // slots must match value indices before they are refreshed.
    if (mItems.size() != static_cast<std::size_t>(GetValueCount()))
        CollectItemButtons();
    RefreshItemButtons();
    if (mCustom == nullptr)
        return;
    mCustom->Open("");
    MoveToStoredPosition();
}

void ComboboxCustom::CloseCustomComponent()
{
    if (mCustom != nullptr)
        mCustom->Close("");
    mOpen = false;
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& e)
{
    IParameterController* controller = GetController(-1);
    // A true result means the controller has dealt with the click, so the panel stays as it is.
    if (controller->NotifyMouseDown(e.mods.isRightButtonDown(), false))
        return;
    if (isEnabled() && controller->IsValid() && controller->GetNbDiscreteValues() > 0)
    {
        // Calls the handler of SmartComponent directly and skips the one of Combobox, since the
        // panel takes the place of the popup menu.
        SmartComponent::mouseDown(e);
        OpenCustomComponent();
        return;
    }
    // Also reached when the parameter has no values; both logged flags are then 1.
    VELMORA_LOG("parameters", CLog::kError, "\n[LOG] ## isEnabled() = ", isEnabled() ? 1 : 0,
                "\n[LOG] ## GetParameterController().IsValid() = ", controller->IsValid() ? 1 : 0);
}

// Gives the value index of an item button, or -1 for other widgets such as the panel itself.
int ComboboxCustom::ItemIndexOf(const SmartComponent* widget) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] != nullptr && mItems[i] == widget)
            return static_cast<int>(i);
    return -1;
}

// Receives clicks from the panel, its close button and the item buttons. With
// close-on-double-click a single click selects and leaves the panel open, so the buttons are
// refreshed to show the new choice; otherwise the click also starts the delayed close.
void ComboboxCustom::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!mOpen)
        return;
    if ((mCloseButton != nullptr && widget == mCloseButton) || (widget == mCustom && mCloseOnClick))
    {
        CloseCustomComponent();
        return;
    }
    const int i = ItemIndexOf(widget);
    if (i < 0)
        return;
    SelectValueIndex(i);
    if (mCloseOnDoubleClick)
        RefreshItemButtons();
    else
    {
        startTimer(mCloseDelay);
        // Cleared at once although the panel stays visible until the timer fires, so further
        // clicks during the delay are ignored.
        mOpen = false;
    }
    // Sent last, after the parameter and the open flag have been updated, so receivers see the new
    // state.
    EmitClickOnItem(i);
}

void ComboboxCustom::onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (!mOpen || !mCloseOnDoubleClick)
        return;
    const int i = ItemIndexOf(widget);
    if (i < 0)
        return;
    SelectValueIndex(i);
    startTimer(mCloseDelay);
    mOpen = false;
    EmitClickOnItem(i);
}

void ComboboxCustom::timerCallback()
{
    // JUCE timers repeat until stopped; this makes the close happen once per start.
    stopTimer();
    // The panel may have been deleted during the delay, in which case the pointer is already null.
    if (mCustom != nullptr)
        mCustom->Close("");
}

// Used to notice that the panel is being hidden, including by other code, so that the open flag
// follows. It does not refuse a change.
bool ComboboxCustom::canSmartComponentChangeVisibility(SmartComponent* widget, bool visible)
{
    if (widget == mCustom && !visible && mOpen)
        mOpen = false;
    return true;
}

void ComboboxCustom::onSmartComponentDeleted(SmartComponent* widget)
{
    if (widget == mCustom)
    {
        // The buttons were found beneath the panel, so their pointers are dropped along with it
        // and nothing here refers to them afterwards.
        mCustom = nullptr;
        mItems.clear();
        mCloseButton = nullptr;
        return;
    }
    if (widget == mCloseButton)
        mCloseButton = nullptr;
    // The slot is set to null rather than erased, which keeps the remaining slots equal to their
    // value indices.
    for (Button*& button : mItems)
        if (button == widget)
            button = nullptr;
}

bool ComboboxCustom::RegisterSlots(const std::string& name)
{
    // Opening through the slot goes straight to the panel; the enabled and validity tests belong
    // to mouseDown.
    if (name == "OpenCustomComp")
        RegisterSlot<e_void_void>(name, [this] { OpenCustomComponent(); });
    else if (name == "CloseCustomComp")
        RegisterSlot<e_void_void>(name, [this] { CloseCustomComponent(); });
    else
        return Combobox::RegisterSlots(name);
    return true;
}
}
