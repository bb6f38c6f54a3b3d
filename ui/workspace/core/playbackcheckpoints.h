#pragma once

#include "ui/workspace/core/keyvaluestore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veilcast::workspace {

inline constexpr const char *kCheckpointsKey = "veilcast_playback_checkpoints_v1";

// Where playback of one media file stopped, kept across runs.
struct PlaybackCheckpoint
{
    std::string videoKey;
    std::string filename;
    std::int64_t currentTimeMs = 0;
    std::int64_t durationMs = 0;
    std::int64_t timestamp = 0; // ms since the epoch
    std::string mode = "movie";
    int progressPercent = 0;

    bool operator==(const PlaybackCheckpoint &) const = default;
};

struct CheckpointRules
{
    static constexpr std::int64_t kMinimumPositionMs = 5000;
    static constexpr std::int64_t kEndWindowMs = 10000;
    static constexpr std::int64_t kRetentionMs = 2'592'000'000; // 30 days
    static constexpr std::int64_t kSaveIntervalMs = 3000;
    static constexpr std::int64_t kJumpThresholdMs = 3000;
    static constexpr int kPromptSeconds = 12;
};

// The name after its last "/" or "\", trimmed and lower-cased: one file name in two folders
// shares a checkpoint.
std::string makeVideoKey(std::string_view name);
// "2:05", "1:02:03"; "0:00" for zero or a negative time.
std::string formatClockTime(double ms);

// The checkpoints as one JSON object under one key. An unreadable value counts as no
// checkpoints and is replaced by the next save.
class PlaybackCheckpoints
{
public:
    using Clock = std::function<std::int64_t()>;
    // A failing write is the store's to report.
    PlaybackCheckpoints(KeyValueStore &store, Clock clock);

    void save(std::string_view name, double positionMs, double durationMs, const std::string &mode = "movie");
    // `durationMs` 0: the stored duration decides whether the position is too near the end.
    std::optional<PlaybackCheckpoint> get(std::string_view name, double durationMs = 0) const;
    void clear(std::string_view name);
    std::optional<PlaybackCheckpoint> mostRecent() const;

private:
    KeyValueStore &m_store;
    Clock m_clock;
};

} // namespace veilcast::workspace
