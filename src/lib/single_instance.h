#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace veilcast::host {

// What a second start hands to the running instance.
struct HandOver
{
    QString workingDirectory;
    QStringList arguments;
};

// One studio per user: a lock the kernel holds for the owner process (so it goes with that process,
// a crash included, and taking it writes nothing to disk), and a local socket that carries a second start's
// command line. Both live in a folder only this user can reach (see private_runtime_folder), so no other
// local user can take the names first, and a connection is heard only when its peer runs as this user.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `key` names the lock and the socket inside `folder`; normally defaultKey().
    SingleInstance(QString folder, QString key, QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    enum class Claim {
        Owned,       // this process is now the instance
        AnotherRuns, // a running studio holds the lock: hand over and end
        Unavailable, // the lock could not be made at all; see error()
    };
    Claim acquire();
    QString error() const { return m_error; }

    // The socket's path, which a second start connects to.
    QString serverPath() const;

    // Primary only: starts accepting hand-overs. Needs a running Qt event loop to deliver them.
    bool listen();

    // Secondary only: hands this process's start over, retrying for `timeoutMs` while the
    // primary is still starting. False when no instance could be reached.
    bool handOver(const HandOver &start, int timeoutMs = 5000) const;

Q_SIGNALS:
    void startReceived(const veilcast::host::HandOver &start);

private:
    void acceptConnections();
    void readFrom(int connection);

    QString m_folder;
    QString m_key;
    QString m_error;
    int m_lockFile = -1;                  // held open while this process is the instance
    int m_listener = -1;                  // the hand-over socket, while listening
    QSocketNotifier *m_accepts = nullptr; // Qt child
};

QByteArray encodeHandOver(const HandOver &start);
bool decodeHandOver(const QByteArray &line, HandOver &start);

} // namespace veilcast::host
