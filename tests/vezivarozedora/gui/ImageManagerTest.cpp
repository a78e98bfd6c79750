#include "vezivarozedora/src/VelmoraImageManager.h"

#include "ResourceTree.h"
#include "basictools/CException.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LogCapture;
using SolvaneTest::ResourceTree;

namespace
{
class ImageManagerTest : public testing::Test
{
protected:
    ImageManagerTest() { VelmoraImageManager::DestroyInstance(); }
    ~ImageManagerTest() override { VelmoraImageManager::DestroyInstance(); }

    VelmoraImageManager& Manager() { return *VelmoraImageManager::GetInstance(); }

    ResourceTree mTree;
};

const juce::Colour kDark(0xFF202020u);
const juce::Colour kLight(0xFFE0E0E0u);

juce::Colour CentreOf(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
}

TEST_F(ImageManagerTest, SkinChangeReloadsOnlyMacroKeys)
{
    mTree.WriteImage("images/dark/knob.png", 4, 3, kDark);
    mTree.WriteImage("images/light/knob.png", 5, 2, kLight);
    mTree.WriteImage("images/plain.png", 2, 2, juce::Colours::green);
    VelmoraImageManager& manager = Manager();
    manager.SetSkin("dark");

    const std::string knob = "images/__SKIN__/knob.png";
    EXPECT_FALSE(manager.GetImage(knob).isValid());
    manager.ReloadImage(knob);
    manager.ReloadImage("images/plain.png");
    EXPECT_EQ(manager.GetImage(knob).getWidth(), 4);
    EXPECT_EQ(CentreOf(manager.GetImage(knob)), kDark);
    const juce::Image plain = manager.GetImage("images/plain.png");

    manager.SetSkin("light");
    EXPECT_EQ(manager.GetImage(knob).getWidth(), 5);
    EXPECT_EQ(CentreOf(manager.GetImage(knob)), kLight);
    EXPECT_EQ(manager.GetImage("images/plain.png"), plain);

    // The same skin again: nothing reloads, even with its folder gone.
    std::filesystem::remove_all(mTree / "images/light");
    manager.SetSkin("light");
    EXPECT_EQ(manager.GetImage(knob).getWidth(), 5);
}

TEST_F(ImageManagerTest, SizeAndSharedMacrosExpandInPaths)
{
    mTree.WriteImage("100%/bar.png", 6, 6, kDark);
    VelmoraImageManager& manager = Manager();
    manager.SetSizeFolder("100%");
    EXPECT_EQ(manager.SubstituteMacros("__SIZE__/bar.png"), "100%/bar.png");
    EXPECT_EQ(manager.ResolvePath("__SIZE__/bar.png"), mTree.Root() + "100%/bar.png");

    // No Shared folder exists: the parent of the resources folder is taken unchecked.
    manager.UpdateSharedFolder();
    EXPECT_EQ(manager.GetSharedFolder(), (mTree / "").parent_path().parent_path().string() + "/Shared");
    std::filesystem::create_directories(mTree / "../Shared");
    manager.UpdateSharedFolder();
    EXPECT_EQ(manager.GetSharedFolder(), mTree.Root() + "../Shared");
    EXPECT_EQ(manager.SubstituteMacros("__SHARED__/x.png"), mTree.Root() + "../Shared/x.png");
    std::filesystem::remove_all(mTree / "../Shared");
}

TEST_F(ImageManagerTest, PathsResolveThroughTheSearchList)
{
    mTree.WriteImage("images/found.png", 2, 2, kDark);
    VelmoraImageManager& manager = Manager();
    EXPECT_EQ(manager.ResolvePath("images/found.png"), mTree.Root() + "images/found.png");
    EXPECT_EQ(manager.ResolvePath("images/nowhere.png"), "images/nowhere.png");
    EXPECT_EQ(manager.ResolvePath("/no/such/folder/x.png"), "");
    EXPECT_EQ(manager.ResolvePath(mTree.Root() + "images/found.png"), mTree.Root() + "images/found.png");
}

TEST_F(ImageManagerTest, StripFramesLoadOnDemand)
{
    for (int frame = 1; frame <= 3; ++frame)
        mTree.WriteImage("strip/knob" + std::to_string(frame) + ".png", frame, 1, kDark);
    LogCapture log;
    VelmoraImageManager& manager = Manager();
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 3).getWidth(), 3);
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 1);

    // A missing frame is drawn as the placeholder and tried again each time.
    EXPECT_TRUE(manager.IsPlaceholder(manager.GetImageFromStrip("strip/knob.png", 7)));
    EXPECT_TRUE(manager.IsPlaceholder(manager.GetImageFromStrip("strip/knob.png", 7)));
    EXPECT_EQ(log.Count("gui", CLog::kError, "image was not found : strip/knob7.png(strip/knob.png)"), 2);

    // A numbered lookup finds the first frame though the plain name does not exist.
    std::string fullName;
    EXPECT_TRUE(manager.FindImageFile("strip/knob.png", fullName, true, false));
    EXPECT_EQ(fullName, mTree.Root() + "strip/knob.png");
    EXPECT_FALSE(manager.FindImageFile("strip/knob.png", fullName, false, false));
}

