/*
 * Builds the help window and routes every way of picking a topic through showListed: each list
 * item stores its topic's position, and showListed passes it to showTopic, which sends the page
 * there. setProject copies the project and refills the contents and index, while the search list
 * is filled only when listTopics runs. currentTab and showTab convert tabs by index, so the order
 * in which the tabs are added must match the Tab enum. The owner handling ties the window system's
 * window to another window, sets it again each time the window shows, and watches the owner so
 * that the tie is dropped once the owner hides.
 */
#include "platform/help/helpviewer.h"

#include "platform/browser/webbrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace nelbo {

namespace {

// Each list item carries the position of its topic.
constexpr int TopicRole = Qt::UserRole;

QListWidget* makeList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent.
HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tabs(new QTabWidget(this))
{
    m_tabs->addTab(makeContentsTab(), QStringLiteral("Contents"));
    m_tabs->addTab(makeIndexTab(), QStringLiteral("Index"));
    m_tabs->addTab(makeSearchTab(), QStringLiteral("Search"));
    // Made after the tabs' lists, so that Tab reaches it after them, as it is read.
    m_page = new WebBrowser(this);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_page);
    // Stretch factor 1 gives the page any later growth of the window, and the sizes are only the
    // starting widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    setWindowTitle(QStringLiteral("Help"));
    resize(900, 640);
    // The title follows each page the browser finishes; a page without a name leaves plain "Help".
    connect(m_page, &WebBrowser::DocumentComplete, this, [this] {
        const QString title = m_page->LocationName();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : QStringLiteral("Help - ") + title);
    });
}

QWidget* HelpViewer::makeContentsTab()
{
    m_contents = makeList(QStringLiteral("contents"), this);
    // In the contents a single click shows a topic; in the index a click only selects, and an
    // entry shows on activation, on Return or on Display.
    connect(m_contents, &QListWidget::itemClicked, this, &HelpViewer::showListed);
    connect(m_contents, &QListWidget::itemActivated, this, &HelpViewer::showListed);
    return m_contents;
}

