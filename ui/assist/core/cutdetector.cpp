/*
 * Finds hard cuts as pictures stream in. add() stores each signature with its jump from the
 * picture before, and decideReady() judges picture i once reach() later pictures exist, then drops
 * entries that no pending decision looks back at. A cut's jump must top its neighbours within two
 * pictures, stand out from its window's median jump, and be neither a gradual step nor a flash.
 */
#include "ui/assist/core/cutdetector.h"

#include <algorithm>

namespace veilcast::assist {

CutDetector::CutDetector(CutDetectorSettings settings)
    : m_settings(settings)
{}

int CutDetector::reach() const
{
    // The furthest any test looks ahead of the picture it judges; the defaults give max(12, 11, 2)
    // = 12.
    return std::max({m_settings.window, m_settings.flashSpan + 1, m_settings.gradualSpan});
}

void CutDetector::add(const PictureSignature &signature, double timeMs)
{
    Entry entry{signature, timeMs, 0};
    if (!m_recent.empty())
        entry.jump = signatureDistance(m_recent.back().signature, signature);
    m_recent.push_back(entry);
    ++m_added;
    decideReady(false);
}

void CutDetector::finish()
{
    decideReady(true);
}

void CutDetector::decideReady(bool final)
{
    const int ahead = reach();
    // Picture i waits until i + reach() < pictures added: with reach 12, picture 1 is decided when
    // index 13 arrives. finish() decides the rest with whatever follows them.
    while (m_nextToDecide < m_added && (final || m_nextToDecide + ahead < m_added)) {
        if (isCut(m_nextToDecide))
            m_cuts.push_back(at(m_nextToDecide).timeMs);
        ++m_nextToDecide;
    }
    // Keep what the next decision looks back at.
    while (m_firstIndex < m_nextToDecide - ahead - 1) {
        m_recent.pop_front();
        ++m_firstIndex;
    }
}

bool CutDetector::isCut(long long index) const
{
    const double jump = at(index).jump;
    if (jump < m_settings.minJump)
        return false;
    // The largest jump nearby wins, so one change is one cut (ties go to the earlier picture).
    for (long long other = index - 2; other <= index + 2; ++other) {
        if (other == index || other < 1 || !has(other))
            continue;
        const double theirs = at(other).jump;
        if (theirs > jump || (other < index && theirs == jump))
            return false;
    }
    std::vector<double> nearby;
    for (long long other = index - m_settings.window; other <= index + m_settings.window; ++other) {
        if (other != index && other >= 1 && has(other))
            nearby.push_back(at(other).jump);
    }
    double level = 0;
    if (!nearby.empty()) {
        // For an even count this takes the upper middle, so 24 neighbours give the 13th smallest.
        // With the defaults, a median of 0.05 sets the bar at 3 × 0.05 + 0.04 = 0.19.
        auto middle = nearby.begin() + static_cast<long>(nearby.size() / 2);
        std::nth_element(nearby.begin(), middle, nearby.end());
        level = *middle;
    }
    if (jump <= m_settings.ratio * level + m_settings.margin)
        return false;
    return !isGradual(index, jump) && !isFlash(index, jump);
}

bool CutDetector::isGradual(long long index, double jump) const
{
    const long long before = index - 1 - m_settings.gradualSpan;
    const long long after = index + m_settings.gradualSpan;
    if (!has(before) || !has(after))
        return false;
    // The defaults compare pictures index − 3 and index + 2. A jump of 0.3 beside a distance of
    // 0.5 is under 0.35, so it is gradual; near the ends, where either picture is missing, nothing
    // is.
    return jump < m_settings.gradualShare * signatureDistance(at(before).signature, at(after).signature);
}

bool CutDetector::isFlash(long long index, double jump) const
{
    // A flash (or a few odd pictures) leaves the shot as it was: some picture before the jump looks
    // like some picture shortly after, which is never so across a cut.
    const double alike = m_settings.flashLikeness * jump;
    for (long long before = index - 1; before >= index - 1 - m_settings.flashSpan && has(before); --before) {
        for (long long after = index; after <= index + m_settings.flashSpan && has(after); ++after) {
            // Skips the pair (index − 1, index), whose distance is the jump itself.
            if (after - before < 2)
                continue;
            if (signatureDistance(at(before).signature, at(after).signature) < alike)
                return true;
        }
    }
    return false;
}

std::vector<double> findCuts(const std::vector<PictureSignature> &signatures,
                             const std::vector<double> &timesMs, CutDetectorSettings settings)
{
    CutDetector detector(settings);
    for (size_t i = 0; i < signatures.size() && i < timesMs.size(); ++i)
        detector.add(signatures[i], timesMs[i]);
    detector.finish();
    return detector.cuts();
}

} // namespace veilcast::assist
