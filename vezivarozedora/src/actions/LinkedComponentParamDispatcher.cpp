#include "vezivarozedora/src/actions/LinkedComponentParamDispatcher.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace LCPDK = LinkedComponentParamDispatcherKeywords;

namespace
{
const std::string kPrefix = "[LINKED COMPONENT PARAM DISPATCHER] ";

int DecimalValue(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}
}

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(const std::string& name,
                                                               IParameterControllerGenerator* generator,
                                                               const std::vector<int32_t>& paramIds, bool signalMode,
                                                               bool absolute, bool keepDifference)
    // A count of 0 or less binds nothing: such a dispatcher never acts.
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr, EmptyList::kAllowed),
      mKeepDifference(keepDifference),
      mSignalMode(signalMode), mAbsolute(absolute)
{
    RegisterSignal(LCPDK::kUpdateParam, &mUpdateParam);
    RegisterSlot<e_void_int_int>(LCPDK::kStatus, [this](int position, int state) { SetStatus(position, state); });
    RegisterSlot<e_void_int_float>(LCPDK::kParamChanged, [this](int id, float value) { ParamChanged(id, value); });
}

std::unique_ptr<ISmartComponentListener> LinkedComponentParamDispatcher::Create(const ActionRequest& request)
{
    const rapidxml::xml_node<char>* element = request.mElement;
    const auto optional = [&](const std::string& name) { return xml_tools::OptionalAttribute(element, name); };
    const auto required = [&](const std::string& name) {
        const std::optional<std::string> value = optional(name);
        if (!value)
            VELMORA_THROW(kPrefix + "Missing attribute " + name);
        return *value;
    };
    const bool signalMode = optional(LCPDK::kUpdateMode).value_or("") == "signal";
    const std::string prefix = required(LCPDK::kParamPrefix);
    const std::string suffix = optional(LCPDK::kParamSuffix).value_or("");
    const int count = DecimalValue(required(LCPDK::kParamsCount));
    const bool absolute = DecimalValue(optional(LCPDK::kAbsoluteLink).value_or("0")) == 1;
    const bool keepDifference = DecimalValue(optional(LCPDK::kKeepDiff).value_or("0")) == 1;

    std::vector<int32_t> ids;
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = prefix + std::to_string(i) + suffix;
        bool internal = false;
        int32_t id = -1;
        try
        {
            id = request.mContext.mParamLookup ? request.mContext.mParamLookup(request.mActionName, name, internal) : -1;
        }
        catch (const std::invalid_argument&)
        {
            // The base builder reads names as numbers; a name that is none resolves to nothing.
        }
        catch (const std::out_of_range&)
        {
        }
        // The lookup's answer is bound as it is: an unknown name (-1) names a position no
        // status or change ever acts on.
        ids.push_back(id);
    }
    return std::make_unique<LinkedComponentParamDispatcher>(request.mActionName, &request.mBuilder, ids, signalMode,
                                                            absolute, keepDifference);
}

float LinkedComponentParamDispatcher::ValueOf(int32_t paramId)
{
    return GetController(paramId)->GetNormalizedValue();
}

float LinkedComponentParamDispatcher::GetDifference(int32_t paramId) const
{
    const auto found = mLinks.find(paramId);
    return found != mLinks.end() ? found->second : 0.0f;
}

void LinkedComponentParamDispatcher::SetStatus(int position, int state)
{
    // Logs a position outside the list.
    const int32_t id = GetParamIdFromIdx(position);
    if (id == -1)
        return;
    switch (state)
    {
    case 0:
        mLinks.erase(id);
        break;
    case 1:
        if (mLinks.count(id) == 0)
            mLinks[id] = mMasterValue - ValueOf(id);
        break;
    case 3:
        mMaster = id;
        mHasMaster = true;
        mMasterValue = ValueOf(id);
        mLinks.erase(id);
        break;
    default:
        break;
    }
}

void LinkedComponentParamDispatcher::ParamChanged(int paramId, float value)
{
    if (!mHasMaster || paramId != mMaster)
        return;
    const float old = mMasterValue;
    mMasterValue = value;
    const float delta = old == -1.0f ? 0.0f : value - old;
    for (const auto& [id, difference] : mLinks)
    {
        const float current = ValueOf(id);
        float target = current + delta;
        if (mAbsolute)
            target = value;
        else if (mKeepDifference)
            target = value - difference;
        target = std::clamp(target, 0.0f, 1.0f);
        if (target == current)
            continue;
        if (mSignalMode)
            mUpdateParam(id, target);
        else
            SetParamNormalizedValue(id, target, false);
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(int32_t paramId)
{
    const auto found = mLinks.find(paramId);
    if (found != mLinks.end())
        found->second = mMasterValue - ValueOf(paramId);
}
}
