#pragma once

#include "ui/common/PopoutContentHooks.h"

#include <functional>
#include <vector>

/** The curve editor content: one drawn single cycle, an MSEG, the post-EQ
    curve, a knob's response curve or a routing remap. The opener sets the
    kind and fills the callbacks through which results go back. */
class VeskDrawEditor : public VeskPlainPopoutContent
{
public:
    static constexpr int cycleLength = 2048;

    /** The close routine: ends any stroke and hands the current result to
        the owner (the curve text while it holds changes; in the drawn-cycle
        kind the cycle of 2048 samples), then hides and reports it closed. */
    void closeContent() override;

    /** The drawn-cycle kind is the one with none of these set. */
    bool remapKind = false, responseKind = false, msegKind = false, eqKind = false;
    bool strokeActive = false, strokePending = false;
    /** The edited curve holds changes the owner has not been handed yet. */
    bool liveDirty = false;
    juce::String curveText;
    std::vector<float> cycle;

    std::function<void (const float*)> onLiveTable;
    std::function<void (const juce::String&)> onLiveText;

    bool isDrawKind() const noexcept { return ! (remapKind || responseKind || msegKind || eqKind); }
};
