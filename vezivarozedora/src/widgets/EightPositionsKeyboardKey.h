#pragma once

#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One part (the upper part, or a white key's lower part) of a key of the eight-position
// keyboard: a controlled button on its note's parameter that shows one of up to eight pictures,
// chosen from its own state and the keys below it. Presses go to the keyboard as listener
// calls; the button's own click handling is skipped. Message thread only.
class EightPositionsKeyboardKey : public ButtonControlled
{
public:
    // Throws for a discrete parameter.
    EightPositionsKeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                              int32_t paramId);

    int GetNote() const { return mNote; }
    int GetPosition() const { return mPosition; }
    void SetWhiteKeyBelowDown(bool down) { mWhiteBelowDown = down; }
    void SetBlackKeyBelowDown(bool down) { mBlackBelowDown = down; }
    bool IsWhiteKeyBelowDown() const { return mWhiteBelowDown; }
    bool IsBlackKeyBelowDown() const { return mBlackBelowDown; }

    void AddPositionPath(const std::string& path) { mPositionPaths.push_back(path); }
    const std::vector<std::string>& GetPositionPaths() const { return mPositionPaths; }
    // The stored path with "__SIZE__" expanded; "" (logged) past the stored paths.
    std::string GetKeyPositionImagePath(std::size_t index) const;
    // The position from the on state and the flags; true when it changed.
    bool UpdatePosition();
    // Loads the picture of the current position.
    void UpdateImage();
    const juce::Image& GetImage() const { return mImage; }

    // velocity / 127 on every bound parameter inside one edit gesture.
    void KeyClicked(int velocity);

    void PaintBackground(juce::Graphics& g) override;
    // The picture's pixel under the point, alpha 64 and more; before a picture is loaded, the
    // component colour's alpha.
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int mNote;
    int mPosition = 0;
    bool mWhiteBelowDown = false;
    bool mBlackBelowDown = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};
}
