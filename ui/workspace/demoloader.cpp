#include "ui/workspace/demoloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

namespace veilcast::workspace {

namespace {

constexpr double kDemoSeconds = 45;

} // namespace

DemoLoader::DemoLoader(QObject *parent)
    : QObject(parent)
{}

DemoLoader::~DemoLoader()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void DemoLoader::load(const QString &path, Writer write, std::function<void(Result<QString>)> done)
{
    if (QFileInfo(path).size() > 0) {
        done(path);
        return;
    }
    if (!write) {
        done(fail("The demo video cannot be made without the media engine"));
        return;
    }
    if (m_worker.joinable())
        m_worker.join();
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_worker = std::thread([this, path, write = std::move(write), done = std::move(done)] {
        // Written beside the final name and renamed when complete, so a half-made file is never
        // taken for the demo.
        const QString partial = path + QStringLiteral(".part.mkv");
        Status made = write(partial.toStdString(), kDemoSeconds, &m_cancel);
        Result<QString> result = made ? Result<QString>(path) : Result<QString>(fail(made.error()));
        if (made) {
            QFile::remove(path);
            if (!QFile::rename(partial, path))
                result = fail("Could not keep the demo video at " + path.toStdString());
        } else {
            QFile::remove(partial);
        }
        // Dropped with the loader if it goes first: its destructor waits for this thread.
        QMetaObject::invokeMethod(
            this, [done, result] { done(result); }, Qt::QueuedConnection);
    });
}

} // namespace veilcast::workspace
