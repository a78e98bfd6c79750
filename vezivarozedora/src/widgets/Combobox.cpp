/*
 * Shows a discrete parameter as a text box with a popup menu. Two index spaces run through the
 * code: value indices, which belong to the parameter, and display positions, which follow the
 * order shown. mParamToDisplay and mDisplayToParam translate between them, with -1 for no
 * counterpart. The main entries take the first mNbMain positions and submenus append theirs up to
 * mNbTotal. UpdateViewFromModel turns the parameter into mDisplayValue and text; a user's choice
 * sets mDisplayValue first and SelectDisplayedItem sends the matching value to the parameter.
 */
#include "vezivarozedora/src/widgets/Combobox.h"

#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "basictools/TextNumbers.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;


namespace
{
// atoi of the raw text: no number gives 0, beyond the int range is limited.
int LeadingInt(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, the limit has to be applied before the cast.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::string LogDetail(const char* expression, const std::string& value)
{
    return std::string("\n[LOG] ## ") + expression + " = " + value;
}
}

Combobox::Combobox(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    // The mapping must exist before UpdateViewFromModel, which looks the current position up in
    // it. The text is then written explicitly, because that refresh depends on
    // mUpdateSelectedText.
    const int count = CheckParamIsDiscrete(-1);
    ResetDisplayMapping(count);
    mDisplayValue = 0;
    UpdateViewFromModel(-1);
    UpdateTextValue();
}

Combobox::~Combobox() = default;

void Combobox::Fail(const std::string& message) const
{
    VELMORA_THROW(message);
}

std::unique_ptr<SmartComponent> Combobox::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    auto combobox = std::make_unique<Combobox>(request.mComponentName, &request.mBuilder, parameters.mId);
    combobox->SetComboboxAttributes(request.mElement, request.mBuilder, request.mContext, parameters,
                                    request.mBuilder.GetMidiAssignmentManager());
    return combobox;
}

