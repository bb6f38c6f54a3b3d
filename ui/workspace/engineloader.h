#pragma once

#include "ui/model/result.h"
#include "ui/workspace/mediaengine.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <memory>
#include <thread>

namespace veilcast::workspace {

// Loads the media engine module (FFmpeg, SDL, the demo encoder and their some 150 libraries)
// and makes its engine. start() reads the libraries on a worker thread, so the window keeps
// painting meanwhile, and hands the engine over on the loader's thread through done(). The
// module stays loaded for the life of the process; the engine lives as long as the loader.
class EngineLoader : public QObject
{
    Q_OBJECT

public:
    explicit EngineLoader(QString modulePath, QObject *parent = nullptr);
    ~EngineLoader() override;

    // The module beside the running executable.
    static QString defaultModulePath();

    void start();
    // Loads on the calling thread and returns the engine (owned by the loader).
    Result<MediaEngine *> loadNow();
    MediaEngine *engine() const { return m_engine.get(); }

Q_SIGNALS:
    void ready(veilcast::workspace::MediaEngine *engine);
    void failed(const QString &message);

private:
    Result<MediaEngine *> finish(bool loaded);

    QLibrary m_library;
    std::thread m_worker;
    std::unique_ptr<MediaEngine> m_engine;
};

} // namespace veilcast::workspace
