#pragma once
// A report design: the layout of one report, written in code. A designer is a subclass whose
// constructor declares the tables, groups, sort order and sections; the program then points
// the tables at their databases, sets the record selection formula and the title, and shows
// the design in a CRViewer or prints and exports it.
//
//   class ICRContacts : public ReportDesign {
//   public:
//       ICRContacts() {
//           addTable(QStringLiteral("DD_SURVINSTCOMM"));
//           reportHeader().addValue(Value::special(Special::ReportTitle), {0, 0, 540, 20}, titleStyle);
//           Group& program = addGroup(Value::field(QStringLiteral("{DD_SURVINSTCOMM.Program}")));
//           program.header.height = 18; ...
//           detail().height = 14;
//           detail().addField(QStringLiteral("{DD_SURVINSTCOMM.Contact}"), {0, 0, 200, 14});
//       }
//   };
//   auto report = std::make_shared<ICRContacts>();
//   report->Database().Tables(1).Location = AuxilPath + "DD_SURVINSTCOMM.mdb";
//   report->setRecordSelectionFormula(QStringLiteral("{DD_SURVINSTCOMM.Program} = 'TL'"));
//
// Positions are points within the section, x measured from the left margin.

#include "platform/report/reportstyle.h"
#include "platform/report/reportvalue.h"
#include "platform/report/selectionformula.h"

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace nelbo::report {

struct ReportPages;
class ReportRun;

struct ReportObject {
    enum class Kind { Text, Value, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;     // points within the section; a line runs along the top edge
    QString text;    // Text
    Value value;     // Value
    Style style;
    Format format;
    bool canGrow = false; // Text and Value: wraps and makes its section taller instead of cutting off
    double lineWidth = 0.5; // Line and Box, points
    QColor fill;            // Box: invalid for none
};

class Section {
public:
    double height = 0; // points
    bool suppress = false;
    std::function<bool(const Row&)> suppressIf; // hides the section for the record it is shown with
    bool newPageBefore = false;
    bool newPageAfter = false;
    std::deque<ReportObject> objects; // a deque: what add* returns stays valid as more are added

    ReportObject& addText(const QString& text, const QRectF& rect, const Style& style = {});
    ReportObject& addValue(const Value& value, const QRectF& rect, const Style& style = {}, const Format& format = {});
    ReportObject& addField(const QString& ref, const QRectF& rect, const Style& style = {}, const Format& format = {});
    ReportObject& addLine(double x1, double y, double x2, double width = 0.5, const QColor& color = Qt::black);
    ReportObject& addBox(const QRectF& rect, double width = 0.5, const QColor& fill = {});

private:
    ReportObject& add(ReportObject::Kind kind, const QRectF& rect, const Style& style);
};

enum class GroupOrder { Ascending, Descending, Original };

struct Group {
    Value key;
    GroupOrder order = GroupOrder::Ascending;
    Value label;               // text in the viewer's group tree; empty: the key
    Format labelFormat;
    bool keepTogether = false; // starts a new page rather than split a group that fits on one
    bool repeatHeader = false; // the header again at the top of each page the group runs on to
    bool newPageAfter = false;
    Section header, footer;
};

struct ReportTable {
    QString Name;     // the table in its database (the name fields are qualified with)
    QString Location; // the database file; set by the program before the report is read
    // A table after the first is joined to each record of the first: on equal values of the
    // link fields (first table's field, this table's field), a record without a match reading
    // Nulls; a table without links gives its first row to every record.
    QList<std::pair<QString, QString>> links;
};

class ReportTables {
public:
    // 1-based, as the program numbers them; error 9 for a table the design does not have.
    ReportTable& Tables(int index);
    const ReportTable& Tables(int index) const;
    int Count() const { return int(m_tables.size()); }

private:
    friend class ReportDesign;
    std::deque<ReportTable> m_tables;
};

struct SortField {
    QString ref;
    bool ascending = true;
};

class ReportDesign : public QObject {
    Q_OBJECT
public:
    explicit ReportDesign(QObject* parent = nullptr);
    ~ReportDesign() override;

    // ---- What the program sets
    ReportTables& Database() { return m_database; }
    const ReportTables& Database() const { return m_database; }

    QString RecordSelectionFormula() const { return m_formulaText; }
    // Throws VbError 5 for a formula that does not parse; the design keeps its old one then.
    void setRecordSelectionFormula(const QString& formula);
    const SelectionFormula& selection() const { return m_formula; }

    QString ReportTitle() const { return m_title; }
    void setReportTitle(const QString& title);

    // The printer dialog over this report's printer; a confirmed change of paper or
    // orientation lays the report out again. `owner` is accepted for the callers' form.
    bool PrinterSetup(QWidget* owner = nullptr);
    // With promptUser the print dialog asks for printer, pages and copies (Cancel prints
    // nothing); pages are 1-based, 0 for from the first or to the last.
    void PrintOut(bool promptUser = true, int numberOfCopies = 1, bool collated = true, int startPageN = 0,
                  int stopPageN = 0);
    // With promptUser the save dialog asks for the file; its type (PDF, or CSV by a .csv
    // ending) follows the name. Cancel exports nothing.
    void Export(bool promptUser = true);
    QString exportPath() const { return m_exportPath; }

    QPrinter& printer();

    // The pages of the last reading (laid out again after a change of title or paper), read
    // now when there are none. Throws VbError for a database that cannot be read or a field
    // that its table lacks.
    std::shared_ptr<const ReportPages> pages();
    // Reads the tables again and lays the report out anew.
    std::shared_ptr<const ReportPages> refresh();

    // ---- What a designer declares
    ReportTable& addTable(const QString& name, const QList<std::pair<QString, QString>>& links = {});
    Group& addGroup(const Value& key, GroupOrder order = GroupOrder::Ascending);
    void sortBy(const QString& ref, bool ascending = true) { m_sort.append({ref, ascending}); }

    Section& reportHeader() { return m_reportHeader; }
    Section& pageHeader() { return m_pageHeader; }
    Section& detail() { return m_detail; }
    Section& pageFooter() { return m_pageFooter; }
    Section& reportFooter() { return m_reportFooter; }

    QPageLayout pageLayout() const { return m_pageLayout; }
    void setPageLayout(const QPageLayout& layout);
    // Width between the margins, in points: the room sections have.
    double bodyWidth() const;
    QString fontFamily() const { return m_fontFamily; }

    const std::deque<Group>& groups() const { return m_groups; }
    const QList<SortField>& sortFields() const { return m_sort; }
    const Section& reportHeader() const { return m_reportHeader; }
    const Section& pageHeader() const { return m_pageHeader; }
    const Section& detail() const { return m_detail; }
    const Section& pageFooter() const { return m_pageFooter; }
    const Section& reportFooter() const { return m_reportFooter; }

signals:
    // A confirmed printer set-up laid the pages out anew: viewers show them again.
    void pagesChanged();

private:
    // After a printer dialog: a new paper size or orientation lays the pages out again.
    void adoptPrinterPaper();

    ReportTables m_database;
    QString m_formulaText;
    SelectionFormula m_formula;
    QString m_title;
    std::deque<Group> m_groups;
    QList<SortField> m_sort;
    Section m_reportHeader, m_pageHeader, m_detail, m_pageFooter, m_reportFooter;
    QPageLayout m_pageLayout;
    QString m_fontFamily;
    QString m_exportPath;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<ReportRun> m_run;
    std::shared_ptr<const ReportPages> m_pages;
};

} // namespace nelbo::report
