#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// "effect-pedals": a row of positions joined by cable images. Position 0 shows the pedal panel
// its parameter picks, positions 1 to n the effect panels of their slot parameters; an effect
// sits in one slot only. An input cable runs into the first occupied position, a link between
// consecutive occupied ones and an output (or direct output, by the routing parameter) from
// the last; with none occupied a no-stomp cable shows. The panels are the element's children.
//
// Parameters by position: 0 routing, 1 first pedal, 2... the slots.
class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct CableImages
    {
        std::string mIn;
        std::vector<std::string> mOut;
        std::vector<std::string> mDirectOut;
        std::vector<std::string> mLinks; // a link over d positions is entry d - 1
        std::string mNoStomp;
        std::string mNoStompDirect;
        int mSlotWidth = 0;
    };

    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, const CableImages& images);
    ~EffectPedals() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static CableImages ReadCableImages(const rapidxml::xml_node<char>* element, XMLReadContext& context);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCables();

    std::vector<SmartComponent*> mPedals;
    std::vector<SmartComponent*> mEffects;
    float mSlotWidth = 0.0f;
    int mNbPositions = 0;
    int32_t mRoutingParam = -1;
    int32_t mFirstPedalParam = -1;
    std::vector<int32_t> mSlotParams;
    std::vector<int> mActivePositions;
    // Null where a position's image was missing.
    std::vector<SmartComponent*> mInCables;
    std::vector<std::vector<SmartComponent*>> mLinkCables;
    std::vector<SmartComponent*> mOutCables;
    std::vector<SmartComponent*> mDirectOutCables;
    SmartComponent* mNoStompCable = nullptr;
    SmartComponent* mNoStompDirectCable = nullptr;
    CableImages mImages;

private:
    int IndexOf(int32_t paramId);
    // A cable with its image; null (and logged) without the image.
    std::unique_ptr<SmartComponent> MakeCable(const std::string& name, const std::string& image, const char* error,
                                              int line);
    // Places the cable, then makes it a smart child (which keeps the proportions it has then).
    SmartComponent* AddCable(std::unique_ptr<SmartComponent> cable, juce::Rectangle<int> bounds);
    static void Show(SmartComponent* component, bool on);

    bool mLoaded = false;
    std::unique_ptr<SmartComponent> mNoStompOwned;
    std::unique_ptr<SmartComponent> mNoStompDirectOwned;
};
}
