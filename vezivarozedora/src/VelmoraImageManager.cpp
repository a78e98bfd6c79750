/*
 * Finds, decodes and caches the pictures of a GUI, addressed by keys that are paths and may hold
 * macros. Single images are loaded by ReloadImage and then read with GetImage, while strip frames
 * and SVG drawables are loaded on first request. Both raster paths meet in LoadImageFromFile,
 * which resolves the path, asks JUCE's shared image cache and decodes on a miss. The caches keep
 * the unexpanded key, so a new skin or size folder can expand it again and replace what was
 * loaded. Separate helpers check the letter case of paths and read picture dimensions without
 * decoding.
 */
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "basictools/xml_tools.h"

#include <png.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kChannel = "gui";

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// Does not follow links, so a symbolic link counts as existing even when its target is gone. The
// status call has to stay left of the error test, because it fills in the error.
bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Yields an empty string instead of throwing when the current folder cannot be read.
std::string WorkingFolder()
{
    std::error_code error;
    return fs::current_path(error).string();
}

// The extension with its dot, when the last dot follows the last separator.
size_t ExtensionStart(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot inside a folder name is no extension: "skins.v2/knob" yields its full length, so a
    // number is appended at the end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path.size();
    return dot;
}

// Puts the number before the extension: "img/knob.png" with 1 gives "img/knob1.png", and
// "skins.v2/knob" with 3 gives "skins.v2/knob3".
std::string NumberedFile(const std::string& path, uint32_t number)
{
    const size_t extension = ExtensionStart(path);
    return path.substr(0, extension) + std::to_string(number) + path.substr(extension);
}

bool HoldsMacro(const std::string& key)
{
    for (const char* macro : {VelmoraImageManager::kSkinMacro, VelmoraImageManager::kSizeMacro,
                              VelmoraImageManager::kSharedMacro})
    {
        if (key.find(macro) != std::string::npos)
            return true;
    }
    return false;
}

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Larger pictures are refused rather than allocated: no GUI picture comes near.
constexpr png_uint_32 kMaxPngSide = 16384;

// The content decides, not the extension. A file that cannot be opened or is shorter than eight
// bytes is not a PNG.
bool StartsAsPng(const juce::File& file)
{
    uint8_t head[8] = {};
    juce::FileInputStream in(file);
    return in.openedOk() && in.read(head, 8) == 8 && std::equal(std::begin(head), std::end(head), kPngSignature);
}

// PNG files are decoded here through libpng's simplified interface, which reports every
// error and warning by result: JUCE's reader, built against the system's libpng, crashes on
// the first warning (a truncated file, or a harmless colour-profile note).
juce::Image DecodePng(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {};
    // The simplified interface requires a zeroed structure with its version set before the first
    // call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data.getData(), data.getSize()) == 0)
        return {};
    if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide)
    {
        png_image_free(&png);
        return {};
    }
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it. With
    // four bytes per pixel and the side limit, the buffer is at most 16384 * 16384 * 4 bytes, or 1
    // GiB, which still fits 32-bit arithmetic.
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which is what the row offset in the copy loop
    // relies on.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&png);
        return {};
    }
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    // The image is created uncleared, because the loop below writes every pixel.
    juce::Image image(juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = row + x * 4;
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y));
            // The bytes arrive as blue, green, red, alpha, so they are passed in reverse. JUCE's
            // ARGB images hold premultiplied colour while libpng delivers straight alpha: 00 00 FF
            // 80, a half-transparent red, must end up with its red roughly halved.
            pixel->setARGB(p[3], p[2], p[1], p[0]);
            pixel->premultiply();
        }
    }
    return image;
}

// Reads up to four bytes, most significant first: 01 2C gives 1 * 256 + 44 = 300.
uint32_t BigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Tells whether a JPEG marker opens a segment that carries the picture's dimensions. C4 and CC lie
// in the same range but introduce tables, so they must not be accepted here.
bool IsStartOfFrame(uint8_t marker)
{
    switch (marker)
    {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC9:
    case 0xCA:
    case 0xCB:
        return true;
    default:
        return false;
    }
}
}

VelmoraImageManager::VelmoraImageManager() = default;

VelmoraImageManager::~VelmoraImageManager() = default;