// Makes position and value index the same for all values and enables every item. Any earlier order
// and disabled flags are lost, so the attributes that set them have to be applied after this. A
// negative count is taken as 0.
void Combobox::ResetDisplayMapping(int count)
{
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    mParamToDisplay.resize(n);
    mDisplayToParam.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        mParamToDisplay[i] = static_cast<int>(i);
        mDisplayToParam[i] = static_cast<int>(i);
    }
    mNbTotal = mNbMain = static_cast<unsigned>(n);
    mDisabled.assign(n, false);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void Combobox::SetComboboxAttributes(Node* node, UIBuilder&, XMLReadContext& context,
                                     const ParametersAttributes& parameters, IMidiAssignmentManager* midiManager)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    ParametersAttributes::BindViewControlled(node, GetName(), context, parameters, *this, true);
    MidiAssignable::Init(*this, midiManager, this);

    // These lookups are given the predefined style along with the element, so a style can supply
    // the attributes read through them.
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, node, style); };
    const auto boolean = [&](const Attribute* a) {
        return xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
    };
    const auto text = [&](const char* name) {
        return Utils::GetAttribute(name, node, style, std::string(), context.mTextConstants);
    };

    if (const Attribute* a = find("nb-char-max"))
        mNbCharMax = LeadingInt(xml_tools::AttributeValue(a));
    if (const Attribute* a = find("item-height"))
    {
        const std::string expression =
            Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
        mItemHeight = Utils::TruncateToInt(ArithmeticExpression::evaluate(expression, context.mNumericConstants));
    }
    if (const Attribute* a = find("header"))
        mHeader = boolean(a);
    if (find("default-text") != nullptr)
        mDefaultText = text("default-text");
    if (const Attribute* a = find("text-displayed"))
    {
        mTextDisplayed = boolean(a);
        // The constructor already wrote the value's text: a box that shows none starts empty.
        if (!mTextDisplayed)
            VDrawable::SetText(std::string());
    }
    if (const Attribute* a = find("uses-icon"))
    {
        mUsesIcon = boolean(a);
        if (mUsesIcon)
            if (const Attribute* colour = find("bg-active-color"))
                mActiveBackgroundColour = VColour::GetColourFromAttribute(colour, context);
    }
    if (find("header-name") != nullptr)
    {
        const std::string name = text("header-name");
        if (!name.empty())
            mHeaderName = name;
    }
    const Attribute* order = find("display-order");
    const Attribute* exclude = find("exclude-elements");
    // Both attributes end in SetDisplayOrder, which rewrites the whole mapping, so the second
    // would cancel the first.
    if (order != nullptr && exclude != nullptr)
        Fail(GetName() + ": display-order and exclude-elements are not compatible");
    if (order != nullptr)
        SetDisplayOrder(text("display-order"));
    if (exclude != nullptr)
        SetExcludedElements(StringSplit::Split(text("exclude-elements"), ',', StringSplit::kSkipEmpty));
    if (find("disable-elements") != nullptr)
    {
        const std::string names = text("disable-elements");
        if (!names.empty())
            SetDisabledElements(StringSplit::Split(names, ',', StringSplit::kSkipEmpty));
    }
    if (find("renamed-elements") != nullptr)
    {
        const std::string renamed = text("renamed-elements");
        if (!renamed.empty())
            SetRenamedElements(renamed);
    }
    // Submenus come after the main order: AddSubMenu appends at mNbTotal, and a later
    // SetDisplayOrder would wipe the positions it had taken. A submenu lacking a title or a list
    // is skipped.
    for (Node* child = node->first_node("submenu"); child != nullptr; child = child->next_sibling("submenu"))
    {
        const std::string title = Utils::GetAttribute("title", child, nullptr, std::string(), context.mTextConstants);
        const std::string list =
            Utils::GetAttribute("display-order", child, nullptr, std::string(), context.mTextConstants);
        if (!title.empty() && !list.empty())
            AddSubMenu(title, list);
    }
    if (const Attribute* a = find("show-popup"))
        mShowPopup = boolean(a);
    if (const Attribute* a = find("display-drop-down"))
    {
        mDisplayDropDown = boolean(a);
        if (find("custom-dropdown-icon") != nullptr)
            mDropDownText = text("custom-dropdown-icon");
        // The default of -1 stands for no size given; GetDropDownPixels then uses the height of
        // the box.
        mDropDownSize = Utils::GetAttribute<float>("drop-down-size", node, style, -1.0f, context.mNumericConstants,
                                                   FLT_MAX);
        if (find("drop-down-font") != nullptr)
            mDropDownFontName = text("drop-down-font");
        if (const Attribute* r = find("responsive-drop-down"))
            mResponsiveDropDown = boolean(r);
        if (const Attribute* c = find("drop-down-color"))
            mDropDownColour = VColour::GetColourFromAttribute(c, context);
        mDropDownFont = VFont::GetInstance()->GetFont(mDropDownFontName);
        // This needs the drop-down size read above. UpdateAfterChildrenLoading repeats the
        // calculation later with the size the box has by then.
        if (mDisplayDropDown)
            AdjustTextWidthToDropDown();
    }
    if (const Attribute* a = find("update-selected-text"))
        mUpdateSelectedText = boolean(a);
    if (const Attribute* a = find("force-notify-param"))
        mForceNotify = boolean(a);
    if (const Attribute* a = find("display-unit"))
        mDisplayUnit = boolean(a);
    // The text was made before the renames, the limit and the default text were known.
    UpdateViewFromModel(-1);
    Utils::RegisterParamTooltip(this, this, context.mParamTooltipManager, parameters);
}

