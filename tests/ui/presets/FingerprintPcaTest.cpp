// The timbre map's plane: the two main axes of standardised fingerprints,
// reproducible to the bit, with constant dimensions left out.
#include "ui/presets/FingerprintPca.h"

#include <gtest/gtest.h>

namespace
{
// Rows of 110 values from 0 up to 1. The same seed gives the same rows on each run.
std::vector<std::vector<float>> randomRows (int n, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<std::vector<float>> rows ((size_t) n, std::vector<float> (110));
    for (auto& row : rows)
        for (auto& v : row)
            v = random.nextFloat();
    return rows;
}

// Members are initialised in the order they are declared. With points first, its initialiser would
// write to x and y before they exist.
struct Pca
{
    std::vector<float> x, y; // before points, which fills them
    std::vector<std::pair<float, float>> points;

    explicit Pca (const std::vector<std::vector<float>>& rows) : points (veskfp::veskComputePCA2D (rows, &x, &y)) {}
};
} // namespace

TEST (FingerprintPca, SameRowsGiveTheSameBits)
{
    const auto rows = randomRows (12, 7);
    const Pca first (rows), second (rows);
    ASSERT_EQ (first.points.size(), rows.size());
    ASSERT_EQ (first.x.size(), 110u);
    ASSERT_EQ (first.y.size(), 110u);
    // Compared as bytes because == would let 0.0 and -0.0 pass as equal.
    EXPECT_EQ (std::memcmp (first.points.data(), second.points.data(), first.points.size() * sizeof (first.points[0])), 0);
    EXPECT_EQ (first.x, second.x);
    EXPECT_EQ (first.y, second.y);

    // The axes are unit length and at right angles; the first carries the larger spread.
    double xx = 0, yy = 0, xy = 0, spreadX = 0, spreadY = 0;
    // Sums the squared length of each axis and their dot product; the loop after it sums the
    // squared coordinates of the points along each axis.
    for (size_t i = 0; i < 110; ++i)
    {
        xx += first.x[i] * first.x[i];
        yy += first.y[i] * first.y[i];
        xy += first.x[i] * first.y[i];
    }
    for (const auto& [px, py] : first.points)
    {
        spreadX += px * px;
        spreadY += py * py;
    }
    EXPECT_NEAR (xx, 1.0, 1.0e-5);
    EXPECT_NEAR (yy, 1.0, 1.0e-5);
    EXPECT_NEAR (xy, 0.0, 1.0e-3);
    EXPECT_GT (spreadX, spreadY);
}

TEST (FingerprintPca, OneDifferingDimensionIsTheFirstAxis)
{
    // Only dimension 40 differs: 0.3 and 0.9 have mean 0.6 and deviation 0.3, so the standardised
    // values are -1 and 1. The direction of an axis is free, hence the absolute values. Nothing is
    // left for the second axis, which stays at exactly 0.
    std::vector<std::vector<float>> rows (2, std::vector<float> (110, 0.3f));
    rows[1][40] = 0.9f;
    const Pca pca (rows);
    ASSERT_EQ (pca.points.size(), 2u);
    EXPECT_NEAR (std::abs (pca.points[0].first), 1.0f, 1.0e-6f);
    EXPECT_NEAR (pca.points[0].first, -pca.points[1].first, 1.0e-6f);
    EXPECT_EQ (pca.points[0].second, 0.0f);
    EXPECT_EQ (pca.points[1].second, 0.0f);
    for (size_t i = 0; i < 110; ++i)
    {
        EXPECT_NEAR (std::abs (pca.x[i]), i == 40 ? 1.0f : 0.0f, 1.0e-6f) << i;
        EXPECT_EQ (pca.y[i], 0.0f) << i;
    }
}

TEST (FingerprintPca, ConstantDimensionsGetNoWeight)
{
    auto rows = randomRows (9, 3);
    // A dimension with the same value in every row has a deviation of 0, by which it cannot be
    // scaled. It must get a weight of exactly 0 on both axes, whatever the constant is.
    for (auto& row : rows)
    {
        row[5] = 0.25f;
        row[77] = 1.0f;
    }
    const Pca pca (rows);
    for (const size_t d : { 5, 77 })
    {
        EXPECT_EQ (pca.x[d], 0.0f) << d;
        EXPECT_EQ (pca.y[d], 0.0f) << d;
    }
}

TEST (FingerprintPca, NoSpreadOrNoRows)
{
    // Without rows the axes stay empty, since there is no number of dimensions to go by.
    const Pca none ({});
    EXPECT_TRUE (none.points.empty());
    EXPECT_TRUE (none.x.empty());
    EXPECT_TRUE (none.y.empty());

    // Equal rows do give the number of dimensions, so the first axis has 110 zeros and each row
    // still gets a point, at the origin.
    const Pca same (std::vector<std::vector<float>> (3, std::vector<float> (110, 0.5f)));
    ASSERT_EQ (same.points.size(), 3u);
    for (const auto& p : same.points)
        EXPECT_EQ (p, (std::pair<float, float> { 0.0f, 0.0f }));
    EXPECT_EQ (same.x, std::vector<float> (110, 0.0f));
}
