/*
 * Loads the engine module either on a worker thread or on the calling thread, resolves its entry
 * function and keeps the engine it makes. The worker only loads the library; resolving and
 * signalling are queued back to the loader's own thread, so `m_engine` is written there.
 */
#include "ui/workspace/engineloader.h"

#include "ui/workspace/engine/enginemodule.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace veilcast::workspace {

EngineLoader::EngineLoader(QString modulePath, QObject *parent)
    : QObject(parent)
    , m_library(modulePath)
{}

EngineLoader::~EngineLoader()
{
    // The worker must finish before the engine is released, because its queued step may still be
    // about to set `m_engine`.
    if (m_worker.joinable())
        m_worker.join();
    // The engine's code lives in the module, which is never unloaded: its threads and objects may
    // still be finishing elsewhere as the process ends.
    m_engine.reset();
}

QString EngineLoader::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libveilcast-engine.so");
}

void EngineLoader::start()
{
    // A second call does nothing: the worker stays joinable until the destructor joins it, so the
    // load is tried at most once this way.
    if (m_worker.joinable() || m_engine)
        return;
    m_worker = std::thread([this] {
        const bool loaded = m_library.load(); // QLibrary may load from any thread
        // Queued to the loader's thread, so `finish` and the signals run there and not on the
        // worker.
        QMetaObject::invokeMethod(
            this,
            [this, loaded] {
                Result<MediaEngine *> engine = finish(loaded);
                if (engine)
                    Q_EMIT ready(*engine);
                else
                    Q_EMIT failed(QString::fromStdString(engine.error()));
            },
            Qt::QueuedConnection);
    });
}

Result<MediaEngine *> EngineLoader::loadNow()
{
    if (m_engine)
        return m_engine.get();
    return finish(m_library.load());
}

Result<MediaEngine *> EngineLoader::finish(bool loaded)
{
    if (!loaded)
        return fail("The media engine could not be loaded: " + m_library.errorString().toStdString());
    using Make = MediaEngine *(*)();
    // A null result means the module has no such entry, and the library's error text explains why.
    auto make = reinterpret_cast<Make>(m_library.resolve(kMediaEngineEntry));
    if (!make)
        return fail("The media engine could not be loaded: " + m_library.errorString().toStdString());
    // The loader takes ownership of the new engine, as the entry function requires.
    m_engine.reset(make());
    return m_engine.get();
}

} // namespace veilcast::workspace
