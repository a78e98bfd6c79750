#pragma once

#include "basictools/CSingleton.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <unordered_map>

namespace Velmora::VeziVarozedOra
{
// The GUI's font cache, one per process. A name is a typeface installed on the system (or one
// of JUCE's "<Sans-Serif>", "<Serif>", "<Monospaced>") or the file name of a font shipped in
// the resources' "fonts/" folder, loaded once. Message thread only, apart from creation.
// Lives until the GUI layer shuts down (GuiLayer).
class VFont : public CSingleton<VFont>
{
public:
    ~VFont() override;

    // The font of that name, height 14. A file missing from fonts/ throws CException "Font
    // <name> not existing on folder fonts/", one that cannot be opened "Failed to open file
    // <path>"; data that is no font is logged on "gui" and gives JUCE's default font. Neither
    // is cached: the next request tries again.
    juce::Font GetFont(const std::string& name);
    // GetFont for code that draws: what GetFont throws is logged on "gui" and gives JUCE's
    // default font, as an exception must not leave a paint routine.
    juce::Font GetFontOrDefault(const std::string& name);
    // Reads "fonts/<name>" from the resources. A missing file throws CException
    // "Font <name> not existing on folder fonts/", an unreadable one "Failed to open file
    // <path>"; data that is no font gives a null typeface.
    juce::Typeface::Ptr LoadFont(const std::string& name);

    // Typeface name of a cached font to the name it was first asked for.
    const std::unordered_map<std::string, std::string>& GetRequestedNames() const { return mRequestedNames; }
    const juce::StringArray& GetSystemTypefaces() const { return mSystemTypefaces; }

protected:
    VFont();

private:
    friend class CSingleton<VFont>;

    std::map<std::string, juce::Font> mFonts;
    juce::StringArray mSystemTypefaces;
    std::unordered_map<std::string, std::string> mRequestedNames;
};
}
