/*
 * Feeds a program-and-sector tree from the search's file table. SearchPrepare builds the query for
 * the requested parent with SearchPrepareSQL and keeps the open recordset. SearchFetch then turns
 * rows into nodes, naming them through the program and sector lookups via titleOr. ParseNode and
 * FileNodeText cut a long name at its colons for node text.
 */
#include "search/programtree.h"

#include "platform/tree/fetchbuffer.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "refdata/surveynames.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"
#include "trees/treefont.h"

namespace nelbo {

namespace {

// A title from a lookup; a missing key leaves the text empty, unless the names could not be
// read at all (`unread`), when the node shows the code.
QString titleOr(const Lookup& lookup, const QString& key, const std::function<QString(const QString&)>& compose,
                const QString& unread, const QString& code)
{
    // Only the InvalidCall error is absorbed; any other error is rethrown.
    try {
        return compose(lookup.Item(key));
    } catch (const VbError& e) {
        if (e.number() != err::InvalidCall)
            throw;
        return unread.isEmpty() ? QString() : code;
    }
}

} // namespace

QString SectorLabel(const QString& sector)
{
    // Sectors whose codes span a range are labelled with that range, so "31" gives "31-33"; other
    // sectors are unchanged.
    if (sector == QLatin1String("31"))
        return QStringLiteral("31-33");
    if (sector == QLatin1String("44"))
        return QStringLiteral("44-45");
    if (sector == QLatin1String("48"))
        return QStringLiteral("48-49");
    return sector;
}

QString SearchPrepareSQL(const TreeNode* ParentNode)
{
    DataSet02Selection& sel = frmDataSet02Selection;
    // No parent asks for the root programs, limited to ProgCode when it is set; ProgCode is
    // inserted as the text of the in list.
    if (!ParentNode) {
        const QString& progCode = frmDataSet02State.ProgCode;
        if (progCode.isEmpty())
            return QLatin1String("select distinct program from ") + TblCDAFFFILE + QLatin1String(" order by program");
        return QLatin1String("select distinct program from ") + TblCDAFFFILE + QLatin1String(" where program in (") +
               progCode + QLatin1String(") order by program ");
    }
    QString sql = QLatin1String("Select distinct sector, program from ") + TblCDAFFFILE + QLatin1String(" where program='") +
                  SqlValue(ParentNode->NodeKey()) + QLatin1Char('\'');
    if (!sel.SQLWhere.isEmpty())
        sql += QLatin1String(" and ") + sel.SQLWhere.trimmed();
    // Besides filtering, this writes the industry's first two digits into the shared selection's
    // sector, so calling it changes frmDataSet02Selection.
    if (!sel.IndCode.isEmpty() && sel.IndProdFlag) {
        sel.setSector(sel.IndCode.left(2));
        return sql + QLatin1String(" and sector = '") + SqlValue(sel.Sector()) + QLatin1String("' order by sector");
    }
    return sql + QLatin1String(" order by sector");
}

void ProgramTreeLoader::SearchPrepare(TreeNode* ParentNode, int)
{
    // The tree asks only for the roots and the sectors of "TL".
    if (ParentNode && ParentNode->Level() > 1) {
        // Deeper parents leave no recordset, so the fetch that follows adds nothing.
        m_rs.reset();
        return;
    }
    auto rs = jet::Recordset::create();
    rs->Open(SearchPrepareSQL(ParentNode), DbCDAFFFILE, jet::adOpenStatic, jet::adLockOptimistic);
    // An empty result is dropped for the same reason.
    m_rs = rs->EOF() && rs->BOF() ? nullptr : rs;
}

void ProgramTreeLoader::SearchFetch(FetchBuffer& FetchBuffer, int)
{
    // Level 0 means the root programs; any parent means sectors.
    const int level = FetchBuffer.Parent() ? FetchBuffer.Parent()->Level() : 0;
    const int fontSize = TreeFontSize() + 2;
    if (!m_rs)
        return;
    try {
        // A fetch that continues from a node resumes at the recordset's current position, so
        // fetches must follow their prepare with no other moves.
        if (!FetchBuffer.LastNode()) {
            if (FetchBuffer.Backwards())
                m_rs->MoveLast();
            else
                m_rs->MoveFirst();
        }
        // Up to five rows beyond the requested count are added.
        for (int i = 0; i < FetchBuffer.Count() + 5; ++i) {
            if (!m_rs || m_rs->BOF() || m_rs->EOF())
                break;
            QString key;
            QString text;
            const QString program = m_rs->text(QStringLiteral("program"));
            if (level == 0) {
                // A row with no program gets the key "ZZ".
                key = program.isEmpty() ? QStringLiteral("ZZ") : program;
                text = program.isEmpty() ? QStringLiteral("No program value")
                                         : titleOr(ProgramHash, program, [](const QString& t) { return t; },
                                                   UnreadProgrammeNames(), program);
            } else {
                const QString sector = m_rs->text(QStringLiteral("sector"));
                // Sector keys join program and sector: "TL" and "23" give "TL23".
                key = program + sector;
                text = titleOr(
                    SectorHash, sector,
                    [&sector](const QString& title) { return (SectorLabel(sector) + QLatin1Char(' ') + title).trimmed(); },
                    UnreadSectorNames(), SectorLabel(sector));
            }
            TreeNode* node = FetchBuffer.Add(key, text, 0, imgSun, key);
            node->setChildState(ChildStateNone);
            node->setFontSize(fontSize);
            node->setFontBold(level == 0);
            node->setFontItalic(false);
            // Only the "TL" root can be expanded.
            if (level == 0 && key == QLatin1String("TL"))
                node->setChildState(ChildStateHasChildren);
            if (FetchBuffer.Backwards())
                m_rs->MovePrevious();
            else
                m_rs->MoveNext();
        }
    } catch (const VbError& e) {
        // Errors from moving or reading are shown, not passed on; nodes already added stay in the
        // tree.
        ShowError(e);
    }
}

// Splits at most twice, so index 2 is everything after the second delimiter: "A: B: C: D" with
// index 2 gives "C: D". An index past the last part is lowered and written back. An empty
// delimiter yields the whole text, and empty text throws.
QString ParseNode(const QString& text, const QString& delimiter, short& index)
{
    if (text.isEmpty())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    QStringList parts;
    qsizetype from = 0;
    while (parts.size() < 2) {
        const qsizetype at = text.indexOf(delimiter, from, Qt::CaseSensitive);
        if (at < 0 || delimiter.isEmpty())
            break;
        parts << text.mid(from, at - from);
        from = at + delimiter.size();
    }
    parts << text.mid(from);
    const short last = static_cast<short>(parts.size() - 1);
    if (index > last)
        index = last;
    return parts.at(qMax<short>(0, index)).trimmed();
}

QString FileNodeText(const QString& shortName, const QString& longname)
{
    if (longname.isEmpty())
        return shortName;
    // "CB" with "Area: County: Patterns" gives "CB Patterns"; with one colon, the part after it is
    // used.
    short part = 2;
    return shortName + QLatin1Char(' ') + ParseNode(longname, QStringLiteral(":"), part);
}

} // namespace nelbo
