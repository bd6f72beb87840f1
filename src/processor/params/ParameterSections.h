#pragma once

#include "processor/params/ParamMakers.h"

/** The sections of the host parameter list. Each appends one run of the flat
    list; `buildParameterList` calls them in the host's parameter order. */
namespace veskparams
{
void addEngineParams (LayoutBuilder&);            // engines A and B, generator, glide, unison
void addBlurParam (LayoutBuilder&);               // BLUR
void addFmParams (LayoutBuilder&);                // FM

void addFilterOneParams (LayoutBuilder&);         // filter 1 type .. anchor
void addFilterOneShapeParams (LayoutBuilder&);    // filter 1 slope, stages, shift
void addFilterTwoParams (LayoutBuilder&);         // filter 2 and its routing
void addResonatorParams (LayoutBuilder&);         // RESO filter of filters 1 and 2
void addResonatorGainParams (LayoutBuilder&);     // RESO auto gain and gain of filters 1 and 2

void addBodyEnvParams (LayoutBuilder&);           // body, harmonic body, envelopes, gain, pitch
void addEnvTimeRanges (LayoutBuilder&);           // X1/X10 envelope time ranges
void addScaleRanges (LayoutBuilder&);             // X2/X20 MOD processor scale ranges

/** Attack, decay, sustain and release: ids idPrefix + "attack" ...,
    names namePrefix + " ATK" ... */
void addEnvelopeStages (LayoutBuilder&, const juce::String& idPrefix, const juce::String& namePrefix,
                        float attack, float decay, float sustain, float release);

void addEffectParams (LayoutBuilder&);            // SATURATE .. RERE8R and the rack mix
void addEffectSwitches (LayoutBuilder&);          // MONO/POLY switches and DELAY KEY
void addSaturationOversampling (LayoutBuilder&);  // SATURATE OVERSAMPLING

void addPostCompParams (LayoutBuilder&);          // COMP and EQ output
void addPostImageLimitParams (LayoutBuilder&);    // IMAGE and LIMIT
void addGainPosition (LayoutBuilder&);            // GAIN POSITION

void addPlayParams (LayoutBuilder&);              // the pattern player
void addPlaySlotParams (LayoutBuilder&);          // slot switch and transpose
void addPlayThruVoice (LayoutBuilder&);           // PLAY THRU VOICE

/** The whole flat list of host parameters, in host order. */
ParamList buildParameterList();
} // namespace veskparams
