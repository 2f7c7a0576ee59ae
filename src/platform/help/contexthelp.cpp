#include "platform/help/contexthelp.h"

#include "platform/help/helppopup.h"
#include "platform/help/helpviewer.h"
#include "platform/win/dialogs.h"
#include "platform/win/screenplace.h"

#include <QApplication>
#include <QWidget>

namespace nelbo {

namespace {

struct HelpTarget {
    QString file;
    bool popup = false;
};

// "file>window": the window suffix follows the last ">" (a path does not hold one).
HelpTarget parseHelpFile(const QString& target)
{
    const int mark = target.lastIndexOf(QLatin1Char('>'));
    if (mark < 0)
        return {target.trimmed(), false};
    const QString window = target.mid(mark + 1).trimmed();
    return {target.left(mark).trimmed(), window.compare(QLatin1String("popup"), Qt::CaseInsensitive) == 0};
}

} // namespace

RoboHelp_CSH::~RoboHelp_CSH()
{
    // The windows are top-level widgets, which only live as long as the application.
    if (QCoreApplication::instance()) {
        delete m_popup.data();
        delete m_viewer.data();
    }
}

bool RoboHelp_CSH::RH_ShowHelp(QWidget* hParent, const QString& a_pszHelpFile, int uCommand, long dwData,
                               QWidget* control)
{
    const HelpTarget target = parseHelpFile(a_pszHelpFile);
    if (!loadProject(target.file)) {
        MsgBox(QStringLiteral("Help file: ") + target.file + QStringLiteral(" is not found.\r\nNo help available"),
               vbExclamation);
        return false;
    }
    switch (uCommand) {
    case HH_HELP_CONTEXT: {
        const int position = m_project.findTopic(dwData);
        if (position < 0) {
            MsgBox(QStringLiteral("No help Available for this item"));
            return false;
        }
        if (target.popup) {
            // Owned by the asking window, so that a modal dialog asking for it does not block it.
            QWidget* owner = hParent ? hParent->window() : nullptr;
            if (m_popup && m_popup->parentWidget() != owner)
                delete m_popup.data();
            if (!m_popup)
                m_popup = new HelpPopup(owner);
            m_popup->showPage(m_project.topics()[position].address, control);
        } else {
            shownViewer(hParent).showTopic(position);
        }
        return true;
    }
    case HH_DISPLAY_TOC:
        shownViewer(hParent).showTab(HelpViewer::Tab::Contents);
        return true;
    case HH_DISPLAY_INDEX:
        shownViewer(hParent).showTab(HelpViewer::Tab::Index);
        return true;
    case HH_DISPLAY_SEARCH:
        shownViewer(hParent).showTab(HelpViewer::Tab::Search);
        return true;
    default:
        return false;
    }
}

bool RoboHelp_CSH::loadProject(const QString& helpFile)
{
    if (m_loaded && !m_project.isStale(helpFile))
        return true;
    m_loaded = m_project.load(helpFile);
    if (m_loaded && m_viewer)
        m_viewer->setProject(m_project);
    return m_loaded;
}

HelpViewer& RoboHelp_CSH::shownViewer(QWidget* hParent)
{
    if (!m_viewer) {
        m_viewer = new HelpViewer;
        m_viewer->setProject(m_project);
    }
    // The help window is a window of its own, unless a modal dialog would block it; it opens
    // over the dialog or the window that asked for it, with its frame on the screen.
    QWidget* modal = QApplication::activeModalWidget();
    m_viewer->setOwner(modal);
    QWidget* asker = modal ? modal : hParent;
    const bool opening = asker && !m_viewer->isVisible();
    if (opening)
        placeOnScreen(*m_viewer,
                      QRect(asker->window()->geometry().center() - m_viewer->rect().center(), m_viewer->size()));
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    return *m_viewer;
}

} // namespace nelbo
