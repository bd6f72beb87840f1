#pragma once

#include "ui/common/CarapaceField.h"
#include "ui/common/CarapaceSkin.h"

namespace vesktest::ui
{
/** Forces the skin on (1) or off (0) for a scope, then hands the choice back to the settings. */
struct ScopedSkinMode
{
    explicit ScopedSkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~ScopedSkinMode() { veskcarapace::globalSkinMode() = -1; }
};

/** While it lives, a carapace field made meanwhile starts no thread of its
    own: it renders a frame only when the test asks for one, so its drift
    cannot land inside a window the test is measuring. */
struct FieldDrivenByTest
{
    FieldDrivenByTest() { veskcarapace::Field::sharedDriver() = veskcarapace::Field::Driver::caller; }
    ~FieldDrivenByTest() { veskcarapace::Field::sharedDriver() = veskcarapace::Field::Driver::ownThread; }
};
} // namespace vesktest::ui
