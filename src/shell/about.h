#pragma once
// The About box frmAbout of the Help menu: the edition's title, a description, the version
// number, the issuing office and the program icon. A double click on the office line arms a
// gesture; a click on the icon then shows the credits line in place of the version line for
// ten seconds.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace nelbo {

// Whether the About box speaks of the second edition: the program's title or the
// executable's name is "ZURAZERA" or "VKD2002", or the whole command line is "VKD" (any case).
bool AboutIsSecondEdition(const QString& title, const QString& exeName, const QString& commandLine);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

    // The gesture's first step is armed.
    bool armed() const { return m_armed; }

    // Events, public so that tests can run them without a real double click or timer.
    void lblDisclaimer_DblClick();
    void picIcon_Click();
    void Timer1_Timer();

    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblNothing = nullptr;
    QLabel* picIcon = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Load();

    bool m_armed = false;
};

// Shows the About box modally over the main window.
void ShowAbout();

} // namespace nelbo
