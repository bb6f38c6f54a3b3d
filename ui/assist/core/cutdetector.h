#pragma once

#include "ui/assist/core/picturesignature.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace veilcast::assist {

struct CutDetectorSettings
{
    // Pictures either side whose jumps set the local level a cut must stand out from.
    int window = 12;
    // How far (in pictures) a flash may last and still be told apart from two cuts: the pictures
    // after it look like the ones before.
    int flashSpan = 10;
    // The smallest jump between neighbouring pictures that can be a cut, whatever the level.
    double minJump = 0.12;
    // A cut's jump exceeds ratio x the local median jump plus margin: busy shots raise the bar,
    // and a cross-fade spreads its change over many small jumps that never stand out.
    double ratio = 3.0;
    double margin = 0.04;
    // A jump is a flash when a picture before it and one after it are closer than this share of it.
    double flashLikeness = 0.4;
    // A jump is one step of a gradual change (a quick cross-fade, or a slow one read every other
    // picture) when the pictures `gradualSpan` either side of it differ by more than the jump over
    // this share: across a cut the pictures either side differ by about the jump alone.
    int gradualSpan = 2;
    double gradualShare = 0.7;
};

// Finds hard cuts in a stream of pictures, fed in display order one signature at a time. Decides
// each picture once enough pictures after it have arrived, so memory stays small for any length.
class CutDetector
{
public:
    explicit CutDetector(CutDetectorSettings settings = {});

    void add(const PictureSignature &signature, double timeMs);
    // Decides the last pictures; call once after the last add().
    void finish();

    // The time of the first picture of each new shot, in display order.
    const std::vector<double> &cuts() const { return m_cuts; }
    long long pictures() const { return m_added; }

private:
    struct Entry
    {
        PictureSignature signature;
        double timeMs = 0;
        double jump = 0; // distance from the picture before; 0 for the first
    };

    void decideReady(bool final);
    bool isCut(long long index) const;
    bool isFlash(long long index, double jump) const;
    bool isGradual(long long index, double jump) const;
    const Entry &at(long long index) const
    {
        return m_recent[static_cast<std::size_t>(index - m_firstIndex)];
    }
    bool has(long long index) const { return index >= m_firstIndex && index < m_added; }
    int reach() const;

    CutDetectorSettings m_settings;
    std::deque<Entry> m_recent;
    long long m_firstIndex = 0; // index of m_recent.front()
    long long m_added = 0;
    long long m_nextToDecide = 1; // the first picture starts the first shot, never a cut
    std::vector<double> m_cuts;
};

// Every hard cut of a finished list of pictures, for callers that have them all at hand.
std::vector<double> findCuts(const std::vector<PictureSignature> &signatures,
                             const std::vector<double> &timesMs, CutDetectorSettings settings = {});

} // namespace veilcast::assist
