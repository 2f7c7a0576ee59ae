#pragma once
// The help window: contents, index and search of a help project on the left, the topic's
// page on the right.

#include "platform/help/helpproject.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace nelbo {

class WebBrowser;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    enum class Tab { Contents, Index, Search };

    explicit HelpViewer(QWidget* parent = nullptr);

    void setProject(const HelpProject& project);
    const HelpProject& project() const { return m_project; }

    // Shows the topic at that position of the contents and selects it there.
    void showTopic(int position);
    // Brings the tab forward. The contents show the help file's main page; the index and the
    // search keep the page shown, or show the main page in a window that shows none yet.
    void showTab(Tab tab);
    Tab currentTab() const;

    WebBrowser* page() const { return m_page; }

    // Makes the window belong to `owner`'s window (nullptr: to none), where it is. A modal
    // dialog blocks every window but its own, so help asked for while one is open belongs to
    // it; once the dialog hides, the window is one of its own again and stays open, in place.
    void setOwner(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeContentsTab();
    QWidget* makeIndexTab();
    QWidget* makeSearchTab();
    void ownWindow();
    void fillLists();
    void findInIndex(const QString& text);
    void showIndexEntry();
    void listTopics();
    void showListed(QListWidgetItem* item);

    HelpProject m_project;
    QPointer<QWidget> m_owner;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_indexWord = nullptr;
    QListWidget* m_index = nullptr;
    QLineEdit* m_searchWords = nullptr;
    QListWidget* m_results = nullptr;
    WebBrowser* m_page = nullptr;
};

} // namespace nelbo
