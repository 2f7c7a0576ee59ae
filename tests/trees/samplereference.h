#pragma once
// The sample disc as start-up leaves it: its reference data loaded from a copy of its Auxil
// folder (start-up writes into that folder), and its data files opened as a table window opens
// them, with the table's catalogue row read into the window's members.

#include "../refdata/dictfixture.h"
#include "testsupport.h"

#include "platform/jet/connection.h"
#include "refdata/datafile.h"
#include "refdata/dictionaries.h"
#include "refdata/tablewindow.h"

#include <QDir>
#include <QDirIterator>

#include <functional>

#include <memory>

namespace nelbo::test {

// Copies the disc's Auxil folder into `folder`, lets `change` change the copy (false: it could
// not), and runs the reference data's start-up for the edition on it; false without a disc.
inline bool loadSampleReferenceData(const TempFolder& folder, Edition edition,
                                    const std::function<bool(const QString& auxil)>& change = {})
{
    const QString root = sampleDisc();
    if (root.isEmpty())
        return false;
    const QString auxil = copyFolder(root + QStringLiteral("/Auxil"), folder.file(QStringLiteral("Auxil")), false);
    if (change && !change(auxil))
        return false;
    setEdition(edition, auxil);
    loadReferenceData();
    return true;
}

// The reference data of the sample disc for the life of a test case: loaded on a private copy
// of its Auxil folder, with the errors start-up reported, and closed again at the end.
class SampleReference {
public:
    // False without a disc.
    bool load(Edition edition)
    {
        m_folder = std::make_unique<TempFolder>();
        ShellRecorder shell;
        const bool loaded = loadSampleReferenceData(*m_folder, edition);
        errors = shell.errors;
        return loaded;
    }
    void close()
    {
        CloseDictionaries();
        m_folder.reset();
    }

    // The folder that holds the copy of Auxil.
    QString path() const { return m_folder ? m_folder->path() : QString(); }

    QList<long> errors;

private:
    std::unique_ptr<TempFolder> m_folder;
};

// Opens the disc's data file of a catalogue entry and reads the entry into the window's
// members; `table` is the table in the file (in the second edition the key less its last character).
inline jet::ConnectionPtr openSampleTable(const QString& cshrtname, const QString& table, TableWindow& window)
{
    QDirIterator it(sampleDisc() + QStringLiteral("/Data"), {table + QStringLiteral(".mdb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return {};
    jet::ConnectionPtr connection = openDataFile(it.next());
    window.CurrentTblName = cshrtname;
    GetFileInfo(window, cshrtname);
    return connection;
}

} // namespace nelbo::test
