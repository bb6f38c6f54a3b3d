#include "ui/playback/audio/chunkclaims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

using veilcast::media::ChunkClaims;
using Stretch = ChunkClaims::Stretch;

namespace {

// Two readers at given speeds (chunks read per unit of time), each claiming again once it has
// read its stretch through, until neither gets one.
struct Shared
{
    std::vector<Stretch> front;
    std::vector<Stretch> back;
    std::vector<int> owner; // per chunk: how many claims covered it
    double finished = 0;    // when both were through
};

Shared share(std::size_t chunks, double frontSpeed, double backSpeed)
{
    ChunkClaims claims(chunks);
    Shared run;
    run.owner.assign(chunks, 0);
    constexpr double kNever = 1e300;
    double frontFree = 0, backFree = 0; // when each has read its stretch through
    auto backTurn = [&] {
        if (auto stretch = claims.claimBack()) {
            run.back.push_back(*stretch);
            backFree += static_cast<double>(stretch->end - stretch->first) / backSpeed;
        } else {
            claims.endBack();
            run.finished = std::max(backFree, run.finished);
            backFree = kNever;
        }
    };
    while (frontFree < kNever || backFree < kNever) {
        if (backFree <= frontFree) {
            backTurn();
            continue;
        }
        // The front reader asks while the back reader is still reading: with nothing left, it
        // waits until the back reader is through.
        auto asked = std::async(std::launch::async, [&] { return claims.claimFront(); });
        if (asked.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
            frontFree = backFree;
            backTurn();
        }
        if (const auto stretch = asked.get()) {
            run.front.push_back(*stretch);
            frontFree += static_cast<double>(stretch->end - stretch->first) / frontSpeed;
        } else {
            run.finished = std::max(frontFree, run.finished);
            frontFree = kNever;
        }
    }
    for (const auto &list : {run.front, run.back}) {
        for (const Stretch &stretch : list) {
            for (std::size_t chunk = stretch.first; chunk < stretch.end; ++chunk)
                ++run.owner[chunk];
        }
    }
    return run;
}

TEST(ChunkClaims, EveryChunkIsReadOnceAndTheReadersFinishTogetherWhateverTheirSpeeds)
{
    struct Case
    {
        std::size_t chunks;
        double frontSpeed;
        double backSpeed;
    };
    for (const Case &c : {Case{2, 1, 1}, Case{5, 1, 1}, Case{128, 1, 1}, Case{128, 3, 1}, Case{128, 1, 3},
                          Case{128, 1, 0.1}, Case{128, 1, 0.01}, Case{37, 0.4, 1}}) {
        const Shared run = share(c.chunks, c.frontSpeed, c.backSpeed);
        const std::string what = std::to_string(c.chunks) + " chunks, speeds " + std::to_string(c.frontSpeed)
                                 + "/" + std::to_string(c.backSpeed);
        for (std::size_t chunk = 0; chunk < c.chunks; ++chunk)
            ASSERT_EQ(run.owner[chunk], 1) << what << ": chunk " << chunk;
        // The front reader never seeks: each stretch continues the one before, from the start.
        std::size_t next = 0;
        for (const Stretch &stretch : run.front) {
            EXPECT_EQ(stretch.first, next) << what;
            next = stretch.end;
        }
        // The back reader's stretches come down from the end.
        ASSERT_FALSE(run.back.empty()) << what;
        EXPECT_EQ(run.back.front().end, c.chunks) << what;
        for (std::size_t i = 1; i < run.back.size(); ++i)
            EXPECT_EQ(run.back[i].end, run.back[i - 1].first) << what;
        // Both are through close to when sharing perfectly would have them through: at worst the
        // slower one is still reading an eighth of the sound (with two halves: half of it).
        const auto n = static_cast<double>(c.chunks);
        const double even = n / (c.frontSpeed + c.backSpeed);
        const double slowest = std::min(c.frontSpeed, c.backSpeed);
        EXPECT_LE(run.finished, even + std::ceil(n / 8) / slowest) << what;
        if (c.chunks >= 8 && c.backSpeed == c.frontSpeed) {
            EXPECT_LE(run.finished, even + 1 / slowest) << what;
        }
        // Few seeks: each claim takes a share of what is left.
        EXPECT_LE(run.back.size(), 32u) << what;
    }
}

TEST(ChunkClaims, AFrontReaderAloneTakesEverythingAtOnce)
{
    ChunkClaims claims(10);
    claims.endBack();
    EXPECT_EQ(claims.claimFront(), (Stretch{0, 10}));
    EXPECT_EQ(claims.claimFront(), std::nullopt);
    EXPECT_EQ(claims.claimBack(), std::nullopt);
}

TEST(ChunkClaims, AStretchTheBackReaderGivesBackIsReadByTheFrontReaderWhoWaitedForIt)
{
    ChunkClaims claims(8);
    ASSERT_EQ(claims.claimBack(), (Stretch{7, 8}));
    const auto before = claims.claimBack(); // the back reader read {7, 8} and goes on
    ASSERT_EQ(before, (Stretch{6, 7}));
    for (std::size_t chunk = 0; chunk < 6; ++chunk)
        ASSERT_EQ(claims.claimFront(), (Stretch{chunk, chunk + 1}));
    // Nothing is left unclaimed, but the back reader is still reading {6, 7}: the front reader
    // waits to learn whether it has to read it.
    auto waiting = std::async(std::launch::async, [&] { return claims.claimFront(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    claims.giveBack(*before);
    EXPECT_EQ(waiting.get(), (Stretch{6, 7}));
    EXPECT_EQ(claims.claimBack(), std::nullopt); // a back reader that gave up claims no more
    EXPECT_EQ(claims.claimFront(), std::nullopt);
}

} // namespace
