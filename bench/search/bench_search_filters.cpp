// Times every kind of filter change of the search window on a full-size catalogue (5,000
// files): from the moment the picker closes, or the box, tab or tree node is clicked, to the
// programme tree and the file list shown again with the description of the chosen node.
// Usage: bench_search_filters [DISC_FOLDER] [--runs N]; without a folder, mkdisc makes a
// full-size first-edition disc in a temporary folder. Target: each change in at most 0.2 s.
// Every run's time of each change is printed with its median; a change that could not be made,
// an error, a dialog nobody answered, or a catalogue with no files listed fails the benchmark,
// with no figure printed.

#include "dictfixture.h"
#include "testsupport.h"

#include "platform/jet/recordset.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datalocation.h"
#include "search/frmdataset02.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "search/searchwindow.h"
#include "shell/mainform.h"
#include "shell/searchstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace nelbo;

namespace {

QElapsedTimer timer;
const char* stepName = "start-up";

// Answers the next picker by writing the selection as its Ok would, and starts the clock as it closes.
void answerPicker(const std::function<void()>& choose)
{
    DialogResponder::instance().answer(DialogKind::Modal, [choose](const DialogRequest&) {
        choose();
        timer.start();
        return DialogReply(); // closed as by Ok, which leaves the choice in place
    });
}

void chooseIndustry(const QString& code, const QString& table, const QString& column, bool industry)
{
    frmDataSet02Selection.IndCode = code;
    frmDataSet02Selection.IndCodeLabel = code;
    frmIndProdState.NaicsFileName = table;
    frmIndProdState.NaicsFldName = column;
    PickerIndustryFlag = industry;
    PickerNaicsFlag = industry;
}

// One change: its name and what the user does; each starts the clock as the change begins.
// False when the change could not be made (what it clicks is missing): it is an error, not a time.
struct Step {
    const char* name;
    std::function<bool(frmDataSet02&)> run;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::isolateEnvironment();
    QCommandLineParser options;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of every change (5)."), QStringLiteral("N"),
                                        QStringLiteral("5"));
    options.addOption(runsOption);
    options.addPositionalArgument(QStringLiteral("disc"), QStringLiteral("A disc folder (default: a full-size disc made here)."));
    options.process(app);
    const int runs = std::max(1, options.value(runsOption).toInt());

    QTemporaryDir made;
    QString disc = options.positionalArguments().value(0);
    if (disc.isEmpty()) {
        QProcess mkdisc;
        mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mkdisc.start(QStringLiteral(NELBO_MKDISC),
                     {made.path(), QStringLiteral("--edition"), QStringLiteral("first"), QStringLiteral("--full-size")});
        if (!mkdisc.waitForFinished(900000) || mkdisc.exitCode() != 0) {
            std::fprintf(stderr, "mkdisc could not make the full-size disc\n");
            return 1;
        }
        disc = made.path();
    }
    int errors = 0;
    shellHooks().showError = [&errors](long number, const QString& description) {
        if (++errors <= 5)
            std::fprintf(stderr, "%s: error %ld: %s\n", stepName, number, qPrintable(description));
    };
    // A dialog that nobody answers stands in the way of the change: an error, not a time.
    DialogResponder::instance().activate([&errors](const QString& text) {
        ++errors;
        std::fprintf(stderr, "%s: %s\n", stepName, qPrintable(text));
    });
    test::setEdition(test::Edition::First, disc + QStringLiteral("/Auxil"));
    test::loadReferenceData();
    DataPath = disc + QStringLiteral("/Data/");
    HtmlPath = disc + QStringLiteral("/Help/Html/");
    frmDataSet02State.ProgCode = QStringLiteral("'TL'");
    frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002");
    frmDataSet02State.FieldName = QStringLiteral("NAICS2002");
    MainForm().resize(1200, 900);
    MainForm().show();

