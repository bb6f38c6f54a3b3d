#pragma once

#include "ui/model/result.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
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

    void load(const QString &path, std::function<void(Result<QString>)> done);

private:
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
};

} // namespace veilcast::workspace
