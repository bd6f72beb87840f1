/*
 * Builds a whole PNG in memory from a canvas and writes it to disk in one call. writePng lays out
 * the rows, deflates them with zlib and frames each part with chunk, which uses put32 for PNG's
 * big-endian numbers. The file is opened only once the image is packed.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>

namespace artgen
{
namespace
{
void put32 (std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back ((uint8_t) (v >> s));
}

void chunk (std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32 (out, (uint32_t) data.size());
    // The checksum covers the type and the data but not the length, so it starts here.
    const size_t start = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), data.begin(), data.end());
    put32 (out, (uint32_t) crc32 (0, out.data() + start, (uInt) (out.size() - start)));
}
} // namespace

bool writePng (const Canvas& canvas, const std::string& path)
{
    const auto rgba = canvas.toBytes();
    const size_t stride = (size_t) canvas.width() * 4;
    std::vector<uint8_t> raw;
    raw.reserve ((stride + 1) * (size_t) canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
    {
        // Each row begins with its filter type; 0 means the bytes are stored unchanged.
        raw.push_back (0);
        raw.insert (raw.end(), rgba.begin() + (long) (y * stride), rgba.begin() + (long) ((y + 1) * stride));
    }

    uLongf packedSize = compressBound ((uLong) raw.size());
    std::vector<uint8_t> packed (packedSize);
    if (compress2 (packed.data(), &packedSize, raw.data(), (uLong) raw.size(), 6) != Z_OK)
        return false;
    // compress2 has replaced the upper bound in packedSize with the size really used.
    packed.resize (packedSize);

    std::vector<uint8_t> png { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    std::vector<uint8_t> header;
    put32 (header, (uint32_t) canvas.width());
    put32 (header, (uint32_t) canvas.height());
    header.insert (header.end(), { 8, 6, 0, 0, 0 });
    chunk (png, "IHDR", header);
    chunk (png, "IDAT", packed);
    chunk (png, "IEND", {});

    FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite (png.data(), 1, png.size(), f) == png.size();
    // fclose runs whatever fwrite returned, and can itself fail while flushing.
    return std::fclose (f) == 0 && ok;
}
} // namespace artgen
