#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class IParameterController;
}

namespace Velmora::VeziVarozedOra
{
// A list of small presets of a block of parameters as the widgets that show it see it: the
// factory names then the user names as one index, loading into a target block, saving and
// deleting user files, and the error text of the last operation. Message thread only.
class ILocalPresetManager
{
public:
    // A widget that shows the list; the manager sets mManager when it is attached.
    class GuiHandler
    {
    public:
        // Detaches from its manager, which may outlive it.
        virtual ~GuiHandler()
        {
            if (mManager != nullptr)
                mManager->RemoveHandler(this);
        }
        virtual void OnPresetChanged(unsigned int /*target*/, const std::string& /*presetName*/) {}

        ILocalPresetManager* mManager = nullptr; // not owned
    };

    virtual ~ILocalPresetManager() = default;

    virtual void RemoveHandler(GuiHandler* handler) = 0;
    virtual void RefreshPresetLists() = 0;
    virtual const std::vector<std::string>& GetFactoryNames() const = 0;
    virtual const std::vector<std::string>& GetUserNames() const = 0;
    virtual std::size_t GetTotal() const = 0;
    virtual std::string GetPresetNameFromIdx(unsigned int index) = 0;
    virtual bool LoadPreset(unsigned int index, unsigned int target) = 0;
    virtual bool SavePreset(const std::string& name, unsigned int target, bool refuseOverwrite) = 0;
    virtual bool DeletePreset(unsigned int index) = 0;
    virtual void SetPresetNameParam(unsigned int target, const std::string& name) = 0;
    virtual std::string GetErrorMessage() const = 0;
    // The name parameter of each target, -1 for none.
    virtual const std::vector<int32_t>& GetNameParams() const = 0;
    // The controller the manager binds for the parameter, as its view base finds it.
    virtual DeclarativeUI::IParameterController* GetController(int32_t paramId) = 0;
};
}
