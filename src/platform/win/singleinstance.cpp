#include "platform/win/singleinstance.h"

#include "platform/win/paths.h"
#include "platform/win/settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QStandardPaths>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace nelbo {
namespace {

const QByteArray ActivateMessage = QByteArrayLiteral("activate\n");
constexpr int TimeoutMs = 500;

} // namespace

SingleInstance::SingleInstance(const QString& programTitle, QObject* parent)
    : QObject(parent), m_name(serverName(programTitle))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& programTitle)
{
    // Only a folder that no one else can enter keeps another user from listening in our place;
    // the settings folder in the name keeps runs with separate settings (another configuration
    // home) apart.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !IsPrivateFolder(folder))
        folder = UserTempFolder();
    if (folder.isEmpty())
        return {};
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QString title = programTitle;
    title.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QByteArray settings = QCryptographicHash::hash(QFile::encodeName(settingsFolder()), QCryptographicHash::Sha1);
    return QStringLiteral("%1/nelbo-%2-%3-%4")
        .arg(folder, title)
        .arg(::getuid())
        .arg(QString::fromLatin1(settings.toHex().left(12)));
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    // Without a private folder for the socket the program runs unguarded rather than not at all.
    if (m_name.isEmpty())
        return true;
    if (askRunningInstance())
        return false;
    // Nobody answered: a socket left behind by an instance that crashed is stale.
    QLocalServer::removeServer(m_name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        delete server;
        // Another start may have won the race between our probe and our listen; if nobody
        // answers either, run without the guard rather than not at all.
        return !askRunningInstance();
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

bool SingleInstance::askRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(ActivateMessage);
    socket.waitForBytesWritten(TimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == ActivateMessage)
                emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read();
    }
}

} // namespace nelbo
