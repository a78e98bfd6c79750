/*
 * Drives the one shared VelmoraImageManager with picture files written to a resource tree on disk.
 * A test writes files, asks for them by key and judges the answer by width, colour, shared pixel
 * data or logged errors; where files differ in width, the width tells which one was read. GetImage
 * only returns what ReloadImage or a skin change has loaded, so a test reloads a key first, while
 * GetImageFromStrip and GetDrawable read on demand. The fixture drops the manager around each
 * test, so cached pictures, skin and folders do not leak from one test into the next.
 */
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
    // Runs after mTree is built, since members are constructed before the constructor body. The
    // manager is then created by the first Manager() call of the test, with the tree already in
    // place.
    ImageManagerTest() { VelmoraImageManager::DestroyInstance(); }
    // The body runs before mTree is destroyed, so the manager goes while its files still exist.
    ~ImageManagerTest() override { VelmoraImageManager::DestroyInstance(); }

    // GetInstance() is asked each time rather than stored, so no pointer outlives a
    // DestroyInstance(). The reference is good until the fixture's destructor.
    VelmoraImageManager& Manager() { return *VelmoraImageManager::GetInstance(); }

    ResourceTree mTree;
};

const juce::Colour kDark(0xFF202020u);
const juce::Colour kLight(0xFFE0E0E0u);

// Integer division picks the pixel: both a 4 x 3 and a 5 x 2 image give (2, 1).
juce::Colour CentreOf(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
}

TEST_F(ImageManagerTest, SkinChangeReloadsOnlyMacroKeys)
{
    // The same picture has another size in each skin, so a width of 4 or 5 names the skin folder
    // it came from.
    mTree.WriteImage("images/dark/knob.png", 4, 3, kDark);
    mTree.WriteImage("images/light/knob.png", 5, 2, kLight);
    mTree.WriteImage("images/plain.png", 2, 2, juce::Colours::green);
    VelmoraImageManager& manager = Manager();
    manager.SetSkin("dark");

    const std::string knob = "images/__SKIN__/knob.png";
    // Setting a skin loads nothing by itself: the key is not known until ReloadImage has been
    // called for it.
    EXPECT_FALSE(manager.GetImage(knob).isValid());
    manager.ReloadImage(knob);
    manager.ReloadImage("images/plain.png");
    EXPECT_EQ(manager.GetImage(knob).getWidth(), 4);
    EXPECT_EQ(CentreOf(manager.GetImage(knob)), kDark);
    const juce::Image plain = manager.GetImage("images/plain.png");

    manager.SetSkin("light");
    // No ReloadImage here: SetSkin itself has read the macro key again, under the same unexpanded
    // name.
    EXPECT_EQ(manager.GetImage(knob).getWidth(), 5);
    EXPECT_EQ(CentreOf(manager.GetImage(knob)), kLight);
    // juce::Image equality compares the shared pixel data, not the pixels, so this holds only if
    // the plain picture was not read a second time.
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
    // Substitution only rewrites the text and leaves the path relative; ResolvePath also looks for
    // the file and puts the root in front.
    EXPECT_EQ(manager.SubstituteMacros("__SIZE__/bar.png"), "100%/bar.png");
    EXPECT_EQ(manager.ResolvePath("__SIZE__/bar.png"), mTree.Root() + "100%/bar.png");

    // No Shared folder exists: the parent of the resources folder is taken unchecked.
    manager.UpdateSharedFolder();
    // The path ends with a separator, so the first parent_path() only strips that and the second
    // goes up one folder: /a/b/ becomes /a/b, then /a.
    EXPECT_EQ(manager.GetSharedFolder(), (mTree / "").parent_path().parent_path().string() + "/Shared");
    std::filesystem::create_directories(mTree / "../Shared");
    manager.UpdateSharedFolder();
    // Once the folder exists it is found from the root, and the ".." stays in the path as written.
    // The strings are compared exactly, so a normalised path would fail here.
    EXPECT_EQ(manager.GetSharedFolder(), mTree.Root() + "../Shared");
    EXPECT_EQ(manager.SubstituteMacros("__SHARED__/x.png"), mTree.Root() + "../Shared/x.png");
    // This folder stands beside the resources folder, not inside it, and left behind it would
    // change the first UpdateSharedFolder() result of a later run that uses the same parent.
    std::filesystem::remove_all(mTree / "../Shared");
}

