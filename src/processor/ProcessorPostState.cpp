#include "processor/PluginProcessor.h"
#include "state/TreeValues.h"

// The post chain's part of the state: placement, order and bypass of COMP,
// EQ and IMAGE, the limiter's bypass, and the EQ model.

namespace
{
const juce::Identifier postEqId ("postEq"), modelId ("model");
}

void VeskAudioProcessor::loadPostFromState()
{
    const auto& root = parameterState.state;
    mirrors.postMasterBypass.store (veskstate::boolOr (root, "postMasterBypass", false));
    for (int m = 0; m < veskpost::PostChain::numModules; ++m)
    {
        postChain.bypass[(size_t) m].store (veskstate::boolOr (root, "postBypass" + juce::String (m), true));
        postChain.beforeRackGroup[(size_t) m].store (veskstate::boolOr (root, "postPre" + juce::String (m), false));
    }
    limitBypassed.store (veskstate::boolOr (root, "postBypass3", true));

    // The order must name each module once; anything else falls back to 0, 1, 2.
    std::array<int, 3> order {};
    std::array<bool, 3> seen {};
    bool valid = true;
    for (int k = 0; k < 3 && valid; ++k)
    {
        const int m = veskstate::intOr (root, "postOrder" + juce::String (k), k);
        valid = m >= 0 && m <= 2 && ! seen[(size_t) m];
        if (valid)
            seen[(size_t) m] = true;
        order[(size_t) k] = m;
    }
    for (int k = 0; k < 3; ++k)
        postChain.order[(size_t) k].store (valid ? order[(size_t) k] : k);

    setPostEqModelText (veskstate::textOr (root.getChildWithName (postEqId), modelId));
}

void VeskAudioProcessor::writePostToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto child = tree.getChildWithName (postEqId);
    if (! child.isValid())
    {
        child = juce::ValueTree (postEqId);
        tree.appendChild (child, undo);
    }
    child.setProperty (modelId, eqModelText, undo);
}

void VeskAudioProcessor::setPostEqModelText (const juce::String& text)
{
    // The model is built here and handed to the audio thread as a whole copy.
    eqModelText = text;
    veskpost::VeskEqModel model;
    veskpost::veskParseEqModel (text, model);
    postChain.eq.setModel (model);
}
