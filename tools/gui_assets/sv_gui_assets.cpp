// Writes the editor's generated content from the theme and the size table:
//   images/<skin>/<folder>/kbd/*.png, mtx/*.png   keyboard keys and matrix cells, at 1x in "100%"
//   images/<skin>/<folder>/mix/pt*.png             the vector path's numbered points
//   images/<skin>/<folder>/pad/pad_144<k>.png      the vector pad's frames, one per handle place
//                                                  and 2x in "200%";
//   SoundStore/default.png                        the store's picture of a pack without one;
//   gui_xml/sv-palette-generated.xml              the theme's colours as colour constants;
//   gui_xml/sv-resolutions-generated.xml          the document's resolutions;
//   gui_xml/sv-gui-size-generated.part            the description's "GUI Size" parameter, the lines
//                                                  "Solvane V3.xml" holds between its markers.
// Everything is a function of the two input files: running it twice gives the same bytes.
#include "vezivarozedora/src/widgets/JoystickGeometry.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// One usable line of the size table. Rows reach the document writers only through ReadSizeTable,
// so by then both sides lie between 1 and 16384 and the name is unique in the table.
struct Resolution
{
    std::string mName;
    int mWidth = 0;
    int mHeight = 0;
    // Either "100%" or "200%", the two image folders main fills. A row of any size has to borrow
    // one of these two sets of images.
    std::string mFolder;
};

// The rows keep the order of the text file. Both the resolutions document and the "GUI Size" items
// are written in that order, so moving a line in the table moves the item in the parameter too.
struct SizeTable
{
    std::vector<Resolution> mRows;
    // Equal to the name of exactly one row once ReadSizeTable has returned; GuiSizeParameter
    // relies on that to find its index.
    std::string mDefault;
};

// Every fault in the input or the output ends here as a runtime_error, which main catches and
// prints. The type matters: ReadSizeTable has a handler for logic_error that must not swallow
// these messages.
[[noreturn]] void Fail(const std::string& text)
{
    throw std::runtime_error(text);
}

std::string ReadText(const fs::path& path)
{
    // Binary mode passes the bytes on unchanged, so a carriage return at the end of a line
    // survives. The size table is split on white space, which drops it again.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A resolution name is a number and one character ("80%"): the builder reads the scale from it.
bool IsResolutionName(const std::string& name)
{
    // At least one digit must stand before the closing character: "80%" passes, while "%" alone is
    // too short and "80" fails the last test because it ends in a digit.
    if (name.size() < 2)
        return false;
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    const char last = name.back();
    return last < '0' || last > '9';
}

// Reads the table line by line. A line holds nothing, a "default" entry of two words, or a row of
// four words. The first bad line stops the run with its file name and line number in the message,
// so no half-read table is returned.
SizeTable ReadSizeTable(const fs::path& path)
{
    SizeTable table;
    std::istringstream lines(ReadText(path));
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string where = path.filename().string() + ":" + std::to_string(number) + ": ";
        // Everything from "#" to the end of the line is a comment. The cut comes before the split
        // into words, so a row may carry a note behind it and a line holding just a note counts as
        // blank.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        if (words[0] == "default")
        {
            if (words.size() != 2)
                Fail(where + "\"default\" takes one resolution name");
            // The name is stored unchecked, since its row may come further down. If several
            // "default" lines are given, the last one wins.
            table.mDefault = words[1];
            continue;
        }
        if (words.size() != 4)
            Fail(where + "expected: name width height image-folder");
        Resolution row;
        row.mName = words[0];
        row.mFolder = words[3];
        if (!IsResolutionName(row.mName))
            Fail(where + "a resolution name is a number and one character: " + row.mName);
        try
        {
            std::size_t used = 0;
            row.mWidth = std::stoi(words[1], &used);
            // stoi stops quietly at the first character that is no digit, so "800px" would read as
            // 800. Comparing the count of characters used (3) with the word's length (5) refuses
            // it.
            if (used != words[1].size())
                Fail(where + "bad width " + words[1]);
            row.mHeight = std::stoi(words[2], &used);
            if (used != words[2].size())
                Fail(where + "bad height " + words[2]);
        }
        catch (const std::logic_error&)
        {
            // stoi reports text without a number and numbers too large for an int with exceptions
            // derived from logic_error. The "bad width" and "bad height" failures above are
            // runtime_errors, so they pass this handler with their own text.
            Fail(where + "bad size " + words[1] + " x " + words[2]);
        }
        // stoi accepts a sign, so "-800" gets this far and is refused here together with zero.
        if (row.mWidth <= 0 || row.mHeight <= 0 || row.mWidth > 16384 || row.mHeight > 16384)
            Fail(where + "size out of range");
        if (row.mFolder != "100%" && row.mFolder != "200%")
            Fail(where + "image folder must be 100% or 200%: " + row.mFolder);
        for (const Resolution& other : table.mRows)
            if (other.mName == row.mName)
                Fail(where + "listed twice: " + row.mName);
        table.mRows.push_back(row);
    }
    if (table.mRows.empty())
        Fail(path.string() + ": no resolution");
    bool listed = false;
    // This search waits until all rows are in, which lets the "default" line stand before or after
    // the row it names. A table with no "default" line fails here as well.
    for (const Resolution& row : table.mRows)
        listed = listed || row.mName == table.mDefault;
    if (!listed)
        Fail(path.string() + ": the default \"" + table.mDefault + "\" is not a listed resolution");
    return table;
}

