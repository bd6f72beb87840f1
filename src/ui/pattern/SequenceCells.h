#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/** The SEQUENCE window's cell model: the working copy of a STEP slot's 64
    cells, the ranges and clipboard the tools use, the value grids and the
    tools themselves. Plain functions on plain values, message thread. */
namespace veskseq
{
constexpr int maxCells = 64;

/** The 64 values (-1..1) and the 64 probabilities (0..1) of one slot. */
struct Cells
{
    std::array<float, maxCells> value {};
    std::array<float, maxCells> prob { makeOnes() };

    static std::array<float, maxCells> makeOnes() noexcept
    {
        std::array<float, maxCells> ones {};
        ones.fill (1.0f);
        return ones;
    }
    bool operator== (const Cells&) const = default;
};

/** An inclusive range of cells; `last` < `first` is empty. */
struct CellRange
{
    int first = 0, last = -1;
};

/** What COPY took: `count` cells, the entries from `count` on at value 0 and probability 1. */
struct Clip
{
    int count = 0;
    std::array<float, maxCells> value {};
    std::array<float, maxCells> prob { Cells::makeOnes() };
};

/** The VALUE GRID choice; the combo's item ids are these plus 1. */
enum ValueGrid : int
{
    gridOff = 0,
    grid4 = 1,
    grid8 = 2,
    grid12 = 3,
    grid16 = 4,
    grid24 = 5,
    gridTenPercent = 6,
    gridTarget = 7
};

/** Divisions of -1..+1 of a division grid, 0 for OFF, TARGET and anything else. */
int gridDivisions (int grid) noexcept;

/** The N + 1 line values 2k/N - 1 of a division grid, from -1 to +1; empty for the others. */
std::vector<float> valueGridLines (int grid);

/** The level nearest to v (the earlier one wins a tie); v itself without levels. */
float nearestLevel (float v, const std::vector<float>& levels) noexcept;

/** A plain decimal number that is the whole text: an optional sign, digits
    and at most one point, at least one digit; no exponent, no hex, no inf or nan. */
bool parseDecimal (const std::string& text, double& value);

/** "+50%", "0%", "-100%": the value in whole percent, halves away from zero. */
std::string percentText (float v);

/** The tools' random stream: xorshift64* with two steps before the first draw. */
class Xorshift
{
public:
    explicit Xorshift (std::uint64_t seed) noexcept;
    /** A double in [0, 1). */
    double next() noexcept;

private:
    void step() noexcept;
    std::uint64_t s;
};

/** Every cell of the range takes its right (-1) or left (+1) neighbour's
    content, the end one wrapping round; value and probability travel together. */
void shiftCells (Cells& cells, CellRange range, int direction) noexcept;
void reverseCells (Cells& cells, CellRange range) noexcept;
/** Mirrors the values around `centre`, then to the nearest level when there are levels. */
void invertCells (Cells& cells, CellRange range, float centre, const std::vector<float>& levels) noexcept;
/** Random values: uniform in -1..1 without levels, else one of the levels. */
void randomizeValues (Cells& cells, CellRange range, const std::vector<float>& levels, std::uint64_t seed) noexcept;
/** Random probabilities in steps of 5 %, never 0. */
void randomizeProb (Cells& cells, CellRange range, std::uint64_t seed) noexcept;
void clearCells (Cells& cells, CellRange range) noexcept;
Clip makeClip (const Cells& cells, CellRange range) noexcept;
/** Writes the clip from `start` on, at most up to `end` (exclusive). */
void pasteClip (Cells& cells, const Clip& clip, int start, int end) noexcept;
} // namespace veskseq