const AttributeTable& Combobox::RegisterAttributes() const
{
    // The table is static, built on the first call and shared by all comboboxes. Its accessors
    // therefore work on the holder passed to them; this is captured only to reach the base class
    // table while building.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), "combobox");
        // The member pointer is captured by value because the accessors outlive this lambda. For
        // example, "item-height" reads and writes mItemHeight of whichever combobox is passed in.
        const auto intEntry = [&t](const std::string& name, int Combobox::*member, int defaultValue) {
            t.Add(name, {name, AttributeKind::Int, defaultValue,
                         [member](const AttributesHolder& h) {
                             return AttributeValue(static_cast<const Combobox&>(h).*member);
                         },
                         [member](AttributesHolder& h, const AttributeValue& v) {
                             static_cast<Combobox&>(h).*member = v.AsInt();
                         },
                         {}, 0});
        };
        intEntry("nb-char-max", &Combobox::mNbCharMax, -1);
        t.AddBoolMember("header", &Combobox::mHeader, true);
        t.AddStringMember("header-name", &Combobox::mHeaderName);
        t.AddBoolMember("show-popup", &Combobox::mShowPopup, true);
        t.AddBoolMember("uses-icon", &Combobox::mUsesIcon, false);
        t.AddColourMember("bg-active-color", &Combobox::mActiveBackgroundColour, juce::Colour(kNoColour));
        t.AddStringMember("default-text", &Combobox::mDefaultText);
        intEntry("item-height", &Combobox::mItemHeight, -1);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------------
// Display mapping

void Combobox::SetDisplayOrder(const std::string& text)
{
    // The text lists value indices in the order shown: "2_0" puts value 2 first and value 0
    // second. More tokens than values cannot fit and are refused before anything changes.
    const std::vector<std::string> tokens = StringSplit::Split(text, '_', StringSplit::kSkipEmpty);
    if (tokens.size() > mParamToDisplay.size())
        Fail("display-order " + text + " attribute on component " + GetName() +
             " not well formed (idxVstX_idxVstY_...)");
    std::vector<int> list;
    list.reserve(tokens.size());
    for (const std::string& token : tokens)
        list.push_back(StringToInt(token));
    SetDisplayOrder(list);
}

// Values left out of the list stay hidden. With 4 values and the list 2, 0, mParamToDisplay
// becomes 1, -1, 0, -1 and mDisplayToParam becomes 2, 0, -1, -1, with mNbMain and mNbTotal at 2.
// If a value is listed twice, both positions select it, but the later one counts as its current
// position.
void Combobox::SetDisplayOrder(const std::vector<int>& list)
{
    const std::size_t n = mParamToDisplay.size();
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    for (std::size_t j = 0; j < list.size(); ++j)
    {
        // The cast makes a negative index very large, so the one comparison refuses it together
        // with those past the end.
        const auto v = static_cast<unsigned>(list[j]);
        if (v >= n)
            Fail("display-order attribute on component " + GetName() + " out of order for indexParam " +
                 std::to_string(v));
        if (j >= n)
            Fail("display-order attribute on component " + GetName() + " out of order for indexDisplay " +
                 std::to_string(j));
        mParamToDisplay[v] = static_cast<int>(j);
        mDisplayToParam[j] = static_cast<int>(v);
    }
    mNbTotal = mNbMain = static_cast<unsigned>(list.size());
    // The current value may now sit at another position or at none, so mDisplayValue has to be
    // found again.
    UpdateViewFromModel(-1);
}

// Turns the exclusion into a display order of the remaining values. With values A, B, C, D and B
// excluded, the list is 0, 2, 3. Names are compared with the controller's own texts, not with
// renamed ones, and an unknown name fails before the mapping is touched.
void Combobox::SetExcludedElements(const std::vector<std::string>& names)
{
    const std::vector<std::string> values = GetController(-1)->GetTextArray();
    for (const std::string& name : names)
        if (std::find(values.begin(), values.end(), name) == values.end())
            Fail(GetName() + ": exclude-elements: '" + name + "' not found in text array.");
    std::vector<int> list;
    for (std::size_t i = 0; i < values.size() && i < mParamToDisplay.size(); ++i)
        if (std::find(names.begin(), names.end(), values[i]) == names.end())
            list.push_back(static_cast<int>(i));
    SetDisplayOrder(list);
}

// Adds to the flags already set; a value not named keeps its state. The flags are stored by value
// index, so a change of display order does not move them.
void Combobox::SetDisabledElements(const std::vector<std::string>& names)
{
    const std::vector<std::string> values = GetController(-1)->GetTextArray();
    for (const std::string& name : names)
        if (std::find(values.begin(), values.end(), name) == values.end())
            Fail(GetName() + ": disable-elements: '" + name + "' not found in text array.");
    for (std::size_t i = 0; i < values.size() && i < mDisabled.size(); ++i)
        if (std::find(names.begin(), names.end(), values[i]) != names.end())
            mDisabled[i] = true;
}

// Takes pairs such as "Sine,Sin;Square,Sqr", the controller's name first and the shown text
// second. Empty parts are skipped by the split, so "Sine," has one part and fails: a name cannot
// be renamed to nothing. When a name occurs twice, the last pair counts.
void Combobox::SetRenamedElements(const std::string& text)
{
    std::map<std::string, std::string> ordered;
    std::unordered_map<std::string, std::string> renamed;
    for (const std::string& entry : StringSplit::Split(text, ';', StringSplit::kSkipEmpty))
    {
        const std::vector<std::string> parts = StringSplit::Split(entry, ',', StringSplit::kSkipEmpty);
        if (parts.size() != 2)
            Fail(GetName() + ": renamed-elements badly formatted");
        renamed[parts[0]] = parts[1];
        ordered[parts[0]] = parts[1];
    }
    const std::vector<std::string> values = GetController(-1)->GetTextArray();
    // The sorted copy makes the reported name predictable: with several unknown names it is the
    // first in string order, whereas an unordered map gives no fixed order.
    for (const auto& [key, shown] : ordered)
        if (std::find(values.begin(), values.end(), key) == values.end())
            Fail(GetName() + ": renamed-elements: '" + key + "' not found in text array.");
    // Stored only after all names have passed, so a failure leaves the earlier renames in place.
    mRenamed = std::move(renamed);
}

// Gives the listed values positions behind those already taken. With 6 values, a main order of 0,
// 1, 2 and the submenu "4_5", value 4 gets position 3 and value 5 position 4, and mNbTotal becomes
// 5. mNbMain stays at 3, which keeps them out of the top level of the menu.
void Combobox::AddSubMenu(const std::string& title, const std::string& text)
{
    const std::vector<std::string> tokens = StringSplit::Split(text, '_', StringSplit::kSkipEmpty);
    const std::size_t n = mParamToDisplay.size();
    const std::string prefix = "display-order " + text + " attribute on component " + GetName();
    if (tokens.size() > n)
        Fail(prefix + " not well formed (idxVstX_idxVstY_...)");
    SubMenu record{title, {}, true};
    for (const std::string& token : tokens)
    {
        const auto v = static_cast<unsigned>(StringToInt(token));
        if (v >= n)
            Fail(prefix + " out of order for indexParam " + std::to_string(v));
        // All positions are in use. This happens at the first token if the main order already
        // shows every value, so a submenu needs an order or an exclusion that leaves room.
        if (mNbTotal >= n)
            Fail(prefix + " out of order for indexParam " + std::to_string(mNbTotal));
        const unsigned p = mNbTotal;
        mParamToDisplay[v] = static_cast<int>(p);
        mDisplayToParam[p] = static_cast<int>(v);
        record.mPositions.push_back(static_cast<int>(p));
        ++mNbTotal;
    }
    mSubMenus.push_back(std::move(record));
}

// An index outside the flags counts as enabled, including the -1 that stands for a position
// without a value.
bool Combobox::IsItemDisabled(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mDisabled.size() && mDisabled[static_cast<std::size_t>(index)];
}

// Translates the current position to a value index. A position without a value holds -1, which the
// cast turns into the largest unsigned number.
unsigned Combobox::GetParamIdxDisplayed()
{
    if (mDisplayValue == kNone || mDisplayValue >= mDisplayToParam.size())
    {
        VELMORA_LOG("parameters", CLog::kError, "Combobox::UpdateTextValue failed - invalid mDisplayValue",
                    LogDetail("mDisplayValue", std::to_string(mDisplayValue)),
                    LogDetail("mDisplayToParam.size()", std::to_string(mDisplayToParam.size())));
        return kNone;
    }
    return static_cast<unsigned>(mDisplayToParam[mDisplayValue]);
}

// ---------------------------------------------------------------------------------------------
// Model and view

void Combobox::UpdateViewFromModel(int32_t)
{
    IParameterController* controller = GetController(-1);
    const int n = controller->GetNbDiscreteValues();
    // The number of values can change at run time. The old mapping then no longer fits, and the
    // plain order replaces it before any lookup below.
    if (mParamToDisplay.size() != static_cast<std::size_t>(std::max(n, 0)))
        ResetDisplayMapping(n);
    float d = controller->GetNormalizedValue();
    if (d > 1.0f)
    {
        VELMORA_LOG("gui", CLog::kError, "Combobox updated to a > 1 value", LogDetail("getName()", GetName()),
                    LogDetail("param_value", std::to_string(d)));
        d = 1.0f;
    }
    else if (!(d >= 0.0f))
    {
        // NaN arrives here too, since it fails both comparisons. It has to be replaced before the
        // cast to int, which is undefined for it.
        VELMORA_LOG("gui", CLog::kError, "Combobox updated to a negative value", LogDetail("getName()", GetName()),
                    LogDetail("param_value", std::to_string(d)));
        d = 0.0f;
    }
    // The selecting code sends index / (n - 1), and this reverses it. With 5 values index 3 is
    // sent as 0.75, and 5 * 0.75 = 3.75 truncates to 3. The top value 1.0 gives 5 and is limited
    // to 4.
    const int i = n < 1 ? 0 : std::clamp(static_cast<int>(static_cast<float>(n) * d), 0, n - 1);
    // A hidden value has position -1, which becomes the largest unsigned number here. It matches
    // no menu entry, so nothing is ticked.
    mDisplayValue = mParamToDisplay.empty() ? 0u : static_cast<unsigned>(mParamToDisplay[static_cast<std::size_t>(i)]);
    if (mUpdateSelectedText)
        UpdateTextValue();
    // Listeners get the value index, not the display position.
    if (auto* signal = GetDiscreteValueChangedSignal())
        (*signal)(i);
}

void Combobox::UpdateTextValue()
{
    IParameterController* controller = GetController(-1);
    // An index of -1 means there is no value to name; the text is left as it was and the box is
    // just repainted.
    const int b = controller->GetDiscreteIndex();
    if (b != -1)
    {
        const std::vector<std::string> names = controller->GetTextArray();
        if (b < 0 || static_cast<std::size_t>(b) >= names.size())
        {
            VELMORA_LOG("parameters", CLog::kError, "Combobox::UpdateTextValue failed",
                        LogDetail("item_index", std::to_string(b)), LogDetail("getName()", GetName()),
                        LogDetail("GetParameterController().GetTextArray().size()", std::to_string(names.size())));
        }
        else
        {
            // A rename comes first, then a text set with SetItemText, then the controller's name.
            // The unit is added only in the last case, so replacement texts have to include their
            // own.
            const std::string& name = names[static_cast<std::size_t>(b)];
            std::string text;
            if (const auto renamed = mRenamed.find(name); renamed != mRenamed.end())
                text = renamed->second;
            else if (const auto item = mItemTexts.find(b); item != mItemTexts.end())
                text = item->second;
            else
                text = WithUnit(*controller, name);
            // A limit of -1 means none, and other negative limits act as 0 and empty the text. A
            // limit of 4 turns "Square" into "Squa". The shortened text also goes to TextChanged,
            // while the default text is not shortened.
            if (mNbCharMax != -1 && static_cast<std::size_t>(std::max(mNbCharMax, 0)) < text.size())
                text.resize(static_cast<std::size_t>(std::max(mNbCharMax, 0)));
            // The drawable's text only: TextChanged carries the value's text, not the default one.
            if (mTextDisplayed)
                VDrawable::SetText(mDefaultText.empty() ? text : mDefaultText);
            EmitString(kTextChanged, text);
            if (mSwitchIdx)
                (*mSwitchIdx)(b);
        }
    }
    repaint();
}

// Sends the value at mDisplayValue to the parameter inside one edit gesture. The gesture is opened
// and closed, and the id signal sent, even if the value turns out to be unchanged.
void Combobox::SelectDisplayedItem()
{
    IParameterController* controller = GetController(-1);
    controller->BeginEdit();
    int v = 0;
    // A position outside the mapping, or one without a value, falls back to value 0.
    if (!mDisplayToParam.empty() && mDisplayValue < mDisplayToParam.size())
        v = std::max(mDisplayToParam[mDisplayValue], 0);
    const int n = GetValueCount();
    // The last index maps to 1.0: with 5 values, value 3 is sent as 3 / 4 = 0.75. A single value
    // would divide by zero and is sent as 0.
    const float x = n - 1 == 0 ? 0.0f : static_cast<float>(v) / static_cast<float>(n - 1);
    // Choosing the current value again is not passed on unless mForceNotify is set.
    if (mForceNotify || x != controller->GetNormalizedValue())
        SetNormalizedValueOnAll(x, true);
    controller->EndEdit();
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(controller->GetParamId(), x);
}

void Combobox::SelectValueIndex(int index)
{
    // A negative index is no value; one beyond the list stands for the last value instead of
    // reaching the host above 1.
    const int n = GetValueCount();
    if (index < 0 || n == 0)
        return;
    index = std::min(index, n - 1);
    const float x = n - 1 == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    // Unlike SelectDisplayedItem, this writes without an edit gesture and without comparing with
    // the current value. The index is a value index, so hidden values can be selected too.
    SetNormalizedValueOnAll(x, true);
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(GetController(-1)->GetParamId(), x);
}

void Combobox::SetNextItem()
{
    // No entry shown: nothing to step to.
    if (mNbTotal == 0)
        return;
    // Steps through display positions, submenu entries included, and wraps after the last. For a
    // hidden value mDisplayValue is the largest unsigned number; adding 1 wraps it to 0, so the
    // first entry comes next.
    mDisplayValue = (mDisplayValue + 1u) % mNbTotal;
    SelectDisplayedItem();
}

void Combobox::SetPreviousItem()
{
    if (mNbTotal == 0)
        return;
    const long long count = mNbTotal;
    // The subtraction needs a signed type. From position 0 of 5 it gives -1, and adding 5 selects
    // position 4; in 32-bit unsigned arithmetic 4294967295 % 5 would be 0 and the selection would
    // stay put.
    long long r = (static_cast<long long>(static_cast<int>(mDisplayValue)) - 1) % count;
    if (r < 0)
        r += count;
    mDisplayValue = static_cast<unsigned>(r);
    SelectDisplayedItem();
}

void Combobox::SetItemDisabled(int index, int flag)
{
    // The index is a value index, and one outside the current list is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= mDisabled.size())
        return;
    mDisabled[static_cast<std::size_t>(index)] = flag != 0;
}

void Combobox::SetAllItemDisabled(int flag)
{
    std::fill(mDisabled.begin(), mDisabled.end(), flag != 0);
}

void Combobox::SetItemText(const std::string& text, int index)
{
    // Stored by value index without a range check. A rename for the same value still takes
    // precedence in the box, while the menu uses this text.
    mItemTexts[index] = text;
    UpdateTextValue();
}

// With "display-unit" an item reads as the host writes it ("50 fps"); else the value name alone.
std::string Combobox::WithUnit(const IParameterController& controller, const std::string& item) const
{
    if (!mDisplayUnit)
        return item;
    // The separating space is added only when both parts have text, so a value without a unit gets
    // no trailing blank.
    const std::string unit = controller.GetUnitText();
    return unit.empty() || item.empty() ? item : item + " " + unit;
}

// Renames are not looked up here: they change the text of the closed box, while the menu shows a
// text from SetItemText or the controller's name. An index without a value gives an empty string.
std::string Combobox::GetMenuText(int value)
{
    if (const auto item = mItemTexts.find(value); item != mItemTexts.end())
        return item->second;
    IParameterController* controller = GetController(-1);
    const std::vector<std::string> names = controller->GetTextArray();
    return value >= 0 && static_cast<std::size_t>(value) < names.size()
               ? WithUnit(*controller, names[static_cast<std::size_t>(value)])
               : std::string();
}

// ---------------------------------------------------------------------------------------------
// The popup menu

juce::PopupMenu Combobox::BuildPopupMenu(std::vector<std::unique_ptr<ComboboxIconItem>>& items)
{
    // The refresh below may find a new number of values and reset the mapping. The size is
    // compared before and after it, and in the plain menu the main entry is ticked only when it
    // stayed the same.
    const std::size_t before = mDisplayToParam.size();
    UpdateViewFromModel(-1);
    const bool unchanged = before == mDisplayToParam.size();
    IParameterController* controller = GetController(-1);
    const std::string header = !mHeaderName.empty() ? mHeaderName : controller->GetDisplayName();

    juce::PopupMenu menu;
    if (mHeader)
        menu.addSectionHeader(Utf8ToJuce(header));
    // A position past the mapping reads as -1, like one without a value, so the lookups by value
    // index can handle both.
    const auto valueAt = [this](unsigned position) {
        return position < mDisplayToParam.size() ? mDisplayToParam[position] : -1;
    };
    for (unsigned i = 0; i < mNbMain; ++i)
    {
        const int v = valueAt(i);
        const std::string text = GetMenuText(v);
        const bool current = i == mDisplayValue;
        if (mUsesIcon)
        {
            auto item = std::make_unique<ComboboxIconItem>(text);
            item->SetText(text);
            item->SetFont(GetCurrentFont());
            item->SetTextColour(GetTextColour());
            item->SetDisabledTextColour(GetDisabledTextColour());
            item->setEnabled(true);
            // Clicks must pass through the item to the menu, which then triggers the entry itself.
            item->setInterceptsMouseClicks(false, false);
            if (current)
                item->SetBackgroundColour(mActiveBackgroundColour);
            // The ratio keeps entries in proportion when the box is resized. An item height of 20
            // in a box 40 high gives 0.5; if the box grows to 80, entries become 40 high. Without
            // an item height they are as high as the box.
            const int height = mItemHeight > 0
                                   ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio)
                                   : getHeight();
            item->setSize(getWidth(), height);
            item->SetParentSize(getWidth(), height);
            // Ids are the position plus 1, because JUCE returns 0 for a menu closed without a
            // choice. The menu only refers to the component, so the caller's vector has to keep it
            // alive while the menu is open.
            menu.addCustomItem(static_cast<int>(i) + 1, *item, getWidth(), height, true, nullptr,
                               Utf8ToJuce(text));
            items.push_back(std::move(item));
        }
        else
        {
            // Disabled flags belong to value indices, whatever the order shown.
            const bool enabled = current || !IsItemDisabled(v);
            // The current entry stays enabled even if its value is flagged as disabled.
            menu.addItem(static_cast<int>(i) + 1, Utf8ToJuce(text), enabled,
                         current && unchanged);
        }
    }
    for (const SubMenu& sub : mSubMenus)
    {
        juce::PopupMenu child;
        for (int p : sub.mPositions)
        {
            const int v = valueAt(static_cast<unsigned>(p));
            const bool ticked = static_cast<unsigned>(p) == mDisplayValue;
            // Submenu entries continue the numbering of the main ones, so ApplyMenuResult needs no
            // knowledge of which menu was used.
            child.addItem(p + 1, Utf8ToJuce(GetMenuText(v)), ticked || !IsItemDisabled(v),
                          ticked);
        }
        menu.addSubMenu(Utf8ToJuce(sub.mTitle), child, sub.mEnabled);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    return menu;
}

void Combobox::OpenDropDown()
{
    // The icon items live as long as the menu: the callback owns them.
    auto items = std::make_shared<std::vector<std::unique_ptr<ComboboxIconItem>>>();
    juce::PopupMenu menu = BuildPopupMenu(*items);
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    // A set item height also forces a single column. It is scaled and rounded down: 15 at a scale
    // of 1.5 is 22.5, giving 22.
    if (mItemHeight > 0)
        options = options.withMaximumNumColumns(1).withStandardItemHeight(
            static_cast<int>(std::floor(GetRenderScale() * static_cast<float>(mItemHeight))));
    // Never a nested modal loop inside a host: the host's own locks and the OpenGL renderer's
    // message-thread lock would wait on it for ever.
    menu.showMenuAsync(options, [self = juce::Component::SafePointer<Combobox>(this), items](int result) {
        // The widget may be deleted while the menu is open; the safe pointer is then null and the
        // result is dropped.
        if (self != nullptr)
            self->ApplyMenuResult(result);
    });
}

void Combobox::ApplyMenuResult(int result)
{
    // Zero means the menu was closed without a choice, so the parameter and the signals are left
    // alone.
    if (result <= 0)
        return;
    // Undoes the + 1 of the menu ids. The value is selected before the signals go out, so that
    // their receivers find the parameter already updated.
    mDisplayValue = static_cast<unsigned>(result - 1);
    SelectDisplayedItem();
    // This carries the display position; with a changed order it differs from the value index that
    // SwitchIdx sends.
    if (mClickOnItem)
        (*mClickOnItem)(result - 1);
    if (mClickOnItemString)
        (*mClickOnItemString)(GetText());
}

void Combobox::EmitClickOnItem(int value)
{
    if (mClickOnItem)
        (*mClickOnItem)(value);
}

void Combobox::mouseDown(const juce::MouseEvent& e)
{
    IParameterController* controller = GetController(-1);
    // The controller hears of the press before the enabled test, so a disabled box reports it as
    // well. A press it takes stops the menu only if the parameter can be assigned to MIDI.
    const bool taken = controller->NotifyMouseDown(e.mods.isRightButtonDown(), false);
    const bool proceed = isEnabled() && !(taken && controller->IsMidiAssignable()) && controller->IsValid() &&
                         controller->GetNbDiscreteValues() > 0;
    if (proceed)
    {
        SmartComponent::mouseDown(e);
        if (mShowPopup)
            OpenDropDown();
        return;
    }
    if (!controller->IsValid())
        VELMORA_LOG("parameters", CLog::kError, "invalid controller for param ", GetController(-1)->GetParamId());
}

// ---------------------------------------------------------------------------------------------
// Drawing

float Combobox::GetDropDownPixels() const
{
    // A negative size means none was set: the glyph is as large as the box is high. A set size is
    // scaled.
    return mDropDownSize >= 0.0f ? mDropDownSize * GetRenderScale() : static_cast<float>(getHeight());
}

void Combobox::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mDisplayDropDown)
    {
        const float glyph = GetDropDownPixels();
        // Works on a copy, since the height depends on the current scale and box size. JUCE
        // heights differ from point sizes by the typeface's factor: a glyph of 12 points with a
        // factor of 0.8 needs a height of 15. A missing or non-positive factor counts as 1.
        juce::Font font = mDropDownFont;
        const float factor = font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
        font.setHeight(glyph / (factor > 0.0f ? factor : 1.0f));
        int x = getWidth() - static_cast<int>(std::floor(glyph));
        if (mResponsiveDropDown)
        {
            // The glyph follows the text at half its own size but stops at the right edge. In a
            // box 100 wide, a glyph of 10 after text ending at 40 is placed at 45; with text
            // ending at 95 it stays at 90.
            const juce::Rectangle<float> bounds = GetTextBounds(GetText(), IsEllipsized());
            x = std::min(static_cast<int>(std::floor(glyph / 2.0f + bounds.getRight())),
                         getWidth() - static_cast<int>(std::floor(glyph)));
        }
        g.setColour(mDropDownColour.getARGB() != kNoColour ? mDropDownColour : GetTextColour());
        g.setFont(font);
        // The box is g wide, but a glyph a little wider than its point size must not be cut away.
        const juce::String text = Utf8ToJuce(mDropDownText);
        const float width = std::max(glyph, font.getStringWidthFloat(text));
        g.drawText(text, juce::Rectangle<float>(static_cast<float>(x), 0.0f, width, static_cast<float>(getHeight())),
                   juce::Justification::centredLeft, false);
    }
    std::vector<ParamBinding>& bindings = GetBindings();
    // The learn overlay is taken from the first binding, and the call both paints and reports
    // whether the highlight is active.
    const bool highlighted = !bindings.empty() && bindings.front().mMidiLearn.PaintMidiLearnOverlay(g);
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    // A disabled box gets its veil over everything drawn so far, and the fill for the learn
    // highlight is then left out.
    if (!isEnabled())
    {
        g.setColour(GetDisabledOverlayColour());
        g.fillRect(area);
    }
    else if (highlighted)
    {
        // The last argument of drawImage makes JUCE use the image's alpha as a mask for the
        // current colour, so the highlight follows the shape of the background. Without an image
        // the whole rectangle is filled.
        const juce::Image image = GetStateImage("bg-image");
        if (image.isValid())
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        else
            g.fillRect(area);
    }
}