// The checked theme. The skin and the colours are verified when it is read, but the drawing
// sections stay as raw JSON and are checked by Int, Size and Colour at the moment a drawing asks
// for them.
struct Theme
{
    std::string mSkin;
    std::map<std::string, juce::uint32> mColours; // sorted: the palette file's order
    juce::var mJson;

    // Takes a var so that it serves both fixed names such as "[C_BG]" and names the theme gives in
    // its drawing sections. A missing entry in a section turns into a name that is not in the map,
    // and so ends in the same failure.
    juce::Colour Colour(const juce::var& name) const
    {
        const auto found = mColours.find(name.toString().toStdString());
        if (found == mColours.end())
            Fail("theme: no colour " + name.toString().toStdString());
        return juce::Colour(found->second);
    }
    int Int(const juce::var& object, const char* key) const
    {
        const juce::var value = object[key];
        // A missing key gives a void value, which is none of these types, so absent entries and
        // numbers written as strings are both refused here.
        if (!value.isInt() && !value.isInt64() && !value.isDouble())
            Fail(std::string("theme: ") + key + " must be a number");
        // Fractions are cut off before the range check: 3.9 becomes 3, and 0.5 becomes 0 and is
        // refused. The result is therefore between 1 and 1024, before any multiplication by the
        // scale.
        const int n = static_cast<int>(value);
        if (n <= 0 || n > 1024)
            Fail(std::string("theme: ") + key + " out of range");
        return n;
    }
    std::pair<int, int> Size(const juce::var& object, const char* key) const
    {
        const juce::var value = object[key];
        if (!value.isArray() || value.size() != 2)
            Fail(std::string("theme: ") + key + " must be [width, height]");
        const int w = static_cast<int>(value[0]);
        const int h = static_cast<int>(value[1]);
        // The two elements are not tested for their type. Text without a number converts to 0,
        // which this range check turns away.
        if (w <= 0 || h <= 0 || w > 1024 || h > 1024)
            Fail(std::string("theme: ") + key + " out of range");
        return {w, h};
    }
};

