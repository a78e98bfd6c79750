/*
 * Reads which part a parameter plays in macro mappings and stores it as role bits plus the names
 * and numbers that go with them. Role attributes are handled in a fixed order, because later ones
 * are checked against bits set by earlier ones. A helper sets or clears a bit and reports whether
 * the attribute was there at all, which decides if its companions are read. The default value must
 * already have its kind, float or data, when this runs, since the macro name role tests it.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamMappingRoles.h"

#include "basictools/TextNumbers.h"
#include "basictools/ThrowLogged.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/BlockIndices.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ParamAttributes.h"

#include <string>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

#define ROLES_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

using A = ParamAttributes;
using Role = ParameterDescriptor::MappingRole;
using Flag = ParameterDescriptor::Flag;

// Pairs an attribute with the role bit it controls, so that one loop can treat the six property
// roles alike.
struct PropertyRole
{
    A::Index attribute;
    Role role;
};

constexpr PropertyRole kPropertyRoles[] = {
    {A::kIsMappingAmountParam, Role::kIsMappingAmount},
    {A::kIsMappingAmountEnvParam, Role::kIsMappingEnvelopeAmount},
    {A::kIsMappingBaseValueParam, Role::kIsMappingBaseValue},
    {A::kIsMappingTotalValueParam, Role::kIsMappingTotalValue},
    {A::kIsMappingMinValueParam, Role::kIsMappingMinimum},
    {A::kIsMappingMaxValueParam, Role::kIsMappingMaximum},
};

// Throws for a missing attribute and accepts an empty one.
std::string Required(const ParamAttributes& attributes, A::Index index)
{
    if (!attributes.Has(index))
        ROLES_FAIL(xml_tools::MissingAttributeMessage(A::GetName(index)));
    return attributes.Text(index);
}

// The attribute's text with the IDX_ references of the parameter's blocks replaced.
std::string Indexed(const ParamAttributes& attributes, A::Index index, const std::string& fullName)
{
    return ReplaceBlockIndices(Required(attributes, index), fullName, 0);
}

// Touches the given bits alone and leaves the other roles as they were.
void SetRole(ParameterDescriptor& descriptor, uint32_t role, bool on)
{
    descriptor.mMappingRoles = on ? (descriptor.mMappingRoles | role) : (descriptor.mMappingRoles & ~role);
}

// Sets the role bit from a present 0/1 attribute; answers whether it was present.
bool ReadRole(const ParamAttributes& attributes, A::Index index, uint32_t role, ParameterDescriptor& descriptor)
{
    // An absent attribute leaves the bit as it was, which differs from a present 0, which clears
    // it and still answers true.
    if (!attributes.Has(index))
        return false;
    SetRole(descriptor, role, xml_tools::GetAttribute(attributes.Get(index), descriptor.mName));
    return true;
}
}

void ReadParamMappingRoles(const ParamAttributes& attributes, ParameterDescriptor& descriptor,
                           const XMLReadContext::NumericConstants& constants)
{
    const std::string& name = descriptor.mName;

    // The test is for presence: a "mappable" of 0 without "mapping_param" still fails in Indexed.
    if (ReadRole(attributes, A::kMappable, Role::kMappable, descriptor))
    {
        descriptor.mMappingParamName = Indexed(attributes, A::kMappingParam, name);
        // Without "nb_mapping" there is one mapping, and without "mapped_slot" the slot is -1.
        descriptor.mNbMappings =
            attributes.Has(A::kNbMapping)
                ? EvaluateInt32(attributes.Text(A::kNbMapping), constants, name + ": " + A::GetName(A::kNbMapping))
                : 1;
        descriptor.mMappedSlot =
            attributes.Has(A::kMappedSlot) ? StringToInt(Indexed(attributes, A::kMappedSlot, name)) : -1;
        // An absent "map_assignable" means on, so only an explicit 0 turns it off for a parameter
        // that carries "mappable".
        if (!ReadRole(attributes, A::kMapAssignable, Role::kMapAssignable, descriptor))
            SetRole(descriptor, Role::kMapAssignable, true);
    }

    if (ReadRole(attributes, A::kIsMappingParam, Role::kIsMappingParam, descriptor))
    {
        // ReadRole answered only that the attribute exists, so the bit itself is tested for its
        // value. The storage flags set here can still be changed by ReadStorageFlags, which
        // ReadParamTag calls later.
        if (descriptor.HasMappingRole(Role::kIsMappingParam))
        {
            descriptor.SetFlag(Flag::kSavedInState, true);
            descriptor.SetFlag(Flag::kSavedInPreset, true);
            // Replaces whatever default was read before by four bytes of data that hold the
            // integer -1.
            const int32_t noMapping = -1;
            descriptor.mDefaultValue.SetData(&noMapping, sizeof(noMapping));
        }
        descriptor.mMappableParamName = Indexed(attributes, A::kMappableParam, name);
    }

    // Runs after "is_mapping_param" has set its bit, which the check below relies on. Several
    // property roles may be on together; they then share one mappable name and one mapping index.
    for (const PropertyRole& property : kPropertyRoles)
    {
        if (!ReadRole(attributes, property.attribute, property.role, descriptor))
            continue;
        // The clash needs both bits on. A property attribute of 0 beside an active
        // "is_mapping_param" passes, but its companions are still required.
        if (descriptor.HasMappingRole(property.role) && descriptor.HasMappingRole(Role::kIsMappingParam))
            ROLES_FAIL("Param " + name + " can't have " + A::GetName(A::kIsMappingParam) + " and " +
                       A::GetName(property.attribute) + " at the same time.");
        descriptor.mMappableParamName = Indexed(attributes, A::kMappableParam, name);
        // Block references are replaced first and the result is then evaluated with the constants,
        // so the index may be an expression built from both.
        descriptor.mMappingIndex = EvaluateInt32(Indexed(attributes, A::kMappingIndex, name), constants,
                                                 name + ": " + A::GetName(A::kMappingIndex));
    }

    if (ReadRole(attributes, A::kIsMacroNameParam, Role::kIsMacroName, descriptor))
    {
        // Of the six property roles, the amount alone is refused beside a macro name.
        if (descriptor.HasMappingRole(Role::kIsMacroName) &&
            (descriptor.HasMappingRole(Role::kIsMappingParam) || descriptor.HasMappingRole(Role::kIsMappingAmount)))
            ROLES_FAIL("Param " + name + " can't have " + A::GetName(A::kIsMacroNameParam) + " and " +
                       A::GetName(A::kIsMappingParam) + " or " + A::GetName(A::kIsMappingAmountParam) +
                       " at the same time.");
        // Applies even when the attribute is 0. It depends on ReadValues having run before, which
        // turns the default into data when a "datasize" is given.
        if (descriptor.mDefaultValue.IsFloat())
            ROLES_FAIL(std::string("Parameter with ") + A::GetName(A::kIsMacroNameParam) +
                       " must be a data parameter. " + "(requires attribute " + A::GetName(A::kDataSize) + ")");
    }
}
}

