#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"

#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

struct XMLReadContext;

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct ActionRequest;
}

namespace Velmora::VeziVarozedOra
{
class ISlider;
class Slider;

// Sets a row of toggles, or a row of sliders, in one gesture ("click_and_drag_selector"):
// every button the pointer passes takes the state the pressed one has after the press, and a
// slider drag is handed from slider to slider, each touched one pressed at the pointer and
// released once at the end. Both slider families (Slider and ISlider) are handled. After a
// watched component is deleted it forgets the parent and the children. Message thread only.
class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    ClickAndDragSelector(const std::string& name, DeclarativeUI::SmartComponent* parent);
    ~ClickAndDragSelector() override;

    // Errors are CExceptions; nothing is built then.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // One "children" element: finds the component among the parent's descendants (it must
    // report its click on press), switches a slider's unbounded movement off and listens to it.
    void AddChild(rapidxml::xml_node<char>* element, XMLReadContext& context);

    const std::vector<DeclarativeUI::SmartComponent*>& GetChildren() const { return mChildren; }
    DeclarativeUI::SmartComponent* GetParent() const { return mParent; }
    float GetDragValue() const { return mDragValue; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    void DragOverButton(DeclarativeUI::SmartComponent* dragged, juce::Component* atPoint);
    void DragOlderSlider(Slider& dragged, juce::Component* atPoint, const juce::MouseEvent& event);
    void DragNewerSlider(ISlider& dragged, juce::Component* atPoint, const juce::MouseEvent& event);
    // The deepest component of the parent at a point of the parent.
    juce::Component* ComponentAt(juce::Point<int> point) const;
    // The probe point along the row (or column) through the press, in the parent's coordinates.
    juce::Point<int> RowProbe(const juce::MouseEvent& event) const;
    juce::Point<int> ColumnProbe(const juce::MouseEvent& event) const;

    DeclarativeUI::SmartComponent* mParent; // not owned; none once a watched component is deleted
    std::vector<DeclarativeUI::SmartComponent*> mChildren; // not owned
    float mDragValue = -1.0f;
    bool mHandedOver = false;
    Slider* mCurrentSlider = nullptr;
    ISlider* mCurrentISlider = nullptr;
    std::vector<Slider*> mTouchedSliders;
    std::vector<ISlider*> mTouchedISliders;
    bool mReleasing = false;
};
}