// A closed view's pictures go: what nothing else holds is forgotten, pictures and strip frames
// alike, and read from the disk at their next draw; a picture still drawn stays as it is.
TEST_F(ImageManagerTest, UnusedPicturesAndStripFramesAreLetGo)
{
    mTree.WriteImage("images/gone.png", 2, 2, kDark);
    mTree.WriteImage("images/drawn.png", 3, 3, kDark);
    for (int frame = 1; frame <= 2; ++frame)
        mTree.WriteImage("strip/knob" + std::to_string(frame) + ".png", frame, 1, kDark);
    VelmoraImageManager& manager = Manager();
    manager.ReloadImage("images/gone.png");
    manager.ReloadImage("images/drawn.png");
    const juce::Image drawn = manager.GetImage("images/drawn.png");
    ASSERT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 1);
    const juce::Image drawnFrame = manager.GetImageFromStrip("strip/knob.png", 2);
    ASSERT_EQ(drawnFrame.getWidth(), 2);

    // The files change on the disk; only what was let go is read again.
    mTree.WriteImage("strip/knob1.png", 5, 1, kLight);
    mTree.WriteImage("strip/knob2.png", 6, 1, kLight);
    manager.ReleaseUnusedImages();

    EXPECT_FALSE(manager.GetImage("images/gone.png").isValid());
    EXPECT_EQ(manager.GetImage("images/drawn.png"), drawn);
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 5) << "an unused frame is read again";
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 2), drawnFrame) << "a drawn frame stays";
}

