#pragma once

#include <utility>
#include <vector>

/** How fingerprints are compared: the schema of weighted dimension groups
    and the weighted distance that ranks similar presets and lays out the
    timbre map. The schema describes the same 110 dimensions as the
    fingerprint builder and its labels; they change together. */
namespace veskfp
{
/** One (dimension count, weight) pair per group of consecutive dimensions. */
const std::vector<std::pair<int, float>>& veskFingerprintSchema();

/** One weight per dimension, expanded from the schema. */
const std::vector<float>& veskFingerprintWeights();

/** The weighted Euclidean distance; +infinity when either fingerprint is
    not as long as the weight vector. */
float veskFingerprintDistance (const std::vector<float>& a, const std::vector<float>& b);
} // namespace veskfp
