#include "vezivarozedora/src/graphics/IDrawable.h"

#include "basictools/CException.h"

namespace Velmora::VeziVarozedOra
{
IDrawable::~IDrawable() = default;

void IDrawable::SetParentSize(int width, int height)
{
    mParentBounds = {0, 0, width, height};
}

void IDrawable::SetSkin(const std::string&) {}

void IDrawable::CheckParentBounds() const
{
    if (mParentBounds.getWidth() == 0)
        VELMORA_THROW("Parent Component WIDTH of drawable " + mName + " is null");
    if (mParentBounds.getHeight() == 0)
        VELMORA_THROW("Parent Component HEIGHT of drawable " + mName + " is null");
}
}
