#include "processor/PluginProcessor.h"

// The post chain's part of the state: placement, order and bypass of COMP,
// EQ and IMAGE, the limiter's bypass, and the EQ model.

void VeskAudioProcessor::loadPostFromState()
{
    const auto& root = parameterState.state;
    mirrors.refresh (root, "postMasterBypass");
    for (int m = 0; m < veskpost::PostChain::numModules; ++m)
    {
        postChain.bypass[(size_t) m].store ((bool) root.getProperty ("postBypass" + juce::String (m), true));
        postChain.beforeRackGroup[(size_t) m].store ((bool) root.getProperty ("postPre" + juce::String (m), false));
    }
    limitBypassed.store ((bool) root.getProperty ("postBypass3", true));

    // The order must name each module once; anything else falls back to 0, 1, 2.
    std::array<int, 3> order {};
    std::array<bool, 3> seen {};
    bool valid = true;
    for (int k = 0; k < 3; ++k)
    {
        const int m = (int) root.getProperty ("postOrder" + juce::String (k), k);
        valid = valid && m >= 0 && m <= 2 && ! seen[(size_t) m];
        if (valid)
            seen[(size_t) m] = true;
        order[(size_t) k] = m;
    }
    for (int k = 0; k < 3; ++k)
        postChain.order[(size_t) k].store (valid ? order[(size_t) k] : k);

    setPostEqModelText (root.getChildWithName ("postEq").getProperty ("model").toString());
}

void VeskAudioProcessor::setPostEqModelText (const juce::String& text)
{
    veskpost::VeskEqModel model;
    veskpost::veskParseEqModel (text, model);
    postChain.eq.setModel (model);
}
