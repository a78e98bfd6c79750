/*
 * Copies a change of one parameter to the rest of its group. Create checks the element's
 * parameters against the controller, and the constructor subscribes to the link parameter and to
 * each member. From then on ParamChangedNotification does the work: a change of the link updates
 * mLinkOn, and a change of a member goes out to the others through Write while the link is on.
 * Those writes can come back as further notifications, and mBusyId stops them from being passed
 * round the group again.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include "basictools/CException.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;

// A strict 0/1 attribute, false when absent.
bool ReadFlag(const xml_tools::Node* node, const char* name, const std::string& nodeName)
{
    const xml_tools::Attribute* attribute = node->first_attribute(name);
    return attribute != nullptr && xml_tools::GetAttribute(attribute, nodeName);
}

// Sets the busy id for a notification and gives the previous one back when it ends.
class BusyIdScope
{
public:
    // mOuter takes the old id before the body overwrites it. Restoring that id, rather than
    // kNoParam, keeps the outer notification guarded after a nested one for the same id has ended.
    BusyIdScope(uint32_t& busyId, uint32_t id) : mBusyId(busyId), mOuter(busyId) { mBusyId = id; }
    ~BusyIdScope() { mBusyId = mOuter; }
    // A copy would restore the busy id a second time, possibly after a newer scope has set it.
    BusyIdScope(const BusyIdScope&) = delete;
    BusyIdScope& operator=(const BusyIdScope&) = delete;

private:
    uint32_t& mBusyId;
    uint32_t mOuter;
};
}

std::unique_ptr<ParamLinked> ParamLinked::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    // Tested before the controller, so a flagged element gives null even when there is no
    // controller.
    if (ReadFlag(element, "tonarium", elementName))
        return nullptr;
    if (controller == nullptr)
        VELMORA_THROW("[ParamLinked] created without a parameter manager");

    uint32_t linkId = ParamIds::kNoParam;
    if (element->first_attribute("link") != nullptr)
    {
        linkId = ResolveExisting(resolver, ReadText(element, "link", context), *controller);
        // The link is read as a float, on when above 0, so a data parameter can't serve as one.
        if (!controller->GetParamDescriptor(linkId).mDefaultValue.IsFloat())
            VELMORA_THROW("[ParamLinked] Link param must be a float param");
    }

    std::vector<LinkedParam> params;
    // Children are taken as written, without the macro expansion that ParamInfoModifier::Create
    // uses.
    xml_tools::ForEachChildElement(element, [&](const xml_tools::Node* child) {
        const std::string name = xml_tools::NameOf(child);
        if (name != "param")
            VELMORA_THROW("[ParamLinked] Unknown node " + name);
        LinkedParam linked;
        linked.mId = ResolveExisting(resolver, ReadText(child, "name", context), *controller);
        linked.mReverse = ReadFlag(child, "reverse", name);
        linked.mMaster = ReadFlag(child, "master", name);
        // In slot 0 the one requirement is that the parameter is internal; the checks for reversed
        // members below apply to the other slots.
        if (ParamIds::GetSlot(linked.mId) == 0)
        {
            if (!InternalParamIds::IsInternalParam(linked.mId))
                VELMORA_THROW("ParamLinked must be used with internal parameters only");
        }
        else if (linked.mReverse)
        {
            const ParameterDescriptor& descriptor = controller->GetParamDescriptor(linked.mId);
            if (descriptor.mSendToEngine)
                VELMORA_THROW("Reversed ParamLinked must be used with vst non transmitted to processor only");
            if ((descriptor.mHostFlags & ParameterDescriptor::kCanAutomate) != 0)
                VELMORA_THROW("Reversed ParamLinked must be used with vst non automatable only");
            // The list holds just the children read so far, so a master has to stand before the
            // reversed member in the file, and a member can't be its own master. The first of
            // several masters is taken.
            const auto master = std::find_if(params.begin(), params.end(),
                                             [](const LinkedParam& earlier) { return earlier.mMaster; });
            if (master == params.end())
                VELMORA_THROW("Reversed ParamLinked must be associated with a master parameter");
            controller->SetParamLinkedMaster(linked.mId, master->mId);
        }
        // Turning the link on writes one value unchanged to the whole group, which does not fit a
        // member that should hold 1 - v.
        if (linked.mReverse && linkId != ParamIds::kNoParam)
            VELMORA_THROW("[ParamLinked] reverse and link_param does not work well together");
        params.push_back(linked);
    });
    // ParamChangedNotification takes front() of this list when the link goes on, so the list must
    // not be empty.
    if (params.empty())
        VELMORA_THROW("[ParamLinked] Found no parameters to link ");
    return std::make_unique<ParamLinked>(linkId, std::move(params), controller);
}

ParamLinked::ParamLinked(uint32_t linkId, std::vector<LinkedParam> params, IParamManager* controller)
    : mLinkId(linkId), mLinkedParams(std::move(params)), mController(controller), mLinkOn(linkId == ParamIds::kNoParam)
{
    if (mController == nullptr)
        return;
    // With a link parameter, the link starts off and waits for a notification from it.
    if (mLinkId != ParamIds::kNoParam)
        Subscribe(*mController, mLinkId, this);
    for (const LinkedParam& linked : mLinkedParams)
        Subscribe(*mController, linked.mId, this);
}

// The listener base leaves every parameter still followed.
ParamLinked::~ParamLinked() = default;

void ParamLinked::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    // While A is being passed on, the write to B notifies this object with id B and is dropped
    // here. A further change of A itself gets through, so its newer value goes out.
    if (mController == nullptr || (mBusyId != ParamIds::kNoParam && mBusyId != id))
        return;
    const BusyIdScope busy(mBusyId, id);
    const float v = FloatOf(value);

    bool passOn = true;
    if (mController->IsPresetLoading())
    {
        // During a preset load the link's state is taken over silently: the comparison further
        // down then finds no change, so the first parameter is not copied over the others.
        if (id == mLinkId)
            mLinkOn = v > 0.0f;
        passOn = std::any_of(mLinkedParams.begin(), mLinkedParams.end(),
                             [id](const LinkedParam& linked) { return linked.mMaster && linked.mId == id; });
    }

    if (passOn && id == mLinkId)
    {
        // What counts is crossing between off and on: going from 0 to 0.3 copies the first
        // parameter, going from 0.3 to 0.8 does nothing.
        if ((v > 0.0f) != mLinkOn)
        {
            mLinkOn = v > 0.0f;
            if (mLinkOn)
            {
                const ParamInterface* first = mController->GetParamInterface(mLinkedParams.front().mId);
                const float f = first != nullptr ? FloatOf(first->GetValue()) : -1.0f;
                for (const LinkedParam& linked : mLinkedParams)
                    Write(linked.mId, f, source);
            }
        }
    }
    else if (passOn && mLinkOn)
    {
        bool reverse = false;
        for (const LinkedParam& linked : mLinkedParams)
        {
            if (linked.mId == id)
                reverse = linked.mReverse;
        }
        // Members with the same flag as the changed one get v, the others 1 - v. If a reversed
        // member moves to 0.25, plain members get 0.75 and other reversed ones 0.25.
        for (const LinkedParam& linked : mLinkedParams)
        {
            if (linked.mId != id)
                Write(linked.mId, linked.mReverse == reverse ? v : 1.0f - v, source);
        }
    }
}

void ParamLinked::Write(uint32_t id, float value, uint32_t source)
{
    mController->BeginEdit(ChangeSource::kSystem, id);
    // The value is sent with the source of the original change, while the calls around it use
    // kSystem. A listener that tests the source, as ParamReseter does, depends on that
    // distinction.
    mController->performEdit(source, id, ParamValue::FromFloat(value));
    mController->EndEdit(ChangeSource::kSystem, id);
}
}
