/*
 * Chooses a report designer object by name and points its tables at data files. Quick reports are
 * found in a name table, and every one of their tables is located in the quick-report work file.
 * File-information reports are chosen by branching on the name. Each of their tables is located in
 * a dictionary file, and the record selection formula is set there.
 */
#include "quickreports/reportbinding.h"

#include "quickreports/filedesigns.h"
#include "quickreports/quickdesigns.h"
#include "quickreports/quicktopics.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/workfolder.h"

#include <functional>
#include <utility>

namespace nelbo {

namespace {

template <typename T> ReportDesignPtr make()
{
    return std::make_shared<T>();
}

bool named(const QString& name, const char* report)
{
    return name.compare(QLatin1String(report), Qt::CaseInsensitive) == 0;
}

QString dictionaryFile(const QString& table)
{
    return AuxilFile(table + QStringLiteral(".mdb"));
}

} // namespace

ReportDesignPtr NewQuickDesigner(const QString& reportName)
{
    // Searched in order, and the first case-insensitive match creates a fresh designer, so each
    // call returns a new object.
    static const std::pair<const char*, ReportDesignPtr (*)()> designers[] = {
        {"QuickRpt", make<ICRQuickRpt>},       {"GeoRpt", make<ICRGeo>},           {"GeoGRNRpt", make<ICRGeoGRN>},
        {"IndSmallRpt", make<ICRIndSmall>},    {"INDGRNRpt", make<ICRIndGRN>},     {"IndProdRpt", make<ICRIndProd>},
        {"IndProd2Rpt", make<ICRIndProd2>},    {"ManMinRpt", make<ICRManMin>},     {"ManMin2Rpt", make<ICRManMin2>},
        {"ProdIndRpt", make<ICRProdInd>},      {"ProdInd2Rpt", make<ICRProdInd2>},
    };
    for (const auto& [name, create] : designers)
        if (named(reportName, name))
            return create();
    return nullptr;
}

bool QuickReportShowsGroupTree(const QString& reportName)
{
    return named(reportName, "GeoGRNRpt");
}

void LocateQuickReport(report::ReportDesign& design)
{
    const QString database = QuickRptWorkFile();
    // Report tables are numbered from 1.
    for (int i = 1; i <= design.Database().Count(); ++i)
        design.Database().Tables(i).Location = database;
}

QString FileDescFormula(const QString& shortName)
{
    QString quoted = shortName;
    // Single quotes are doubled so the name stays one string literal: O'Neil becomes 'O''Neil'
    // inside the formula.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('{') + TblCDAFFFILE + QStringLiteral(".cshrtname} = '") + quoted + QLatin1Char('\'');
}

ReportDesignPtr NewFileInfoReport(const QString& reportName, const QString& crSqlWhere)
{
    ReportDesignPtr design;
    QString formula;
    // Contacts reports read one table and keep an empty formula, so every record is selected.
    if (named(reportName, "CONTACTS") || named(reportName, "CONTACTSVKD")) {
        design = named(reportName, "CONTACTS") ? make<ICRContacts>() : make<ICRContactsVKD>();
        design->Database().Tables(1).Location = dictionaryFile(TblSURVINSTCOMM);
    } else if (named(reportName, "FILEINFO") || named(reportName, "FILEINFOVKD")) {
        design = named(reportName, "FILEINFO") ? make<ICRFileInfo>() : make<ICRFileInfoVKD>();
        design->Database().Tables(1).Location = dictionaryFile(TblCDAFFFILE);
        design->Database().Tables(2).Location = dictionaryFile(TblSURVINSTSECT);
        // The caller's selection text is passed through unchanged.
        formula = crSqlWhere;
    } else {
        design = make<ICRFileDesc>();
        design->Database().Tables(1).Location = dictionaryFile(TblCDAFFFILEFLD);
        design->Database().Tables(2).Location = dictionaryFile(TblCDAFFFILE);
        // Any other name is taken as a data file's short name, and the formula selects that file's
        // description.
        formula = FileDescFormula(reportName);
    }
    design->setRecordSelectionFormula(formula);
    return design;
}

QString ProgramLetters(const QString& program)
{
    // The zero-based mid(1, 2) skips the leading quote; a string shorter than three characters
    // gives fewer letters or none.
    return program.mid(1, 2);
}

} // namespace nelbo
