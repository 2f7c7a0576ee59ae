#pragma once
// The report designers of the file-information window: the contacts for data users, the list
// of data files of a programme, and the description of one data file. The VKD designers read
// the second edition's dictionary tables.

#include "quickreports/reportlayout.h"

namespace nelbo {

// The contacts table (Program, Sector, Subject, Contact, Phone, Email), grouped by programme.
class ContactsLayout : public ReportLayout {
protected:
    explicit ContactsLayout(const QString& table);
};
class ICRContacts : public ContactsLayout {
public:
    ICRContacts();
};
class ICRContactsVKD : public ContactsLayout {
public:
    ICRContactsVKD();
};

// The catalogue of data files (table 1) with the sector names of the survey instruments
// (table 2), grouped by sector.
class FileListLayout : public ReportLayout {
protected:
    FileListLayout(const QString& catalogue, const QString& sectors);
};
class ICRFileInfo : public FileListLayout {
public:
    ICRFileInfo();
};
class ICRFileInfoVKD : public FileListLayout {
public:
    ICRFileInfoVKD();
};

// One data file: its catalogue row (table 2, DD_CDAFFFILE) over the list of its fields
// (table 1, DD_CDAFFFILEFLD); the selection formula picks the file.
class ICRFileDesc : public ReportLayout {
public:
    ICRFileDesc();
};

// The availability text of a catalogue progress code: "1" available, "2" partly, "3" planned.
QString ProgressText(const QString& progress);

} // namespace nelbo
