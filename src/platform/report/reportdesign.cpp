/*
 * Holds one report's declared tables, groups, sort fields, sections and paper, and keeps two
 * caches: m_run, the records read with the current selection, and m_pages, their layout. pages()
 * returns the cached layout, lays out again from the cached run, or reads everything through
 * refresh when there is no run. Setting a formula drops both caches, while a new title or page
 * layout drops only the pages. The printer is made on first use; a confirmed printer dialog can
 * change the paper, which lays the pages out again and emits pagesChanged. PrintOut and Export
 * both start from pages(), so either one may read the data first.
 */
#include "platform/report/reportdesign.h"

#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportpainter.h"
#include "platform/report/reportrun.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"

#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

namespace nelbo::report {

ReportObject& Section::add(ReportObject::Kind kind, const QRectF& rect, const Style& style)
{
    // The object is built here and copied into the deque, and the stored copy is returned for the
    // designer to go on setting.
    ReportObject object;
    object.kind = kind;
    object.rect = rect;
    object.style = style;
    objects.push_back(object);
    return objects.back();
}

ReportObject& Section::addText(const QString& text, const QRectF& rect, const Style& style)
{
    ReportObject& object = add(ReportObject::Kind::Text, rect, style);
    object.text = text;
    return object;
}

ReportObject& Section::addValue(const Value& value, const QRectF& rect, const Style& style, const Format& format)
{
    ReportObject& object = add(ReportObject::Kind::Value, rect, style);
    object.value = value;
    object.format = format;
    return object;
}

ReportObject& Section::addField(const QString& ref, const QRectF& rect, const Style& style, const Format& format)
{
    return addValue(Value::field(ref), rect, style, format);
}

ReportObject& Section::addLine(double x1, double y, double x2, double width, const QColor& color)
{
    // A line is a zero-height rect at y running from x1 to x2, with its colour carried in the
    // style.
    ReportObject& object = add(ReportObject::Kind::Line, QRectF(x1, y, x2 - x1, 0), Style().withColor(color));
    object.lineWidth = width;
    return object;
}

ReportObject& Section::addBox(const QRectF& rect, double width, const QColor& fill)
{
    ReportObject& object = add(ReportObject::Kind::Box, rect, Style());
    object.lineWidth = width;
    object.fill = fill;
    return object;
}

ReportTable& ReportTables::Tables(int index)
{
    // Numbers start at 1, so 0 or a number past Count raises SubscriptOutOfRange.
    if (index < 1 || index > Count())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return m_tables[index - 1];
}

const ReportTable& ReportTables::Tables(int index) const
{
    // Runs the same range check through the non-const overload and changes nothing.
    return const_cast<ReportTables*>(this)->Tables(index);
}

// The default is Letter portrait with 36-point margins on every side, all in points.
ReportDesign::ReportDesign(QObject* parent)
    : QObject(parent)
    , m_pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point)
    , m_fontFamily(QStringLiteral("Sans Serif"))
{
}

ReportDesign::~ReportDesign() = default;

ReportTable& ReportDesign::addTable(const QString& name, const QList<std::pair<QString, QString>>& links)
{
    ReportTable table;
    table.Name = name;
    table.links = links;
    // Tables are numbered in the order they are added. A deque keeps the returned reference valid
    // as more tables follow.
    m_database.m_tables.push_back(table);
    return m_database.m_tables.back();
}

Group& ReportDesign::addGroup(const Value& key, GroupOrder order)
{
    Group group;
    group.key = key;
    group.order = order;
    // The order of addGroup sets the level: the first group added is level 1, the outermost,
    // because the engine reads m_groups[level - 1].
    m_groups.push_back(group);
    return m_groups.back();
}

void ReportDesign::setRecordSelectionFormula(const QString& formula)
{
    // parse runs first, so when it throws nothing below changes. Both caches are dropped because
    // the selection decides which records are read.
    m_formula = SelectionFormula::parse(formula);
    m_formulaText = formula;
    m_run.reset();
    m_pages.reset();
}

void ReportDesign::setReportTitle(const QString& title)
{
    // An unchanged title keeps the cached pages.
    if (title == m_title)
        return;
    m_title = title;
    // Only the layout is dropped; pages() reuses the records already read and stamps the new
    // title.
    m_pages.reset();
}

void ReportDesign::setPageLayout(const QPageLayout& layout)
{
    m_pageLayout = layout;
    m_pages.reset();
}

double ReportDesign::bodyWidth() const
{
    return m_pageLayout.paintRect(QPageLayout::Point).width();
}

std::shared_ptr<const ReportPages> ReportDesign::pages()
{
    if (m_pages)
        return m_pages;
    // With no run there is nothing to lay out, so the data is read first.
    if (!m_run)
        return refresh();
    MousePointerGuard busy;
    m_run->title = m_title;
    m_pages = std::make_shared<const ReportPages>(ReportEngine::layout(*this, *m_run));
    return m_pages;
}

