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

    /** One pass of the field's frame loop at `hiResMs` on its animation clock,
        as its thread would make right after the editor last asked for frames.
        The demand is read at the editor's own stamp: on a loaded machine the
        test's painting between two ticks can outlast the demand's 500 ms, and
        the field would then idle a pass and restart its step, so the frames
        and their drift would depend on the machine's speed. */
    static bool frame (veskcarapace::Field& field, double hiResMs)
    {
        return field.framePass (field.demandMs.load(), hiResMs);
    }
};
} // namespace vesktest::ui
