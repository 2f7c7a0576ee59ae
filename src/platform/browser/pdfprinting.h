#pragma once
// Printing the pages of a PDF document on a printer (or into a print preview).

class QPdfDocument;
class QPrinter;

namespace nelbo {

// Prints the pages in the printer's page range (all when none is set), each scaled to fit the
// paper and turned a quarter when its orientation differs from the paper's. False when the
// document has no pages or the printer cannot be started.
bool printPdfDocument(QPdfDocument& document, QPrinter& printer);

} // namespace nelbo
