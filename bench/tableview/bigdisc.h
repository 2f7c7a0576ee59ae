#pragma once
// What the table-window benchmarks share: the disc with the 1,000,000-row table (the folder
// given on the command line, or one that mkdisc makes in a temporary folder), its reference
// data loaded as the program loads it, and errors and dialogs counted rather than shown.

#include "../proof.h"
#include "dictfixture.h"

#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "tableview/displayprefs.h"
#include "tableview/sortdialog.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace nelbo::bench {

// Takes "--runs N" out of the arguments: N, at least 1, or `fallback` without it.
inline int takeRuns(QStringList& args, int fallback)
{
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const int runs = std::max(1, args.at(at + 1).toInt());
    args.remove(at, 2);
    return runs;
}

class BigDisc {
public:
    // Arguments: [DISC_FOLDER] [--jet]; without a folder mkdisc makes the disc, of Jet files with
    // --jet. False when the disc could not be made (the reason is printed).
    bool load(int argc, char** argv)
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return load(args);
    }
    // The same, given the arguments after the program's name.
    bool load(QStringList args)
    {
        const bool jet = args.removeAll(QStringLiteral("--jet")) > 0;
        const QString disc = args.isEmpty() ? m_made.path() : args.first();
        if (args.isEmpty()) {
            QProcess mkdisc;
            mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList options{disc, QStringLiteral("--edition"), QStringLiteral("first"), QStringLiteral("--rows"),
                                QStringLiteral("1000000")};
            if (jet)
                options << QStringLiteral("--jet");
            mkdisc.start(QStringLiteral(NELBO_MKDISC), options);
            if (!mkdisc.waitForFinished(1800000) || mkdisc.exitCode() != 0) {
                std::fprintf(stderr, "mkdisc could not make the disc\n");
                return false;
            }
        }
        shellHooks().showError = [this](long number, const QString& description) {
            if (++errors <= 5)
                std::fprintf(stderr, "error %ld: %s\n", number, qPrintable(description));
        };
        // Nothing should ask anything unasked for; a dialog would be an error of the run.
        DialogResponder::instance().activate(
            [](const QString& failure) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(failure)); });
        test::setEdition(test::Edition::First, disc + QStringLiteral("/Auxil"));
        test::loadReferenceData();
        DataPath = disc + QStringLiteral("/Data/");
        GetFlags(frmPreferencesState);
        return true;
    }

    // From now on an error shown, or a dialog that nobody answers, fails the benchmark at once,
    // before any figure of the work it spoiled is printed; as do errors of the load itself.
    void failOnAnyError() const
    {
        require(errors == 0, QStringLiteral("%1 errors while the disc's reference data loaded").arg(errors));
        shellHooks().showError = [](long number, const QString& description) {
            fail(QStringLiteral("error %1: %2").arg(number).arg(description));
        };
        DialogResponder::instance().activate([](const QString& failure) { fail(QStringLiteral("unexpected dialog: ") + failure); });
    }

    // The large table's file.
    static QString tableFile() { return DataPath + QStringLiteral("Sector00/TL0200B1.mdb"); }

    int errors = 0;

private:
    QTemporaryDir m_made;
};

// Answers the next Sort dialog as a user sorting every row on three fields would.
inline void answerThreeLevelSort()
{
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* sort = qobject_cast<frmSort*>(r.dialog);
        const char* fields[] = {"GEO_ID", "NAICS2002", "YEAR"};
        for (int level = 0; level < 3; ++level)
            sort->cboFlds[static_cast<size_t>(level)]->setCurrentText(SortEntryOf(QLatin1String(fields[level])));
        sort->btnOK->click();
        return DialogReply{};
    });
}

} // namespace nelbo::bench
