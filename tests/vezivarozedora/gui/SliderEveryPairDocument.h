#pragma once

// What the document with every slider view and type (tests/fixtures/gui/SliderEveryPair_gui.xml)
// needs around it: its image strip in a folder of the resources search path, and the parameters
// its sliders bind, each of the kind its features ask for. Shared by its test and its benchmark.
#include "ParamControllerFakes.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace SolvaneTest
{
// An image strip is one file per frame, <name>1.png on, each a colour of its own: twelve, as
// many as the glyph view reads (digits, minus, blank); the strip view reads four.
inline void WriteSliderStrip(const std::filesystem::path& folder, const std::string& name)
{
    for (int frame = 1; frame <= 12; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        image.clear(image.getBounds(), juce::Colour::fromHSV(0.08f * static_cast<float>(frame), 0.8f, 0.9f, 1.0f));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(image, png);
        std::ofstream out(folder / (name + std::to_string(frame) + ".png"), std::ios::binary);
        out.write(static_cast<const char*>(png.getData()), static_cast<std::streamsize>(png.getDataSize()));
    }
}

// Copies the document into the folder (the builder writes its record of used components beside
// it), writes the strip there and puts the folder first on the resources search path. Returns
// the copy's path.
inline std::filesystem::path PrepareSliderEveryPairDocument(const std::filesystem::path& folder)
{
    WriteSliderStrip(folder, "SliderEveryPair_strip");
    Velmora::Resources::GetInstance()->AddNewResourcesPath(folder.string() + "/");
    Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
    const std::filesystem::path document = folder / "SliderEveryPair_gui.xml";
    std::filesystem::copy_file(std::filesystem::path(SOLVANE_FIXTURES_DIR) / "gui" / "SliderEveryPair_gui.xml", document,
                               std::filesystem::copy_options::overwrite_existing);
    return document;
}

// 7 drawn, 9 secondary, 11 modulation amount, 13 switch, 15 upper limit, 17 highlighted region
// (0.2 to 0.6), 19 pressed, 21 a stepped parameter with value names for the glyph view.
inline void AddSliderEveryPairParameters(FakeGenerator& generator)
{
    generator.mParams[7] = FakeParam(0.6f, 0, 0.5, "Main");
    generator.mParams[9] = FakeParam(0.3f, 0, 0.5, "Secondary");
    generator.mParams[11] = FakeParam(0.7f, 0, 0.5, "Amount");
    generator.mParams[13] = FakeParam(0.0f, 0, 0.0, "Switch");
    generator.mParams[15] = FakeParam(0.8f, 0, 0.5, "Upper");
    generator.mParams[19] = FakeParam(0.0f, 0, 0.0, "Pressed");
    FakeParam& stepped = generator.mParams[21];
    stepped = FakeParam(2.0f / 3.0f, 4, 0.0, "Transpose");
    stepped.mValueNames = {"0", "-7", "12", "18"};
    FakeParam& region = generator.mParams[17];
    region.mDataParam = true;
    region.mDataSize = 8;
    const float ends[2] = {0.2f, 0.6f};
    region.mData.resize(8);
    std::memcpy(region.mData.data(), ends, 8);
}
}
