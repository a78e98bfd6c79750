#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kFontLogChannel = "gui";
constexpr const char* kFontsFolder = "fonts/";

// Whether FreeType reads the data as a font with a character map. JUCE builds a typeface from
// any data and dereferences the missing face of data that is no font, so check first.
bool IsReadableFont(const std::vector<char>& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool readable = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                             static_cast<FT_Long>(data.size()), 0, &face) == 0 &&
                          face->num_charmaps > 0;
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return readable;
}
}

VFont::VFont()
{
    mSystemTypefaces = juce::Font::findAllTypefaceNames();
    mSystemTypefaces.sort(false);
    mSystemTypefaces.add("<Sans-Serif>");
    mSystemTypefaces.add("<Serif>");
    mSystemTypefaces.add("<Monospaced>");
}

VFont::~VFont() = default;

juce::Font VFont::GetFont(const std::string& name)
{
    if (const auto cached = mFonts.find(name); cached != mFonts.end())
        return cached->second;

    juce::Font font;
    const juce::String typefaceName = Utf8ToJuce(name);
    if (!mSystemTypefaces.contains(typefaceName))
    {
        CLog::GetInstance()->Log(kFontLogChannel, CLog::kInfo, "Font ", name, " not available on the system");
        // A file missing from fonts/ or one that cannot be opened throws to the caller: a GUI
        // document naming it fails its build.
        const juce::Typeface::Ptr typeface = LoadFont(name);
        if (typeface == nullptr)
        {
            VELMORA_LOG(kFontLogChannel, CLog::kError, "Font ", name, " could not be loaded.");
            return {};
        }
        font = juce::Font(typeface);
    }
    else
    {
        font.setTypefaceName(typefaceName);
    }

    mRequestedNames.try_emplace(font.getTypefaceName().toStdString(), name);
    return mFonts.insert_or_assign(name, font).first->second;
}

juce::Font VFont::GetFontOrDefault(const std::string& name)
{
    try
    {
        return GetFont(name);
    }
    catch (const CException& e)
    {
        VELMORA_LOG(kFontLogChannel, CLog::kError, e.what());
        return {};
    }
}

juce::Typeface::Ptr VFont::LoadFont(const std::string& name)
{
    const std::string relative = kFontsFolder + name;
    std::string folder;
    if (!Resources::GetInstance()->FindFile(relative, folder, false))
        VELMORA_THROW("Font " + name + " not existing on folder fonts/");
    const std::string path = folder + relative;
    VelmoraImageManager::GetInstance()->CheckPathCaseOnce(path);

    std::ifstream file(path, std::ios::binary);
    if (!file)
        VELMORA_THROW("Failed to open file " + path);
    const std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    if (!IsReadableFont(data))
        return nullptr;
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data.data(), data.size());
    // FreeType gives a typeface without a family when the data is no font.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;
    return typeface;
}
}
