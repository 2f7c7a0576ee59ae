#pragma once
// Context help: the help object the program calls to show a topic by map id, as a pop-up or
// in the help window, and the help window's contents, index and search pages.
//
// The help file names a help project (helpproject.h: the program help page and its
// ".helpmap" map file beside it) and may carry a window suffix: "file>popup" shows a topic
// as a pop-up, "file>Main" or no suffix in the help window. A missing help project, or a map
// id that names no topic, is told to the user in a message box.

#include "platform/help/helppopup.h"
#include "platform/help/helpproject.h"
#include "platform/help/helpviewer.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace nelbo {

class RoboHelp_CSH {
public:
    static constexpr int HH_DISPLAY_TOC = 1;
    static constexpr int HH_DISPLAY_INDEX = 2;
    static constexpr int HH_DISPLAY_SEARCH = 3;
    static constexpr int HH_HELP_CONTEXT = 15;

    RoboHelp_CSH() = default;
    ~RoboHelp_CSH();
    RoboHelp_CSH(const RoboHelp_CSH&) = delete;
    RoboHelp_CSH& operator=(const RoboHelp_CSH&) = delete;

    // HH_HELP_CONTEXT shows the topic of the map id dwData; HH_DISPLAY_TOC, _INDEX and _SEARCH
    // show the help window on that page (dwData unused). True when something was shown. A
    // pop-up shows beside `control`, the control it is about, or at the pointer without one.
    bool RH_ShowHelp(QWidget* hParent, const QString& a_pszHelpFile, int uCommand, long dwData,
                     QWidget* control = nullptr);

    // The windows made so far (null until first needed), for tests.
    HelpViewer* viewer() const { return m_viewer; }
    HelpPopup* popup() const { return m_popup; }

private:
    bool loadProject(const QString& helpFile);
    HelpViewer& shownViewer(QWidget* hParent);

    HelpProject m_project;
    bool m_loaded = false;
    QPointer<HelpViewer> m_viewer;
    QPointer<HelpPopup> m_popup;
};

} // namespace nelbo
