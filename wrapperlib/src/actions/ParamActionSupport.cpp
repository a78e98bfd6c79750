#include "wrapperlib/src/actions/ParamActionSupport.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cmath>

namespace Velmora::WrapperLib::ParamActionSupport
{
std::size_t ItemIndex(float value, std::size_t count)
{
    if (count == 0)
        return 0;
    const float scaled = std::trunc(static_cast<float>(count) * value);
    // Written so that NaN lands on 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<std::size_t>(scaled);
}

float ItemValue(std::size_t index, std::size_t count)
{
    if (count <= 1)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

bool IsDiscrete(const ParameterDescriptor& descriptor)
{
    return descriptor.GetItemCount() > 0;
}

float FloatOf(const ParamValue* value)
{
    return value != nullptr ? value->GetFloat() : 0.0f;
}

std::string ReadText(const xml_tools::Node* node, std::string_view attribute, const XMLReadContext& context)
{
    return VeziVarozedOra::DeclarativeUI::UIBuilderUtils::GetRequiredAttribute(attribute, node, nullptr,
                                                                                context.mTextConstants, "");
}

uint32_t ResolveExisting(const ParamNameResolver& resolver, const std::string& name, IParamManager& controller)
{
    const uint32_t id = resolver(name);
    controller.RequireParamInterface(id);
    return id;
}

void Subscribe(IParamManager& controller, uint32_t id, IParamListener* listener)
{
    controller.RequireParamInterface(id).AddListener(listener);
}
}