TEST_F(ImageManagerTest, SvgDrawablesAreCached)
{
    mTree.Write("vector/icon.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                   R"(<rect x="1" y="1" width="8" height="8" fill="#36C2BE"/></svg>)");
    mTree.Write("vector/page.svg", "<html><body/></html>");
    VelmoraImageManager& manager = Manager();

    juce::Drawable* icon = manager.GetDrawable("vector/icon.svg");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(dynamic_cast<juce::DrawableImage*>(icon), nullptr);
    EXPECT_EQ(icon->getDrawableBounds().getWidth(), 8.0f);
    EXPECT_EQ(manager.GetDrawable("vector/icon.svg"), icon);

    // Not an SVG: cached once as the placeholder, never read again.
    LogCapture log;
    juce::Drawable* page = manager.GetDrawable("vector/page.svg");
    ASSERT_NE(page, nullptr);
    auto* image = dynamic_cast<juce::DrawableImage*>(page);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(manager.IsPlaceholder(image->getImage()));
    std::filesystem::remove(mTree / "vector/page.svg");
    EXPECT_EQ(manager.GetDrawable("vector/page.svg"), page);
    EXPECT_EQ(log.Count("gui", CLog::kError, "is not a readable SVG file"), 1);

    EXPECT_EQ(manager.GetDrawable("/no/such.svg"), nullptr);
}

TEST_F(ImageManagerTest, BrokenPictureFilesBecomeAVisiblePlaceholder)
{
    const std::filesystem::path good = mTree.WriteImage("images/good.png", 8, 8, kDark);
    const std::filesystem::path goodJpeg = mTree.WriteImage("images/good.jpg", 8, 8, kDark);
    const std::string png = SolvaneTest::ReadBytes(good);
    const std::string jpeg = SolvaneTest::ReadBytes(goodJpeg);
    struct Case
    {
        const char* file;
        std::string bytes;
        bool present;
    };
    const Case cases[] = {
        {"images/empty.png", "", true},
        {"images/text.png", "this is not a picture\n", true},
        {"images/truncated.png", png.substr(0, 40), true},
        {"images/truncated.jpg", jpeg.substr(0, 30), true},
        {"images/renamed.gif", "GIF89a\x01", true},
        {"images/missing.png", "", false},
    };
    LogCapture log;
    VelmoraImageManager& manager = Manager();
    for (const Case& c : cases)
    {
        if (c.present)
            mTree.Write(c.file, c.bytes);
        manager.ReloadImage(c.file);
        const juce::Image image = manager.GetImage(c.file);
        EXPECT_TRUE(manager.IsPlaceholder(image)) << c.file;
        EXPECT_FALSE(VelmoraImageManager::IsImageEmpty(image)) << c.file;
        const std::string logged = c.present ? "Image file cannot be decoded (truncated or not an image): " + mTree.Root() + c.file
                                             : std::string("Image file not found: ") + c.file;
        EXPECT_EQ(log.Count("gui", CLog::kError, logged), 1) << c.file;
    }
    manager.ReloadImage("images/good.png");
    EXPECT_FALSE(manager.IsPlaceholder(manager.GetImage("images/good.png")));
}

TEST_F(ImageManagerTest, HeaderSizes)
{
    mTree.WriteImage("size/wide.png", 300, 200, kDark);
    mTree.WriteImage("size/photo.jpg", 33, 17, kDark);
    // A progressive frame (C2) after an APP0 segment, and a C5 segment that is skipped.
    const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    const std::string sof2 = std::string("\xFF\xC2\x00\x11\x08\x01\x2C\x02\x58\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
    const std::string sof5 = std::string("\xFF\xC5\x00\x11\x08\x00\x10\x00\x20\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
    const std::string soi("\xFF\xD8", 2);
    mTree.Write("size/progressive.jpg", soi + app0 + sof2 + std::string(16, '\0'));
    mTree.Write("size/c5.jpg", soi + sof5 + std::string("\xFF\xC0\x00\x11\x08\x00\x07\x00\x09", 9) + std::string(16, '\0'));
    mTree.Write("size/only-c5.jpg", soi + app0 + sof5);
    mTree.Write("size/anim.gif", std::string("GIF89a\x40\x01\xF0\x00", 10) + std::string(20, '\0'));
    mTree.Write("size/short.png", std::string("\x89PNG\r\n\x1a\n", 8));
    mTree.Write("size/text.png", std::string(40, 'x'));

    struct Case
    {
        const char* file;
        bool known;
        int width;
        int height;
    };
    const Case cases[] = {
        {"size/wide.png", true, 300, 200},    {"size/photo.jpg", true, 33, 17}, {"size/progressive.jpg", true, 600, 300},
        {"size/c5.jpg", true, 9, 7},          {"size/only-c5.jpg", false, 0, 0}, {"size/anim.gif", true, 320, 240},
        {"size/short.png", false, 0, 0},      {"size/text.png", false, 0, 0},   {"size/absent.png", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int width = 0;
        int height = 0;
        EXPECT_EQ(VelmoraImageManager::ReadImageSize((mTree / c.file).string(), width, height), c.known) << c.file;
        if (c.known)
        {
            EXPECT_EQ(width, c.width) << c.file;
            EXPECT_EQ(height, c.height) << c.file;
        }
    }
}

TEST_F(ImageManagerTest, PathCaseIsCheckedAgainstTheDisk)
{
    mTree.WriteImage("Images/Knob.png", 2, 2, kDark);
    VelmoraImageManager& manager = Manager();
    EXPECT_NO_THROW(manager.CheckPathCase(mTree.Root() + "Images/Knob.png"));

    LogCapture log;
    try
    {
        manager.CheckPathCase(mTree.Root() + "images/Knob.png");
        ADD_FAILURE() << "case difference accepted";
    }
    catch (const Velmora::CException& e)
    {
        const std::string expected = "Path " + mTree.Root() + "images doesn't have the right case: expected " +
                                     mTree.Root() + "Images";
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        EXPECT_EQ(log.Count("gui", CLog::kError, expected), 1);
    }
    try
    {
        manager.CheckPathCase(mTree.Root() + "Images/Fader.png");
        ADD_FAILURE() << "missing file accepted";
    }
    catch (const Velmora::CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Internal error: path doesn't exist: " + mTree.Root() + "Images/Fader.png", 0),
                  0u);
    }

    // Once: only while the check is on, and each path once.
    EXPECT_NO_THROW(manager.CheckPathCaseOnce(mTree.Root() + "images/knob.png"));
    manager.SetPathCaseCheck(true);
    EXPECT_THROW(manager.CheckPathCaseOnce(mTree.Root() + "images/knob.png"), Velmora::CException);
    manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png");
    std::filesystem::remove(mTree / "Images/Knob.png");
    EXPECT_NO_THROW(manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png"));
    manager.SetPathCaseCheck(false);
    manager.SetPathCaseCheck(true);
    EXPECT_THROW(manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png"), Velmora::CException);
}

TEST_F(ImageManagerTest, EmptyImagesHaveNoVisiblePixel)
{
    juce::Image clear(juce::Image::ARGB, 4, 4, true);
    EXPECT_TRUE(VelmoraImageManager::IsImageEmpty(clear));
    clear.setPixelAt(3, 3, juce::Colour(0x01000000u));
    EXPECT_FALSE(VelmoraImageManager::IsImageEmpty(clear));
    EXPECT_TRUE(VelmoraImageManager::IsImageEmpty(juce::Image()));
}
