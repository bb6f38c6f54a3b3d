#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

namespace veilcast::host {

// What a second start hands to the running instance.
struct HandOver
{
    QString workingDirectory;
    QStringList arguments;
};

// One studio per user: a lock file that is stale only when its owner process is gone, and a
// local socket, readable by the current user only, that carries a second start's command line.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `key` names the lock and the socket; normally derived from the application identifier.
    explicit SingleInstance(QString key, QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    // True when this process now owns the instance; false when another one runs.
    bool acquire();

    // Primary only: starts accepting hand-overs. Needs a running Qt event loop to deliver them.
    bool listen();

    // Secondary only: hands this process's start over, retrying for `timeoutMs` while the
    // primary is still starting. False when no instance could be reached.
    bool handOver(const HandOver &start, int timeoutMs = 5000) const;

Q_SIGNALS:
    void startReceived(const veilcast::host::HandOver &start);

private:
    void readConnection();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr; // Qt child
};

QByteArray encodeHandOver(const HandOver &start);
bool decodeHandOver(const QByteArray &line, HandOver &start);

} // namespace veilcast::host