std::shared_ptr<const ReportPages> ReportDesign::refresh()
{
    MousePointerGuard busy;
    // The pages are cleared first so that pages() lays out from the new run and does not return
    // the old layout.
    m_pages.reset();
    m_run = std::make_shared<ReportRun>(*this);
    return pages();
}

QPrinter& ReportDesign::printer()
{
    if (!m_printer) {
        // Made once, with the design's paper at that moment. From then on adoptPrinterPaper copies
        // the printer's choice back into the design.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(m_pageLayout.pageSize());
        m_printer->setPageOrientation(m_pageLayout.orientation());
    }
    return *m_printer;
}

void ReportDesign::adoptPrinterPaper()
{
    const QPageLayout chosen = printer().pageLayout();
    // isEquivalentTo compares the sizes themselves, so the same paper under another size id leaves
    // the layout alone.
    if (chosen.pageSize().isEquivalentTo(m_pageLayout.pageSize()) && chosen.orientation() == m_pageLayout.orientation())
        return;
    m_pageLayout.setPageSize(chosen.pageSize());
    m_pageLayout.setOrientation(chosen.orientation());
    // The layout is redone and signalled only when pages were already shown; otherwise the next
    // pages() call lays them out.
    const bool shown = m_pages != nullptr;
    m_pages.reset();
    if (shown) {
        // Laid out before emitting, so a viewer's handler gets the new pages from the cache.
        pages();
        emit pagesChanged();
    }
}

bool ReportDesign::PrinterSetup(QWidget* /*owner*/)
{
    if (!nelbo::PrinterSetup(printer()))
        return false;
    adoptPrinterPaper();
    return true;
}

void ReportDesign::PrintOut(bool promptUser, int numberOfCopies, bool collated, int startPageN, int stopPageN)
{
    auto laidOut = pages();
    QPrinter& target = printer();
    target.setDocName(m_title.isEmpty() ? QStringLiteral("Report") : m_title);
    // The copy count is at least 1.
    target.setCopyCount(std::max(1, numberOfCopies));
    target.setCollateCopies(collated);
    // Example on 10 pages: start 3, stop 0 gives 3 to 10; start 0, stop 5 gives 1 to 5; a stop
    // below the start is raised to the start.
    if (startPageN > 0 || stopPageN > 0) {
        target.setPrintRange(QPrinter::PageRange);
        const int from = std::max(1, startPageN);
        target.setFromTo(from, std::max(from, stopPageN > 0 ? stopPageN : laidOut->pageCount()));
    } else {
        target.setPrintRange(QPrinter::AllPages);
    }
    if (promptUser) {
        if (!nelbo::PrinterSetup(target))
            return;
        // The dialog may have changed the paper, so the pages are taken again; the page count can
        // differ from before.
        adoptPrinterPaper();
        laidOut = pages();
    }
    // The printer's 1-based range becomes 0-based indices, with the end held to the last page. On
    // 10 pages, 8 to 20 gives 7 to 9.
    int first = 0;
    int last = laidOut->pageCount() - 1;
    if (target.printRange() == QPrinter::PageRange && target.fromPage() > 0) {
        first = target.fromPage() - 1;
        if (target.toPage() > 0)
            last = std::min(last, target.toPage() - 1);
    }
    if (first > last)
        return; // pages the report does not have: nothing to print
    MousePointerGuard busy;
    // A false result from printPages becomes DeviceUnavailable.
    if (!printPages(*laidOut, target, first, last))
        throw VbError(err::DeviceUnavailable, QStringLiteral("The printer is not available."));
}

namespace {

// A file name made of the title, for the save dialog to start from.
QString suggestedName(const QString& title)
{
    QString name;
    // Keeps up to 60 characters, turning anything but letters, digits and hyphens into spaces.
    // simplified then collapses them, so "Contacts: TL/2" gives "Contacts TL 2.pdf".
    for (const QChar c : title.left(60))
        name += c.isLetterOrNumber() || c == QLatin1Char('-') ? c : QLatin1Char(' ');
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("Report") : name) + QStringLiteral(".pdf");
}

} // namespace

void ReportDesign::Export(bool promptUser)
{
    auto laidOut = pages();
    QString path = m_exportPath;
    // Without a prompt the last path is reused, but the first export still asks because there is
    // no path yet.
    if (promptUser || path.isEmpty()) {
        FileDialogOptions options;
        options.title = QStringLiteral("Export Report");
        options.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|Comma-Separated Values (*.csv)|*.csv");
        // The dialog starts in the folder of the last export.
        options.initDir = m_exportPath.isEmpty() ? QString() : QFileInfo(m_exportPath).absolutePath();
        options.fileName = suggestedName(m_title);
        path = GetSaveFileName(options);
        if (path.isEmpty())
            return;
    }
    MousePointerGuard busy;
    // The format follows the chosen path. The path is remembered only after the export returns
    // without throwing.
    exportReport(*laidOut, path, exportFormatFor(path));
    m_exportPath = path;
}

} // namespace nelbo::report
