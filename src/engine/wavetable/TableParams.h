#pragma once

#include <cstdint>

/** The timbre of one wavetable engine endpoint. */
struct VeskEngineParams
{
    float bright = 0.5f, soft = 0.0f, full = 0.5f, jag = 0.0f, warp = 0.0f,
          stretch = 0.0f, drive = 0.0f, formant = 0.0f;
    int32_t shape = 0, shape2 = 0;
    int32_t drawSlot = 0, drawSlot2 = 1;
    float shapeinf = 0.0f, pw = 0.0f, crush = 0.0f, cycle = 1.0f;
    bool cyclekey = false;
    float weight = 0.0f;
    float hb_amt = 0.0f;
    float hb_pos1 = 0.05f, hb_pos2 = 0.2f, hb_pos3 = 0.45f;
    float hb_gain1 = 0.0f, hb_gain2 = 0.0f, hb_gain3 = 0.0f;
    float hb_width = 0.25f;

    /** Every compared field equal as numbers (a NaN makes them unequal). */
    static bool equal (const VeskEngineParams& a, const VeskEngineParams& b) noexcept;

    /** Float fields within 1/256, discrete fields equal. */
    static bool nearEqual (const VeskEngineParams& a, const VeskEngineParams& b) noexcept;

    /** The sweepable timbre fields by index: 0 bright, 1 soft, 2 full, 3 jag,
        4 warp, 5 stretch, 6 drive, 7 formant, 8 pw, 9 crush, 10 cycle,
        11 weight. Cycle travels in its 0..1 form (cycle - 1) / 7; an index
        outside 0..11 reads 0 and writes nothing. */
    static constexpr int numSweepable = 12;
    float sweepValue (int index) const noexcept;
    void setSweepValue (int index, float value01) noexcept;
};

enum VeskShape : int32_t
{
    shapeSaw = 0, shapeSquare, shapeTriangle, shapeRect, shapeNoise, shapeSine, shapeWave, shapeDraw
};

/** Everything one wavetable generation depends on. */
struct VeskTableParams
{
    VeskEngineParams engineA, engineB;
    float curve = 0.5f;
    float detail = 0.0f;
    float random = 0.0f;
    int32_t seed = 0;
    float glide = 0.0f;
    int32_t layout = 0;
    int32_t axisParam = -1;
    int32_t axisEngine = 0;
    int32_t axisMask = 0;
    float position = 0.0f;
    float axisRange = 0.0f;
    int32_t axis2Param = -1;
    int32_t axis2Engine = 0;
    int32_t axis2Mask = 0;
    float axis2Range = 0.0f;
    uint8_t literalOn = 0;
    int32_t literalVersion = 0;
    int32_t drawVersion = 0;
    bool smearOn = false;
    bool blurOn = false;
};

namespace vesktable
{
/** Whether building `next` could give a different table than `last` did
    (blur flags excluded). */
bool sameTableInputs (const VeskTableParams& last, const VeskTableParams& next) noexcept;

/** Like sameTableInputs, but engines compared with nearEqual and the
    continuous globals within 1/256. */
bool nearTableInputs (const VeskTableParams& last, const VeskTableParams& next) noexcept;

/** axisMask of a layout axis for engine mode (0 A, 1 MIX, 2 B) and the
    engine of the axis target (0 A, 1 B). */
int axisMaskFor (int engineMode, int axisEngine) noexcept;
} // namespace vesktable
