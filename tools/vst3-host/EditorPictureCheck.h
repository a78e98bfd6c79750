#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// What a picture of the editor must not show: one colour all over (nothing drawn), an area of
// pure red (what an unknown colour name paints) or the builder's error screen (the black box
// of "Unexpected error on gui loading"). Used on the pictures vst3-host takes of the editor
// window and on the ones gui-doc-check paints of a document.
class EditorPictureCheck
{
public:
    // One line per fault found; none for a sound picture.
    static std::vector<std::string> Problems(const juce::Image& picture);
};
