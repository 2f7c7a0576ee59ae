/*
 * Reads What's-This help ids and map ids from the help database and shows help through the single
 * context-help object. SetHelpIDs runs one query per window and matches each control's help key to
 * those rows. helpRows turns damage errors into an empty result, so a damaged help database leaves
 * windows without ids. Other errors still reach the caller.
 */
#include "shell/helpservices.h"

#include "platform/jet/recordset.h"
#include "platform/win/desktop.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/dictquery.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/helpserviceskeys.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QVariant>

namespace nelbo {

namespace {

// SetHelpIDs reads the Tag property that setHelpTag writes; the names must stay the same.
const char* const HelpIdProperty = "WhatsThisHelpID";
const char* const TagProperty = "Tag";

struct HelpRow {
    QString controlName;
    long mapId = 0;
};

// A control's caption; empty for a control that has none.
QString captionOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return {};
}

QWidget* mainWindow()
{
    return MainFormLoaded() ? &MainForm() : nullptr;
}

} // namespace

RoboHelp_CSH& HelpCSH()
{
    // A function-local static, built on the first call and destroyed at program exit.
    static RoboHelp_CSH csh;
    return csh;
}

long WhatsThisHelpID(const QWidget* control)
{
    // A widget without the property gives an invalid QVariant, which converts to 0: no help.
    return control ? control->property(HelpIdProperty).toLongLong() : 0;
}

void setWhatsThisHelpID(QWidget* control, long mapId)
{
    control->setProperty(HelpIdProperty, QVariant::fromValue<qlonglong>(mapId));
}

void setHelpTag(QWidget* control, const QString& tag)
{
    control->setProperty(TagProperty, tag);
}

namespace {

// The rows of the help database that the query gives; none where that database could not be
// read (said at start-up, and by HelpUsable where help is asked for).
jet::RecordsetPtr helpRows(const QString& sql)
{
    // Only errors that FollowsFromDamage accepts become a null recordset; every other error is
    // rethrown.
    try {
        return OpenDictionaryQuery(DbHelpFile, sql);
    } catch (const VbError& e) {
        if (FollowsFromDamage(e))
            return {};
        throw;
    }
}

} // namespace

bool HelpUsable()
{
    return HelpPagesUsable(QStringLiteral("Help"));
}

void SetHelpIDs(QWidget* form, const QString& formKey)
{
    // SqlValue escapes formKey for the quoted SQL literal.
    const jet::RecordsetPtr rs = helpRows(QStringLiteral("Select * from ") + TblHELPFile +
                                          QStringLiteral(" where formname = '") + SqlValue(formKey) + QLatin1Char('\''));
    if (!rs)
        return;
    // An empty result is closed and sets nothing, so existing ids stay.
    if (rs->RecordCount() < 1) {
        rs->Close();
        return;
    }
    // One query per window; every control then searches these rows from the first.
    QList<HelpRow> rows;
    // The rows are copied out so the recordset is closed before the control loop runs.
    for (; !rs->EOF(); rs->MoveNext())
        rows.append({rs->text(QStringLiteral("controlname")), static_cast<long>(rs->value(QStringLiteral("MapId")).toLongLong())});
    rs->Close();

    for (QWidget* control : form->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Widgets that Qt names itself are skipped.
        if (name.startsWith(QLatin1String("qt_")))
            continue; // the inner parts of Qt's own widgets
        const QString key =
            HelpKeyOf(formKey, captionOf(control), name, control->property(TagProperty).toString()).trimmed();
        // The comparison ignores case, and the first matching row wins.
        for (const HelpRow& row : rows) {
            if (row.controlName.compare(key, Qt::CaseInsensitive) == 0) {
                setWhatsThisHelpID(control, row.mapId);
                break;
            }
        }
    }
}

long GetHelpMapID(const QString& controlName)
{
    // The VKD edition reads the table "helpfileVKD"; the others read "helpfile".
    const jet::RecordsetPtr rs = helpRows(QStringLiteral("select mapid from helpfile") +
                                          (VKDFlag ? QStringLiteral("VKD") : QString()) +
                                          QStringLiteral(" where controlname = '") + SqlValue(controlName) +
                                          QLatin1Char('\''));
    if (!rs)
        return 0;
    long mapId = 0;
    // When there are rows, the first row's first column gives the map id.
    if (rs->RecordCount() >= 1)
        mapId = static_cast<long>(rs->value(0).toLongLong());
    rs->Close();
    return mapId;
}

void ShowContextHelp(long mapId)
{
    // The VKD edition ignores mapId and opens the whole help file.
    if (VKDFlag) {
        OpenWithDesktop(ProgramHelpFile);
        return;
    }
    if (mapId != 0)
        HelpCSH().RH_ShowHelp(mainWindow(), ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT,
                              mapId);
    else
        HelpUsable(); // no id for want of the help database says why, rather than nothing
}

void ShowHelpTopic(long mapId)
{
    // For 0, the message appears only when help is usable; otherwise HelpUsable has already said
    // why.
    if (mapId == 0) {
        if (HelpUsable())
            MsgBox(QStringLiteral("No help Available for this item"), vbOKOnly);
        return;
    }
    {
        // The block ends the hourglass guard before the status line is cleared.
        MousePointerGuard hourglass;
        ShowStatus(QStringLiteral("Looking up help reference"), true);
        HelpCSH().RH_ShowHelp(nullptr, ProgramHelpFile, RoboHelp_CSH::HH_HELP_CONTEXT, mapId);
    }
    ShowStatus(QString(), false);
}

} // namespace nelbo
