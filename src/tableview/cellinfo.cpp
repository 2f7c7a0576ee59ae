#include "tableview/cellinfo.h"

#include "platform/jet/recordset.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"
#include "tableview/filtercategories.h"
#include "tableview/headcols.h"

namespace nelbo {

namespace {

bool is(const QString& upper, const QString& table)
{
    return !table.isEmpty() && upper == table.toUpper();
}

// The NAICS title database of a stub table, or none.
jet::ConnectionPtr naicsDatabase(const QString& upper)
{
    if (is(upper, TblNAICS2002))
        return DbNAICS2002;
    if (is(upper, TblNAICS1997))
        return DbNAICS1997;
    if (is(upper, TblNAICS2003))
        return DbNAICS2003;
    return {};
}

bool explainsNothing(const QString& upper)
{
    for (const QString* table : {&TblMATFUEL, &TblNAICS2002BDG, &TblNAICS1997BDG, &TblPRODSERV, &TblUNITS})
        if (is(upper, *table))
            return true;
    return false;
}

void showText(DocumentWindow& document, const QString& title, const Lookup& texts, const QString& key)
{
    document.setDispCanvas(QStringLiteral("TEXT"));
    document.setDispTitle(title);
    // A symbol or footnote without text brings the window forward as it was.
    if (texts.Contains(key))
        document.setDispFile(texts.Item(key));
    document.Show();
}

} // namespace

bool HasCodeFootnotes(const QString& dataField)
{
    const QString field = dataField.toUpper();
    return field == QLatin1String("NPC") || field == QLatin1String("MATFUEL");
}

void ShowCodeFootnote(DocumentWindow& document, const QString& code, QString& withoutFootnote)
{
    const QString title = QStringLiteral("Footnote: ") + code;
    if (document.DispTitle() == title || code == withoutFootnote || !DbFOOTNOTES)
        return;
    QString text;
    try {
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select lngtext from footnote where prodline = '") + SqlValue(code) + QLatin1Char('\''),
                 DbFOOTNOTES, jet::adOpenForwardOnly, jet::adLockReadOnly);
        if (!rs->EOF())
            text = rs->text(0);
        rs->Close();
    } catch (const VbError& error) {
        ShowError(error);
        return;
    }
    // Rather than the path of a not-found page as its text, nothing.
    withoutFootnote = text.isEmpty() ? code : QString();
    if (text.isEmpty())
        return;
    document.setDispCanvas(QStringLiteral("RichText"));
    document.setDispTitle(title);
    document.setDispFile(text);
    document.Show();
}

QString PageBaseName(const QString& path)
{
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void ExplainCell(DocumentWindow& document, const QString& field, const QString& cellValue, bool heading)
{
    QString value = cellValue;
    if (heading) {
        const HeadColPtr column = FindHeadCol(field);
        value = column ? PageBaseName(column->FldDesc) : QString();
    }
    if (value.isEmpty())
        value = field;
    if (field.toUpper() == QLatin1String("ROWS"))
        return;
    document.setDispCanvas(QStringLiteral("WEB"));
    QString title = QStringLiteral("Field: ") + value;

    QString stub;
    if (!heading) {
        // A field without a dictionary row has the not-found page in place of a table.
        stub = LookupFilePath(QStringLiteral("Select stubfile from ") + TblFIELD + QStringLiteral(" where fldname = '") +
                                  SqlValue(field) + QLatin1Char('\''),
                              DbFIELD, QString(), QString());
        if (!stub.contains(QLatin1Char('/')))
            stub = StubTableOf(stub);
        if (value.size() == 1 && !value.at(0).isDigit())
            stub = TblSYMBOLS;
        const QString upper = stub.toUpper();
        if (is(upper, TblVALIDVAL)) {
            value = LookupFilePath(QStringLiteral("Select valdesc from ") + TblVALIDVAL + QStringLiteral(" where fldname = '") +
                                       SqlValue(field) + QStringLiteral("' and fldvalue = '") + SqlValue(value) +
                                       QLatin1Char('\''),
                                   DbVALIDVAL, QString(), QString());
        } else if (const jet::ConnectionPtr naics = naicsDatabase(upper)) {
            if (Naics2002Hash.Contains(value))
                title = QStringLiteral("NAICS: ") + Naics2002Hash.Item(value);
            value = LookupFilePath(QStringLiteral("Select definition from ") + stub + QStringLiteral(" where ") + field +
                                       QStringLiteral(" = '") + SqlValue(value) + QLatin1Char('\''),
                                   naics, QString(), QString());
        } else if (explainsNothing(upper)) {
            stub.clear();
        }
        if (value.contains(QLatin1Char('.')))
            value = PageBaseName(value);
    }

    const QString upper = stub.toUpper();
    if (is(upper, TblFOOTNOTES) || is(upper, TblSYMBOLS)) {
        if (value.toUpper() == QLatin1String("FOOTID"))
            return;
        if (is(upper, TblSYMBOLS))
            showText(document, QStringLiteral("Flag symbol: ") + value, SymbolHash, SymbolKey(value));
        else
            showText(document, QStringLiteral("Footnote: ") + value, FootnoteHash, value);
        return;
    }
    if (is(upper, TblGEOREF)) {
        if (ShowAreaMap)
            ShowAreaMap(value);
        return;
    }
    if (value.isEmpty())
        return;
    document.setDispTitle(title);
    if (stub.isEmpty() && !heading)
        return;
    const QString path = LookupFilePath(QStringLiteral("Select dirname, filename from ") + TblHTMLFile +
                                            QStringLiteral(" where idxname = '") + SqlValue(value) + QLatin1Char('\''),
                                        DbHelpFile, HtmlPath, value);
    // The caption first, so that showing the page shows it too.
    document.setDispTitle(title + QStringLiteral(" - ") + path);
    document.setDispFile(path);
    document.Show();
}

} // namespace nelbo