QWidget* HelpViewer::makeIndexTab()
{
    auto* tab = new QWidget(this);
    m_indexWord = new QLineEdit(tab);
    m_indexWord->setObjectName(QStringLiteral("indexWord"));
    m_index = makeList(QStringLiteral("index"), tab);
    auto* display = new QPushButton(QStringLiteral("&Display"), tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Type in the keyword to find:"), tab));
    layout->addWidget(m_indexWord);
    layout->addWidget(m_index);
    layout->addWidget(display, 0, Qt::AlignRight);
    // textEdited fires only on the user's typing, not on text set by code, so only typing moves
    // the index selection.
    connect(m_indexWord, &QLineEdit::textEdited, this, &HelpViewer::findInIndex);
    connect(m_indexWord, &QLineEdit::returnPressed, this, &HelpViewer::showIndexEntry);
    connect(display, &QPushButton::clicked, this, &HelpViewer::showIndexEntry);
    connect(m_index, &QListWidget::itemActivated, this, &HelpViewer::showListed);
    return tab;
}

QWidget* HelpViewer::makeSearchTab()
{
    auto* tab = new QWidget(this);
    m_searchWords = new QLineEdit(tab);
    m_searchWords->setObjectName(QStringLiteral("searchWords"));
    m_results = makeList(QStringLiteral("results"), tab);
    auto* list = new QPushButton(QStringLiteral("&List Topics"), tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Type in the word(s) to search for:"), tab));
    layout->addWidget(m_searchWords);
    layout->addWidget(list, 0, Qt::AlignRight);
    layout->addWidget(m_results);
    connect(m_searchWords, &QLineEdit::returnPressed, this, &HelpViewer::listTopics);
    connect(list, &QPushButton::clicked, this, &HelpViewer::listTopics);
    connect(m_results, &QListWidget::itemClicked, this, &HelpViewer::showListed);
    connect(m_results, &QListWidget::itemActivated, this, &HelpViewer::showListed);
    return tab;
}

void HelpViewer::setProject(const HelpProject& project)
{
    // The project is copied, so a later load of the caller's project reaches this window only
    // through another setProject.
    m_project = project;
    fillLists();
    m_page->Navigate(QString());
}

void HelpViewer::fillLists()
{
    m_contents->clear();
    m_index->clear();
    // Old search results are cleared because their positions belong to the previous project.
    m_results->clear();
    const QList<HelpTopic>& topics = m_project.topics();
    for (int i = 0; i < topics.size(); ++i) {
        auto* item = new QListWidgetItem(topics[i].title, m_contents);
        item->setData(TopicRole, i);
    }
    for (const HelpIndexEntry& entry : m_project.index()) {
        auto* item = new QListWidgetItem(entry.text, m_index);
        item->setData(TopicRole, entry.topic);
    }
}

void HelpViewer::showTopic(int position)
{
    // value() gives an empty topic for a position out of range rather than reading past the list.
    const HelpTopic& topic = m_project.topics().value(position);
    m_contents->setCurrentRow(position);
    // A topic whose page is missing shows as a missing page rather than leaving the old one.
    m_page->Navigate(topic.address.isEmpty() ? QFileInfo(m_project.mapFile()).dir().filePath(topic.page)
                                             : topic.address);
}

void HelpViewer::showTab(Tab tab)
{
    m_tabs->setCurrentIndex(static_cast<int>(tab));
    // The contents tab always restarts at the main page with no row selected; the other tabs do so
    // only when no page is shown yet, for example when help first opens on Index.
    if (tab == Tab::Contents || m_page->LocationURL().isEmpty()) {
        m_contents->setCurrentRow(-1);
        m_page->Navigate(m_project.mainPage());
    }
    if (tab == Tab::Index)
        m_indexWord->setFocus();
    else if (tab == Tab::Search)
        m_searchWords->setFocus();
}

void HelpViewer::setOwner(QWidget* owner)
{
    // Returning early for the same owner keeps its event filter from being installed twice.
    if (m_owner == owner)
        return;
    if (m_owner)
        m_owner->removeEventFilter(this);
    m_owner = owner;
    // Only the window system's owner changes: a new parent widget would hide the window and
    // map it again, and the window manager would put it back without its frame's offset.
    ownWindow();
    if (owner)
        owner->installEventFilter(this);
}

void HelpViewer::ownWindow()
{
    // Before the window has a window-system handle there is nothing to set; showEvent sets the
    // owner once the handle exists.
    if (windowHandle())
        windowHandle()->setTransientParent(m_owner ? m_owner->window()->windowHandle() : nullptr);
}

void HelpViewer::showEvent(QShowEvent* event)
{
    // A window made now, placed but not yet on the screen, gets its owner before it shows.
    ownWindow();
    QWidget::showEvent(event);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog goes: the window is one of its own, still over the window under the dialog.
    if (watched == m_owner && event->type() == QEvent::Hide) {
        // setOwner(nullptr) also removes this filter from the owner, so a hide is handled once.
        setOwner(nullptr);
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

HelpViewer::Tab HelpViewer::currentTab() const
{
    // The index is valid as a Tab only while the tabs stay in the enum's order: Contents, Index,
    // Search.
    return static_cast<Tab>(m_tabs->currentIndex());
}

void HelpViewer::findInIndex(const QString& text)
{
    // Emptying the box leaves the selection where it was.
    if (text.isEmpty())
        return;
    for (int row = 0; row < m_index->count(); ++row) {
        // The index is sorted without regard to case, so the first prefix match is the first entry
        // in that order: with "Copy", "Print" and "Printer", typing "pri" selects "Print" and
        // scrolls it to the top.
        if (m_index->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_index->setCurrentRow(row);
            m_index->scrollToItem(m_index->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpViewer::showIndexEntry()
{
    // Nothing happens when no entry is current, as when the list is empty.
    if (QListWidgetItem* item = m_index->currentItem())
        showListed(item);
}

void HelpViewer::listTopics()
{
    m_results->clear();
    const QList<int> found = m_project.search(m_searchWords->text());
    for (const int position : found) {
        auto* item = new QListWidgetItem(m_project.topics()[position].title, m_results);
        item->setData(TopicRole, position);
    }
    if (found.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No topics found."), m_results);
        // The note cannot be selected and carries no topic position, so showListed would ignore it
        // anyway.
        none->setFlags(Qt::NoItemFlags);
    }
}

void HelpViewer::showListed(QListWidgetItem* item)
{
    // Items without a topic position, like the no-results note, and a null item give an invalid
    // QVariant and show nothing.
    const QVariant position = item ? item->data(TopicRole) : QVariant();
    if (position.isValid())
        showTopic(position.toInt());
}

} // namespace nelbo