void Combobox::AdjustTextWidthToDropDown()
{
    const float glyph = GetDropDownPixels();
    const float dw = GetOwnWidth();
    const float pixels = std::floor(-glyph / 2.0f) + static_cast<float>(getWidth()) -
                         std::floor((mRelX + mTextX) * dw);
    mTextW = dw < 1.0f ? pixels : pixels / dw;
}

void Combobox::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mDisplayDropDown)
        AdjustTextWidthToDropDown();
    // Taken once the box has a height, which also avoids a division by zero; BuildPopupMenu uses
    // the ratio for its icon items.
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
}

// ---------------------------------------------------------------------------------------------
// Signals and slots

bool Combobox::RegisterSignals(const std::string& name)
{
    // Names not known here go to the base class, whose answer tells the caller whether the signal
    // exists. The code that sends these signals tests the pointer first, as one may not have been
    // provided.
    if (name == "SwitchIdx")
        ProvideSignal(name, mSwitchIdx);
    else if (name == "ClickOnItem")
        ProvideSignal(name, mClickOnItem);
    else if (name == "ClickOnItemString")
        ProvideSignal(name, mClickOnItemString);
    else
        return SmartComponent::RegisterSignals(name);
    return true;
}

bool Combobox::RegisterSlots(const std::string& name)
{
    // SwitchToIdx and the item slots take value indices, while the next and previous slots move by
    // display position. The lambdas capture this, so they must not be called after the combobox is
    // gone.
    if (name == "SetNextItem")
        RegisterSlot<e_void_void>(name, [this] { SetNextItem(); });
    else if (name == "SetPreviousItem")
        RegisterSlot<e_void_void>(name, [this] { SetPreviousItem(); });
    else if (name == "SwitchToIdx")
        RegisterSlot<e_void_int>(name, [this](int v) { SelectValueIndex(v); });
    else if (name == "SetItemDisabled")
        RegisterSlot<e_void_int_int>(name, [this](int v, int flag) { SetItemDisabled(v, flag); });
    else if (name == "SetAllItemDisabled")
        RegisterSlot<e_void_int>(name, [this](int flag) { SetAllItemDisabled(flag); });
    else if (name == "SetItemText")
        RegisterSlot<e_void_string_int>(name, [this](const std::string& s, int v) { SetItemText(s, v); });
    else if (name == "OpenDropDown")
        RegisterSlot<e_void_void>(name, [this] { OpenDropDown(); });
    else
        return SmartComponent::RegisterSlots(name);
    return true;
}
}