    auto area = [](const char* geoId) {
        return [geoId](frmDataSet02& w) {
            answerPicker([geoId] {
                frmDataSet02Selection.GeoCode = QLatin1String(geoId);
                frmDataSet02Selection.GeoCodeLabel = QLatin1String(geoId);
            });
            w.sscmdGeo_Click();
            return true;
        };
    };
    auto industry = [](const char* code, const char* table, const char* column, bool isIndustry) {
        return [=](frmDataSet02& w) {
            answerPicker([=] { chooseIndustry(QLatin1String(code), QLatin1String(table), QLatin1String(column), isIndustry); });
            w.sscmdIndProd_Click();
            return true;
        };
    };
    auto field = [](bool dataItem, const char* name) {
        return [=](frmDataSet02& w) {
            answerPicker([=] {
                QString& member = dataItem ? frmDataSet02Selection.DataItem : frmDataSet02Selection.dataType;
                member = QLatin1String(name);
            });
            dataItem ? w.sscmdDataItem_Click() : w.sscmdFldType_Click();
            return true;
        };
    };
    auto clickProgrammeNode = [&errors](const char* key) {
        return [key, &errors](frmDataSet02& w) {
            TreeNode* node = w.ssSearchTree->Nodes()->find(QLatin1String(key));
            if (!node) {
                ++errors;
                std::fprintf(stderr, "%s: the programme tree has no node %s\n", stepName, key);
                return false;
            }
            timer.start();
            w.ssSearchTree->setSelectedItem(node);
            w.DoNodeClick();
            return true;
        };
    };
    // A change made by one call, the clock started just before it.
    auto click = [](const std::function<void(frmDataSet02&)>& call) {
        return [call](frmDataSet02& w) {
            timer.start();
            call(w);
            return true;
        };
    };
    const QList<Step> steps = {
        {"Reset all", click([](frmDataSet02& w) { w.sscmdReset_Click(); })},
        {"census programme node, no filter", clickProgrammeNode("TL")},
        {"area: a state", area("04000US06")},
        {"industry: a NAICS 2002 subsector", industry("336", "DD_NAICS2002", "NAICS2002", true)},
        {"census programme node", clickProgrammeNode("TL")},
        {"industry: a NAICS 2002 sector", industry("42", "DD_NAICS2002", "NAICS2002", true)},
        {"history ticked", click([](frmDataSet02& w) { w.chkHistory->setChecked(true); })},
        {"tab: available files", click([](frmDataSet02& w) { w.sstabAvail->setCurrentIndex(1); })},
        {"history cleared", click([](frmDataSet02& w) { w.chkHistory->setChecked(false); })},
        {"tab: all files", click([](frmDataSet02& w) { w.sstabAvail->setCurrentIndex(0); })},
        {"area: a county", area("05000US06001")},
        {"other dimension", field(false, "OPTAX")},
        {"data item held by many files", field(true, "EMP")},
        {"Reset all again", click([](frmDataSet02& w) { w.sscmdReset_Click(); })},
        {"data item alone", field(true, "RCPTOT")},
        {"product", industry("311111", "DD_PRODSERV", "PSCODE", false)},
        {"area: the nation", area("01000US")},
        {"Reset all, last", click([](frmDataSet02& w) { w.sscmdReset_Click(); })},
    };

    QList<QList<double>> times(steps.size()); // the runs that made the change
    int listed = 0;
    for (int run = 0; run < runs; ++run) {
        if (frmDataSet02* open = DataSet02Window())
            delete open->parentWidget();
        ShowDataSet02();
        app.processEvents();
        frmDataSet02& w = *DataSet02Window();
        for (int i = 0; i < steps.size(); ++i) {
            stepName = steps.at(i).name;
            timer.invalidate(); // a change that never starts the clock is not timed
            const bool changed = steps.at(i).run(w);
            app.processEvents();
            if (changed && timer.isValid()) {
                times[i].append(double(timer.nsecsElapsed()) / 1e9);
            } else {
                if (changed) {
                    ++errors;
                    std::fprintf(stderr, "%s: the change never began (no picker was shown)\n", stepName);
                }
                DialogResponder::instance().clear();
            }
            listed = std::max(listed, w.lblDataSetCnt->text().section(QLatin1Char(' '), 0, 0).toInt());
        }
    }

    // No figure for changes that went wrong.
    if (errors > 0 || listed == 0) {
        std::fprintf(stderr, "BENCHMARK FAILED: %d errors, longest list %d files\n", errors, listed);
        return 1;
    }
    auto count = jet::Recordset::create();
    count->Open(QStringLiteral("select count(*) from DD_CDAFFFILE"), DbCDAFFFILE, jet::adOpenStatic, jet::adLockReadOnly);
    std::printf("search filter changes on a catalogue of %s files (median of %d runs; target 0.2 s each)\n",
                qPrintable(count->text(0)), runs);
    double worst = 0;
    for (int i = 0; i < steps.size(); ++i) {
        QList<double> t = times.at(i);
        QStringList each;
        for (const double run : t)
            each << QString::number(run, 'f', 3);
        std::sort(t.begin(), t.end());
        const double median = t.at(t.size() / 2);
        worst = std::max(worst, median);
        std::printf("  %-36s %.3f s (runs: %s)\n", steps.at(i).name, median, qPrintable(each.join(QStringLiteral(", "))));
    }
    std::printf("slowest change: %.3f s (target 0.2 s); longest list %d files\n", worst, listed);
    return 0;
}
