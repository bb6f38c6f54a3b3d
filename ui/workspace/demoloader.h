#pragma once

#include "ui/model/result.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace veilcast::workspace {

// Makes the demonstration video once, on a worker thread, and keeps it: a later start of the
// studio finds the finished file and opens it at once. `done` runs on the UI thread.
class DemoLoader : public QObject
{
    Q_OBJECT

public:
    explicit DemoLoader(QObject *parent = nullptr);
    ~DemoLoader() override;

    // Writes the video to a path, `seconds` long, stopping early when `cancel` turns true.
    using Writer
        = std::function<Status(const std::string &path, double seconds, const std::atomic<bool> *cancel)>;

    // `write` makes the video when none is kept yet (it runs on the worker thread).
    void load(const QString &path, Writer write, std::function<void(Result<QString>)> done);

private:
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
};

} // namespace veilcast::workspace
