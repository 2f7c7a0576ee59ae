#pragma once
// The program-wide code-to-title lookups, read once from the dictionaries so that every
// title shown is a keyed lookup without a query, and the two arrays of flag symbols.
// Keys compare without regard to case; a missing key raises 5, a duplicate 457.

#include "platform/win/collection.h"

#include <QString>
#include <array>
#include <memory>

namespace nelbo {

using Lookup = Collection<QString>;

// Made empty by the start-up set-up, filled by their loaders, unchanged afterwards.
inline Lookup Naics2002Hash;    // NAICS 2002 code -> long title
inline Lookup SectorHash;       // sector (programme TL) or programme + sector -> instrument name
inline Lookup PubSerHash;       // publication series -> long title
inline Lookup ProgramHash;      // programme code -> survey name
inline Lookup FldValueHash;     // valid value of the coded field opened last -> description; "" -> "NA"
inline Lookup SymbolHash;       // SymbolKey of a flag symbol -> its meaning
inline Lookup MatFuelHash;      // materials-and-fuels code -> description
inline Lookup UnitHash;         // unit-of-measure code -> text
inline Lookup RaceHash;         // race group -> description
inline Lookup GeoTypeHash;      // geographic level code -> level name; "89" -> metropolitan areas
inline Lookup ProdServHash;     // product or service code -> description
inline Lookup FootnoteHash;     // footnote id -> text
inline Lookup FieldHeadHash;    // field name -> column heading and heading -> field name
inline Lookup NonFlagFieldHash; // field name -> field name, for every field that is not a flag field

// Made (empty) by their first user, which then calls the loader; absent until then.
inline std::unique_ptr<Lookup> Naics1997Hash;
inline std::unique_ptr<Lookup> Naics2003Hash;

// The flag symbols in symbol order and their meanings; elements past the last row keep
// what they held.
inline constexpr int SymbolSlots = 53;
inline std::array<QString, SymbolSlots> SymbolCodes;
inline std::array<QString, SymbolSlots> SymbolTexts;

// The key of a flag symbol in SymbolHash: the code of its first character in the Windows
// code page, in decimal ("(" gives "40", "D" gives "68"); "" for an empty symbol.
QString SymbolKey(const QString& symbol);

// Loaders that let every failure go to the caller.
void LoadNaics2002();
void LoadNaics1997(); // raises 91 while Naics1997Hash is absent
void LoadNaics2003(); // raises 91 while Naics2003Hash is absent
void LoadPubSeries();
void LoadPrograms();
void LoadMatFuel();
void LoadUnits();
void LoadRaceGroups();
void LoadGeoTypes();
void LoadProdServ();
void LoadSymbolArrays();

// Loaders that skip duplicate keys and show any other failure themselves.
void LoadSectors();
void LoadSymbols();
void LoadFieldHeadings();
// Shows any failure itself, a duplicate id included.
void LoadFootnotes();

// Replaces FldValueHash by the valid values of the coded field `fldname` for `sector`
// (first edition only), read from the valid-values table `table`.
void LoadFldValues(const QString& fldname, const QString& sector, const QString& table);
// " and Sector31 = TRUE" for sector "31"; "" for "" and "00". Raises 5 for a sector that is
// not letters and digits.
QString SectorClause(const QString& sector);

} // namespace nelbo
