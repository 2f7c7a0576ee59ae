#pragma once
// The program-wide names of the dictionary tables: each base name followed by the edition's
// table suffix ("VKD" in the second edition, empty otherwise).

#include <QString>

namespace nelbo {

inline QString TblSuffix;        // the edition's table suffix itself
inline QString TblCDAFFFILEFLD;  // the fields of each data file
inline QString TblCDAFFFILEFLDZ; // the same for the zip-code edition
inline QString TblCDAFFFILE;     // the catalogue of data files
inline QString TblFIELD;         // the data items (fields)
inline QString TblFOOTNOTES;
inline QString TblGEOREF;        // geographic areas
inline QString TblZIPREF;        // zip-code areas
inline QString TblHELPFile;      // help map ids by window and control
inline QString TblHTMLFile;      // help and document page paths
inline QString TblMATFUEL;       // materials and fuels
inline QString TblVALIDVAL;      // valid values of coded fields
inline QString TblNAICS2002;
inline QString TblNAICS2002BDG;
inline QString TblNAICS1997;
inline QString TblNAICS1997BDG;
inline QString TblNAICS2003;
inline QString TblVALSYN;        // value synonyms
inline QString TblPRODSERV;      // products and services
inline QString TblSURVINSTPAR;   // survey programs
inline QString TblSURVINSTSECT;  // sectors of the survey instruments
inline QString TblSURVINST;      // survey instruments (attached only)
inline QString TblPUBSER;        // publication series
inline QString TblSURVINSTCOMM;  // contacts
inline QString TblSYMBOLS;       // flag symbols
inline QString TblUNITS;         // units

// The per-file field catalogue of the edition (the zip-code edition has its own).
QString FileFieldTable(bool zipEdition);

// Keeps `suffix` and sets the 25 names to their base names followed by it.
void SetDDNames(const QString& suffix);

} // namespace nelbo
