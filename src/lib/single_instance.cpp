#include "src/lib/single_instance.h"

#include "src/lib/private_folder.h"
#include "ui/model/identity.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veilcast::host {

namespace {
constexpr qsizetype kMaxHandOverBytes = 1 << 20;
} // namespace

SingleInstance::SingleInstance(QString folder, QString key, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_key(std::move(key))
{}

SingleInstance::~SingleInstance()
{
    if (m_lockFile >= 0)
        ::close(m_lockFile);
}

QString SingleInstance::defaultKey()
{
    return QString::fromLatin1(identity::kApplicationId);
}

QString SingleInstance::serverPath() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

SingleInstance::Claim SingleInstance::acquire()
{
    // An advisory lock on an open file: the kernel drops it when its process ends however it ends,
    // so a lock is never stale, and taking it needs no write or sync (a lock file written and synced
    // at every start cost tens of milliseconds on a busy disk before the window could show).
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock"));
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        const int code = errno;
        m_error = QStringLiteral("cannot create the lock in %1: %2")
                      .arg(m_folder, code == EACCES || code == EPERM
                                         ? QStringLiteral("permission denied")
                                         : QString::fromLocal8Bit(std::strerror(code)));
        return Claim::Unavailable;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
        m_lockFile = file;
        return Claim::Owned;
    }
    const int code = errno;
    ::close(file);
    if (code == EWOULDBLOCK)
        return Claim::AnotherRuns;
    m_error = QStringLiteral("cannot take the lock in %1: %2")
                  .arg(m_folder, QString::fromLocal8Bit(std::strerror(code)));
    return Claim::Unavailable;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = serverPath();
    if (!m_server->listen(path)) {
        // We hold the lock, so a socket that is still there was left by a crashed instance.
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Only this user's own starts are heard.
        const auto peer = peer_user_id(static_cast<int>(socket->socketDescriptor()));
        if (!peer || *peer != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto consume = [this, socket, buffer] {
            buffer->append(socket->readAll());
            int newline = buffer->indexOf('\n');
            if (newline < 0) {
                // A command line is never this long; a peer that keeps sending is dropped.
                if (buffer->size() > kMaxHandOverBytes) {
                    buffer->clear();
                    socket->abort();
                }
                return;
            }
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
        socket.connectToServer(serverPath());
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
