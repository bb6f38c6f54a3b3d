#include "src/lib/single_instance.h"

#include "ui/model/identity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace veilcast::host {

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    // Per user: the lock and the socket both live in the user's own runtime or temporary folder.
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(identity::kApplicationId)).arg(::getuid());
}

bool SingleInstance::acquire()
{
    // The user's runtime folder when the session has one; asking Qt for it without one only warns.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + m_key + QStringLiteral(".lock"));
    // Never stale by age: only a lock whose owner process has gone may be taken over.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        // We hold the lock, so a socket that is still there was left by a crashed instance.
        QLocalServer::removeServer(m_key);
        if (!m_server->listen(m_key))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        auto consume = [this, socket, buffer] {
            buffer->append(socket->readAll());
            int newline = buffer->indexOf('\n');
            if (newline < 0)
                return;
            HandOver start;
            if (decodeHandOver(buffer->left(newline), start))
                Q_EMIT startReceived(start);
            buffer->clear();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, consume);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            consume();
    }
}

bool SingleInstance::handOver(const HandOver &start, int timeoutMs) const
{
    const QByteArray message = encodeHandOver(start);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(500)) {
            socket.write(message);
            bool sent = socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        QThread::msleep(100);
    }
    return false;
}

QByteArray encodeHandOver(const HandOver &start)
{
    QJsonObject object{{QStringLiteral("cwd"), start.workingDirectory},
                       {QStringLiteral("args"), QJsonArray::fromStringList(start.arguments)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool decodeHandOver(const QByteArray &line, HandOver &start)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    QJsonObject object = document.object();
    if (!object.value(QStringLiteral("cwd")).isString() || !object.value(QStringLiteral("args")).isArray())
        return false;
    start.workingDirectory = object.value(QStringLiteral("cwd")).toString();
    start.arguments.clear();
    for (const auto &value : object.value(QStringLiteral("args")).toArray()) {
        if (!value.isString())
            return false;
        start.arguments.append(value.toString());
    }
    return true;
}

} // namespace veilcast::host
