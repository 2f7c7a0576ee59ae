/*
 * Runs the availability report windows. The base window makes its designer once from a factory,
 * binds it to the viewer, and points the report's first table at an auxiliary database file. The
 * geography and industry subclasses pass only their caption, twips rectangle, database name and
 * designer factory. ShowAvailGeo and ShowAvailInd each keep one window through a QPointer and
 * build it on first use.
 */
#include "quickreports/frmcravail.h"

#include "platform/report/crviewer.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "quickreports/availdesigns.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"

#include <QPointer>

namespace nelbo {

namespace {

QPointer<frmCRAvailGeo> geoWindow;
QPointer<frmCRAvailInd> indWindow;

// A QPointer becomes null once its window is destroyed, so a deleted window is rebuilt on the next
// call. A window that refuses while loading is deleted and gives nullptr. Otherwise the window is
// shown, raised and activated.
template <typename W> W* showShared(QPointer<W>& shared)
{
    if (!shared) {
        shared = new W;
        shared->Load();
        if (shared->refused()) {
            delete shared;
            return nullptr;
        }
    }
    shared->show();
    shared->raise();
    shared->activateWindow();
    return shared;
}

} // namespace

frmCRAvail::frmCRAvail(const QString& objectName, const QString& caption, const QRect& twips, const QString& database,
                       std::function<ReportDesignPtr()> designer)
    : ReportWindow(objectName, caption, twips), m_database(database), m_designer(std::move(designer))
{
}

void frmCRAvail::Load()
{
    MousePointerGuard hourglass;
    try {
        // The designer is made only when the window has none, so a second Load reuses the existing
        // one.
        if (!Report())
            setReport(m_designer());
        CRViewer100->setReportSource(Report());
        // The first table's location is set after the viewer has its source, and it resolves to
        // the named file among the auxiliary files.
        Report()->Database().Tables(1).Location = AuxilFile(m_database);
    } catch (const VbError& error) {
        ShowError(error);
        return;
    }
    viewReport();
}

frmCRAvailGeo::frmCRAvailGeo()
    : frmCRAvail(QStringLiteral("frmCRAvailGeo"), QStringLiteral("Avail Geography"), QRect(1650, 1575, 12810, 9870),
                 QStringLiteral("AvailGeo.mdb"), [] { return std::make_shared<ICRAvailGeo>(); })
{
}

frmCRAvailInd::frmCRAvailInd()
    : frmCRAvail(QStringLiteral("frmCRAvailInd"), QStringLiteral("Avail Industry"), QRect(3945, 2385, 12360, 9780),
                 QStringLiteral("AvailInd.mdb"), [] { return std::make_shared<ICRAvailInd>(); })
{
}

frmCRAvailGeo* ShowAvailGeo()
{
    return showShared(geoWindow);
}

frmCRAvailInd* ShowAvailInd()
{
    return showShared(indWindow);
}

} // namespace nelbo
