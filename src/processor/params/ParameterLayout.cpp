/*
 * Runs every section function in turn on one list, then hands that list to the parameter state as
 * its layout. The call sequence fixes each parameter's place in the host, which is why related
 * sections, such as the parts of filter one, sit apart: a call inserted in the middle shifts all
 * parameters after it.
 */
#include "processor/PluginProcessor.h"

#include "engine/modulation/ModEngine.h"
#include "processor/params/ParameterSections.h"

namespace veskparams
{
ParamList buildParameterList()
{
    ParamList list;
    list.reserve (726);
    LayoutBuilder b (list);

    addEngineParams (b);
    tarvol::VeskModEngine::addParams (list);
    addFilterOneParams (b);
    addBodyEnvParams (b);
    addEffectParams (b);
    addPostCompParams (b);
    addEffectSwitches (b);
    addFilterOneShapeParams (b);
    addSaturationOversampling (b);
    addBlurParam (b);
    addPlayParams (b);
    addPostImageLimitParams (b);
    addFilterTwoParams (b);
    addFmParams (b);
    addPlaySlotParams (b);
    addEnvTimeRanges (b);
    addGainPosition (b);
    addPlayThruVoice (b);
    addResonatorParams (b);
    addScaleRanges (b);
    addResonatorGainParams (b);

    return list;
}
} // namespace veskparams

juce::AudioProcessorValueTreeState::ParameterLayout VeskAudioProcessor::createParameterLayout()
{
    auto list = veskparams::buildParameterList();
    // Move iterators hand the list's elements over to the layout; the local list is spent
    // afterwards.
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}
