/*
 * Tests the cut detector on films built in memory instead of decoded. Each picture is an RGBA
 * buffer of the signature size. It is turned into a signature with signatureOf and fed to a
 * CutDetector at 40 ms steps, and cuts() is read only after finish(). Film records the time of
 * each intended cut while the pictures are appended, so each test compares the detector's list
 * with it exactly. The helpers make moving shots, cross-fades, a brightened flash and pure noise,
 * which places the cases that must not count as cuts beside the real ones.
 */
#include "ui/assist/core/cutdetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace veilcast::assist;

namespace {

using Pixels = std::vector<std::uint8_t>;

// A moving pattern of its own look per shot: stripes at an angle, in two colours, sliding with time.
Pixels shotPicture(int shot, int picture)
{
    // Four bytes per pixel with alpha at index 3, which matches the row stride of kSignatureWidth
    // * 4 given to signatureOf.
    Pixels pixels(static_cast<size_t>(kSignatureWidth * kSignatureHeight * 4));
    const double angle = 0.7 * shot;
    // Angle and stripe width change with the shot, so neighbouring shots look different. The
    // period cycles through 6, 9, 12 and 15 for shot % 4 = 0 to 3.
    const double period = 6 + 3 * (shot % 4);
    const std::uint8_t colours[2][3] = {{static_cast<std::uint8_t>(40 * shot % 256), 200, 90},
                                        {30, static_cast<std::uint8_t>(255 - 35 * shot % 256), 220}};
    for (int y = 0; y < kSignatureHeight; ++y)
        for (int x = 0; x < kSignatureWidth; ++x) {
            // The 0.8 shift per picture keeps each shot moving, so consecutive pictures inside a
            // shot are never identical.
            const double along = x * std::cos(angle) + y * std::sin(angle) + 0.8 * picture;
            // The parity of the band number picks one of the two colours.
            const int band = static_cast<int>(std::floor(along / period)) & 1;
            std::uint8_t *p = &pixels[static_cast<size_t>((y * kSignatureWidth + x) * 4)];
            p[0] = colours[band][0];
            p[1] = colours[band][1];
            p[2] = colours[band][2];
            p[3] = 255;
        }
    return pixels;
}

// Linear blend where f = 0 gives a and f = 1 gives b. It reads b at every index of a, so both must
// be the same size.
Pixels mix(const Pixels &a, const Pixels &b, double f)
{
    Pixels out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(a[i] * (1 - f) + b[i] * f));
    return out;
}

// Adds 140 to each colour channel, capped at 255, and leaves alpha alone: a flash that should not
// count as a cut.
Pixels brightened(Pixels pixels)
{
    for (size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3)
            pixels[i] = static_cast<std::uint8_t>(std::min(255, pixels[i] + 140));
    return pixels;
}

// Every byte, alpha included, is drawn from 60 to 190. The generator is seeded by the caller, so
// the noise repeats from run to run.
Pixels noise(std::mt19937 &random)
{
    Pixels pixels(static_cast<size_t>(kSignatureWidth * kSignatureHeight * 4));
    std::uniform_int_distribution<int> value(60, 190);
    for (auto &p : pixels)
        p = static_cast<std::uint8_t>(value(random));
    return pixels;
}

struct Film
{
    std::vector<Pixels> pictures;
    std::vector<double> cutsMs;

    // The picture count times 40 ms is the time of the next picture to be appended, the first of
    // the new shot. For example, after 30 pictures the cut is at 1200 ms.
    void cut() { cutsMs.push_back(pictures.size() * 40.0); }
    std::vector<double> detected() const
    {
        CutDetector detector;
        for (size_t i = 0; i < pictures.size(); ++i)
            detector.add(
                signatureOf(pictures[i].data(), kSignatureWidth, kSignatureHeight, kSignatureWidth * 4),
                i * 40.0);
        detector.finish();
        return detector.cuts();
    }
};

} // namespace

// Shots of 30, 20 and 30 pictures give cuts at 1200, 2000 and 3200 ms. The 30 + 15 + 25 pictures
// up to the next cut() give 6000 ms. Neither cross-fade is recorded, so exactly those four are
// expected.
TEST(CutDetector, FindsHardCutsButNotCrossFadesFlashesOrBusyShots)
{
    Film film;
    std::mt19937 random(7);
    for (int i = 0; i < 30; ++i)
        film.pictures.push_back(shotPicture(0, i));
    film.cut();
    for (int i = 0; i < 20; ++i)
        film.pictures.push_back(shotPicture(1, i));
    film.cut();
    // A shot whose every picture is new noise: large jumps all along, none standing out.
    for (int i = 0; i < 30; ++i)
        film.pictures.push_back(noise(random));
    film.cut();
    for (int i = 0; i < 30; ++i)
        film.pictures.push_back(i == 12 || i == 13 ? brightened(shotPicture(2, i)) : shotPicture(2, i));
    // A cross-fade over 15 pictures into the next shot.
    for (int i = 0; i < 15; ++i)
        film.pictures.push_back(mix(shotPicture(2, 30 + i), shotPicture(3, i), (i + 1) / 16.0));
    for (int i = 15; i < 40; ++i)
        film.pictures.push_back(shotPicture(3, i));
    film.cut();
    for (int i = 0; i < 25; ++i)
        film.pictures.push_back(shotPicture(4, i));
    // A quick cross-fade over 6 pictures (a longer one read every other picture looks the same):
    // each step is large, but the pictures either side of it differ by much more than the step.
    for (int i = 0; i < 6; ++i)
        film.pictures.push_back(mix(shotPicture(4, 25 + i), shotPicture(5, i), (i + 1) / 7.0));
    for (int i = 6; i < 30; ++i)
        film.pictures.push_back(shotPicture(5, i));

    EXPECT_EQ(film.detected(), film.cutsMs);
}

// With eight pictures per shot the cuts fall at 320, 640, 960 and 1280 ms.
TEST(CutDetector, CutsCloseTogetherAreEachFound)
{
    // Shots of eight pictures: shorter than the window the local level is taken from.
    Film film;
    for (int shot = 0; shot < 5; ++shot) {
        if (shot > 0)
            film.cut();
        for (int i = 0; i < 8; ++i)
            film.pictures.push_back(shotPicture(shot, i));
    }
    EXPECT_EQ(film.detected(), film.cutsMs);
}

TEST(CutDetector, ASteadyShotAndNoPicturesHaveNoCut)
{
    Film film;
    for (int i = 0; i < 60; ++i)
        film.pictures.push_back(shotPicture(5, i));
    EXPECT_TRUE(film.detected().empty());
    // An empty film must also give no cut, not fail in finish().
    EXPECT_TRUE(Film{}.detected().empty());
}

// Besides zero and a large gap, the distance must be symmetric in its two arguments.
TEST(PictureSignature, DistanceIsZeroForTheSamePictureAndLargeAcrossShots)
{
    const Pixels a = shotPicture(1, 0), b = shotPicture(6, 0);
    const auto sa = signatureOf(a.data(), kSignatureWidth, kSignatureHeight, kSignatureWidth * 4);
    const auto sb = signatureOf(b.data(), kSignatureWidth, kSignatureHeight, kSignatureWidth * 4);
    EXPECT_DOUBLE_EQ(signatureDistance(sa, sa), 0);
    EXPECT_GT(signatureDistance(sa, sb), 0.3);
    EXPECT_DOUBLE_EQ(signatureDistance(sa, sb), signatureDistance(sb, sa));
}
