/*
 * Checks the decoder against a table of good and broken texts, and the encoder against short known
 * answers and long round trips. Each table row gives the return value and the bytes left in the
 * buffer, because a failed decode still hands back what it had read up to the fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/Base64.h"

namespace
{
struct DecodeCase
{
    const char* label;
    const char* text;
    bool ok;
    std::vector<unsigned char> bytes; // what is kept, also when decoding stops
};

const DecodeCase kDecodeCases[] = {
    {"empty", "", true, {}},
    {"one group", "TWFu", true, {'M', 'a', 'n'}},
    {"two padded", "TWE=", true, {'M', 'a'}},
    {"one padded", "TQ==", true, {'M'}},
    {"high bytes", "AAECA/8=", true, {0x00, 0x01, 0x02, 0x03, 0xff}},
    {"plus and slash", "+/+/", true, {0xfb, 0xff, 0xbf}},
    {"bad character keeps whole groups", "TWFuTW*u", false, {'M', 'a', 'n', 'M'}},
    {"blank is not in the alphabet", "TWFu TWFu", false, {'M', 'a', 'n'}},
    {"padding in first place", "TWFu=WFu", false, {'M', 'a', 'n'}},
    {"padding in second place", "TWFuT===", false, {'M', 'a', 'n'}},
    {"character after padding", "TQ==TWFu", false, {'M'}},
    {"character inside padding", "TQ=u", false, {'M'}},
    {"group cut short", "TWFuTWE", false, {'M', 'a', 'n', 'M', 'a'}},
    {"lone character", "TWFuT", false, {'M', 'a', 'n'}},
};
}

TEST(Base64, DecodeTable)
{
    for (const DecodeCase& row : kDecodeCases)
    {
        // The buffer starts with three stray bytes, so a row passes when Decode replaces old
        // content instead of appending to it, even for the empty text.
        std::vector<unsigned char> bytes{9, 9, 9};
        EXPECT_EQ(base64::Decode(row.text, bytes), row.ok) << row.label;
        EXPECT_EQ(bytes, row.bytes) << row.label;
    }
}

TEST(Base64, EncodePadsAndRoundTripsEveryLength)
{
    EXPECT_EQ(base64::Encode(nullptr, 0), "");
    EXPECT_EQ(base64::Encode("M", 1), "TQ==");
    EXPECT_EQ(base64::Encode("Ma", 2), "TWE=");
    EXPECT_EQ(base64::Encode("Man", 3), "TWFu");

    // Every byte value, at every length modulo three.
    std::vector<unsigned char> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(255 - i));
    // These lengths leave remainders 2, 0 and 1 when divided by three, which covers each form of
    // padding.
    for (std::size_t length : {254u, 255u, 256u})
    {
        const std::string text = base64::Encode(all.data(), length);
        // Each started group of three bytes costs four characters: 254 and 255 bytes both give
        // 340, 256 gives 344.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        std::vector<unsigned char> back;
        ASSERT_TRUE(base64::Decode(text, back)) << length;
        EXPECT_EQ(back, std::vector<unsigned char>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length)));
    }
}
