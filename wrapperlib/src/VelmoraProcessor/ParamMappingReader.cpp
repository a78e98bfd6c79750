/*
 * Builds the mapping between normalised and real values of a parameter, and the default value that
 * may depend on it. The attributes are first gathered into one small struct, from a plain node or
 * from the collected attributes of a parameter, so that a single routine can interpret both. That
 * routine picks a named curve or a custom table and then applies precision and flip on top. A
 * parameter takes its mapping from its own attributes or from versioned child nodes, not from
 * both. The default value has to be read after the mapping, because a mapped default is converted
 * through it.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamMappingReader.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/ThrowLogged.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ParamAttributes.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/VelmoraProcessor/VersionText.h"

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

#define MAPPING_READ_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

using MappingTools::MappingDescriptor;
using A = ParamAttributes;
using xml_tools::AttributeValue;

// "name: " in front of a message when there is a name.
std::string Headed(const std::string& paramName, const std::string& message)
{
    return paramName.empty() ? message : paramName + ": " + message;
}

// Starts from the values the mapping already has and overrides those given. A fine-tune precision
// is looked at only when "mapping-precision" is present too; alone it has no effect.
void ReadPrecisionAndFlip(const MappingAttributes& attributes, const std::string& elementName,
                          MappingDescriptor& mapping)
{
    int32_t precision = mapping.GetPrecision();
    int32_t fineTune = mapping.GetFineTunePrecision();
    bool flipped = mapping.IsFlipped();
    if (attributes.mPrecision)
    {
        precision = ParamValueForms::Integer(AttributeValue(attributes.mPrecision));
        // Without its own value, or with -1, the fine-tune precision follows the normal one: a
        // precision of 2 gives 2 and 2, and 2 with a fine-tune of -1 also gives 2 and 2, while 2
        // with 4 stays 2 and 4.
        fineTune = attributes.mPrecisionFinetune
                       ? ParamValueForms::Integer(AttributeValue(attributes.mPrecisionFinetune))
                       : precision;
        if (fineTune == -1)
            fineTune = precision;
    }
    if (attributes.mFlipped)
        flipped = xml_tools::GetAttribute(attributes.mFlipped, elementName);
    // The descriptor is built anew with the same curve and range, so only precision and flip can
    // differ from what came in.
    mapping = MappingDescriptor(mapping.GetMappingVariant(), mapping.GetMinValue(), mapping.GetMaxValue(), precision,
                                fineTune, flipped);
}

// Constants in the text are resolved before it is parsed, so a version may be written through a
// named constant. The three numbers compare from left to right as integers, which puts {1, 2, 0}
// before {1, 10, 0}.
std::array<int32_t, 3> ReadMappingVersion(const xml_tools::Node* child, const std::string& paramName,
                                          const ContentParseContext& context)
{
    const xml_tools::Attribute* version = child->first_attribute("version");
    if (!version)
        MAPPING_READ_FAIL(Headed(paramName, xml_tools::MissingAttributeMessage("version")));
    return ParseVersionText(ResolveStringConstants(AttributeValue(version), context.mTextConstants));
}
}

MappingAttributes MappingAttributes::FromNode(const xml_tools::Node* node)
{
    MappingAttributes attributes;
    attributes.mMapping = node->first_attribute("mapping");
    attributes.mMin = node->first_attribute("mapping-min");
    attributes.mMax = node->first_attribute("mapping-max");
    attributes.mPrecision = node->first_attribute("mapping-precision");
    attributes.mPrecisionFinetune = node->first_attribute("mapping-precision-finetune");
    attributes.mFlipped = node->first_attribute("mapping-flipped");
    attributes.mTable = node->first_attribute("mapping-table");
    return attributes;
}

// When an element repeats an attribute name, this takes the last one, as ParamAttributes keeps it,
// whereas FromNode takes the first.
MappingAttributes MappingAttributes::FromParam(const ParamAttributes& attributes)
{
    MappingAttributes mapping;
    mapping.mMapping = attributes.Get(A::kMapping);
    mapping.mMin = attributes.Get(A::kMappingMin);
    mapping.mMax = attributes.Get(A::kMappingMax);
    mapping.mPrecision = attributes.Get(A::kMappingPrecision);
    mapping.mPrecisionFinetune = attributes.Get(A::kMappingPrecisionFinetune);
    mapping.mFlipped = attributes.Get(A::kMappingFlipped);
    mapping.mTable = attributes.Get(A::kMappingTable);
    return mapping;
}

// A curve, a minimum or a maximum selects the first form and a table the second. The two cannot be
// mixed, as a table brings its own range.
std::optional<MappingDescriptor> ReadMappingAttributes(const MappingAttributes& attributes,
                                                       const std::string& elementName, const std::string& paramName,
                                                       const ContentParseContext& context)
{
    if (attributes.mMapping || attributes.mMin || attributes.mMax)
    {
        if (attributes.mTable)
            MAPPING_READ_FAIL("mapping-table is not compatible with mapping, mapping-min, and mapping-max.");
        // A range without a curve name means a linear mapping over that range.
        const std::string curveName = attributes.mMapping ? AttributeValue(attributes.mMapping) : "linear";
        // Without a loader the curve is made directly, with a provisional range of 0 to 1 and -1
        // for both precisions. A curve that needs a range has it replaced below.
        MappingDescriptor mapping =
            context.mLoader ? context.mLoader->CreateMapping(curveName)
                            : MappingDescriptor(MappingTools::CreatePotardMappingByName(curveName), 0.0f, 1.0f, -1, -1,
                                                false);
        // A curve with its own range keeps it, and any "mapping-min" or "mapping-max" given with
        // it is not read. Otherwise both ends are required, and both must be finite numbers.
        if (!mapping.GetMapping().HasOwnRange())
        {
            if (!attributes.mMin)
                MAPPING_READ_FAIL(Headed(paramName, xml_tools::MissingAttributeMessage("mapping-min")));
            if (!attributes.mMax)
                MAPPING_READ_FAIL(Headed(paramName, xml_tools::MissingAttributeMessage("mapping-max")));
            mapping = MappingDescriptor(
                mapping.GetMappingVariant(),
                ParamValueForms::FiniteFloat(AttributeValue(attributes.mMin), Headed(paramName, "mapping-min")),
                ParamValueForms::FiniteFloat(AttributeValue(attributes.mMax), Headed(paramName, "mapping-max")),
                mapping.GetPrecision(),
                mapping.GetFineTunePrecision(), mapping.IsFlipped());
        }
        ReadPrecisionAndFlip(attributes, elementName, mapping);
        return mapping;
    }
    if (attributes.mTable)
    {
        const std::string tableName = AttributeValue(attributes.mTable);
        // The table must already be in the description when this element is read. A context
        // without a description ends in the same "not found" error as an unknown name.
        const MappingTools::TablePotardMapping* table =
            context.mDescription ? context.mDescription->FindCustomMapping(tableName) : nullptr;
        if (!table)
            MAPPING_READ_FAIL("mapping-table '" + tableName + "' not found.");
        // The range comes from the table, and both precisions stay -1 unless the element sets
        // them.
        MappingDescriptor mapping(MappingTools::PotardMappingVariant(table), table->GetMinValue(),
                                  table->GetMaxValue(), -1, -1, false);
        ReadPrecisionAndFlip(attributes, elementName, mapping);
        return mapping;
    }
    // Precision or flip attributes alone do not declare a mapping, so an element holding nothing
    // else gets here too.
    return std::nullopt;
}

std::optional<MappingDescriptor> ReadMappingNode(const xml_tools::Node* node, const std::string& paramName,
                                                 const ContentParseContext& context)
{
    return ReadMappingAttributes(MappingAttributes::FromNode(node), xml_tools::NameOf(node),
                                 paramName, context);
}

void ReadParamMapping(const xml_tools::Node* param, const ParamAttributes& attributes,
                      ParameterDescriptor& descriptor, const ContentParseContext& context)
{
    const std::string& name = descriptor.mName;
    const std::string elementName = xml_tools::NameOf(param);
    if (std::optional<MappingDescriptor> mapping =
            ReadMappingAttributes(MappingAttributes::FromParam(attributes), elementName, name, context))
    {
        descriptor.mMapping = *mapping;
        // Child nodes beside mapping attributes are refused rather than ignored, since it would be
        // unclear which of the two applies.
        if (param->first_node("mapping"))
            MAPPING_READ_FAIL(name + ": can't have <mapping> child node if the param already has mapping attributes");
        return;
    }

    // Children are taken in document order. One that declares no mapping is an error, as its
    // version would have nothing to apply.
    for (const xml_tools::Node* child = param->first_node("mapping"); child; child = child->next_sibling("mapping"))
    {
        ParameterDescriptor::VersionedMapping entry;
        entry.mVersion = ReadMappingVersion(child, name, context);
        std::optional<MappingDescriptor> mapping = ReadMappingNode(child, name, context);
        if (!mapping)
            MAPPING_READ_FAIL(name + ": missing mapping info in <mapping> child node.");
        // Only a step backwards is refused. Equal versions pass, and the later child then comes
        // last. The order matters because the last entry becomes the current mapping below.
        if (!descriptor.mVersionedMappings.empty() && entry.mVersion < descriptor.mVersionedMappings.back().mVersion)
            MAPPING_READ_FAIL("Versionned mappings must be ordered by version number");
        // Each version takes the item list the descriptor holds at this moment, so items have to
        // be read before mappings, as ReadParamTag does.
        entry.mItemList = descriptor.mItemList;
        entry.mMapping = *mapping;
        descriptor.mVersionedMappings.push_back(std::move(entry));
    }
    // Without any child node the mapping the descriptor already had stays in place.
    if (!descriptor.mVersionedMappings.empty())
        descriptor.mMapping = descriptor.mVersionedMappings.back().mMapping;
}

void ReadParamDefaultValue(const ParamAttributes& attributes, ParameterDescriptor& descriptor,
                           const ContentParseContext& context)
{
    const bool norm = attributes.Has(A::kDefaultValNorm);
    const bool normEval = attributes.Has(A::kDefaultValNormEval);
    const bool mapped = attributes.Has(A::kDefaultValMapped);
    // Together these two checks let at most one of the three spellings through, so the order of
    // the branches below decides nothing.
    if (norm && normEval)
        MAPPING_READ_FAIL("Param " + descriptor.mName + ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((norm || normEval) && mapped)
        MAPPING_READ_FAIL("Param " + descriptor.mName + ": can't have both defaultvalnorm and defaultvalmapped.");

    const std::string what = "Param " + descriptor.mName + ": default value";
    float value = 0.0f;
    if (norm)
        value = ParamValueForms::FiniteFloat(attributes.Text(A::kDefaultValNorm), what);
    else if (normEval)
    {
        const std::string& text = attributes.Text(A::kDefaultValNormEval);
        // The written text says little about the size of an expression's result, so the check for
        // a finite number comes after evaluation and conversion to float.
        value = ParamValueForms::ToFloat(ArithmeticExpression::evaluate(text, context.mNumericConstants));
        ParamValueForms::RequireFinite(value, what, text);
    }
    else if (mapped)
    {
        const std::string& text = attributes.Text(A::kDefaultValMapped);
        // Needs the mapping set by ReadParamMapping. With an unflipped linear curve from 0 to 10,
        // a text of 5 becomes 0.5. The result is checked again, because a finite input does not
        // ensure a finite normalised value.
        value = descriptor.mMapping.ToNormalized(ParamValueForms::FiniteFloat(text, what));
        ParamValueForms::RequireFinite(value, what, text);
    }
    else
        return;
    // The default becomes a float whatever it held before. The reset value follows it here, and
    // ReadParamTag reads "resetvalnorm" afterwards so that it can replace the reset value alone.
    descriptor.mDefaultValue.SetFloat(value);
    descriptor.mResetValue = value;
}
}
