/*
 * Turns a row index into a typed signal. GetTypeAndChildrenInfo reads the type and the rows from
 * XML before construction; the constructor then publishes the signals and slots, and the type
 * decides which signal ConnectOutput wires and Convert emits. ConnectInput chooses between the two
 * convert slots by the source's signature. The table stays editable at run time through the
 * ChangeChildValue slot, and a changed row is only sent at the next Convert.
 */
#include "vezivarozedora/src/actions/DiscreteSignalConverter.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <climits>
#include <utility>

namespace Velmora::VeziVarozedOra
{
namespace
{
using namespace DeclarativeUI;

// The three converters share one message prefix, written as it stands.
constexpr const char* kPrefix = "[discrete_<signal/param>_converter] ";
namespace DSCK = DiscreteSignalConverterKeywords;

// The last argument is the upper limit, which the constant converter sets to its row count;
// INT_MAX leaves the numbers of a row without one.
int RequiredInt(const char* name, const rapidxml::xml_node<char>* child, const XMLReadContext& context)
{
    return UIBuilderUtils::GetRequiredAttribute<int>(name, child, nullptr, context.mNumericConstants, "", INT_MAX);
}
}

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& actionName, DiscreteType type,
                                                 std::vector<Value> values)
    : ISmartComponentListener(actionName), mType(type), mValues(std::move(values))
{
    // All five signals are registered whatever the type, so each name can be looked up, but
    // Convert only emits the one that belongs to mType. The members are registered by address, so
    // they must stay in place while the registration is in use.
    RegisterSignal(DSCK::kIntIntChanged, &mIntIntChanged);
    RegisterSignal(DSCK::kStringIntChanged, &mStringIntChanged);
    RegisterSignal(DSCK::kStringChanged, &mStringChanged);
    RegisterSignal(DSCK::kColorChanged, &mColorChanged);
    RegisterSignal(DSCK::kIntChanged, &mIntChanged);
    RegisterSlot<e_void_int>(DSCK::kConvert, [this](int index) { Convert(index); });
    RegisterSlot<e_void_void>(DSCK::kConvertVoid, [this] {
        // Each row is a separate Convert call, so the re-entry flag is cleared between rows. An
        // empty table sends nothing here, even for type string.
        for (std::size_t i = 0; i < mValues.size(); ++i)
            Convert(static_cast<int>(i));
    });
    // A row outside the table is left alone, and the document's fault logged.
    const auto row = [this](int index) -> Value* {
        if (index >= 0 && static_cast<std::size_t>(index) < mValues.size())
            return &mValues[static_cast<std::size_t>(index)];
        CLog::GetInstance()->Log("gui", CLog::kError, "ChangeChildValue: index ", std::to_string(index),
                                 " out of range for discrete converter ", GetName(), " (",
                                 std::to_string(mValues.size()), " rows)");
        // The callers test for null and drop the change.
        return nullptr;
    };
    // The signature of ChangeChildValue depends on the type, with the new content first and the
    // row index second. Types string_int and int_int get no such slot. The row lambda is captured
    // by copy because the local one ends with the constructor.
    if (mType == kString)
        RegisterSlot<e_void_string_int>(DSCK::kChangeChildValue, [row](const std::string& text, int index) {
            if (Value* value = row(index))
                value->mText = text;
        });
    else if (mType == kColor)
        RegisterSlot<e_void_string_int>(DSCK::kChangeChildValue, [row](const std::string& colour, int index) {
            // Stored as received, without the upper-casing done when the document is read, so the
            // sender must supply the AARRGGBB form.
            if (Value* value = row(index))
                value->mColour = colour;
        });
    else if (mType == kInt)
        RegisterSlot<e_void_int_int>(DSCK::kChangeChildValue, [row](int number, int index) {
            if (Value* value = row(index))
                value->mInt1 = number;
        });
}

DiscreteSignalConverter::~DiscreteSignalConverter() = default;

