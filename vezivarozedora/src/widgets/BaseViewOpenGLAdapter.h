#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// Hands the OpenGL-context notification to a view attached after the context was made: the
// first OpenGL pass that reaches it announces the context to its children once.
class BaseViewOpenGLAdapter : public DeclarativeUI::SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name) : SmartComponent(name) { SetWantsOpenGLOverlay(true); }

    void PaintOpenGLOverlay() override
    {
        if (!mContextCreated)
            OpenGLContextCreated();
    }
    void OpenGLContextCreated() override
    {
        mContextCreated = true;
        SmartComponent::OpenGLContextCreated();
    }
    bool IsContextCreated() const { return mContextCreated; }

private:
    bool mContextCreated = false;
};
}
