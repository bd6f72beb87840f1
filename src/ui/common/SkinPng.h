#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace veskskin
{
/** Decodes an 8-bit RGBA PNG of our own embedded art straight into the image
    it returns, a row at a time: the same premultiplied pixels the framework's
    PNG reader gives, without its whole-picture staging buffer and cleared
    picture (the section sheets are up to 23 MB each decoded, and every panel
    opened after the last one closed decodes them again). The stream's Adler
    checksum is not verified: the bytes are part of the program. A null image
    for any other kind of PNG (palette, grey, 16-bit, interlaced) or one that
    does not decode, so the caller can hand it to the framework's reader. */
juce::Image decodeEmbeddedPng (const void* data, size_t size);
} // namespace veskskin
