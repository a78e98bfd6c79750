#pragma once

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A widget whose own drawing by the mouse can be switched off while a parent uses the mouse
// over it (a range selector's handle drag over a curve editor).
class IDrawableComponent
{
public:
    virtual ~IDrawableComponent() = default;
    virtual void SetDrawing(bool on) = 0;
    virtual bool IsDrawing() const = 0;
};
}