void DiscreteSignalConverter::GetTypeAndChildrenInfo(const rapidxml::xml_node<char>* element,
                                                     const std::string& actionName, const XMLReadContext& context,
                                                     DiscreteType& type, std::vector<Value>& values)
{
    const std::string typeText = xml_tools::RequiredAttributeValue(element, DSCK::kType);
    // Built on the first call and holding raw pointers into the keyword strings, which must
    // therefore outlive it and stay unchanged.
    static const std::pair<const char*, DiscreteType> kTypes[] = {
        {DSCK::kString.c_str(), kString},
        {DSCK::kColor.c_str(), kColor},
        {DSCK::kInt.c_str(), kInt},
        {DSCK::kStringInt.c_str(), kStringInt},
        {DSCK::kIntInt.c_str(), kIntInt}};
    bool known = false;
    for (const auto& [name, value] : kTypes)
        if (typeText == name)
        {
            type = value;
            known = true;
        }
    if (!known)
        VELMORA_THROW(kPrefix + std::string("Unknown type ") + typeText);

    // Rows already in the caller's vector are dropped, so the indices follow this element's
    // children alone.
    values.clear();
    for (const auto* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes take no index.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (name != DSCK::kChild)
            VELMORA_THROW(kPrefix + std::string("Unknown node ") + name);
        Value value;
        if (const auto* ignore = child->first_attribute(DSCK::kIgnore.c_str()))
            value.mIgnored = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(ignore), name, DSCK::kIgnore);
        if (value.mIgnored)
        {
            if (child->first_attribute("string") != nullptr || child->first_attribute("int") != nullptr ||
                child->first_attribute("color") != nullptr)
                VELMORA_THROW(kPrefix + std::string("ignored child can't have a value.") + actionName);
            // The empty row is kept so that later rows do not shift: with rows A, ignored, C,
            // index 2 still gives C and index 1 gives nothing.
            values.push_back(value);
            continue;
        }
        const auto text = [&] {
            return UIBuilderUtils::GetRequiredAttribute("string", child, nullptr, context.mTextConstants, "");
        };
        switch (type)
        {
        case kString:
            value.mText = text();
            break;
        case kColor:
            // Kept as text because the colour signal carries a string.
            value.mColour =
                VColour::GetColourAttribute("color", child, nullptr, context, "").toString().toUpperCase().toStdString();
            break;
        case kInt:
            value.mInt1 = RequiredInt("int", child, context);
            break;
        case kStringInt:
            value.mText = text();
            value.mInt1 = RequiredInt("int", child, context);
            break;
        case kIntInt:
            value.mInt1 = RequiredInt("int1", child, context);
            value.mInt2 = RequiredInt("int2", child, context);
            break;
        }
        values.push_back(value);
    }
}

// Takes an int rather than the enum, so a value outside the five can arrive and ends in the
// exception. The returned pointer belongs to the keyword string and must not be freed.
const char* DiscreteSignalConverter::GetSignalName(int type)
{
    switch (type)
    {
    case kString:
        return DSCK::kStringChanged.c_str();
    case kColor:
        return DSCK::kColorChanged.c_str();
    case kInt:
        return DSCK::kIntChanged.c_str();
    case kStringInt:
        return DSCK::kStringIntChanged.c_str();
    case kIntInt:
        return DSCK::kIntIntChanged.c_str();
    default:
        VELMORA_THROW(kPrefix + std::string("Unknown type "));
    }
}

bool DiscreteSignalConverter::ConnectInput(Signals* source, const std::string& signalName)
{
    SignalSlotRecord record;
    // A null source and an unknown name end in the same exception, before anything is connected.
    if (source == nullptr || !source->GetSignal(signalName, record))
        VELMORA_THROW("this signal is not registered: " + signalName);
    // A void() signal carries no index, so it can only ask for the whole table. Other signatures
    // are tried on Convert, where a mismatch makes Connect return false.
    const std::string& slot = record.mType == e_void_void ? DSCK::kConvertVoid : DSCK::kConvert;
    return SignalConnector(source, this).Connect(signalName, slot);
}

bool DiscreteSignalConverter::ConnectOutput(Slots* target, const std::string& slotName)
{
    return SignalConnector(this, target).Connect(GetSignalName(mType), slotName);
}

void DiscreteSignalConverter::Convert(int index)
{
    // A document may wire the output back into the input; the inner call would never end.
    if (mConverting)
        return;
    // Reset clears the flag on each way out, including the early returns below and an exception
    // thrown by a receiver. Without it, one such exit would silence the converter for good.
    mConverting = true;
    struct Reset
    {
        bool& mFlag;
        ~Reset() { mFlag = false; }
    } reset{mConverting};
    // A text converter without a table shows the number itself.
    if (mValues.empty() && mType == kString)
        mStringChanged(std::to_string(index));
    // Also ends the call for an empty table, once the number has been sent as text: Convert(7)
    // emits "7" and stops here.
    if (index < 0 || static_cast<std::size_t>(index) >= mValues.size())
        return;
    const Value& value = mValues[static_cast<std::size_t>(index)];
    if (value.mIgnored)
        return;
    switch (mType)
    {
    case kString:
        mStringChanged(value.mText);
        break;
    case kColor:
        mColorChanged(value.mColour);
        break;
    case kInt:
        mIntChanged(value.mInt1);
        break;
    case kStringInt:
        mStringIntChanged(value.mText, value.mInt1);
        break;
    case kIntInt:
        mIntIntChanged(value.mInt1, value.mInt2);
        break;
    }
}
}