void VelmoraImageManager::UpdateSharedFolder()
{
    Resources* resources = Resources::GetInstance();
    const std::string resourcesFolder = resources->GetResourcesFolder();
    const std::string candidates[] = {
        resourcesFolder + "../Shared",
        resources->GetProgramDataFolder() + "/Velmora/Shared",
    };
    // Used when neither candidate exists, so the macro still gets a value. The candidates are
    // tried in order and the first existing one wins.
    std::string shared = pathutils::GetParentFolder(resourcesFolder) + "/Shared";
    for (const std::string& candidate : candidates)
    {
        if (Exists(candidate))
        {
            shared = candidate;
            break;
        }
    }
    if (shared != mSharedFolder)
    {
        mSharedFolder = shared;
        // Only the macro changes here; pictures already loaded through it stay until something
        // reloads them.
        mMacros[kSharedMacro] = shared;
    }
}

void VelmoraImageManager::SetMacro(const char* macro, std::string& stored, const std::string& value)
{
    // The map is written even when the value equals the stored one, so the macro is registered in
    // any case. Only a real change pays for the reload, which must come after the map holds the
    // new value.
    mMacros[macro] = value;
    if (stored == value)
        return;
    stored = value;
    ReloadMacroImages();
}

void VelmoraImageManager::SetSkin(const std::string& skin)
{
    SetMacro(kSkinMacro, mSkin, skin);
}

void VelmoraImageManager::SetSizeFolder(const std::string& folder)
{
    SetMacro(kSizeMacro, mSizeFolder, folder);
}

std::string VelmoraImageManager::SubstituteMacros(const std::string& path) const
{
    return xml_tools::SubstituteConstants(path, mMacros);
}

// Gives an absolute path for a file that was found. A missing absolute path gives an empty string,
// while a missing relative one comes back substituted but otherwise unchanged, so callers must
// still check that the file exists.
std::string VelmoraImageManager::ResolvePath(const std::string& path) const
{
    const std::string substituted = SubstituteMacros(path);
    std::string result;
    std::string folder;
    if (Exists(substituted))
        result = substituted;
    else if (Resources::GetInstance()->FindFile(substituted, folder, true))
        result = folder + substituted;
    else
        return IsAbsolute(substituted) ? std::string() : substituted;
    return IsAbsolute(result) ? result : WorkingFolder() + "/" + result;
}

bool VelmoraImageManager::FindImageFile(const std::string& name, std::string& fullName, bool numbered,
                                        bool warnIfMissing)
{
    Resources* resources = Resources::GetInstance();
    const std::string substituted = SubstituteMacros(name);
    std::string folder;
    std::string file;
    // A numbered picture is recognised by its frame 1: for "knob.png" the search tries "knob1.png"
    // first and falls back to "knob.png" itself.
    if (numbered && resources->FindFile(NumberedFile(substituted, 1), folder, warnIfMissing))
        file = NumberedFile(substituted, 1);
    else if (resources->FindFile(substituted, folder, warnIfMissing))
        file = substituted;
    else
        return false;

    if (!IsAbsolute(folder + file))
        folder = WorkingFolder() + "/" + folder;
    // Built from the name as given, with its macros unexpanded and without the frame number, so
    // the result still works as a cache key. If "knob1.png" is found in "/a/", the caller gets
    // "/a/knob.png".
    fullName = folder + name;
    // The check needs the real file, so it takes the substituted and numbered name. It throws on a
    // case mismatch, after fullName has been set.
    if (mCaseCheck)
        CheckPathCaseOnce(folder + file);
    return true;
}

// Looks in the cache only and loads nothing; an unknown key gives a null image.
juce::Image VelmoraImageManager::GetImage(const std::string& key) const
{
    const auto found = mImages.find(key);
    return found != mImages.end() ? found->second : juce::Image();
}

void VelmoraImageManager::ReloadImage(const std::string& key)
{
    // In reload mode a key that is already cached is kept as it is; otherwise the file is loaded
    // again and replaces the entry.
    if (key.empty() || (mReloadMode && mImages.contains(key)))
        return;
    try
    {
        mImages.insert_or_assign(key, LoadImageFromFile(SubstituteMacros(key)));
    }
    catch (const std::exception&)
    {
        VELMORA_LOG(kChannel, CLog::kError, "image was not found : ", SubstituteMacros(key), "(", key, ")");
    }
}

// Reads no picture: it records the expanded base path and drops old frames, which
// GetImageFromStrip then loads one by one.
void VelmoraImageManager::ReloadImageStrip(const std::string& key)
{
    if (mReloadMode && mStrips.contains(key))
        return;
    const std::string basePath = SubstituteMacros(key);
    try
    {
        Strip& strip = mStrips[key];
        strip.mBasePath = basePath;
        strip.mFrames.clear();
    }
    catch (const std::exception&)
    {
        VELMORA_LOG(kChannel, CLog::kError, "image was not found : ", basePath, "(", key, ")");
    }
}

