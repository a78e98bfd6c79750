#include "platform/vst3/Validator.h"

#include "platform/DynamicLibrary.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <cstring>
#include <iostream>

namespace Steinberg::Vst
{
namespace
{
using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

constexpr const char* kAudioModuleClass = "Audio Module Class";

// The host context the classes are initialised with: a name, and nothing it would create.
class ValidatorHost : public IHostApplication
{
public:
    tresult PLUGIN_API getName(String128 name) override
    {
        const char* text = "vstvalidator";
        std::size_t i = 0;
        for (; text[i] != 0; ++i)
            name[i] = static_cast<char16>(text[i]);
        name[i] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
        QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
        *obj = nullptr;
        return kNoInterface;
    }
    // Lives on the validator's stack for the whole run.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

std::string ClassName(const PClassInfo& info)
{
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}
}

Validator::Validator(int argc, char* argv[], std::ostream* out) : mOut(out != nullptr ? *out : std::cout)
{
    for (int i = 0; i < argc && argv != nullptr; ++i)
        mArguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

Validator::~Validator() = default;

void Validator::Check(bool ok, const std::string& what)
{
    mOut << (ok ? "[passed] " : "[FAILED] ") << what << "\n";
    if (ok)
        ++mPassed;
    else
        mFailures.push_back(what);
}

int Validator::run()
{
    mFailures.clear();
    mPassed = 0;
    if (mArguments.size() < 2 || mArguments[1].empty())
    {
        mOut << "usage: vstvalidator <module file>\n";
        mFailures.push_back("no module file given");
        return 1;
    }
    const std::string& path = mArguments[1];
    mOut << "Validating " << path << "\n";
    std::string error;
    void* library = Platform::DynamicLibrary::Open(path, error);
    Check(library != nullptr, "module loads" + (library != nullptr ? std::string() : ": " + error));
    if (library == nullptr)
        return static_cast<int>(mFailures.size());

    bool entered = true;
    if (auto entry = reinterpret_cast<ModuleEntryProc>(Platform::DynamicLibrary::Symbol(library, "ModuleEntry")))
    {
        entered = entry(library);
        Check(entered, "ModuleEntry answers true");
    }
    auto getFactory = reinterpret_cast<GetFactoryProc>(Platform::DynamicLibrary::Symbol(library, "GetPluginFactory"));
    Check(getFactory != nullptr, "module exports GetPluginFactory");
    IPluginFactory* factory = entered && getFactory != nullptr ? getFactory() : nullptr;
    if (getFactory != nullptr && entered)
        Check(factory != nullptr, "GetPluginFactory gives a factory");
    if (factory != nullptr)
    {
        ValidateClasses(*factory);
        factory->release();
    }
    if (entered)
        if (auto exitProc = reinterpret_cast<ModuleExitProc>(Platform::DynamicLibrary::Symbol(library, "ModuleExit")))
            Check(exitProc(), "ModuleExit answers true");
    Platform::DynamicLibrary::Close(library);
    mOut << (mFailures.empty() ? "All " + std::to_string(mPassed) + " checks passed"
                               : std::to_string(mFailures.size()) + " of " +
                                     std::to_string(mPassed + static_cast<int>(mFailures.size())) + " checks failed")
         << "\n";
    return static_cast<int>(mFailures.size());
}

void Validator::ValidateClasses(IPluginFactory& factory)
{
    PFactoryInfo info{};
    Check(factory.getFactoryInfo(&info) == kResultOk, "factory information");
    const int32 count = factory.countClasses();
    Check(count > 0, "factory lists classes");
    int audioClasses = 0;
    ValidatorHost host;
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo classInfo{};
        if (factory.getClassInfo(i, &classInfo) != kResultOk)
        {
            Check(false, "class information " + std::to_string(i));
            continue;
        }
        if (std::strcmp(classInfo.category, kAudioModuleClass) != 0)
            continue;
        ++audioClasses;
        const std::string name = "\"" + ClassName(classInfo) + "\": ";
        IComponent* component = nullptr;
        const tresult created =
            factory.createInstance(classInfo.cid, IComponent::iid, reinterpret_cast<void**>(&component));
        Check(created == kResultOk && component != nullptr, name + "component created");
        if (component == nullptr)
            continue;
        const bool initialised = component->initialize(&host) == kResultOk;
        Check(initialised, name + "component initialised");
        if (initialised)
        {
            IAudioProcessor* processor = nullptr;
            Check(component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) == kResultOk &&
                      processor != nullptr,
                  name + "component is an audio processor");
            if (processor != nullptr)
                processor->release();
            IEditController* controller = nullptr;
            TUID controllerId{};
            const bool single =
                component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)) == kResultOk &&
                controller != nullptr;
            if (controller != nullptr)
                controller->release();
            Check(single || component->getControllerClassId(controllerId) == kResultOk,
                  name + "component has an edit controller");
            Check(component->getBusCount(kAudio, kOutput) >= 0 && component->getBusCount(kEvent, kInput) >= 0,
                  name + "bus counts");
            Check(component->terminate() == kResultOk, name + "component terminated");
        }
        component->release();
    }
    Check(audioClasses > 0, "factory has an audio class");
}
}
