#pragma once
// The grid's print settings and printing: margins in twips, orientation (1 portrait,
// 2 landscape) and paper size (the printer-settings codes: 1 Letter, 5 Legal, 9 A4, ...),
// the page set-up dialog, printing and preview of all rows or of the selected rows.

#include "platform/win/writeprogress.h"

#include <QString>

#include <memory>

class QPrinter;

namespace nelbo {

class TDBGrid;

// Which rows a print, preview or export takes.
enum RowSelector : int {
    AllRows = 0,
    SelectedRows = 1,
};

// The page a grid prints on until the user sets another: margins of half an inch (in twips),
// portrait, Letter.
inline constexpr int DefaultMarginTwips = 720;
inline constexpr int DefaultPageOrientation = 1;
inline constexpr int DefaultPageSize = 1;

class PrintInfo {
public:
    explicit PrintInfo(TDBGrid* grid);
    ~PrintInfo();
    PrintInfo(const PrintInfo&) = delete;
    PrintInfo& operator=(const PrintInfo&) = delete;

    double MarginTop = DefaultMarginTwips;
    double MarginBottom = DefaultMarginTwips;
    double MarginLeft = DefaultMarginTwips;
    double MarginRight = DefaultMarginTwips;
    int PageOrientation = DefaultPageOrientation;
    int PageSize = DefaultPageSize;
    // Whether the grid caption, the split captions and the column headings repeat on every
    // page (off: on the first page only).
    bool RepeatGridHeader = false;
    bool RepeatSplitHeaders = false;
    bool RepeatColumnHeaders = false;

    // The printer that PrintData prints on (the default printer unless changed).
    QPrinter& Printer();

    // The page set-up dialog over these settings; true (and the settings taken over) on OK.
    bool PageSetup();
    // Above this many pages a print or preview asks first.
    static constexpr int PagesToAsk = 500;

    // Prints the grid's visible columns of every split, with their captions, for all rows or
    // only the selected rows, across as many pages as they need; after each page `progress`
    // hears the pages done and may stop the print there. A printer that cannot print raises
    // 482. True when every page was printed; false when the user declined the page count or
    // stopped. A print to a PDF file replaces the file only when it is complete.
    bool PrintData(int rowSelector = AllRows, const WriteProgress& progress = {});
    // The same pages in the preview window; its Print prints them as PrintData does. False
    // when a print asked from it did not print every page.
    bool PrintPreview(int rowSelector = AllRows, const WriteProgress& progress = {});

    // Puts the settings on a printer (margins, orientation, paper size).
    void applyTo(QPrinter& printer) const;
    // Takes the settings back from a printer.
    void takeFrom(const QPrinter& printer);

private:
    // Yes when the pages are few, else the user's answer to the page count.
    static bool pagesAgreed(int pages, const QString& title, const QString& question);
    bool printPages(int rowSelector, const WriteProgress& progress);

    TDBGrid* m_grid;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace nelbo
