/*
 * Reads a help file's topic map into a list of topics and answers lookups on it: by map id, as a
 * sorted index of titles and keywords, and as a word search over titles and page text. load resets
 * all state and must come before the lookups, and isStale compares the paths and map-file time
 * that load recorded. Page text for search is read and turned into plain text only when first
 * needed, then kept by topic position until the next load.
 */
#include "platform/help/helpproject.h"

#include "platform/browser/documentkind.h"
#include "platform/browser/pagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

namespace nelbo {

namespace {

// The file: address of the page when it exists inside folder, with the anchor kept; otherwise empty.
QString resolvePage(const QString& page, const QString& folder)
{
    const QString path = localPathOf(page, folder);
    // The trailing slash stops a sibling folder whose name begins with this one's (docs2 beside
    // docs) from passing the prefix test.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    if (!path.startsWith(root) || !QFileInfo(path).isFile())
        return {};
    return FileAddress(path, fragmentOf(page, folder));
}

} // namespace

QString HelpProject::mapFileOf(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".helpmap"));
}

bool HelpProject::load(const QString& helpFile)
{
    m_helpFile = localPathOf(helpFile);
    m_mapFile = localPathOf(mapFileOf(m_helpFile));
    m_mapTime = QFileInfo(m_mapFile).lastModified();
    m_topics.clear();
    m_pageTexts.clear();

    QFile file(m_mapFile);
    // A missing map file is not a failure while the help file exists: the project then has a main
    // page and no topics.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QFileInfo(m_helpFile).isFile();

    const QString folder = QFileInfo(m_mapFile).absolutePath();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool isNumber = false;
        HelpTopic topic;
        // The id is parsed before the field count is checked, but a line must pass both;
        // "12<TAB>page" has two fields and is skipped.
        topic.mapId = fields.value(0).trimmed().toLong(&isNumber);
        if (fields.size() < 3 || !isNumber)
            continue;
        topic.page = fields[1].trimmed();
        topic.title = fields[2].trimmed();
        // A topic whose page is missing is still kept, so the contents list it; findTopic refuses
        // it.
        topic.address = resolvePage(topic.page, folder);
        for (const QString& keyword : fields.value(3).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!keyword.trimmed().isEmpty())
                topic.keywords << keyword.trimmed();
        m_topics << topic;
    }
    return true;
}

bool HelpProject::isStale(const QString& helpFile) const
{
    return localPathOf(helpFile) != m_helpFile || localPathOf(mapFileOf(m_helpFile)) != m_mapFile
        || QFileInfo(m_mapFile).lastModified() != m_mapTime;
}

QString HelpProject::mainPage() const
{
    return QFileInfo(m_helpFile).isFile() ? m_helpFile : QString();
}

int HelpProject::findTopic(long mapId) const
{
    // Id 0 marks topics reached only through the contents, so it never maps, even when such topics
    // exist.
    if (mapId == 0)
        return -1;
    const auto found = std::find_if(m_topics.begin(), m_topics.end(),
                                    [mapId](const HelpTopic& topic) { return topic.mapId == mapId; });
    // Only the first topic with the id counts; if its page is missing the answer is -1, even when
    // a later line with that id has a page.
    return found == m_topics.end() || found->address.isEmpty() ? -1 : int(found - m_topics.begin());
}

QList<HelpIndexEntry> HelpProject::index() const
{
    QList<HelpIndexEntry> entries;
    for (int i = 0; i < m_topics.size(); ++i) {
        entries.append({m_topics[i].title, i});
        for (const QString& keyword : m_topics[i].keywords)
            entries.append({keyword, i});
    }
    // The stable sort keeps equal texts in topic order, and a title ahead of an equal keyword of
    // the same topic.
    std::stable_sort(entries.begin(), entries.end(), [](const HelpIndexEntry& a, const HelpIndexEntry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QList<int> HelpProject::search(const QString& words) const
{
    const QStringList wanted = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<int> found;
    // Blank or all-space input finds nothing rather than every topic, which all_of over no words
    // would give.
    if (wanted.isEmpty())
        return found;
    for (int i = 0; i < m_topics.size(); ++i) {
        const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const QString& word) {
            // Each word may match in either place on its own; the title is tested first, so the
            // page is read only when the title lacks the word.
            return m_topics[i].title.contains(word, Qt::CaseInsensitive) || pageText(i).contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found << i;
    }
    return found;
}

QString HelpProject::pageText(int topic) const
{
    // Empty texts of missing pages are cached too, so those pages are not tried again before the
    // next load.
    auto cached = m_pageTexts.constFind(topic);
    if (cached != m_pageTexts.constEnd())
        return *cached;
    const QString address = m_topics[topic].address;
    const QString text = address.isEmpty()
        ? QString()
        : QTextDocumentFragment::fromHtml(readPageFile(localPathOf(address))).toPlainText();
    m_pageTexts.insert(topic, text);
    return text;
}

} // namespace nelbo
