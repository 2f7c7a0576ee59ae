#pragma once
// The help and reference pages of the disc and the help database's two tables: HELPFile (help
// map ids by window and control) and HTMLFile (page paths by index name). The same list serves
// the database and the page writer, so that every indexed page exists unless it is meant not to.

#include "catalogue.h"
#include "sources.h"

#include <QList>
#include <QSet>
#include <QString>

namespace nelbo::mkdisc {

enum class PageRoot { Html, Program };
enum class PageKind { Html, Map };

struct HelpPage {
    QSet<int> editions;
    PageRoot root = PageRoot::Html;
    PageKind kind = PageKind::Html;
    QString idxname, dirname, filename;
    QChar mode = QLatin1Char('t'); // see htmlpages.txt
    QString title;
    QString body;  // the page's HTML body
    QString geoId; // the area of a map

    bool indexed() const { return mode != QLatin1Char('u'); }
    bool written() const { return mode != QLatin1Char('x') && mode != QLatin1Char('u') && mode != QLatin1Char('i'); }
    // The file's path below the Help folder, with "/" separators.
    QString helpRelativePath() const;
};

struct HelpTopic {
    QString formname, controlname, title;
    int mapId = 0;
};

class HelpSet {
public:
    explicit HelpSet(const DiscSources& sources);

    const QList<HelpPage>& pages() const { return m_pages; }
    QList<const HelpPage*> indexedPages(Edition edition) const;
    QList<HelpTopic> topics(Edition edition) const;

private:
    void addSpecialPages(const DiscSources& sources);
    void addDescriptionPages(const DiscSources& sources);
    void addProgrammePages(const DiscSources& sources);
    void addFieldPages(const DiscSources& sources);
    void addNaicsPages(const DiscSources& sources);
    void addGeographyPages(const DiscSources& sources);
    void add(HelpPage page);
    void applyExceptions();

    QList<HelpPage> m_pages;
    QList<HelpPage> m_exceptions;
    QList<std::pair<QSet<int>, HelpTopic>> m_topics;
};

// The index name of a NAICS code's definition page; empty for codes without one (the broad levels
// of every vintage and the detailed manufacturing and transportation industries of 2002 have one).
QString naicsDefinitionPage(int year, const NaicsCode& code);

// Base name of a page pointer ("Maps\04000US19m.pdf" gives "04000US19m").
QString pointerBaseName(const QString& pointer);

} // namespace nelbo::mkdisc