TEST_F(ImageManagerTest, PathsResolveThroughTheSearchList)
{
    mTree.WriteImage("images/found.png", 2, 2, kDark);
    VelmoraImageManager& manager = Manager();
    EXPECT_EQ(manager.ResolvePath("images/found.png"), mTree.Root() + "images/found.png");
    // A relative path that is not found comes back unchanged, whereas a missing absolute one gives
    // an empty string. Callers cannot take a non-empty result as proof that the file exists.
    EXPECT_EQ(manager.ResolvePath("images/nowhere.png"), "images/nowhere.png");
    EXPECT_EQ(manager.ResolvePath("/no/such/folder/x.png"), "");
    EXPECT_EQ(manager.ResolvePath(mTree.Root() + "images/found.png"), mTree.Root() + "images/found.png");
}

TEST_F(ImageManagerTest, StripFramesLoadOnDemand)
{
    // Frames count from 1, and each is as wide as its number, so the width shows which frame was
    // returned.
    for (int frame = 1; frame <= 3; ++frame)
        mTree.WriteImage("strip/knob" + std::to_string(frame) + ".png", frame, 1, kDark);
    LogCapture log;
    VelmoraImageManager& manager = Manager();
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 3).getWidth(), 3);
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 1);

    // A missing frame gives the null image, is not stored, and is tried again each time.
    EXPECT_TRUE(manager.GetImageFromStrip("strip/knob.png", 7).isNull());
    EXPECT_TRUE(manager.GetImageFromStrip("strip/knob.png", 7).isNull());
    // The message names the frame file first and then the strip key. Two failed lookups must give
    // two lines; a stored failure would have given one.
    EXPECT_EQ(log.Count("gui", CLog::kError, "image was not found : strip/knob7.png(strip/knob.png)"), 2);
    mTree.WriteImage("strip/knob7.png", 7, 1, kDark);
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 7).getWidth(), 7);

    // A numbered lookup finds the first frame though the plain name does not exist.
    std::string fullName;
    EXPECT_TRUE(manager.FindImageFile("strip/knob.png", fullName, true, false));
    // The name handed back is the unnumbered one, though only knob1.png and its numbered
    // neighbours are on the disk. It says where the strip is and cannot be opened as a file.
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
    // This copy shares the manager's pixel data and so counts as a holder; it must stay in scope
    // until the checks after ReleaseUnusedImages().
    const juce::Image drawn = manager.GetImage("images/drawn.png");
    // The returned image is a temporary that dies with this statement, which leaves frame 1 held
    // by the manager alone.
    ASSERT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 1);
    const juce::Image drawnFrame = manager.GetImageFromStrip("strip/knob.png", 2);
    ASSERT_EQ(drawnFrame.getWidth(), 2);

    // The files change on the disk; only what was let go is read again.
    mTree.WriteImage("strip/knob1.png", 5, 1, kLight);
    mTree.WriteImage("strip/knob2.png", 6, 1, kLight);
    manager.ReleaseUnusedImages();

    // A released plain key is not read again by GetImage, unlike the strip frame below; it needs a
    // new ReloadImage.
    EXPECT_FALSE(manager.GetImage("images/gone.png").isValid());
    EXPECT_EQ(manager.GetImage("images/drawn.png"), drawn);
    EXPECT_EQ(manager.GetImageFromStrip("strip/knob.png", 1).getWidth(), 5) << "an unused frame is read again";
    // Had frame 2 been read again, it would be 6 wide and have other pixel data.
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
    // The SVG must stay a vector drawable and not be turned into a bitmap one. The bounds are
    // those of the 8 wide rectangle, not of the 10 wide canvas.
    EXPECT_EQ(dynamic_cast<juce::DrawableImage*>(icon), nullptr);
    EXPECT_EQ(icon->getDrawableBounds().getWidth(), 8.0f);
    // The same pointer comes back on each call, so the drawable belongs to the manager and a
    // caller must not delete it.
    EXPECT_EQ(manager.GetDrawable("vector/icon.svg"), icon);

    // An absolute path that does not exist gives null and is not cached: once the file is
    // there, it is read.
    const std::string later = (mTree / "vector/later.svg").string();
    EXPECT_EQ(manager.GetDrawable(later), nullptr);
    mTree.Write("vector/later.svg", SolvaneTest::ReadBytes(mTree / "vector/icon.svg"));
    EXPECT_NE(manager.GetDrawable(later), nullptr);
}

