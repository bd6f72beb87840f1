#include "ui/common/SkinPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace veskskin
{
namespace
{
struct Reader
{
    const unsigned char* data;
    size_t size, at = 0;
    std::jmp_buf failed;
};

void readBytes (png_structp png, png_bytep out, png_size_t count)
{
    auto& reader = *static_cast<Reader*> (png_get_io_ptr (png));
    if (count > reader.size - reader.at)
        png_error (png, "truncated");
    std::memcpy (out, reader.data + reader.at, count);
    reader.at += count;
}

[[noreturn]] void fail (png_structp png, png_const_charp)
{
    std::longjmp (static_cast<Reader*> (png_get_error_ptr (png))->failed, 1);
}

void ignoreWarning (png_structp, png_const_charp) {}

/** Reads the rows into `pixels`, which are already the picture's size, and
    premultiplies them in place. False on any decoding error. Nothing with a
    destructor lives in this frame, so a decoding error may jump back here. */
bool readRows (png_structp png, png_infop info, Reader& reader, const juce::Image::BitmapData& pixels)
{
    if (setjmp (reader.failed) != 0)
        return false;
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* row = pixels.getLinePointer (y);
        png_read_row (png, row, nullptr);
        for (int x = 0; x < pixels.width; ++x, row += 4)
        {
            // The framework's reader turns each RGBA pixel into a
            // premultiplied one with these two calls; the same here.
            juce::PixelARGB p;
            p.setARGB (row[3], row[0], row[1], row[2]);
            p.premultiply();
            std::memcpy (row, &p, 4);
        }
    }
    png_read_end (png, info);
    return true;
}

juce::Image decode (png_structp png, png_infop info, Reader& reader)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    // An error before the picture exists comes back here; the picture's
    // rows set their own return point.
    if (setjmp (reader.failed) != 0)
        return {};
    png_set_read_fn (png, &reader, readBytes);
#ifdef PNG_IGNORE_ADLER32
    png_set_option (png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info (png, info);
    png_get_IHDR (png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE
        || png_get_valid (png, info, PNG_INFO_tRNS) != 0 || width == 0 || height == 0 || width > 65535
        || height > 65535)
        return {};
    png_read_update_info (png, info);
    if (png_get_rowbytes (png, info) != (png_size_t) width * 4)
        return {};

    juce::Image image (juce::Image::ARGB, (int) width, (int) height, false);
    if (image.getFormat() != juce::Image::ARGB)
        return {};
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        if (pixels.pixelStride != 4 || ! readRows (png, info, reader, pixels))
            return {};
    }
    image.getProperties()->set ("originalImageHadAlpha", true);
    return image;
}
} // namespace

juce::Image decodeEmbeddedPng (const void* data, size_t size)
{
    Reader reader { static_cast<const unsigned char*> (data), size };
    auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &reader, fail, ignoreWarning);
    if (png == nullptr)
        return {};
    auto* info = png_create_info_struct (png);
    juce::Image image;
    if (info != nullptr)
        image = decode (png, info, reader);
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    return image;
}
} // namespace veskskin
