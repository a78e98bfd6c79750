#pragma once

#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

namespace Velmora::VeziVarozedOra
{
// The about box: a top-level panel that centres itself over a darkened parent and closes on a
// click or Escape. Filling its labelled children with the product's version texts is not part
// of it yet. Message thread only.
class AboutPanel : public VTopLevelComponent
{
public:
    static constexpr uint8_t kFlags = kCloseOnClick | kCloseOnEscape | kDarkeningParent | kCenterOnOpening;

    explicit AboutPanel(const std::string& name) : VTopLevelComponent(name, kFlags) {}
};
}
