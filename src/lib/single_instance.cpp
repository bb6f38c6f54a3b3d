#include "src/lib/single_instance.h"

#include "src/lib/private_folder.h"
#include "ui/model/identity.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace veilcast::host {

namespace {

constexpr qsizetype kMaxHandOverBytes = 1 << 20;

// The socket's address; false when the path does not fit one.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString folder, QString key, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_key(std::move(key))
{}

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(serverPath()).constData());
    }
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

// A plain local socket watched by the event loop: the studio's only use of a network-style API, so
// the process needs no Qt network library (and the ten libraries that come with it) to start.
bool SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(serverPath(), address))
        return false;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // We hold the lock, so a socket that is still there was left by a crashed instance.
    ::unlink(address.sun_path);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(listener, 8) != 0) {
        ::close(listener);
        return false;
    }
    m_listener = listener;
    m_accepts = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_accepts, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            return; // none left (or a connection that went away while waiting)
        // Only this user's own starts are heard.
        const auto peer = peer_user_id(connection);
        if (!peer || *peer != ::getuid()) {
            ::close(connection);
            continue;
        }
        readFrom(connection);
    }
}

void SingleInstance::readFrom(int connection)
{
    auto *readable = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    auto buffer = std::make_shared<QByteArray>();
    connect(readable, &QSocketNotifier::activated, this, [this, readable, connection, buffer] {
        auto finish = [readable, connection] {
            readable->setEnabled(false);
            readable->deleteLater();
            ::close(connection);
        };
        char chunk[4096];
        bool ended = false; // the peer has sent all it will
        for (;;) {
            const ssize_t got = ::read(connection, chunk, sizeof chunk);
            if (got > 0) {
                buffer->append(chunk, static_cast<qsizetype>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        const qsizetype newline = buffer->indexOf('\n');
        if (newline < 0) {
            // A command line is never this long; a peer that keeps sending is dropped.
            if (ended || buffer->size() > kMaxHandOverBytes)
                finish();
            return;
        }
        HandOver start;
        const bool decoded = decodeHandOver(buffer->left(newline), start);
        finish();
        if (decoded)
            Q_EMIT startReceived(start);
    });
}

bool SingleInstance::handOver(const HandOver &start, int timeoutMs) const
{
    const QByteArray message = encodeHandOver(start);
    sockaddr_un address;
    if (!socketAddress(serverPath(), address))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return false;
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
            const timeval limit{2, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            qsizetype sent = 0;
            while (sent < message.size()) {
                const ssize_t wrote = ::send(socket, message.constData() + sent,
                                             static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0)
                    break;
                sent += wrote;
            }
            ::close(socket);
            return sent == message.size();
        }
        ::close(socket);
        // The first studio may still be starting: its lock is taken before it listens.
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
