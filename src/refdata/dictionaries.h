#pragma once
// One open connection per data-dictionary database for the whole run, and the start-up
// upkeep of the auxiliary folder (compacting the quick-report database, linking tables of
// one dictionary into another).

#include "platform/jet/connection.h"

#include <QString>

namespace nelbo {

// Empty before OpenDictionaries and after CloseDictionaries; which ones open depends on the
// edition. Only DbQuickRpt is writable.
inline jet::ConnectionPtr DbCDAFFFILEFLD;
inline jet::ConnectionPtr DbCDAFFFILE;
inline jet::ConnectionPtr DbFOOTNOTES;
inline jet::ConnectionPtr DbGEOREF;
inline jet::ConnectionPtr DbZIPREF;
inline jet::ConnectionPtr DbHelpFile;
inline jet::ConnectionPtr DbVALIDVAL;
inline jet::ConnectionPtr DbMATFUEL;
inline jet::ConnectionPtr DbNAICS2002;
inline jet::ConnectionPtr DbNAICS2002BDG;
inline jet::ConnectionPtr DbNAICS1997;
inline jet::ConnectionPtr DbNAICS1997BDG;
inline jet::ConnectionPtr DbNAICS2003;
inline jet::ConnectionPtr DbVALSYN;
inline jet::ConnectionPtr DbPRODSERV;
inline jet::ConnectionPtr DbQuickRpt;
inline jet::ConnectionPtr DbUNITS;
inline jet::ConnectionPtr DbSYMBOLS;
inline jet::ConnectionPtr DbSURVINSTSECT;
inline jet::ConnectionPtr DbPUBSER;
inline jet::ConnectionPtr DbFIELD;
// Open only during start-up, between OpenSurvInstPar and CloseSurvInstPar.
inline jet::ConnectionPtr DbSURVINSTPAR;

// The suffix of the eight edition-specific dictionary files: "Z", "VKD" or "".
QString DictionaryFileSuffix();

// The connection text of a database file in AuxilPath ("DD_FIELD.mdb").
QString AuxilConnectionText(const QString& fileName);

// Opens the connections of the running edition; each failure shows one error box and the
// next connection is opened.
void OpenDictionaries();
void OpenSurvInstPar();
// Raises the error of a connection that never opened (to start-up's handler).
void CloseSurvInstPar();
// Closes and releases every dictionary connection, ignoring every error.
void CloseDictionaries();

// Compacts QuickRpt.mdb of AuxilPath through Quick2Rpt.mdb, replacing the old file only
// when the compacted one is complete.
void CompactQuickRpt();

// Links `table` of AuxilPath + sourceDatabase + ".mdb" into AuxilPath + database + ".mdb".
// An existing link passes silently; other failures show the error box.
void LinkTable(const QString& database, const QString& sourceDatabase, const QString& table);

// The links that start-up makes between dictionaries: outside the second edition both NAICS
// vintages into the synonym database (its text searches join them), then in every edition the
// valid values into the field database and the survey tables into the sector database.
void LinkDictionaryTables();

} // namespace nelbo
