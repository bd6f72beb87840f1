#include "engine/wavetable/TableSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

int VeskTable::mipHarmonics (int level) noexcept
{
    const auto h = std::lround (512.0 * std::pow (2.0, -level / 4.0));
    return std::max (2, (int) h);
}

void VeskTable::FreeDeleter::operator() (float* p) const noexcept { std::free (p); }

VeskTable::VeskTable()
{
    auto* p = static_cast<float*> (std::calloc (totalFloats, sizeof (float)));
    if (p == nullptr)
        throw std::bad_alloc();
    data.reset (p);
    for (int f = 0; f < numFrames; ++f)
        frameCrest (f) = 1.0f;
}

VeskTableSet::VeskTableSet (int numTables)
{
    tables.reserve ((size_t) numTables);
    for (int i = 0; i < numTables; ++i)
        tables.emplace_back();
}

void VeskTableSet::resetLayout() noexcept
{
    layout = 0;
    axisParam = -1;
    axisEngine = 0;
    axisValue = axisBase = 0.0f;
    axisStep = 1.0f / 63.0f;
    axis2Param = -1;
    axis2Engine = 0;
    axis2Value = axis2Base = 0.0f;
    axis2Step = 0.125f;
}
