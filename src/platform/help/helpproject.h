#pragma once
// A help project: the program help page (the help file the callers name) and, beside it, a
// map file that lists its topics.
//
// The map file is the help file's path with its extension replaced by ".helpmap"
// (Help/Program/Nelbo02_Program_Help.htm -> Help/Program/Nelbo02_Program_Help.helpmap).
// It is UTF-8 text, one topic a line, fields separated by one TAB:
//
//     map id <TAB> page <TAB> title [<TAB> index keywords separated by ";"]
//
// - map id: the whole number the program asks for; 0 lists a topic in the contents that no
//   map id reaches. When an id is listed twice, the first line wins.
// - page: the topic's page, relative to the map file's folder ("/" or "\"), optionally with
//   "#anchor"; looked up without regard to case; a page outside that folder is not shown.
// - title: the topic's name in the contents, the index and the search results.
// - keywords: further index entries for the topic.
// Blank lines and lines starting with "#" are ignored, and so are lines without three fields
// or with an id that is not a whole number. The contents list the topics in file order.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo {

struct HelpTopic {
    long mapId = 0;
    QString title;
    QString page;    // as the map file writes it
    QString address; // the file: URL of the page, with any anchor; empty when the page is missing
    QStringList keywords;
};

struct HelpIndexEntry {
    QString text;
    int topic = 0; // position in topics()
};

class HelpProject {
public:
    static QString mapFileOf(const QString& helpFile);

    // Reads the map file of helpFile; false when neither the help file nor its map file exists.
    bool load(const QString& helpFile);
    // Whether the files have changed since load (or another help file is meant).
    bool isStale(const QString& helpFile) const;

    const QString& helpFile() const { return m_helpFile; }
    const QString& mapFile() const { return m_mapFile; }
    // The help file itself, the page shown before any topic; empty when it is missing.
    QString mainPage() const;
    const QList<HelpTopic>& topics() const { return m_topics; }
    // The position in topics() of the map id's topic when its page exists, else -1.
    int findTopic(long mapId) const;
    // Titles and keywords, sorted without regard to case.
    QList<HelpIndexEntry> index() const;
    // Positions of the topics whose title or page text holds every word, without regard to case.
    QList<int> search(const QString& words) const;

private:
    QString pageText(int topic) const;

    QString m_helpFile;
    QString m_mapFile;
    QDateTime m_mapTime;
    QList<HelpTopic> m_topics;
    mutable QHash<int, QString> m_pageTexts;
};

} // namespace nelbo
