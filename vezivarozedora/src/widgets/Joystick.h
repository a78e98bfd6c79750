#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/graphics/CachedPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
struct JoystickAttributes
{
    std::string mImage;
    int mFrameCount = 0;
    MappingTools::MappingDescriptor mMappingX;
    MappingTools::MappingDescriptor mMappingY;
    int32_t mPrecision = -1;
    bool mMappingGiven = false;
    bool mRotate = false;
};

// An XY pad on two parameters ("joystick"): the first bound parameter is X, the second Y. It is
// drawn from numbered frames, one per pad position on an n x n grid, and edits both parameters
// at once by relative drags; a rotated pad is turned by about 45 degrees. Message thread only.
class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    // Pixels for the full range: normal and fine (Ctrl or the right button).
    static constexpr float kSensitivity = 250.0f;
    static constexpr float kFineSensitivity = 4000.0f;

    Joystick(const std::string& name, const JoystickAttributes& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    // Errors are CExceptions; fewer than two bound parameters is one.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static JoystickAttributes GetJoystickAttribute(const Node* element, XMLReadContext& context,
                                                   const std::string& componentName);

    virtual void ScreenToPad(float& dx, float& dy) const;
    void ApplyResolution(const std::string& imageName);
    // Position 0 the X value, 1 the Y value, through the axis mappings.
    std::string GetParamDisplayValue(int position);

    int GetFrameCount() const { return mFrameCount; }
    int GetCurrentFrame() const { return mCurrentFrame; }
    bool IsRotated() const { return mRotate; }
    const MappingTools::MappingDescriptor& GetMappingX() const { return mMappingX; }
    const MappingTools::MappingDescriptor& GetMappingY() const { return mMappingY; }
    float GetNormalizedX() const { return mNormalizedX; }
    float GetNormalizedY() const { return mNormalizedY; }

    void UpdateViewFromModel(int32_t paramId) override;
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    DeclarativeUI::IParameterController* ControllerAt(unsigned int position);
    int ComputeFrame();
    bool IsLearning();
    bool IsUsable() const;

    int mFrameCount = 0;
    // The pad's position, as last read from the two parameters.
    float mNormalizedX = 0.5f;
    float mNormalizedY = 0.5f;
    int mCurrentFrame = 1;
    float mOriginX = 0.5f;
    float mOriginY = 0.5f;
    MappingTools::MappingDescriptor mMappingX;
    MappingTools::MappingDescriptor mMappingY;
    bool mRotate = false;
    bool mGestureOpen = false;
    CachedPicture mFramePicture;
};
}
