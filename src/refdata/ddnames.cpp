/*
 * Builds the program-wide dictionary table names from the edition's suffix, and picks the per-file
 * field catalogue by edition.
 */
#include "refdata/ddnames.h"

namespace nelbo {

QString FileFieldTable(bool zipEdition)
{
    // Returns whichever name SetDDNames last stored, so both are empty strings before its first
    // call.
    return zipEdition ? TblCDAFFFILEFLDZ : TblCDAFFFILEFLD;
}

// Each call overwrites every name, so a second call with another suffix fully replaces the first;
// "VKD" gives, for example, DD_FIELDVKD.
void SetDDNames(const QString& suffix)
{
    // DictionaryHolding matches a table against a file stem plus this suffix.
    TblSuffix = suffix;
    TblCDAFFFILEFLD = QStringLiteral("DD_CDAFFFILEFLD") + suffix;
    TblCDAFFFILEFLDZ = QStringLiteral("DD_CDAFFFILEFLDZ") + suffix;
    TblCDAFFFILE = QStringLiteral("DD_CDAFFFILE") + suffix;
    TblFIELD = QStringLiteral("DD_FIELD") + suffix;
    TblFOOTNOTES = QStringLiteral("DD_FOOTNOTES") + suffix;
    TblGEOREF = QStringLiteral("DD_GEOREF") + suffix;
    TblZIPREF = QStringLiteral("DD_ZIPREF") + suffix;
    // No DD_ prefix here; DictionaryHolding compares case-insensitively, so HELPFile still matches
    // the HelpFile stem.
    TblHELPFile = QStringLiteral("HELPFile") + suffix;
    TblHTMLFile = QStringLiteral("HTMLFile") + suffix;
    TblMATFUEL = QStringLiteral("DD_MATFUEL") + suffix;
    TblVALIDVAL = QStringLiteral("DD_VALIDVAL") + suffix;
    TblNAICS2002 = QStringLiteral("DD_NAICS2002") + suffix;
    TblNAICS2002BDG = QStringLiteral("DD_NAICS2002BDG") + suffix;
    TblNAICS1997 = QStringLiteral("DD_NAICS1997") + suffix;
    TblNAICS1997BDG = QStringLiteral("DD_NAICS1997BDG") + suffix;
    TblNAICS2003 = QStringLiteral("DD_NAICS2003") + suffix;
    TblVALSYN = QStringLiteral("DD_VALSYN") + suffix;
    TblPRODSERV = QStringLiteral("DD_PRODSERV") + suffix;
    TblSURVINSTPAR = QStringLiteral("DD_SURVINSTPAR") + suffix;
    TblSURVINSTSECT = QStringLiteral("DD_SURVINSTSECT") + suffix;
    TblSURVINST = QStringLiteral("DD_SURVINST") + suffix;
    TblPUBSER = QStringLiteral("DD_PUBSER") + suffix;
    TblSURVINSTCOMM = QStringLiteral("DD_SURVINSTCOMM") + suffix;
    TblSYMBOLS = QStringLiteral("DD_SYMBOLS") + suffix;
    TblUNITS = QStringLiteral("DD_UNITS") + suffix;
}

} // namespace nelbo