juce::Image VelmoraImageManager::GetImageFromStrip(const std::string& key, uint32_t frame)
{
    if (!mStrips.contains(key))
        ReloadImageStrip(key);
    const auto strip = mStrips.find(key);
    if (strip == mStrips.end())
        return {};
    if (const auto loaded = strip->second.mFrames.find(frame); loaded != strip->second.mFrames.end())
        return loaded->second;

    const std::string file = NumberedFile(strip->second.mBasePath, frame);
    const juce::Image image = LoadImageFromFile(file);
    // Only valid frames are cached, so a missing one is looked up and logged again at each
    // request.
    if (image.isValid())
    {
        strip->second.mFrames.emplace(frame, image);
        return image;
    }
    VELMORA_LOG(kChannel, CLog::kError, "image was not found : ", file, "(", key, ")");
    return {};
}

// Images handed out earlier survive, being reference counted, but pointers from GetDrawable dangle
// after this. Our own maps are cleared first so that JUCE's cache then sees those pictures as
// unused.
void VelmoraImageManager::ClearCache()
{
    mImages.clear();
    mStrips.clear();
    mDrawables.clear();
    juce::ImageCache::releaseUnusedImages();
}

void VelmoraImageManager::ReleaseUnusedImages()
{
    // Held by this cache and JUCE's only: nobody draws from a copy of it.
    const auto unused = [](const juce::Image& image) { return image.getReferenceCount() <= 2; };
    std::erase_if(mImages, [&](const auto& entry) { return unused(entry.second); });
    for (auto& [key, strip] : mStrips)
        std::erase_if(strip.mFrames, [&](const auto& frame) { return unused(frame.second); });
    // A strip without frames can go: the next request for it recreates the entry from its key.
    std::erase_if(mStrips, [](const auto& entry) { return entry.second.mFrames.empty(); });
    juce::ImageCache::releaseUnusedImages();
}

// The cache owns the drawable, and the pointer holds until ClearCache.
juce::Drawable* VelmoraImageManager::GetDrawable(const std::string& key)
{
    if (const auto found = mDrawables.find(key); found != mDrawables.end())
        return found->second.get();
    try
    {
        const std::string path = ResolvePath(key);
        if (path.empty())
            return nullptr;
        std::unique_ptr<juce::Drawable> drawable;
        const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(juce::File(path));
        if (svg != nullptr && svg->hasTagName("svg"))
            drawable = juce::Drawable::createFromSVG(*svg);
        if (drawable == nullptr)
            VELMORA_LOG(kChannel, CLog::kError, "[VelmoraImageManager] ", path, " is not a readable SVG file");
        juce::Drawable* result = drawable.get();
        // A file that is not a readable SVG is stored as null, so later calls return null without
        // parsing it again.
        mDrawables.insert_or_assign(key, std::move(drawable));
        return result;
    }
    catch (const std::exception&)
    {
        VELMORA_LOG(kChannel, CLog::kError, "drawable image was not found : ", key);
        return nullptr;
    }
}

juce::Image VelmoraImageManager::LoadImageFromFile(const std::string& path)
{
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, "[VelmoraImageManager] Load image from file ", path);
    const std::string resolved = ResolvePath(path);
    if (resolved.empty())
    {
        VELMORA_LOG(kChannel, CLog::kError, "[VelmoraImageManager] Image file not found: ", path);
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(resolved));
    juce::Image image;
    if (file.existsAsFile())
    {
        // The modification time is part of the cache key, so a file edited on disk is decoded
        // afresh instead of being served from JUCE's cache.
        const juce::int64 hash = file.hashCode64() + file.getLastModificationTime().toMilliseconds();
        image = juce::ImageCache::getFromHashCode(hash);
        if (!image.isValid())
        {
            image = StartsAsPng(file) ? DecodePng(file) : juce::ImageFileFormat::loadFrom(file);
            if (image.isValid())
                juce::ImageCache::addImageToCache(image, hash);
        }
    }
    // Adds up microseconds, cache lookups included but path resolution excluded. Relaxed order is
    // enough for a plain counter.
    mTotalLoadTime.fetch_add(static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()), std::memory_order_relaxed);
    if (!file.existsAsFile())
        VELMORA_LOG(kChannel, CLog::kError, "[VelmoraImageManager] Image file not found: ", resolved);
    else if (!image.isValid())
        VELMORA_LOG(kChannel, CLog::kError, "[VelmoraImageManager] Image file cannot be decoded (truncated or not an image): ",
                    resolved);
    return image;
}

