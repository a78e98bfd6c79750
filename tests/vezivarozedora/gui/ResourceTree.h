#pragma once

#include "basictools/Resources.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>

namespace SolvaneTest
{
// A temporary resources folder that heads the resource search list for the scope, with
// helpers that write generated pictures into it.
class ResourceTree
{
public:
    ResourceTree()
    {
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(mRoot.Path().string());
    }
    ~ResourceTree() { Velmora::Resources::DestroyInstance(); }
    ResourceTree(const ResourceTree&) = delete;
    ResourceTree& operator=(const ResourceTree&) = delete;

    // The root, ending with "/".
    std::string Root() const { return mRoot.Path().string() + "/"; }
    std::filesystem::path operator/(const std::string& relative) const { return mRoot / relative; }

    // A picture of one colour, as PNG or JPEG after the file's extension.
    std::filesystem::path WriteImage(const std::string& relative, int width, int height, juce::Colour colour) const
    {
        juce::Image image(juce::Image::ARGB, width, height, false);
        image.clear(image.getBounds(), colour);
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        juce::MemoryOutputStream out;
        if (path.extension() == ".jpg")
        {
            juce::JPEGImageFormat jpeg;
            jpeg.writeImageToStream(image, out);
        }
        else
        {
            juce::PNGImageFormat png;
            png.writeImageToStream(image, out);
        }
        Write(relative, std::string(static_cast<const char*>(out.getData()), out.getDataSize()));
        return path;
    }

    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, bytes);
        return path;
    }

private:
    TempDir mRoot;
};
}
