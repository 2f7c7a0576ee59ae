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
