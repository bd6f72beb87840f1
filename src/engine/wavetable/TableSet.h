#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/** One rendered wavetable: 64 morph frames of 32 band-limited mip levels,
    per-frame band descriptors and 128 blurred or smeared level records, in
    one contiguous block of floats shared with the oscillator reader. */
class VeskTable
{
public:
    static constexpr int numFrames = 64;
    static constexpr int frameSize = 4096;
    static constexpr int numMips = 32;
    static constexpr int numBands = 17;
    static constexpr int recordsPerLevel = 32;
    static constexpr int numLevelRecords = 4 * recordsPerLevel;

    static constexpr std::array<int, numMips + 1> kMipOffset {
        0, 4096, 8192, 12288, 16384, 18432, 20480, 22528, 24576, 25600, 26624,
        27648, 28672, 29184, 29696, 30208, 30720, 30976, 31232, 31488, 31744,
        31872, 32000, 32128, 32256, 32320, 32384, 32448, 32512, 32544, 32576,
        32608, 32640 };
    static constexpr int recordSize = 32640;

    /** Tent half-width across base frames and harmonic smear fraction of
        level 0 (base frames), 1..2 (blur) and 3..4 (smear). */
    static constexpr std::array<int, 5> kBlurTentHw { 0, 12, 40, 40, 40 };
    static constexpr std::array<float, 5> kBlurSmearFrac { 0.0f, 0.0f, 0.0f, 0.12f, 0.40f };

    static constexpr size_t bandDbOffset = (size_t) numFrames * recordSize;
    static constexpr size_t frameLevelOffset = bandDbOffset + (size_t) numFrames * numBands;
    static constexpr size_t frameCrestOffset = frameLevelOffset + numFrames;
    static constexpr size_t levelRecordsOffset = frameCrestOffset + numFrames;
    static constexpr size_t totalFloats = levelRecordsOffset + (size_t) numLevelRecords * recordSize;

    static constexpr int mipLength (int level) noexcept { return frameSize >> (level / 4); }
    /** Highest harmonic of the 4096-sample cycle that mip level k keeps. */
    static int mipHarmonics (int level) noexcept;

    VeskTable();

    float* frame (int f) noexcept { return data.get() + (size_t) f * recordSize; }
    const float* frame (int f) const noexcept { return data.get() + (size_t) f * recordSize; }
    float* mip (int f, int level) noexcept { return frame (f) + kMipOffset[(size_t) level]; }
    const float* mip (int f, int level) const noexcept { return frame (f) + kMipOffset[(size_t) level]; }

    /** Level record i (0..31) of blur/smear level 1..4. */
    float* levelRecord (int level, int i) noexcept
    {
        return data.get() + levelRecordsOffset + ((size_t) (level - 1) * recordsPerLevel + (size_t) i) * recordSize;
    }
    const float* levelRecord (int level, int i) const noexcept
    {
        return data.get() + levelRecordsOffset + ((size_t) (level - 1) * recordsPerLevel + (size_t) i) * recordSize;
    }

    float* bandDb (int f) noexcept { return data.get() + bandDbOffset + (size_t) f * numBands; }
    const float* bandDb (int f) const noexcept { return data.get() + bandDbOffset + (size_t) f * numBands; }
    float& frameLevel (int f) noexcept { return data[frameLevelOffset + (size_t) f]; }
    float frameLevel (int f) const noexcept { return data[frameLevelOffset + (size_t) f]; }
    float& frameCrest (int f) noexcept { return data[frameCrestOffset + (size_t) f]; }
    float frameCrest (int f) const noexcept { return data[frameCrestOffset + (size_t) f]; }

    uint8_t smearBuilt = 0;
    uint8_t blurBuilt = 0;

private:
    /** Gives the block back the way it was taken: unmapped, or to the heap. */
    struct BlockDeleter
    {
        bool mapped;
        void operator() (float* p) const noexcept;
    };
    // Mapped from the system where it can be: the blur and smear records are
    // written only when a patch asks for them, and the pages of records never
    // built stay out of memory (the heap would clear a reused block in full).
    std::unique_ptr<float[], BlockDeleter> data;
};

/** One generation's result: 1 table (plain, strip) or 9 (stacked, grid). */
struct VeskTableSet
{
    explicit VeskTableSet (int numTables);

    void resetLayout() noexcept;

    std::vector<VeskTable> tables;
    int32_t layout = 0;
    int32_t axisParam = -1;
    int32_t axisEngine = 0;
    float axisValue = 0.0f, axisBase = 0.0f, axisStep = 1.0f / 63.0f;
    int32_t axis2Param = -1;
    int32_t axis2Engine = 0;
    float axis2Value = 0.0f, axis2Base = 0.0f, axis2Step = 0.125f;
    /** Set anew each time the set is published: a set object is refilled and
        published again, so what is kept from one must be told by this, not by its address. */
    uint64_t generation = 0;
};

/** The plain 64-frame morph at the current axis values, level 0 only, for
    the editor's waveform display. */
struct VeskDisplayTable
{
    VeskDisplayTable() : samples ((size_t) VeskTable::numFrames * VeskTable::frameSize, 0.0f) {}
    float* frame (int i) noexcept { return samples.data() + (size_t) i * VeskTable::frameSize; }
    const float* frame (int i) const noexcept { return samples.data() + (size_t) i * VeskTable::frameSize; }
    std::vector<float> samples;
};
