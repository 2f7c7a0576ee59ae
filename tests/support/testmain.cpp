// The main of every test program: the tests run in their private folders, and a run fails when a
// test skipped for a reason that is not an expected one (a check that could not run must never
// show as passed). Linked into each test program as an object, it collides with a main of the
// test's own: no test can run outside these rules.

#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

namespace nelbo::test {

namespace {

std::vector<const ChildRun*>& childRuns()
{
    static std::vector<const ChildRun*> runs;
    return runs;
}

bool isExpectedSkip(const QString& reason)
{
    const QByteArray expected[] = {sharedTestdataMissing(), skip::defaultPrinter, skip::runningAsRoot, skip::needsRoot};
    for (const QByteArray& text : expected)
        if (reason.startsWith(QString::fromUtf8(text)))
            return true;
    return false;
}

// Whether the arguments choose the run's output themselves; such a run is a person's, who reads it.
bool choosesOutput(const QStringList& arguments)
{
    static const QStringList options = {QStringLiteral("-o"),        QStringLiteral("-txt"),      QStringLiteral("-csv"),
                                        QStringLiteral("-xml"),      QStringLiteral("-lightxml"), QStringLiteral("-junitxml"),
                                        QStringLiteral("-teamcity"), QStringLiteral("-tap")};
    for (const QString& argument : arguments)
        if (options.contains(argument))
            return true;
    return false;
}

// "Class::function(row): reason" for each skip in a JUnit report whose reason is not expected.
QStringList unexpectedSkips(const QString& reportFile)
{
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // no test ran (-functions, -help)
    QStringList found;
    QXmlStreamReader xml(&file);
    QString suite, testCase;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&xml](const char* name) { return xml.attributes().value(QLatin1String(name)).toString(); };
        if (xml.name() == QLatin1String("testsuite"))
            suite = attribute("name");
        else if (xml.name() == QLatin1String("testcase"))
            testCase = attribute("name");
        else if (xml.name() == QLatin1String("skipped") && !isExpectedSkip(attribute("message")))
            found << QStringLiteral("%1::%2: %3").arg(suite, testCase, attribute("message"));
    }
    if (xml.hasError())
        found << QStringLiteral("the run's report %1 cannot be read: %2").arg(reportFile, xml.errorString());
    return found;
}

// Runs the tests as QTest::qExec does, and fails the run when a test skipped for a reason not
// named in testsupport.h. A run that chooses its own output (-o, -xml, ...) is not checked.
int runTests(QObject& tests, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (choosesOutput(arguments))
        return QTest::qExec(&tests, arguments);

    QTemporaryDir reportFolder;
    const QString report = reportFolder.filePath(QStringLiteral("report.xml"));
    // The usual text on standard output, and a report whose skips are read afterwards.
    const int failed = QTest::qExec(&tests, arguments + QStringList{QStringLiteral("-o"), QStringLiteral("-,txt"), QStringLiteral("-o"),
                                                                   report + QStringLiteral(",junitxml")});
    const QStringList unexpected = unexpectedSkips(report);
    for (const QString& skip : unexpected)
        std::fprintf(stderr, "FAIL!  : skipped, and not for an expected reason (tests/support/testsupport.h): %s\n", qPrintable(skip));
    if (failed != 0)
        return failed;
    return unexpected.isEmpty() ? 0 : 1;
}

} // namespace

ChildRun::ChildRun(const char* variable_, int (*run_)(int, char**)) : variable(variable_), run(run_)
{
    childRuns().push_back(this);
}

} // namespace nelbo::test

int main(int argc, char** argv)
{
    using namespace nelbo::test;
    if (!preloadRunHasItsLibrary())
        return 1;
    for (const ChildRun* child : childRuns())
        if (qEnvironmentVariableIsSet(child->variable))
            return child->run(argc, argv);
    // Before the application, which makes folders of its own (the runtime folder) where the
    // environment points; the private folders take the program's name.
    QCoreApplication::setApplicationName(QFileInfo(QFile::decodeName(argv[0])).fileName());
    isolateEnvironment();
    QApplication app(argc, argv);
    const std::unique_ptr<QObject> tests = makeTests();
    return runTests(*tests, argc, argv);
}
