#pragma once
// One open connection per data-dictionary database for the whole run, and the start-up
// upkeep of the auxiliary folder (compacting the quick-report database, linking tables of
// one dictionary into another).

#include "platform/jet/connection.h"

#include <QString>

struct sqlite3;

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

// The connection of the dictionary that holds `table` (a dictionary table as the running
// edition names it: TblUNITS); none for any other table.
jet::ConnectionPtr DictionaryHolding(const QString& table);

// The suffix of the eight edition-specific dictionary files: "Z", "VKD" or "".
QString DictionaryFileSuffix();

// The connection text of a database file in AuxilPath ("DD_FIELD.mdb").
QString AuxilConnectionText(const QString& fileName);

// Reads every dictionary file that the start-up set-up opens or links (CompactQuickRpt,
// LinkDictionaryTables, OpenDictionaries, OpenSurvInstPar) into the cache, several at once, so
// that a first start does not read them one after another, and starts reading the areas of the
// geography dictionary ahead of LoadGeoRecs (georecs.h) once its cache file is in place. Reports
// nothing: a file that cannot be read is read again, and reported, where the set-up opens it.
void PrepareDictionaries();

// Has a handle on a Jet file's cache read it as the dictionaries' connections do.
void ReadAsDictionary(sqlite3* handle);

// Opens the connections of the running edition; a dictionary that cannot be opened, or does
// not hold what the program reads (dictionarycontents.h), is reported once as damaged
// (damageddisc.h) and the next connection is opened. A work database that the full home
// folder keeps from being made is said once (homefolder.h).
void OpenDictionaries();
void OpenSurvInstPar();
// Raises the error of a connection that never opened (to start-up's handler).
void CloseSurvInstPar();
// Closes and releases every dictionary connection, and forgets the damaged files and the full
// home folder reported since they opened.
void CloseDictionaries();

// Compacts the disc's QuickRpt.mdb into the quick-report work database (QuickRptWorkFile)
// through Quick2Rpt.mdb beside it, replacing the old work database only when the compacted one
// is complete. The disc's file is only read. When the home folder refuses the new one, the old
// one is not opened either: the home takes no reports.
void CompactQuickRpt();

// Links `table` of AuxilPath + sourceDatabase + ".mdb" into AuxilPath + database + ".mdb",
// recording the link outside the disc's files. An existing link passes silently; a file that
// cannot be read, or a source without what the program reads, is reported as damaged (and
// not linked); a full home folder is said once; other failures show the error box.
void LinkTable(const QString& database, const QString& sourceDatabase, const QString& table);

// The links that start-up makes between dictionaries: outside the second edition both NAICS
// vintages into the synonym database (its text searches join them), then in every edition the
// valid values into the field database and the survey tables into the sector database.
void LinkDictionaryTables();

} // namespace nelbo
