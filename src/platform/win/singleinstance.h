#pragma once
// One running instance per program title and user. The first start listens on a local
// socket; a later start finds it, asks it to come to the front, and should then end.

#include <QObject>
#include <QString>

class QLocalServer;

namespace nelbo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programTitle, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other instance runs: this one now answers later starts. False when another
    // instance runs; it has been asked to come to the front.
    bool claim();
    bool isFirst() const { return m_server != nullptr; }

    // The socket's full path for a program title: in the user's runtime folder, or else in the
    // user's private temporary folder, named by the title, the user and the settings folder, so
    // neither users nor separate set-ups meet. Empty when no folder is safely the user's: the
    // program then runs without the guard.
    static QString serverName(const QString& programTitle);

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool askRunningInstance();
    void onConnection();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace nelbo