// A picture that cannot be had gives the null image, nothing drawn in its place; asked as a
// drawable it caches null and is not read again, even once a good file replaces it. An image key
// is retried by its callers: the good file is then loaded.
TEST_F(ImageManagerTest, UnloadablePicturesGiveTheNullImageAndACachedNullDrawable)
{
    const std::string png = SolvaneTest::ReadBytes(mTree.WriteImage("images/good.png", 8, 8, kDark));
    const std::string jpeg = SolvaneTest::ReadBytes(mTree.WriteImage("images/good.jpg", 8, 8, kDark));
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                            R"(<rect width="10" height="10" fill="#36C2BE"/></svg>)";
    // How a case is put on the disk: nothing written, a folder made under the file's name, or the
    // given bytes.
    enum class Kind
    {
        Missing,
        Folder,
        Bytes
    };
    struct Case
    {
        const char* why;
        const char* file;
        Kind kind;
        std::string bytes;
    };
    // The PNG cut at 40 bytes keeps its 8 byte signature and 25 byte IHDR chunk and ends inside
    // the next chunk, so it is recognised as PNG and fails only while decoding.
    const Case cases[] = {
        {"missing file", "pictures/missing.png", Kind::Missing, ""},
        {"a folder where the file should be", "pictures/folder.png", Kind::Folder, ""},
        {"empty file", "pictures/empty.png", Kind::Bytes, ""},
        {"not a picture", "pictures/text.png", Kind::Bytes, "this is not a picture\n"},
        {"truncated PNG", "pictures/truncated.png", Kind::Bytes, png.substr(0, 40)},
        {"truncated JPEG", "pictures/truncated.jpg", Kind::Bytes, jpeg.substr(0, 30)},
        {"an HTML page asked as a drawable", "pictures/page.svg", Kind::Bytes, "<html><body/></html>"},
        {"a missing file asked as a drawable", "pictures/missing.svg", Kind::Missing, ""},
    };
    LogCapture log;
    VelmoraImageManager& manager = Manager();
    for (const Case& c : cases)
    {
        if (c.kind == Kind::Folder)
            std::filesystem::create_directories(mTree / c.file);
        else if (c.kind == Kind::Bytes)
            mTree.Write(c.file, c.bytes);

        manager.ReloadImage(c.file);
        EXPECT_TRUE(manager.GetImage(c.file).isNull()) << c.why;
        // A missing relative path stays relative; what exists resolves to the tree.
        const std::string logged = c.kind == Kind::Bytes   ? "Image file cannot be decoded (truncated or not an image): " +
                                                                 mTree.Root() + c.file
                                   : c.kind == Kind::Folder ? "Image file not found: " + mTree.Root() + c.file
                                                            : std::string("Image file not found: ") + c.file;
        // Each case has its own file name, so one log serves them all. The count is taken before
        // the strip and drawable lookups, and GetImage must not have added a second line.
        EXPECT_EQ(log.Count("gui", CLog::kError, logged), 1) << c.why;
        EXPECT_TRUE(manager.GetImageFromStrip(c.file, 2).isNull()) << c.why;
        // This call puts the null drawable in the cache, which the check after the file is
        // replaced relies on.
        EXPECT_EQ(manager.GetDrawable(c.file), nullptr) << c.why;

        // A good file now stands where the broken one was.
        std::filesystem::remove_all(mTree / c.file);
        // The .jpg case also receives PNG bytes and must still load 8 wide, so the content decides
        // the format, not the extension.
        mTree.Write(c.file, std::string(c.file).ends_with(".svg") ? svg : png);
        EXPECT_EQ(manager.GetDrawable(c.file), nullptr) << c.why << ": the null drawable is cached";
        // SVG files are left out because ReloadImage makes bitmaps, and JUCE's image decoders do
        // not read SVG.
        if (!std::string(c.file).ends_with(".svg"))
        {
            manager.ReloadImage(c.file);
            EXPECT_EQ(manager.GetImage(c.file).getWidth(), 8) << c.why << ": the image is read again";
        }
    }
}

