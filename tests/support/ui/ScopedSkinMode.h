#pragma once

#include "ui/common/CarapaceSkin.h"

namespace vesktest::ui
{
/** Forces the skin on (1) or off (0) for a scope, then hands the choice back to the settings. */
struct ScopedSkinMode
{
    explicit ScopedSkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~ScopedSkinMode() { veskcarapace::globalSkinMode() = -1; }
};
} // namespace vesktest::ui