// Names are written into documents as constants: the bracket form keeps them from nesting.
bool IsConstantName(const std::string& name)
{
    // Three characters are the brackets and one character between them, so "[]" is refused. The
    // narrow alphabet also means a name can go into an XML attribute without escaping, which
    // PaletteDocument relies on.
    if (name.size() < 3 || name.front() != '[' || name.back() != ']')
        return false;
    for (std::size_t i = 1; i + 1 < name.size(); ++i)
    {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

Theme ReadTheme(const fs::path& path)
{
    Theme theme;
    juce::var json;
    const juce::Result parsed = juce::JSON::parse(juce::String(ReadText(path)), json);
    if (parsed.failed())
        Fail(path.string() + ": " + parsed.getErrorMessage().toStdString());
    theme.mJson = json;
    theme.mSkin = json["skin"].toString().toStdString();
    // The skin becomes one folder level below "images". Without separators and dots it can neither
    // add levels nor point to a parent folder.
    if (theme.mSkin.empty() || theme.mSkin.find_first_of("/\\. ") != std::string::npos)
        Fail(path.string() + ": \"skin\" must be a plain folder name");
    juce::DynamicObject* colours = json["colours"].getDynamicObject();
    if (colours == nullptr)
        Fail(path.string() + ": no \"colours\" object");
    for (const auto& property : colours->getProperties())
    {
        const std::string name = property.name.toString().toStdString();
        const std::string value = property.value.toString().toStdString();
        if (!IsConstantName(name))
            Fail(path.string() + ": colour name must look like [C_NAME]: " + name);
        // Exactly eight hex digits always fit 32 bits, so the conversion below can neither throw
        // nor lose anything. The alpha digits must be written out even for an opaque colour.
        if (value.size() != 8 || value.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            Fail(path.string() + ": colour " + name + " must be 8 upper-case hex digits (AARRGGBB): " + value);
        const juce::uint32 argb = static_cast<juce::uint32>(std::stoul(value, nullptr, 16));
        // Pure red is what an unknown colour paints: it must stay recognisable as a fault.
        if ((argb & 0x00FFFFFFu) == 0x00FF0000u)
            Fail(path.string() + ": colour " + name + " is pure red, kept for errors");
        theme.mColours[name] = argb;
    }
    return theme;
}

// Written beside the target, then renamed over it, so a reader never sees half a file.
void WriteFile(const fs::path& path, const void* data, std::size_t size)
{
    fs::create_directories(path.parent_path());
    // The temporary file lies in the target's own folder, so the rename does not have to cross
    // from one volume to another.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Small writes may sit in the stream's buffer. Without the flush, a full disk could show
        // up only at closing, after the check below has already passed.
        out.flush();
        if (!out)
            Fail("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

void WriteText(const fs::path& path, const std::string& text)
{
    WriteFile(path, text.data(), text.size());
}

void WritePng(const fs::path& path, const juce::Image& image)
{
    // The image is encoded in memory first, so a failed encoding touches neither the target nor
    // its temporary file.
    juce::MemoryOutputStream out;
    if (!juce::PNGImageFormat().writeImageToStream(image, out))
        Fail("cannot encode " + path.string());
    WriteFile(path, out.getData(), out.getDataSize());
}

juce::Image NewImage(int w, int h)
{
    // The software renderer: the same pixels on every machine, no display needed.
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Draws one key in one state. All measures are multiples of the scale, so the "200%" image is the
// same design drawn again at twice the size, not a stretched picture.
juce::Image DrawKey(const Theme& theme, bool black, bool down, int scale)
{
    const juce::var& keyboard = theme.mJson["keyboard"];
    const auto [w, h] = theme.Size(keyboard, black ? "black" : "white");
    const float r = static_cast<float>(theme.Int(keyboard, "radius") * scale);
    juce::Image image = NewImage(w * scale, h * scale);
    juce::Graphics g(image);
    const float fw = static_cast<float>(w * scale);
    const float fh = static_cast<float>(h * scale);
    juce::Path body;
    // The shape starts one radius above the image, so its upper rounded corners are cut away and
    // the key's visible top is square. The sides and the bottom are half a unit inside, which
    // keeps the white key's one-unit outline whole: it covers 0 to 1 unit at the left edge.
    body.addRoundedRectangle(0.5f * scale, -r, fw - 1.0f * scale, fh + r - 0.5f * scale, r);
    const juce::Colour accent = theme.Colour(keyboard["pressed"]);
    if (black)
    {
        const juce::Colour base = theme.Colour("[C_KEY_BLACK]");
        const juce::Colour top = down ? accent.darker(0.6f) : base.brighter(0.25f);
        g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, down ? accent.darker(0.2f) : base, 0.0f, fh, false));
        g.fillPath(body);
        // The lit front edge of a key at rest.
        if (!down)
        {
            g.setColour(base.brighter(0.5f));
            g.fillRect(juce::Rectangle<float>(2.0f * scale, fh - 7.0f * scale, fw - 4.0f * scale, 3.0f * scale));
        }
    }
    else
    {
        const juce::Colour base = theme.Colour("[C_KEY_WHITE]");
        const juce::Colour bottom = down ? accent : base.darker(0.08f);
        g.setGradientFill(juce::ColourGradient(down ? base.darker(0.1f) : base, 0.0f, 0.0f, bottom, 0.0f, fh, false));
        g.fillPath(body);
        g.setColour(theme.Colour("[C_KEY_EDGE]"));
        g.strokePath(body, juce::PathStrokeType(1.0f * scale));
    }
    return image;
}

juce::Image DrawCell(const Theme& theme, bool on, int scale)
{
    const juce::var& cell = theme.mJson["matrixCell"];
    const int size = theme.Int(cell, "size") * scale;
    const float r = static_cast<float>(theme.Int(cell, "radius") * scale);
    juce::Image image = NewImage(size, size);
    juce::Graphics g(image);
    // The inset of 1.5 units less half of the one-unit outline leaves one clear unit on each side,
    // so neighbouring cells do not touch.
    const juce::Rectangle<float> area = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(size),
                                                               static_cast<float>(size))
                                            .reduced(1.5f * static_cast<float>(scale));
    g.setColour(theme.Colour(cell[on ? "on" : "off"]));
    g.fillRoundedRectangle(area, r);
    g.setColour(theme.Colour("[C_CARD_BORDER]").brighter(on ? 0.6f : 0.2f));
    g.drawRoundedRectangle(area, r, 1.0f * static_cast<float>(scale));
    return image;
}

// The store's picture for a pack that brings none: a card with a gradient between the two
// accents and three waves across it, square, 256 pixels.
juce::Image DrawDefaultPack(const Theme& theme)
{
    constexpr int kSize = 256;
    const float s = static_cast<float>(kSize);
    juce::Image image = NewImage(kSize, kSize);
    juce::Graphics g(image);
    const juce::Rectangle<float> area(0.0f, 0.0f, s, s);
    g.setGradientFill(juce::ColourGradient(theme.Colour("[C_ACC_B]").darker(0.55f), 0.0f, 0.0f,
                                           theme.Colour("[C_ACC_MOD]").darker(0.6f), s, s, false));
    g.fillRoundedRectangle(area, 18.0f);
    for (int wave = 0; wave < 3; ++wave)
    {
        juce::Path path;
        // The three waves are centred at 0.38, 0.50 and 0.62 of the height, which is about 97, 128
        // and 159 pixels. Their amplitudes shrink from 25.6 to 19.2 and 12.8 pixels, and each is
        // shorter, fainter and thinner than the one above.
        const float y0 = s * (0.38f + 0.12f * static_cast<float>(wave));
        const float amplitude = s * (0.10f - 0.025f * static_cast<float>(wave));
        for (int i = 0; i <= 64; ++i)
        {
            const float x = s * (0.12f + 0.76f * static_cast<float>(i) / 64.0f);
            // Over 64 steps of 0.2 the angle grows by 12.8 radians, about two full periods. Adding
            // the wave's index shifts each curve by one radian so they do not run in parallel.
            const float y = y0 + amplitude * std::sin(static_cast<float>(i) * 0.2f + static_cast<float>(wave));
            if (i == 0)
                path.startNewSubPath(x, y);
            else
                path.lineTo(x, y);
        }
        g.setColour(theme.Colour("[C_TEXT]").withAlpha(0.85f - 0.25f * static_cast<float>(wave)));
        g.strokePath(path, juce::PathStrokeType(5.0f - static_cast<float>(wave), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
    return image;
}

// Frame k of the rotated vector pad: the diamond the pad's X and Y reach, lines along both axes,
// and the handle at the centre of the frame's cell. The cell is the one the widget shows for a
// position (JoystickGeometry::FrameOf), so a frame's handle sits where the pointer put it.
juce::Image DrawPadFrame(const Theme& theme, int frame, int frames, int scale)
{
    using Velmora::VeziVarozedOra::JoystickGeometry;
    const juce::var& pad = theme.mJson["vectorPad"];
    const int size = theme.Int(pad, "size") * scale;
    const float s = static_cast<float>(size);
    juce::Image image = NewImage(size, size);
    juce::Graphics g(image);
    // The number of cells along one side of the square grid. The widget's own function supplies
    // it, so the frame numbering here and the widget's choice of frame rest on the same grid.
    const int n = JoystickGeometry::Side(frames);
    // A pad position (x, y) in the frame's pixels: the widget's rotation, y not turned over.
    const auto place = [s](float x, float y) {
        float turnedX = 0.0f;
        float turnedY = 0.0f;
        JoystickGeometry::Turn(x, y, turnedX, turnedY);
        return juce::Point<float>(turnedX * s, turnedY * s);
    };
    juce::Path diamond;
    diamond.startNewSubPath(place(0.0f, 0.0f));
    diamond.lineTo(place(1.0f, 0.0f));
    diamond.lineTo(place(1.0f, 1.0f));
    diamond.lineTo(place(0.0f, 1.0f));
    diamond.closeSubPath();
    g.setColour(theme.Colour(pad["fill"]));
    g.fillPath(diamond);
    g.setColour(theme.Colour("[C_CARD_BORDER]").brighter(0.35f));
    const float thin = static_cast<float>(scale);
    // Lines at 0.25, 0.5 and 0.75 of each axis. They are drawn over the fill and before the
    // outline, so the outline covers their ends.
    for (int i = 1; i < 4; ++i)
    {
        const float f = static_cast<float>(i) / 4.0f;
        g.drawLine(juce::Line<float>(place(f, 0.0f), place(f, 1.0f)), thin);
        g.drawLine(juce::Line<float>(place(0.0f, f), place(1.0f, f)), thin);
    }
    g.strokePath(diamond, juce::PathStrokeType(1.5f * thin));
    // The handle: the centre of the frame's cell in the turned square.
    const int column = (frame - 1) % n;
    const int row = (frame - 1) / n;
    const float hx = (static_cast<float>(column) + 0.5f) / static_cast<float>(n) * s;
    const float hy = (static_cast<float>(row) + 0.5f) / static_cast<float>(n) * s;
    const juce::Colour accent = theme.Colour(pad["handle"]);
    const float r = static_cast<float>(theme.Int(pad, "handle-radius") * scale);
    g.setColour(accent.withAlpha(0.25f));
    // The faint halo has twice the handle's radius and has to come first, or it would tint the
    // handle and its rim.
    g.fillEllipse(hx - 2.0f * r, hy - 2.0f * r, 4.0f * r, 4.0f * r);
    g.setColour(accent);
    g.fillEllipse(hx - r, hy - r, 2.0f * r, 2.0f * r);
    g.setColour(theme.Colour("[C_BG]"));
    g.drawEllipse(hx - r, hy - r, 2.0f * r, 2.0f * r, thin);
    return image;
}

// One point of the vector path, numbered from 0 as its parameters are: a disc in the accent, lit
// with a white ring while held.
juce::Image DrawPathPoint(const Theme& theme, int number, bool held, int scale)
{
    const juce::var& point = theme.mJson["pathPoint"];
    const int size = theme.Int(point, "size") * scale;
    juce::Image image = NewImage(size, size);
    juce::Graphics g(image);
    const float k = static_cast<float>(scale);
    const juce::Rectangle<float> area =
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size)).reduced(1.0f * k);
    const juce::Colour accent = theme.Colour(point["colour"]);
    g.setColour(held ? accent.brighter(0.4f) : accent.darker(0.3f));
    g.fillEllipse(area);
    g.setColour(held ? juce::Colours::white : theme.Colour("[C_CARD]"));
    g.drawEllipse(area, (held ? 1.5f : 1.0f) * k);
    g.setColour(theme.Colour("[C_BG]"));
    g.setFont(juce::Font(11.0f * k, juce::Font::bold));
    g.drawText(juce::String(number), area, juce::Justification::centred, false);
    return image;
}

std::string Hex(juce::uint32 argb)
{
    char text[16];
    // Padding to eight digits keeps a low alpha visible: 0x0A141E28 does not shrink to seven
    // digits. Ten characters and the terminator fit the buffer.
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(argb));
    return text;
}

std::string PaletteDocument(const Theme& theme)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Generated by tools/gui_assets from resources/gui/theme.json: edit the theme. -->\n"
                      "<rootnode>\n  <constants>\n";
    // The map is sorted by name, so reordering colours in the theme does not change this document.
    for (const auto& [name, argb] : theme.mColours)
        xml += "    <color name=\"" + name + "\" value=\"" + Hex(argb) + "\"/>\n";
    return xml + "  </constants>\n</rootnode>\n";
}

std::string ResolutionsDocument(const SizeTable& table)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Generated by tools/gui_assets from resources/gui/resolutions.txt: edit the table. -->\n"
                      "<rootnode>\n  <resolutions>\n";
    for (const Resolution& row : table.mRows)
        xml += "    <resolution name=\"" + row.mName + "\" w=\"" + std::to_string(row.mWidth) + "\" h=\"" +
               std::to_string(row.mHeight) + "\" path=\"" + row.mFolder + "\"/>\n";
    return xml + "  </resolutions>\n</rootnode>\n";
}

// The description's "GUI Size" parameter as the lines the description holds between its
// "generated" markers; the resolutions test checks that they are there as written here.
std::string GuiSizeParameter(const SizeTable& table)
{
    std::size_t defaultIndex = 0;
    // Duplicate names were refused on reading, so one row matches. The index counts from 0: a
    // default on the third row gives default_item="2", which is right only while the items below
    // are written in the same order.
    for (std::size_t i = 0; i < table.mRows.size(); ++i)
        if (table.mRows[i].mName == table.mDefault)
            defaultIndex = i;
    std::string xml = "    <param name=\"GUI Size\" display_name=\"GUI Size\" default_item=\"" +
                      std::to_string(defaultIndex) +
                      "\" savedinpreffile=\"1\" savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\"\n"
                      "           ignoreonload=\"1\" historyignorefromUI=\"1\" transmittedtoprocessor=\"0\">\n";
    for (const Resolution& row : table.mRows)
        xml += "      <item text=\"" + row.mName + "\"/>\n";
    return xml + "    </param>\n";
}

int Usage()
{
    std::cerr << "usage: sv_gui_assets --theme theme.json --resolutions resolutions.txt --out FOLDER\n"
                 "Writes the editor's generated images and documents into FOLDER.\n";
    // 2 stands for a wrong command line, 1 for a run that failed and 0 for success, so a calling
    // script can tell them apart.
    return 2;
}
}

