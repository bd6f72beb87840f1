#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Measurements of rendered audio. Each works on one channel, or on every
    channel where it says so, over the whole buffer or a sample range. */
namespace vesktest::measure
{
float peak (const juce::AudioBuffer<float>& audio);
float rms (const juce::AudioBuffer<float>& audio, int channel, int start = 0, int length = -1);
int nonFiniteCount (const juce::AudioBuffer<float>& audio);

/** First sample whose magnitude (any channel) exceeds the threshold, or -1. */
int onsetSample (const juce::AudioBuffer<float>& audio, float threshold = 1.0e-4f);

/** Fundamental frequency by normalised autocorrelation with parabolic
    refinement, searched between minHz and maxHz; 0 when nothing periodic. */
double fundamentalHz (const juce::AudioBuffer<float>& audio, int channel, double sampleRate,
                      int start = 0, int length = -1, double minHz = 20.0, double maxHz = 5000.0);

/** The pitch against `referenceHz` in semitones, one reading per `hop` samples
    from `start` on, each over a 2048-sample window searched between minHz and
    maxHz (0 where nothing periodic is found). */
std::vector<double> semitoneTrack (const juce::AudioBuffer<float>& audio, int channel, double sampleRate,
                                   double referenceHz, int start, int hop, double minHz, double maxHz);

/** Highest minus lowest value of a track (0 for an empty one). */
double spread (const std::vector<double>& track);

/** Fraction (0..1) of the spectral energy of a Hann-windowed stretch that lies above `hz`. */
double energyFractionAbove (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, double hz,
                            int start = 0, int length = -1);

/** Amplitude of the sinusoid at `hz` in a Hann-windowed stretch (a single-bin
    DFT at that frequency), scaled so a full-scale sine reads about 1. */
double toneAmplitude (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, double hz,
                      int start = 0, int length = -1);

/** Spectral centroid in Hz (power-weighted) of Hann-windowed frames of
    `frameLength` samples (a power of two), one every `hop` samples from
    `start` while a whole frame fits; 0 for a silent frame. */
std::vector<double> centroidTrack (const juce::AudioBuffer<float>& audio, int channel, double sampleRate, int start,
                                   int frameLength, int hop);
} // namespace vesktest::measure