TEST_F(ImageManagerTest, HeaderSizes)
{
    mTree.WriteImage("size/wide.png", 300, 200, kDark);
    mTree.WriteImage("size/photo.jpg", 33, 17, kDark);
    // A progressive frame (C2) after an APP0 segment, and a C5 segment that is skipped.
    const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // The explicit lengths are needed: these bytes contain zeros, at which a string built from a
    // plain literal would end.
    const std::string sof2 = std::string("\xFF\xC2\x00\x11\x08\x01\x2C\x02\x58\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
    const std::string sof5 = std::string("\xFF\xC5\x00\x11\x08\x00\x10\x00\x20\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
    const std::string soi("\xFF\xD8", 2);
    mTree.Write("size/progressive.jpg", soi + app0 + sof2 + std::string(16, '\0'));
    mTree.Write("size/c5.jpg", soi + sof5 + std::string("\xFF\xC0\x00\x11\x08\x00\x07\x00\x09", 9) + std::string(16, '\0'));
    mTree.Write("size/only-c5.jpg", soi + app0 + sof5);
    mTree.Write("size/anim.gif", std::string("GIF89a\x40\x01\xF0\x00", 10) + std::string(20, '\0'));
    // A signature with nothing after it holds no size, so the answer must be false, not a size of
    // 0.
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
        // A static call with a full path: no manager, macro or search list takes part. The two
        // sizes are compared only when the read succeeds.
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
        // rfind with position 0 is a "starts with" test, so the exception may carry more text
        // after the message. The message stops at the first folder whose case differs, not at the
        // file.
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
    // A path that fails is reported by exception here, although the same call passed while the
    // check was off.
    EXPECT_THROW(manager.CheckPathCaseOnce(mTree.Root() + "images/knob.png"), Velmora::CException);
    manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png");
    std::filesystem::remove(mTree / "Images/Knob.png");
    // The path passed once and is remembered, so the disk is not looked at again even though the
    // file is gone.
    EXPECT_NO_THROW(manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png"));
    manager.SetPathCaseCheck(false);
    // Switching the check off and on forgets the remembered paths, so the removed file is now
    // noticed.
    manager.SetPathCaseCheck(true);
    EXPECT_THROW(manager.CheckPathCaseOnce(mTree.Root() + "Images/Knob.png"), Velmora::CException);
}

TEST_F(ImageManagerTest, EmptyImagesHaveNoVisiblePixel)
{
    juce::Image clear(juce::Image::ARGB, 4, 4, true);
    EXPECT_TRUE(VelmoraImageManager::IsImageEmpty(clear));
    // An alpha of 1 out of 255 already counts as visible, and (3, 3) is the last pixel of the 4 x
    // 4 image, so the whole image must be searched.
    clear.setPixelAt(3, 3, juce::Colour(0x01000000u));
    EXPECT_FALSE(VelmoraImageManager::IsImageEmpty(clear));
    EXPECT_TRUE(VelmoraImageManager::IsImageEmpty(juce::Image()));
}
