/*
 * Binds a discrete converter to one or two parameters and works in both directions. A parameter
 * change reaches UpdateViewFromModel, which turns the normalized value into a row index and emits
 * that row. The slots take the other road, from an index to a normalized value written through
 * SetParamNormalizedValue. The constructor settles the table first, since the emission relies on
 * one row per discrete value.
 */
#include "vezivarozedora/src/actions/DiscreteParamConverter.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

// paramIds must hold at least one id, as front() is read below; Create supplies "param" as the
// first.
DiscreteParamConverter::DiscreteParamConverter(IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds, const std::string& actionName,
                                               DiscreteType type, std::vector<Value> values, bool signalOnParamChanged)
    : IViewControlled(generator, paramIds, nullptr), DiscreteSignalConverter(actionName, type, std::move(values)),
      mSignalOnParamChanged(signalOnParamChanged)
{
    std::vector<Value>& rows = GetMutableValues();
    for (const int32_t id : paramIds)
    {
        const int count = CheckParamIsDiscrete(id);
        // An empty int or string table is filled from the first parameter, and a second one is
        // then checked against that count. A parameter with 3 values gives int rows 0, 1 and 2;
        // for strings, an index without a name gets an empty text.
        if (rows.empty() && (type == kInt || type == kString))
        {
            const std::vector<std::string> names = type == kString ? GetController(id)->GetTextArray()
                                                                   : std::vector<std::string>{};
            for (int i = 0; i < count; ++i)
            {
                Value row;
                row.mInt1 = i;
                if (type == kString && static_cast<std::size_t>(i) < names.size())
                    row.mText = names[static_cast<std::size_t>(i)];
                rows.push_back(row);
            }
        }
        CheckNbValues(id, static_cast<int>(rows.size()));
    }

    namespace K = DiscreteParamConverterKeywords;
    RegisterSlot<e_void_int>(K::kSetParamValue, [this](int index) { SetParamIndex(index); });
    // The numbered slots follow the first parameter's count: 3 values give the suffixes _0 to _2.
    const int first = GetController(paramIds.front())->GetNbDiscreteValues();
    for (int i = 0; i < first; ++i)
        RegisterSlot<e_void_void>(K::kSetParamValue + "_" + std::to_string(i), [this, i] { SetParamIndex(i); });
    RegisterSlot<e_void_void>(K::kConvertAndSignalParam, [this] { ConvertAndSignalParam(); });
}

std::unique_ptr<DiscreteParamConverter> DiscreteParamConverter::Create(rapidxml::xml_node<char>* element,
                                                                      const std::string& actionName,
                                                                      XMLReadContext& context,
                                                                      IParameterControllerGenerator* generator)
{
    DiscreteType type = kString;
    std::vector<Value> values;
    GetTypeAndChildrenInfo(element, actionName, context, type, values);

    (void)xml_tools::RequiredAttributeValue(element, "param");
    std::vector<int32_t> ids{ParametersAttributes::GetParamId(element, actionName, "param", context).mId};
    if (element->first_attribute("param2") != nullptr)
        ids.push_back(ParametersAttributes::GetParamId(element, actionName, "param2", context).mId);

    bool signalOnChange = true;
    if (const auto* attribute = element->first_attribute(DiscreteParamConverterKeywords::kSignalOnParamChanged.c_str()))
        signalOnChange = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(element),
                                                     DiscreteParamConverterKeywords::kSignalOnParamChanged);
    return std::make_unique<DiscreteParamConverter>(generator, ids, actionName, type, std::move(values),
                                                    signalOnChange);
}

// Undoes the scaling of SetParamIndex. With count 5, index 3 is written as 0.75 and read back as 5
// * 0.75 = 3.75, cut to 3.
int DiscreteParamConverter::DiscreteIndex(int count, float value)
{
    if (count < 1)
        return 0;
    const float product = static_cast<float>(count) * value;
    // Compared as float first, so a huge or NaN value cannot overflow the conversion.
    if (!(product > 0.0f))
        return 0;
    // Clamped because value 1.0 gives a product equal to count, one past the last index.
    if (product >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int>(product);
}

int DiscreteParamConverter::IndexOf(std::size_t position)
{
    IParameterController* controller = GetBindings()[position].mController.get();
    // Without a controller the first row stands in.
    if (controller == nullptr)
        return 0;
    return DiscreteIndex(controller->GetNbDiscreteValues(), controller->GetNormalizedValue());
}

void DiscreteParamConverter::SetParamIndex(int index)
{
    for (ParamBinding& binding : GetBindings())
    {
        IParameterController* controller = binding.mController.get();
        if (controller == nullptr)
            continue;
        const int count = controller->GetNbDiscreteValues();
        // An index out of range leaves the parameter as it is, with no error.
        if (index < 0 || index >= count)
            continue;
        // Spreads the indices evenly over 0 to 1: with 5 values, index 2 gives 0.5. A single value
        // has no step, so the division 0 / 0 is avoided.
        const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
        SetParamNormalizedValue(binding.mParamId, value, true);
    }
}

void DiscreteParamConverter::ConvertAndSignalParam()
{
    if (GetNbParams() == 1)
    {
        Convert(IndexOf(0));
        return;
    }
    // A pair of parameters emits for int_int tables only.
    if (GetType() != kIntInt || GetNbParams() < 2)
        return;
    const int a = IndexOf(0);
    const int b = IndexOf(1);
    const std::vector<Value>& rows = GetValues();
    const auto usable = [&](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < rows.size() && !rows[static_cast<std::size_t>(i)].mIgnored;
    };
    // The first parameter picks the row for the first number, the second the row for the second.
    // With rows (10, 100), (20, 200), (30, 300), indices 2 and 0 emit 30 and 100; an ignored row
    // on either side suppresses the signal.
    if (usable(a) && usable(b))
        EmitIntInt(rows[static_cast<std::size_t>(a)].mInt1, rows[static_cast<std::size_t>(b)].mInt2);
}

// The id is not needed: the indices are read afresh whichever parameter moved.
void DiscreteParamConverter::UpdateViewFromModel(int32_t)
{
    if (mSignalOnParamChanged)
        ConvertAndSignalParam();
}

void DiscreteParamConverter::onAllGUILoaded()
{
    // A pair runs the same conversion twice here, once per binding.
    for (const ParamBinding& binding : GetBindings())
        UpdateViewFromModel(binding.mParamId);
}
}
