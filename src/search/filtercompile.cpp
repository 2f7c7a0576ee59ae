/*
 * Intersects the programme lists that the dictionary returns for each active filter, then stores
 * the result and the industry's sector through SetProgSecSer. programmesOf cuts each answer's
 * programmes out, from a fixed position up to a "!". The first active filter seeds the running
 * list, and each later one narrows it through GetCommonPrograms.
 */
#include "search/filtercompile.h"

#include "refdata/ddnames.h"
#include "search/pickerstate.h"
#include "search/programcodes.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"

#include <optional>

namespace nelbo {

namespace {

// The programme list of an answer: from position `from` (1-based) up to the first "!".
QString programmesOf(const QString& answer, int from)
{
    // With no "!" the list runs to the answer's end. qMax keeps the length from going negative
    // when `from` lies past the end, so mid then gives an empty list.
    const qsizetype bang = answer.indexOf(QLatin1Char('!'));
    const qsizetype end = bang < 0 ? answer.size() : bang;
    return answer.mid(from - 1, qMax<qsizetype>(0, end - (from - 1)));
}

} // namespace

void CompileProgramCode()
{
    DataSet02Selection& sel = frmDataSet02Selection;
    std::optional<QString> running;
    std::optional<QString> filterSector;
    auto take = [&running](const QString& list) {
        running = running ? GetCommonPrograms(*running, list) : list;
    };

    if (!sel.GeoCode.isEmpty())
        take(programmesOf(GetProgramCodes(sel.GeoCode, TblGEOREF, QStringLiteral("GEO_ID")), 5));
    if (!sel.IndCode.isEmpty()) {
        const QString answer = GetProgramCodes(sel.IndCode, frmIndProdState.NaicsFileName, frmIndProdState.NaicsFldName);
        // Characters 3–4 of the industry answer give the level. The sector is the first two
        // characters when IndProdFlag is set, and otherwise what follows the "!", which is the
        // whole answer when there is none, since bang + 1 is then 0.
        sel.NaicsLevel = static_cast<short>(LeadingNumber(answer.mid(2, 2)));
        const qsizetype bang = answer.indexOf(QLatin1Char('!'));
        filterSector = sel.IndProdFlag ? answer.left(2) : answer.mid(bang + 1);
        take(programmesOf(answer, 5));
    }
    if (!sel.dataType.isEmpty())
        take(programmesOf(GetProgramCodes(sel.dataType, TblFIELD, QStringLiteral("Fldname")), 4));
    if (!sel.DataItem.isEmpty())
        take(programmesOf(GetProgramCodes(sel.DataItem, TblFIELD, QStringLiteral("Fldname")), 4));

    // Filters without a programme in common leave none to list, not all of them.
    if (running && running->isEmpty())
        running = NoCommonProgram;
    SetProgSecSer(running.value_or(QString()), filterSector.value_or(QString()));
}

void SetProgSecSer(const QString& programmes, const QString& filterSector)
{
    frmDataSet02State.ProgCode = programmes;
    frmDataSet02Selection.FilterProgCode = programmes;
    frmDataSet02Selection.setSector(filterSector);
    frmDataSet02Selection.FilterSector = frmDataSet02Selection.Sector();
}

} // namespace nelbo