// Refreshes keys holding any of the macros, not just the one that changed. Images are reloaded at
// once, while strips only get a new base path and load their frames on demand.
void VelmoraImageManager::ReloadMacroImages()
{
    for (auto& [key, image] : mImages)
    {
        if (HoldsMacro(key))
            image = LoadImageFromFile(SubstituteMacros(key));
    }
    for (auto& [key, strip] : mStrips)
    {
        if (HoldsMacro(key))
        {
            strip.mBasePath = SubstituteMacros(key);
            strip.mFrames.clear();
        }
    }
    juce::ImageCache::releaseUnusedImages();
}

// Walks the path one component at a time and compares each with the directory's real entries,
// which also catches wrong case where the file system ignores it. Throws at the first component
// that is missing or differs in case.
void VelmoraImageManager::CheckPathCase(const std::string& path)
{
    const fs::path given(path);
    fs::path onDisk = given.is_absolute() ? given.root_path() : fs::current_path();
    fs::path written = given.is_absolute() ? given.root_path() : fs::path();
    for (const fs::path& component : given.relative_path())
    {
        const std::string name = component.string();
        written /= component;
        if (name.empty() || name == "." || name == "..")
        {
            onDisk /= component;
            continue;
        }
        std::string match;
        bool exact = false;
        std::error_code error;
        for (fs::directory_iterator it(onDisk, error), end; !error && it != end; it.increment(error))
        {
            const std::string entry = it->path().filename().string();
            if (entry == name)
            {
                exact = true;
                break;
            }
            // A match that differs only in case is remembered but does not end the search, since
            // an exact entry may still follow in the same folder.
            if (match.empty() && Utf8ToJuce(entry).equalsIgnoreCase(Utf8ToJuce(name)))
                match = entry;
        }
        if (exact)
        {
            onDisk /= component;
            continue;
        }
        if (match.empty())
            VELMORA_THROW("Internal error: path doesn't exist: " + written.string());
        onDisk /= match;
        const std::string message = "Path " + written.string() + " doesn't have the right case: expected " + onDisk.string();
        VELMORA_LOG(kChannel, CLog::kError, message);
        VELMORA_THROW(message);
    }
}

void VelmoraImageManager::CheckPathCaseOnce(const std::string& path)
{
    if (!mCaseCheck || mCheckedPaths.contains(path))
        return;
    CheckPathCase(path);
    // Reached only when the check did not throw, so a wrong path is reported again next time.
    mCheckedPaths.insert(path);
}

void VelmoraImageManager::SetPathCaseCheck(bool on)
{
    mCaseCheck = on;
    // Forgetting the checked paths makes a later switch-on test them anew.
    if (!on)
        mCheckedPaths.clear();
}

// Reads dimensions from the header of a JPEG, GIF or PNG file. On false, width and height are left
// untouched; files under 24 bytes are refused.
bool VelmoraImageManager::ReadImageSize(const std::string& fileName, int& width, int& height)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 24)
        return false;
    std::array<uint8_t, 24> b{};
    if (!file.read(reinterpret_cast<char*>(b.data()), 24))
        return false;

    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
    {
        std::streamoff offset = 2;
        while (!IsStartOfFrame(b[3]))
        {
            // The offset points at a segment's marker, and the segment length counts its own two
            // bytes but not the marker's two. A first segment of length 16 moves it from 2 to 20.
            // It grows by at least two each round, so the size test ends the walk.
            offset += static_cast<std::streamoff>(BigEndian(&b[4], 2)) + 2;
            if (size < offset + 12)
                return false;
            file.seekg(offset);
            // Reading to index 2 puts the next marker where the first one was, so the same indexes
            // serve every segment: marker at 3, length at 4, height at 7, width at 9.
            if (!file.read(reinterpret_cast<char*>(&b[2]), 12) || b[2] != 0xFF)
                return false;
        }
        height = static_cast<int>(BigEndian(&b[7], 2));
        width = static_cast<int>(BigEndian(&b[9], 2));
        return true;
    }
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
    {
        // GIF stores its sizes low byte first: 40 01 is 64 + 256 = 320.
        width = b[6] | (b[7] << 8);
        height = b[8] | (b[9] << 8);
        return true;
    }
    if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), b.begin()) && b[12] == 'I' && b[13] == 'H' &&
        b[14] == 'D' && b[15] == 'R')
    {
        width = static_cast<int>(BigEndian(&b[16], 4));
        height = static_cast<int>(BigEndian(&b[20], 4));
        return true;
    }
    return false;
}

// Empty means null or fully transparent; one pixel with an alpha above zero ends the scan.
bool VelmoraImageManager::IsImageEmpty(const juce::Image& image)
{
    if (!image.isValid())
        return true;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
                return false;
        }
    }
    return true;
}
}
