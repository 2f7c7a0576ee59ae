#pragma once
// The help services every window uses: What's-This help ids from the help database, map ids
// of help keys, context help, and the one context-help object of the program.

// contexthelp.h needs its windows complete.
#include "platform/help/contexthelp.h"
#include "shell/programhelp.h"

#include <QString>

class QWidget;

namespace nelbo {

// Context help shows the topics of ProgramHelpFile (programhelp.h).

// The context-help object, made at its first use and kept until the program ends.
RoboHelp_CSH& HelpCSH();

// A control's What's-This help id (0: no help), kept as the widget property "WhatsThisHelpID".
long WhatsThisHelpID(const QWidget* control);
void setWhatsThisHelpID(QWidget* control, long mapId);

// A control's Tag, which tells apart the help keys of controls captioned alike ("Then_By_2").
void setHelpTag(QWidget* control, const QString& tag);

// Gives each control of the window (its descendant widgets, in creation order) the help id
// of its help key, built by HelpKeyOf (helpserviceskeys.h), from the help database's rows of
// formKey; a control whose key has no row keeps its id. One query per window; an error of
// that query is raised to the caller, but for a help database said to be damaged at start-up,
// which sets none.
void SetHelpIDs(QWidget* form, const QString& formKey);

// The map id of one help key; 0 when the help database has no row for it, or was said to be
// damaged.
long GetHelpMapID(const QString& controlName);

// Whether help topics can be looked up in the help database; otherwise says why, in place of
// the help asked for. The shows below say it for an id of 0.
bool HelpUsable();

// The second edition opens the program help page with the desktop; the others show the
// topic of mapId as a pop-up over the main window (nothing for 0).
void ShowContextHelp(long mapId);

// The topic of a map id in the help window; 0 says "No help Available for this item".
void ShowHelpTopic(long mapId);

} // namespace nelbo
