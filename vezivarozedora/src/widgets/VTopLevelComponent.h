#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/widgets/OpenGLRenderedSmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// A panel that opens over its parent widget like a dialog ("toplevel", and the base of
// windows, popups and dialogs): while it is open a transparent (or darkening) panel covers the
// whole parent and takes the clicks that miss it, it stays above its siblings, takes the
// keyboard focus and may close on Escape or on a click beside it. Message thread only.
class VTopLevelComponent : public OpenGLRenderedSmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;

    enum Flag : uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkeningParent = 8,
        kCenterOnOpening = 16,
    };

    VTopLevelComponent(const std::string& name, uint8_t flags);
    ~VTopLevelComponent() override;

    // The factory of "toplevel". Errors are CExceptions.
    static std::unique_ptr<VTopLevelComponent> Create(const Node* node, const std::string& name, XMLReadContext& context);
    virtual void ReadTopLevelAttributes(const Node* node, const std::string& name, XMLReadContext& context);

    void Open(const std::string& text) override;
    void Close(const std::string& text) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void CenterInParent();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* widget) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    uint8_t GetFlags() const { return mFlags; }
    juce::Colour GetDarkeningColour() const { return mDarkeningColour; }
    OpenGLRenderedSmartComponent& GetTransparentPanel() { return mPanel; }
    DeclarativeUI::SmartComponent* GetTopLevelParent() const { return mParent; }

private:
    OpenGLRenderedSmartComponent mPanel;
    DeclarativeUI::SmartComponent* mParent = nullptr; // not owned
    uint8_t mFlags;
    juce::Colour mDarkeningColour{0x80000000u};
};
}