int main(int argc, char** argv)
{
    fs::path themePath;
    fs::path tablePath;
    fs::path out;
    // Options come in pairs, in any order, and a repeated option takes its last value. The loop
    // stops before an option that has no value behind it.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--theme")
            themePath = argv[i + 1];
        else if (option == "--resolutions")
            tablePath = argv[i + 1];
        else if (option == "--out")
            out = argv[i + 1];
        else
            return Usage();
    }
    // With complete pairs argc is odd, counting the program's name, so an even argc means a
    // leftover word. The empty paths catch options that were not given at all.
    if (argc % 2 != 1 || themePath.empty() || tablePath.empty() || out.empty())
        return Usage();

    try
    {
        // Both inputs are read before anything is written, so a bad table or palette leaves the
        // output folder untouched. A fault in a drawing section shows up later, when files drawn
        // before it are already in place.
        const Theme theme = ReadTheme(themePath);
        const SizeTable table = ReadSizeTable(tablePath);
        int images = 0;
        // Each folder gets 4 keys, 2 cells, 10 path points and 144 pad frames, 160 images in all.
        // With the single pack picture the count printed at the end is 321.
        for (const auto& [folder, scale] : {std::pair<std::string, int>{"100%", 1}, {"200%", 2}})
        {
            const fs::path base = out / "images" / theme.mSkin / folder;
            for (const bool black : {false, true})
                for (const bool down : {false, true})
                {
                    WritePng(base / "kbd" / (std::string(black ? "black" : "white") + (down ? "_down" : "_up") + ".png"),
                             DrawKey(theme, black, down, scale));
                    ++images;
                }
            for (const bool on : {true, false})
            {
                WritePng(base / "mtx" / (on ? "cellOn.png" : "cellOff.png"), DrawCell(theme, on, scale));
                ++images;
            }
            // The mixer shows "<i>Off" while point i is held and "<i>On" otherwise.
            for (int i = 0; i < 5; ++i)
                for (const bool held : {true, false})
                {
                    WritePng(base / "mix" / ("pt" + std::to_string(i) + (held ? "Off.png" : "On.png")),
                             DrawPathPoint(theme, i, held, scale));
                    ++images;
                }
            // The pad's frames: a 12 by 12 grid of handle places, as "pad_144.png" names.
            constexpr int kPadFrames = 144;
            for (int k = 1; k <= kPadFrames; ++k)
            {
                // The frame number follows the count directly and without padding: frame 1 is
                // "pad_1441.png" and frame 144 is "pad_144144.png".
                WritePng(base / "pad" / ("pad_" + std::to_string(kPadFrames) + std::to_string(k) + ".png"),
                         DrawPadFrame(theme, k, kPadFrames, scale));
                ++images;
            }
        }
        WritePng(out / "SoundStore" / "default.png", DrawDefaultPack(theme));
        ++images;
        WriteText(out / "gui_xml" / "sv-palette-generated.xml", PaletteDocument(theme));
        WriteText(out / "gui_xml" / "sv-resolutions-generated.xml", ResolutionsDocument(table));
        WriteText(out / "gui_xml" / "sv-gui-size-generated.part", GuiSizeParameter(table));
        std::cout << "sv_gui_assets: " << images << " images, 3 documents into " << out.string() << "\n";
    }
    catch (const std::exception& error)
    {
        // Errors from the file system and the standard library derive from std::exception as well,
        // so they end here with the tool's name in front. Files already renamed into place stay
        // there.
        std::cerr << "sv_gui_assets: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
