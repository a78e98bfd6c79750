#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Velmora::VeziVarozedOra
{
// The process-wide cache of every picture the editor draws: bitmaps (PNG, JPEG, GIF), strips
// (one numbered file per frame) and SVG drawables, asked for by the path the GUI XML gives.
// Paths may hold the macros "__SKIN__", "__SIZE__" and "__SHARED__"; keys keep them
// unexpanded, so a skin or size change reloads exactly the pictures that depend on it.
//
// A picture that is missing, truncated or not a picture is logged on "gui" and gives the null
// image (an SVG key that reads as no SVG: a null drawable, cached); callers draw nothing.
// Message thread only, apart from creation. Lives until the GUI layer shuts down (GuiLayer).
class VelmoraImageManager : public CSingleton<VelmoraImageManager>
{
public:
    static constexpr const char* kSkinMacro = "__SKIN__";
    static constexpr const char* kSizeMacro = "__SIZE__";
    static constexpr const char* kSharedMacro = "__SHARED__";

    ~VelmoraImageManager() override;

    // "__SHARED__": the first existing of <resources>../Shared, <program data>/Velmora/Shared,
    // else <parent of resources>/Shared.
    void UpdateSharedFolder();
    // Set "__SKIN__" / "__SIZE__"; a changed value reloads every picture whose key holds a macro.
    void SetSkin(const std::string& skin);
    void SetSizeFolder(const std::string& folder);
    const std::string& GetSkin() const { return mSkin; }
    const std::string& GetSizeFolder() const { return mSizeFolder; }
    const std::string& GetSharedFolder() const { return mSharedFolder; }

    // The path with the macros replaced.
    std::string SubstituteMacros(const std::string& path) const;
    // The full file path of a picture path: as given when it exists, else found through the
    // resource search list; a relative path found nowhere comes back as it is (macros
    // expanded), an absolute one that does not exist as "".
    std::string ResolvePath(const std::string& path) const;
    // Finds a picture's file (for a numbered one, its first frame "<stem>1<ext>" first).
    // fullName is the folder followed by name as given (macros kept), usable as a key.
    bool FindImageFile(const std::string& name, std::string& fullName, bool numbered, bool warnIfMissing);

    // The cached image of a key, or the null image; never loads.
    juce::Image GetImage(const std::string& key) const;
    // Loads the key's image and stores it; a file that cannot be loaded stores the null image, so
    // callers that find it null try again at their next draw.
    void ReloadImage(const std::string& key);
    // Creates or resets the strip record of a key; its frames load on demand.
    void ReloadImageStrip(const std::string& key);
    // Frame n of a strip is "<stem><n><ext>" beside the key's file. A frame that cannot be
    // loaded gives the null image, is not stored, and is tried again next time.
    juce::Image GetImageFromStrip(const std::string& key, uint32_t frame);
    // The SVG drawable of a key, cached; a file that is no SVG (or cannot be read) caches null
    // and is not read again. A path that resolves to nothing gives null without caching.
    juce::Drawable* GetDrawable(const std::string& key);

    // While a GUI is rebuilt with its pictures kept, a key already cached stays as it is instead
    // of being read again (ReloadImage, ReloadImageStrip).
    void SetReloadMode(bool on) { mReloadMode = on; }
    bool IsReloadMode() const { return mReloadMode; }
    // Forgets every picture, so the next draw reads the files again (a rebuilt GUI shows what
    // changed on disk); JUCE's cache lets go of what nobody holds.
    void ClearCache();
    // Forgets the pictures and strip frames nothing outside the caches holds (a closed view's),
    // then JUCE's cache lets go of them. A picture still drawn is read again at its next draw.
    void ReleaseUnusedImages();

    // One file through JUCE's image cache; the null image (and a log line saying why) when the
    // file is missing or cannot be decoded.
    juce::Image LoadImageFromFile(const std::string& path);

    // Letter-case check of a path against the disk: a missing component or one whose case
    // differs throws CException (the latter also logged).
    void CheckPathCase(const std::string& path);
    // CheckPathCase once per path, and only while the check is on.
    void CheckPathCaseOnce(const std::string& path);
    void SetPathCaseCheck(bool on);
    bool IsPathCaseCheckOn() const { return mCaseCheck; }

    // Pixel size from the file header (PNG, JPEG, GIF) without decoding; false when unknown.
    static bool ReadImageSize(const std::string& fileName, int& width, int& height);
    // True when no pixel has a non-zero alpha; a null image is empty.
    static bool IsImageEmpty(const juce::Image& image);

    // Microseconds spent loading files since creation.
    // Read by the OpenGL thread's start-up report while the message thread loads.
    int32_t GetTotalLoadTime() const { return mTotalLoadTime.load(std::memory_order_relaxed); }

protected:
    VelmoraImageManager();

private:
    friend class CSingleton<VelmoraImageManager>;

    struct Strip
    {
        std::string mBasePath;
        std::map<uint32_t, juce::Image> mFrames;
    };

    void SetMacro(const char* macro, std::string& stored, const std::string& value);
    void ReloadMacroImages();

    std::atomic<int32_t> mTotalLoadTime{0};
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    std::unordered_map<std::string, juce::Image> mImages;
    std::unordered_map<std::string, Strip> mStrips;
    std::string mSkin;
    std::string mSizeFolder;
    std::string mSharedFolder;
    std::map<std::string, std::string> mMacros;
    bool mCaseCheck = false;
    bool mReloadMode = false;
    std::unordered_set<std::string> mCheckedPaths;
};
}
