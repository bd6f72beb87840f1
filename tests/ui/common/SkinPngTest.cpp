// The art's own PNG decoder against the framework's reader: the same pixels
// for every picture the program carries, and nothing for what it does not
// read (the caller then falls back to the framework's reader).
#include "ui/common/SkinPng.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** Whether two pictures have the same size, format and bytes. */
::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b)
{
    // Checked first, because the row comparison below takes its height, width and pixel stride
    // from the first picture alone.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return ::testing::AssertionFailure() << "size or format differs";
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    // Compares row by row and only the bytes of real pixels, since a line in memory may be longer
    // than its pixels and the padding has no defined content.
    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (pa.width * pa.pixelStride)) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// Encodes a picture with the framework's writer, which leaves out the alpha channel for an RGB
// image; the test of unread formats relies on that.
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (SkinPng, EveryEmbeddedPictureDecodesToTheFrameworkReadersPixels)
{
    int pictures = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        // The resource list can hold other kinds of data, so only names with the PNG ending are
        // decoded.
        if (! name.endsWith ("_png"))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        const auto ours = veskskin::decodeEmbeddedPng (data, (size_t) size);
        ASSERT_TRUE (ours.isValid()) << name << ": the art is 8-bit RGBA";
        EXPECT_TRUE (samePixels (ours, juce::ImageFileFormat::loadFrom (data, (size_t) size))) << name;
        ++pictures;
    }
    // Without a lower bound the test would pass even if the loop had found no picture at all.
    EXPECT_GE (pictures, 40);
}

TEST (SkinPng, WhatItDoesNotReadGivesNoPicture)
{
    // JUCE keeps ARGB pixels multiplied by their alpha, so partly transparent colours also compare
    // the rounding of that step.
    juce::Image gradient (juce::Image::ARGB, 37, 23, true);
    {
        juce::Graphics g (gradient);
        g.setGradientFill ({ juce::Colours::red.withAlpha (0.3f), 0, 0, juce::Colours::blue, 37, 23, false });
        g.fillAll();
    }
    const auto whole = pngOf (gradient);
    ASSERT_TRUE (samePixels (veskskin::decodeEmbeddedPng (whole.getData(), whole.getSize()),
                             juce::ImageFileFormat::loadFrom (whole.getData(), whole.getSize())))
        << "a picture with partly transparent pixels, as the framework writes it";

    const auto opaque = pngOf (juce::Image (juce::Image::RGB, 8, 8, true));
    EXPECT_FALSE (veskskin::decodeEmbeddedPng (opaque.getData(), opaque.getSize()).isValid()) << "RGB without alpha";
    // The cuts leave nothing, part of the 8-byte signature, part of the header chunk, half the
    // data, and a file lacking its 12-byte end chunk and one byte more.
    for (const size_t cut : { (size_t) 0, (size_t) 7, (size_t) 30, whole.getSize() / 2, whole.getSize() - 13 })
        EXPECT_FALSE (veskskin::decodeEmbeddedPng (whole.getData(), cut).isValid()) << "cut at " << cut;
    // The signature is correct but no valid chunk follows, so the refusal has to come from the
    // chunk reading.
    const char garbage[] = "\x89PNG\r\n\x1a\n not a picture at all";
    EXPECT_FALSE (veskskin::decodeEmbeddedPng (garbage, sizeof (garbage)).isValid());
}
