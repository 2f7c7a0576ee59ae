#include "shell/infopages.h"

#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/sqltext.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"

namespace nelbo {

void ShowInfoPage(const QString& canvas, const QString& title, const QString& idxname, const QString& topic)
{
    // Where the page lies is in the help database: without it there is no page to show.
    if (!HelpPagesUsable(QStringLiteral("The page \"%1\"").arg(title)))
        return;
    DocumentWindow& page = Footnote();
    page.setDispCanvas(canvas);
    page.setDispTitle(title);
    page.setDispFile(LookupFilePath(QStringLiteral("Select dirname, filename from ") + TblHTMLFile +
                                        QStringLiteral(" where idxname = '") + SqlValue(idxname) +
                                        QLatin1Char('\''),
                                    DbHelpFile, ProgramPath, topic));
    page.Show();
}

} // namespace nelbo
