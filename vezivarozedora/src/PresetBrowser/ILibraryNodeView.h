#pragma once

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A button of the browser view that a node of the library tree stands for. Hardware browsing
// marks it and sends it the mouse events a pointer would, so it looks and acts as if used.
class ILibraryNodeView
{
public:
    virtual ~ILibraryNodeView() = default;

    virtual void SetHardwareHighlighted(bool highlighted) = 0;
    virtual void SetHardwareTriggered(bool triggered) = 0;
    virtual bool IsToggledOn() const = 0;
    virtual void SendMouseEnter() = 0;
    virtual void SendMouseExit() = 0;
    // A press and a release over the button.
    virtual void SendClick() = 0;
    virtual void Repaint() = 0;
};
}
