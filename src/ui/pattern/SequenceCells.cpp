/*
 * Edits a fixed set of 64 cells through free functions that leave the cells alone when their range
 * is invalid. The value tools can snap to a list of levels, such as the one valueGridLines builds,
 * and an empty list means free values. The random tools start their own stream from the given
 * seed, so equal inputs give equal results. Copy and paste go through a Clip, which holds its own
 * copy of the cells.
 */
#include "ui/pattern/SequenceCells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace veskseq
{
int gridDivisions (int grid) noexcept
{
    switch (grid)
    {
        case grid4: return 4;
        case grid8: return 8;
        case grid12: return 12;
        case grid16: return 16;
        case grid24: return 24;
        // The range from -1 to +1 is 200 % wide, so rows of 10 % need 20 divisions.
        case gridTenPercent: return 20;
        default: return 0;
    }
}

std::vector<float> valueGridLines (int grid)
{
    std::vector<float> lines;
    const int n = gridDivisions (grid);
    // Without the n > 0 test, k = 0 would enter the loop for a grid without divisions and divide
    // by zero. With n = 4 the lines are -1, -0.5, 0, 0.5 and 1.
    for (int k = 0; k <= n && n > 0; ++k)
        lines.push_back (std::clamp (2.0f * (float) k / (float) n - 1.0f, -1.0f, 1.0f));
    return lines;
}

float nearestLevel (float v, const std::vector<float>& levels) noexcept
{
    float best = v, distance = 1.0e9f;
    for (const float level : levels)
        if (const float d = std::abs (level - v); d < distance)
        {
            distance = d;
            best = level;
        }
    return best;
}

// The characters are checked first because strtod alone would also take leading spaces, exponents,
// hex and trailing text. "5." and ".5" pass, "." does not. `value` is untouched when this check
// fails, but already overwritten when the number turns out not to be finite.
bool parseDecimal (const std::string& text, double& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0, points = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && points == 0)
            ++points;
        else
            return false;
    }
    if (digits == 0)
        return false;
    value = std::strtod (text.c_str(), nullptr);
    return std::isfinite (value);
}

std::string percentText (float v)
{
    // Rounding comes before the sign test, so 0.004 gives "0%" and not "+0%".
    const long n = std::lround ((double) v * 100.0);
    std::string text = std::to_string (n) + "%";
    return n > 0 ? "+" + text : text;
}

// Shifts and xors turn a zero state into zero again, so a zero seed is replaced by a fixed nonzero
// one.
Xorshift::Xorshift (std::uint64_t seed) noexcept : s (seed != 0 ? seed : 0x9E3779B97F4A7C15ull)
{
    step();
    step();
}

void Xorshift::step() noexcept
{
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
}

double Xorshift::next() noexcept
{
    step();
    // The top 53 bits fit a double exactly, so the scaled result cannot round up to 1.
    return (double) ((s * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

namespace
{
bool valid (CellRange r) noexcept { return r.first >= 0 && r.last < maxCells && r.last >= r.first; }

void rotateRange (Cells& cells, CellRange r, int by) noexcept
{
    const int n = r.last - r.first + 1;
    if (n < 2)
        return;
    // Reading from a copy keeps overwritten cells out of the result. The added n below keeps the
    // index from going negative: with n = 4, by = -1 and i = 0 it is 3, the last cell of the
    // range.
    const Cells old = cells;
    for (int i = 0; i < n; ++i)
    {
        const auto from = (size_t) (r.first + (i + by + n) % n), to = (size_t) (r.first + i);
        cells.value[to] = old.value[from];
        cells.prob[to] = old.prob[from];
    }
}
} // namespace

void shiftCells (Cells& cells, CellRange range, int direction) noexcept
{
    // Only the sign of `direction` counts, so -3 also shifts by one cell.
    if (valid (range) && direction != 0)
        rotateRange (cells, range, direction < 0 ? 1 : -1);
}

void reverseCells (Cells& cells, CellRange range) noexcept
{
    if (! valid (range))
        return;
    for (int a = range.first, b = range.last; a < b; ++a, --b)
    {
        std::swap (cells.value[(size_t) a], cells.value[(size_t) b]);
        std::swap (cells.prob[(size_t) a], cells.prob[(size_t) b]);
    }
}

void invertCells (Cells& cells, CellRange range, float centre, const std::vector<float>& levels) noexcept
{
    if (! valid (range))
        return;
    for (int i = range.first; i <= range.last; ++i)
    {
        auto& v = cells.value[(size_t) i];
        // A centre away from zero can mirror a value out of range: centre 0.5 and value -0.5 give
        // 1.5, which is held at 1 before the snap.
        v = nearestLevel (std::clamp (2.0f * centre - v, -1.0f, 1.0f), levels);
    }
}

void randomizeValues (Cells& cells, CellRange range, const std::vector<float>& levels, std::uint64_t seed) noexcept
{
    if (! valid (range))
        return;
    if (levels.size() == 1)
    {
        for (int i = range.first; i <= range.last; ++i)
            cells.value[(size_t) i] = levels.front();
        return;
    }
    Xorshift random (seed);
    for (int i = range.first; i <= range.last; ++i)
    {
        const double u = random.next();
        // With 4 levels, u = 0.8 gives index 3. The min keeps the index inside the list should the
        // product round up to its size.
        cells.value[(size_t) i] = levels.empty()
                                      ? std::clamp ((float) (2.0 * u - 1.0), -1.0f, 1.0f)
                                      : levels[std::min (levels.size() - 1, (size_t) (u * (double) levels.size()))];
    }
}

void randomizeProb (Cells& cells, CellRange range, std::uint64_t seed) noexcept
{
    if (! valid (range))
        return;
    Xorshift random (seed);
    // The floor gives 0 to 19, so results run from 0.05 to 1; a draw of 0.5 gives 0.55.
    for (int i = range.first; i <= range.last; ++i)
        cells.prob[(size_t) i] = (float) (std::floor (random.next() * 20.0) + 1.0) / 20.0f;
}

void clearCells (Cells& cells, CellRange range) noexcept
{
    if (! valid (range))
        return;
    for (int i = range.first; i <= range.last; ++i)
    {
        cells.value[(size_t) i] = 0.0f;
        cells.prob[(size_t) i] = 1.0f;
    }
}

Clip makeClip (const Cells& cells, CellRange range) noexcept
{
    Clip clip;
    if (! valid (range))
        return clip;
    clip.count = std::min (range.last - range.first + 1, maxCells);
    for (int k = 0; k < clip.count; ++k)
    {
        clip.value[(size_t) k] = cells.value[(size_t) (range.first + k)];
        clip.prob[(size_t) k] = cells.prob[(size_t) (range.first + k)];
    }
    return clip;
}

void pasteClip (Cells& cells, const Clip& clip, int start, int end) noexcept
{
    start = std::max (start, 0);
    // The earliest of three limits ends the paste: 8 cells pasted at 60 write only four. An empty
    // clip writes nothing.
    end = std::min ({ end, start + clip.count, maxCells });
    for (int i = start; i < end; ++i)
    {
        cells.value[(size_t) i] = clip.value[(size_t) (i - start)];
        cells.prob[(size_t) i] = clip.prob[(size_t) (i - start)];
    }
}
} // namespace veskseq
